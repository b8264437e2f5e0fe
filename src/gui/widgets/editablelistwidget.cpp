/*
 * Builds list items together with their row widgets and supplies the list-specific steps that the
 * shared core needs. Events go to the core first and reach QListWidget only if the core leaves
 * them. A finished rename travels from the row widget through the item to the item's listener.
 */
#include "gui/widgets/editablelistwidget.h"

#include <QEvent>

#include <algorithm>

// ---- row widget

KvEditableListWidgetItemWidget::KvEditableListWidgetItemWidget(QWidget* parent)
    : KvEditableRowWidget(parent, "KvEditableListWidgetItemWidget", false, false)
{
}

// ---- item

KvEditableListWidgetItem::KvEditableListWidgetItem(QListWidget* list, int type, int row)
    : QListWidgetItem(nullptr, type)
{
    // Inserting the item and setting its flags would make the list announce a row that has no
    // widget yet. The earlier blocking state is put back, so a caller that had blocked the signals
    // keeps them blocked.
    const bool blocked = list->blockSignals(true);
    list->insertItem(row < 0 ? list->count() : row, this);
    setFlags(flags() | Qt::ItemIsEditable);
    auto* widget = new KvEditableListWidgetItemWidget(list);
    setRowWidget(widget);
    list->setItemWidget(this, widget);
    list->blockSignals(blocked);
}

KvEditableListWidgetItem::~KvEditableListWidgetItem()
{
    // The cast allows for a plain QListWidget, which the constructor accepts and which has no
    // core.
    if (auto* list = qobject_cast<KvEditableListWidget*>(listWidget()))
        list->core_.forget(this);
}

bool KvEditableListWidgetItem::isMatch(QString typed)
{
    // Only the name is upper-cased, so typed must already be upper case: "WA" finds "Walk", "wa"
    // does not. An empty string matches every name.
    return getName().toUpper().startsWith(typed, Qt::CaseSensitive);
}

std::optional<QRect> KvEditableListWidgetItem::rowRect() const
{
    if (!listWidget())
        return std::nullopt;
    return listWidget()->visualItemRect(this);
}

void KvEditableListWidgetItem::onNameChanged(QWidget*, const QString& name)
{
    if (handler_)
        handler_->onItemNameChanged(this, name);
}

// ---- list

KvEditableListWidget::KvEditableListWidget(QWidget* parent) : KvEditableView(parent)
{
    core_.setView(this);
    connect(&core_.timer, &QTimer::timeout, this, &KvEditableListWidget::onTimerTimeout);
    connect(this, &QListWidget::itemClicked, this, &KvEditableListWidget::onItemClicked);
    connect(this, &QListWidget::itemDoubleClicked, this,
            &KvEditableListWidget::onItemDoubleClicked);
}

KvEditableListWidget::~KvEditableListWidget()
{
    // The items go before the core, and forget themselves in it.
    const bool blocked = blockSignals(true);
    // Left to the base class destructor, the items would die after core_, and their cast to
    // KvEditableListWidget would fail.
    clear();
    blockSignals(blocked);
}

void KvEditableListWidget::seekItem(QChar c) { typeAhead_.seek(this, c); }

bool KvEditableListWidget::event(QEvent* e)
{
    bool handled = false;
    if (core_.event(e, &handled, [this](QChar c) { seekItem(c); }))
        return handled;
    return QListWidget::event(e);
}

void KvEditableListWidget::coreDragOver(QListWidgetItem* item, const QPoint& pos)
{
    const QRect r = visualItemRect(item);
    // Brings the neighbour on the pointer's side into view, so that a drag can scroll. In a list
    // of ten, the upper half of row 4 shows row 3 and the lower half row 5; at row 0 the clamp
    // keeps 0.
    const int middle = (r.top() + r.bottom()) / 2;
    const int next = std::clamp(row(item) + (pos.y() < middle ? -1 : 1), 0, count() - 1);
    scrollToItem(this->item(next), QAbstractItemView::EnsureVisible);
}

void KvEditableListWidget::coreShowDropped(QListWidgetItem* item)
{
    item->setSelected(true);
    // NoUpdate moves the current item without touching the selection, so several dropped rows can
    // stay selected together.
    setCurrentItem(item, QItemSelectionModel::NoUpdate);
    scrollToItem(item);
    if (handler_)
        handler_->onItemDropped(this, item);
}

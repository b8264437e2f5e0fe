#include "editor/widgets/editablelistwidget.h"

#include "editor/widgets/tabwalk.h"

#include <QEvent>
#include <QHoverEvent>
#include <QKeyEvent>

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
    const bool blocked = list->blockSignals(true);
    list->insertItem(row < 0 ? list->count() : row, this);
    setFlags(flags() | Qt::ItemIsEditable);
    widget_ = new KvEditableListWidgetItemWidget(list);
    widget_->setEventHandler(this);
    list->setItemWidget(this, widget_);
    list->blockSignals(blocked);
}

KvEditableListWidgetItem::~KvEditableListWidgetItem()
{
    // The view deletes the row widget later; until then it must not call back.
    if (widget_)
        widget_->setEventHandler(nullptr);
    if (auto* list = qobject_cast<KvEditableListWidget*>(listWidget()))
        list->core_.forget(this);
}

bool KvEditableListWidgetItem::isMatch(QString typed)
{
    return getName().toUpper().startsWith(typed, Qt::CaseSensitive);
}

QPoint KvEditableListWidgetItem::getHotSpot()
{
    return listWidget() ? kveditable::hotSpot(listWidget()->visualItemRect(this)) : QPoint(0, 0);
}

void KvEditableListWidgetItem::updateThumb()
{
    if (listWidget() && widget_)
        thumb_ = kveditable::thumbOf(widget_, listWidget()->visualItemRect(this));
}

void KvEditableListWidgetItem::onNameChanged(QWidget*, const QString& name)
{
    if (handler_)
        handler_->onItemNameChanged(this, name);
}

// ---- list

KvEditableListWidget::KvEditableListWidget(QWidget* parent) : QListWidget(parent), core_(this)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAttribute(Qt::WA_Hover);
    connect(&core_.timer, &QTimer::timeout, this, &KvEditableListWidget::onTimerTimeout);
    connect(this, &QListWidget::itemClicked, this, &KvEditableListWidget::onItemClicked);
    connect(this, &QListWidget::itemDoubleClicked, this,
            &KvEditableListWidget::onItemDoubleClicked);
}

KvEditableListWidget::~KvEditableListWidget()
{
    // The items go before the core, and forget themselves in it.
    const bool blocked = blockSignals(true);
    clear();
    blockSignals(blocked);
}

void KvEditableListWidget::seekItem(QChar c) { typeAhead_.seek(this, c); }

bool KvEditableListWidget::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(e);
        if (kvTabWalksRows(this, key))
            return true;
        if (kveditable::isRenameKey(key->key(), key->modifiers())) {
            e->ignore();
            return false;
        }
        core_.cancelReserve();
        for (QChar c : key->text().toUpper())
            seekItem(c);
        break;
    }
    case QEvent::FocusOut:
        core_.cancelReserve();
        core_.lastClicked = nullptr;
        break;
    case QEvent::Leave:
    case QEvent::HoverLeave:
    case QEvent::WindowDeactivate:
        core_.cancelReserve();
        break;
    case QEvent::HoverMove:
        core_.hoverMove(static_cast<QHoverEvent*>(e)->position());
        break;
    default:
        break;
    }
    return QListWidget::event(e);
}

void KvEditableListWidget::coreDragOver(QListWidgetItem* item, const QPoint& pos)
{
    const QRect r = visualItemRect(item);
    const int middle = (r.top() + r.bottom()) / 2;
    const int next = std::clamp(row(item) + (pos.y() < middle ? -1 : 1), 0, count() - 1);
    scrollToItem(this->item(next), QAbstractItemView::EnsureVisible);
}

void KvEditableListWidget::coreShowDropped(QListWidgetItem* item)
{
    item->setSelected(true);
    setCurrentItem(item, QItemSelectionModel::NoUpdate);
    scrollToItem(item);
    if (handler_)
        handler_->onItemDropped(this, item);
}

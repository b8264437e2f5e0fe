/*
 * Gives tree rows a widget of their own and keeps the single column as wide as the widest visible
 * row. An item inserts itself into the tree, then makes its row widget; a changed name comes back
 * through onNameChanged to the item's handler. The tree connects click and timer signals to core_,
 * which remembers items by raw pointer, so item destructors report to it. Expanding, collapsing
 * and child changes lead to adjustHeader.
 */
#include "gui/widgets/editabletreewidget.h"

#include <QEvent>
#include <QHeaderView>

#include <algorithm>

// ---- row widget

KvEditableTreeWidgetItemWidget::KvEditableTreeWidgetItemWidget(QWidget* parent)
    : KvEditableRowWidget(parent, "KvEditableTreeWidgetItemWidget", true, true)
{
}

// ---- item

KvEditableTreeWidgetItem::KvEditableTreeWidgetItem(QTreeWidget* tree, int type, int row)
    : QTreeWidgetItem(type)
{
    // Inserting, changing flags and setting the widget could otherwise signal a half-built row.
    // The item must be in the tree before makeRowWidget, because setItemWidget finds its place
    // through the item's index.
    const bool blocked = tree->blockSignals(true);
    if (row < 0)
        tree->addTopLevelItem(this);
    else
        tree->insertTopLevelItem(row, this);
    makeRowWidget(tree);
    tree->blockSignals(blocked);
}

KvEditableTreeWidgetItem::KvEditableTreeWidgetItem(QTreeWidgetItem* parent, int type, int row)
    : QTreeWidgetItem(type)
{
    // parent must not be null. If it is in no tree yet, the child is added without a row widget or
    // the editable flag.
    QTreeWidget* tree = parent->treeWidget();
    const bool blocked = tree ? tree->blockSignals(true) : false;
    if (row < 0)
        parent->addChild(this);
    else
        parent->insertChild(row, this);
    if (tree) {
        makeRowWidget(tree);
        tree->blockSignals(blocked);
    }
}

void KvEditableTreeWidgetItem::makeRowWidget(QTreeWidget* tree)
{
    setFlags(flags() | Qt::ItemIsEditable);
    auto* widget = new KvEditableTreeWidgetItemWidget(tree);
    setRowWidget(widget);
    tree->setItemWidget(this, 0, widget);
}

KvEditableTreeWidgetItem::~KvEditableTreeWidgetItem()
{
    // treeWidget() can still answer here because the base destructor has not run yet. In a plain
    // QTreeWidget the cast gives null and there is no core to tell.
    if (auto* tree = qobject_cast<KvEditableTreeWidget*>(treeWidget()))
        tree->core_.forget(this);
}

std::optional<QRect> KvEditableTreeWidgetItem::rowRect() const
{
    if (!treeWidget())
        return std::nullopt;
    return treeWidget()->visualItemRect(this);
}

void KvEditableTreeWidgetItem::onNameChanged(QWidget*, const QString& name)
{
    if (handler_)
        handler_->onItemNameChanged(this, name);
}

// ---- tree

KvEditableTreeWidget::KvEditableTreeWidget(QWidget* parent) : KvEditableView(parent)
{
    core_.setView(this);
    connect(&core_.timer, &QTimer::timeout, this, &KvEditableTreeWidget::onTimerTimeout);
    connect(this, &QTreeWidget::itemClicked, this, &KvEditableTreeWidget::onItemClicked);
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            &KvEditableTreeWidget::onItemDoubleClicked);
    connect(this, &QTreeWidget::itemExpanded, this, &KvEditableTreeWidget::onItemExpanded);
    connect(this, &QTreeWidget::itemCollapsed, this, &KvEditableTreeWidget::onItemCollapsed);
}

KvEditableTreeWidget::~KvEditableTreeWidget()
{
    // Rows are deleted while core_ still exists, since their destructors may reach for it; the
    // base class would do it too late.
    const bool blocked = blockSignals(true);
    clear();
    blockSignals(blocked);
}

// Rightmost pixel needed by this row and its expanded descendants: a row starting at x 20 and 100
// wide gives 119. A row without a widget gives 0 and its children are not visited.
int KvEditableTreeWidget::calcContentsWidth(QTreeWidgetItem* item)
{
    if (!item)
        return 0;
    QWidget* row = itemWidget(item, 0);
    if (!row)
        return 0;
    row->resize(row->sizeHint());
    // The row's place from the view itself: its widget follows only at the next layout.
    int width = visualItemRect(item).left() + row->width() - 1;
    if (item->isExpanded()) {
        for (int i = 0; i < item->childCount(); ++i)
            width = std::max(width, calcContentsWidth(item->child(i)));
    }
    return width;
}

int KvEditableTreeWidget::calcContentsWidth()
{
    resizeColumnToContents(0);
    int width = 0;
    for (int i = 0; i < topLevelItemCount(); ++i)
        width = std::max(width, calcContentsWidth(topLevelItem(i)));
    return width;
}

void KvEditableTreeWidget::adjustHeader() { header()->resizeSection(0, calcContentsWidth() + 8); }

void KvEditableTreeWidget::adjustHeaderNowAndLater()
{
    adjustHeader();
    // The rows an expand shows get their widgets, and so their true width, only when the
    // view lays them out.
    QTimer::singleShot(0, this, &KvEditableTreeWidget::adjustHeader);
}

int KvEditableTreeWidget::indexOf(QTreeWidgetItem* item) const
{
    if (!item)
        return -1;
    if (QTreeWidgetItem* parent = item->parent())
        return parent->indexOfChild(item);
    return indexOfTopLevelItem(item);
}

QTreeWidgetItem* KvEditableTreeWidget::takeItem(QTreeWidgetItem* item)
{
    if (!item)
        return nullptr;
    if (QTreeWidgetItem* parent = item->parent())
        return parent->takeChild(parent->indexOfChild(item));
    const int index = indexOfTopLevelItem(item);
    return index < 0 ? nullptr : takeTopLevelItem(index);
}

bool KvEditableTreeWidget::event(QEvent* e)
{
    bool handled = false;
    if (core_.event(e, &handled, [](QChar) {}))
        return handled;
    if (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildRemoved) {
        // Making a row widget with the tree as parent brings such an event; the base class handles
        // it before the rows are measured.
        handled = QTreeWidget::event(e);
        adjustHeader();
        return handled;
    }
    return QTreeWidget::event(e);
}

void KvEditableTreeWidget::coreShowDropped(QTreeWidgetItem* item)
{
    // Runs inside startDrag with the view's signals blocked, so the direct handler call below is
    // what reports the drop. NoUpdate moves the current row without changing the selection just
    // made.
    item->setSelected(true);
    setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    scrollToItem(item);
    if (handler_)
        handler_->onItemDropped(this, item);
}

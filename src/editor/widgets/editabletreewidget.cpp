#include "editor/widgets/editabletreewidget.h"

#include "editor/widgets/tabwalk.h"

#include <QEvent>
#include <QHeaderView>
#include <QHoverEvent>
#include <QKeyEvent>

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
    widget_ = new KvEditableTreeWidgetItemWidget(tree);
    widget_->setEventHandler(this);
    tree->setItemWidget(this, 0, widget_);
}

KvEditableTreeWidgetItem::~KvEditableTreeWidgetItem()
{
    if (widget_)
        widget_->setEventHandler(nullptr);
    if (auto* tree = qobject_cast<KvEditableTreeWidget*>(treeWidget()))
        tree->core_.forget(this);
}

QPoint KvEditableTreeWidgetItem::getHotSpot()
{
    return treeWidget() ? kveditable::hotSpot(treeWidget()->visualItemRect(this)) : QPoint(0, 0);
}

void KvEditableTreeWidgetItem::updateThumb()
{
    if (treeWidget() && widget_)
        thumb_ = kveditable::thumbOf(widget_, treeWidget()->visualItemRect(this));
}

void KvEditableTreeWidgetItem::onNameChanged(QWidget*, const QString& name)
{
    if (handler_)
        handler_->onItemNameChanged(this, name);
}

// ---- tree

KvEditableTreeWidget::KvEditableTreeWidget(QWidget* parent) : QTreeWidget(parent), core_(this)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAttribute(Qt::WA_Hover);
    connect(&core_.timer, &QTimer::timeout, this, &KvEditableTreeWidget::onTimerTimeout);
    connect(this, &QTreeWidget::itemClicked, this, &KvEditableTreeWidget::onItemClicked);
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            &KvEditableTreeWidget::onItemDoubleClicked);
    connect(this, &QTreeWidget::itemExpanded, this, &KvEditableTreeWidget::onItemExpanded);
    connect(this, &QTreeWidget::itemCollapsed, this, &KvEditableTreeWidget::onItemCollapsed);
}

KvEditableTreeWidget::~KvEditableTreeWidget()
{
    const bool blocked = blockSignals(true);
    clear();
    blockSignals(blocked);
}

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
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved: {
        const bool handled = QTreeWidget::event(e);
        adjustHeader();
        return handled;
    }
    default:
        break;
    }
    return QTreeWidget::event(e);
}

void KvEditableTreeWidget::coreShowDropped(QTreeWidgetItem* item)
{
    item->setSelected(true);
    setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    scrollToItem(item);
    if (handler_)
        handler_->onItemDropped(this, item);
}

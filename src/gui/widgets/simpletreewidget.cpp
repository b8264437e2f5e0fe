/*
 * Sizes, paints, navigates and drags the rows of a tree whose rows draw themselves. Column 0 is
 * painted from a row's own parts and the other columns as plain text, so the widest shown row
 * decides the width of column 0, which the header and the delegate both get as a hint. Item
 * changes, expansions and collapses call postAdjust(); fitRowWidths() recomputes the hint and
 * clears the pending flag in core_. Qt's own indentation and mouse expansion are switched off, and
 * getIndent(), pressBranch() and keyPressEvent() do that work. Scrolling and dragging go through
 * core_, shared with the row code.
 */
#include "gui/widgets/simpletreewidget.h"

#include <QApplication>
#include <QFontMetrics>
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

// ---- delegate

QSize KvSimpleTreeWidgetItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const
{
    QSize size = KvSimpleRowDelegate::sizeHint(option, index);
    // The rows draw their text in their own font, which the item's empty display text leaves
    // out of Qt's hint: a row as high as the font alone cuts its descenders.
    auto* tree = qobject_cast<KvSimpleTreeWidget*>(parent());
    auto* row = tree ? dynamic_cast<KvSimpleTreeWidget::Item*>(tree->itemFromIndex(index)) : nullptr;
    // Only ever raises the height: a font 17 pixels high gives at least 21, and a taller hint from
    // the base stays. A row whose text part was cleared keeps the base hint.
    if (row && row->getText())
        size.setHeight(std::max(size.height(), QFontMetrics(row->getText()->getFont()).height() + 4));
    return size;
}

QSize KvSimpleTreeWidgetHeader::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    // The hint is a lower bound for column 0 alone; at 0, its value before the first fit, the
    // contents decide.
    if (logicalIndex == 0 && itemWidthHint_ > 0 && size.width() < itemWidthHint_)
        size.setWidth(itemWidthHint_);
    return size;
}

// ---- row

KvSimpleTreeWidget::Item::Item(QTreeWidget* tree) : QTreeWidgetItem(tree, QTreeWidgetItem::Type)
{
}

KvSimpleTreeWidget::Item::~Item()
{
    // Must happen in this body: the QTreeWidgetItem base is destroyed only afterwards, so the row
    // can still be asked for its tree here.
    leaveView();
    clearBranch();
}

// Sums the indents of the ancestors and leaves out the row's own, which applies to its children.
// With a root giving 10 and its child giving 16, the grandchild gets 26 and the root itself 0.
int KvSimpleTreeWidget::Item::getIndent() const
{
    int indent = 0;
    for (const QTreeWidgetItem* p = parent(); p; p = p->parent()) {
        if (auto* row = dynamic_cast<const Item*>(p))
            indent += row->indent_;
    }
    return indent;
}

void KvSimpleTreeWidget::Item::clearBranch() { branch_ = nullptr; }

KvSimpleRow::Branch* KvSimpleTreeWidget::Item::pickBranch(const QPoint& p)
{
    // The hit test reads the branch's laid-out rectangle, so the layout is brought up to date
    // first; otherwise a scroll or resize since the last layout could make the press miss.
    updateRect();
    return (branch_ && branch_->isVisible() && branch_->calcRect().contains(p)) ? branch_ : nullptr;
}

bool KvSimpleTreeWidget::Item::onDrawRow(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index)
{
    QTreeWidget* tree = treeWidget();
    if (!tree)
        return false;
    const bool marked = isSelected() || tree->currentItem() == this;
    // The row's parts live in column 0 only; another column gets a state-dependent fill and its
    // display text.
    if (index.column() != 0) {
        const QPalette::ColorRole fill =
            marked ? QPalette::Light : (isHover() ? QPalette::Midlight : QPalette::Window);
        painter->fillRect(option.rect, option.palette.color(fill));
        painter->setPen(option.palette.color(QPalette::WindowText));
        painter->drawText(option.rect.adjusted(0, 0, -1, -1), Qt::AlignLeft | Qt::AlignVCenter,
                          data(index.column(), Qt::DisplayRole).toString());
        return true;
    }
    // A selected and the current row look the same; there is no dotted frame.
    paintRow(painter, option, rowVisualRect(), marked, false, false);
    return true;
}

void KvSimpleTreeWidget::Item::updateThumb()
{
    QTreeWidget* list = treeWidget();
    if (!list)
        return;
    // A row without a background of its own shows the tree's: a drag picture left
    // transparent shows as an empty box where the desktop cannot blend it.
    QPalette palette = rowPalette(list->palette(), this);
    const QColor own = getColor(ColorBackground);
    if (own.alpha() < 255) {
        const QColor base = list->palette().color(QPalette::Base);
        const double a = own.alphaF();
        // Blends one channel over the tree's base colour. With alpha 0.25, a channel of 1.0 over
        // 0.2 gives 0.25 + 0.15 = 0.4; alpha 0 gives the base itself. The result is opaque.
        const auto mix = [a](double over, double under) { return over * a + under * (1.0 - a); };
        palette.setColor(QPalette::All, QPalette::Window,
                         QColor::fromRgbF(float(mix(own.redF(), base.redF())),
                                          float(mix(own.greenF(), base.greenF())),
                                          float(mix(own.blueF(), base.blueF()))));
    }
    paintThumb(palette);
}

// Puts other in this row's place among its siblings, moving this row one down. Qt ignores the
// insertion of an item that still has a parent or a tree, so other must be taken out first. False
// means this row is in no tree.
bool KvSimpleTreeWidget::Item::addPrev(Item* other)
{
    if (!treeWidget())
        return false;
    if (QTreeWidgetItem* p = parent())
        p->insertChild(p->indexOfChild(this), other);
    else
        treeWidget()->insertTopLevelItem(treeWidget()->indexOfTopLevelItem(this), other);
    return true;
}

bool KvSimpleTreeWidget::Item::addNext(Item* other)
{
    if (!treeWidget())
        return false;
    if (QTreeWidgetItem* p = parent())
        p->insertChild(p->indexOfChild(this) + 1, other);
    else
        treeWidget()->insertTopLevelItem(treeWidget()->indexOfTopLevelItem(this) + 1, other);
    return true;
}

QRect KvSimpleTreeWidget::Item::rowVisualRect() const
{
    QTreeWidget* tree = treeWidget();
    if (!tree)
        return QRect();
    QRect r = tree->visualItemRect(this);
    // The item's rectangle spans all columns and is cut to column 0 here. QRect's right edge is
    // inclusive, hence the 1: left 0 and width 200 give right 199.
    r.setRight(r.left() + tree->columnWidth(0) - 1);
    return r;
}

int KvSimpleTreeWidget::Item::rowScrollShrink() const
{
    auto* tree = qobject_cast<KvSimpleTreeWidget*>(treeWidget());
    return tree ? tree->horizontalScrollSize() : 0;
}

// ---- widget

KvSimpleTreeWidget::KvSimpleTreeWidget(QWidget* parent)
    : KvSimpleViewBase(parent), core_(this), header_(new KvSimpleTreeWidgetHeader),
      delegate_(new KvSimpleTreeWidgetItemDelegate)
{
    header_->setParent(this);
    setHeader(header_);
    setUpRows(delegate_);
    header_->hide();
    // The rows add their own indentation through rowIndent(); Qt's would be added on top of it.
    setIndentation(0);
    setDragDropMode(QAbstractItemView::DragDrop);
    // Stops Qt's own expanding by the user; expandItem(), collapseItem() and setExpanded() still
    // work, and the branch arrow and the keys use those.
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(this, &QTreeWidget::itemChanged, this, &KvSimpleTreeWidget::on_itemChanged);
    connect(this, &QTreeWidget::itemExpanded, this, &KvSimpleTreeWidget::on_itemExpanded);
    connect(this, &QTreeWidget::itemCollapsed, this, &KvSimpleTreeWidget::on_itemCollapsed);
    header_->setStretchLastSection(false);
    header_->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Has to follow the call for all sections, which would otherwise set section 0 back to
    // ResizeToContents.
    header_->setSectionResizeMode(0, QHeaderView::Fixed);
    guardSidewaysScroll();
}

KvSimpleTreeWidget::~KvSimpleTreeWidget()
{
    releaseRows();
}

void KvSimpleTreeWidget::updateWholeRow(QTreeWidgetItem* row)
{
    if (!row)
        return;
    const QRect r = visualItemRect(row);
    // Repaints the whole viewport width, so the other columns and the space beside them follow a
    // change of the row's state.
    viewport()->update(QRect(0, r.top(), viewport()->width(), r.height()));
}

QRect KvSimpleTreeWidget::visualColumnRect(const QModelIndex& index) const
{
    QRect r = visualRect(index);
    r.setRight(r.left() + columnWidth(index.column()) - 1);
    return r;
}

QRect KvSimpleTreeWidget::visualColumnItemRect(const QTreeWidgetItem* item) const
{
    QRect r = visualItemRect(item);
    r.setRight(r.left() + columnWidth(0) - 1);
    return r;
}

void KvSimpleTreeWidget::adjustItemWidthHint(bool resizeSection)
{
    // Rows of one height need not each ask the view for their rectangle.
    int rowHeight = -1;
    // The first top-level row that is not hidden stands for all. If there is none, the height
    // stays -1 and calcItemMaxWidth() asks each row for its own width.
    if (uniformRowHeights())
        for (int i = 0; i < topLevelItemCount() && rowHeight < 0; ++i)
            if (QTreeWidgetItem* top = topLevelItem(i); !top->isHidden())
                rowHeight = visualItemRect(top).height();
    int widest = 0;
    for (int i = 0; i < topLevelItemCount(); ++i)
        widest = std::max(widest, calcItemMaxWidth(dynamic_cast<Item*>(topLevelItem(i)), rowHeight, 0));
    int avail = rowRoom();
    for (int i = 1; i < header_->count(); ++i)
        avail -= header_->sectionSize(i);
    const bool fixed = header_->sectionResizeMode(0) == QHeaderView::Fixed;
    // A fixed first column also fills the room the others leave: widest 180, room 400 and other
    // sections 100 give 300. In another resize mode it is 180. If the others take more than the
    // room, avail is negative and widest wins.
    const int hint = fixed ? std::max(widest, avail) : widest;
    header_->setItemWidthHint(hint);
    if (resizeSection)
        header_->resizeSection(0, hint);
    delegate_->setItemWidthHint(hint);
}

int KvSimpleTreeWidget::otherColumnsWidth() const
{
    int width = 0;
    for (int i = 1; i < columnCount(); ++i)
        width += columnWidth(i);
    return width;
}

int KvSimpleTreeWidget::calcItemMaxWidth(Item* item)
{
    if (!item || item->isHidden())
        return 0;
    int width = item->getWidth();
    if (item->isExpanded()) {
        for (int i = 0; i < item->childCount(); ++i)
            width = std::max(width, calcItemMaxWidth(dynamic_cast<Item*>(item->child(i))));
    }
    return width;
}

int KvSimpleTreeWidget::calcItemMaxWidth(Item* item, int rowHeight, int indent)
{
    if (!item || item->isHidden())
        return 0;
    int width = rowHeight < 0 ? item->getWidth() : item->widthAt(rowHeight, indent);
    if (item->isExpanded()) {
        // The indent is summed on the way down, which spares each row the walk up its ancestors in
        // getIndent(). Children of a collapsed row are not visited and so do not widen the column.
        const int childIndent = indent + item->getSrcIndent();
        for (int i = 0; i < item->childCount(); ++i)
            width = std::max(width, calcItemMaxWidth(dynamic_cast<Item*>(item->child(i)), rowHeight, childIndent));
    }
    return width;
}

void KvSimpleTreeWidget::on_accepted(const QString&) { acceptEdit(); }
void KvSimpleTreeWidget::on_ignored(const QString&) { ignoreEdit(); }
void KvSimpleTreeWidget::on_itemChanged(QTreeWidgetItem*, int) { postAdjust(); }

void KvSimpleTreeWidget::on_itemExpanded(QTreeWidgetItem* item)
{
    auto* row = dynamic_cast<Item*>(item);
    // The branch's checked flag holds the state last announced, so a repeated signal for the same
    // state emits nothing. It is set before the emit, so a slot already reads the new state. The
    // width is refitted even for a row without a branch.
    if (row && row->getBranch() && !row->getBranch()->isChecked()) {
        row->getBranch()->setChecked(true);
        emit branchChanged(item, true);
    }
    postAdjust();
}

void KvSimpleTreeWidget::on_itemCollapsed(QTreeWidgetItem* item)
{
    auto* row = dynamic_cast<Item*>(item);
    if (row && row->getBranch() && row->getBranch()->isChecked()) {
        row->getBranch()->setChecked(false);
        emit branchChanged(item, false);
    }
    postAdjust();
}

void KvSimpleTreeWidget::on_ScrollBar_valueChanged(int)
{
    core_.scrollValueChanged();
}

void KvSimpleTreeWidget::on_ScrollBar_actionTriggered(int action)
{
    core_.scrollActionTriggered(action);
}

// Answers whether the press hit the arrow, not whether anything opened: a childless row also gives
// true. The item must not be null.
bool KvSimpleTreeWidget::pressBranch(Item* item, const QPoint& pos)
{
    if (!item->pickBranch(pos))
        return false;
    if (item->childCount() > 0) {
        if (item->isExpanded())
            collapseItem(item);
        else
            expandItem(item);
    }
    return true;
}

void KvSimpleTreeWidget::fitRowWidths()
{
    // Only a fixed section has to be resized by hand; under ResizeToContents the header takes the
    // hint through sectionSizeFromContents().
    adjustItemWidthHint(header_->sectionResizeMode(0) == QHeaderView::Fixed);
    core_.adjustPending = false;
}

void KvSimpleTreeWidget::keyPressEvent(QKeyEvent* e)
{
    QTreeWidgetItem* current = currentItem();
    const int key = e->key();
    const bool moveKey = key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Left ||
                         key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down ||
                         key == Qt::Key_PageUp || key == Qt::Key_PageDown;
    // Without a current row, or for any other key, Qt's handling applies. The listed keys stop
    // here even when they move nothing, as Tab and Backtab do.
    if (!current || !moveKey) {
        QTreeView::keyPressEvent(e);
        return;
    }
    QTreeWidgetItem* target = nullptr;
    switch (key) {
    case Qt::Key_Left:
        // Left first closes an open row and only then, on the next press, goes to the parent;
        // Right likewise opens first and then steps to the first child.
        if (current->childCount() > 0 && current->isExpanded())
            current->setExpanded(false);
        else
            target = current->parent();
        break;
    case Qt::Key_Up:
    // The page keys move by one row, like the arrows.
    case Qt::Key_PageUp:
        target = itemAbove(current);
        break;
    case Qt::Key_Right:
        if (current->childCount() == 0)
            break;
        if (!current->isExpanded())
            current->setExpanded(true);
        else
            target = current->child(0);
        break;
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        target = itemBelow(current);
        break;
    default:
        break;
    }
    if (target)
        setCurrentItem(target);
}

// ---- drag and drop

void KvSimpleTreeWidget::forgetRow(Item* row)
{
    core_.forgetRow(row);
}

void KvSimpleTreeWidget::startDrag(Qt::DropActions supportedActions)
{
    // Only the topmost selected rows are dragged.
    const QList<QTreeWidgetItem*> selected = selectedItems();
    QList<QTreeWidgetItem*> rows;
    for (QTreeWidgetItem* r : selected) {
        bool nested = false;
        // Looks for a selected ancestor at any depth. With a row and its grandchild selected, only
        // the row is kept, since the grandchild travels inside it.
        for (QTreeWidgetItem* p = r->parent(); p && !nested; p = p->parent())
            nested = selected.contains(p);
        if (!nested)
            rows.append(r);
    }
    core_.startDrag(rows, supportedActions);
}

void KvSimpleTreeWidget::scrollNear(QTreeWidgetItem* under, int y, int rowHeight, int avail)
{
    // Within one row height of either edge, the next row beyond is brought into view. With rows of
    // 20 and 200 available, that is y below 20 or above 180; at the first or last row there is no
    // neighbour and nothing scrolls.
    if (y < rowHeight) {
        if (QTreeWidgetItem* above = itemAbove(under))
            scrollToItem(above, QAbstractItemView::EnsureVisible);
    } else if (y > avail - rowHeight) {
        if (QTreeWidgetItem* below = itemBelow(under))
            scrollToItem(below, QAbstractItemView::EnsureVisible);
    }
}

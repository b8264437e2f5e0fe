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

void KvSimpleTreeWidgetItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    kvPaintSimpleRow<KvSimpleTreeWidget, QStyledItemDelegate>(this, painter, option, index);
}

QSize KvSimpleTreeWidgetItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (index.column() == 0 && itemWidthHint_ > 0 && size.width() < itemWidthHint_)
        size.setWidth(itemWidthHint_);
    // The rows draw their text in their own font, which the item's empty display text leaves
    // out of Qt's hint: a row as high as the font alone cuts its descenders.
    auto* tree = qobject_cast<KvSimpleTreeWidget*>(parent());
    auto* row = tree ? dynamic_cast<KvSimpleTreeWidget::Item*>(tree->itemFromIndex(index)) : nullptr;
    if (row && row->getText())
        size.setHeight(std::max(size.height(), QFontMetrics(row->getText()->getFont()).height() + 4));
    return size;
}

QSize KvSimpleTreeWidgetHeader::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    if (logicalIndex == 0 && itemWidthHint_ > 0 && size.width() < itemWidthHint_)
        size.setWidth(itemWidthHint_);
    return size;
}

// ---- row

KvSimpleTreeWidget::Item::Item(QTreeWidget* tree)
    : QTreeWidgetItem(tree, QTreeWidgetItem::Type)
{
    setColor(ColorBackground, Qt::transparent);
    setColor(ColorText, Qt::white);
    setColor(ColorHighlight, QColor(0x14, 0x8c, 0xd2));
    setColor(ColorSelected, QColor(0x00, 0x78, 0xd7));
    setColor(ColorHover, QColor(0x59, 0x59, 0x59));
}

KvSimpleTreeWidget::Item::~Item()
{
    if (auto* owner = static_cast<KvSimpleTreeWidget*>(hoverOwner()))
        owner->changeHover(QModelIndex(), QPoint(0, 0));
    if (auto* tree = qobject_cast<KvSimpleTreeWidget*>(treeWidget()))
        tree->forgetRow(this);
    clearBranch();
}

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
    updateRect();
    return (branch_ && branch_->isVisible() && branch_->calcRect().contains(p)) ? branch_ : nullptr;
}

bool KvSimpleTreeWidget::Item::onEnter(const QPoint& pos)
{
    return enterRow(pos, treeWidget());
}

bool KvSimpleTreeWidget::Item::onLeave()
{
    return leaveRow();
}

bool KvSimpleTreeWidget::Item::onDrawRow(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index)
{
    QTreeWidget* tree = treeWidget();
    if (!tree)
        return false;
    const bool marked = isSelected() || tree->currentItem() == this;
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

void KvSimpleTreeWidget::Item::onDragLeave()
{
    setHighlightType(HighlightNone);
}

Qt::DropAction KvSimpleTreeWidget::Item::onDragMove(const QList<QTreeWidgetItem*>& dragged,
                                                    const QPoint& pos,
                                                    Qt::KeyboardModifiers modifiers)
{
    const QRect rect = rowVisualRect();
    auto* tree = qobject_cast<KvSimpleTreeWidget*>(treeWidget());
    const int s = tree ? tree->horizontalScrollSize() : 0;
    // Never onto itself or into its own subtree.
    for (const QTreeWidgetItem* p = this; p; p = p->parent())
        if (dragged.contains(const_cast<QTreeWidgetItem*>(p)))
            return markDrop(HighlightNone);
    if (copyOnto(modifiers))
        return markDrop(HighlightOnto);
    const int right = s < 1 ? rect.right() : rect.right() - s;
    if (hasDropType(DropInto) && pos.x() >= (rect.left() + right) / 2)
        return markDrop(HighlightInto);
    return markBeforeOrAfter(pos.y() < (rect.top() + rect.bottom()) / 2);
}

Qt::DropAction KvSimpleTreeWidget::Item::onDrop(const QList<QTreeWidgetItem*>&, const QPoint&,
                                                Qt::KeyboardModifiers)
{
    return highlightDropAction();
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
        const auto mix = [a](double over, double under) { return over * a + under * (1.0 - a); };
        palette.setColor(QPalette::All, QPalette::Window,
                         QColor::fromRgbF(float(mix(own.redF(), base.redF())),
                                          float(mix(own.greenF(), base.greenF())),
                                          float(mix(own.blueF(), base.blueF()))));
    }
    paintThumb(palette);
}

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

int KvSimpleTreeWidget::Item::getHeight() const
{
    QTreeWidget* list = treeWidget();
    return list ? list->visualItemRect(this).height() : 12;
}

QRect KvSimpleTreeWidget::Item::rowVisualRect() const
{
    QTreeWidget* tree = treeWidget();
    if (!tree)
        return QRect();
    QRect r = tree->visualItemRect(this);
    r.setRight(r.left() + tree->columnWidth(0) - 1);
    return r;
}

int KvSimpleTreeWidget::Item::rowScrollShrink() const
{
    auto* tree = qobject_cast<KvSimpleTreeWidget*>(treeWidget());
    return tree ? tree->horizontalScrollSize() : 0;
}

// ---- widget

QPalette KvSimpleTreeWidget::rowPalette(const QPalette& base, const KvSimpleRow* row)
{
    QPalette palette = base;
    const std::pair<QPalette::ColorRole, ColorType> roles[] = {
        {QPalette::Window, ColorBackground}, {QPalette::WindowText, ColorText},
        {QPalette::Highlight, ColorHighlight}, {QPalette::Light, ColorSelected},
        {QPalette::Midlight, ColorHover}};
    for (const auto& [role, type] : roles)
        palette.setBrush(QPalette::All, role, QBrush(row->getColor(type)));
    return palette;
}

KvSimpleTreeWidget::KvSimpleTreeWidget(QWidget* parent)
    : KvSimpleViewBase(parent), core_(this), header_(new KvSimpleTreeWidgetHeader),
      delegate_(new KvSimpleTreeWidgetItemDelegate)
{
    header_->setParent(this);
    setHeader(header_);
    setUpRows(delegate_);
    header_->hide();
    setIndentation(0);
    setDragDropMode(QAbstractItemView::DragDrop);
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(this, &QTreeWidget::itemChanged, this, &KvSimpleTreeWidget::on_itemChanged);
    connect(this, &QTreeWidget::itemExpanded, this, &KvSimpleTreeWidget::on_itemExpanded);
    connect(this, &QTreeWidget::itemCollapsed, this, &KvSimpleTreeWidget::on_itemCollapsed);
    header_->setStretchLastSection(false);
    header_->setSectionResizeMode(QHeaderView::ResizeToContents);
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
    if (uniformRowHeights())
        for (int i = 0; i < topLevelItemCount() && rowHeight < 0; ++i)
            if (QTreeWidgetItem* top = topLevelItem(i); !top->isHidden())
                rowHeight = visualItemRect(top).height();
    int widest = 0;
    for (int i = 0; i < topLevelItemCount(); ++i)
        widest = std::max(widest, calcItemMaxWidth(dynamic_cast<Item*>(topLevelItem(i)), rowHeight, 0));
    int avail = contentsRect().width();
    if (verticalScrollBar()->isVisible())
        avail -= verticalScrollBar()->width();
    for (int i = 1; i < header_->count(); ++i)
        avail -= header_->sectionSize(i);
    const bool fixed = header_->sectionResizeMode(0) == QHeaderView::Fixed;
    const int hint = fixed ? std::max(widest, avail) : widest;
    header_->setItemWidthHint(hint);
    if (resizeSection)
        header_->resizeSection(0, hint);
    delegate_->setItemWidthHint(hint);
}

void KvSimpleTreeWidget::setColor(Item* item, ColorType type, const QColor& color)
{
    if (item)
        item->setColor(type, color);
}

QColor KvSimpleTreeWidget::getColor(Item* item, ColorType type) const
{
    return item ? item->getColor(type) : QColor();
}

int KvSimpleTreeWidget::horizontalScrollSize() const
{
    const QScrollBar* bar = horizontalScrollBar();
    if (!bar->isVisible())
        return 0;
    int size = bar->maximum() - bar->minimum();
    for (int i = 1; i < columnCount(); ++i)
        size -= columnWidth(i);
    return std::max(size, 0);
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
        const int childIndent = indent + item->getSrcIndent();
        for (int i = 0; i < item->childCount(); ++i)
            width = std::max(width, calcItemMaxWidth(dynamic_cast<Item*>(item->child(i)), rowHeight, childIndent));
    }
    return width;
}

void KvSimpleTreeWidget::beginItemEdit(Item* item)
{
    if (item)
        execEdit(indexFromItem(item));
}

void KvSimpleTreeWidget::execEdit(const QModelIndex& index)
{
    core_.execEdit(index, header_->isVisible() ? header_->height() : 0);
}

void KvSimpleTreeWidget::on_accepted(const QString&) { acceptEdit(); }
void KvSimpleTreeWidget::on_ignored(const QString&) { ignoreEdit(); }
void KvSimpleTreeWidget::on_itemChanged(QTreeWidgetItem*, int) { postAdjust(); }

void KvSimpleTreeWidget::on_itemExpanded(QTreeWidgetItem* item)
{
    auto* row = dynamic_cast<Item*>(item);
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

void KvSimpleTreeWidget::changeHover(const QModelIndex& index, const QPoint& pos)
{
    if (index.sibling(index.row(), 0) != QModelIndex(core_.hoverIndex)) {
        if (Item* old = rowAt(core_.hoverIndex); old && old->onLeave())
            updateWholeRow(old);
        core_.hoverIndex = index.sibling(index.row(), 0);
    }
    if (Item* row = rowAt(core_.hoverIndex)) {
        const QPoint rel = pos - visualRect(core_.hoverIndex).topLeft();
        if (row->onEnter(rel))
            updateWholeRow(row);
    }
}

bool KvSimpleTreeWidget::pressItem(Item* item, const QPoint& pos)
{
    if (KvSimpleRow::Check* check = item->pickCheck(pos)) {
        check->setChecked(!check->isChecked());
        emit checkChanged(item, check->getColumn(), check->isChecked());
    } else if (item->pickBranch(pos)) {
        if (item->childCount() > 0) {
            if (item->isExpanded())
                collapseItem(item);
            else
                expandItem(item);
        }
        return true;
    } else if (KvSimpleRow::Tool* tool = item->pickTool(pos)) {
        emit toolTriggered(item, tool->getColumn());
    } else {
        return false;
    }
    updateRow(item);
    return true;
}

bool KvSimpleTreeWidget::event(QEvent* e)
{
    if (e->type() == KvSimpleTreeWidgetEvent::kType) {
        adjustItemWidthHint(header_->sectionResizeMode(0) == QHeaderView::Fixed);
        core_.adjustPending = false;
        e->accept();
        return true;
    }
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (core_.tabKey(key))
            return true;
    }
    return QTreeWidget::event(e);
}

void KvSimpleTreeWidget::mousePressEvent(QMouseEvent* e)
{
    const QPoint pos = kvRoundedPos(e->position());
    auto* row = dynamic_cast<Item*>(itemAt(pos));
    if (row && pressItem(row, pos)) {
        e->setAccepted(false);
        return;
    }
    QTreeView::mousePressEvent(e);
}

void KvSimpleTreeWidget::keyPressEvent(QKeyEvent* e)
{
    QTreeWidgetItem* current = currentItem();
    const int key = e->key();
    const bool moveKey = key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Left ||
                         key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down ||
                         key == Qt::Key_PageUp || key == Qt::Key_PageDown;
    if (!current || !moveKey) {
        QTreeView::keyPressEvent(e);
        return;
    }
    QTreeWidgetItem* target = nullptr;
    switch (key) {
    case Qt::Key_Left:
        if (current->childCount() > 0 && current->isExpanded())
            current->setExpanded(false);
        else
            target = current->parent();
        break;
    case Qt::Key_Up:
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

void KvSimpleTreeWidget::selectionChanged(const QItemSelection& selected,
                                          const QItemSelection& deselected)
{
    QTreeView::selectionChanged(selected, deselected);
    core_.lastCurrentIndex = currentIndex();
}

void KvSimpleTreeWidget::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    if (previous.isValid())
        updateWholeRow(itemFromIndex(previous));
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
        for (QTreeWidgetItem* p = r->parent(); p && !nested; p = p->parent())
            nested = selected.contains(p);
        if (!nested)
            rows.append(r);
    }
    core_.startDrag(rows, supportedActions);
}

void KvSimpleTreeWidget::dragMoveEvent(QDragMoveEvent* e)
{
    const QPoint pos = kvRoundedPos(e->position());
    const bool accepted = core_.dragMove(e, pos);
    if (QTreeWidgetItem* under = itemAt(pos)) {
        const int h = visualItemRect(under).height();
        int avail = contentsRect().height();
        if (header_->isVisible())
            avail -= header_->height();
        if (pos.y() < h) {
            if (QTreeWidgetItem* above = itemAbove(under))
                scrollToItem(above, QAbstractItemView::EnsureVisible);
        } else if (pos.y() > avail - h) {
            if (QTreeWidgetItem* below = itemBelow(under))
                scrollToItem(below, QAbstractItemView::EnsureVisible);
        }
    }
    if (!accepted)
        e->ignore();
}


#include "gui/widgets/simplelistwidget.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

// ---- delegate

void KvSimpleListWidgetItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    kvPaintSimpleRow<KvSimpleListWidget, QStyledItemDelegate>(this, painter, option, index);
}

QSize KvSimpleListWidgetItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (itemWidthHint_ > 0 && size.width() < itemWidthHint_)
        size.setWidth(itemWidthHint_);
    return size;
}

// ---- editor

void KvSimpleListWidgetEditor::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        emit ignored(initText_);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit accepted(text());
        return;
    case Qt::Key_Up:
        home(false);
        return;
    case Qt::Key_Down:
        end(false);
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void KvSimpleListWidgetEditor::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        emit accepted(text());
}

// ---- row

KvSimpleListWidget::Item::Item(QListWidget* list) : QListWidgetItem(list, QListWidgetItem::Type)
{
    setColor(ColorBackground, Qt::transparent);
    setColor(ColorText, Qt::white);
    setColor(ColorHighlight, QColor(0x14, 0x8c, 0xd2));
    setColor(ColorCurrentFrame, QColor(0xcd, 0xcd, 0xcd));
    setColor(ColorSelected, QColor(0x00, 0x78, 0xd7));
    setColor(ColorHover, QColor(0x59, 0x59, 0x59));
}

KvSimpleListWidget::Item::~Item()
{
    if (auto* owner = static_cast<KvSimpleListWidget*>(hoverOwner()))
        owner->changeHover(QModelIndex(), QPoint(0, 0));
    if (auto* list = qobject_cast<KvSimpleListWidget*>(listWidget()))
        list->forgetRow(this);
}

bool KvSimpleListWidget::Item::isMatch(QString typed)
{
    const QString s = (getText() && getText()->isVisible()) ? getText()->getText() : QString();
    return typed.isEmpty() || s.toUpper().startsWith(typed, Qt::CaseSensitive);
}

bool KvSimpleListWidget::Item::onEnter(const QPoint& pos)
{
    return enterRow(pos, listWidget());
}

bool KvSimpleListWidget::Item::onLeave()
{
    return leaveRow();
}

bool KvSimpleListWidget::Item::onDrawRow(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex&)
{
    QListWidget* list = listWidget();
    if (!list)
        return false;
    paintRow(painter, option, list->visualItemRect(this), isSelected(),
             list->currentItem() == this, true);
    return true;
}

void KvSimpleListWidget::Item::onDragLeave()
{
    setHighlightType(HighlightNone);
}

Qt::DropAction KvSimpleListWidget::Item::onDragMove(const QList<QListWidgetItem*>& dragged,
                                                    const QPoint& pos,
                                                    Qt::KeyboardModifiers modifiers)
{
    QListWidget* list = listWidget();
    QRect rect = list ? list->visualItemRect(this) : QRect();
    if (list) {
        const QScrollBar* bar = list->horizontalScrollBar();
        if (bar->isVisible() && bar->maximum() > bar->minimum())
            rect.setRight(rect.right() - (bar->maximum() - bar->minimum()));
    }
    if (dragged.contains(this))
        return markDrop(HighlightNone);
    if (copyOnto(modifiers))
        return markDrop(HighlightOnto);
    const int midX = (rect.left() + rect.right()) / 2;
    const int midY = (rect.top() + rect.bottom()) / 2;
    return markBeforeOrAfter(rowIconMode() ? pos.x() < midX : pos.y() < midY);
}

Qt::DropAction KvSimpleListWidget::Item::onDrop(const QList<QListWidgetItem*>&, const QPoint&,
                                                Qt::KeyboardModifiers)
{
    return highlightDropAction();
}

void KvSimpleListWidget::Item::updateThumb()
{
    if (QListWidget* list = listWidget())
        paintThumb(rowPalette(list->palette(), this));
}

bool KvSimpleListWidget::Item::addPrev(Item* other)
{
    QListWidget* list = listWidget();
    if (!list)
        return false;
    list->insertItem(list->row(this), other);
    return true;
}

bool KvSimpleListWidget::Item::addNext(Item* other)
{
    QListWidget* list = listWidget();
    if (!list)
        return false;
    list->insertItem(list->row(this) + 1, other);
    return true;
}

int KvSimpleListWidget::Item::getHeight() const
{
    QListWidget* list = listWidget();
    return list ? list->visualItemRect(this).height() : 12;
}

QRect KvSimpleListWidget::Item::rowVisualRect() const
{
    QListWidget* list = listWidget();
    return list ? list->visualItemRect(this) : QRect();
}

int KvSimpleListWidget::Item::rowScrollShrink() const
{
    QListWidget* list = listWidget();
    if (!list)
        return 0;
    const QScrollBar* bar = list->horizontalScrollBar();
    return (bar->isVisible() && bar->maximum() > bar->minimum()) ? bar->maximum() - bar->minimum()
                                                                 : 0;
}

bool KvSimpleListWidget::Item::rowIconMode() const
{
    QListWidget* list = listWidget();
    return list && list->viewMode() == QListView::IconMode;
}

// ---- widget

QPalette KvSimpleListWidget::rowPalette(const QPalette& base, const KvSimpleRow* row)
{
    QPalette palette = base;
    const std::pair<QPalette::ColorRole, ColorType> roles[] = {
        {QPalette::Window, ColorBackground}, {QPalette::WindowText, ColorText},
        {QPalette::Highlight, ColorHighlight}, {QPalette::Light, ColorSelected},
        {QPalette::Midlight, ColorHover},     {QPalette::AlternateBase, ColorCurrentFrame}};
    for (const auto& [role, type] : roles)
        palette.setBrush(QPalette::All, role, QBrush(row->getColor(type)));
    return palette;
}

KvSimpleListWidget::KvSimpleListWidget(QWidget* parent)
    : KvSimpleViewBase(parent), core_(this), delegate_(new KvSimpleListWidgetItemDelegate)
{
    setUpRows(delegate_);
    setDragDropMode(QAbstractItemView::DragDrop);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(this, &QListWidget::itemChanged, this, &KvSimpleListWidget::on_itemChanged);
    guardSidewaysScroll();
}

KvSimpleListWidget::~KvSimpleListWidget()
{
    releaseRows();
}

void KvSimpleListWidget::setColor(Item* item, ColorType type, const QColor& color)
{
    if (item)
        item->setColor(type, color);
}

QColor KvSimpleListWidget::getColor(Item* item, ColorType type) const
{
    return item ? item->getColor(type) : QColor();
}

int KvSimpleListWidget::horizontalScrollSize() const
{
    const QScrollBar* bar = horizontalScrollBar();
    if (!bar->isVisible())
        return 0;
    return std::max(bar->maximum() - bar->minimum(), 0);
}

int KvSimpleListWidget::calcItemMaxWidth(Item* item)
{
    if (!item || item->isHidden())
        return 0;
    return item->getWidth();
}

void KvSimpleListWidget::beginItemEdit(Item* item)
{
    if (item)
        execEdit(indexFromItem(item));
}

void KvSimpleListWidget::execEdit(const QModelIndex& index)
{
    core_.execEdit(index, 0);
}

void KvSimpleListWidget::on_accepted(const QString&) { acceptEdit(); }
void KvSimpleListWidget::on_ignored(const QString&) { ignoreEdit(); }
void KvSimpleListWidget::on_itemChanged(QListWidgetItem*) { postAdjust(); }

void KvSimpleListWidget::on_ScrollBar_valueChanged(int)
{
    core_.scrollValueChanged();
}

void KvSimpleListWidget::on_ScrollBar_actionTriggered(int action)
{
    core_.scrollActionTriggered(action);
}

void KvSimpleListWidget::changeHover(const QModelIndex& index, const QPoint& pos)
{
    if (index != QModelIndex(core_.hoverIndex)) {
        if (Item* old = rowAt(core_.hoverIndex); old && old->onLeave())
            updateRow(old);
        core_.hoverIndex = index;
    }
    if (Item* row = rowAt(core_.hoverIndex)) {
        const QPoint rel = pos - visualRect(core_.hoverIndex).topLeft();
        if (row->onEnter(rel))
            updateRow(row);
    }
}

bool KvSimpleListWidget::pressItem(Item* item, const QPoint& pos)
{
    if (KvSimpleRow::Check* check = item->pickCheck(pos)) {
        check->setChecked(!check->isChecked());
        emit checkChanged(item, check->getColumn(), check->isChecked());
    } else if (KvSimpleRow::Tool* tool = item->pickTool(pos)) {
        emit toolTriggered(item, tool->getColumn());
    } else {
        return false;
    }
    updateRow(item);
    return true;
}

void KvSimpleListWidget::seekItem(QChar c) { typeAhead_.seek(this, c); }

bool KvSimpleListWidget::event(QEvent* e)
{
    if (e->type() == KvSimpleListWidgetEvent::kType) {
        int widest = 0;
        for (int i = 0; i < count(); ++i)
            widest = std::max(widest, calcItemMaxWidth(dynamic_cast<Item*>(item(i))));
        int avail = contentsRect().width();
        if (verticalScrollBar()->isVisible())
            avail -= verticalScrollBar()->width();
        delegate_->setItemWidthHint(std::max(widest, avail));
        core_.adjustPending = false;
        doItemsLayout();
        e->accept();
        return true;
    }
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (core_.tabKey(key))
            return true;
        const QString typed = key->text().toUpper();
        for (QChar c : typed)
            seekItem(c);
    }
    return QListWidget::event(e);
}

void KvSimpleListWidget::mousePressEvent(QMouseEvent* e)
{
    const QPoint pos = kvRoundedPos(e->position());
    auto* row = dynamic_cast<Item*>(itemAt(pos));
    if (row && pressItem(row, pos)) {
        e->setAccepted(false);
        return;
    }
    if (row && row->hasEditType(KvSimpleRow::EditOnSelectedClick) &&
        (e->modifiers() & Qt::ControlModifier)) {
        setSelection(visualItemRect(row), QItemSelectionModel::Toggle);
        e->accept();
        return;
    }
    QAbstractItemView::mousePressEvent(e);
}

void KvSimpleListWidget::keyPressEvent(QKeyEvent* e)
{
    QListWidgetItem* current = currentItem();
    if (!current) {
        QAbstractItemView::keyPressEvent(e);
        return;
    }
    const int r = row(current);
    switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        if (r > 0)
            setCurrentItem(item(r - 1));
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        if (r + 1 < count())
            setCurrentItem(item(r + 1));
        return;
    default:
        QAbstractItemView::keyPressEvent(e);
    }
}

void KvSimpleListWidget::keyboardSearch(const QString&)
{
    // The rows' own type-ahead in event() searches; the view's would move the row again.
}

void KvSimpleListWidget::selectionChanged(const QItemSelection& selected,
                                          const QItemSelection& deselected)
{
    QListView::selectionChanged(selected, deselected);
    core_.lastCurrentIndex = currentIndex();
}

void KvSimpleListWidget::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QListView::currentChanged(current, previous);
    if (previous.isValid())
        viewport()->update(visualRect(previous));
}

// ---- drag and drop

void KvSimpleListWidget::forgetRow(Item* row)
{
    core_.forgetRow(row);
}

void KvSimpleListWidget::startDrag(Qt::DropActions supportedActions)
{
    const QList<QListWidgetItem*> rows = selectedItems();
    core_.startDrag(rows, supportedActions);
}

void KvSimpleListWidget::dragMoveEvent(QDragMoveEvent* e)
{
    const QPoint pos = kvRoundedPos(e->position());
    const bool accepted = core_.dragMove(e, pos);
    if (QListWidgetItem* under = itemAt(pos)) {
        const int h = visualItemRect(under).height();
        const int avail = contentsRect().height();
        const int r = this->row(under);
        if (pos.y() < h && r > 0)
            scrollToItem(item(r - 1), QAbstractItemView::EnsureVisible);
        else if (pos.y() > avail - h && r + 1 < count())
            scrollToItem(item(r + 1), QAbstractItemView::EnsureVisible);
    }
    if (!accepted)
        e->ignore();
}


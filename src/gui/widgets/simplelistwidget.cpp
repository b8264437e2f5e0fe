/*
 * Supplies a list's rename keys, row drawing, key moves and row widths, and hands scroll guarding
 * and dragging to core_. A row finds its list through listWidget() and answers with false or an
 * empty rectangle when it is in none. A changed item calls postAdjust(), and fitRowWidths()
 * measures the rows and sets the delegate's common width. Typed characters travel from seekTyped()
 * through seekItem() to typeAhead_, and isMatch() is the test a row offers for them.
 */
#include "gui/widgets/simplelistwidget.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

// ---- editor

void KvSimpleListWidgetEditor::keyPressEvent(QKeyEvent* event)
{
    // The cases that return do not pass the key to QLineEdit and leave the event accepted, so
    // Return or Escape is not handed up to the list as well.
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
    // The editor's context menu takes the focus as a popup and must not end the edit.
    if (event->reason() != Qt::PopupFocusReason)
        emit accepted(text());
}

// ---- row

KvSimpleListWidget::Item::Item(QListWidget* list) : QListWidgetItem(list, QListWidgetItem::Type)
{
    setColor(ColorCurrentFrame, QColor(0xcd, 0xcd, 0xcd));
}

KvSimpleListWidget::Item::~Item()
{
    leaveView();
}

bool KvSimpleListWidget::Item::isMatch(QString typed)
{
    const QString s = (getText() && getText()->isVisible()) ? getText()->getText() : QString();
    // Just the row's text is upper-cased here, so typed must come in upper case: "AB" finds
    // "Abacus", "ab" does not. A hidden or missing text matches an empty search alone.
    return typed.isEmpty() || s.toUpper().startsWith(typed, Qt::CaseSensitive);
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
    // In an unsorted list other takes this row's index and pushes it down: at row 2, other becomes
    // 2 and this row 3. The list takes ownership, so other must not be in a list yet.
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

QRect KvSimpleListWidget::Item::rowVisualRect() const
{
    QListWidget* list = listWidget();
    return list ? list->visualItemRect(this) : QRect();
}

int KvSimpleListWidget::Item::rowScrollShrink() const
{
    QListWidget* list = listWidget();
    return list ? kvSidewaysScroll(list->horizontalScrollBar(), 0) : 0;
}

bool KvSimpleListWidget::Item::rowIconMode() const
{
    QListWidget* list = listWidget();
    return list && list->viewMode() == QListView::IconMode;
}

// ---- widget

QPalette KvSimpleListWidget::rowPalette(const QPalette& base, const KvSimpleRow* row)
{
    QPalette palette = KvSimpleViewBase::rowPalette(base, row);
    // AlternateBase serves as the carrier of the frame colour, which paintRow() reads for the
    // current row.
    palette.setBrush(QPalette::All, QPalette::AlternateBase, QBrush(row->getColor(ColorCurrentFrame)));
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

int KvSimpleListWidget::calcItemMaxWidth(Item* item)
{
    if (!item || item->isHidden())
        return 0;
    return item->getWidth();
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

void KvSimpleListWidget::seekItem(QChar c) { typeAhead_.seek(this, c); }

void KvSimpleListWidget::fitRowWidths()
{
    int widest = 0;
    // An item that is not an Item casts to null and counts as 0, like a hidden one. Widths of 120
    // and 340 in a room of 300 give 340; 120 alone gives 300.
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, calcItemMaxWidth(dynamic_cast<Item*>(item(i))));
    delegate_->setItemWidthHint(std::max(widest, rowRoom()));
    core_.adjustPending = false;
    doItemsLayout();
}

void KvSimpleListWidget::seekTyped(QKeyEvent* key)
{
    // Gives the upper case isMatch() expects. One key can yield several characters ("ß" becomes
    // "SS") or, for a bare modifier, none.
    const QString typed = key->text().toUpper();
    for (QChar c : typed)
        seekItem(c);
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
    // Page keys move one row like the arrows, and the first and last rows stop the move without
    // wrapping.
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

void KvSimpleListWidget::scrollNear(QListWidgetItem* under, int y, int rowHeight, int avail)
{
    // Moves one row per call. With rows of 20 in a height of 200, y below 20 shows the row above
    // and y over 180 the row below.
    const int r = row(under);
    if (y < rowHeight && r > 0)
        scrollToItem(item(r - 1), QAbstractItemView::EnsureVisible);
    else if (y > avail - rowHeight && r + 1 < count())
        scrollToItem(item(r + 1), QAbstractItemView::EnsureVisible);
}

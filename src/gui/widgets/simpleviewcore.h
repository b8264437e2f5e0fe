#pragma once
// What the simple list and the simple tree share: renaming in place with its delay and
// block timers, the sideways-scroll guard, the drag and drop of their own rows, the painting
// of a row, and what the focus, the pointer, the wheel and a new size do to them. Each
// widget holds one core and announces what it reports. Their rows share one base (hover,
// drop rules, colours) and their delegates one template.

#include "gui/widgets/simpleeditor.h"
#include "gui/widgets/simplerow.h"
#include "gui/widgets/tabwalk.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <QCoreApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QMimeData>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QResizeEvent>
#include <QTimerEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <type_traits>

template <class Widget, class ViewItem, class Row>
class KvSimpleViewCore {
public:
    explicit KvSimpleViewCore(Widget* view) : view_(view) {}

    // ---- renaming

    void startBlockEdit(int msec) { start(blockEdit, blockEditTimer, msec); }
    void stopBlockEdit() { stop(blockEdit, blockEditTimer); }
    void startDelayEdit(int msec) { start(delayEdit, delayEditTimer, msec); }
    void stopDelayEdit() { stop(delayEdit, delayEditTimer); }

    void doEdit(const QModelIndex& index, int msec)
    {
        if (msec < 1) {
            view_->execEdit(index);
            return;
        }
        delayEditIndex = index;
        startDelayEdit(msec);
    }

    void createEditor()
    {
        if (editor)
            return;
        editor = new KvSimpleListWidgetEditor(view_);
        editor->hide();
        QObject::connect(editor, &KvSimpleListWidgetEditor::accepted, view_, &Widget::on_accepted);
        QObject::connect(editor, &KvSimpleListWidgetEditor::ignored, view_, &Widget::on_ignored);
    }

    void destroyEditor()
    {
        delete editor;
        editor = nullptr;
    }

    // Opens the editor over the row's text; down moves it past anything above the viewport
    // besides the frame.
    void execEdit(const QModelIndex& index, int down)
    {
        Row* row = view_->rowAt(index);
        if (blockEdit || !row || !row->getText() || !row->getText()->isEditable())
            return;
        createEditor();
        if (editIndex.isValid())
            view_->acceptEdit();
        row->updateRect();
        const QRect r = row->getText()->calcRect();
        editIndex = index;
        KvSimpleRow::Text* text = row->getText();
        editor->setInitText(text->getText());
        editor->setMaxLength(text->getTextLength());
        editor->setText(text->getText());
        editor->setGeometry(QRect(QPoint(std::max(r.left(), 0) + 1, r.top() + 1 + down),
                                  QPoint(r.right() + 1, r.bottom() + 1 + down)));
        editor->show();
        editor->raise();
        editor->selectAll();
        editor->setFocus(Qt::OtherFocusReason);
    }

    // Ends the rename; answers the row when its text changed.
    Row* acceptEdit()
    {
        Row* row = view_->rowAt(editIndex);
        createEditor();
        Row* changed = nullptr;
        if (row && row->getText() && editor->text() != row->getText()->getText()) {
            row->getText()->setText(editor->text());
            changed = row;
        }
        editIndex = QPersistentModelIndex();
        editor->hide();
        view_->setFocus(Qt::OtherFocusReason);
        startBlockEdit(500);
        return changed;
    }

    void ignoreEdit()
    {
        createEditor();
        editIndex = QPersistentModelIndex();
        editor->hide();
        view_->setFocus(Qt::OtherFocusReason);
    }

    // The block ends; a delayed rename starts. False for other timers.
    bool timer(int id)
    {
        if (id == blockEditTimer && blockEditTimer >= 0) {
            stopBlockEdit();
            return true;
        }
        if (id == delayEditTimer && delayEditTimer >= 0) {
            view_->execEdit(delayEditIndex);
            stopDelayEdit();
            return true;
        }
        return false;
    }

    // The rename gestures of a row; answers false when the Control release must stop here.
    bool editGesture(const QModelIndex& index, QAbstractItemView::EditTrigger trigger,
                     QEvent* event, bool controlClickSelects)
    {
        const QEvent::Type type = event ? event->type() : QEvent::None;
        Row* row = view_->rowAt(index);
        if (trigger == QAbstractItemView::DoubleClicked && type == QEvent::MouseButtonDblClick) {
            if (row && row->hasEditType(KvSimpleRow::EditOnDoubleClick))
                view_->execEdit(index);
            else
                stopDelayEdit();
        } else if (trigger == QAbstractItemView::SelectedClicked &&
                   type == QEvent::MouseButtonRelease) {
            if (controlClickSelects &&
                (static_cast<QMouseEvent*>(event)->modifiers() & Qt::ControlModifier)) {
                event->accept();
                return false;
            }
            if (row && (row->hasEditType(KvSimpleRow::EditOnSelectedClick) ||
                        (row->hasEditType(KvSimpleRow::EditOnCurrentClick) &&
                         index == QModelIndex(lastCurrentIndex)))) {
                delayEditIndex = index;
                startDelayEdit(250);
            }
        } else if (trigger == QAbstractItemView::EditKeyPressed && type == QEvent::KeyPress) {
            if (row && row->hasEditType(KvSimpleRow::EditOnEditKey))
                view_->execEdit(index);
        }
        return true;
    }

    // Tab moves the current row down, Shift with Tab up, as a posted arrow key.
    bool tabKey(QKeyEvent* key) { return kvTabWalksRows(view_, key); }

    // ---- the sideways-scroll guard: only the user moves the view sideways

    void scrollValueChanged()
    {
        QScrollBar* bar = view_->horizontalScrollBar();
        if (hScrollActions > 0) {
            --hScrollActions;
            hScrollValue = bar->value();
            return;
        }
        bar->setValue(hScrollValue);
        hScrollValue = bar->value();
    }

    void scrollActionTriggered(int action)
    {
        if (action != QAbstractSlider::SliderNoAction)
            ++hScrollActions;
    }

    // ---- drag and drop

    void forgetRow(ViewItem* row)
    {
        dragItems.removeAll(row);
        if (dropTarget == row)
            dropTarget = nullptr;
    }

    void leaveDropTarget()
    {
        if (auto* old = dynamic_cast<Row*>(dropTarget)) {
            old->onDragLeave();
            view_->updateRow(old);
        }
        dropTarget = nullptr;
    }

    void startDrag(const QList<ViewItem*>& rows, Qt::DropActions actions)
    {
        if (rows.isEmpty())
            return;
        for (ViewItem* r : rows) {
            auto* row = dynamic_cast<Row*>(r);
            if (!row || !row->isSupportedActions(actions))
                return;
        }
        auto* first = dynamic_cast<Row*>(rows.first());
        first->updateThumb();
        auto* drag = new QDrag(view_);
        auto* mime = new QMimeData;
        mime->setData(first->getMimeType(), first->getMimeData());
        drag->setMimeData(mime);
        drag->setHotSpot(first->getHotSpot());
        drag->setPixmap(first->getThumb());
        dragItems = rows;
        dropTarget = nullptr;
        dropAction = 0;
        dropPos = QPoint(0, 0);
        dropModifiers = 0;
        drag->exec(Qt::DropActions(0xFF));
        // The drop has happened; the owner may delete the rows from here on.
        dragItems.clear();
        dropTarget = nullptr;
    }

    void dragEnter(QDragEnterEvent* e)
    {
        // Files from outside are for the enclosing windows.
        if (e->mimeData()->hasUrls()) {
            e->ignore();
            return;
        }
        leaveDropTarget();
        e->accept();
    }

    void dragLeave(QDragLeaveEvent* e)
    {
        leaveDropTarget();
        e->accept();
    }

    // The row under a drag that passes the format and source checks, or null.
    Row* acceptingRow(QDropEvent* e, const QPoint& pos)
    {
        ViewItem* under = view_->itemAt(pos);
        if (dropTarget && dropTarget != under)
            leaveDropTarget();
        dropTarget = under;
        auto* row = dynamic_cast<Row*>(under);
        // Only drags this widget started, resolved through its own live rows.
        if (!row || e->source() != view_)
            return nullptr;
        const QMimeData* mime = e->mimeData();
        bool format = false;
        for (const QString& f : mime->formats())
            format = format || row->isSupportedMimeData(f, mime->data(f));
        if (!format)
            return nullptr;
        for (ViewItem* d : std::as_const(dragItems)) {
            auto* dragged = dynamic_cast<Row*>(d);
            if (dragged &&
                row->isSupportedMimeData(dragged->getMimeType(), dragged->getMimeData()))
                return row;
        }
        return nullptr;
    }

    // Marks the row under the pointer; answers whether the drag may drop there.
    bool dragMove(QDragMoveEvent* e, const QPoint& pos)
    {
        Row* row = acceptingRow(e, pos);
        if (!row)
            return false;
        const Qt::DropAction action = row->onDragMove(dragItems, pos, e->modifiers());
        view_->updateRow(row);
        if (action == Qt::IgnoreAction)
            return false;
        e->setDropAction(action);
        e->accept();
        return true;
    }

    // A drop the row takes: the widget announces it with the target, which its receivers
    // may clear when they delete that row, then the marker goes.
    template <class Announce>
    void drop(QDropEvent* e, const QPoint& pos, Announce announce)
    {
        Row* row = acceptingRow(e, pos);
        Qt::DropAction action = Qt::IgnoreAction;
        if (row) {
            action = row->onDrop(dragItems, pos, e->modifiers());
            view_->updateRow(row);
        }
        if (action == Qt::IgnoreAction) {
            e->ignore();
            return;
        }
        dropAction = action;
        dropPos = pos;
        dropModifiers = int(e->modifiers());
        e->setDropAction(action);
        e->accept();
        ViewItem* target = dropTarget;
        announce(dragItems, target, action, dropPos, e->modifiers());
        dropTarget = target;
        leaveDropTarget();
    }

    bool blockEdit = false;
    bool delayEdit = false;
    int blockEditTimer = -1;
    int delayEditTimer = -1;
    QPersistentModelIndex delayEditIndex;
    QPersistentModelIndex lastCurrentIndex;
    int hScrollActions = 0;
    int hScrollValue = 0;
    QList<ViewItem*> dragItems;
    ViewItem* dropTarget = nullptr;
    int dropAction = 0;
    QPoint dropPos;
    int dropModifiers = 0;
    QPersistentModelIndex hoverIndex;
    QPersistentModelIndex editIndex;
    KvSimpleListWidgetEditor* editor = nullptr;
    bool adjustPending = false;

private:
    void start(bool& flag, int& timer, int msec)
    {
        stop(flag, timer);
        flag = true;
        timer = view_->startTimer(msec, Qt::CoarseTimer);
    }
    void stop(bool& flag, int& timer)
    {
        if (timer < 0)
            return;
        view_->killTimer(timer);
        timer = -1;
        flag = false;
    }

    Widget* view_;
};

// A pointer position to the nearest whole pixel, as the rows hit-test.
inline QPoint kvRoundedPos(const QPointF& p)
{
    return QPoint(int(std::lround(p.x())), int(std::lround(p.y())));
}

// The view a row of the list or the tree stands in, and the row it nests in (a list's none).
inline QListWidget* kvViewOf(const QListWidgetItem* item) { return item->listWidget(); }
inline QTreeWidget* kvViewOf(const QTreeWidgetItem* item) { return item->treeWidget(); }
inline QListWidgetItem* kvParentOf(const QListWidgetItem*) { return nullptr; }
inline QTreeWidgetItem* kvParentOf(const QTreeWidgetItem* item) { return item->parent(); }

// How far the view scrolls sideways past what else it shows there (others), none when the
// bar is hidden.
inline int kvSidewaysScroll(const QScrollBar* bar, int others)
{
    if (!bar->isVisible())
        return 0;
    return std::max(bar->maximum() - bar->minimum() - others, 0);
}

// What a row of the simple list or tree (Item, in a Widget of ViewItem rows, in its ColorType
// colours) does alike: hover, the drop marker its rules give, the drag picture's hooks, its
// colours and height, and leaving its view when it goes.
template <class Widget, class Item, class ViewItem, class ColorType>
class KvSimpleItemBase : public KvSimpleRow {
public:
    KvSimpleItemBase()
    {
        setColor(ColorType::ColorBackground, Qt::transparent);
        setColor(ColorType::ColorText, Qt::white);
        setColor(ColorType::ColorHighlight, QColor(0x14, 0x8c, 0xd2));
        setColor(ColorType::ColorSelected, QColor(0x00, 0x78, 0xd7));
        setColor(ColorType::ColorHover, QColor(0x59, 0x59, 0x59));
    }

    virtual bool onEnter(const QPoint& pos) { return enterRow(pos, view()); }
    virtual bool onLeave() { return leaveRow(); }
    virtual bool onDrawRow(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) = 0;
    virtual void onDragLeave() { setHighlightType(HighlightNone); }
    // Never onto the row itself or into its own subtree; a copy onto it with Control; into
    // it past the middle where rows nest and it takes that; else before or after it.
    virtual Qt::DropAction onDragMove(const QList<ViewItem*>& dragged, const QPoint& pos,
                                      Qt::KeyboardModifiers modifiers)
    {
        const QRect rect = rowVisualRect();
        for (const ViewItem* p = self(); p; p = kvParentOf(p))
            if (dragged.contains(const_cast<ViewItem*>(p)))
                return markDrop(HighlightNone);
        if (copyOnto(modifiers))
            return markDrop(HighlightOnto);
        const int midX = (rect.left() + rect.right() - rowScrollShrink()) / 2;
        if (std::is_same_v<ViewItem, QTreeWidgetItem> && hasDropType(DropInto) && pos.x() >= midX)
            return markDrop(HighlightInto);
        return markBeforeOrAfter(rowIconMode() ? pos.x() < midX
                                               : pos.y() < (rect.top() + rect.bottom()) / 2);
    }
    virtual Qt::DropAction onDrop(const QList<ViewItem*>&, const QPoint&, Qt::KeyboardModifiers)
    {
        return highlightDropAction();
    }
    virtual QString getMimeType() = 0;
    virtual QByteArray getMimeData() = 0;
    virtual bool isSupportedActions(Qt::DropActions) { return true; }
    virtual bool isSupportedMimeData(const QString&, const QByteArray&) { return true; }
    virtual const QPixmap& getThumb() const { return thumb_; }
    virtual QPoint getHotSpot() { return QPoint(thumb_.width(), thumb_.height()); }
    virtual void updateThumb() = 0;
    virtual bool drawBackGround(QPainter*, const QStyleOptionViewItem&, const Item*)
    {
        return true;
    }
    virtual bool drawForeGround(QPainter*, const QStyleOptionViewItem&, const Item*)
    {
        return true;
    }

    QColor getColor(ColorType type) const { return KvSimpleRow::getColor(type); }
    void setColor(ColorType type, const QColor& color) { KvSimpleRow::setColor(type, color); }
    int getHeight() const
    {
        auto* v = view();
        return v ? v->visualItemRect(self()).height() : 12;
    }

protected:
    bool rowInView() const override { return view() != nullptr; }
    void callBackGround(QPainter* painter, const QStyleOptionViewItem& option) override
    {
        drawBackGround(painter, option, self());
    }
    void callForeGround(QPainter* painter, const QStyleOptionViewItem& option) override
    {
        drawForeGround(painter, option, self());
    }
    // From the row's destructor, while it is still the widget's row: it is no longer hovered
    // nor dragged.
    void leaveView()
    {
        if (auto* owner = static_cast<Widget*>(hoverOwner()))
            owner->changeHover(QModelIndex(), QPoint(0, 0));
        if (auto* widget = qobject_cast<Widget*>(view()))
            widget->forgetRow(self());
    }
    auto* view() const { return kvViewOf(self()); }

private:
    Item* self() { return static_cast<Item*>(this); }
    const Item* self() const { return static_cast<const Item*>(this); }
};

// The delegate of the simple list or tree: the rows paint themselves, and the first column is
// at least as wide as the width hint.
template <class Widget>
class KvSimpleRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void setItemWidthHint(int hint) { itemWidthHint_ = hint; }
    int itemWidthHint() const { return itemWidthHint_; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (index.column() == 0 && itemWidthHint_ > 0 && size.width() < itemWidthHint_)
            size.setWidth(itemWidthHint_);
        return size;
    }

private:
    int itemWidthHint_ = 0;
};

// Paints a row of the simple list or tree (Widget) in its own colours and font through the
// row's own drawing, or as the delegate's base class does where the row draws nothing.
template <class Widget, class Base>
void kvPaintSimpleRow(const Base* delegate, QPainter* painter, const QStyleOptionViewItem& option,
                      const QModelIndex& index)
{
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || !index.model())
        return;
    auto* view = qobject_cast<Widget*>(delegate->parent());
    auto* row = view ? dynamic_cast<typename Widget::Item*>(view->itemFromIndex(index)) : nullptr;
    if (!row)
        return;
    QStyleOptionViewItem opt = option;
    opt.palette = Widget::rowPalette(option.palette, row);
    if (row->getText())
        painter->setFont(row->getText()->getFont());
    if (!row->onDrawRow(painter, opt, index))
        delegate->Base::paint(painter, option, index);
}

template <class Widget>
void KvSimpleRowDelegate<Widget>::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    kvPaintSimpleRow<Widget, QStyledItemDelegate>(this, painter, option, index);
}

// The Qt view (QListWidget or QTreeWidget) under the simple list or tree, with what both do
// alike: the rename calls and the width fitting that go to the core, and the events both
// answer around the view's own handlers. Widget holds the core.
template <class Widget, class View>
class KvSimpleViewBase : public View {
public:
    using View::View;

    void adjustItemWidth() { postAdjust(); }
    void sendAdjustItemWidth() { postAdjust(); }
    void doEdit(const QModelIndex& index, int msec) { core().doEdit(index, msec); }
    void acceptEdit()
    {
        if (auto* row = core().acceptEdit())
            emit self()->textChanged(row, row->getText()->getText());
    }
    void ignoreEdit() { core().ignoreEdit(); }
    void createEditor() { core().createEditor(); }
    void destroyEditor() { core().destroyEditor(); }
    void startBlockEdit(int msec) { core().startBlockEdit(msec); }
    void stopBlockEdit() { core().stopBlockEdit(); }
    void startDelayEdit(int msec) { core().startDelayEdit(msec); }
    void stopDelayEdit() { core().stopDelayEdit(); }

    // Widget's own row and colour types, named once Widget is whole.
    template <class W = Widget>
    void setColor(typename W::Item* item, typename W::ColorType type, const QColor& color)
    {
        if (item)
            item->setColor(type, color);
    }
    template <class W = Widget>
    QColor getColor(typename W::Item* item, typename W::ColorType type) const
    {
        return item ? item->getColor(type) : QColor();
    }
    // How far the rows scroll sideways; the tree's other columns are not part of that.
    int horizontalScrollSize() const
    {
        return kvSidewaysScroll(View::horizontalScrollBar(), self()->otherColumnsWidth());
    }
    template <class W = Widget>
    void beginItemEdit(typename W::Item* item)
    {
        if (item)
            execEdit(self()->indexFromItem(item));
    }
    void execEdit(const QModelIndex& index) { core().execEdit(index, self()->shownHeaderHeight()); }
    // The hover follows the row (its first column) and the point in it.
    void changeHover(const QModelIndex& index, const QPoint& pos)
    {
        const QModelIndex first = index.sibling(index.row(), 0);
        if (first != QModelIndex(core().hoverIndex)) {
            if (auto* old = rowAt(core().hoverIndex); old && old->onLeave())
                self()->updateWholeRow(old);
            core().hoverIndex = first;
        }
        if (auto* row = rowAt(core().hoverIndex)) {
            const QPoint rel = pos - this->visualRect(core().hoverIndex).topLeft();
            if (row->onEnter(rel))
                self()->updateWholeRow(row);
        }
    }
    // A click on a check box flips it, one on a tool triggers it, and the tree's branch arrow
    // opens or closes the branch; false where the click hit none of them.
    template <class W = Widget>
    bool pressItem(typename W::Item* item, const QPoint& pos)
    {
        if (KvSimpleRow::Check* check = item->pickCheck(pos)) {
            check->setChecked(!check->isChecked());
            emit self()->checkChanged(item, check->getColumn(), check->isChecked());
        } else if (self()->pressBranch(item, pos)) {
            return true;
        } else if (KvSimpleRow::Tool* tool = item->pickTool(pos)) {
            emit self()->toolTriggered(item, tool->getColumn());
        } else {
            return false;
        }
        updateRow(item);
        return true;
    }

    // The palette roles the rows draw with, filled with the row's colours.
    static QPalette rowPalette(const QPalette& base, const KvSimpleRow* row)
    {
        QPalette palette = base;
        const std::pair<QPalette::ColorRole, int> roles[] = {
            {QPalette::Window, Widget::ColorBackground}, {QPalette::WindowText, Widget::ColorText},
            {QPalette::Highlight, Widget::ColorHighlight}, {QPalette::Light, Widget::ColorSelected},
            {QPalette::Midlight, Widget::ColorHover}};
        for (const auto& [role, type] : roles)
            palette.setBrush(QPalette::All, role, QBrush(row->getColor(type)));
        return palette;
    }

protected:
    // What the tree adds to these steps; the list adds nothing.
    int otherColumnsWidth() const { return 0; }
    int shownHeaderHeight() const { return 0; }
    template <class Row>
    bool pressBranch(Row*, const QPoint&)
    {
        return false;
    }
    template <class Row>
    void updateWholeRow(Row* row)
    {
        updateRow(row);
    }
    void seekTyped(QKeyEvent*) {}

    // The width the rows have beside the vertical scroll bar.
    int rowRoom() const
    {
        int avail = View::contentsRect().width();
        if (View::verticalScrollBar()->isVisible())
            avail -= View::verticalScrollBar()->width();
        return avail;
    }

    // The posted width fitting, Tab through the rows, then the view's own events.
    bool event(QEvent* e) override
    {
        if (e->type() == KvSimpleListWidgetEvent::kType) {
            self()->fitRowWidths();
            e->accept();
            return true;
        }
        if (e->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(e);
            if (core().tabKey(key))
                return true;
            self()->seekTyped(key);
        }
        return View::event(e);
    }

    // A click on a part of a row stays with the row; where a Control click selects, it
    // toggles a row that renames on a selected click.
    void mousePressEvent(QMouseEvent* e) override
    {
        const QPoint pos = kvRoundedPos(e->position());
        auto* row = dynamic_cast<typename Widget::Item*>(View::itemAt(pos));
        if (row && pressItem(row, pos)) {
            e->setAccepted(false);
            return;
        }
        if constexpr (Widget::kControlClickSelects) {
            if (row && row->hasEditType(KvSimpleRow::EditOnSelectedClick) &&
                (e->modifiers() & Qt::ControlModifier)) {
                this->setSelection(View::visualItemRect(row), QItemSelectionModel::Toggle);
                e->accept();
                return;
            }
        }
        View::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override { View::mouseReleaseEvent(e); }
    void mouseMoveEvent(QMouseEvent* e) override { View::mouseMoveEvent(e); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { View::mouseDoubleClickEvent(e); }
    void contextMenuEvent(QContextMenuEvent* e) override { View::contextMenuEvent(e); }

    // A rename on a click on the current row needs the current row before the click.
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override
    {
        View::selectionChanged(selected, deselected);
        core().lastCurrentIndex = View::currentIndex();
    }
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override
    {
        View::currentChanged(current, previous);
        if (previous.isValid())
            self()->updateWholeRow(self()->itemFromIndex(previous));
    }

    // A drag near the top or the bottom scrolls the next row into view.
    void dragMoveEvent(QDragMoveEvent* e) override
    {
        const QPoint pos = kvRoundedPos(e->position());
        const bool accepted = core().dragMove(e, pos);
        if (auto* under = View::itemAt(pos))
            self()->scrollNear(under, pos.y(), View::visualItemRect(under).height(),
                               View::contentsRect().height() - self()->shownHeaderHeight());
        if (!accepted)
            e->ignore();
    }

    // The delegate draws the rows; hover needs no button down and Tab walks the rows.
    void setUpRows(QAbstractItemDelegate* delegate)
    {
        delegate->setParent(this);
        View::setItemDelegate(delegate);
        View::setAttribute(Qt::WA_MouseTracking);
        View::setAttribute(Qt::WA_Hover);
        View::setTabKeyNavigation(true);
    }
    // The sideways-scroll guard follows the horizontal scroll bar.
    void guardSidewaysScroll()
    {
        QObject::connect(View::horizontalScrollBar(), &QScrollBar::valueChanged, self(),
                         &Widget::on_ScrollBar_valueChanged);
        QObject::connect(View::horizontalScrollBar(), &QScrollBar::actionTriggered, self(),
                         &Widget::on_ScrollBar_actionTriggered);
    }
    // Before the rows go with the view: the timers stop, no row stays hovered (rows deleted
    // with the view must not call back into it), and the editor goes.
    void releaseRows()
    {
        stopBlockEdit();
        stopDelayEdit();
        unhover();
        destroyEditor();
    }
    auto rowAt(const QModelIndex& index) const
    {
        using Row = typename Widget::Item;
        return index.isValid() ? dynamic_cast<Row*>(self()->itemFromIndex(index))
                               : static_cast<Row*>(nullptr);
    }
    template <class Row>
    void updateRow(Row* row)
    {
        if (row)
            View::viewport()->update(View::visualItemRect(row));
    }

    // The rows' width is fitted once the events queued before it are handled.
    void postAdjust()
    {
        if (core().adjustPending)
            return;
        core().adjustPending = true;
        QCoreApplication::postEvent(this, new KvSimpleListWidgetEvent);
    }

    // The rename timers, then the view's own.
    void timerEvent(QTimerEvent* e) override
    {
        if (!core().timer(e->timerId()))
            View::timerEvent(e);
        e->accept();
    }

    // A mouse move that starts no edit moves the hover; otherwise the rename gestures go first.
    bool edit(const QModelIndex& index, QAbstractItemView::EditTrigger trigger,
              QEvent* event) override
    {
        if (trigger == QAbstractItemView::NoEditTriggers && event &&
            event->type() == QEvent::MouseMove)
            self()->changeHover(index, kvRoundedPos(static_cast<QMouseEvent*>(event)->position()));
        else if (!core().editGesture(index, trigger, event, Widget::kControlClickSelects))
            return false;
        return QAbstractItemView::edit(index, trigger, event);
    }

    // Drags of the view's own rows onto its own rows.
    void dragEnterEvent(QDragEnterEvent* e) override { core().dragEnter(e); }
    void dragLeaveEvent(QDragLeaveEvent* e) override { core().dragLeave(e); }
    void dropEvent(QDropEvent* e) override
    {
        core().drop(e, kvRoundedPos(e->position()),
                    [this](const auto& items, auto*& target, Qt::DropAction action,
                           const QPoint& pos, Qt::KeyboardModifiers modifiers) {
                        emit self()->itemDropped(items, target, action, pos, modifiers);
                    });
    }

    // The pointer or the focus went: no row stays hovered.
    void focusOutEvent(QFocusEvent* e) override
    {
        View::focusOutEvent(e);
        unhover();
    }
    void leaveEvent(QEvent* e) override
    {
        View::leaveEvent(e);
        unhover();
    }
    // A wheel turn or a new size first ends a rename; after a new size the rows are laid
    // out again and their width fitted.
    void wheelEvent(QWheelEvent* e) override
    {
        acceptOpenEdit();
        View::wheelEvent(e);
    }
    void resizeEvent(QResizeEvent* e) override
    {
        acceptOpenEdit();
        View::resizeEvent(e);
        self()->doItemsLayout();
        postAdjust();
    }

private:
    // The core reaches the rows and their repaint through the widget.
    template <class, class, class>
    friend class KvSimpleViewCore;
    Widget* self() { return static_cast<Widget*>(this); }
    const Widget* self() const { return static_cast<const Widget*>(this); }
    auto& core() { return self()->core_; }
    void unhover() { self()->changeHover(QModelIndex(), QPoint(0, 0)); }
    void acceptOpenEdit()
    {
        if (core().editIndex.isValid())
            acceptEdit();
    }
};

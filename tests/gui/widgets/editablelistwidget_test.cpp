/*
 * Drives an editable list in a real window with clicks, keys, hovers and drag events, and checks
 * renaming, type-ahead, drops and what happens to deleted rows. The fixture fills the list with
 * three rows whose callbacks all end in one Recorder, which the tests compare and reset. A rename
 * starts from a slow second click, which first reserves the row, or directly from beginEdit(), and
 * ends as changed, ended or cancelled. Drop events are handed to the list's handlers from inside a
 * running drag, because the list turns down those of other programs. The window must stay active:
 * losing the focus forgets a click and ends an edit.
 */
#include "gui/widgets/editablelistwidget.h"

#include "gui/widgets/dragtest.h"
#include "gui/widgets/lineedit.h"

#include <QApplication>
#include <QCursor>
#include <QHoverEvent>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

const char* const kRowType = "application/x-kv-test-editable";
const char* const kOtherType = "application/x-kv-test-other";

// Records what a row and its item tell; the row's rename listener can rewrite the text the
// editor starts with.
struct Recorder : KvEditableListWidgetItemWidget::EventHandler,
                  KvEditableListWidgetItem::EventHandler,
                  KvEditableListWidget::EventHandler {
    // The text comes by reference, so what is written here is what the editor opens with. An empty
    // startText leaves it as it came.
    void onBeginEditName(QWidget*, QString& text) override
    {
        ++begun;

        if (!startText.isEmpty())
            text = startText;
    }
    void onNameChanged(QWidget*, const QString& name) override { changed.append(name); }
    void onEndEditName(QWidget*, const QString& name) override { ended.append(name); }
    void onCancelEditName(QWidget*, const QString& name) override { cancelled.append(name); }
    // Kept apart from changed: this is heard through the item's own listener, the other through
    // the row's rename callbacks, so a test can tell that both were told.
    void onItemNameChanged(KvEditableListWidgetItem*, const QString& name) override
    {
        itemChanged.append(name);
    }
    QListWidgetItem* onDropToBlankArea(KvEditableListWidget* list, const QPoint&,
                                       Qt::KeyboardModifiers, const QString& type,
                                       QByteArray& data, Qt::DropAction&) override;
    void onItemDropped(KvEditableListWidget*, QListWidgetItem* item) override
    {
        droppedItems.append(item);
    }

    QString startText;
    int begun = 0;

    QStringList changed, ended, cancelled, itemChanged, blankDrops;
    QList<QListWidgetItem*> droppedItems;
};

class Row : public KvEditableListWidgetItem {
public:
    // The base constructor puts the row into the list, which then owns it. A row of -1 appends;
    // any other number is the index it takes.
    Row(QListWidget* list, const QString& name, int row = -1)
        : KvEditableListWidgetItem(list, QListWidgetItem::UserType, row)
    {
        setName(name);
        // A small fixed height: three rows of 22 pixels leave blank area in the list, which the
        // drop test needs.
        setSizeHint(QSize(200, 22));
    }
    QString getMimeType() override { return QString::fromLatin1(kRowType); }
    QByteArray getMimeData() override { return getName().toUtf8(); }
    // Refusing by type lets a test push the list on to the next type it supports.
    bool isSupportedMimeData(const QString& type, QByteArray&) override
    {
        return !refused.contains(type);
    }
    void onDragMove(const QPoint&, Qt::KeyboardModifiers, Qt::DropAction&) override
    {
        ++moves;
    }
    void onDragLeave() override { ++leaves; }
    // Keeps what the list asked about, so a test can compare it with the actions the drag was
    // started with.
    bool isSupportedActions(Qt::DropActions actions) override
    {
        askedActions = actions;
        return takesDrags;
    }
    QListWidgetItem* onDrop(const QPoint&, Qt::KeyboardModifiers, const QString& type,
                            QByteArray& data, Qt::DropAction&) override
    {
        dropTypes.append(type);
        auto* list = listWidget();
        // The dropped name becomes a new row at this row's index, so it lands above the row it was
        // dropped on.
        return new Row(list, QString::fromUtf8(data), list->row(this));
    }

    void onBeginEditName(QWidget* w, QString& text) override { rec->onBeginEditName(w, text); }
    void onNameChanged(QWidget* w, const QString& name) override
    {
        rec->onNameChanged(w, name);
        // Unlike the other rename overrides, this one also calls the base class, so that the
        // item's own handling of a new name still runs.
        KvEditableListWidgetItem::onNameChanged(w, name);
    }
    void onEndEditName(QWidget* w, const QString& name) override { rec->onEndEditName(w, name); }
    void onCancelEditName(QWidget* w, const QString& name) override
    {
        rec->onCancelEditName(w, name);
    }

    // SetUp fills this in for the three starting rows. Rows made later, by a drop or by a test,
    // have none, and the rename overrides use it unchecked, so those rows must not be renamed.
    Recorder* rec = nullptr;
    QStringList refused, dropTypes;
    int moves = 0, leaves = 0;
    Qt::DropActions askedActions;
    bool takesDrags = true;
};

// Defined down here because it builds a Row. The new row goes to the end of the list, as its index
// is left at -1.
QListWidgetItem* Recorder::onDropToBlankArea(KvEditableListWidget* list, const QPoint&,
                                             Qt::KeyboardModifiers, const QString& type,
                                             QByteArray& data, Qt::DropAction&)
{
    blankDrops.append(type);
    return new Row(list, QString::fromUtf8(data));
}

// Opens up what Qt's views keep protected: starting a drag, and the handlers for its events.
class TestList : public KvEditableListWidget {
public:
    using KvEditableListWidget::KvEditableListWidget;
    void beginDrag() { startDrag(Qt::MoveAction | Qt::CopyAction); }
    // Calls the handlers directly, without a real pointer over the list. Whatever is neither an
    // enter nor a move is cast to a drop, so no other kind of event may be passed.
    void deliver(QEvent* e)
    {
        switch (e->type()) {
        case QEvent::DragEnter: dragEnterEvent(static_cast<QDragEnterEvent*>(e)); break;
        case QEvent::DragMove: dragMoveEvent(static_cast<QDragMoveEvent*>(e)); break;
        default: dropEvent(static_cast<QDropEvent*>(e));
        }
    }
};

class EditableListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        list = new TestList(window.get());
        layout->addWidget(list);
        window->resize(260, 220);
        // "beta" and "Bravo" begin with the same letter in different case, which the type-ahead
        // test relies on.
        for (const char* name : {"Alpha", "beta", "Bravo"})
            rows.append(new Row(list, QString::fromLatin1(name)));
        for (Row* r : rows) {
            r->rec = &rec;
            r->setEventHandler(&rec);
        }
        window->show();
        window->activateWindow();
        // Key presses and the click reservation need an active window. A failure here makes the
        // test framework skip the test's body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    QPoint centre(QListWidgetItem* r) { return list->visualItemRect(r).center(); }
    void click(QListWidgetItem* r)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre(r));
    }
    void hover(const QPoint& pos)
    {
        // All three positions are the same point, so the distance between two hovers is the same
        // whichever of them the list reads.
        QHoverEvent e(QEvent::HoverMove, QPointF(pos), QPointF(pos), QPointF(pos));
        QCoreApplication::sendEvent(list, &e);
    }
    // A second click on the same row, slower than a double click. Test programs share one
    // display: another one's window may take the focus between the clicks, which forgets the
    // first, so the pair is tried again with this window active (at most three times).
    void slowSecondClick(QListWidgetItem* r)
    {
        click(r);
        for (int attempt = 0; attempt < 3; ++attempt) {
            // 50 ms past the double-click interval, so that the two clicks cannot be taken for a
            // double click.
            QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
            if (!window->isActiveWindow()) {
                window->activateWindow();
                (void)QTest::qWaitForWindowActive(window.get(), 1000);
            }
            click(r);
            // If this click reserved nothing, it serves as the first click of the next pair.
            // Running out of attempts is not reported, so callers look at reservedItem()
            // themselves.
            if (list->reservedItem() == r)
                return;
        }
    }
    KvEditableRowWidget* rowOf(int i) { return rows[i]->rowWidget(); }

    std::unique_ptr<QWidget> window;
    TestList* list = nullptr;
    // The rows in the order of SetUp, which no longer matches the list once something is inserted.
    // The list owns them, so a test that deletes one also takes it out here.
    QList<Row*> rows;
    Recorder rec;
};

TEST_F(EditableListTest, RowsAreInsertedWithTheirFormAndKeepTheListsSignalBlocking)
{
    EXPECT_EQ(rowOf(0)->objectName(), QStringLiteral("KvEditableListWidgetItemWidget"));
    EXPECT_TRUE(rows[0]->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(list->itemWidget(rows[0]), rowOf(0));
    auto* status = rowOf(0)->findChild<QWidget*>(QStringLiteral("widgetStatus"));
    ASSERT_NE(status, nullptr);
    EXPECT_FALSE(status->isVisible());

    auto* first = new Row(list, QStringLiteral("first"), 0);
    EXPECT_EQ(list->row(first), 0);
    // Blocked before the row is built: inserting must put the old blocking state back, not simply
    // switch signals on.
    list->blockSignals(true);
    auto* last = new Row(list, QStringLiteral("last"), -1);
    EXPECT_EQ(list->row(last), list->count() - 1);
    EXPECT_TRUE(list->signalsBlocked());
    list->blockSignals(false);
}

TEST_F(EditableListTest, ASlowSecondClickRenamesAfterTheDelayAndASmallMoveCancels)
{
    // The display's own pointer rests on the row, so a hover the server sends (another test
    // program's window closing above this one) does not read as a move that ends the
    // reservation; one that still does is another program's doing, and the pair is tried
    // again (at most three times).
    QCursor::setPos(list->viewport()->mapToGlobal(centre(rows[1])));
    // Gives the list a first position to measure later moves from.
    hover(centre(rows[1]));
    bool renamed = false;
    for (int attempt = 0; attempt < 3 && !renamed; ++attempt) {
        if (attempt > 0) {
            // Another row clicked first, so the next pair starts afresh.
            click(rows[0]);
            QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        }
        slowSecondClick(rows[1]);
        // Not reserved: the focus went to another program's window between every pair of
        // clicks, which forgets the first of each; the pair is tried again.
        if (list->reservedItem() != rows[1])
            continue;
        // The second click only reserves the row; the editor opens when the delay has passed.
        EXPECT_FALSE(rowOf(1)->isEditingName());
        // 250 ms; a loaded machine may be late.
        renamed = QTest::qWaitFor(
            [&] { return rowOf(1)->isEditingName() || list->reservedItem() == nullptr; }, 5000) &&
                  rowOf(1)->isEditingName();
    }
    EXPECT_TRUE(renamed);
    // Exactly one rename over all attempts, so a pair that failed did not start one late.
    EXPECT_EQ(rec.begun, 1);
    // Closes the editor, so the steps below begin with no rename open.
    rows[1]->endEdit();

    // A move of 3 pixels keeps the reservation, one of 4 from there (summed over both axes)
    // ends it.
    // A second of delay, so that a loaded machine cannot let the rename begin before the
    // moves arrive.
    list->setSelectedClickInterval(1000);
    const QPoint at = centre(rows[2]);
    hover(at);
    slowSecondClick(rows[2]);
    ASSERT_EQ(list->reservedItem(), rows[2]);
    hover(at + QPoint(2, 1));
    EXPECT_EQ(list->reservedItem(), rows[2]);
    // Movement is summed from hover to hover: this step is 3 + 1 = 4 and ends the reservation.
    // Measured from the first point it would be only 1 + 2 = 3 and would be kept.
    hover(at + QPoint(2, 1) + QPoint(-3, 1));
    EXPECT_EQ(list->reservedItem(), nullptr);
    // Longer than the delay of 1000 ms, so a rename that was still pending would have begun by
    // now.
    QTest::qWait(1100);
    EXPECT_FALSE(rowOf(2)->isEditingName());
    list->setSelectedClickInterval(250);

    // A double click never renames.
    click(rows[0]);
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    // A slow second click like those above, which can reserve the row; the double click right
    // after it has to take that back. The wait of 350 ms outlasts the restored delay of 250.
    click(rows[0]);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre(rows[0]));
    QTest::qWait(350);
    EXPECT_FALSE(rowOf(0)->isEditingName());
    EXPECT_EQ(rec.begun, 1);
}

TEST_F(EditableListTest, TheInputFilterKeepsOnlyItsCharacters)
{
    rows[0]->setNameInputFilter(QStringLiteral("0123456789"));
    rows[0]->beginEdit();
    KvLineEdit* editor = rowOf(0)->nameEditor();
    ASSERT_TRUE(editor->isVisible());
    editor->clear();
    // The letter is dropped as it is typed, before Return, so the editor never holds a name the
    // filter forbids.
    QTest::keyClicks(editor, QStringLiteral("12a3"));
    EXPECT_EQ(editor->text(), QStringLiteral("123"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(rows[0]->getName(), QStringLiteral("123"));
    EXPECT_EQ(rec.changed, QStringList{QStringLiteral("123")});
    EXPECT_EQ(rec.itemChanged, QStringList{QStringLiteral("123")});
}

TEST_F(EditableListTest, EscapeRestoresTheOldNameInLabelAndEditor)
{
    rows[0]->beginEdit();
    KvLineEdit* editor = rowOf(0)->nameEditor();
    QTest::keyClicks(editor, QStringLiteral("zzz"));
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(rowOf(0)->isEditingName());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(rows[0]->getName(), QStringLiteral("Alpha"));
    // The editor goes back too, so that the typed text cannot turn up in the next rename.
    EXPECT_EQ(editor->text(), QStringLiteral("Alpha"));
    // The listener is given the name that stays, not the text that was thrown away.
    EXPECT_EQ(rec.cancelled, QStringList{QStringLiteral("Alpha")});
    EXPECT_TRUE(rec.changed.isEmpty());
    EXPECT_TRUE(rec.ended.isEmpty());
}

TEST_F(EditableListTest, AnUnchangedReturnOnlyEndsTheRename)
{
    struct Case {
        const char* startText; // what the listener makes the editor start with
    };
    // "Unchanged" is measured against the text the editor started with, not against the name. With
    // "7" the editor differs from "Bravo", yet a plain Return renames nothing. The empty string
    // leaves the listener out of it.
    for (const Case& c : {Case{""}, Case{"7"}}) {
        SCOPED_TRACE(c.startText);
        // Assigned in place rather than replaced, so the pointers the rows hold to it stay good.
        rec = Recorder();
        rec.startText = QString::fromLatin1(c.startText);
        rows[2]->beginEdit();
        QTest::keyClick(rowOf(2)->nameEditor(), Qt::Key_Return);
        EXPECT_FALSE(rowOf(2)->isEditingName());
        EXPECT_EQ(rows[2]->getName(), QStringLiteral("Bravo")); // not the changed start text
        EXPECT_TRUE(rec.changed.isEmpty());
        EXPECT_TRUE(rec.itemChanged.isEmpty());
        EXPECT_EQ(rec.ended, QStringList{QStringLiteral("Bravo")});
    }
}

TEST_F(EditableListTest, LeavingTheEditorCommitsOnceChangedOrNot)
{
    for (const char* typed : {"", "Brio"}) {
        SCOPED_TRACE(typed);
        rec = Recorder();
        rows[2]->beginEdit();
        KvLineEdit* editor = rowOf(2)->nameEditor();
        if (*typed) {
            editor->clear();
            QTest::keyClicks(editor, QString::fromLatin1(typed));
        }
        // Moving the focus is all that ends the edit here; neither Return nor Escape is pressed.
        list->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        EXPECT_FALSE(rowOf(2)->isEditingName());
        // Events were processed first, so a second commit that came late would be counted as well.
        EXPECT_EQ(rec.ended.size(), 1);
        EXPECT_EQ(rec.changed.size(), *typed ? 1 : 0);
    }
    EXPECT_EQ(rows[2]->getName(), QStringLiteral("Brio"));
}

TEST_F(EditableListTest, ARowThatIsNotEditableNeverRenames)
{
    rows[1]->setNameEditable(false);
    rows[1]->beginEdit();
    EXPECT_FALSE(rowOf(1)->isEditingName());
    // Turned down before the listener is asked, not opened and closed again.
    EXPECT_EQ(rec.begun, 0);
}

TEST_F(EditableListTest, TypeAheadStartsAfterTheCurrentRowAndForgetsAfterThePause)
{
    list->setCurrentItem(rows[0]);
    QTest::keyClick(list, Qt::Key_B);
    EXPECT_EQ(list->currentItem(), rows[1]); // beta
    // Typed within the pause, R extends the search to "br". That rules out beta, the current row,
    // and goes on to Bravo.
    QTest::keyClick(list, Qt::Key_R);
    EXPECT_EQ(list->currentItem(), rows[2]); // Bravo
    // Longer than the pause after which the typed letters are forgotten. Without it the search
    // would be for "brb", which no row matches.
    QTest::qWait(350);
    QTest::keyClick(list, Qt::Key_B);
    EXPECT_EQ(list->currentItem(), rows[1]); // beta again, wrapping from Bravo
}

struct WindowKeys : QObject {
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return)
            ++returns;
        // Only counts: returning false lets the event go on to the window.
        return false;
    }
    int returns = 0;
};

TEST_F(EditableListTest, TabWalksTheRowsAndReturnIsLeftToTheWindow)
{
    list->setCurrentItem(rows[2]);
    QTest::keyClick(list, Qt::Key_Tab);
    // Events are processed before the check, so a move that is posted rather than made at once is
    // seen as well.
    QCoreApplication::processEvents();
    EXPECT_EQ(list->currentItem(), rows[2]); // Down on the last row
    QTest::keyClick(list, Qt::Key_Backtab, Qt::ShiftModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->currentItem(), rows[1]);

    // The list's own Return handling announces the current row; a plain Return never gets
    // there and reaches the window instead.
    QSignalSpy activated(list, &QListWidget::itemActivated);
    WindowKeys keys;
    window->installEventFilter(&keys);
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &plain);
    EXPECT_EQ(activated.count(), 0);
    // A key the list ignores travels up to its parent, so the filter on the window shows that
    // Return was passed on and not swallowed.
    EXPECT_EQ(keys.returns, 1);
    QKeyEvent shifted(QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(list, &shifted);
    // With Shift held, Return does reach the list's own handling, which announces the current row
    // and leaves it current.
    EXPECT_EQ(activated.count(), 1);
    EXPECT_EQ(list->currentItem(), rows[1]);
}

// Builds one event as if the left button were held, with copy and move both allowed, and tells
// whether the list accepted it. The drop action is written for moves and drops only; for an enter
// it stays as it was.
void sendDrag(TestList* list, QEvent::Type type, const QPoint& pos, QMimeData* mime,
              bool* accepted, Qt::DropAction* action = nullptr)
{
    if (type == QEvent::DragEnter) {
        QDragEnterEvent e(pos, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, {});
        list->deliver(&e);
        *accepted = e.isAccepted();
    } else if (type == QEvent::DragMove) {
        QDragMoveEvent e(pos, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, {});
        list->deliver(&e);
        *accepted = e.isAccepted();
        if (action)
            *action = e.dropAction();
    } else {
        QDropEvent e(pos, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, {});
        list->deliver(&e);
        *accepted = e.isAccepted();
        if (action)
            *action = e.dropAction();
    }
}

TEST_F(EditableListTest, DropsTryTheSupportedTypesInOrderAndOnlyFromThisProcess)
{
    list->setEventHandler(&rec);
    list->addSupportedMimeType(QString::fromLatin1(kOtherType));
    list->addSupportedMimeType(QString::fromLatin1(kRowType));
    list->addSupportedMimeType(QString::fromLatin1(kOtherType));
    // The first type was added twice and is kept once, at its first place, so the order to try is
    // kOtherType, then kRowType.
    EXPECT_EQ(list->supportedMimeTypes().size(), 2);
    rows[1]->refused.append(QString::fromLatin1(kOtherType));

    QMimeData mime;
    mime.setData(kOtherType, "other");
    mime.setData(kRowType, "moved");
    QMimeData unknown;
    unknown.setData("text/plain", "x");
    // entered, unknownEntered and accepted start out as the opposite of what is expected, so an
    // event that never ran is noticed.
    bool entered = false, unknownEntered = true, accepted = false, outsideAccepted = true;
    Qt::DropAction action = Qt::IgnoreAction;
    // The drag starts from the current row, the first one, and the drops go to the second.
    list->setCurrentItem(rows[0]);
    const QPoint blank(10, list->viewport()->height() - 4);
    ASSERT_EQ(list->itemAt(blank), nullptr);
    ASSERT_TRUE(kvtest::duringDrag([&] { list->beginDrag(); }, [&] {
        sendDrag(list, QEvent::DragEnter, centre(rows[1]), &unknown, &unknownEntered);
        sendDrag(list, QEvent::DragEnter, centre(rows[1]), &mime, &entered);
        sendDrag(list, QEvent::DragMove, centre(rows[1]), &mime, &accepted, &action);
        sendDrag(list, QEvent::DragMove, blank, &mime, &outsideAccepted);
        sendDrag(list, QEvent::Drop, centre(rows[1]), &mime, &accepted, &action);
    }));
    EXPECT_FALSE(unknownEntered);
    EXPECT_TRUE(entered);
    EXPECT_TRUE(outsideAccepted); // blank area, flag on
    EXPECT_TRUE(accepted);
    EXPECT_EQ(action, Qt::MoveAction);
    // The row refused the first type, so the second was used.
    EXPECT_EQ(rows[1]->dropTypes, QStringList{QString::fromLatin1(kRowType)});
    // The move over the blank area does not reach the row as a move; it is told that the drag has
    // left it instead.
    EXPECT_EQ(rows[1]->moves, 1);
    EXPECT_GE(rows[1]->leaves, 1);
    // The drag was cancelled: nothing is removed; the dropped row is shown and announced.
    EXPECT_EQ(list->count(), 4);
    ASSERT_EQ(rec.droppedItems.size(), 1);
    EXPECT_EQ(list->currentItem(), rec.droppedItems[0]);
    EXPECT_TRUE(rec.droppedItems[0]->isSelected());
    // "moved" is the data of kRowType, so the row was given the bytes that belong to the type it
    // took.
    EXPECT_EQ(static_cast<Row*>(rec.droppedItems[0])->getName(), QStringLiteral("moved"));

    // Blank area: through the listener, and refused with the flag off.
    ASSERT_TRUE(kvtest::duringDrag([&] { list->beginDrag(); }, [&] {
        sendDrag(list, QEvent::Drop, blank, &mime, &accepted);
    }));
    EXPECT_TRUE(accepted);
    // No row is there to refuse a type, so the first supported one is used.
    EXPECT_EQ(rec.blankDrops, QStringList{QString::fromLatin1(kOtherType)});
    list->setDropBlankArea(false);
    ASSERT_TRUE(kvtest::duringDrag([&] { list->beginDrag(); }, [&] {
        // With the flag off the move is already refused, so the pointer shows it before anything
        // is dropped.
        sendDrag(list, QEvent::DragMove, blank, &mime, &outsideAccepted);
        sendDrag(list, QEvent::Drop, blank, &mime, &accepted);
    }));
    EXPECT_FALSE(outsideAccepted);
    EXPECT_FALSE(accepted);

    // No drag of this process under way: the events come from another program.
    sendDrag(list, QEvent::DragEnter, centre(rows[1]), &mime, &entered);
    // The same event at the same place was accepted above; the only difference is that no drag of
    // this process is running.
    sendDrag(list, QEvent::Drop, centre(rows[1]), &mime, &accepted);
    EXPECT_FALSE(entered);
    EXPECT_FALSE(accepted);
}

// The current row is asked about the actions the drag is started with, and one that refuses
// them starts no drag.
TEST_F(EditableListTest, ARowRefusingTheDragsActionsStartsNoDrag)
{
    list->setCurrentItem(rows[1]);
    rows[1]->takesDrags = false;
    // Called without duringDrag, so nothing here would cancel a drag that did begin. The refusal
    // has to come before it starts.
    list->beginDrag();
    EXPECT_EQ(rows[1]->askedActions, Qt::MoveAction | Qt::CopyAction);
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(1), rows[1]);
}

TEST(EditableDrag, OnlyAMoveIntoThisProcessRemovesTheDraggedRow)
{
    QObject here;
    // The second argument stands for the object the drag ended on, null when that is in another
    // process. A move alone is not enough: a row may go only when this process has taken it.
    EXPECT_TRUE(kveditable::removesDraggedRow(Qt::MoveAction, &here));
    EXPECT_FALSE(kveditable::removesDraggedRow(Qt::MoveAction, nullptr)); // another process
    EXPECT_FALSE(kveditable::removesDraggedRow(Qt::CopyAction, &here));
    EXPECT_FALSE(kveditable::removesDraggedRow(Qt::IgnoreAction, &here));
}

TEST_F(EditableListTest, TheThumbnailIsTheRowAtItsVisualSize)
{
    const QRect r = list->visualItemRect(rows[0]);
    rows[0]->updateThumb();
    EXPECT_EQ(rows[0]->getThumb().size(), r.size());
    // The middle of the picture counted from its own corner, in whole numbers: a row of 200 by 22
    // gives (99, 10).
    EXPECT_EQ(rows[0]->getHotSpot(), QPoint((r.width() - 1) / 2, (r.height() - 1) / 2));
    Row loose(list, QStringLiteral("loose"));
    // takeItem() detaches the row without deleting it, which suits a row on the stack. With no
    // list there is no visual size, and the hot spot falls back to the corner.
    list->takeItem(list->row(&loose));
    EXPECT_EQ(loose.getHotSpot(), QPoint(0, 0));
}

TEST_F(EditableListTest, ToolAreaShowsWhileTheMouseIsOverTheRow)
{
    auto* tool = rowOf(0)->findChild<QWidget*>(QStringLiteral("widgetTool"));
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(rowOf(0), &enter);
    EXPECT_TRUE(tool->isVisible());
    rows[0]->beginEdit();
    // The editor takes precedence: the tool area goes while a rename is open, although the mouse
    // is still over the row.
    EXPECT_FALSE(tool->isVisible());
    rows[0]->endEdit();
    // No new enter event was sent, so the row has to remember that the mouse is over it.
    EXPECT_TRUE(tool->isVisible());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(rowOf(0), &leave);
    EXPECT_FALSE(tool->isVisible());
}

TEST_F(EditableListTest, DeletedRowsAreForgotten)
{
    slowSecondClick(rows[1]);
    ASSERT_EQ(list->reservedItem(), rows[1]);
    // Deleted while its rename is still pending, the case in which the list holds on to the row
    // the longest.
    delete rows[1];
    rows.removeAt(1);
    EXPECT_EQ(list->reservedItem(), nullptr);
    // Waits past the delay of 250 ms, when the rename of the deleted row would have begun.
    QTest::qWait(350);
    // A further click makes the list deal with its click state again, which must no longer lead to
    // the deleted row.
    click(rows[0]);
}

} // namespace

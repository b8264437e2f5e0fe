// The editor's text and number fields: common editing keys, the name validator, the wheel
// rule of the integer field, Return in the spin box and the resizable text box.

#include "gui/commands/commonshortcuts.h"
#include "gui/shell/eventsolver.h"
#include "gui/widgets/integeredit.h"
#include "gui/widgets/lineedit.h"
#include "gui/widgets/spinbox.h"
#include "gui/widgets/textedit.h"
#include "foundation/qtsupport/filepathvalidator.h"

#include "xinput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHoverEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

class Edits : public ::testing::Test {
protected:
    // The bindings are reached through static calls and outlive a test, so a test that changes one
    // puts the old one back.
    void SetUp() override { KvCommonShortcuts::init(); }
};

TEST_F(Edits, NameValidatorRefusesAColonAndTakesBlanksAndApostrophes)
{
    KvLineEdit edit(nullptr);
    edit.setValidator(KvGetFilePathValidator(false));
    // Keys are typed one at a time: the colon and the semicolon are refused, and typing goes on
    // after them with the text unchanged.
    QTest::keyClicks(&edit, "my file's:name;");
    EXPECT_EQ(edit.text(), "my file'sname");
}

TEST_F(Edits, PasteFollowsTheCommonShortcut)
{
    QApplication::clipboard()->setText("xyz");
    KvLineEdit edit(nullptr);
    edit.setText("ab");
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    // setText leaves the cursor at the end, so the paste lands behind "ab".
    EXPECT_EQ(edit.text(), "abxyz");

    // Bound elsewhere: the new keys paste, the platform's own do nothing at all.
    const QKeySequence before = KvCommonShortcuts::pasteKeySeq();
    // Ctrl+V must now lose its meaning even though the base class would still paste on it.
    KvCommonShortcuts::setPasteKeySeq(QKeySequence(Qt::CTRL | Qt::Key_B));
    edit.setText("ab");
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "ab");
    QTest::keyClick(&edit, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "abxyz");
    KvCommonShortcuts::setPasteKeySeq(before);

    // Read-only: nothing is pasted, yet the key counts as handled.
    edit.setText("ab");
    edit.setReadOnly(true);
    // The events go straight to the solver here, because its return value is what matters: 1 means
    // handled, 0 leaves the key to the field.
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(KvEventSolver::keyPressLineEdit(&paste, &edit), 1);
    EXPECT_EQ(edit.text(), "ab");
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_EQ(KvEventSolver::keyPressLineEdit(&letter, &edit), 0);
}

// A binding of two keys runs at its first: the field's own meaning of that key (Ctrl+K cuts
// to the end of the line) does not act.
TEST_F(Edits, TheFirstKeyOfATwoKeyBindingRunsItsAction)
{
    QApplication::clipboard()->setText("xyz");
    KvLineEdit edit(nullptr);
    edit.setText("ab");
    // Between the two letters the outcomes differ: a paste gives "axyzb", a cut to the end of the
    // line gives "a", and a wait for the second key would leave "ab".
    edit.setCursorPosition(1);
    const QKeySequence before = KvCommonShortcuts::pasteKeySeq();
    KvCommonShortcuts::setPasteKeySeq(QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_K),
                                                   QKeyCombination(Qt::ControlModifier, Qt::Key_P)));
    QTest::keyClick(&edit, Qt::Key_K, Qt::ControlModifier);
    KvCommonShortcuts::setPasteKeySeq(before);
    EXPECT_EQ(edit.text(), "axyzb");
}

TEST_F(Edits, ContextMenuActionsTakeTheCommonKeys)
{
    KvLineEdit edit(nullptr);
    // Qt hands the menu over to the caller, who must delete it.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    ASSERT_TRUE(menu);
    const QKeySequence before = KvCommonShortcuts::undoKeySeq();
    KvCommonShortcuts::setUndoKeySeq(QKeySequence(Qt::CTRL | Qt::Key_J));
    // Reads the bindings at this moment, so the old one can be put back at once while the action
    // keeps Ctrl+J.
    KvEventSolver::contextMenuLineEdit(menu.get(), &edit);
    KvCommonShortcuts::setUndoKeySeq(before);
    bool sawUndo = false;
    for (QAction* action : menu->actions()) {
        // Qt writes the keys into the label behind a tab. That part must be gone, or the menu
        // would name the platform's keys beside the bound ones.
        EXPECT_FALSE(action->text().contains('\t')) << action->text().toStdString();
        if (action->text() == KvCommonShortcuts::defaultUndoText()) {
            sawUndo = true;
            EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_J));
        }
    }
    // Without this the test would pass on a menu whose undo entry was not recognised.
    EXPECT_TRUE(sawUndo);
}

TEST_F(Edits, IntegerEditIgnoresTheWheelUntilFocused)
{
    kvtest::XPointerScope pointer;
    QScrollArea area;
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* field = new KvIntegerEdit(nullptr);
    field->setRange(0, 100);
    field->setValue(50);
    field->setWheelEventEnabledWhenUnfocused(false);
    auto* other = new KvLineEdit(nullptr);
    layout->addWidget(other);
    layout->addWidget(field);
    // Makes the contents far taller than the 300 pixel area, so there is room to scroll and an
    // unwanted scroll would show.
    layout->addSpacing(2000);
    area.setWidget(content);
    area.setGeometry(1500, 700, 300, 300);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    area.activateWindow();
    // A widget reports focus only in an active window, so this must come before the focus checks.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    // Gives the focus to the neighbour, so the integer field starts without it.
    other->setFocus();
    QScrollBar* bar = area.verticalScrollBar();
    bar->setValue(0);
    const int scroll = bar->value();
    ASSERT_FALSE(field->hasFocus());

    ASSERT_TRUE(kvtest::xMovePointer(field->mapToGlobal(field->rect().center())));
    kvtest::xSettle();
    // Button 5 is one wheel step down in X. The event travels through the X server, so the pointer
    // must already be over the field.
    ASSERT_TRUE(kvtest::xClick(5)); // down: would scroll the area down
    kvtest::xSettle(150);
    EXPECT_EQ(field->value(), 50);
    // The refused wheel is swallowed: the field keeps 50, and the surrounding area does not scroll
    // in its place.
    EXPECT_EQ(bar->value(), scroll);
    EXPECT_FALSE(field->hasFocus());

    // With the flag on, Qt's own rule holds: the wheel focuses the field and steps it.
    field->setWheelEventEnabledWhenUnfocused(true);
    ASSERT_TRUE(kvtest::xClick(5));
    kvtest::xSettle(150);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->value(), 49);
    field->setWheelEventEnabledWhenUnfocused(false);
    // Back to 50 with the flag off, so the next step shows that focus alone is enough.
    field->setValue(50);

    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    ASSERT_TRUE(kvtest::xClick(5)); // down: would scroll the area down
    kvtest::xSettle(150);
    EXPECT_EQ(field->value(), 49);
    EXPECT_EQ(bar->value(), scroll);
}

TEST_F(Edits, SpinBoxReturnEmitsReturnPressedOnly)
{
    KvSpinBox spin(nullptr);
    QSignalSpy returned(&spin, &KvSpinBox::returnPressed);
    QSignalSpy finished(&spin, &QAbstractSpinBox::editingFinished);
    QTest::keyClick(&spin, Qt::Key_Return);
    // Key_Enter is the keypad's key and must count like Return, which makes two signals.
    QTest::keyClick(&spin, Qt::Key_Enter);
    EXPECT_EQ(returned.count(), 2);
    // The base class emits editingFinished on Return, and this spin box must hold that back.
    EXPECT_EQ(finished.count(), 0);
    // Other keys still reach the base class: one step up from the default 0 gives 1.
    QTest::keyClick(&spin, Qt::Key_Up);
    EXPECT_EQ(spin.value(), 1);
}

TEST_F(Edits, ResizableTextEditFollowsTheDraggedBorder)
{
    // The press point is in the edit's own coordinates, the offset is the whole mouse movement,
    // and the resulting rectangle is in the parent's coordinates.
    struct Case {
        QPoint local;
        int region;
        Qt::CursorShape cursor;
        QPoint offset;
        QRect after;
    };
    const QRect start(20, 20, 200, 100);
    // Regions count row by row over a grid of three by three: 1 is the top edge, 4 the middle, 8
    // the bottom right corner. An edge follows the mouse along one axis: dragging the top by (30,
    // -10) moves y from 20 to 10 and grows the height from 100 to 110, while the 30 is ignored.
    const Case cases[] = {
        {{198, 98}, 8, Qt::SizeFDiagCursor, {30, 20}, QRect(20, 20, 230, 120)},
        {{100, 2}, 1, Qt::SizeVerCursor, {30, -10}, QRect(20, 10, 200, 110)},
        {{2, 50}, 3, Qt::SizeHorCursor, {-5, 40}, QRect(15, 20, 205, 100)},
        {{198, 2}, 2, Qt::SizeBDiagCursor, {10, 10}, QRect(20, 30, 210, 90)},
        {{100, 50}, 4, Qt::ArrowCursor, {30, 20}, start},
    };
    for (const Case& c : cases) {
        // A new parent and edit for each case keep one drag from changing the start of the next.
        QWidget parent;
        parent.resize(400, 300);
        auto* edit = new KvTextEditResizable(&parent);
        edit->setGeometry(start);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

        const QPoint global = edit->mapToGlobal(c.local);
        // Region and cursor follow from hovering alone, before a button is down.
        QHoverEvent hover(QEvent::HoverMove, c.local, global, c.local);
        QApplication::sendEvent(edit, &hover);
        EXPECT_EQ(edit->region(), c.region) << c.region;
        EXPECT_EQ(edit->cursor().shape(), c.cursor) << c.region;

        QMouseEvent press(QEvent::MouseButtonPress, c.local, c.local, global, Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &press);
        // Holds for the middle as well: a press there counts as resizing, yet the geometry stays
        // as it was.
        EXPECT_TRUE(edit->isResizing());
        // A stop halfway shows that movement is measured from the press. In the first case the
        // width ends at 200 + 30 = 230, not at 200 + 15 + 30 = 245.
        const QPoint half = global + c.offset / 2;
        QHoverEvent move(QEvent::HoverMove, c.local + c.offset / 2, half, c.local);
        QApplication::sendEvent(edit, &move);
        EXPECT_EQ(edit->region(), c.region) << "the region stays while resizing";
        const QPoint end = global + c.offset;
        QMouseEvent release(QEvent::MouseButtonRelease, c.local + c.offset,
                            c.local + c.offset, end, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(edit, &release);
        EXPECT_FALSE(edit->isResizing());
        EXPECT_EQ(edit->geometry(), c.after) << c.region;
    }
}

TEST_F(Edits, ResizeCallsForCallersThatTrackTheMouse)
{
    QWidget parent;
    auto* edit = new KvTextEditResizable(&parent);
    edit->setGeometry(10, 10, 100, 50);
    // The last pixel of a 100 by 50 box picks the bottom right corner, so the position stays and
    // both sizes follow.
    edit->updateNinePosition(QPoint(99, 49), 4, 4);
    edit->doResize(QPoint(500, 500)); // not resizing: nothing
    EXPECT_EQ(edit->geometry(), QRect(10, 10, 100, 50));
    edit->beginResize(QPoint(0, 0));
    edit->doResize(QPoint(5, 6));
    EXPECT_EQ(edit->geometry(), QRect(10, 10, 105, 56));
    // Ending applies its own point too, again counted from the start: 100 + 7 = 107 and 50 + 8 =
    // 58, not on top of the 105 by 56 before.
    edit->endResize(QPoint(7, 8));
    EXPECT_EQ(edit->geometry(), QRect(10, 10, 107, 58));
    EXPECT_FALSE(edit->isResizing());
}

} // namespace

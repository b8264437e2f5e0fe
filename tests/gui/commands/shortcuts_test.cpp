#include "gui/commands/command.h"
#include "gui/commands/commonshortcuts.h"
#include "gui/commands/mousedragdetect.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDragMoveEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QWidget>


namespace {

TEST(CommonShortcuts, InitTakesTheStandardKeysAndEmptySettersAreIgnored)
{
    KvCommonShortcuts::init();
    EXPECT_EQ(KvCommonShortcuts::undoKeySeq(), QKeySequence(QKeySequence::Undo));
    EXPECT_EQ(KvCommonShortcuts::pasteKeySeq(), QKeySequence(QKeySequence::Paste));
    EXPECT_EQ(KvCommonShortcuts::defaultCutText(), "Cu&t");
    EXPECT_EQ(KvCommonShortcuts::cutText(), "Cu&t");

    KvCommonShortcuts::setUndoKeySeq(QKeySequence(Qt::Key_F2));
    KvCommonShortcuts::setUndoKeySeq(QKeySequence());
    EXPECT_EQ(KvCommonShortcuts::undoKeySeq(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(KvCommonShortcuts::defaultUndoKeySeq(), QKeySequence(QKeySequence::Undo));
    KvCommonShortcuts::setCutText("Snip");
    KvCommonShortcuts::setCutText("");
    EXPECT_EQ(KvCommonShortcuts::cutText(), "Snip");
    EXPECT_EQ(KvCommonShortcuts::copyText(), "&Copy") << "each action keeps its own";

    KvCommonShortcuts::setUndoKeySeq(KvCommonShortcuts::defaultUndoKeySeq());
    KvCommonShortcuts::setCutText(KvCommonShortcuts::defaultCutText());
}

TEST(MouseDragDetect, WithoutALiveDetectorNothingIsDragged)
{
    EXPECT_FALSE(MouseDragDetect::isMouseDraging());
    QWidget window;
    {
        MouseDragDetect detect;
        qApp->installEventFilter(&detect);
        QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_TRUE(MouseDragDetect::isMouseDraging());
        qApp->removeEventFilter(&detect);
    }
    EXPECT_FALSE(MouseDragDetect::isMouseDraging()) << "a destroyed detector no longer answers";
}

class DragDetect : public ::testing::Test {
protected:
    void SetUp() override
    {
        qApp->installEventFilter(&detect);
        window.resize(100, 100);
    }
    void TearDown() override { qApp->removeEventFilter(&detect); }
    MouseDragDetect detect;
    QWidget window;
};

TEST_F(DragDetect, APressHoldsUntilTheRelease)
{
    EXPECT_FALSE(MouseDragDetect::isMouseDraging());
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(MouseDragDetect::isMouseDraging());
    QTest::mouseMove(&window, QPoint(30, 30));
    EXPECT_TRUE(MouseDragDetect::isMouseDraging());
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(30, 30), QPointF(30, 30),
                      Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(&window, &twice);
    EXPECT_TRUE(MouseDragDetect::isMouseDraging());
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_FALSE(MouseDragDetect::isMouseDraging());
}

TEST_F(DragDetect, ADragFromOutsideCountsWhileItMovesOverAWindow)
{
    // Sent to a plain object: the application routes drag events to widgets only while a
    // drag of its own runs, but its filters see every event of any receiver.
    QObject receiver;
    QMimeData data;
    data.setText("x");
    QDragMoveEvent move(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&receiver, &move);
    EXPECT_TRUE(MouseDragDetect::isMouseDraging());
    QDragLeaveEvent leave;
    QApplication::sendEvent(&receiver, &leave);
    EXPECT_FALSE(MouseDragDetect::isMouseDraging());
    QApplication::sendEvent(&receiver, &move);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&receiver, &drop);
    EXPECT_FALSE(MouseDragDetect::isMouseDraging());
}

TEST_F(DragDetect, TheNewestDetectorAnswers)
{
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(10, 10));
    MouseDragDetect newer;
    EXPECT_FALSE(MouseDragDetect::isMouseDraging()) << "the newer one saw no press";
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(10, 10));
}

} // namespace

// A command in two menus holds its key in both: the key runs it once a press. A key two
// commands hold is a conflict and runs neither.
TEST(CommandShortcuts, AKeyHeldByTwoEntriesOfOneCommandRunsItAndAConflictRunsNothing)
{
    QWidget window;
    window.resize(200, 100);
    auto* first = new QMenu(&window);
    auto* second = new QMenu(&window);
    QAction* a = first->addAction(QStringLiteral("Settings"));
    QAction* b = second->addAction(QStringLiteral("Settings"));
    for (QAction* entry : {a, b})
        window.addAction(entry);
    KvCommand settings(QStringLiteral("TestSettings"));
    KvCommand other(QStringLiteral("TestOther"));
    settings.bindAction(a, QString());
    settings.bindAction(b, QString());
    int runs = 0;
    for (QAction* entry : {a, b}) {
        entry->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F7));
        QObject::connect(entry, &QAction::triggered, [&] { ++runs; });
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Other test programs share the display, and their windows can take its focus at any
    // moment or keep this one from ever becoming active: the window is made the active one
    // just before each press, with no event handled in between.
    const auto press = [&] {
        QApplication::setActiveWindow(&window);
        QTest::keyClick(&window, Qt::Key_F7, Qt::AltModifier);
    };

    press();
    EXPECT_EQ(runs, 1);
    press();
    EXPECT_EQ(runs, 2);

    // The same key on an entry of another command.
    QAction* c = second->addAction(QStringLiteral("Other"));
    window.addAction(c);
    other.bindAction(c, QString());
    c->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F7));
    QObject::connect(c, &QAction::triggered, [&] { ++runs; });
    press();
    press();
    EXPECT_EQ(runs, 2);
}

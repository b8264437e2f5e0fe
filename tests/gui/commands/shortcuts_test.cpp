#include "gui/commands/commonshortcuts.h"
#include "gui/commands/mousedragdetect.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragMoveEvent>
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

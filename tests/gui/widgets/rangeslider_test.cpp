// The two-handled slider: which handle an input reaches, the order of the values at the end
// of an edit, the composite range editors' reports and colour samples, and the look.

#include "gui/widgets/colorbutton.h"
#include "gui/widgets/compositerangeslider.h"
#include "gui/widgets/integeredit.h"

#include "valuetest.h"
#include "xinput.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QLabel>
#include <QTest>

#include <cmath>
#include <string>
#include <vector>

namespace {

using valuetest::mouse;
using Lines = std::vector<std::string>;

// Keeps the callbacks as text in the order they arrive, so one comparison covers order, count and
// values.
struct SliderHeard : KvRangeSlider::EventHandler {
    Lines lines;
    void onLeftChanged(int v) override { lines.push_back("left " + std::to_string(v)); }
    void onRightChanged(int v) override { lines.push_back("right " + std::to_string(v)); }
    void onEditFinished(int l, int r) override
    {
        lines.push_back("finished " + std::to_string(l) + " " + std::to_string(r));
    }
};

// Both handler interfaces declare the same three signatures, so one set of overrides serves the
// plain and the boxed editor.
struct CompositeHeard : KvCompositeRangeSlider::EventHandler,
                        KvCompositeRangeSliderBoxed::EventHandler {
    Lines lines;
    // QString::number() drops trailing zeros, so 7.0 becomes "7" and 0.5 stays "0.5";
    // std::to_string() would give "7.000000".
    static std::string n(double v) { return QString::number(v).toStdString(); }
    void onLeftChanged(QWidget*, double v) override { lines.push_back("left " + n(v)); }
    void onRightChanged(QWidget*, double v) override { lines.push_back("right " + n(v)); }
    void onEditFinished(QWidget*, double l, double r) override
    {
        lines.push_back("finished " + n(l) + " " + n(r));
    }
};

// A range slider 200 pixels wide over 0..100, in Fusion.
struct Range {
    KvRangeSlider slider;
    std::unique_ptr<QStyle> style;
    Range(int left, int right)
    {
        valuetest::fixLook(&slider, style);
        // The limits go in before the values because changing them can move the values: in the
        // one-value test below, values of 0 read 5 once the range is 5 to 5.
        slider.setMin(0);
        slider.setMax(100);
        slider.resize(200, 22);
        slider.setLeft(left);
        slider.setRight(right);
        // Shown off screen: the handles learn their size from the resize event.
        slider.setAttribute(Qt::WA_DontShowOnScreen);
        slider.show();
    }
    QPoint at(const KvRangeSlider::Handle* h) const
    {
        // The handle's position is a fractional x in the slider's own coordinates, rounded to a
        // pixel. 11 is the middle of the 22 pixel height.
        return QPoint(int(std::lround(slider.getHandlePosition(h))), 11);
    }
};

TEST(RangeSlider, PressChoosesTheNearerHandle)
{
    Range fresh(0, 0);
    EXPECT_EQ(fresh.slider.getLeft(), 0);
    EXPECT_EQ(fresh.slider.getRight(), 0);
    // With both handles on one spot and no press yet, the left one is active.
    EXPECT_EQ(fresh.slider.activeHandle(), fresh.slider.leftHandle());

    struct Case {
        int left, right, x;
        bool rightWins;
    };
    // A value is worth about two pixels, so 20 and 60 sit near x 40 and 120. A press at 60 is
    // about 20 from the left handle and 60 from the right, so left wins; at 110 it is about 70
    // against 10, so right wins.
    const Case cases[] = {
        {20, 60, 195, true}, {20, 60, 2, false}, {20, 60, 60, false}, {20, 60, 110, true},
        // One spot: the side of the press decides.
        {50, 50, 150, true}, {50, 50, 40, false}, {0, 0, 150, true}, {0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + "-" + std::to_string(c.right) + " at " +
                     std::to_string(c.x));
        // A new slider for each case, so the handle chosen by the case before cannot influence
        // this one.
        Range r(c.left, c.right);
        mouse(&r.slider, QEvent::MouseButtonPress, QPoint(c.x, 11));
        EXPECT_EQ(r.slider.activeHandle(),
                  c.rightWins ? r.slider.rightHandle() : r.slider.leftHandle());
        mouse(&r.slider, QEvent::MouseButtonRelease, QPoint(c.x, 11));
    }
}

TEST(RangeSlider, OneValueRangeNeitherDividesByZeroNorStopsChoosing)
{
    Range r(0, 0);
    r.slider.setMin(5);
    r.slider.setMax(5);
    // Maximum minus minimum is 0 here. Dividing 0 by it in floating point would give NaN, which
    // isfinite() rejects, so this catches an unguarded division.
    const float left = r.slider.getHandlePosition(r.slider.leftHandle());
    EXPECT_TRUE(std::isfinite(left));
    EXPECT_EQ(left, r.slider.getHandlePosition(r.slider.rightHandle()));
    // Both handles share a spot left of x 150, so the side rule must still pick the right one.
    mouse(&r.slider, QEvent::MouseButtonPress, QPoint(150, 11));
    EXPECT_EQ(r.slider.activeHandle(), r.slider.rightHandle());
    mouse(&r.slider, QEvent::MouseButtonRelease, QPoint(150, 11));
    valuetest::grab(&r.slider); // paints without a fault
    // The press far from the handles could not move either value out of the range.
    EXPECT_EQ(r.slider.getLeft(), 5);
    EXPECT_EQ(r.slider.getRight(), 5);
}

TEST(RangeSlider, DraggingPastTheOtherHandleEndsWithEqualValuesAndOneFinish)
{
    for (bool dragLeft : {true, false}) {
        SCOPED_TRACE(dragLeft ? "left" : "right");
        Range r(30, 60);
        SliderHeard heard;
        r.slider.setEventHandler(&heard);
        const QPoint from = r.at(dragLeft ? r.slider.leftHandle() : r.slider.rightHandle());
        const QPoint to(dragLeft ? 180 : 10, 11);
        mouse(&r.slider, QEvent::MouseButtonPress, from);
        // Four equal moves; multiplying before dividing makes the last one land exactly on the
        // target. The left handle starts near x 60 and ends at 180, about value 90, well past the
        // other at 60.
        for (int i = 1; i <= 4; ++i)
            mouse(&r.slider, QEvent::MouseMove, from + (to - from) * i / 4);
        // The handles may cross while the button is held.
        if (dragLeft)
            EXPECT_GT(r.slider.getLeft(), 60);
        else
            EXPECT_LT(r.slider.getRight(), 30);
        int finished = 0;
        // rfind() with position 0 can match only at the start, so this is a prefix test, and each
        // match adds 1.
        for (const std::string& line : heard.lines)
            finished += line.rfind("finished", 0) == 0;
        EXPECT_EQ(finished, 0);
        mouse(&r.slider, QEvent::MouseButtonRelease, to);
        // The release brings the crossed values together. The test leaves open which value they
        // settle on and reads it back below.
        EXPECT_EQ(r.slider.getLeft(), r.slider.getRight());
        // Counted afresh over every line since the press, so a finish sent during the drag would
        // show up as a second one.
        finished = 0;
        for (const std::string& line : heard.lines)
            finished += line.rfind("finished", 0) == 0;
        EXPECT_EQ(finished, 1);
        ASSERT_FALSE(heard.lines.empty());
        const std::string v = std::to_string(r.slider.getLeft());
        EXPECT_EQ(heard.lines.back(), "finished " + v + " " + v);
    }
}

TEST(RangeSlider, WheelOnTheLeftHandlePushesTheRightAlong)
{
    Range r(50, 52);
    r.slider.setStep(1);
    // Three pixels left of the left handle, so that handle is clearly the nearer: the right one is
    // only two values, about four pixels, further on.
    valuetest::wheel(&r.slider, true, r.at(r.slider.leftHandle()) - QPoint(3, 0));
    EXPECT_EQ(r.slider.activeHandle(), r.slider.leftHandle());
    // A single notch must cover more than two steps of 1 to get past 52, which is what makes the
    // left value run into the right one.
    EXPECT_GT(r.slider.getLeft(), 52);
    EXPECT_EQ(r.slider.getRight(), r.slider.getLeft());
}

TEST(RangeSlider, KeyMovesTheHandleNearestThePointer)
{
    // Declared first and so destroyed last, after the slider. The test moves the real pointer,
    // which other tests may want too.
    kvtest::XPointerScope pointer;
    Range r(20, 80);
    // The off-screen attribute is taken into account when a widget is shown, so the slider is
    // hidden, changed and shown again to become a real window under the pointer.
    r.slider.hide();
    r.slider.setAttribute(Qt::WA_DontShowOnScreen, false);
    r.slider.move(1500, 800);
    r.slider.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&r.slider));
    // The right handle was dragged last...
    mouse(&r.slider, QEvent::MouseButtonPress, r.at(r.slider.rightHandle()));
    mouse(&r.slider, QEvent::MouseButtonRelease, r.at(r.slider.rightHandle()));
    ASSERT_EQ(r.slider.activeHandle(), r.slider.rightHandle());
    // ...but the pointer now rests by the left one.
    ASSERT_TRUE(kvtest::xMovePointer(r.slider.mapToGlobal(r.at(r.slider.leftHandle()))));
    kvtest::xSettle();
    // No step was set, so the key moves by the default of 1, from 20 to 21. The last dragged
    // handle must stay at 80.
    QTest::keyClick(&r.slider, Qt::Key_Right);
    EXPECT_EQ(r.slider.activeHandle(), r.slider.leftHandle());
    EXPECT_EQ(r.slider.getLeft(), 21);
    EXPECT_EQ(r.slider.getRight(), 80);
}

TEST(CompositeRangeSlider, StepsAndSpinBoxes)
{
    KvCompositeRangeSlider row;
    EXPECT_EQ(row.objectName(), "KvCompositeRangeSlider");
    EXPECT_TRUE(row.findChild<KvDecimalEdit*>("spinBoxLeft"));
    EXPECT_TRUE(row.findChild<KvDecimalEdit*>("spinBoxRight"));
    EXPECT_TRUE(row.label()->isHidden());
    // The inner slider holds integers, so in decimal mode values are scaled by 100: the maximum 2
    // becomes 200 and the step 0.5 becomes 50. The spin boxes keep the unscaled step.
    row.setValueType(KvCompositeRangeSlider::Decimal);
    row.setMin(0);
    row.setMax(2);
    row.setStep(0.5);
    EXPECT_EQ(row.slider()->singleStep(), 50);
    // The page step is ten single steps and is not cut to the range, which is only 200 long.
    EXPECT_EQ(row.slider()->pageStep(), 500);
    EXPECT_EQ(row.spinBoxLeft()->singleStep(), 0.5);
    EXPECT_EQ(row.spinBoxRight()->singleStep(), 0.5);
    EXPECT_EQ(row.slider()->getMax(), 200);
}

TEST(CompositeRangeSlider, TypedValuesCrossAndFinishInOrder)
{
    KvCompositeRangeSlider row;
    row.setMax(10);
    row.setRight(5);
    // Attached after the setup calls, so the record starts empty.
    CompositeHeard heard;
    row.setEventHandler(&heard);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));

    row.spinBoxLeft()->setFocus();
    // Selecting everything makes the typed 7 replace the old text instead of joining it.
    row.spinBoxLeft()->selectAll();
    QTest::keyClicks(row.spinBoxLeft(), "7");
    // While typing, the left value may stand above the right one, 7 against 5, and no finish is
    // sent. Only Enter puts the pair in order.
    EXPECT_EQ(heard.lines, (Lines{"left 7"}));
    // Without decimal mode the slider takes the value as it is, with no scaling.
    EXPECT_EQ(row.slider()->getLeft(), 7);
    heard.lines.clear();
    QTest::keyClick(row.spinBoxLeft(), Qt::Key_Return);
    // Enter announces the left value again; the right one follows, and one finish.
    EXPECT_EQ(heard.lines, (Lines{"left 7", "right 7", "finished 7 7"}));
    EXPECT_EQ(row.getRight(), 7);
}

TEST(CompositeRangeSlider, SliderDragReachesTheSpinBoxes)
{
    KvCompositeRangeSlider row;
    row.setMax(100);
    row.setRight(80);
    row.resize(400, 31);
    row.setAttribute(Qt::WA_DontShowOnScreen);
    row.show();
    CompositeHeard heard;
    row.setEventHandler(&heard);
    KvRangeSlider* slider = row.slider();
    // The events go to the inner slider itself, so the position stays in its coordinates, not the
    // row's.
    const QPoint from(int(std::lround(slider->getHandlePosition(slider->rightHandle()))),
                      slider->height() / 2);
    mouse(slider, QEvent::MouseButtonPress, from);
    mouse(slider, QEvent::MouseMove, from - QPoint(30, 0));
    mouse(slider, QEvent::MouseButtonRelease, from - QPoint(30, 0));
    // Thirty pixels would be 7.5 values on a slider 400 wide, and this one is narrower as it
    // shares the row with the spin boxes, so the value surely changes.
    ASSERT_LT(slider->getRight(), 80);
    EXPECT_EQ(row.getRight(), slider->getRight());
    ASSERT_FALSE(heard.lines.empty());
    const std::string v = std::to_string(slider->getRight());

    // The finish carries both ends; the left one was never set and reads 0.
    EXPECT_EQ(heard.lines.back(), "finished 0 " + v);
    int finished = 0;
    for (const std::string& line : heard.lines)
        finished += line.rfind("finished", 0) == 0;
    // The change passes from the slider to the spin boxes, and that must not produce a second
    // finish.
    EXPECT_EQ(finished, 1);
}

TEST(CompositeRangeSliderBoxed, SamplesShowTheChannelIntensity)
{
    KvCompositeRangeSliderBoxed boxed;
    EXPECT_EQ(boxed.objectName(), "KvCompositeRangeSliderBoxed");
    // The widget is never shown, so isVisible() would be false for every child. isHidden() tells
    // whether the child itself was switched off.
    EXPECT_FALSE(boxed.label()->isHidden());
    EXPECT_TRUE(boxed.colorSampleLeft()->isHidden());
    boxed.setSubControl(KvCompositeRangeSliderBoxed::ColorSamples, true);
    EXPECT_FALSE(boxed.colorSampleLeft()->isHidden());
    boxed.setSubControl(KvCompositeRangeSliderBoxed::Caption, false);
    EXPECT_TRUE(boxed.label()->isHidden());

    boxed.setMinMax(0, 10);
    boxed.setColorType(1);
    CompositeHeard heard;
    boxed.setEventHandler(&heard);
    boxed.setLeftRight(0, 10);
    // The left value was already 0, so only the right one is announced, followed by one finish
    // with both.
    EXPECT_EQ(heard.lines, (Lines{"right 10", "finished 0 10"}));
    EXPECT_EQ(boxed.colorSampleLeft()->getColor(), QColor(0, 0, 0));
    EXPECT_EQ(boxed.colorSampleRight()->getColor(), QColor(0, 255, 0));
    boxed.setLeftRight(5, 10);
    // A sample scales the channel by the value's place in the range: 5 of 0 to 10 is half of 255,
    // 127.5, rounded to 128.
    EXPECT_EQ(boxed.colorSampleLeft()->getColor().green(), 128);
    boxed.setColorType(9); // unknown: the colour stays
    EXPECT_EQ(boxed.channelColor(), QColor(0, 255, 0));

    // A range of one value shows black instead of dividing by zero.
    boxed.setMinMax(3, 3);
    // Called directly, so the check does not depend on whether new limits alone refresh the
    // samples.
    boxed.updateColorSample();
    EXPECT_EQ(boxed.colorSampleLeft()->getColor(), QColor(0, 0, 0));
    EXPECT_EQ(boxed.colorSampleRight()->getColor(), QColor(0, 0, 0));
}

TEST(RangeSlider, LooksAsReviewed)
{
    {
        Range r(20, 70);
        valuetest::expectGolden(valuetest::grab(&r.slider), "range_plain");
    }
    {
        // Both handles at the very ends of the range, where the span between them is longest.
        Range r(0, 100);
        valuetest::expectGolden(valuetest::grab(&r.slider), "range_full");
    }
    {
        // Hovered right handle, focused active left handle: each drawn again highlighted.
        Range r(20, 70);
        r.slider.hide();
        r.slider.setAttribute(Qt::WA_DontShowOnScreen, false);
        r.slider.move(1500, 800);
        r.slider.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&r.slider));
        r.slider.setFocus();
        r.slider.activateWindow();
        // A widget has focus only once its window is active, and the window system grants that
        // later, hence the wait of up to two seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return r.slider.hasFocus(); }, 2000));
        const QPoint over = r.at(r.slider.rightHandle());
        // The hover is sent as an event, so the real pointer need not move and no pointer scope is
        // taken.
        QHoverEvent hover(QEvent::HoverMove, QPointF(over), QPointF(r.slider.mapToGlobal(over)),
                          QPointF(over));
        QApplication::sendEvent(&r.slider, &hover);
        // The state is asserted before the picture is compared, so a mismatch there points to the
        // drawing and not to a missed hover or the wrong active handle.
        ASSERT_TRUE(r.slider.rightHandle()->isHover());
        ASSERT_EQ(r.slider.activeHandle(), r.slider.leftHandle());
        valuetest::expectGolden(valuetest::grab(&r.slider), "range_hover_focus");
    }
}

} // namespace

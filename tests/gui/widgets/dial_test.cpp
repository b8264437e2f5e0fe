// The ruler dial: setters, drags with the single-step snap, wheel pages with the page snap,
// the animation, the disabled state, the composite dial's reports and its look.

#include "gui/widgets/dial.h"
#include "gui/widgets/integeredit.h"

#include "valuetest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace {

using valuetest::mouse;
using valuetest::wheel;

TEST(Dial, SettersKeepTheirBoundsAndStepsConsistent)
{
    KvDial dial;
    EXPECT_EQ(dial.minimum(), 0);
    EXPECT_EQ(dial.maximum(), 99);
    EXPECT_EQ(dial.singleStep(), 1);
    EXPECT_EQ(dial.pageStep(), 10);
    // The setters keep 1 <= single step <= page step. A step of 0 leaves 1, a page of 3 pulls the
    // step of 5 down to 3, and a step of 20 lifts the page to 20. The value set last wins and the
    // other one gives way.
    dial.setSingleStep(0);
    EXPECT_EQ(dial.singleStep(), 1);
    dial.setSingleStep(5);
    dial.setPageStep(3);
    EXPECT_EQ(dial.singleStep(), 3);
    EXPECT_EQ(dial.pageStep(), 3);
    dial.setSingleStep(20);
    EXPECT_EQ(dial.pageStep(), 20);
    // The bounds follow the same rule: a minimum of 150 lifts the maximum from 99 to 150, and a
    // maximum of -4 then pulls the minimum down with it.
    dial.setMinimum(150);
    EXPECT_EQ(dial.maximum(), 150);
    dial.setMaximum(-4);
    EXPECT_EQ(dial.minimum(), -4);
}

TEST(Dial, SetValueClampsAndReportsOnce)
{
    KvDial dial;
    QSignalSpy changed(&dial, &KvDial::valueChanged);
    dial.setValue(150, true);
    EXPECT_EQ(dial.value(), 99);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 99);
    dial.setValue(99, true);
    // 120 is clamped to 99 before it is compared with the current value, so it counts as no
    // change.
    dial.setValue(120, true);
    EXPECT_EQ(changed.count(), 1);
    // The value is 99 at once; only the drawn tape is still on its way there.
    EXPECT_TRUE(dial.isAnimating());
}

// Drags are pixels of global x from the press; each row is one drag from a fresh press.
TEST(Dial, DragsSnapToTheSingleStep)
{
    struct Case {
        int minimum, start, step, dx, expected;
    };
    // The target is start + dx x step, snapped to a multiple on the side of the start: 12 + 5 = 17
    // gives 15, and 12 - 5 = 7 gives 10. Across zero, 3 - 5 = -2 goes on to -5 and not to 0. From
    // 10, two pixels give 20, a multiple already. 4 - 9 = -5 is held at the minimum, 0.
    const Case cases[] = {
        {0, 12, 5, 1, 15},    {0, 12, 5, 2, 20},   {0, 12, 5, 3, 25},  {0, 12, 5, -1, 10},
        {0, 12, 5, -2, 5},    {-100, 3, 5, -1, -5}, {-100, 3, 5, 1, 5}, {-100, -12, 5, 1, -10},
        {-100, -12, 5, -1, -15}, {0, 10, 5, 2, 20}, {0, 4, 1, -9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " by " + std::to_string(c.dx));
        KvDial dial;
        dial.resize(120, 20);
        // The minimum goes before the value, because setValue clamps: a start of -12 would
        // otherwise become 0.
        dial.setMinimum(c.minimum);
        dial.setSingleStep(c.step);
        dial.setValue(c.start, false);
        QSignalSpy released(&dial, &KvDial::sliderReleased);
        mouse(&dial, QEvent::MouseButtonPress, QPoint(60, 10));
        mouse(&dial, QEvent::MouseMove, QPoint(60 + c.dx, 14)); // vertical moves count for nothing
        // Checked while the button is still down, so the snap belongs to the move and not to the
        // release.
        EXPECT_EQ(dial.value(), c.expected);
        mouse(&dial, QEvent::MouseButtonRelease, QPoint(60 + c.dx, 14));
        EXPECT_EQ(released.count(), 1);
    }
}

TEST(Dial, WheelStepsByAPageAndSnaps)
{
    struct Case {
        int start;
        bool up;
        int expected;
        int action;
    };
    // A page is 10 here. 27 - 10 = 17 snaps back to 20 and 27 + 10 = 37 to 30, so a value between
    // pages stops at the nearest page in its direction. 5 down ends at 0, and 95 up ends at 99, a
    // maximum that is no multiple of 10. The action is 3 for up and 4 for down, also where the
    // range cuts the step short.
    const Case cases[] = {
        {27, false, 20, 4}, {27, true, 30, 3}, {20, true, 30, 3},
        {20, false, 10, 4}, {5, false, 0, 4},  {95, true, 99, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        KvDial dial;
        dial.setValue(c.start, false);
        QSignalSpy actions(&dial, &KvDial::actionTriggered);
        wheel(&dial, c.up);
        EXPECT_EQ(dial.value(), c.expected);
        ASSERT_EQ(actions.count(), 1);
        EXPECT_EQ(actions.at(0).at(0).toInt(), c.action);
    }
    KvDial negative;
    negative.setMinimum(-100);
    negative.setValue(-27, false);
    wheel(&negative, true);
    // Below zero the snap mirrors: -27 + 10 = -17 goes to -20, again the first page on the way.
    EXPECT_EQ(negative.value(), -20);
}

TEST(Dial, DisabledDialIgnoresDragsAndWheel)
{
    KvDial dial;
    dial.resize(120, 20);
    dial.setValue(40, false);
    dial.setEnabled(false);
    // Attached after the value is set, so a count of 0 speaks for the mouse and wheel events
    // alone.
    QSignalSpy changed(&dial, &KvDial::valueChanged);
    mouse(&dial, QEvent::MouseButtonPress, QPoint(60, 10));
    mouse(&dial, QEvent::MouseMove, QPoint(80, 10));
    mouse(&dial, QEvent::MouseButtonRelease, QPoint(80, 10));
    wheel(&dial, true);
    EXPECT_EQ(dial.value(), 40);
    EXPECT_EQ(changed.count(), 0);
}

TEST(Dial, AnimationGlidesToTheValueInSixFrames)
{
    KvDial dial;
    dial.setValue(60, true);
    std::vector<int> shown;
    // Reading leapValue() advances the glide by one frame, here 60 / 6 = 10, and no event loop is
    // needed. The seventh read shows that the tape stays at its target. A caller that only wants
    // to look moves the tape as well.
    for (int i = 0; i < 7; ++i)
        shown.push_back(int(dial.leapValue()));
    EXPECT_EQ(shown, (std::vector<int>{10, 20, 30, 40, 50, 60, 60}));

    // Hidden, the dial paints nothing: its timer stops rather than run on.
    dial.setValue(30, true);
    EXPECT_TRUE(dial.isAnimating());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dial.isAnimating(); }, 2000));

    // Shown on screen, the timer repaints until the tape arrives, then stops.
    dial.resize(120, 20);
    dial.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dial));
    dial.setValue(20, true);
    EXPECT_TRUE(dial.isAnimating());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dial.isAnimating(); }, 2000));
}

TEST(Dial, DragCursorLastsWhileOverOrPressedAndNeverStaysBehind)
{
    // The override cursor belongs to the application, not to a widget, so one left by an earlier
    // test would spoil every check below.
    ASSERT_FALSE(QApplication::overrideCursor());
    KvDial dial;
    dial.resize(120, 20);
    {
        // Pressed, dragged out and released outside: no cursor left behind.
        mouse(&dial, QEvent::MouseButtonPress, QPoint(60, 10));
        ASSERT_TRUE(QApplication::overrideCursor());
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::SplitHCursor);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&dial, &leave);
        EXPECT_TRUE(QApplication::overrideCursor()); // the button is still held
        mouse(&dial, QEvent::MouseButtonRelease, QPoint(300, 10));
        EXPECT_FALSE(QApplication::overrideCursor());
    }
    {
        // Over the dial, pressed and released inside: the cursor stays while over it.
        QEnterEvent enter(QPointF(60, 10), QPointF(60, 10), QPointF(dial.mapToGlobal(QPoint(60, 10))));
        QApplication::sendEvent(&dial, &enter);
        ASSERT_TRUE(QApplication::overrideCursor());
        mouse(&dial, QEvent::MouseButtonPress, QPoint(60, 10));
        mouse(&dial, QEvent::MouseButtonRelease, QPoint(62, 10));
        EXPECT_TRUE(QApplication::overrideCursor());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&dial, &leave);
        // Override cursors stack. If the press had added a second one to that of the enter event,
        // one would still be there after this leave.
        EXPECT_FALSE(QApplication::overrideCursor());
    }
    {
        // A dial destroyed while pressed takes its cursor with it.
        auto pressed = std::make_unique<KvDial>();
        pressed->resize(120, 20);
        mouse(pressed.get(), QEvent::MouseButtonPress, QPoint(60, 10));
        ASSERT_TRUE(QApplication::overrideCursor());
        // Runs the destructor with the button still down. No release or leave event will come any
        // more, so the destructor has to restore the cursor.
        pressed.reset();
        EXPECT_FALSE(QApplication::overrideCursor());
    }
}

struct DialHeard : KvCompositeDial::EventHandler {
    std::vector<std::string> lines;
    void onValueChanged(QWidget*, double v) override
    {
        lines.push_back("changed " + QString::number(v).toStdString());
    }
    void onEditFinished(QWidget*, double v) override
    {
        lines.push_back("finished " + QString::number(v).toStdString());
    }
};
using Lines = std::vector<std::string>;

TEST(CompositeDial, WheelDragAndCodeReportAsTheSliderDoes)
{
    KvCompositeDial composite;
    EXPECT_EQ(composite.objectName(), "KvCompositeDial");
    composite.setMax(100);
    composite.setStep(1);
    // The page step is ten times the step, so one wheel notch below moves the value by 10.
    EXPECT_EQ(composite.dial()->pageStep(), 10);
    DialHeard heard;
    composite.setEventHandler(&heard);

    wheel(composite.dial(), true);
    EXPECT_EQ(heard.lines, (Lines{"changed 10", "finished 10"}));
    heard.lines.clear();
    wheel(composite.dial(), false);
    EXPECT_EQ(heard.lines, (Lines{"changed 0", "finished 0"}));

    heard.lines.clear();
    // The composite is never shown, so no layout sizes the dial; the mouse positions need this
    // size.
    composite.dial()->resize(120, 20);
    mouse(composite.dial(), QEvent::MouseButtonPress, QPoint(60, 10));
    mouse(composite.dial(), QEvent::MouseMove, QPoint(61, 10));
    mouse(composite.dial(), QEvent::MouseMove, QPoint(63, 10));
    mouse(composite.dial(), QEvent::MouseButtonRelease, QPoint(63, 10));
    // Movement is counted from the press, not from the last move: pixels 61 and 63 give 1 and 3.
    // The release is at the same place as the last move, so it adds a finished edit but no change.
    EXPECT_EQ(heard.lines, (Lines{"changed 1", "changed 3", "finished 3"}));

    heard.lines.clear();
    composite.setValue(250);
    // The listener hears the clamped 100, not the 250 asked for, and setting 100 afterwards is no
    // change.
    EXPECT_EQ(heard.lines, (Lines{"changed 100", "finished 100"}));
    EXPECT_EQ(composite.dial()->value(), 100);
    heard.lines.clear();
    composite.setValue(100);
    EXPECT_EQ(heard.lines, Lines{});
}

TEST(CompositeDial, TypedDecimalAnimatesTheDial)
{
    KvCompositeDial composite;
    composite.setValueType(KvCompositeDial::Decimal);
    composite.setMin(0);
    composite.setMax(1);
    EXPECT_EQ(composite.dial()->maximum(), 100);
    composite.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&composite));
    composite.spinBox()->setFocus();
    composite.spinBox()->selectAll();
    QTest::keyClicks(composite.spinBox(), "0.5");
    // The dial's value jumps to 0.5 x 100 = 50 with the typed text; the tape alone takes its time.
    EXPECT_EQ(composite.dial()->value(), 50);
    // Gliding: the tape has not arrived yet.
    EXPECT_LT(int(composite.dial()->leapValue()), 50);
}

TEST(Dial, LooksAsReviewed)
{
    struct Case {
        const char* name;
        int minimum, maximum, value;
        bool enabled;
    };
    const Case cases[] = {
        {"dial_new", 0, 99, 0, true},
        {"dial_negative", -100, 100, -37, true},
        {"dial_near_maximum", 0, 99, 95, true},
        {"dial_disabled", 0, 99, 23, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KvDial dial;
        std::unique_ptr<QStyle> style;
        valuetest::fixLook(&dial, style);
        dial.resize(160, 24);
        dial.setMinimum(c.minimum);
        dial.setMaximum(c.maximum);
        // Set without animation, so the picture shows the tape at its final place and not at some
        // frame of the glide. The range comes first, or -37 would be clamped to 0.
        dial.setValue(c.value, false);
        dial.setEnabled(c.enabled);
        valuetest::expectGolden(valuetest::grab(&dial), c.name);
    }
}

} // namespace

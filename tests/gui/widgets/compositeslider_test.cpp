// The one-number editors: value types and their positions, the steps, and when the listener
// hears a value and a finished edit.

#include "gui/widgets/compositeslider.h"
#include "gui/widgets/integeredit.h"

#include "valuetest.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTest>

#include <climits>
#include <string>
#include <vector>

namespace {

// One pair of overrides serves both slider classes, since their listeners have the same
// signatures. Each report becomes a line of text, so one comparison covers kind, value and order.
// QString::number drops trailing zeros, so 12.0 is heard as "changed 12".
struct Heard : KvCompositeSlider::EventHandler, KvCompositeSliderBoxed::EventHandler {
    std::vector<std::string> lines;
    QWidget* sender = nullptr;
    void onValueChanged(QWidget* s, double v) override
    {
        sender = s;
        lines.push_back("changed " + QString::number(v).toStdString());
    }
    void onEditFinished(QWidget* s, double v) override
    {
        sender = s;
        lines.push_back("finished " + QString::number(v).toStdString());
    }
    // Counts the lines that begin with the prefix: rfind with position 0 can match only at the
    // very start.
    int count(const std::string& prefix) const
    {
        int n = 0;
        for (const std::string& line : lines)
            n += line.rfind(prefix, 0) == 0;
        return n;
    }
};

using Lines = std::vector<std::string>;

TEST(CompositeSlider, FreshWidgetIsAnIntegerEditorWithoutCaption)
{
    KvCompositeSlider slider;
    EXPECT_EQ(slider.objectName(), "KvCompositeSlider");
    EXPECT_EQ(slider.valueType(), KvCompositeSlider::Integer);
    EXPECT_EQ(slider.getValue(), 0.0);
    EXPECT_EQ(slider.spinBox()->decimals(), 0);
    // isHidden() tells whether the label itself was hidden, not whether it is on screen, so it can
    // be asked of a slider that was never shown.
    EXPECT_TRUE(slider.label()->isHidden());
    slider.setCaption("Size");
    EXPECT_FALSE(slider.label()->isHidden());
    slider.setCaption("");
    EXPECT_TRUE(slider.label()->isHidden());
    EXPECT_TRUE(slider.findChild<QSlider*>("slider"));
    EXPECT_TRUE(slider.findChild<KvDecimalEdit*>("spinBox"));

    KvCompositeSliderBoxed boxed;
    EXPECT_EQ(boxed.objectName(), "KvCompositeSliderBoxed");
    boxed.setMinMax(-5, 5);
    EXPECT_EQ(boxed.slider()->minimum(), -5);
    EXPECT_EQ(boxed.slider()->maximum(), 5);
}

TEST(CompositeSlider, DecimalPositionsTruncate)
{
    KvCompositeSlider slider;
    slider.setValueType(KvCompositeSlider::Decimal);
    slider.setMin(0);
    slider.setMax(1);
    EXPECT_EQ(slider.slider()->minimum(), 0);
    EXPECT_EQ(slider.slider()->maximum(), 100);
    // EXPECT_DOUBLE_EQ allows four units in the last place, so a plain 0.01 would pass here too.
    EXPECT_DOUBLE_EQ(slider.currentUnit(), 0.010000000000000002);
    slider.setValue(0.29);
    EXPECT_EQ(slider.slider()->value(), 28); // 100 x 0.29 is 28.999999999999996
    // The value stays 0.29 although position 28 stands for 0.28: the number is not read back from
    // the slider.
    EXPECT_DOUBLE_EQ(slider.getValue(), 0.29);
    // An unknown value type changes nothing.
    slider.setValueType(7);
    EXPECT_EQ(slider.valueType(), KvCompositeSlider::Decimal);
}

TEST(CompositeSlider, StepsFollowTheMagnification)
{
    struct Case {
        int type;
        double step;
        int single, page;
        double spinStep;
    };
    // With two decimals a step of 0.015 is 1.5 positions and rounds to 2. The page is ten times
    // that, 20, and the spin box steps by 2 / 100 = 0.02. Steps round where positions truncate. An
    // integer step of 0.4 rounds to 0, which leaves all three steps at 0.
    const Case cases[] = {
        {KvCompositeSlider::Decimal, 0.015, 2, 20, 0.02},
        {KvCompositeSlider::Decimal, 0.5, 50, 500, 0.5},
        {KvCompositeSlider::Integer, 0.4, 0, 0, 0.0},
        {KvCompositeSlider::Integer, 3, 3, 30, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        KvCompositeSlider slider;
        slider.setValueType(c.type);
        slider.setStep(c.step);
        EXPECT_EQ(slider.slider()->singleStep(), c.single);
        EXPECT_EQ(slider.slider()->pageStep(), c.page);
        EXPECT_NEAR(slider.spinBox()->singleStep(), c.spinStep, 1e-12);
    }
}

TEST(CompositeSlider, DecimalsAreClampedAndPositionsNeverOverflow)
{
    KvCompositeSlider slider;
    slider.setDecimals(5); // the integer type keeps 0
    EXPECT_EQ(slider.spinBox()->decimals(), 0);
    EXPECT_FALSE(slider.setDecimalsAndMag(KvCompositeSlider::Integer, 3, false));
    EXPECT_FALSE(slider.setDecimalsAndMag(5, 3, true));

    slider.setValueType(KvCompositeSlider::Decimal);
    // 12 decimals are cut to 9. The magnification is then 10^9, the largest power of ten that fits
    // a 32-bit int.
    slider.setDecimals(12);
    EXPECT_EQ(slider.spinBox()->decimals(), 9);
    EXPECT_EQ(slider.currentMagnification(), 1000000000);
    // 9 decimals of a maximum of 1,000 are far past an int; the slider ends at its edge.
    slider.setMin(-1000);
    slider.setMax(1000);
    EXPECT_EQ(slider.slider()->maximum(), INT_MAX);
    EXPECT_EQ(slider.slider()->minimum(), INT_MIN);
    // 2.5 x 10^9 is past INT_MAX (2,147,483,647), so the handle waits at the edge, while 1.5 x
    // 10^9 still fits and is placed exactly.
    slider.setValue(2.5);
    EXPECT_EQ(slider.slider()->value(), INT_MAX);
    slider.setValue(1.5);
    EXPECT_EQ(slider.slider()->value(), 1500000000);
}

TEST(CompositeSlider, SettingByCodeReportsOnlyRealChanges)
{
    KvCompositeSlider slider;
    Heard heard;
    slider.setEventHandler(&heard);
    slider.setMax(50);
    // The slider already holds 0, so nothing is reported; the new maximum, set with the listener
    // attached, is silent as well.
    slider.setValue(0);
    EXPECT_EQ(heard.lines, Lines{});
    // A value set by code has no drag or typing to wait for, so the finished edit follows its
    // change at once.
    slider.setValue(12);
    EXPECT_EQ(heard.lines, (Lines{"changed 12", "finished 12"}));
    EXPECT_EQ(heard.sender, &slider);
    heard.lines.clear();
    slider.setValue(12);
    EXPECT_EQ(heard.lines, Lines{});

    // Decimal values are reported as the spin box holds them.
    slider.setValueType(KvCompositeSlider::Decimal);
    // Cleared after the type change, so the comparison below covers setValue alone.
    heard.lines.clear();
    slider.setValue(3.14159);
    EXPECT_EQ(heard.lines, (Lines{"changed 3.14", "finished 3.14"}));
}

TEST(CompositeSlider, HandleDragReportsValuesAndOneFinishedEditAtRelease)
{
    KvCompositeSlider slider;
    slider.setMax(100);
    slider.resize(300, 31);
    slider.show();
    // The layout places the slider when the window is shown, so the handle's rectangle is read
    // only after this.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));
    Heard heard;
    slider.setEventHandler(&heard);

    QSlider* bar = slider.slider();
    // QSlider's own initStyleOption is protected, so the option is filled by hand. The handle's
    // place follows from range, position and orientation; one of them left out would put the press
    // beside the handle.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->value();
    option.sliderValue = bar->value();
    const QRect handle = bar->style()->subControlRect(QStyle::CC_Slider, &option,
                                                      QStyle::SC_SliderHandle, bar);
    const QPoint start = handle.center();
    valuetest::mouse(bar, QEvent::MouseButtonPress, start);
    for (int dx = 10; dx <= 60; dx += 10)
        valuetest::mouse(bar, QEvent::MouseMove, start + QPoint(dx, 0));
    // How many positions ten pixels cover depends on the style and the layout, so the test asks
    // for at least three changes rather than an exact list.
    EXPECT_GE(heard.count("changed"), 3);
    EXPECT_EQ(heard.count("finished"), 0);
    valuetest::mouse(bar, QEvent::MouseButtonRelease, start + QPoint(60, 0));
    ASSERT_EQ(heard.count("finished"), 1);
    EXPECT_EQ(heard.lines.back(), "finished " + std::to_string(bar->value()));
    EXPECT_GT(slider.getValue(), 0);
    EXPECT_EQ(slider.getValue(), bar->value());
}

TEST(CompositeSlider, ArrowKeyWheelAndTypingEachFinishOnce)
{
    KvCompositeSlider slider;
    slider.setMax(100);
    slider.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));
    Heard heard;
    slider.setEventHandler(&heard);

    QTest::keyClick(slider.slider(), Qt::Key_Right);
    EXPECT_EQ(heard.lines, (Lines{"changed 1", "finished 1"}));

    heard.lines.clear();
    // How far one wheel notch moves a slider can depend on the application's scroll settings, so
    // the expected number is read back from the widget.
    valuetest::wheel(slider.slider(), true);
    ASSERT_EQ(heard.lines.size(), 2u);
    EXPECT_EQ(heard.count("changed"), 1);
    // The cast matters: std::to_string of a double would write six decimals, "3.000000" instead of
    // "3".
    EXPECT_EQ(heard.lines.back(), "finished " + std::to_string(int(slider.getValue())));

    heard.lines.clear();
    slider.spinBox()->setFocus();
    // Selected first, so that the typed digits replace the old value instead of joining it.
    slider.spinBox()->selectAll();
    QTest::keyClicks(slider.spinBox(), "42");
    // Typing reports changes only. The two digits are two key presses, so just the last line is
    // compared.
    EXPECT_EQ(heard.count("finished"), 0);
    EXPECT_EQ(heard.lines.back(), "changed 42");
    // Enter makes the spin box announce its value once more, then the edit ends.
    QTest::keyClick(slider.spinBox(), Qt::Key_Return);
    EXPECT_EQ(heard.count("finished"), 1);
    EXPECT_EQ(heard.lines.back(), "finished 42");
    EXPECT_EQ(slider.slider()->value(), 42);
}

} // namespace

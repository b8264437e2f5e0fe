// The small editing popups: alignment values, the direct alignment's Apply, the guide-line
// type, the curve handles' signs and the drop-priority popup's Return.

#include "gui/widgets/integeredit.h"
#include "gui/widgets/popupaligndialog.h"
#include "gui/widgets/popupcurveparameditdialog.h"
#include "gui/widgets/popupdroppriotermdialog.h"
#include "gui/widgets/popupguidelinesettingdialog.h"
#include "gui/widgets/popupplacement.h"

#include "popuptest.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <utility>
#include <vector>

namespace {

using Heard = std::vector<std::pair<char, float>>;

// The two lambdas hold a reference to the caller's vector, so it must still exist whenever the
// popup emits. The returned copy is taken before any signal arrives, and both callers ignore it
// and read their own vector.
template <class Popup> Heard listen(Popup& popup, Heard& heard)
{
    QObject::connect(&popup, &Popup::alignHorz, [&](float x) { heard.push_back({'h', x}); });
    QObject::connect(&popup, &Popup::alignVert, [&](float y) { heard.push_back({'v', y}); });
    return heard;
}

TEST(AlignAnchorPopup, ButtonsEmitTheBoxValuesAndThePopupStaysOpen)
{
    struct Case {
        KvVector3 leftTop, rightBottom;
        Heard expected;
    };
    // Expected entries follow the click order below. The centres are means of the two corners: (10
    // + 50) / 2 = 30 and (20 + 80) / 2 = 50. In the second case the bottom, -15, lies below the
    // top, 5, in value; both are emitted as given, and the vertical centre is (5 - 15) / 2 = -5.
    const Case cases[] = {
        {{10, 20, 0}, {50, 80, 0}, {{'h', 10}, {'v', 20}, {'h', 50}, {'v', 80}, {'h', 30}, {'v', 50}}},
        {{-40, 5, 0}, {-10, -15, 0}, {{'h', -40}, {'v', 5}, {'h', -10}, {'v', -15}, {'h', -25}, {'v', -5}}},
    };
    for (const Case& c : cases) {
        PopupAlignAnchorDialog popup;
        EXPECT_EQ(popup.styleSheet(), KvFlatPopupButtonStyleSheet());
        popup.setLeftTop(c.leftTop);
        popup.setRightBottom(c.rightBottom);
        popup.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
        Heard heard;
        // Recording starts only after the corners are set, so the list holds nothing but what the
        // clicks cause.
        listen(popup, heard);
        for (const char* name : {"pushButtonLeft", "pushButtonTop", "pushButtonRight",
                                 "pushButtonBottom", "pushButtonHCenter", "pushButtonVCenter"}) {
            auto* button = popup.findChild<QPushButton*>(name);
            ASSERT_NE(button, nullptr) << name;
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_TRUE(popup.isVisible()) << name;
        }
        // Comparing whole vectors checks order and number as well as values: a button that emitted
        // twice, or on both axes, would fail here.
        EXPECT_EQ(heard, c.expected);
    }
}

TEST(AlignDirectPopup, VerticalApplyEmitsOnlyTheVerticalValue)
{
    PopupAlignDirectDialog popup;
    auto* horz = popup.findChild<KvDecimalEdit*>("doubleSpinBoxHorz");
    auto* vert = popup.findChild<KvDecimalEdit*>("doubleSpinBoxVert");
    auto* vertical = popup.findChild<QRadioButton*>("radioButtonVert");
    ASSERT_TRUE(horz && vert && vertical);
    // Horizontal is the initial choice, and only the box of the chosen direction can be edited.
    EXPECT_TRUE(horz->isEnabled());
    EXPECT_FALSE(vert->isEnabled());
    EXPECT_EQ(vert->minimum(), -9999);
    EXPECT_EQ(vert->maximum(), 9999);
    Heard heard;
    listen(popup, heard);
    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    // The horizontal box gets a value of its own first, so an Apply that emitted both directions
    // would show up as an extra 'h' entry.
    horz->setValue(3);
    vertical->click();
    EXPECT_FALSE(horz->isEnabled());
    EXPECT_TRUE(vert->isEnabled());
    vert->setValue(12.5);
    popup.findChild<QPushButton*>("pushButtonApply")->click();
    // 12.5 and 3 have exact float representations, so comparing with == needs no tolerance.
    EXPECT_EQ(heard, Heard({{'v', 12.5f}}));
    EXPECT_TRUE(popup.isVisible());
    // Going back to horizontal shows that its box kept 3 while it was disabled. The list is not
    // cleared in between, so the new entry comes after the vertical one.
    popup.findChild<QRadioButton*>("radioButtonHorz")->click();
    popup.findChild<QPushButton*>("pushButtonApply")->click();
    EXPECT_EQ(heard, Heard({{'v', 12.5f}, {'h', 3.0f}}));
}

TEST(GuidelinePopup, TypesCheckTheirButtonAndOthersChangeNothing)
{
    PopupGuidelineSettingDialog popup;
    auto* solid = popup.findChild<QRadioButton*>("buttonSolid");
    auto* dot = popup.findChild<QRadioButton*>("buttonDot");
    ASSERT_TRUE(solid && dot);
    // The captions are single characters that picture the line: U+2501 is a heavy horizontal
    // stroke and U+2026 an ellipsis.
    EXPECT_EQ(solid->text(), QString(QChar(0x2501)));
    EXPECT_EQ(dot->text(), QString(QChar(0x2026)));
    popup.setType(LayoutGuideline::dotted);
    EXPECT_TRUE(dot->isChecked());
    EXPECT_EQ(popup.getType(), LayoutGuideline::dotted);
    // 7 selects no button, so the earlier choice of dotted has to survive. Setting dotted first,
    // rather than relying on the initial state, is what makes this visible.
    popup.setType(static_cast<LayoutGuideline::DispType>(7));
    EXPECT_EQ(popup.getType(), LayoutGuideline::dotted);
    popup.setType(LayoutGuideline::solid);
    EXPECT_EQ(popup.getType(), LayoutGuideline::solid);
    // Radio buttons are auto-exclusive by default in Qt, and the checked one of such a group
    // ignores a plain setChecked(false). Clearing both is therefore a case of its own, and solid
    // is set just before so that there is a mark to remove.
    popup.setType(LayoutGuideline::none);
    EXPECT_FALSE(solid->isChecked());
    EXPECT_FALSE(dot->isChecked());
    EXPECT_EQ(popup.getType(), LayoutGuideline::none);
    popup.setColor(QColor(10, 20, 30));
    EXPECT_EQ(popup.getColor(), QColor(10, 20, 30));
}

TEST(GuidelinePopup, TheColourPopupHidesTheOwnerUntilItEnds)
{
    PopupGuidelineSettingDialog popup;
    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    // The handler is called directly with a null argument, so the hiding and showing of its owner
    // is tested without opening a colour popup.
    PopupGuidelineSettingDialog::ColorButtonHandler handler(&popup);
    handler.onShowColorDialog(nullptr);
    EXPECT_FALSE(popup.isVisible());
    handler.onExitColorDialog(nullptr);
    EXPECT_TRUE(popup.isVisible());
    PopupGuidelineSettingDialog::ColorButtonHandler ownerless;
    ownerless.onShowColorDialog(nullptr); // no owner: nothing to hide
}

TEST(CurveParamPopup, HandleSignsAreKeptAndResetPutsTheResetValuesBack)
{
    PopupCurveParamEditDialog popup;
    float lx = 2, ly = 0.5f, rx = -1, ry = 4;
    // The first four values are the handles being edited, left x and y, then right x and y. The
    // last four are what the reset button returns to: left (1, 0) and right (-1, 0).
    popup.setParams(lx, ly, rx, ry, 1, 0, -1, 0);
    EXPECT_EQ(popup.getLeftX(), 2);
    EXPECT_EQ(popup.getRightY(), 4);
    auto* leftX = popup.findChild<KvDecimalEdit*>("EditLeftX");
    auto* rightX = popup.findChild<KvDecimalEdit*>("EditRightX");
    ASSERT_TRUE(leftX && rightX);
    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    // Selecting everything first makes the typed text replace the old value instead of being added
    // to it. Tab then moves the focus away, which ends the edit; the getters are read only after
    // that.
    const auto type = [](KvDecimalEdit* edit, const char* text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    };
    // Left x started at 2, so the typed -3 is stored as 3. Right x started at -1, so the typed 4
    // below is stored as -4: only the magnitude comes from the user.
    type(leftX, "-3");
    EXPECT_EQ(popup.getLeftX(), 3);
    type(rightX, "4");
    EXPECT_EQ(popup.getRightX(), -4);
    popup.findChild<QPushButton*>("Button3")->click();
    EXPECT_EQ(popup.getLeftX(), 1);
    EXPECT_EQ(popup.getLeftY(), 0);
    EXPECT_EQ(popup.getRightX(), -1);
    EXPECT_EQ(popup.getRightY(), 0);
}

TEST(DropPrioTermPopup, ReturnPressesCloseAndAClickOutsideGivesZero)
{
    PopupDropPrioTermDialog popup;
    popup.setMin(1);
    popup.setMax(100);
    popup.setVal(12);
    popup.setAsk(true);
    EXPECT_TRUE(popup.closeButton()->isDefault());
    // exec() blocks in its own event loop, so the key press has to be queued beforehand and runs
    // inside that loop.
    QTimer::singleShot(0, [&] {
        if (QTest::qWaitForWindowExposed(&popup))
            QTest::keyClick(&popup, Qt::Key_Return);
        // If Return did not close the popup, this ends exec() with 7, so the test fails on the
        // result instead of hanging.
        if (popup.isVisible())
            popup.done(7);
    });
    EXPECT_EQ(popup.exec(), 1);
    EXPECT_EQ(popup.getVal(), 12);
    EXPECT_TRUE(popup.getAsk());

    kvtest::XPointerScope pointer;
    popup.setAsk(false);
    popup.setPosition(QPoint(300, 300));
    bool clicked = false;
    EXPECT_EQ(popuptest::execClickingOutside(popup, clicked), 0);
    // The flag tells a 0 caused by the click from one returned for another reason.
    EXPECT_TRUE(clicked);
    EXPECT_EQ(popup.getVal(), 12);
    EXPECT_FALSE(popup.getAsk());
}

} // namespace

namespace {

// A window is kept inside a region with its whole frame, also where it is as large as the
// region or larger.
TEST(PopupPlacement, KeepInsideLeavesTheWholeFrameInsideTheRegion)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no display";
    struct Case {
        QSize window;
        QPoint at;
    };
    // QRect edges are inclusive: the region covers x from 100 to 499 and y from 60 to 359.
    const QRect region(100, 60, 400, 300);
    // In turn: as large as the region, so a frame makes it too big; the same size but running over
    // the right and bottom edges; larger than the region both ways; and small enough to need only
    // a move.
    for (const Case& c : {Case{{400, 300}, {100, 60}}, Case{{400, 300}, {300, 200}},
                          Case{{520, 380}, {0, 0}}, Case{{200, 100}, {450, 340}}}) {
        QWidget window;
        window.resize(c.window);
        window.move(c.at);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The frame's thickness is measured while the window still has its requested size, since
        // keepInside may change it.
        const QSize border = window.frameGeometry().size() - window.size();
        KvPopupPlacement::keepInside(&window, region);
        // The window system applies moves and resizes asynchronously, so the frame is polled for
        // up to five seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return region.contains(window.frameGeometry()); }, 5000))
            << c.window.width() << "x" << c.window.height() << " at " << c.at.x() << "," << c.at.y()
            << ": frame at " << window.frameGeometry().x() << "," << window.frameGeometry().y();
        // Each axis shrinks only if it has to. With a border of 10 by 30, for example, 520 x 380
        // becomes 390 x 270, while 200 x 100 stays as it is.
        EXPECT_EQ(window.size(), c.window.boundedTo(region.size() - border));
    }
}

} // namespace

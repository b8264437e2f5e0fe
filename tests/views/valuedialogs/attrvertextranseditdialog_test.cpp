// The vertex deformation dialog on the fixture pack: whole or fractional offsets, the
// absolute form over the played part's state, Clear, and the skew group by the player.

#include "valuedialogsfixture.h"

#include "gui/widgets/integeredit.h"
#include "model/attr/value/vertexanime.h"
#include "model/settings/playercapabilities.h"
#include "playback/animecontroller.h"
#include "views/valuedialogs/attrvertextranseditdialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

using namespace valuedialogtest;

namespace {

// Drives the dialog that edits the VERT key of body at frame 0 and checks both sides: what the
// eight number boxes show and what the key then stores. The fixture puts an offset of (2.7, -2.7)
// on corner 0, plays "run" and opens the dialog. Tests write project settings directly, so they
// must call the controller's OnUpdate, or the dialog's OnChangeProject, before the boxes follow.
constexpr KvAttributeKind kVert = KvAttributeKind::VERT;

class VertexDialogTest : public ValueDialogTest {
protected:
    void SetUp() override
    {
        ValueDialogTest::SetUp();
        // A copy by value: the tests write through the reference that settings() returns, and
        // TearDown puts this copy back.
        settings = pack.project->settings();
        KvVertexAnime key;
        key.offsets[0] = {2.7f, -2.7f};
        putKey(body, kVert, 0, key);
        playback = KvAnimeController::instance();
        playback->change(run);
        playback->update();
        dialog = open<AttrVertexTransEditDialog>(kVert);
        ASSERT_NE(dialog, nullptr);
        // Even indexes are X and odd ones Y of corner i / 2: i = 5 finds "num3Y", which edits
        // offsets[2].y.
        for (int i = 0; i < 8; ++i)
            boxes[i] = dialog->findChild<KvDecimalEdit*>(
                QStringLiteral("num%1%2").arg(i / 2 + 1).arg(i % 2 ? "Y" : "X"));
    }
    void TearDown() override
    {
        // The controller lets go of the animation before it is destroyed, and both happen while
        // the pack still exists.
        playback->change(nullptr);
        KvAnimeController::destroy();
        pack.project->settings() = settings;
        ValueDialogTest::TearDown();
    }
    KvVertexAnime storedValue() const { return stored<KvVertexAnime>(body, kVert, 0); }

    KvProjectSettings settings;
    KvAnimeController* playback = nullptr;
    AttrVertexTransEditDialog* dialog = nullptr;
    KvDecimalEdit* boxes[8] = {};
};

TEST_F(VertexDialogTest, WholeOffsetsAreTruncatedAndFractionalOnesTakeTheProjectsDigits)
{
    pack.project->settings().vertexAnimeFloat = false;
    gAttrEditDialogController.OnUpdate();
    EXPECT_EQ(boxes[0]->decimals(), 0);
    // Truncation goes toward zero: rounding would show 3 and -3, and rounding down would show -3
    // in the second box.
    EXPECT_EQ(boxes[0]->value(), 2);
    EXPECT_EQ(boxes[1]->value(), -2);

    boxes[2]->setValue(7);
    EXPECT_EQ(storedValue().offsets[1].x, 7);

    pack.project->settings().vertexAnimeFloat = true;
    pack.project->settings().useDecimalDigit = 3;
    gAttrEditDialogController.OnUpdate();
    for (KvDecimalEdit* box : boxes)
        EXPECT_EQ(box->decimals(), 3);
    // The fraction survived: neither showing 2 nor typing into corner 1 wrote the truncated value
    // back to corner 0.
    EXPECT_NEAR(boxes[0]->value(), 2.7, 1e-6);
}

TEST_F(VertexDialogTest, TheAbsoluteFormShowsLayoutPositionsAndTypingOneStoresItsOffset)
{
    pack.project->settings().vertexAnimeFloat = true;
    pack.project->settings().useDecimalDigit = 3;
    gAttrEditDialogController.OnUpdate();
    dialog->findChild<QCheckBox*>("checkBoxAbs")->setChecked(true);
    const KvVector2 rest = dialog->toAbs(0, {0, 0});
    const KvVector2 shown = dialog->toAbs(0, {2.7f, -2.7f});
    EXPECT_NEAR(boxes[0]->value(), shown.x, 1e-3);
    EXPECT_NEAR(boxes[1]->value(), shown.y, 1e-3);
    // The inverse gives the offset back.
    const KvVector2 back = dialog->fromRel(0, shown);
    // fromRel takes a layout position here, despite its name, and returns the offset.
    EXPECT_NEAR(back.x, 2.7f, 1e-3);
    EXPECT_NEAR(back.y, -2.7f, 1e-3);

    boxes[0]->setValue(rest.x + 10);
    const KvVector2 typed = storedValue().offsets[0];
    // Compared through toAbs rather than with 10, so the check does not assume that one unit of
    // offset equals one unit of layout.
    EXPECT_NEAR(dialog->toAbs(0, typed).x, rest.x + 10, 1e-2);

    dialog->findChild<QPushButton*>("ClearButton")->click();
    for (const KvVector2& offset : storedValue().offsets) {
        EXPECT_EQ(offset.x, 0);
        EXPECT_EQ(offset.y, 0);
    }
    // With a zero offset the absolute boxes show the resting corner, not 0.
    EXPECT_NEAR(boxes[0]->value(), rest.x, 1e-3);
    EXPECT_NEAR(boxes[1]->value(), rest.y, 1e-3);

    // Without the absolute form the boxes show offsets again.
    dialog->findChild<QCheckBox*>("checkBoxAbs")->setChecked(false);
    EXPECT_EQ(boxes[0]->value(), 0);
}

TEST_F(VertexDialogTest, WithoutSkewInThePlayerTheSkewGroupIsHiddenAndNoGroupIsCheckable)
{
    // The test run has no player records: the project's player offers no skew.
    pack.project->settings().player = "none-such";
    ASSERT_EQ(KvPlayerCapabilities::get("none-such"), nullptr);
    // The dialog was opened under the former player, so it has to be told of the project again to
    // look the new one up.
    dialog->OnChangeProject(pack.project.get());
    EXPECT_FALSE(dialog->isSkewAvailable());
    EXPECT_FALSE(dialog->findChild<QGroupBox*>("groupBox_2")->isVisible());
    EXPECT_FALSE(dialog->findChild<QGroupBox*>("groupBox")->isCheckable());
    EXPECT_FALSE(dialog->findChild<QGroupBox*>("groupBox_2")->isCheckable());
}

} // namespace

// The colour dialogs of the parts colour and colour blend keys on the fixture pack: the
// colours shown, what a picked colour, a blend switch and a reset store, and the
// checkerboard behind a translucent colour button.

#include "valuedialogsfixture.h"

#include "model/message/localizedstrings.h"
#include "views/valuedialogs/attrvertexcoloreditdialog.h"

#include "support/textsfit.h"

#include "edit/undo/undobuffermanager.h"
#include "gui/widgets/popupcolordialog.h"
#include "model/anim/animepack.h"
#include "model/undo/undobuffer.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace valuedialogtest;

namespace {

using B = KvBlendType;

// Runs the colour dialog on a project whose table of blend types is cut down to four known
// entries. With that, an index in the blend box equals the slot in the table: 0 mix, 1 mul, 2 add,
// 3 screen. The tests pass colours in through the buttons, switch the blend type or close the
// dialog, and then compare the stored key and the number of undo steps.
class ColorDialogTest : public ValueDialogTest {
protected:
    void SetUp() override
    {
        ValueDialogTest::SetUp();
        saved = pack.project->supportedPartsColorTypes_;
        auto& table = pack.project->supportedPartsColorTypes_;
        // A slot of -1 is an unused one and gets no entry in the box, so the four set below make a
        // count of 4.
        table.fill(static_cast<B>(-1));
        table[0] = B::mix;
        table[1] = B::mul;
        table[2] = B::add;
        table[3] = B::screen;
    }
    void TearDown() override
    {
        // Put back before the base class takes down its part of the fixture, while the project is
        // still at hand.
        pack.project->supportedPartsColorTypes_ = saved;
        ValueDialogTest::TearDown();
    }
    // Looks the widgets up anew for each dialog opened, so buttons and blend belong to the latest
    // one. Button 0 is the single colour and 1 to 4 are the corners, which puts corner n of a key
    // at button n + 1. Returns null when the dialog does not open.
    AttrVertexColorEditDialog* openKind(KvAttributeKind kind)
    {
        auto* dialog = open<AttrVertexColorEditDialog>(kind);
        if (dialog) {
            buttons = {};
            const char* names[] = {"SingleColorButton", "LTVertexColorButton", "RTVertexColorButton",
                                   "LBVertexColorButton", "RBVertexColorButton"};
            for (int i = 0; i < 5; ++i)
                buttons[static_cast<size_t>(i)] = dialog->findChild<KvColorEditButton*>(names[i]);
            blend = dialog->findChild<QComboBox*>("BlendTypePopupBox");
        }
        return dialog;
    }
    // A colour picked in the button's popup, change by change.
    void pick(AttrVertexColorEditDialog* dialog, KvColorEditButton* button, std::vector<QColor> colors)
    {
        // The popup's callbacks are called in the order a user would cause them, without showing a
        // modal window. An empty list stands for a popup closed with no colour chosen.
        dialog->onShowColorDialog(button);
        for (const QColor& color : colors)
            button->onColorChanged(button, color);
        dialog->onExitColorDialog(button);
    }
    KvColorAnime storedBlend(bool* found = nullptr) const
    {
        return stored<KvColorAnime>(body, KvAttributeKind::VCOL, 0, found);
    }

    // Declared from the member itself, so the copy keeps the same type if the table's type
    // changes.
    decltype(KvProject::supportedPartsColorTypes_) saved{};
    std::array<KvColorEditButton*, 5> buttons{};
    QComboBox* blend = nullptr;
};

TEST_F(ColorDialogTest, APartWithoutKeysShowsGreyAndTheKindsBlendType)
{
    // The two kinds start from different blend types, mix for VCOL and mul for PCOL, while the
    // grey is the same for both.
    for (auto [kind, type] : {std::pair{KvAttributeKind::VCOL, B::mix}, std::pair{KvAttributeKind::PCOL, B::mul}}) {
        AttrVertexColorEditDialog* dialog = openKind(kind);
        ASSERT_NE(dialog, nullptr);
        for (KvColorEditButton* button : buttons) {
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->getColor(), QColor(128, 128, 128, 255)) << button->objectName().toStdString();
        }
        EXPECT_EQ(blend->count(), 4);
        EXPECT_EQ(blend->currentText().toStdString(), KvToLocalizedString(type));
        EXPECT_TRUE(dialog->findChild<QRadioButton*>("SingleRadioButton")->isChecked());
        // The controller is shut down after each kind, so the next one is opened from a clean
        // start.
        gAttrEditDialogController.term();
    }
}

TEST_F(ColorDialogTest, EveryBlendTypeOfTheListFitsTheBoxAndNoOtherTextIsCut)
{
    // Must be in force before the dialog is built, because whether a text fits depends on the font
    // and margins of the style. It stays until the test ends.
    kvtest::ProgramStyleScope style;
    ASSERT_TRUE(style.loaded());
    // The names the program reads at its start, in English.
    KvInitLocalizedStrings();
    auto& table = pack.project->supportedPartsColorTypes_;
    table.fill(static_cast<B>(-1));
    // Fills slot n with type n, from 0 up to overlay2. That makes the 12 entries expected below.
    for (int type = 0; type <= static_cast<int>(B::overlay2); ++type)
        table[static_cast<size_t>(type)] = static_cast<B>(type);
    for (KvAttributeKind kind : {KvAttributeKind::VCOL, KvAttributeKind::PCOL}) {
        AttrVertexColorEditDialog* dialog = openKind(kind);
        ASSERT_NE(dialog, nullptr);
        // Lets pending layout work finish, so that the widths measured are the final ones.
        QCoreApplication::processEvents();
        EXPECT_EQ(blend->count(), 12);
        const std::vector<std::string> cut = kvtest::cutTexts(*dialog);
        EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
        gAttrEditDialogController.term();
    }
}

TEST_F(ColorDialogTest, AllChangesOfOnePopupAreOneStepAndStoreAlphaAsTheRate)
{
    AttrVertexColorEditDialog* dialog = openKind(KvAttributeKind::VCOL);
    ASSERT_NE(dialog, nullptr);
    const size_t before = steps();
    // Only the last of the two colours remains in the key, and both together cost one undo step.
    pick(dialog, buttons[0], {QColor(10, 20, 30, 200), QColor(40, 50, 60, 128)});
    EXPECT_EQ(steps(), before + 1);
    bool found = false;
    const KvColorAnime value = storedBlend(&found);
    ASSERT_TRUE(found);
    EXPECT_EQ(value.color.rgba, (KvTColor<unsigned char>(40, 50, 60, 128)));
    // The rate is the alpha scaled to 0 to 1: 128 / 255 is about 0.502.
    EXPECT_FLOAT_EQ(value.color.rate, 128 / 255.0f);
    EXPECT_EQ(value.target, KvColorBlendTarget::whole);

    // A corner switches to the vertex target and writes its own slot.
    pick(dialog, buttons[2], {QColor(1, 2, 3, 255)});
    EXPECT_EQ(storedBlend().target, KvColorBlendTarget::vertex);
    EXPECT_EQ(storedBlend().colors[1].rgba, (KvTColor<unsigned char>(1, 2, 3, 255)));
    EXPECT_EQ(dialog->colorIndex(), 1);
}

TEST_F(ColorDialogTest, LeavingMixResetsAlphaAndRateAndAResetTouchesOnlyTheTargetsSlots)
{
    AttrVertexColorEditDialog* dialog = openKind(KvAttributeKind::VCOL);
    ASSERT_NE(dialog, nullptr);
    // Gives the whole colour and one corner a low alpha while mix is still set. The second pick
    // also makes the vertices the target.
    pick(dialog, buttons[0], {QColor(40, 50, 60, 128)});
    pick(dialog, buttons[1], {QColor(9, 9, 9, 64)});
    gAttrEditDialogController.OnUpdate();
    blend->setCurrentIndex(2); // add
    KvColorAnime value = storedBlend();
    EXPECT_EQ(value.blendType, B::add);
    EXPECT_EQ(value.color.rgba.a, 255);
    EXPECT_FLOAT_EQ(value.color.rate, 1.0f);
    // The reset on leaving mix covers the whole colour and the corners alike, although only the
    // corners are the target by now.
    for (const KvColorBlendValue& corner : value.colors) {
        EXPECT_EQ(corner.rgba.a, 255);
        EXPECT_FLOAT_EQ(corner.rate, 1.0f);
    }
    pick(dialog, buttons[1], {QColor(9, 9, 9, 64)});
    gAttrEditDialogController.OnUpdate();
    blend->setCurrentIndex(3); // screen: no change between mix and not
    // Neither add nor screen is mix, so the alpha of 64 survives the switch.
    EXPECT_EQ(storedBlend().colors[0].rgba.a, 64);

    // The target is still the vertices, so the corners go back to grey with rate 0. The whole
    // colour keeps its 40, 50, 60, and its alpha of 255 is from the earlier switch away from mix.
    dialog->findChild<QPushButton*>("ResetButton")->click();
    value = storedBlend();
    for (const KvColorBlendValue& corner : value.colors) {
        EXPECT_EQ(corner.rgba, (KvTColor<unsigned char>(128, 128, 128, 255)));
        EXPECT_FLOAT_EQ(corner.rate, 0.0f);
    }
    EXPECT_EQ(value.color.rgba, (KvTColor<unsigned char>(40, 50, 60, 255)));
}

// Hiding writes what the dialog shows: the grey of a part without keys becomes its key, a
// corner's popup closed without a colour leaves the vertex target to be written then, and a
// hide with nothing changed rewrites the key as it is. Without an animation nothing is written.
TEST_F(ColorDialogTest, HidingCommitsTheValueShownAndWithoutAnAnimationNothingIsWritten)
{
    AttrVertexColorEditDialog* dialog = openKind(KvAttributeKind::PCOL);
    ASSERT_NE(dialog, nullptr);
    const size_t before = steps();
    dialog->Close();
    EXPECT_EQ(steps(), before + 1);
    bool found = false;
    KvPartsColorAnime value = stored<KvPartsColorAnime>(body, KvAttributeKind::PCOL, 0, &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(value.target, KvColorBlendTarget::whole);
    EXPECT_EQ(value.blendType, B::mul);
    EXPECT_EQ(value.color.rgba, (KvTColor<unsigned char>(128, 128, 128, 255)));

    // Nothing changed: the key stays as it was, and the step the hide adds changes nothing
    // when undone.
    dialog->Open(true);
    dialog->Close();
    // A hide adds a step even when the value is the same, so two hides make two.
    EXPECT_EQ(steps(), before + 2);
    EXPECT_TRUE(stored<KvPartsColorAnime>(body, KvAttributeKind::PCOL, 0) == value);
    // Takes back the second hide only, which leaves the key equal to what the first hide wrote.
    ASSERT_TRUE(global.undo());
    found = false;
    EXPECT_TRUE(stored<KvPartsColorAnime>(body, KvAttributeKind::PCOL, 0, &found) == value);
    EXPECT_TRUE(found);
    ASSERT_TRUE(global.undo());
    stored<KvPartsColorAnime>(body, KvAttributeKind::PCOL, 0, &found);
    EXPECT_FALSE(found) << "the first hide's key is its own step";
    // Brings the first hide's key back, which the checks below read.
    ASSERT_TRUE(global.redo());

    dialog->Open(true);
    pick(dialog, buttons[2], {});
    // The dialog has already turned to the vertex target, but without a colour nothing is
    // committed until the close.
    EXPECT_EQ(stored<KvPartsColorAnime>(body, KvAttributeKind::PCOL, 0).target, KvColorBlendTarget::whole);
    dialog->Close();
    EXPECT_EQ(stored<KvPartsColorAnime>(body, KvAttributeKind::PCOL, 0).target, KvColorBlendTarget::vertex);

    const size_t written = steps();
    dialog->Open(false);
    // The animation is removed while the dialog is open, so both the pick and the close meet a
    // project without one.
    pack.project->setCurrentAnimation(nullptr);
    pick(dialog, buttons[0], {QColor(1, 2, 3, 4)});
    dialog->Close();
    EXPECT_EQ(steps(), written);
    // The dialog still took the colour into its own values, entry 0 being the whole colour; only
    // the write to the model was left out.
    EXPECT_EQ(dialog->values().entries[0]->rgba, (KvTColor<unsigned char>(1, 2, 3, 4)));
}

// The button clicked and a colour tried in the picker it opens: accepted, the colour is the key's
// in one step; cancelled, the key stays as it was and neither an undo nor a redo step is left.
TEST_F(ColorDialogTest, ACancelledPickerTakesItsTriedColoursBackWithoutAStep)
{
    AttrVertexColorEditDialog* dialog = openKind(KvAttributeKind::PCOL);
    ASSERT_NE(dialog, nullptr);
    // The steps are kept in the global history and in a buffer of the pack, so the redo side of
    // both has to be looked at.
    KvUndoBuffer* buffer = KvUndoBufferManager::getBuffer(run->pack());
    ASSERT_NE(buffer, nullptr);
    // The cases run in this order on the same part and build on each other: a cancel with no key,
    // an accept that makes one, then a cancel that must leave that key alone. The second field
    // says whether a key is expected afterwards.
    const struct {
        bool accept;
        bool keyed;
    } cases[] = {{false, false}, {true, true}, {false, true}};
    const KvTColor<unsigned char> accepted(10, 20, 30, 255);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.accept ? "accepted" : "cancelled");
        const size_t before = steps();
        bool tried = false;
        QTimer picker;
        picker.setInterval(10);
        // The click below does not return while the modal picker is open, so the picker has to be
        // worked from a timer inside its event loop. The timer polls every 10 ms until the popup
        // is the active modal widget, and tried makes it act only once.
        QObject::connect(&picker, &QTimer::timeout, [&] {
            auto* popup = qobject_cast<PopupColorDialog*>(QApplication::activeModalWidget());
            if (!popup || tried)
                return;
            tried = true;
            popup->setCurrentColor(QColor(200, 100, 50));
            // An accepted run goes through two colours, which shows that the tried one neither
            // remains in the key nor costs a step.
            if (c.accept)
                popup->setCurrentColor(QColor(accepted.r, accepted.g, accepted.b));
            c.accept ? popup->accept() : popup->reject();
        });
        picker.start();
        QTest::mouseClick(buttons[0], Qt::LeftButton);
        picker.stop();
        ASSERT_TRUE(tried);
        bool found = false;
        const KvPartsColorAnime value = stored<KvPartsColorAnime>(body, KvAttributeKind::PCOL, 0, &found);
        EXPECT_EQ(found, c.keyed);
        if (found) {
            EXPECT_EQ(value.color.rgba, accepted);
        }
        EXPECT_EQ(steps(), before + (c.accept ? 1 : 0));
        // A cancel carried out as a plain undo would leave its step here, and the user could redo
        // a colour that was refused.
        EXPECT_TRUE(global.redoStack().empty());
        EXPECT_TRUE(buffer->redoStack().empty());
        // Grey 128 after the first cancel, since there is no key; 10 after the other two cases.
        EXPECT_EQ(buttons[0]->getColor().red(), c.keyed ? accepted.r : 128);
    }
    // The accepted step is still the one an undo takes back.
    ASSERT_TRUE(global.undo());
    bool found = true;
    stored<KvPartsColorAnime>(body, KvAttributeKind::PCOL, 0, &found);
    EXPECT_FALSE(found);
}

TEST_F(ColorDialogTest, AMeshPartAmongTheSelectedHidesTheCorners)
{
    AttrVertexColorEditDialog* dialog = openKind(KvAttributeKind::VCOL);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->findChild<QRadioButton*>("VertexRadioButton")->isVisible());
    // The dialog stays open while the selection changes to a mesh part, so it has to adapt its
    // widgets in place.
    gController.SetCurrentPart(pack.part("skin"), -1, false);
    ASSERT_EQ(pack.part("skin")->type, KvPartType::mesh);
    EXPECT_FALSE(dialog->findChild<QRadioButton*>("VertexRadioButton")->isVisible());
    // Starts at 1 because button 0, the single colour, stays usable for a mesh.
    for (int i = 1; i < 5; ++i)
        EXPECT_FALSE(buttons[static_cast<size_t>(i)]->isVisible());
    EXPECT_TRUE(buttons[0]->isVisible());
}

TEST(ColorEditButton, ATranslucentColourShowsTheCheckerboardThroughIt)
{
    KvColorEditButton button;
    button.resize(40, 24);
    button.setColor(QColor(255, 0, 0, 128));
    // Grabbing renders the button without showing it on the screen.
    const QImage grab = button.grab().toImage();
    // 8-pixel cells: white at the left, black beside it.
    const QColor overWhite = grab.pixelColor(4, 4);
    const QColor overBlack = grab.pixelColor(12, 4);
    // Alpha 128 covers about half. Over white the green left is 255 * (1 - 128 / 255) = 127, and
    // over black the red is 128. The tolerances leave room for rounding.
    EXPECT_NEAR(overWhite.red(), 255, 2);
    EXPECT_NEAR(overWhite.green(), 127, 3);
    EXPECT_NEAR(overBlack.red(), 128, 3);
    EXPECT_NEAR(overBlack.green(), 0, 2);
    button.setColor(QColor(0, 0, 255, 255));
    const QImage opaque = button.grab().toImage();
    // With full alpha the cells must not show, so the points over white and over black are the
    // same.
    EXPECT_EQ(opaque.pixelColor(4, 4), opaque.pixelColor(12, 4));
}

} // namespace

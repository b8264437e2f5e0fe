// The texts the sound, user data and vertex deformation dialogs show with the program's
// English catalogue loaded: each control's own text, never a text id.
#include "foundation/qtsupport/translations.h"
#include "support/controltexts.h"
#include "support/textsfit.h"
#include "views/valuedialogs/attraudioeditdialog.h"
#include "views/valuedialogs/attrusereditdialog.h"
#include "views/valuedialogs/attrvertextranseditdialog.h"

#include <gtest/gtest.h>

namespace {

using kvtest::expectControlTexts;

// Both tests share one precondition, the loaded catalogue, so it belongs to the suite rather than
// to each test. A new test that checks or measures dialog texts needs this fixture too.
class ValueDialogTexts : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite builds a dialog. The function returns void
    // because ASSERT_TRUE leaves it with a bare return on failure.
    static void SetUpTestSuite() { ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1)); }
};

} // namespace

TEST_F(ValueDialogTexts, TheSoundUserDataAndVertexDialogsShowTheirTexts)
{
    AttrAudioEditDialog sound(nullptr);
    expectControlTexts(sound, {{"", "Sound Editor"}, {"label", "Number of Repeats"}, {"toolButton", "..."}});
    AttrUserEditDialog user(nullptr);
    // The dialog is checked as constructed, with no user data given to it, so the byte count is
    // expected with its %d still unfilled.
    expectControlTexts(user, {{"", "User Data Editor"},
                              {"SetLastValueButton", "Set Last Updated Value"},
                              {"IntegerCheckBox", "Numeric"},
                              {"IntegerLabel", "32-bit Integer"},
                              {"RectCheckBox", "Rectangle"},
                              {"RectLeftLabel", "Left"},
                              {"RectTopLabel", "Top"},
                              {"RectRightLabel", "Right"},
                              {"RectBottomLabel", "Bottom"},
                              {"PosCheckBox", "Position"},
                              {"StringCheckBox", "String"},
                              {"StringLengthLabel", "Bytes: %d"}});
    AttrVertexTransEditDialog vertex(nullptr);
    expectControlTexts(vertex, {{"", "Edit Vertex Deformation"},
                                {"groupBox", "Vertex deformation"},
                                {"LtVertexText", "Top Left"},
                                {"RtVertexText", "Top Right"},
                                {"LbVertexText", "Buttom Left"},
                                {"RbVertexText", "Buttom Right"},
                                {"groupBox_2", "Skew"},
                                {"checkBoxAbs", "AbsolutePosition"},
                                {"ClearButton", "Reset"}});
}

// Under the program's style sheets the sound dialog's texts fit their controls: the repeat
// count's caption is not cut at its start.
TEST_F(ValueDialogTexts, TheSoundDialogsTextsFitTheirControls)
{
    // Declared before the dialog so that it outlives it: locals are destroyed in reverse order,
    // and the dialog is built, shown and torn down within the style's scope.
    kvtest::ProgramStyleScope style;
    // Stops here on failure, since text measured without the style sheets would say nothing about
    // the fit under them.
    ASSERT_TRUE(style.loaded());
    AttrAudioEditDialog sound(nullptr);
    // Qt applies style sheets and activates layouts by the time a widget is shown, so measuring
    // earlier could use sizes that are not final.
    sound.show();
    const std::vector<std::string> cut = kvtest::cutTexts(sound);
    // Prints the returned entries on failure, so the log shows what was cut and not just that the
    // list was not empty.
    EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
}

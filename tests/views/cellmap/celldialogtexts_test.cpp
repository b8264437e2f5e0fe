// The texts the cell dialogs show once the program's English catalogue is loaded: each
// control's own text, never a blank or a text id.
#include "foundation/qtsupport/translations.h"
#include "support/controltexts.h"
#include "support/textsfit.h"
#include "views/cellmap/celleditordialog.h"
#include "views/cellmap/cellmapautocelldialog.h"
#include "views/cellmap/cellmapsettingdialog.h"
#include "views/cellmap/cellreferencedialog.h"
#include "views/cellmap/celltageditordialog.h"

#include <gtest/gtest.h>

namespace {

using kvtest::expectControlTexts;

// The catalogue is loaded once for the whole suite, before the first test, because the tests read
// their texts straight after building or fetching a dialog. No test changes the language, so their
// order does not matter.
class CellDialogTexts : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1)); }
};

} // namespace

TEST_F(CellDialogTexts, TheCellEditorShowsItsFormTexts)
{
    // This is the editor's shared instance, reached through a pointer, so the test neither builds
    // nor deletes it, unlike the other dialogs here, which live on the stack.
    expectControlTexts(
        *CellEditorDialog::getInstance(),
        {{"", "Cell Pivot"},
         {"Text1", "Cell Name :"},
         {"Text2", "Position"},
         {"PositionPixelText", "Position pixels"},
         {"Button1", "Reset pivot"},
         {"CheckBox_CellEditAdjustXYPosAfterCellPivotChange", "Adjust XY position after cell pivot change"},
         {"CheckBox_CellEditAdjustXYPosEvenIfPartsAreLocked", "Adjust XY position even if parts are locked"},
         {"checkBox", "Keep pivot position"}});
    // These two texts carry values that depend on the editor's state, so only their presence is
    // checked; the control's name in the message tells which one was blank.
    for (const char* name : {"ZoomRateText", "ImageSizeText"})
        EXPECT_FALSE(kvtest::controlText(*CellEditorDialog::getInstance(), name).isEmpty()) << name;
}

TEST_F(CellDialogTexts, TheCellMapSettingsShowEveryLabelAndButton)
{
    // The dialog is never shown here: its texts must be in place once it is constructed.
    CellMapSettingDialog dialog;
    expectControlTexts(dialog, {{"OpenDefaultSettingButton", "Default Project Settings"},
                                {"CheckBox1", "Override project settings"},
                                {"Label2", "Texture Wrap Mode:"},
                                {"Label1", "Texture Filter Mode:"},
                                {"groupBox", "Optimization options"},
                                {"CheckBoxFitToImage", "Fit to image"},
                                {"CheckBoxMargeSameImage", "Merge identical images"},
                                {"CheckBoxCompressOneColor", "Compress single-color cells"},
                                {"CheckBoxIncludeZeroAlpha", "Include fully transparent pixels"},
                                {"LabelShapePadding", "Shape padding"},
                                {"Button1", "OK"},
                                {"Button2", "Cancel"}});
}

TEST_F(CellDialogTexts, TheCellMapSettingsCutNoTextAndShowTheShapePadding)
{
    // The style comes before the dialog so that the dialog is built with it, and as locals die in
    // reverse order, it also outlasts the dialog.
    kvtest::ProgramStyleScope style;
    ASSERT_TRUE(style.loaded());
    CellMapSettingDialog dialog;
    dialog.show();
    // Handles the events posted by showing the dialog, so that the layout has settled before the
    // texts are measured against their controls.
    QCoreApplication::processEvents();
    const std::vector<std::string> cut = kvtest::cutTexts(dialog);
    EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
    auto* padding = dialog.findChild<QComboBox*>(QStringLiteral("ComboBoxShapePadding"));
    // A missing combo box ends the test here, before the pointer is used.
    ASSERT_NE(padding, nullptr);
    EXPECT_EQ(padding->currentText(), QStringLiteral("0"));
}

TEST_F(CellDialogTexts, ThePickerTheTagEditorAndTheAutomaticCellsShowTheirTexts)
{
    // None of the three dialogs is shown or run modally, so the test never waits for input.
    CellReferenceDialog picker;
    expectControlTexts(picker, {{"", "Select reference cell"}, {"Tag_Label", "Tag"}});
    // The tag editor gets a null argument, so its title and buttons must not depend on it.
    CellTagEditorDialog tags(nullptr);
    expectControlTexts(tags, {{"", "Edit Cell Tag"},
                              {"AddButton", "Add"},
                              {"EditButton", "Edit"},
                              {"DeleteButton", "Delete"},
                              {"SortButton", "Sort"},
                              {"OkButton", "OK"},
                              {"CancelButton", "Cancel"}});
    CellMapAutoCellDialog automatic;
    expectControlTexts(automatic,
                       {{"labelWarn", "Animations that use deleted cells will no longer be shown correctly."}});
}

// The PSD import dialog over its option record, its questions before files are overwritten,
// the import steps around it, and the raw option editor, under Xvfb.

#include "app/optimiser/importpsdcommand.h"
#include "app/optimiser/importpsdoptioneditdialog.h"
#include "app/optimiser/psdimportdialog.h"

#include "edit/controllers/controller.h"
#include "model/message/message.h"
#include "model/message/messagedisplay.h"
#include "model/options/option.h"
#include "model/project/project.h"

#include "../tools/tooldialogtest.h"
#include "support/testenv.h"
#include "support/wholefile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <deque>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using tooltest::child;

// The texts of the boxes shown while it lives, answered in turn from answers (Yes when they
// run out).
class Asked {
public:
    // The members are set up in the order of their declaration, so the answers are in place before
    // the handler that takes from them. The handler holds this object's address until the
    // destructor replaces it.
    explicit Asked(std::deque<KvQueryResult> answers = {})
        : m_answers(std::move(answers)),
          m_previous(KvSetFallbackMessageBox([this](KvMsgDlgType, const std::string& text, unsigned) {
              shown.push_back(text);
              if (m_answers.empty())
                  return KvQueryResult_Yes;
              const KvQueryResult answer = m_answers.front();
              m_answers.pop_front();
              return answer;
          }))
    {
        KvInitMessage();
    }
    // Several of these may live at once, as in the merge test: the newest gets the boxes, and each
    // end brings back the handler before it.
    ~Asked() { KvSetFallbackMessageBox(m_previous); }
    std::vector<std::string> shown;

private:
    std::deque<KvQueryResult> m_answers;
    KvFallbackMessageBox m_previous;
};

class PsdDialog : public ::testing::Test {
protected:
    // The current project is global and decides in which folders the dialog looks for files, so
    // each test starts with none open.
    void SetUp() override { gController.SetCurrentProject(nullptr, true); }
    // Import clicked on a dialog that was never run: whether it ended, and its record.
    bool import(PsdImportDialog& dialog)
    {
        // result() reads Rejected even before anything has happened, so the finished signal is
        // what tells a dialog that ended from one that stayed open.
        int ended = 0;
        const QMetaObject::Connection counting =
            QObject::connect(&dialog, &QDialog::finished, [&ended] { ++ended; });
        child<QPushButton>(dialog, "btnImport")->click();
        // The lambda writes to a local of this call, while the dialog lives on and may be imported
        // again, so the connection is cut here.
        QObject::disconnect(counting);
        return ended == 1 && dialog.result() == QDialog::Accepted;
    }
    // Files of the name in the output folder.
    ImportPsdOption existing(const std::vector<const char*>& extensions)
    {
        // The option returned below writes to these same names, which is what raises the questions
        // about overwriting.
        for (const char* extension : extensions)
            kvtest::writeFile(dir + "/hero." + extension, "x");
        ImportPsdOption option;
        option.inputPath = dir + "/hero.psd";
        option.outputpath = dir;
        option.outputname = "hero";
        return option;
    }
    std::string question(const std::string& path) const
    {
        // The space after the line break belongs to the text, as the tests compare it whole.
        return path + " already exists.\n Overwrite?";
    }

    tooltest::EnglishTexts english;
    std::string dir = kvtest::makeTempDir("psddialog");
};

TEST_F(PsdDialog, AnInputPathNamesTheOutput)
{
    PsdImportDialog dialog;
    dialog.setOption(ImportPsdOption());
    // Setting the text is enough to derive the name. Folder and extension are taken off, so
    // /art/hero/walk.psd gives walk.
    child<QLineEdit>(dialog, "textEditInputFile")->setText(QStringLiteral("/art/hero/walk.psd"));
    EXPECT_EQ(child<QLineEdit>(dialog, "textEditOutputFilename")->text(), QStringLiteral("walk"));
    EXPECT_EQ(dialog.getOption().outputname, "walk");

    // The stored name wins over the one the input path suggests.
    ImportPsdOption option;
    // This path alone would suggest the name run, so filling the input box must not let the
    // derived name replace the stored hero.
    option.inputPath = "/art/run.psd";
    option.outputname = "hero";
    dialog.setOption(option);
    EXPECT_EQ(dialog.getOption().outputname, "hero");
}

// A combo box can only give back its own rows. The width 300 and the mode diagonal match none, so
// they come back as 0 and an empty string, while the listed height 2048 returns unchanged.
TEST_F(PsdDialog, ValuesOutsideTheListsSelectNothingAndComeBackEmpty)
{
    PsdImportDialog dialog;
    ImportPsdOption option;
    option.sortmode = "diagonal";
    option.texture_width = 300;
    option.texture_height = 2048;
    option.canvas_size = 1;
    dialog.setOption(option);
    EXPECT_EQ(child<QComboBox>(dialog, "comboBoxSortMode")->currentIndex(), -1);
    EXPECT_EQ(child<QComboBox>(dialog, "comboBoxTextureWidth")->currentIndex(), -1);
    const ImportPsdOption back = dialog.getOption();
    EXPECT_EQ(back.sortmode, "");
    EXPECT_EQ(back.texture_width, 0);
    EXPECT_EQ(back.texture_height, 2048);
    EXPECT_EQ(back.canvas_size, 1);

    option.sortmode = "hmax";
    // 0 is a row of its own, shown as Auto. A width that matched no row comes back as 0 and so
    // would read as Auto if that record were shown again.
    option.texture_width = 0;
    dialog.setOption(option);
    EXPECT_EQ(child<QComboBox>(dialog, "comboBoxTextureWidth")->currentText(), QStringLiteral("Auto"));
    EXPECT_EQ(dialog.getOption().sortmode, "hmax");
}

// The flag is derived and not kept: it is on when a new project or an animation pack is written,
// and off when neither is.
TEST_F(PsdDialog, OverwriteFollowsTheNewProjectOrTheAnimationBox)
{
    struct Case {
        bool kvpj, kvae, overwrite;
    };
    for (const Case c : {Case{true, false, true}, Case{true, true, true}, Case{false, true, true},
                         Case{false, false, false}}) {
        PsdImportDialog dialog;
        ImportPsdOption option;
        option.out_kvpj = c.kvpj;
        option.out_kvae = c.kvae;
        // Starts from the opposite of the expected value, so a dialog that merely passed the
        // stored flag through would fail.
        option.overwrite = !c.overwrite;
        dialog.setOption(option);
        EXPECT_EQ(dialog.getOption().overwrite, c.overwrite) << c.kvpj << c.kvae;
        // The output folder is for a new project only; the animation group for a new pack.
        EXPECT_EQ(child<QLineEdit>(dialog, "textEditOutputFolder")->isEnabled(), c.kvpj);
        EXPECT_EQ(child<QGroupBox>(dialog, "groupBoxAnimation")->isEnabled(), c.kvae);
    }
}

TEST_F(PsdDialog, WithoutTheQuestionNothingIsTestedAndOverwritingThePackStaysAsStored)
{
    for (const bool stored : {false, true}) {
        // The queued No would stop the import at the existing cell map if a question came up after
        // all.
        Asked asked({KvQueryResult_No});
        PsdImportDialog dialog;
        ImportPsdOption option = existing({"kvce", "kvae", "kvpj"});
        option.queryOverwriteFile = false;
        option.out_kvae = true;
        option.overwrite_kvae = stored;
        dialog.setOption(option);
        EXPECT_TRUE(import(dialog));
        EXPECT_TRUE(asked.shown.empty());
        // In the tests that ask, the answer decides overwrite_kvae. With the question switched
        // off, either stored value has to pass unchanged.
        EXPECT_EQ(dialog.getOption().overwrite_kvae, stored);
    }
}

// A No to the cell map or the project file stops the import and leaves the dialog open, whereas a
// No to the animation pack, in the tests below, only keeps that pack.
TEST_F(PsdDialog, AnExistingCellMapOrProjectIsAskedAboutAndNoKeepsTheDialog)
{
    {
        Asked asked({KvQueryResult_No});
        PsdImportDialog dialog;
        dialog.setOption(existing({"kvce"}));
        EXPECT_FALSE(import(dialog));
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(asked.shown, std::vector<std::string>{question(dir + "/hero.kvce")});
    }
    {
        // A new project replaces the project file of the name too.
        Asked asked({KvQueryResult_No});
        PsdImportDialog dialog;
        // Just the project file exists here, so its question is the only one to expect.
        ImportPsdOption option = existing({"kvpj"});
        option.out_kvpj = true;
        dialog.setOption(option);
        EXPECT_FALSE(import(dialog));
        EXPECT_EQ(asked.shown, std::vector<std::string>{question(dir + "/hero.kvpj")});
    }
    {
        Asked asked({KvQueryResult_Yes});
        PsdImportDialog dialog;
        dialog.setOption(existing({"kvce"}));
        EXPECT_TRUE(import(dialog));
        EXPECT_EQ(asked.shown.size(), 1u);
    }
}

// A merge looks in the open project's folder for each kind, a new project in the output folder.
// Files named hero lie in both places, so the paths in the questions tell which place was tested.
TEST_F(PsdDialog, MergingIntoTheOpenProjectAsksAboutItsFoldersOfEachKind)
{
    KvProject project(dir, "game");
    project.settings().cellMapBaseDirectory = "cells";
    project.settings().animeBaseDirectory = "anime";
    // The controller is given a pointer to a local object, so the last line of the test clears it
    // again before the project goes away.
    gController.SetCurrentProject(&project, true);
    for (const char* path : {"/cells/hero.kvce", "/anime/hero.kvae"}) {
        std::filesystem::create_directories(std::filesystem::path(dir + path).parent_path());
        kvtest::writeFile(dir + path, "x");
    }
    ImportPsdOption option = existing({"kvce", "kvae"});
    option.out_kvae = true;
    {
        // Yes lets the cell map be replaced and No keeps the pack, so the import still goes on.
        Asked asked({KvQueryResult_Yes, KvQueryResult_No});
        PsdImportDialog dialog;
        dialog.setOption(option);
        EXPECT_TRUE(import(dialog));
        EXPECT_EQ(asked.shown, (std::vector<std::string>{question(dir + "/cells/hero.kvce"),
                                                         question(dir + "/anime/hero.kvae")}));
    }
    // A new project writes into the output folder itself.
    option.out_kvpj = true;
    {
        Asked asked;
        PsdImportDialog dialog;
        dialog.setOption(option);
        EXPECT_TRUE(import(dialog));
        // No hero.kvpj exists in the folder, so making a new project adds no third question.
        EXPECT_EQ(asked.shown, (std::vector<std::string>{question(dir + "/hero.kvce"),
                                                         question(dir + "/hero.kvae")}));
    }
    gController.SetCurrentProject(nullptr, true);
}

TEST_F(PsdDialog, MergingTheCellMapAsksOnlyAboutThePackAndNoThereOnlyKeepsIt)
{
    Asked asked({KvQueryResult_No});
    PsdImportDialog dialog;
    ImportPsdOption option = existing({"kvce", "kvae"});
    // With use_oldpivot on, no question is asked about the cell map although hero.kvce exists.
    option.use_oldpivot = true;
    option.out_kvae = true;
    dialog.setOption(option);
    EXPECT_TRUE(import(dialog));
    EXPECT_EQ(asked.shown, std::vector<std::string>{question(dir + "/hero.kvae")});
    // The No ends up in the record as a false overwrite_kvae, which is how the import learns to
    // leave the pack alone.
    EXPECT_FALSE(dialog.getOption().overwrite_kvae);

    // Yes lets the converter replace it.
    Asked yes({KvQueryResult_Yes});
    // The option is the same as before, so the changed answer alone accounts for the different
    // flag.
    PsdImportDialog again;
    again.setOption(option);
    EXPECT_TRUE(import(again));
    EXPECT_TRUE(again.getOption().overwrite_kvae);

    // Without an animation pack to write, the pack is never asked about.
    Asked none({KvQueryResult_No});
    PsdImportDialog third;
    option.out_kvae = false;
    third.setOption(option);
    EXPECT_TRUE(import(third));
    EXPECT_TRUE(none.shown.empty());
}

TEST_F(PsdDialog, ACellMapPathAsLongAsTheSystemsLimitIsRefusedAndKeepsTheDialog)
{
    Asked asked;
    PsdImportDialog dialog;
    ImportPsdOption option;
    // "/<outputpath>/x.kvce": 1024 bytes.
    option.outputpath = "/" + std::string(1024 - 8, 'p');
    option.outputname = "x";
    dialog.setOption(option);
    EXPECT_FALSE(import(dialog));
    const std::string path = option.outputpath + "/x.kvce";
    ASSERT_EQ(path.size(), 1024u);
    ASSERT_EQ(asked.shown.size(), 1u);
    EXPECT_EQ(asked.shown[0], "The length of the file path exceeds the OS limit.\n" + path +
                                  "\nPlease adjust it to within 1024 characters.");
    // One byte shorter passes.
    option.outputpath.pop_back();
    dialog.setOption(option);
    // 1023 bytes pass, so the limit excludes 1024 itself.
    EXPECT_TRUE(import(dialog));
}

TEST_F(PsdDialog, CloseRejectsButTheEditsReachTheOptionFile)
{
    tooltest::makeDataFolder();
    // Starts from a default record, so what is found at the end comes from this dialog and from
    // the path given to the command.
    KvOption::getInstance()->importPsdOption = ImportPsdOption();
    bool ran = false;
    // Armed before the command, which blocks in the dialog until the step closes it.
    tooltest::whenShown<PsdImportDialog>(
        [](PsdImportDialog& d) {
            // No project is open: a new one is made, in the user's folder.
            EXPECT_FALSE(child<QCheckBox>(d, "checkBoxCreateNewProject")->isEnabled());
            EXPECT_TRUE(child<QCheckBox>(d, "checkBoxCreateNewProject")->isChecked());
            EXPECT_FALSE(child<QLineEdit>(d, "textEditOutputFolder")->text().isEmpty());
            EXPECT_EQ(child<QLineEdit>(d, "textEditOutputFilename")->text(), QStringLiteral("walk"));
            // This box edits pading_shape: the 9 set here is looked for below, in the record and
            // in the file.
            child<QSpinBox>(d, "integerEditCellMargin")->setValue(9);
            child<QLineEdit>(d, "textEditOutputFilename")->setText(QStringLiteral("edited"));
            child<QPushButton>(d, "btnClose")->click();
            EXPECT_EQ(d.result(), QDialog::Rejected);
        },
        &ran);
    // True does not mean that Import was pressed, as the step has just closed the dialog with
    // Rejected.
    EXPECT_TRUE(KvImportPsdFile(dir + "/walk.psd", nullptr));
    EXPECT_TRUE(ran);
    const ImportPsdOption& stored = KvOption::getInstance()->importPsdOption;
    EXPECT_EQ(stored.pading_shape, 9);
    EXPECT_EQ(stored.outputname, "edited");
    EXPECT_EQ(stored.inputPath, dir + "/walk.psd");
    // The file is read as text, apart from the record in memory, to show that the edits were
    // written out as well.
    const std::string file = kvtest::readFile(KvOption::defaultFilePath());
    EXPECT_NE(file.find("<pading_shape>9</pading_shape>"), std::string::npos);
    EXPECT_NE(file.find("<outputname>edited</outputname>"), std::string::npos);
}

// This editor shows the raw record. The mode diagonal, which the import dialog cannot hold,
// survives in a line edit, while numbers are bound by their spin boxes, so 12000 becomes 9999.
TEST(PsdOptionEditor, ShowsTheRecordClampedAndTakesItBackOnClose)
{
    ImportPsdOptionEditDialog dialog(nullptr);
    ImportPsdOption option;
    option.texture_width = 12000;
    option.sortmode = "diagonal";
    option.inputPath = "/art/walk.psd";
    option.overwrite_kvae = true;
    option.queryOverwriteFile = false;
    option.use_layer_root = true;
    dialog.setOption(option);
    dialog.show();
    EXPECT_EQ(child<QSpinBox>(dialog, "spinBox_texture_width")->value(), 9999);
    EXPECT_EQ(child<QLineEdit>(dialog, "lineEdit_sortmode")->text(), QStringLiteral("diagonal"));
    EXPECT_TRUE(child<QCheckBox>(dialog, "checkBox_use_layer_root")->isChecked());
    child<QSpinBox>(dialog, "spinBox_add_priority")->setValue(5);
    // Nothing is taken back before the close.
    EXPECT_EQ(dialog.getOption().add_priority, 10);
    dialog.close();
    // The whole record is compared, so fields that were not edited have to come back too, among
    // them inputPath, for which the editor has no label.
    ImportPsdOption expected = option;
    expected.texture_width = 9999;
    expected.add_priority = 5;
    EXPECT_EQ(dialog.getOption(), expected);
}

TEST(PsdOptionEditor, HasOneRowPerSwitchLabelledWithItsKey)
{
    ImportPsdOptionEditDialog dialog(nullptr);
    for (const char* key : {"outputpath", "outputname", "out_kvpj", "out_kvae", "overwrite", "texture_width",
                            "texture_height", "sortmode", "pack_padding", "pading_shape", "padding_innner",
                            "use_oldpivot", "use_layer_pivot", "padding_border", "use_layer_root",
                            "add_null", "add_priority", "canvas_size"}) {
        // Labels are found by object name, "label_" followed by the key, so a key and its label
        // have to be renamed together.
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("label_") + QLatin1String(key));
        // Stops the test on a missing label, as the next check goes through the pointer.
        ASSERT_NE(label, nullptr) << key;
        EXPECT_EQ(label->text(), QLatin1String(key));
    }
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("label_inputPath")), nullptr);
}

} // namespace

// The fixture's english member is set up before the dialog is built, so the dialog's texts are
// English from the start.
TEST_F(PsdDialog, GroupsLabelsAndHintsReadAsTheirEnglishTexts)
{
    PsdImportDialog dialog;
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Import PSD");
    const std::pair<const char*, const char*> groups[] = {{"groupBoxInput", "Input settings"},
                                                          {"groupBoxOutput", "Output settings"},
                                                          {"groupBoxCellmap", "Cellmap Setting"},
                                                          {"groupBoxAnimation", "Animation settings"}};
    for (const auto& [name, title] : groups)
        EXPECT_EQ(child<QGroupBox>(dialog, name)->title().toStdString(), title) << name;
    const std::pair<const char*, const char*> boxes[] = {{"checkBoxCreateAnimation", "Create kvae file(Setup data)"},
                                                         {"checkBoxQueryOverwriteFile", "Query overwriting file"},
                                                         {"checkBoxMergeCellmap", "Use existing cell pivot"},
                                                         {"checkBoxAddNullPart", "Add NULL part"}};
    for (const auto& [name, text] : boxes)
        EXPECT_EQ(child<QCheckBox>(dialog, name)->text().toStdString(), text) << name;
    EXPECT_EQ(child<QLabel>(dialog, "labelSortMode")->text().toStdString(), "Sort by");
    EXPECT_EQ(child<QCheckBox>(dialog, "checkBoxAddNullPart")->toolTip().toStdString(),
              "A NULL part is inserted into the parent of each part created by converting the layer.");
    EXPECT_EQ(child<QLabel>(dialog, "labelCellMargin")->toolTip().toStdString(),
              "Specifies the amount of space between adjacent cells in pixels.");
    auto* sort = child<QComboBox>(dialog, "comboBoxSortMode");
    // Checked first and fatal, so the row at index 3 below exists and is known to be the last one.
    ASSERT_EQ(sort->count(), 4);
    EXPECT_EQ(sort->itemText(0).toStdString(), "Area");
    EXPECT_EQ(sort->itemText(3).toStdString(), "Layer name");
}

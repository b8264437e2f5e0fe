// The optimiser dialog and the "OptimizeProject" steps around the run, on project files in a
// temporary folder, under Xvfb.

#include "app/optimiser/optimizeproject.h"
#include "app/optimiser/projectoptimizedialog.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/currentpack.h"
#include "edit/controllers/editorviewport.h"
#include "views/panels/parttreewidget.h"
#include "model/message/message.h"
#include "model/message/messagedisplay.h"
#include "model/options/option.h"

#include "../tools/tooldialogtest.h"
#include "support/hookscope.h"
#include "support/testenv.h"
#include "support/wholefile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using tooltest::child;
using Option = KvProjectOptimizer::Option;

// The texts of the messages shown while it lives; every box answers OK.
class Notices {
public:
    // Installing the handler returns the one in force before, which m_previous keeps for the
    // destructor. The lambda holds this object's address, and shown is declared ahead of
    // m_previous, so the list exists before the handler can write to it.
    Notices()
        : m_previous(KvSetFallbackMessageBox([this](KvMsgDlgType, const std::string& text, unsigned) {
              shown.push_back(text);
              return KvQueryResult{};
          }))
    {
    }
    // Puts the earlier handler back, so nested recorders have to end in the reverse order of their
    // start, as locals of a scope do.
    ~Notices() { KvSetFallbackMessageBox(m_previous); }
    // Leaves the list empty, so each call reports just what was shown since the one before. The OK
    // test relies on this to tie one message to one click.
    std::vector<std::string> take() { return std::exchange(shown, {}); }
    std::vector<std::string> shown;

private:
    KvFallbackMessageBox m_previous;
};

class OptimizeDialog : public ::testing::Test {
protected:
    // Runs the dialog on option; step answers it.
    Option run(const Option& option, std::function<void(ProjectOptimizeDialog&)> step,
               int* result = nullptr)
    {
        ProjectOptimizeDialog dialog;
        dialog.SetOption(option);
        bool ran = false;
        // Armed before exec(), which blocks in its own event loop until the dialog closes. The
        // step therefore has to end the dialog itself, by OK or Cancel; ran catches a dialog that
        // closed without it.
        tooltest::whenShown(std::move(step), &ran);
        const int answer = dialog.exec();
        EXPECT_TRUE(ran);
        if (result)
            *result = answer;
        // Read whatever the answer was: GetOption reflects the widgets even after Cancel, which
        // lets tests cancel and still compare values.
        return dialog.GetOption();
    }
    static void cancel(ProjectOptimizeDialog& d) { child<QPushButton>(d, "ButtonCancel")->click(); }
    static void ok(ProjectOptimizeDialog& d) { child<QPushButton>(d, "ButtonOK")->click(); }
    static void setPaths(ProjectOptimizeDialog& d, const std::string& in, const std::string& out)
    {
        child<QLineEdit>(d, "TextBoxInput")->setText(QString::fromStdString(in));
        child<QLineEdit>(d, "TextBoxOutput")->setText(QString::fromStdString(out));
    }

    tooltest::EnglishTexts english;
    std::string dir = kvtest::makeTempDir("optimizedialog");
};

// A limit between two rows moves up to the larger one, so 3000 shows 4096, while a padding of 3
// falls to 2 and one of 6 to 4. Values past either end stop there: 100 gives 256, 20000 gives
// 8192, a padding of -1 gives 0.
TEST_F(OptimizeDialog, SizesAndPaddingsShowTheirRowAndComeBackAsTheRowsValue)
{
    struct Case {
        int limit, padding;
        const char *limitRow, *paddingRow;
        int limitBack, paddingBack;
    };
    for (const Case& c : {Case{3000, 3, "4096", "2", 4096, 2}, Case{100, 6, "256", "4", 256, 4},
                          Case{20000, 100, "8192", "8", 8192, 8}, Case{256, -1, "256", "0", 256, 0}}) {
        Option option;
        option.limitSize = c.limit;
        option.borderPadding = c.padding;
        option.shapePadding = c.padding;
        const Option back = run(option, [&](ProjectOptimizeDialog& d) {
            EXPECT_EQ(child<QComboBox>(d, "ComboBoxLimitSize")->currentText(), QLatin1String(c.limitRow));
            EXPECT_EQ(child<QComboBox>(d, "ComboBoxBorderPadding")->currentText(), QLatin1String(c.paddingRow));
            EXPECT_EQ(child<QComboBox>(d, "ComboBoxShapePadding")->currentText(), QLatin1String(c.paddingRow));
            cancel(d);
        });
        // The dialog was cancelled, yet the option carries the row's value and not the stored one,
        // as a combo box holds nothing outside its rows.
        EXPECT_EQ(back.limitSize, c.limitBack) << c.limit;
        EXPECT_EQ(back.borderPadding, c.paddingBack) << c.padding;
        EXPECT_EQ(back.shapePadding, c.paddingBack) << c.padding;
    }
    // The row functions at their edges.
    EXPECT_EQ(LimitSizeToIndex(257), 1);
    EXPECT_EQ(LimitSizeToIndex(4097), 5);
    // An index outside the list is held to its nearest end: -2 reads as the first row and 9 as the
    // last.
    EXPECT_EQ(IndexToLimitSize(-2), 256);
    EXPECT_EQ(IndexToLimitSize(9), 8192);
    EXPECT_EQ(PaddingToIndex(7), 3);
    EXPECT_EQ(IndexToPadding(9), 8);
}

// A click by the user changes the kind of input, so both paths lose their meaning and are emptied.
// Filling the widgets from an option ticks the same box but must leave the paths alone.
TEST_F(OptimizeDialog, AClickOnTheFolderBoxEmptiesThePathsAStoredRecordDoesNot)
{
    Option option;
    option.inputPath = "/p/q/r/r.kvpj";
    option.outputPath = "/p/q/optimized/r/r.kvpj";
    // Set although the input is a file: the box is then ticked but disabled, and the value still
    // has to survive the round trip.
    option.procSubFolders = true;
    const Option kept = run(option, [](ProjectOptimizeDialog& d) {
        EXPECT_EQ(child<QLineEdit>(d, "TextBoxInput")->text(), QStringLiteral("/p/q/r/r.kvpj"));
        auto* sub = child<QCheckBox>(d, "CheckBoxProcSubFolders");
        EXPECT_TRUE(sub->isChecked());
        EXPECT_FALSE(sub->isEnabled());
        cancel(d);
    });
    EXPECT_TRUE(kept.procSubFolders);
    EXPECT_EQ(kept.inputPath, option.inputPath);

    const Option clicked = run(option, [](ProjectOptimizeDialog& d) {
        // click() emits clicked, which setChecked() does not, so this takes the user's way and not
        // that of a stored record.
        child<QCheckBox>(d, "CheckBoxInputIsFolder")->click();
        EXPECT_TRUE(child<QLineEdit>(d, "TextBoxInput")->text().isEmpty());
        EXPECT_TRUE(child<QLineEdit>(d, "TextBoxOutput")->text().isEmpty());
        EXPECT_TRUE(child<QCheckBox>(d, "CheckBoxProcSubFolders")->isEnabled());
        EXPECT_FALSE(child<QToolButton>(d, "ButtonOutputAuto")->isEnabled());
        cancel(d);
    });
    EXPECT_TRUE(clicked.inputIsFolder);
    EXPECT_TRUE(clicked.inputPath.empty());
    EXPECT_TRUE(clicked.outputPath.empty());

    // The stored folder record is shown as it is.
    option.inputIsFolder = true;
    option.inputPath = "/p/q/r";
    run(option, [](ProjectOptimizeDialog& d) {
        EXPECT_EQ(child<QLineEdit>(d, "TextBoxInput")->text(), QStringLiteral("/p/q/r"));
        EXPECT_TRUE(child<QCheckBox>(d, "CheckBoxProcSubFolders")->isEnabled());
        cancel(d);
    });
}

// One dialog goes through all the bad path pairs, because a refused OK leaves it open. Each
// refusal shows exactly one message; the good pair at the end closes the dialog.
TEST_F(OptimizeDialog, OkShowsTheFirstFaultOfThePathsAndLeavesNoFileBehind)
{
    const std::string project = dir + "/in/game.kvpj";
    std::filesystem::create_directories(dir + "/in");
    kvtest::writeFile(project, "project");
    struct Case {
        std::string in, out, message;
    };
    // The first four rows each break one rule: empty input, relative input, relative output,
    // missing input. The relative one is refused although a file of that name exists below dir.
    const std::vector<Case> cases = {
        {"", dir + "/out/a.kvpj", KvGetMessageDirect_("Message_ErrorFileNameEmpty", "")},
        {"in/game.kvpj", dir + "/out/b.kvpj", KvGetMessage_(KvMessageId::ErrorFileOpenFailed, "in/game.kvpj")},
        {project, "out/c.kvpj", KvGetMessage_(KvMessageId::ErrorFileCreateFailed, "out/c.kvpj")},
        {dir + "/in/missing.kvpj", dir + "/out/d.kvpj",
         KvGetMessage_(KvMessageId::ErrorFileNotFound, (dir + "/in/missing.kvpj").c_str())},
        // The copy may neither replace its input nor go among the input's files.
        {project, project, KvGetMessage_(KvMessageId::ErrorFileCreateFailed, project.c_str())},
        {project, dir + "/in/sub/e.kvpj",
         KvGetMessage_(KvMessageId::ErrorFileCreateFailed, (dir + "/in/sub/e.kvpj").c_str())},
    };
    // These folders exist before the dialog runs, so a refusal comes from the rule under test and
    // not from a missing output folder.
    std::filesystem::create_directories(dir + "/out");
    std::filesystem::create_directories(dir + "/in/sub");
    Notices notices;
    // -1 is neither Accepted (1) nor Rejected (0), so the check at the end cannot pass on a value
    // that was not set.
    int result = -1;
    run(Option(), [&](ProjectOptimizeDialog& d) {
        for (const Case& c : cases) {
            setPaths(d, c.in, c.out);
            ok(d);
            EXPECT_TRUE(d.isVisible()) << c.in << " -> " << c.out;
            EXPECT_EQ(notices.take(), std::vector<std::string>{c.message}) << c.in << " -> " << c.out;
        }
        // One case named the project as its own output. Opening that for writing would have
        // emptied it, so its text is read again.
        EXPECT_EQ(kvtest::readFile(project), "project");
        for (const char* left : {"/out/a.kvpj", "/out/b.kvpj", "/out/d.kvpj", "/in/sub/e.kvpj"})
            EXPECT_FALSE(std::filesystem::exists(dir + left)) << left;
        // Valid paths: an empty file marks the output, and the dialog accepts.
        setPaths(d, project, dir + "/out/game.kvpj");
        ok(d);
    }, &result);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(notices.take().empty());
    EXPECT_TRUE(std::filesystem::is_regular_file(dir + "/out/game.kvpj"));
    // The dialog only claims the name with a file of zero bytes. The content comes from the
    // command's run, which a later test checks by a size above zero.
    EXPECT_EQ(std::filesystem::file_size(dir + "/out/game.kvpj"), 0u);
}

// A file keeps its own folder's name below optimized: /p/q/r/r.kvpj lies in r under /p/q, giving
// /p/q/optimized/r/r.kvpj. A folder input gives /p/q/optimized/r.
TEST_F(OptimizeDialog, OutputAutoPutsTheCopyIntoOptimizedBesideTheInputsFolder)
{
    ProjectOptimizeDialog dialog;
    EXPECT_EQ(dialog.getOutputFrom("/p/q/r/r.kvpj"), "/p/q/optimized/r/r.kvpj");
    const Option folder = run([] {
        Option o;
        o.inputIsFolder = true;
        o.inputPath = "/p/q/r";
        return o;
    }(), [](ProjectOptimizeDialog& d) {
        EXPECT_EQ(d.getOutputFrom("/p/q/r"), "/p/q/optimized/r");
        // The button replaces text already in the output box, whereas browsing for an input fills
        // that box only when it is empty.
        child<QLineEdit>(d, "TextBoxOutput")->setText(QStringLiteral("/elsewhere"));
        child<QToolButton>(d, "ButtonOutputAuto")->click();
        cancel(d);
    });
    EXPECT_EQ(folder.outputPath, "/p/q/optimized/r");

    // Existing folders give the same.
    std::filesystem::create_directories(dir + "/q/r");
    EXPECT_EQ(dialog.getOutputFrom(dir + "/q/r/r.kvpj"), dir + "/q/optimized/r/r.kvpj");
}

TEST_F(OptimizeDialog, TheHelpButtonShowsTheNoticeAndOutputAutoWaitsForAnInput)
{
    Notices notices;
    run(Option(), [&](ProjectOptimizeDialog& d) {
        EXPECT_FALSE(child<QToolButton>(d, "ButtonOutputAuto")->isEnabled());
        child<QPushButton>(d, "LimitButton")->click();
        EXPECT_EQ(notices.take(), std::vector<std::string>{KvGetMessageDirect_("Message_ProjectOptimizeNotice")});
        child<QLineEdit>(d, "TextBoxInput")->setText(QStringLiteral("/p/q/r/r.kvpj"));
        EXPECT_TRUE(child<QToolButton>(d, "ButtonOutputAuto")->isEnabled());
        EXPECT_EQ(d.minimumSize(), d.maximumSize());
        cancel(d);
    });
}

TEST_F(OptimizeDialog, InputBrowseFillsAnEmptyOutputAndLeavesAGivenOne)
{
    const std::string project = dir + "/art/hero/hero.kvpj";
    std::filesystem::create_directories(dir + "/art/hero");
    kvtest::writeFile(project, "project");
    for (const std::string& given : {std::string(), std::string("/kept/out.kvpj")}) {
        const Option back = run(Option(), [&](ProjectOptimizeDialog& d) {
            child<QLineEdit>(d, "TextBoxOutput")->setText(QString::fromStdString(given));
            // Armed before the click because the chooser runs inside it: click() returns only once
            // the chooser has closed.
            tooltest::whenShown<QFileDialog>([&](QFileDialog& chooser) {
                chooser.selectFile(QString::fromStdString(project));
                QMetaObject::invokeMethod(&chooser, "accept"); // as its Open button does
            });
            child<QToolButton>(d, "ButtonInputBrowse")->click();
            EXPECT_EQ(child<QLineEdit>(d, "TextBoxInput")->text().toStdString(), project);
            // A cancelled chooser changes nothing.
            tooltest::whenShown<QFileDialog>([](QFileDialog& chooser) { chooser.reject(); });
            child<QToolButton>(d, "ButtonInputBrowse")->click();
            EXPECT_EQ(child<QLineEdit>(d, "TextBoxInput")->text().toStdString(), project);
            cancel(d);
        });
        EXPECT_EQ(back.outputPath, given.empty() ? dir + "/art/optimized/hero/hero.kvpj" : given);
    }
}

class OptimizeCommand : public OptimizeDialog {
protected:
    void SetUp() override
    {
        tooltest::makeDataFolder();
        // Removed so that finding the file later proves that the command wrote it. On a file that
        // is not there, remove() just returns false.
        std::filesystem::remove(KvOption::defaultFilePath());
        saved = KvOption::getInstance()->projectOptimizerOption;
    }
    void TearDown() override { KvOption::getInstance()->projectOptimizerOption = saved; }
    // The command with the dialog answered by OK on these paths.
    std::vector<std::string> optimize(const std::string& in, const std::string& out, bool folder)
    {
        Notices notices;
        tooltest::whenShown<ProjectOptimizeDialog>([&](ProjectOptimizeDialog& d) {
            // The dialog opens on the stored option, which an earlier run in the same test may
            // have left on folder, so the box is clicked only when it differs. The click empties
            // both paths and so has to come before setPaths.
            if (folder != child<QCheckBox>(d, "CheckBoxInputIsFolder")->isChecked())
                child<QCheckBox>(d, "CheckBoxInputIsFolder")->click();
            setPaths(d, in, out);
            ok(d);
        });
        KvOptimizeProject(nullptr);
        return notices.take();
    }
    // Looks for one text instead of comparing the whole list, as a run may show its log beside the
    // result.
    static bool has(const std::vector<std::string>& shown, const std::string& text)
    {
        return std::find(shown.begin(), shown.end(), text) != shown.end();
    }
    Option saved;
};

TEST_F(OptimizeCommand, OkWritesTheOptimisedCopyAndStoresTheOption)
{
    std::filesystem::copy(KV_FIXTURES_DIR "/shell", dir + "/in", std::filesystem::copy_options::recursive);
    const std::vector<std::string> shown = optimize(dir + "/in/game.kvpj", dir + "/out/game/game.kvpj", false);
    // The arguments count successes first and failures second: 1 and 0 here, 0 and 1 for the
    // broken project in the next test.
    EXPECT_TRUE(has(shown, KvGetMessageDirect_("InfoConversionResult", 1, 0))) << ::testing::PrintToString(shown);
    // Existence would prove little, as the dialog itself leaves an empty file of this name.
    EXPECT_GT(std::filesystem::file_size(dir + "/out/game/game.kvpj"), 0u);
    EXPECT_EQ(KvOption::getInstance()->projectOptimizerOption.inputPath, dir + "/in/game.kvpj");
    EXPECT_TRUE(std::filesystem::exists(KvOption::defaultFilePath()));
    EXPECT_EQ(kvtest::readFile(dir + "/in/game.kvpj"), kvtest::readFile(KV_FIXTURES_DIR "/shell/game.kvpj"));
}

TEST_F(OptimizeCommand, AFailingRunAndAnEmptyFolderSayWhatHappened)
{
    std::filesystem::create_directories(dir + "/bad");
    // The file exists, so the dialog accepts it; the fault shows up only when the run reads the
    // project.
    kvtest::writeFile(dir + "/bad/game.kvpj", "not a project");
    std::vector<std::string> shown = optimize(dir + "/bad/game.kvpj", dir + "/out/game.kvpj", false);
    EXPECT_TRUE(has(shown, KvGetMessageDirect_("InfoConversionResult", 0, 1))) << ::testing::PrintToString(shown);

    std::filesystem::remove(KvOption::defaultFilePath());
    std::filesystem::create_directories(dir + "/empty");
    shown = optimize(dir + "/empty", dir + "/out", true);
    EXPECT_TRUE(has(shown, KvGetMessageDirect_("InfoConversionResultNothingDone"))) << ::testing::PrintToString(shown);
    EXPECT_TRUE(std::filesystem::exists(KvOption::defaultFilePath()));
    EXPECT_TRUE(KvOption::getInstance()->projectOptimizerOption.inputIsFolder);
}

TEST_F(OptimizeCommand, CancelRunsNothingAndStoresNothing)
{
    Notices notices;
    tooltest::whenShown<ProjectOptimizeDialog>([](ProjectOptimizeDialog& d) {
        // Changes a value first, so that storing the cancelled dialog's state would show as a
        // difference from saved.
        child<QCheckBox>(d, "CheckBoxKeepSquare")->click();
        cancel(d);
    });
    KvOptimizeProject(nullptr);
    EXPECT_TRUE(notices.take().empty());
    EXPECT_EQ(KvOption::getInstance()->projectOptimizerOption, saved);
    EXPECT_FALSE(std::filesystem::exists(KvOption::defaultFilePath()));
}

// The time line gets its animation back only at the end of the command, after the captured
// log and the result have been shown.
TEST_F(OptimizeCommand, TheTimeLineGetsItsAnimationBackAfterTheResultIsShown)
{
    // Notes the busy calls in a list that the message hook below writes to as well, which makes
    // the order between the two visible.
    struct Recorder : KvEditorViewPort {
        void projectBusy(bool busy) override { steps.push_back(busy ? "busy" : "back"); }
        std::vector<std::string> steps;
    } port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    kvtest::HookScope boxes(&KvSetFallbackMessageBox,
                            [&](KvMsgDlgType, const std::string&, unsigned) {
                                port.steps.push_back("message");
                                return KvQueryResult{};
                            });
    // An empty folder gives a single message, so the expected list has just three entries.
    std::filesystem::create_directories(dir + "/empty");
    tooltest::whenShown<ProjectOptimizeDialog>([&](ProjectOptimizeDialog& d) {
        if (!child<QCheckBox>(d, "CheckBoxInputIsFolder")->isChecked())
            child<QCheckBox>(d, "CheckBoxInputIsFolder")->click();
        setPaths(d, dir + "/empty", dir + "/out");
        ok(d);
    });
    KvOptimizeProject(nullptr);
    EXPECT_EQ(port.steps, (std::vector<std::string>{"busy", "message", "back"}));
}

} // namespace

// A click on the part tree is handed over to the editing state 5 ms later: before the run
// swaps the project, a click still pending is dropped, not handed over to the swapped one.
TEST(OptimizeQuiet, APartTreeClickNotYetHandedOverIsDroppedBeforeTheRun)
{
    edittest::EditScope scope;
    edittest::CurrentPack pack;
    pack.select("run", nullptr);
    PartTreeWidget panel;
    panel.resize(320, 420);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    panel.refresh();
    PartTreeItem* body = panel.findItem(pack.part("body"));
    ASSERT_TRUE(body);
    KvPart* before = pack.project->currentPart();
    // The body must not be current already, or the last check could not tell a dropped click from
    // one that was handed over.
    ASSERT_NE(before, pack.part("body"));
    body->updateRect();
    QTest::mouseClick(panel.treeWidget()->viewport(), Qt::LeftButton, {},
                      body->getText()->calcRect().center());
    // Makes sure that the click hit its row and is waiting; a click that missed would let the
    // checks below pass for nothing.
    ASSERT_TRUE(panel.isHandOverPending());
    KvOptimiserQuietEditor(true);
    EXPECT_FALSE(panel.isHandOverPending());
    // 40 ms is well past the 5 ms delay, so a hand-over that was still running would have changed
    // the current part by now.
    QTest::qWait(40);
    EXPECT_EQ(pack.project->currentPart(), before);
    KvOptimiserQuietEditor(false);
}

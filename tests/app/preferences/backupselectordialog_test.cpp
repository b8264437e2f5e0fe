// The backup manager under Xvfb over a copy of the fixture project: its rows, its buttons,
// and what applying, creating and deleting do on disk and to the open project.

#include "app/preferences/backupselectordialog.h"
#include "edit/controllers/controller.h"
#include "edit/preferences/backup.h"
#include "foundation/files/path.h"
#include "gui/commands/command.h"
#include "gui/tools/inputboxunit.h"
#include "model/cell/cellmap.h"
#include "model/message/message.h"
#include "model/project/project.h"

#include "backupdialogtest.h"
#include "support/loglines.h"
#include "support/shownboxes.h"
#include "support/testenv.h"
#include "support/wholefile.h"

#include <QApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <ctime>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using backuptest::child;

// A local time, as the rows show it.
std::time_t localTime(int year, int month, int day, int hour, int minute, int second)
{
    // A QDateTime built without a time zone counts as local time, so the seconds made here come
    // back as the same wall-clock text in the rows, whichever zone the tests run in.
    return static_cast<std::time_t>(
        QDateTime(QDate(year, month, day), QTime(hour, minute, second)).toSecsSinceEpoch());
}

// The row must exist: topLevelItem gives null for an index past the end. Callers therefore assert
// the row count first.
std::vector<QString> rowTexts(QTreeWidget* tree, int row)
{
    std::vector<QString> texts;
    for (int column = 0; column < tree->columnCount(); ++column)
        texts.push_back(tree->topLevelItem(row)->text(column));
    return texts;
}

// Every command run through the dispatcher, noted before it runs (or instead).
struct Dispatched {
    // The target is kept as a bare pointer and may be gone by the time a test looks at it, so it
    // serves for comparing addresses only.
    struct Call {
        QWidget* target;
        QString name;
        QString argument;
    };
    // With run true the call goes on to the hook that was in place before, so the command really
    // happens. With run false it is only noted and has no effect.
    explicit Dispatched(bool run)
    {
        previous = KvCommand::setDispatchHook(
            [this, run](QWidget* target, const QString& name, const QString& argument) {
                // Noting comes first so that the record holds even when the command closes windows
                // or the project while it runs.
                calls.push_back({target, name, argument});
                if (run && previous)
                    previous(target, name, argument);
            });
    }
    // Puts the earlier hook back. The installed lambda holds this object's address, so it must not
    // outlive the object.
    ~Dispatched() { KvCommand::setDispatchHook(previous); }
    // A copy would restore the hook a second time, while the lambda would still write to the first
    // object's list.
    Dispatched(const Dispatched&) = delete;
    Dispatched& operator=(const Dispatched&) = delete;
    std::vector<Call> calls;
    // The hook found at construction. It can be empty, which is why the lambda tests it before
    // calling on.
    KvCommand::DispatchHook previous;
};

// Each test gets a new fixture object, and with it a newly opened project and a backup root of its
// own. Tests put backups under that root, open the manager on them and then look at the rows, the
// files and the project.
class BackupSelector : public ::testing::Test {
protected:
    // An index of its own folder under the root.
    std::string writeBackup(const std::string& name, const std::string& projectPath, std::time_t time,
                            int trigger, int type, const std::string& comment = "",
                            bool applied = false)
    {
        // Only the index is written, with no copies of project files beside it. That is enough to
        // list, select and delete a backup; tests that apply one build a real backup instead.
        KvBackupInfo info;
        info.project = projectPath;
        info.time = time;
        info.trigger = trigger;
        info.type = type;
        info.comment = comment;
        info.applied = applied;
        // The folder name plays no part in the order of the rows, which comes from the time.
        // Nothing here creates the folder, so the save has to.
        const std::string path = open.root + "/" + name + "/" + KvBackup::backupInfoFileName();
        EXPECT_TRUE(info.saveToFile(path));
        return path;
    }
    // Runs the manager as the command does; step runs once it shows and must close it.
    void runManager(std::function<void(BackupSelectorDialog&)> step)
    {
        // The step has to be registered before the manager opens, because the open call returns
        // only after the dialog has closed. The flag catches a dialog that never showed, since the
        // checks inside step would then be skipped silently.
        bool ran = false;
        backuptest::whenShown<BackupSelectorDialog>([&](BackupSelectorDialog& d) {
            ran = true;
            step(d);
        });
        KvOpenBackupSelector(nullptr);
        EXPECT_TRUE(ran);
    }
    // Looked up afresh on each call rather than kept, because closing and reopening the project
    // replaces its cell maps. Gives null without a project, so tests assert it before use.
    KvCellMap* hero() const { return open.project ? open.project->getCellMapByName("hero") : nullptr; }
    std::string heroPath() const { return open.folder + "/hero.kvce"; }

    backuptest::OpenProject open;
};

// The indexes are written out of time order: a at :07, b at :09, c at :08, d in the year before.
// The rows must come out as b, c, a, d.
TEST_F(BackupSelector, TheProjectsRowsRunNewestFirstWithTheirTexts)
{
    ASSERT_TRUE(open.project);
    writeBackup("a", open.path, localTime(2026, 3, 4, 5, 6, 7), KvBackupInfo::Auto, KvBackupInfo::Diff);
    writeBackup("b", open.path, localTime(2026, 3, 4, 5, 6, 9), KvBackupInfo::Crash,
                KvBackupInfo::Diff, "", true);
    writeBackup("c", open.path, localTime(2026, 3, 4, 5, 6, 8), KvBackupInfo::Manual,
                KvBackupInfo::Full, "before tidy");
    // Neither the trigger -1 nor the type TypeNum has a text, so this row must show both columns
    // empty rather than be dropped.
    writeBackup("d", open.path, localTime(2025, 12, 31, 23, 59, 59), -1, KvBackupInfo::TypeNum);
    // Belongs to another project file and is the newest of all, so without the filter by project
    // it would turn up as the first row.
    writeBackup("e", open.folder + "/other.kvpj", localTime(2026, 3, 5, 0, 0, 0),
                KvBackupInfo::Manual, KvBackupInfo::Full, "not ours");
    runManager([](BackupSelectorDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Backup Manager"));
        auto* tree = child<QTreeWidget>(d, "treeWidget");
        const QStringList headers = {QStringLiteral("Applied"), QStringLiteral("Saved time"),
                                     QStringLiteral("Trigger"), QStringLiteral("Type"),
                                     QStringLiteral("Comment")};
        ASSERT_EQ(tree->columnCount(), 5);
        for (int column = 0; column < 5; ++column)
            EXPECT_EQ(tree->headerItem()->text(column), headers[column]);
        const std::vector<std::vector<QString>> expected = {
            {QStringLiteral("✔Applied"), QStringLiteral("2026/03/04 05:06:09"), QStringLiteral("Crash"),
             QStringLiteral("Diff"), QString()},
            {QStringLiteral("Not applied"), QStringLiteral("2026/03/04 05:06:08"),
             QStringLiteral("Manual"), QStringLiteral("Full"), QStringLiteral("before tidy")},
            {QStringLiteral("Not applied"), QStringLiteral("2026/03/04 05:06:07"), QStringLiteral("Auto"),
             QStringLiteral("Diff"), QString()},
            {QStringLiteral("Not applied"), QStringLiteral("2025/12/31 23:59:59"), QString(), QString(),
             QString()},
        };
        // Asserted, not just expected, because the loop below indexes rows and records up to this
        // size.
        ASSERT_EQ(tree->topLevelItemCount(), static_cast<int>(expected.size()));
        ASSERT_EQ(d.backupInfos.size(), expected.size());
        for (size_t row = 0; row < expected.size(); ++row)
            EXPECT_EQ(rowTexts(tree, static_cast<int>(row)), expected[row]) << row;
        // The records run parallel to the rows: index 1 is the second newest, c, the one with the
        // comment.
        EXPECT_EQ(d.backupInfos[1].comment, "before tidy");
        EXPECT_EQ(tree->topLevelItem(0)->font(0).pixelSize(), 12);
        EXPECT_EQ(tree->accessibleName(), QStringLiteral("backupselector"));
        // The trailing space belongs to the button's text, so the comparison needs it.
        EXPECT_EQ(child<QPushButton>(d, "btnOpenFolder")->text(), QStringLiteral("Open Saved Folder "));
        EXPECT_EQ(child<QPushButton>(d, "btnCreate")->text(), QStringLiteral("Create Full"));
        d.close();
    });
}

// Calls addBackups directly on a dialog that is not shown, which lets the test choose which index
// files are read and in which order.
TEST_F(BackupSelector, AnIndexThatFailsToLoadIsLoggedAndGetsNoRow)
{
    const std::string good = writeBackup("a", open.path, localTime(2026, 1, 2, 3, 4, 5),
                                         KvBackupInfo::Auto, KvBackupInfo::Diff);
    const std::string broken = open.root + "/b/" + KvBackup::backupInfoFileName();
    // The text stops before either brace is closed, so it cannot be parsed as JSON.
    kvtest::writeFile(broken, "{\"backupInfo\": {\"time\": \"2026\"");
    BackupSelectorDialog dialog;
    // Has to exist before addBackups runs, or the line logged there would not be collected.
    kvtest::LogLines log;
    // The broken index goes first, so the good one gets its row only if a failure does not end the
    // loading.
    dialog.addBackups({broken, good});
    ASSERT_EQ(dialog.backupInfos.size(), 1u);
    EXPECT_EQ(dialog.backupInfos[0].infoPath, good);
    EXPECT_EQ(child<QTreeWidget>(dialog, "treeWidget")->topLevelItemCount(), 1);
    // A collected line starts with the level's number and a colon, followed by the message.
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(),
                        std::to_string(ERR) + ":Failed to load backup info file: " + broken),
              log.lines.end());
}

TEST_F(BackupSelector, TheRowButtonsFollowTheSelectionAndCreateDiffAModifiedResource)
{
    ASSERT_TRUE(open.project && hero());
    writeBackup("a", open.path, localTime(2026, 1, 2, 3, 4, 5), KvBackupInfo::Auto, KvBackupInfo::Diff);
    runManager([](BackupSelectorDialog& d) {
        auto* tree = child<QTreeWidget>(d, "treeWidget");
        // Checks both groups together: three buttons need a selected row, the other four stay
        // enabled whatever is selected.
        const auto rowButtons = [&](bool enabled) {
            for (const char* name : {"btnApply", "btnDelete", "btnOpenFolder"})
                EXPECT_EQ(child<QPushButton>(d, name)->isEnabled(), enabled) << name;
            for (const char* name : {"btnCreate", "btnDeleteAll", "btnSettings", "btnClose"})
                EXPECT_TRUE(child<QPushButton>(d, name)->isEnabled()) << name;
        };
        rowButtons(false);
        tree->setCurrentItem(tree->topLevelItem(0));
        rowButtons(true);
        // In Qt this leaves the current item as it is and drops only the selection, so the buttons
        // have to follow the selection and not the current item.
        tree->clearSelection();
        rowButtons(false);
        d.close();
    });

    // A modified project file alone does not enable the differential backup; a modified resource
    // does.
    struct Case {
        const char* name;
        bool projectDirty, heroDirty, enabled;
    } cases[] = {{"all saved", false, false, false},
                 {"only the project file modified", true, false, false},
                 {"a cell map modified", false, true, true}};
    for (const Case& c : cases) {
        open.project->setDirty_(c.projectDirty);
        hero()->setDirty_(c.heroDirty);
        // The flags are set before the dialog is built, so a new one for each case shows the state
        // that construction gives the button.
        BackupSelectorDialog dialog;
        EXPECT_EQ(child<QPushButton>(dialog, "btnCreateDiff")->isEnabled(), c.enabled) << c.name;
    }
}

// Types the comment into the input box once it shows and confirms it; notes its limit.
void answerComment(const QString& comment, int* maxLength)
{
    // Must be called before the action that opens the box, as that action returns only once the
    // box has closed. The pointer is written from the event loop, so what it points to has to live
    // until then.
    backuptest::whenShown<InputBoxUnit>([comment, maxLength](InputBoxUnit& box) {
        auto* line = box.findChild<QLineEdit*>();
        ASSERT_TRUE(line);
        *maxLength = line->maxLength();
        // Text set by code is not a typed edit, and accept closes the box as its confirmation
        // would, which lets the waiting create go on.
        line->setText(comment);
        box.accept();
    });
}

TEST_F(BackupSelector, CreateFullAddsAManualRowThatAutomaticBackupsNeverPrune)
{
    ASSERT_TRUE(open.project && hero());
    // An automatic backup from an earlier time. It is the second row while the manager is open and
    // the one to be pruned at the end.
    const std::string old = writeBackup("old", open.path, localTime(2026, 1, 2, 3, 4, 5),
                                        KvBackupInfo::Auto, KvBackupInfo::Diff);
    std::string manual;
    int maxLength = 0;
    runManager([&](BackupSelectorDialog& d) {
        answerComment(QStringLiteral("before tidy"), &maxLength);
        // The click returns only after the comment box has been answered and the backup made, so
        // the rows can be checked straight after it.
        QTest::mouseClick(child<QPushButton>(d, "btnCreate"), Qt::LeftButton);
        auto* tree = child<QTreeWidget>(d, "treeWidget");
        ASSERT_EQ(tree->topLevelItemCount(), 2);
        const std::vector<QString> top = rowTexts(tree, 0);
        EXPECT_EQ(top[2], QStringLiteral("Manual"));
        EXPECT_EQ(top[3], QStringLiteral("Full"));
        EXPECT_EQ(top[4], QStringLiteral("before tidy"));
        // Rows and records share their order, so record 0 belongs to the top row just checked.
        manual = d.backupInfos[0].infoPath;
        d.close();
    });
    EXPECT_EQ(maxLength, 50);
    KvBackupInfo made;
    // Read back from disk, so the trigger, type and comment are known to be stored and not merely
    // shown.
    ASSERT_TRUE(made.loadFromFile(manual));
    EXPECT_EQ(made.trigger, KvBackupInfo::Manual);
    EXPECT_EQ(made.type, KvBackupInfo::Full);
    EXPECT_EQ(made.comment, "before tidy");
    // The index lies in the backup's own folder, which lies in the root, hence two steps up.
    EXPECT_EQ(fs::path(manual).parent_path().parent_path(), fs::path(open.root));

    // Listing keeps one backup per second; the automatic ones below must not share the
    // manual one's.
    made.time -= 10;
    ASSERT_TRUE(made.saveToFile(manual));
    // Two automatic backups, keeping one: the older automatic one goes, the manual one stays.
    KvBackupSettings settings = KvAutoBackup::instance()->getSettings();
    // With a limit of one, the manual backup would have to go too if it counted towards the limit.
    // The new settings must be handed over through init before the first doBackup.
    settings.numOfHistorySaved = 1;
    KvAutoBackup::instance()->init(settings);
    // Gives the automatic backups a modified resource to save.
    hero()->setDirty_(true);
    KvAutoBackup::instance()->doBackup();
    KvAutoBackup::instance()->doBackup();
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(manual));
}

// Follows a create that fails from the comment box to the error box, and checks that neither a row
// nor anything on disk is left over.
TEST_F(BackupSelector, ACreateThatWritesNothingShowsTheFailureAndAddsNoRow)
{
    ASSERT_TRUE(open.project && hero());
    hero()->setDirty_(true);
    // The one modified resource is marked missing, so although the project has changes there is
    // nothing that can be written.
    hero()->missing = true;
    edittest::Boxes boxes(KvQueryResult_Ok);
    int maxLength = 0;
    runManager([&](BackupSelectorDialog& d) {
        answerComment(QStringLiteral("nothing"), &maxLength);
        d.createBackup(false);
        EXPECT_EQ(child<QTreeWidget>(d, "treeWidget")->topLevelItemCount(), 0);
        d.close();
    });
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].type, KvMsgDlgType_Error);
    EXPECT_EQ(boxes.shown[0].text, KvGetMessageDirect_("FailedToCreateBackup"));
    EXPECT_EQ(boxes.shown[0].buttons, static_cast<unsigned>(KvMsgDlgBtn_Close));
    // Either outcome is accepted: the root was not created at all, or it holds nothing, so no
    // half-made backup folder stays behind.
    EXPECT_TRUE(!fs::exists(open.root) || fs::is_empty(open.root));
    // Put back before the fixture closes the project.
    hero()->missing = false;
}

// Three states of the cell map are kept apart here: the file as first read (onDisk), the changed
// one inside the backup (copy), and the changed, unsaved one in memory. The tests tell what
// applying did by which of the two texts the file holds afterwards.
class BackupSelectorApply : public BackupSelector {
protected:
    // A manual differential backup of the cell map with a changed export path, which stays
    // changed and unsaved in the open project.
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests below can
        // rely on what is built here.
        ASSERT_TRUE(open.project && hero());
        // Read before the cell map is changed, as the text to compare with when nothing should
        // have been written.
        onDisk = kvtest::readFile(heroPath());
        hero()->exportPath = "export/restored";
        hero()->setDirty_(true);
        KvBackupInfo info;
        info.trigger = KvBackupInfo::Manual;
        KvBackupParams params;
        params.project = open.project;
        // The folder path ends in a separator, so the file names below are appended to it
        // directly.
        params.backupPath = KvMakeBackupFolder(open.root);
        ASSERT_TRUE(KvCreateBackup(&info, params));
        indexPath = params.backupPath + KvBackup::backupInfoFileName();
        copy = kvtest::readFile(params.backupPath + "hero.kvce");
        // If the two texts were equal, comparing the file with either one later would prove
        // nothing.
        ASSERT_NE(copy, onDisk);
    }
    // The row is selected first because the button is disabled without a selection. The click
    // returns after any box it raised has been answered.
    void applyRow0(BackupSelectorDialog& d)
    {
        auto* tree = child<QTreeWidget>(d, "treeWidget");
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        tree->setCurrentItem(tree->topLevelItem(0));
        QTest::mouseClick(child<QPushButton>(d, "btnApply"), Qt::LeftButton);
    }
    // Reads the index from disk instead of the dialog's record, so it also works once the dialog
    // has gone. An index that cannot be loaded counts as not applied.
    bool applied() const
    {
        KvBackupInfo info;
        return info.loadFromFile(indexPath) && info.applied;
    }
    std::string onDisk, copy, indexPath;
};

TEST_F(BackupSelectorApply, NoToTheQuestionLeavesProjectAndBackupsAlone)
{
    edittest::Boxes boxes(KvQueryResult_No);
    Dispatched commands(true);
    runManager([&](BackupSelectorDialog& d) {
        applyRow0(d);
        EXPECT_TRUE(d.isVisible());
        // A double click on the row asks the same.
        auto* tree = child<QTreeWidget>(d, "treeWidget");
        // The rectangle is in the viewport's coordinates, so the clicks go to the viewport and not
        // to the tree.
        const QRect row = tree->visualItemRect(tree->topLevelItem(0));
        // The view takes a double click only on the row the press before it hit.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        EXPECT_TRUE(d.isVisible());
        d.close();
    });
    // One question came from the button and one from the double click; the single click in between
    // raised none.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text, boxes.shown[0].text);
    EXPECT_EQ(boxes.shown[0].text, KvGetMessageDirect_("QueryLostChangesAndApplyBackup"));
    EXPECT_EQ(boxes.shown[0].buttons, static_cast<unsigned>(KvMsgDlgBtn_Yes | KvMsgDlgBtn_No));
    // Applying sends its commands from the event loop shortly after the dialog closes. Without
    // this wait the list could be empty merely because they had not run yet.
    QTest::qWait(50);
    EXPECT_TRUE(commands.calls.empty());
    EXPECT_EQ(kvtest::readFile(heroPath()), onDisk);
    EXPECT_FALSE(applied());
    // The unsaved change survives too: the cell map is still modified and keeps its new export
    // path.
    EXPECT_TRUE(hero()->isDirty());
    EXPECT_EQ(hero()->exportPath, "export/restored");
}

TEST_F(BackupSelectorApply, YesRestoresClosesAndReopensTheProjectAMillisecondLater)
{
    edittest::Boxes boxes(KvQueryResult_Yes);
    Dispatched commands(true);
    // This step does not close the dialog. Applying has to do that itself, or runManager would not
    // return.
    runManager([&](BackupSelectorDialog& d) { applyRow0(d); });
    ASSERT_EQ(boxes.shown.size(), 1u);
    // The dialog has gone before the project closes.
    EXPECT_TRUE(commands.calls.empty());
    // The file is already restored and the index marked while the old project is still open;
    // reopening only loads the result.
    EXPECT_EQ(kvtest::readFile(heroPath()), copy);
    EXPECT_TRUE(applied());
    // The commands are noted before they run, but the condition is tested only between rounds of
    // event handling, so both have finished when the wait ends.
    ASSERT_TRUE(QTest::qWaitFor([&] { return commands.calls.size() >= 2; }, 5000));
    EXPECT_EQ(commands.calls[0].name, QStringLiteral("CloseProject"));
    // The open project still has unsaved changes, and the user has already agreed to lose them in
    // the box above.
    EXPECT_EQ(commands.calls[0].argument, QStringLiteral("NoQuery"));
    EXPECT_EQ(commands.calls[1].name, QStringLiteral("OpenProject"));
    EXPECT_EQ(commands.calls[1].argument.toStdString(), open.path);
    // The old pointer went stale when the project closed. hero() and the fixture both go through
    // open.project, so it must be renewed before either uses it.
    open.project = gController.getProject();
    ASSERT_TRUE(open.project && hero());
    EXPECT_EQ(hero()->exportPath, "export/restored");
    EXPECT_FALSE(hero()->isDirty());
}

TEST_F(BackupSelectorApply, AFailedApplyShowsTheFailureKeepsTheDialogAndWritesNothing)
{
    // A truncated copy fails the check before any file is written.
    const std::string copyPath = fs::path(indexPath).parent_path().string() + "/hero.kvce";
    kvtest::writeFile(copyPath, copy.substr(0, copy.size() / 2));
    // With nothing modified there is no question about lost changes, so the single box expected
    // below is the error itself.
    hero()->setDirty_(false);
    edittest::Boxes boxes(KvQueryResult_Ok);
    runManager([&](BackupSelectorDialog& d) {
        applyRow0(d);
        EXPECT_TRUE(d.isVisible());
        d.close();
    });
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].type, KvMsgDlgType_Error);
    // The box names the file and why.
    EXPECT_EQ(boxes.shown[0].text,
              KvGetMessageDirect_("FailedToApplyBackup", (heroPath() + ": the backup's copy of it is damaged").c_str()));
    // The damage is found in the backup's copy, and the project's own file keeps its first text.
    EXPECT_EQ(kvtest::readFile(heroPath()), onDisk);
    EXPECT_FALSE(applied());
}

// Newest first, the rows are crash (:07), automatic (:06) and manual (:05). The fourth backup
// belongs to another project: it gets no row and must survive both kinds of delete.
TEST_F(BackupSelector, DeleteRemovesTheRowsBackupAndDeleteAllEveryOneOfThisProject)
{
    const std::string manual = writeBackup("a", open.path, localTime(2026, 1, 2, 3, 4, 5),
                                           KvBackupInfo::Manual, KvBackupInfo::Full, "keep?");
    const std::string automatic = writeBackup("b", open.path, localTime(2026, 1, 2, 3, 4, 6),
                                              KvBackupInfo::Auto, KvBackupInfo::Diff);
    const std::string crash = writeBackup("c", open.path, localTime(2026, 1, 2, 3, 4, 7),
                                          KvBackupInfo::Crash, KvBackupInfo::Diff);
    const std::string other = writeBackup("d", open.folder + "/other.kvpj",
                                          localTime(2026, 1, 2, 3, 4, 8), KvBackupInfo::Auto,
                                          KvBackupInfo::Diff);
    runManager([&](BackupSelectorDialog& d) {
        auto* tree = child<QTreeWidget>(d, "treeWidget");
        ASSERT_EQ(tree->topLevelItemCount(), 3);
        // Row 1 is the automatic backup, with a neighbour on each side, so removing the wrong row
        // or record would show.
        tree->setCurrentItem(tree->topLevelItem(1));
        QTest::mouseClick(child<QPushButton>(d, "btnDelete"), Qt::LeftButton);
        EXPECT_FALSE(fs::exists(fs::path(automatic).parent_path()));
        ASSERT_EQ(tree->topLevelItemCount(), 2);
        ASSERT_EQ(d.backupInfos.size(), 2u);
        EXPECT_EQ(d.backupInfos[0].infoPath, crash);
        EXPECT_EQ(d.backupInfos[1].infoPath, manual);
        {
            // A scope of its own, so that the object answering No is gone before the one answering
            // Yes is made.
            edittest::Boxes boxes(KvQueryResult_No);
            QTest::mouseClick(child<QPushButton>(d, "btnDeleteAll"), Qt::LeftButton);
            EXPECT_EQ(boxes.shown.size(), 1u);
            EXPECT_TRUE(fs::exists(manual) && fs::exists(crash));
            EXPECT_EQ(tree->topLevelItemCount(), 2);
        }
        edittest::Boxes boxes(KvQueryResult_Yes);
        QTest::mouseClick(child<QPushButton>(d, "btnDeleteAll"), Qt::LeftButton);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].type, KvMsgDlgType_Warning);
        EXPECT_EQ(boxes.shown[0].text, KvGetMessageDirect_("QueryContinueToDeleteAllBackups"));
        EXPECT_EQ(tree->topLevelItemCount(), 0);
        EXPECT_TRUE(d.backupInfos.empty());
        d.close();
    });
    EXPECT_FALSE(fs::exists(fs::path(manual).parent_path()));
    EXPECT_FALSE(fs::exists(fs::path(crash).parent_path()));
    EXPECT_TRUE(fs::exists(other));
    // A newly opened manager lists what is on disk, which shows that the backups went and not only
    // their rows.
    runManager([](BackupSelectorDialog& d) {
        EXPECT_EQ(child<QTreeWidget>(d, "treeWidget")->topLevelItemCount(), 0);
        d.close();
    });
}

TEST_F(BackupSelector, OpenFolderHandsTheRowsFolderOverAndSettingsRunsItsCommandOnTheManager)
{
    const std::string index = writeBackup("20260102_030405", open.path,
                                          localTime(2026, 1, 2, 3, 4, 5), KvBackupInfo::Auto,
                                          KvBackupInfo::Diff);
    backuptest::Opener& opener = backuptest::Opener::instance();
    // The opener is shared by the whole program, so addresses noted by earlier tests have to be
    // dropped first.
    opener.clear();
    // Commands are only noted here, so the settings dialog does not open on top of the manager.
    Dispatched commands(false);
    // Compared after the manager has gone, so only the address counts and it is not followed.
    QWidget* manager = nullptr;
    runManager([&](BackupSelectorDialog& d) {
        manager = &d;
        auto* tree = child<QTreeWidget>(d, "treeWidget");
        tree->setCurrentItem(tree->topLevelItem(0));
        QTest::mouseClick(child<QPushButton>(d, "btnOpenFolder"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(d, "btnSettings"), Qt::LeftButton);
        d.close();
    });
    // The address is noted by a separate program, so it may arrive some time after the click.
    const std::vector<std::string> opened = opener.wait(1);
    ASSERT_EQ(opened.size(), 1u);
    // The row's record holds the index path; what is handed over is the folder around it, as a
    // file URL without a trailing separator.
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString(open.root + "/20260102_030405"))
                             .toString()
                             .toStdString());
    ASSERT_EQ(commands.calls.size(), 1u);
    EXPECT_EQ(commands.calls[0].name, QStringLiteral("OpenBackupSetting"));
    EXPECT_TRUE(commands.calls[0].argument.isEmpty());
    EXPECT_EQ(commands.calls[0].target, manager);
}

} // namespace

// Opening, creating and closing projects by command on a copy of the shell's fixture
// project: what becomes current, what the option file and the recent list remember, the
// relinking of moved files and the crash backups offered once.

#include "app/commands/dispatchtest.h"

#include "support/shownboxes.h"

#include "gui/commands/command.h"
#include "app/commands/projectservices.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/filechooser.h"
#include "app/shell/shellprojectservices.h"
#include "app/profile/userprofile.h"
#include "foundation/files/path.h"
#include "foundation/text/pseudonym.h"
#include "model/cell/cellmap.h"
#include "model/options/option.h"
#include "model/project/currentproject.h"
#include "model/project/project.h"

#include "support/testenv.h"
#include "support/wholefile.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace dispatchtest;
using edittest::Boxes;

namespace {

// The shell's answers, with the dialogs and backups of a test.
class TestServices : public KvShellProjectServices {
public:
    // Counts each request and hands back the prepared path. A test that leaves chosen unset gets a
    // null string, which is how a chooser closed without a choice is played.
    QString chooseProjectToOpen(const QString&) override
    {
        ++chooserShown;
        return chosen;
    }
    // Plays the relink dialog in three steps: note what was asked, let the test disturb the disk,
    // then fill in new paths by entry name. An entry whose name is not in newPaths keeps the path
    // it came with, and the result is accepted or refused by acceptRelink alone.
    bool adjustLinks(std::vector<KvLinkAdjustEntry>& entries) override
    {
        // The copy is taken before the loop below edits the entries, so relinkAsked shows them as
        // the command passed them in. Its size is also the number of relink passes.
        relinkAsked.push_back(entries);
        // Runs between the first load and the reload, the one moment at which a test can make the
        // second load fail after the first one worked.
        if (beforeReload)
            beforeReload();
        for (KvLinkAdjustEntry& e : entries)
            if (auto it = newPaths.find(e.name); it != newPaths.end())
                e.path = it->second;
        return acceptRelink;
    }
    // Returns a copy of the list, so a change the command makes to a record reaches backups only
    // by way of saveBackupInfo.
    std::vector<KvBackupRecord> listBackups(KvProject*, const std::string&) override
    {
        return backups;
    }
    // Replaces the stored record that has the same infoPath, so the next listBackups shows the new
    // flags. A record with an unknown infoPath changes nothing, and the answer is still true.
    bool saveBackupInfo(const KvBackupRecord& record) override
    {
        for (KvBackupRecord& b : backups)
            if (b.infoPath == record.infoPath)
                b = record;
        return true;
    }
    // The request is noted as "folder|comment" before the outcome is given, so a copy that is told
    // to fail still counts as asked for.
    bool copyCurrentProject(KvProject*, const std::string& folder, KvBackupTrigger,
                            const std::string& comment) override
    {
        safetyCopies.push_back(folder + "|" + comment);
        return copySucceeds;
    }
    // Notes the record even when the restore is told to fail. An empty applied list therefore
    // means the restore was not even tried. The error text is left as the caller passed it.
    bool applyBackup(KvProject*, const KvBackupRecord& record, std::string*) override
    {
        applied.push_back(record.infoPath);
        return applySucceeds;
    }

    QString chosen;
    int chooserShown = 0;
    // Keyed by the entry's name as the project knows it, for example "hero.kvce"; the value is the
    // full path of the file's new place.
    std::map<QString, QString> newPaths;
    bool acceptRelink = true;
    std::function<void()> beforeReload;
    std::vector<std::vector<KvLinkAdjustEntry>> relinkAsked;
    std::vector<KvBackupRecord> backups;
    bool copySucceeds = true;
    bool applySucceeds = true;
    std::vector<std::string> safetyCopies;
    std::vector<std::string> applied;
};

// Gives each test its own temporary copy of the fixture project, because the tests rename, delete
// and replace its files. Commands go through run() as they would in the editor, and the outcome is
// read from the controller, the options, the profile file and the recorded calls in services.
class ProjectCommands : public DispatchTest {
protected:
    void SetUp() override
    {
        DispatchTest::SetUp();
        dir = kvtest::makeTempDir("open");
        for (const char* name : {"game.kvpj", "hero.kvae", "hero.kvce", "ui.kvce", "sheet.png"})
            std::filesystem::copy_file(kvtest::fixture(std::string("shell/") + name),
                                       dir + "/" + name);
        path = QString::fromStdString(dir + "/game.kvpj");
        // The data folder, which start-up makes.
        for (const std::string& file : {KvOption::defaultFilePath(), KvUserProfile::filePath()})
            std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        // Opening or creating a project changes the last folder, and some tests set the
        // create-folder switch. The option object outlives a test, so both values are kept here
        // and put back in TearDown.
        m_lastDir = KvOption::getInstance()->lastProjectDirectory;
        m_createFolder = KvOption::getInstance()->newProjectCreateFolder;
    }
    // The project is closed first, while the test's services are still installed: members such as
    // servicesScope live until the fixture is destroyed, which is after TearDown.
    void TearDown() override
    {
        closeAll();
        KvOption::getInstance()->lastProjectDirectory = m_lastDir;
        KvOption::getInstance()->newProjectCreateFolder = m_createFolder;
        DispatchTest::TearDown();
    }
    // The current project is held in two places, the controller and the model's own pointer. Both
    // have to be cleared, or the next test or round would start with a stale one.
    static void closeAll()
    {
        gController.SetCurrentProject(nullptr, false);
        setCurrentKvProject(nullptr);
    }
    // Reads the list from the profile file and not from memory, so a match proves that it was
    // written. Text that is no JSON, or has no "RecentProjects" array, gives an empty list.
    static QStringList recent()
    {
        const QJsonObject root =
            QJsonDocument::fromJson(QByteArray::fromStdString(kvtest::readFile(KvUserProfile::filePath())))
                .object();
        QStringList out;
        for (const QJsonValue& v : root.value("RecentProjects").toArray())
            out.append(v.toString());
        return out;
    }
    // Builds the whole line, such as "command:OpenProject arg:" followed by the path. The test
    // that expects it switches logCommand on first.
    bool commandLogged(const QString& name, const QString& argument) const
    {
        return log.has(1, ("command:" + name + " arg:" + argument).toStdString());
    }

    // No box of a test that expects none may wait for an answer.
    Boxes unexpected{KvQueryResult_Cancel};
    std::string dir;
    QString path;
    TestServices services;
    // Declared after services because it takes that object's address. Members are destroyed in
    // reverse order, so the scope ends before the object it points to.
    kvtest::HookScopeOf<&KvSetProjectServices> servicesScope{&KvSetProjectServices, &services};

private:
    std::string m_lastDir;
    bool m_createFolder = false;
};

// A plain TEST on purpose of the check: the fixture's servicesScope would put TestServices in
// place of the shell's own answers, and the first comparison could not hold.
TEST(ProjectCommandsInstall, TheShellAnswersTheProjectCommands)
{
    EXPECT_EQ(&KvGetProjectServices(), KvShellProjectServices::instance());
    for (const char* name : {"NewProject", "OpenProject", "CloseProject", "Exit", "Options",
                             "ProjectOptions"})
        EXPECT_TRUE(qtliblayer::KvCommandProcessor::hasOwnHandler(name)) << name;
}

TEST_F(ProjectCommands, OpeningMakesTheProjectCurrentAndRemembersIt)
{
    Boxes boxes(KvQueryResult_Ok);
    KvOption::getInstance()->logCommand = true;
    run("OpenProject", path);

    KvProject* project = gController.getProject();
    ASSERT_TRUE(project);
    EXPECT_EQ(project->filePath, path.toStdString());
    // Controller and model must name the same object, since code may ask either of them for the
    // current project.
    EXPECT_EQ(getCurrentKvProject(), project);
    EXPECT_EQ(project->animePacks().size(), 1u);
    EXPECT_EQ(KvOption::getInstance()->lastProjectDirectory, dir);
    // Looks for the folder in the file on disk; the line above has already checked the value in
    // memory.
    const std::string optionFile = kvtest::readFile(KvOption::defaultFilePath());
    EXPECT_NE(optionFile.find(dir), std::string::npos) << "the option file is written at once";
    ASSERT_FALSE(recent().isEmpty());
    EXPECT_EQ(recent().front(), path);
    EXPECT_TRUE(commandLogged("OpenProject", path));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(services.relinkAsked.empty());
    // A name without a replacement comes back unchanged, so an ordinary open must leave
    // "hero.kvce" standing for itself.
    EXPECT_TRUE(KvPseudonym::getInstance()->get("hero.kvce") == "hero.kvce");
}

// Two ways to end up without a file: a path that does not exist, which goes straight to the
// message, and an empty argument, which asks the chooser and gets nothing back. Both end in the
// same debug line and no project.
TEST_F(ProjectCommands, AMissingOrUnchosenFileWritesNoLineAndShowsNoBox)
{
    Boxes boxes(KvQueryResult_Ok);
    KvOption::getInstance()->logCommand = true;
    const QString missing = QString::fromStdString(dir + "/gone.kvpj");
    for (const QString& argument : {missing, QString()}) {
        // Emptied in each round, or the second round could pass on the line left by the first.
        QtDebugCapture::debugLines().clear();
        run("OpenProject", argument);
        EXPECT_EQ(gController.getProject(), nullptr);
        EXPECT_TRUE(QtDebugCapture::debugLines().contains(".kvpj file not found (kvcmd)"));
    }
    EXPECT_EQ(services.chooserShown, 1) << "only the empty argument asks";
    // logCommand is on here, so the missing line comes from the failed open and not from the
    // switch.
    EXPECT_FALSE(log.has(1, "command:OpenProject"));
    EXPECT_TRUE(boxes.shown.empty());
}

// The cell map is renamed on disk while the project file still names hero.kvce. The first load
// misses it, adjustLinks supplies the path of moved.kvce, and the reload has to find it there.
TEST_F(ProjectCommands, AMovedCellMapIsRelinkedAndTheReloadHasNothingMissing)
{
    Boxes boxes(KvQueryResult_Ok);
    std::filesystem::rename(dir + "/hero.kvce", dir + "/moved.kvce");
    services.newPaths[QStringLiteral("hero.kvce")] = QString::fromStdString(dir + "/moved.kvce");
    run("OpenProject", path);

    ASSERT_EQ(services.relinkAsked.size(), 1u) << "one pass: the reload finds everything";
    const std::vector<KvLinkAdjustEntry>& entries = services.relinkAsked[0];
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type, 2) << "a cell map";
    EXPECT_EQ(entries[0].name, "hero.kvce");
    EXPECT_FALSE(entries[0].flag);

    KvProject* project = gController.getProject();
    ASSERT_TRUE(project);
    // Two maps, hero and ui: the relinked one must neither be dropped nor be added a second time
    // beside the old entry.
    EXPECT_EQ(project->cellMaps().size(), 2u);
    for (const auto& [name, object] : project->getResources())
        EXPECT_FALSE(object->missing) << name;
    // The replacement is needed just for the reload. Were it kept, a later lookup of the same name
    // would still be led to moved.kvce.
    EXPECT_FALSE(KvPseudonym::getInstance()->get("hero.kvce") != "hero.kvce")
        << "the replacements are forgotten afterwards";
}

// A refusal ends the relinking after one pass, and the first load's project becomes current with
// its gaps: an object marked missing stays in the resources.
TEST_F(ProjectCommands, ARefusedRelinkKeepsTheProjectAsLoaded)
{
    Boxes boxes(KvQueryResult_Ok);
    std::filesystem::rename(dir + "/hero.kvce", dir + "/moved.kvce");
    services.acceptRelink = false;
    run("OpenProject", path);
    ASSERT_EQ(services.relinkAsked.size(), 1u);
    KvProject* project = gController.getProject();
    ASSERT_TRUE(project);
    bool someMissing = false;
    for (const auto& [name, object] : project->getResources())
        someMissing = someMissing || object->missing;
    EXPECT_TRUE(someMissing);
}

// A record that qualifies for the offer: loaded, made by a crash, and with applied and confirmed
// left at their defaults. Tests change one field to take it out of the running. The info name also
// serves as its identity in saveBackupInfo.
KvBackupRecord crashBackup(const std::string& info)
{
    KvBackupRecord record;
    record.infoPath = info;
    record.loaded = true;
    record.trigger = KvBackupTrigger::Crash;
    record.time = 1700000000;
    record.files = {"hero.kvae", "hero.kvce"};
    return record;
}

// Of three records just the first may be offered: the second was made by hand and the third is
// already applied. Answering No restores nothing but still marks the offered record confirmed,
// which keeps the second open quiet.
TEST_F(ProjectCommands, ACrashBackupIsOfferedOnceAndThenReadsConfirmed)
{
    Boxes boxes(KvQueryResult_No);
    KvBackupRecord manual = crashBackup("manual.json");
    manual.trigger = KvBackupTrigger::Manual;
    KvBackupRecord applied = crashBackup("applied.json");
    applied.applied = true;
    services.backups = {crashBackup("crash.json"), manual, applied};

    run("OpenProject", path);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].buttons, unsigned(KvMsgDlgBtn_Yes | KvMsgDlgBtn_No));
    // The box lists the record's files each followed by a space, hence the trailing space in the
    // expected text.
    EXPECT_NE(boxes.shown[0].text.find("hero.kvae hero.kvce "), std::string::npos)
        << boxes.shown[0].text;
    EXPECT_TRUE(services.backups[0].confirmed);
    EXPECT_FALSE(services.backups[1].confirmed);
    EXPECT_TRUE(services.applied.empty()) << "No restores nothing";

    // The same Boxes object covers both opens, so a count that stays at 1 means the second open
    // showed nothing.
    run("OpenProject", path);
    EXPECT_EQ(boxes.shown.size(), 1u) << "a confirmed backup is no candidate any more";
}

// The order under test is question, safety copy, restore. With Yes and a failing copy the restore
// must not be reached, and the second box reports the error. The record reads confirmed all the
// same.
TEST_F(ProjectCommands, ARestoreWithoutASafetyCopyOverwritesNothing)
{
    Boxes boxes(KvQueryResult_Yes);
    services.backups = {crashBackup("crash.json")};
    services.copySucceeds = false;
    run("OpenProject", path);
    ASSERT_EQ(services.safetyCopies.size(), 1u);
    EXPECT_TRUE(services.applied.empty());
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].type, KvMsgDlgType_Error);
    EXPECT_TRUE(services.backups[0].confirmed);
}

TEST_F(ProjectCommands, ARestoreThatFailsSaysSoInAnErrorBoxWithAClose)
{
    struct Case {
        bool copies;
        bool applies;
        const char* message;
    };
    for (const Case c : {Case{false, true, "FailedToCreateBackup"}, Case{true, false, "FailedToApplyBackup"}}) {
        SCOPED_TRACE(c.message);
        Boxes boxes(KvQueryResult_Yes);
        // Set anew in each round, because an offered record ends up confirmed and would not be
        // offered again.
        services.backups = {crashBackup("crash.json")};
        services.copySucceeds = c.copies;
        services.applySucceeds = c.applies;
        run("OpenProject", path);
        ASSERT_EQ(boxes.shown.size(), 2u);
        EXPECT_EQ(boxes.shown[1].type, KvMsgDlgType_Error);
        EXPECT_EQ(boxes.shown[1].buttons, unsigned(KvMsgDlgBtn_Close));
        // rfind with position 0 tests whether the text starts with the message. Twenty characters
        // are compared, so whatever follows in the box does not matter.
        EXPECT_EQ(boxes.shown[1].text.rfind(KvGetMessageDirect_(c.message, "").substr(0, 20), 0), 0u)
            << boxes.shown[1].text;
        closeAll();
    }
}

// The restore replaces files of a project that is already loaded, so the command has to run once
// more to read them. That second run comes from the event loop after the first has returned.
TEST_F(ProjectCommands, ARestoredBackupIsOpenedAgainFromATimer)
{
    Boxes boxes(KvQueryResult_Yes);
    services.backups = {crashBackup("crash.json")};
    run("OpenProject", path);
    ASSERT_EQ(services.applied, std::vector<std::string>{"crash.json"});
    ASSERT_EQ(services.safetyCopies.size(), 1u);
    // The recorded entry starts with the folder, so this checks that the copy went to the backup
    // folder of the services.
    EXPECT_EQ(services.safetyCopies[0].rfind(services.backupFolder(), 0), 0u);
    // Taken after run() has returned, so the count can grow only through the delayed open.
    const int before = usageCount("OpenProject");
    QElapsedTimer waited;
    waited.start();
    // Handles events in slices of up to 10 ms and gives up after two seconds, so a reopening that
    // does not come fails the test instead of hanging it.
    while (usageCount("OpenProject") == before && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(usageCount("OpenProject"), before + 1);
    ASSERT_TRUE(gController.getProject());
    EXPECT_EQ(gController.getProject()->filePath, path.toStdString());
}

TEST_F(ProjectCommands, ClosingAsksUnlessToldNotTo)
{
    Boxes boxes(KvQueryResult_Cancel);
    run("OpenProject", path);
    ASSERT_TRUE(gController.getProject());
    // A freshly loaded project has nothing to save and would close without a question.
    gController.getProject()->setDirty_(true);
    run("CloseProject");
    EXPECT_TRUE(gController.getProject()) << "Cancel keeps the project";
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].buttons,
              unsigned(KvMsgDlgBtn_Yes | KvMsgDlgBtn_No | KvMsgDlgBtn_Cancel));
    // The project is still modified, yet the argument closes it without asking; the box count
    // stays at 1.
    run("CloseProject", QStringLiteral("NoQuery"));
    EXPECT_EQ(gController.getProject(), nullptr);
    EXPECT_EQ(boxes.shown.size(), 1u);
}

// The chosen name becomes a folder as well: target/Hero.kvpj turns into target/Hero/Hero.kvpj, and
// that new folder, not target, is remembered as the last one.
TEST_F(ProjectCommands, ANewProjectGoesIntoAFolderOfItsNameWhenAsked)
{
    KvOption::getInstance()->newProjectCreateFolder = true;
    const std::string target = kvtest::makeTempDir("new");
    int asked = 0;
    kvtest::HookScope dialog(&KvSetOpenFileDialogHook, [&](KvOpenFileDialogOption& option) {
        ++asked;
        EXPECT_TRUE(option.saveMode);
        EXPECT_EQ(option.defaultExtension, "kvpj");
        option.path = target + "/Hero.kvpj";
        return true;
    });
    run("NewProject");
    EXPECT_EQ(asked, 1);
    const std::string file = target + "/Hero/Hero.kvpj";
    EXPECT_TRUE(std::filesystem::exists(file));
    ASSERT_TRUE(gController.getProject());
    EXPECT_EQ(gController.getProject()->filePath, file);
    EXPECT_EQ(KvOption::getInstance()->lastProjectDirectory, target + "/Hero");
}

// The missing folder is noticed before the open project is given up. The command shows the reason,
// returns to the chooser and stops when that is cancelled.
TEST_F(ProjectCommands, ANewProjectInAFolderThatIsNotThereSaysWhyKeepsTheOpenProjectAndAsksAgain)
{
    run("OpenProject", path);
    KvProject* open = gController.getProject();
    ASSERT_TRUE(open);
    KvOption::getInstance()->newProjectCreateFolder = false;
    const std::string missing = kvtest::makeTempDir("new") + "/gmae";
    Boxes boxes(KvQueryResult_Ok);
    int asked = 0;
    kvtest::HookScope dialog(&KvSetOpenFileDialogHook, [&](KvOpenFileDialogOption& option) {
        option.path = missing + "/game.kvpj";
        // True for the first call and false for the second, which plays a cancel. Without it the
        // command would keep asking for the same bad path.
        return ++asked == 1;
    });
    run("NewProject");
    EXPECT_EQ(asked, 2) << "the chooser comes back after the box";
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find("The folder " + missing + " does not exist."), std::string::npos)
        << boxes.shown[0].text;
    // Compares the pointer, so closing the project and loading the same file again would not pass.
    EXPECT_EQ(gController.getProject(), open) << "the open project stays";
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// The chooser names the existing game.kvpj. After No the chooser comes back, its second call
// cancels, and the file must hold the same bytes as before.
TEST_F(ProjectCommands, NoToOverwritingAsksForAnotherFile)
{
    Boxes boxes(KvQueryResult_No);
    int asked = 0;
    kvtest::HookScope dialog(&KvSetOpenFileDialogHook, [&](KvOpenFileDialogOption& option) {
        option.path = path.toStdString();
        return ++asked == 1;
    });
    const std::string before = kvtest::readFile(path.toStdString());
    run("NewProject");
    EXPECT_EQ(asked, 2) << "the chooser comes back after No";
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].buttons, unsigned(KvMsgDlgBtn_Yes | KvMsgDlgBtn_No));
    EXPECT_EQ(gController.getProject(), nullptr);
    EXPECT_EQ(kvtest::readFile(path.toStdString()), before);
}

// Removing the project file during the relink makes the second load fail. The project of the first
// load must not stay current, in the controller or in the model, and the backup step must not be
// reached although the box would say Yes.
TEST_F(ProjectCommands, AReloadThatFailsLeavesNoProjectAndOffersNoBackup)
{
    Boxes boxes(KvQueryResult_Yes);
    std::filesystem::rename(dir + "/hero.kvce", dir + "/moved.kvce");
    services.newPaths[QStringLiteral("hero.kvce")] = QString::fromStdString(dir + "/moved.kvce");
    services.beforeReload = [this] { std::filesystem::remove(path.toStdString()); };
    services.backups = {crashBackup("crash.json")};
    run("OpenProject", path);
    EXPECT_EQ(services.relinkAsked.size(), 1u);
    EXPECT_EQ(gController.getProject(), nullptr);
    EXPECT_EQ(getCurrentKvProject(), nullptr);
    EXPECT_FALSE(services.backups[0].confirmed) << "no backup is offered";
}

TEST_F(ProjectCommands, ANewProjectThatCannotBeWrittenLeavesNoneOpen)
{
    // A plain file stands where the folder should be, so nothing can be created beneath it,
    // whatever rights the user has.
    const std::string blocker = kvtest::makeTempDir("blocked") + "/file";
    kvtest::writeFile(blocker, "not a folder");
    kvtest::HookScope dialog(&KvSetOpenFileDialogHook, [&](KvOpenFileDialogOption& option) {
        option.path = blocker + "/Hero.kvpj";
        return true;
    });
    // A project is open beforehand, so the checks show that it was given up. Compare the case of a
    // missing folder, where the open project stays.
    run("OpenProject", path);
    ASSERT_TRUE(gController.getProject());
    run("NewProject");
    EXPECT_EQ(gController.getProject(), nullptr);
    EXPECT_EQ(getCurrentKvProject(), nullptr);
}

} // namespace

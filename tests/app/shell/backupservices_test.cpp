// Backups of the open project: making, restoring and pruning them, the automatic backup's
// idle test on a fake clock, and the services the project-open flow uses.
#include "app/commands/commandprocessor.h"
#include "app/commands/projectservices.h"
#include "app/shell/projectqueries.h"
#include "app/shell/shellprojectservices.h"
#include "app/shell/tasks/taskfileparser.h"
#include "app/shell/tasks/taskprocess.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/editprogress.h"
#include "edit/preferences/backup.h"
#include "foundation/files/path.h"
#include "foundation/thread/criticalsection.h"
#include "foundation/time/timer.h"
#include "model/anim/animepack.h"
#include "model/cell/cellmap.h"
#include "model/object/object.h"
#include "model/project/project.h"
#include "support/hookscope.h"
#include "support/loglines.h"
#include "support/otherprocess.h"
#include "support/shownboxes.h"
#include "support/testenv.h"
#include "support/wholefile.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <regex>
#include <sys/wait.h>
#include <csignal>
#include <thread>
#include <random>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The fixture project, its two cell maps "ui.kvce" in the folders "one" and "two".
KvProject* openProject(const std::string& folder)
{
    fs::create_directories(folder + "/one");
    fs::create_directories(folder + "/two");
    std::string project = kvtest::readFile(kvtest::fixture("shell/game.kvpj"));
    const std::string names = "<value>hero.kvce</value>\n\t\t<value>ui.kvce</value>";
    project.replace(project.find(names), names.size(),
                    "<value>hero.kvce</value>\n\t\t<value>one/ui.kvce</value>\n\t\t"
                    "<value>two/ui.kvce</value>");
    kvtest::writeFile(folder + "/game.kvpj", project);
    for (const char* name : {"hero.kvce", "hero.kvae", "sheet.png"})
        kvtest::writeFile(folder + "/" + name,
                          kvtest::readFile(kvtest::fixture(std::string("shell/") + name)));
    const std::string ui = kvtest::readFile(kvtest::fixture("shell/ui.kvce"));
    kvtest::writeFile(folder + "/one/ui.kvce", ui);
    kvtest::writeFile(folder + "/two/ui.kvce", ui);
    const std::string path = folder + "/game.kvpj";
    auto* p = new KvProject(path);
    setCurrentKvProject(p);
    gController.SetCurrentProject(p, true);
    const bool progress = KvProject::setSaveLoadProgressBarVisibility(false);
    EXPECT_TRUE(p->loadFromFile(path, KvFileObject::s_defaultFileIoOption));
    KvProject::setSaveLoadProgressBarVisibility(progress);
    gController.SetCurrentProject(p, false);
    return p;
}

KvFileObject* fileAt(KvProject* project, const std::string& path)
{
    std::vector<KvFileObject*> files;
    project->getResources(files, false);
    for (KvFileObject* f : files)
        if (f->fullPath() == path)
            return f;
    return nullptr;
}

std::vector<std::string> foldersUnder(const std::string& root)
{
    std::vector<std::string> out;
    if (fs::exists(root))
        for (const auto& e : fs::directory_iterator(root))
            out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Every file of the project folder with its bytes.
std::map<std::string, std::string> snapshot(const std::string& folder)
{
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file() && e.path().string().find("/backups/") == std::string::npos)
            out[e.path().string()] = kvtest::readFile(e.path().string());
    return out;
}

// Files flushed to disk, by the paths their descriptors had: the program's own fsync stands in
// front of the C library's and passes each call on.
std::mutex gFlushedLock;
std::vector<std::string> gFlushed;

std::vector<std::string> flushedFiles()
{
    std::lock_guard<std::mutex> lock(gFlushedLock);
    return gFlushed;
}

void clearFlushedFiles()
{
    std::lock_guard<std::mutex> lock(gFlushedLock);
    gFlushed.clear();
}

int restoreInOtherEditor(KvProject* project, const std::string& infoPath, int killedAfterRename);

class Backups : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = kvtest::makeTempDir("backups");
        root = folder + "/backups";
        KvBackupSettings settings;
        settings.folder = root;
        KvAutoBackup::instance()->init(settings);
        project = openProject(folder + "/game");
        for (const char* name : {"game.kvpj", "hero.kvce", "one/ui.kvce", "two/ui.kvce"})
            ASSERT_TRUE(name == std::string("game.kvpj") || fileAt(project, folder + "/game/" + name))
                << name;
    }
    void TearDown() override
    {
        gController.SetCurrentProject(nullptr, false);
        setCurrentKvProject(nullptr);
        KvAutoBackup::destroy();
    }
    KvFileObject* file(const char* name) { return fileAt(project, folder + "/game/" + name); }
    KvBackupInfo backup(bool full, bool* ok = nullptr, int trigger = KvBackupInfo::Manual)
    {
        KvBackupInfo info;
        info.trigger = trigger;
        KvBackupParams params;
        params.project = project;
        params.backupPath = KvMakeBackupFolder(root);
        params.full = full;
        const bool done = KvCreateBackup(&info, params);
        if (ok)
            *ok = done;
        info.infoPath = params.backupPath + "KvBackupInfo.json";
        return info;
    }
    // A backup of the three cell maps, edited for it.
    KvBackupInfo backupOfTheCellMaps()
    {
        for (const char* name : {"hero.kvce", "one/ui.kvce", "two/ui.kvce"})
            file(name)->setDirty_(true);
        return backup(false);
    }
    // A restore of backupOfTheCellMaps over the files edited since, killed after its first
    // file took its place. The backup.
    KvBackupInfo halfRestored()
    {
        const KvBackupInfo info = backupOfTheCellMaps();
        EXPECT_EQ(info.files.size(), 3u);
        for (const auto& [path, copy] : copiesOf(info))
            kvtest::writeFile(path, copy + "<!-- edited since -->\n");
        EXPECT_EQ(restoreInOtherEditor(project, info.infoPath, 1), 0);
        EXPECT_TRUE(fs::exists(project->fullPath() + ".restore-journal"));
        return info;
    }
    // A backup's copies by the file each one restores.
    static std::map<std::string, std::string> copiesOf(const KvBackupInfo& info)
    {
        std::map<std::string, std::string> copies;
        for (const KvBackupInfo::FileInfo& f : info.files)
            copies[f.orgPath] = kvtest::readFile(KvPath::getDirectory(info.infoPath) + "/" + f.filename);
        return copies;
    }
    std::string folder;
    std::string root;
    KvProject* project = nullptr;
};

TEST_F(Backups, ADiffOfAnUnmodifiedProjectMakesNothingAndAFullOneCopiesTheDiskFiles)
{
    bool ok = false;
    backup(false, &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(foldersUnder(root).empty());

    file("hero.kvce")->setDirty_(true);
    const KvBackupInfo full = backup(true, &ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(foldersUnder(root).size(), 1u);
    EXPECT_EQ(full.type, KvBackupInfo::Full);
    ASSERT_EQ(full.files.size(), 5u); // project, hero.kvce, two ui.kvce, hero.kvae
    const std::string copyFolder = KvPath::getDirectory(full.infoPath);
    // The unmodified files are byte copies of the disk; the modified one stays modified.
    EXPECT_EQ(kvtest::readFile(copyFolder + "/hero.kvae"),
              kvtest::readFile(folder + "/game/hero.kvae"));
    EXPECT_TRUE(file("hero.kvce")->isDirty());
    EXPECT_FALSE(file("hero.kvae")->isDirty());
    // The root and the backup are the user's only.
    struct stat st {};
    ASSERT_EQ(::stat(root.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(Backups, TwoFilesOfOneNameGoBackToTheirOwnFolders)
{
    file("one/ui.kvce")->setDirty_(true);
    file("two/ui.kvce")->setDirty_(true);
    const KvBackupInfo info = backup(false);
    ASSERT_EQ(info.files.size(), 2u);
    EXPECT_EQ(info.files[0].filename, "ui.kvce");
    EXPECT_EQ(info.files[1].filename, "ui_1.kvce");
    EXPECT_EQ(info.files[0].orgPath, folder + "/game/one/ui.kvce");
    EXPECT_EQ(info.files[1].orgPath, folder + "/game/two/ui.kvce");

    // Marked copies tell which went where.
    const std::string copies = KvPath::getDirectory(info.infoPath);
    const std::string one = kvtest::readFile(copies + "/ui.kvce");
    const std::string two = kvtest::readFile(copies + "/ui_1.kvce");
    kvtest::writeFile(folder + "/game/one/ui.kvce", "changed");
    kvtest::writeFile(folder + "/game/two/ui.kvce", "changed");
    std::vector<std::string> restored;
    ASSERT_TRUE(KvApplyBackup(project, info.infoPath, restored));
    EXPECT_EQ(restored.size(), 2u);
    EXPECT_EQ(kvtest::readFile(folder + "/game/one/ui.kvce"), one);
    EXPECT_EQ(kvtest::readFile(folder + "/game/two/ui.kvce"), two);
    KvBackupInfo after;
    ASSERT_TRUE(after.loadFromFile(info.infoPath));
    EXPECT_TRUE(after.applied);
}

TEST_F(Backups, WithTheGLSectionHeldNothingIsWritten)
{
    file("hero.kvce")->setDirty_(true);
    kvtest::LogLines log;
    bool ok = true;
    {
        KvGLCriticalSection gl;
        backup(false, &ok);
    }
    EXPECT_FALSE(ok);
    EXPECT_TRUE(foldersUnder(root).empty());
    EXPECT_NE(std::find_if(log.lines.begin(), log.lines.end(),
                           [](const std::string& l) {
                               return l.find("Failed to save due to entering GLCS.") !=
                                      std::string::npos;
                           }),
              log.lines.end());
}

TEST_F(Backups, FolderNamesNeverCollide)
{
    const std::string a = KvMakeBackupFolder(root);
    fs::create_directories(a);
    const std::string b = KvMakeBackupFolder(root);
    fs::create_directories(b);
    const std::string c = KvMakeBackupFolder(root);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    // Within one second the names are the time, then "_2", "_3".
    if (a.substr(0, a.size() - 1) + "_2/" == b) {
        EXPECT_EQ(a.substr(0, a.size() - 1) + "_3/", c);
    }
}

// Refused backups leave every project file as it was and the backup unapplied.
TEST_F(Backups, ABackupThatDoesNotCheckOutRestoresNothing)
{
    struct Case {
        const char* what;
        void (*spoil)(KvBackupInfo& info, const std::string& copies, const std::string& game);
        const char* line;
        const char* reason; // what the box gives after the file's path
    };
    const Case cases[] = {
        {"a truncated copy",
         [](KvBackupInfo& info, const std::string& copies, const std::string&) {
             const std::string text = kvtest::readFile(copies + "/" + info.files[1].filename);
             kvtest::writeFile(copies + "/" + info.files[1].filename, text.substr(0, text.size() / 2));
         },
         "Failed to load the backup file. It might be corrupt:", ": the backup's copy of it is damaged"},
        {"a name leaving the folder",
         [](KvBackupInfo& info, const std::string&, const std::string&) {
             info.files[1].filename = "../x";
         },
         "Failed to load the backup file. It might be corrupt:", ": the backup's copy of it is damaged"},
        {"a path the project does not own",
         [](KvBackupInfo& info, const std::string&, const std::string& game) {
             info.files[1].orgPath = game + "/elsewhere.kvce";
         },
         "Failed to restore the file:", ": the project holds no such file"},
        {"one file named twice",
         [](KvBackupInfo& info, const std::string&, const std::string&) {
             info.files[1].orgPath = info.files[0].orgPath;
         },
         "Failed to restore the file:", ": the backup names it twice"},
        {"another project's backup",
         [](KvBackupInfo& info, const std::string&, const std::string& game) {
             info.project = game + "/GAME.kvpj";
         },
         "The project path does not match the backup info: ", "the backup is of another project: "},
    };
    for (const Case& c : cases) {
        file("one/ui.kvce")->setDirty_(true);
        file("two/ui.kvce")->setDirty_(true);
        KvBackupInfo info = backup(false);
        ASSERT_EQ(info.files.size(), 2u) << c.what;
        const std::string copies = KvPath::getDirectory(info.infoPath);
        // The copies differ from the disk, so a partial restore would show.
        kvtest::writeFile(copies + "/" + info.files[0].filename,
                          kvtest::readFile(copies + "/" + info.files[0].filename) + "\n");
        c.spoil(info, copies, folder + "/game");
        ASSERT_TRUE(info.saveToFile(info.infoPath));
        const auto before = snapshot(folder + "/game");
        kvtest::LogLines log;
        std::vector<std::string> restored;
        std::string why;
        EXPECT_FALSE(KvApplyBackup(project, info.infoPath, restored, &why)) << c.what;
        EXPECT_TRUE(restored.empty()) << c.what;
        const std::string named = c.reason[0] == ':' ? info.files[1].orgPath + c.reason : c.reason + info.project;
        EXPECT_EQ(why, named) << c.what;
        EXPECT_EQ(snapshot(folder + "/game"), before) << c.what;
        KvBackupInfo after;
        ASSERT_TRUE(after.loadFromFile(info.infoPath));
        EXPECT_FALSE(after.applied) << c.what;
        EXPECT_NE(std::find_if(log.lines.begin(), log.lines.end(),
                               [&](const std::string& l) { return l.find(c.line) != std::string::npos; }),
                  log.lines.end())
            << c.what;
        fs::remove(folder + "/game/elsewhere.kvce");
    }
}

// The renames and removals of the restore, as the program's own renameat and unlinkat (and
// rename and unlink) below see them before passing each call on: the n-th rename of a staged
// copy into its place fails with gRenameError, or ends the process after it, as kill -9
// would; and gBeforeAct runs once, at the first act on a name of the restore's.
int gFailingRename = 0;
int gRenameError = EIO;
int gKillingRename = 0;
int gRenames = 0;
std::function<void()> gBeforeAct;

bool namesTheRestoresOwn(const char* name)
{
    return std::strstr(name, ".restoring~") || std::strstr(name, ".replaced~");
}

void beforeAct(const char* name)
{
    if (gBeforeAct && namesTheRestoresOwn(name)) {
        const std::function<void()> act = std::move(gBeforeAct);
        gBeforeAct = nullptr;
        act();
    }
}

// A staged copy's own name: ".restoring~" and six letters at its end (its copy's temporary
// files go on from there).
bool isStagedCopy(const char* name)
{
    const char* mark = std::strstr(name, ".restoring~");
    return mark && std::strlen(mark) == std::strlen(".restoring~") + 6;
}

// -1 with errno for the staged copy's rename that is to fail; else the call's own result.
long renamed(const char* from, const std::function<long()>& call)
{
    beforeAct(from);
    const bool staged = isStagedCopy(from);
    const int n = staged ? ++gRenames : 0;
    if (staged && n == gFailingRename) {
        errno = gRenameError;
        return -1;
    }
    const long result = call();
    if (staged && n == gKillingRename)
        ::_exit(0);
    return result;
}

// Restores the backup in another editor, which a kill hook ends: after its killedAfterRename-th
// rename when that is not 0, or at a flush the hooks below pick. Returns that editor's status.
int restoreInOtherEditor(KvProject* project, const std::string& infoPath, int killedAfterRename)
{
    gKillingRename = killedAfterRename;
    gRenames = 0;
    const int status = kvtest::inOtherEditor([&] {
        std::vector<std::string> restored;
        KvApplyBackup(project, infoPath, restored);
        return false;
    });
    gKillingRename = 0;
    return status;
}

TEST_F(Backups, ARestoreKilledBetweenTwoRenamesIsFinishedAtTheNextOpenAndLeavesNoStagedFile)
{
    const KvBackupInfo info = backupOfTheCellMaps();
    ASSERT_EQ(info.files.size(), 3u);
    const std::map<std::string, std::string> copies = copiesOf(info);
    const std::string projectPath = folder + "/game/game.kvpj";
    for (const int killed : {1, 2}) {
        // The disk differs from the copies, so a partial restore would show.
        for (const KvBackupInfo::FileInfo& f : info.files)
            kvtest::writeFile(f.orgPath, "edited since, " + std::to_string(killed));
        const int status = restoreInOtherEditor(project, info.infoPath, killed);
        ASSERT_EQ(status, 0) << killed;
        int restoredNow = 0;
        for (const auto& [path, copy] : copies)
            restoredNow += kvtest::readFile(path) == copy;
        ASSERT_EQ(restoredNow, killed);

        ASSERT_EQ(KvFinishUnfinishedRestore(projectPath), KvRestoreFinish::Finished) << killed;
        for (const auto& [path, copy] : copies)
            EXPECT_EQ(kvtest::readFile(path), copy) << killed << " " << path;
        for (const auto& e : fs::recursive_directory_iterator(folder + "/game")) {
            const std::string name = e.path().filename().string();
            EXPECT_EQ(name.find('~'), std::string::npos) << killed << " " << e.path();
            EXPECT_EQ(name.find("restore-journal"), std::string::npos) << killed << " " << e.path();
        }
        KvBackupInfo after;
        ASSERT_TRUE(after.loadFromFile(info.infoPath));
        EXPECT_TRUE(after.applied) << killed;
        // Nothing is left to finish.
        EXPECT_EQ(KvFinishUnfinishedRestore(projectPath), KvRestoreFinish::None) << killed;
        after.applied = false;
        ASSERT_TRUE(after.saveToFile(info.infoPath));
    }
}

// Ends the process, as kill -9 would, at the flush of the n-th staged copy, before the copy
// takes its name: the restore is still staging (the program's own fsync below calls it).
int gKillingCopyFlush = 0;
int gCopyFlushes = 0;
// Likewise at the flush of the n-th write of the restore's journal, before it takes its name.
int gKillingJournalFlush = 0;
int gJournalFlushes = 0;
// Told a byte at each flush of the restore's journal when not -1, so that another process
// can kill this one at that moment; and the moment of the last such flush.
int gJournalFlushTold = -1;
std::chrono::steady_clock::time_point gLastJournalFlush;
void killAtCopyFlush(const std::string& path)
{
    if (path.find(".restore-journal") != std::string::npos) {
        gLastJournalFlush = std::chrono::steady_clock::now();
        const char flushed = 1;
        if (gJournalFlushTold >= 0 && ::write(gJournalFlushTold, &flushed, 1) != 1)
            ::_exit(2);
    }
    if (gKillingCopyFlush > 0 && path.find(".restoring~") != std::string::npos &&
        ++gCopyFlushes == gKillingCopyFlush)
        ::_exit(0);
    if (gKillingJournalFlush > 0 && path.find(".restore-journal") != std::string::npos &&
        ++gJournalFlushes == gKillingJournalFlush)
        ::_exit(0);
}

// Names in the project folder that a restore makes or leaves: its staged and kept files, the
// copies' temporaries, the journal and the temporaries of its writes. A journal write killed
// between making its temporary file and marking it as its own leaves that file empty, and a
// file merely named like one stays: only that empty one is allowed.
std::vector<std::string> restoreLeftovers(const std::string& folder)
{
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        const bool unmarkedTemporary = name.find(".kvsave-") != std::string::npos && e.is_regular_file() &&
                                       e.file_size() == 0;
        if (!unmarkedTemporary && (name.find('~') != std::string::npos ||
                                   name.find("restore-journal") != std::string::npos))
            out.push_back(e.path().string());
    }
    return out;
}

// The user's next open of the project: a restore killed while it staged is dropped, the files
// as they were and nothing of it left; one killed between two renames is finished.
TEST_F(Backups, TheNextOpenDropsARestoreKilledWhileStagingAndFinishesOneKilledWhileReplacing)
{
    const KvBackupInfo info = backupOfTheCellMaps();
    ASSERT_EQ(info.files.size(), 3u);
    const std::map<std::string, std::string> copies = copiesOf(info);
    const std::string projectPath = folder + "/game/game.kvpj";
    struct Case {
        const char* what;
        int copyFlush;
        int rename;
        const char* line;
    };
    const Case cases[] = {
        {"killed staging the first copy", 1, 0, "Dropped the restore a stop left before it replaced anything: "},
        {"killed staging the last copy", 3, 0, "Dropped the restore a stop left before it replaced anything: "},
        {"killed after the first replacement", 0, 1, "Finished the restore a stop left unfinished: "},
    };
    for (const Case& c : cases) {
        // The disk differs from the copies, so a partial restore would show; the files stay
        // ones the open reads.
        for (const auto& [path, copy] : copies)
            kvtest::writeFile(path, copy + "<!-- edited since, " + c.what + " -->\n");
        const auto before = snapshot(folder + "/game");
        gKillingCopyFlush = c.copyFlush;
        gCopyFlushes = 0;
        const int status = restoreInOtherEditor(project, info.infoPath, c.rename);
        gKillingCopyFlush = 0;
        ASSERT_EQ(status, 0) << c.what;
        ASSERT_TRUE(fs::exists(projectPath + ".restore-journal")) << c.what;

        kvtest::LogLines log;
        {
            edittest::Boxes boxes(KvQueryResult_No);
            // Asked only whether to save the edits of the project open before.
            ASSERT_NE(KvOpenProject(projectPath), project) << c.what;
        }
        project = gController.getProject();
        ASSERT_NE(project, nullptr) << c.what;
        EXPECT_NE(std::find_if(log.lines.begin(), log.lines.end(),
                               [&](const std::string& l) { return l.find(c.line + projectPath) != std::string::npos; }),
                  log.lines.end())
            << c.what;
        if (c.rename) {
            for (const auto& [path, copy] : copies)
                EXPECT_EQ(kvtest::readFile(path), copy) << c.what << " " << path;
        } else {
            EXPECT_EQ(snapshot(folder + "/game"), before) << c.what;
        }
        for (const auto& e : fs::recursive_directory_iterator(folder + "/game")) {
            const std::string name = e.path().filename().string();
            EXPECT_EQ(name.find('~'), std::string::npos) << c.what << " " << e.path();
            EXPECT_EQ(name.find("restore-journal"), std::string::npos) << c.what << " " << e.path();
        }
        KvBackupInfo after;
        ASSERT_TRUE(after.loadFromFile(info.infoPath));
        EXPECT_EQ(after.applied, c.rename != 0) << c.what;
    }
}

// A restore killed before any of its files is replaced, at any of its steps (the journal
// being written, the copies being staged, the journal written again), leaves nothing the
// next open does not remove: the files stay as they were.
TEST_F(Backups, ARestoreKilledAtAnyStepBeforeReplacingLeavesNothingAfterTheNextOpen)
{
    const KvBackupInfo info = backupOfTheCellMaps();
    ASSERT_EQ(info.files.size(), 3u);
    const std::string projectPath = folder + "/game/game.kvpj";
    struct Case {
        const char* what;
        int journalFlush;
        int copyFlush;
    };
    const Case cases[] = {
        {"killed writing the journal first", 1, 0},
        {"killed staging the second copy", 0, 2},
        {"killed writing the journal before replacing", 2, 0},
    };
    for (const Case& c : cases) {
        for (const KvBackupInfo::FileInfo& f : info.files)
            kvtest::writeFile(f.orgPath, std::string("edited since, ") + c.what);
        gKillingJournalFlush = c.journalFlush;
        gJournalFlushes = 0;
        gKillingCopyFlush = c.copyFlush;
        gCopyFlushes = 0;
        const int status = restoreInOtherEditor(project, info.infoPath, 0);
        gKillingJournalFlush = 0;
        gKillingCopyFlush = 0;
        ASSERT_EQ(status, 0) << c.what;
        KvFinishUnfinishedRestore(projectPath);
        EXPECT_EQ(restoreLeftovers(folder + "/game"), std::vector<std::string>{}) << c.what;
        for (const KvBackupInfo::FileInfo& f : info.files)
            EXPECT_EQ(kvtest::readFile(f.orgPath), std::string("edited since, ") + c.what) << f.orgPath;
    }
}

// kill -9 at any moment of a restore: after the next open each file is either as it was or
// as the backup has it, all of them alike, and nothing of the restore is left. Half the kills
// fall anywhere in the restore, half just after the journal that says replacing begins is
// flushed; both a restore dropped and one finished by the next open must be seen.
TEST_F(Backups, ARestoreKilledAtAnyMomentIsAllOrNothingAfterTheNextOpen)
{
    const KvBackupInfo info = backupOfTheCellMaps();
    ASSERT_EQ(info.files.size(), 3u);
    const std::map<std::string, std::string> copies = copiesOf(info);
    const std::string projectPath = folder + "/game/game.kvpj";
    int told[2] = {-1, -1};
    ASSERT_EQ(::pipe(told), 0);
    const auto restoreInChild = [&] {
        const pid_t child = ::fork();
        if (child == 0) {
            gJournalFlushTold = told[1];
            std::vector<std::string> restored;
            ::_exit(KvApplyBackup(project, info.infoPath, restored) ? 0 : 1);
        }
        return child;
    };
    // The second flush of the journal is that of the one that says replacing begins.
    const auto waitForTheSwappingJournal = [&] {
        for (int flushes = 0; flushes < 2;) {
            pollfd wait{told[0], POLLIN, 0};
            char flushed = 0;
            if (::poll(&wait, 1, 10000) != 1 || ::read(told[0], &flushed, 1) != 1)
                return false;
            ++flushes;
        }
        return true;
    };
    // How long a child takes to start and a whole restore takes here, so that the kills fall
    // across all of the restore.
    int status = 0;
    auto start = std::chrono::steady_clock::now();
    const pid_t empty = ::fork();
    if (empty == 0)
        ::_exit(0);
    ::waitpid(empty, &status, 0);
    const auto forking = std::chrono::steady_clock::now() - start;
    for (const auto& [path, copy] : copies)
        kvtest::writeFile(path, "as it was");
    start = std::chrono::steady_clock::now();
    std::vector<std::string> restored;
    ASSERT_TRUE(KvApplyBackup(project, info.infoPath, restored));
    const auto end = std::chrono::steady_clock::now();
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(forking + end - start);
    // From the swapping journal's flush to the end: its write, the replacing and the cleaning.
    const auto swapping = std::chrono::duration_cast<std::chrono::microseconds>(end - gLastJournalFlush);
    std::mt19937 random(5);
    int finished = 0;
    int finishedByTheOpen = 0;
    int dropped = 0;
    // Kills past the fortieth, at most 200 in all, only while a way is yet to be taken.
    for (int kill = 0; kill < 40 || (kill < 200 && (finishedByTheOpen == 0 || dropped == 0)); ++kill) {
        for (const auto& [path, copy] : copies)
            kvtest::writeFile(path, "as it was");
        const pid_t child = restoreInChild();
        if (kill % 2 == 0 && kill < 40) {
            std::this_thread::sleep_for(std::chrono::microseconds(random() % (whole.count() + 1)));
        } else {
            EXPECT_TRUE(waitForTheSwappingJournal()) << kill;
            std::this_thread::sleep_for(std::chrono::microseconds(random() % (swapping.count() + 1)));
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        // What the killed child told is of no more use.
        for (pollfd left{told[0], POLLIN, 0}; ::poll(&left, 1, 0) == 1;) {
            char flushed = 0;
            if (::read(told[0], &flushed, 1) != 1)
                break;
        }
        finishedByTheOpen += KvFinishUnfinishedRestore(projectPath) == KvRestoreFinish::Finished;
        int restoredNow = 0;
        for (const auto& [path, copy] : copies) {
            const std::string now = kvtest::readFile(path);
            EXPECT_TRUE(now == copy || now == "as it was") << kill << " " << path;
            restoredNow += now == copy;
        }
        EXPECT_TRUE(restoredNow == 0 || restoredNow == 3) << kill << ": " << restoredNow << " of 3";
        (restoredNow == 3 ? finished : dropped)++;
        const std::vector<std::string> left = restoreLeftovers(folder + "/game");
        EXPECT_EQ(left, std::vector<std::string>{}) << kill;
        for (const auto& e : fs::directory_iterator(folder + "/game"))
            if (e.path().filename().string().find(".kvsave-") != std::string::npos)
                fs::remove(e.path());
    }
    ::close(told[0]);
    ::close(told[1]);
    RecordProperty("finished", finished);
    RecordProperty("finishedByTheOpen", finishedByTheOpen);
    RecordProperty("dropped", dropped);
    EXPECT_GT(finishedByTheOpen, 0);
    EXPECT_GT(dropped, 0);
}

// The attack of a project from an archive or a shared folder: a journal planted beside it that
// names files outside the project, or reaches them through links. Each is refused, shown and
// logged, and no file inside or outside the project changes.
TEST_F(Backups, AJournalNamingFilesThatAreNotTheProjectsOwnIsRefusedAndTouchesNothing)
{
    const std::string game = folder + "/game";
    const std::string outside = kvtest::makeTempDir("outside");
    const std::string projectPath = game + "/game.kvpj";
    const std::string journalPath = projectPath + ".restore-journal";
    kvtest::writeFile(outside + "/victim.txt", "the user's own file\n");
    kvtest::writeFile(outside + "/innocent.txt", "another file of the user's\n");
    kvtest::writeFile(game + "/payload.txt", "planted\n");
    // An index of this project's outside the backups, which a finish would mark applied.
    KvBackupInfo foreign;
    foreign.project = projectPath;
    foreign.time = std::time(nullptr);
    ASSERT_TRUE(foreign.saveToFile(outside + "/KvBackupInfo.json"));
    const auto step = [](const std::string& target, const std::string& staged, const std::string& kept) {
        return R"({"target":")" + target + R"(","staged":")" + staged + R"(","kept":")" + kept + R"("})";
    };
    const auto journal = [](const std::string& index, const std::string& steps) {
        return R"({"index":")" + index + R"(","swapping":true,"steps":[)" + steps + "]}";
    };
    struct Case {
        const char* what;
        std::function<void()> plant; // links and files the journal reaches through
        std::string text;
        std::string reason = {}; // what the log and the box give
    };
    const std::string hero = game + "/hero.kvce";
    const std::string notOwn = "it names a file that is not the project's own";
    const std::string notRestores = "it names a file that is not the restore's own";
    // Paths the system would read only up to the escaped NUL: the project file and another.
    const std::string nulSteps = step(projectPath + "\\u0000x", projectPath + "\\u0000x.restoring~AAAAAA", "") + "," +
                                 step(hero + "\\u0000x", hero + "\\u0000x.restoring~AAAAAA", "");
    const Case cases[] = {
        {"a file outside replaced by a payload, another deleted", [] {},
         journal("", step(outside + "/victim.txt", game + "/payload.txt", outside + "/innocent.txt"))},
        {"the restore's own names, but outside the project",
         [&] {
             kvtest::writeFile(outside + "/victim.txt.restoring~AbCd12", "planted\n");
             kvtest::writeFile(outside + "/innocent.txt.replaced~AbCd12", "");
         },
         journal("", step(outside + "/victim.txt", outside + "/victim.txt.restoring~AbCd12", "") + "," +
                         step(outside + "/innocent.txt", "", outside + "/innocent.txt.replaced~AbCd12"))},
        {"a folder of the project linked outside",
         [&] {
             fs::create_symlink(outside, game + "/linked");
             kvtest::writeFile(outside + "/victim.txt.restoring~AbCd12", "planted\n");
         },
         journal("", step(game + "/linked/victim.txt", game + "/linked/victim.txt.restoring~AbCd12", ""))},
        {"a target that is a link to a file outside",
         [&] {
             fs::create_symlink(outside + "/victim.txt", game + "/victim.kvce");
             kvtest::writeFile(game + "/victim.kvce.restoring~AbCd12", "planted\n");
         },
         journal("", step(game + "/victim.kvce", game + "/victim.kvce.restoring~AbCd12", ""))},
        {"staged and kept names that are links to files outside",
         [&] {
             fs::create_symlink(outside + "/victim.txt", hero + ".restoring~AbCd12");
             fs::create_symlink(outside + "/innocent.txt", hero + ".replaced~AbCd12");
         },
         journal("", step(hero, hero + ".restoring~AbCd12", hero + ".replaced~AbCd12")), notRestores},
        {"a path that climbs out of the project",
         [&] { kvtest::writeFile(outside + "/victim.txt.restoring~AbCd12", "planted\n"); },
         journal("", step(game + "/../" + fs::path(outside).filename().string() + "/victim.txt",
                          game + "/../" + fs::path(outside).filename().string() + "/victim.txt.restoring~AbCd12",
                          ""))},
        {"a project file kept under a name outside",
         [] {}, journal("", step(hero, "", outside + "/innocent.txt")), notRestores},
        {"an index outside the backups", [] {},
         journal(outside + "/KvBackupInfo.json", step(hero, hero + ".restoring~AbCd12", "")),
         "it names an index that is not one of the backups"},
        {"the project's own file staged from a file outside", [] {},
         journal("", step(hero, outside + "/victim.txt", "")), notRestores + ": " + outside + "/victim.txt"},
        {"paths cut short by an escaped NUL, dropping", [] {},
         R"({"index":"","swapping":false,"steps":[)" + nulSteps + "]}", "it names a path that is not plain text"},
        {"paths cut short by an escaped NUL, replacing", [] {}, journal("", nulSteps),
         "it names a path that is not plain text"},
        {"a control character in a path", [] {}, journal("", step(hero, hero + ".restoring~AbCd1\\u0007", "")),
         "it names a path that is not plain text"},
        {"bytes that are no UTF-8 in a path", [] {}, journal("", step(hero + "\xff", "", "")),
         "it names a path that is not plain text"},
        {"a NUL byte in the journal", [] {}, journal("", step(hero, "", "")) + std::string(1, '\0'),
         "it holds a NUL character"},
        {"no JSON", [] {}, "{\"steps\":[", "it is damaged"},
        {"no steps", [] {}, R"({"index":"","swapping":true})", "it is damaged"},
        {"an index that is no string", [] {}, R"({"index":7,"swapping":true,"steps":[]})", "it is damaged"},
        {"a step that is no object", [] {}, journal("", "1"), "a step of it is damaged"},
        {"a step without a target", [] {}, journal("", R"({"staged":""})"), "a step of it is damaged"},
        {"a target that is no string", [] {}, journal("", R"({"target":["/x"]})"), "a step of it is damaged"},
        {"larger than a journal can be", [] {}, journal("", step(hero, "", "")) + std::string((16 << 20) + 1, ' '),
         "it is larger than a restore's journal can be"},
    };
    for (const Case& c : cases) {
        for (const std::string& name : {std::string("linked"), std::string("victim.kvce")})
            fs::remove(game + "/" + name);
        for (const auto& e : fs::directory_iterator(game))
            if (e.path().filename().string().find('~') != std::string::npos)
                fs::remove(e.path());
        for (const auto& e : fs::directory_iterator(outside))
            if (e.path().filename().string().find('~') != std::string::npos)
                fs::remove(e.path());
        c.plant();
        kvtest::writeFile(journalPath, c.text);
        const auto inside = snapshot(game);
        const auto outsideBefore = snapshot(outside);
        kvtest::LogLines log;
        edittest::Boxes boxes(KvQueryResult_Ok);
        EXPECT_EQ(KvFinishUnfinishedRestore(projectPath), KvRestoreFinish::Refused) << c.what;
        EXPECT_TRUE(snapshot(outside) == outsideBefore) << c.what;
        EXPECT_TRUE(snapshot(game) == inside) << c.what;
        EXPECT_EQ(kvtest::readFile(outside + "/victim.txt"), "the user's own file\n") << c.what;
        EXPECT_EQ(kvtest::readFile(outside + "/innocent.txt"), "another file of the user's\n") << c.what;
        const std::string reason = c.reason.empty() ? notOwn : c.reason;
        EXPECT_NE(std::find_if(log.lines.begin(), log.lines.end(),
                               [&](const std::string& l) {
                                   return l.find("Refused the journal of an unfinished restore, " + reason) !=
                                              std::string::npos &&
                                          l.find(journalPath) != std::string::npos;
                               }),
                  log.lines.end())
            << c.what;
        ASSERT_EQ(boxes.shown.size(), 1u) << c.what;
        EXPECT_EQ(boxes.shown[0].type, KvMsgDlgType_Error) << c.what;
        EXPECT_NE(boxes.shown[0].text.find(journalPath), std::string::npos) << boxes.shown[0].text;
        EXPECT_NE(boxes.shown[0].text.find("no file was changed"), std::string::npos) << boxes.shown[0].text;
        EXPECT_NE(boxes.shown[0].text.find(reason), std::string::npos) << c.what << ": " << boxes.shown[0].text;
    }
    KvBackupInfo after;
    ASSERT_TRUE(after.loadFromFile(outside + "/KvBackupInfo.json"));
    EXPECT_FALSE(after.applied);

    // The user's open of such a project: the box, the journal left alone, the project opens.
    fs::remove(game + "/linked");
    fs::remove(game + "/victim.kvce");
    kvtest::writeFile(journalPath,
                      journal("", step(outside + "/victim.txt", game + "/payload.txt", outside + "/innocent.txt")));
    {
        edittest::Boxes boxes(KvQueryResult_No);
        KvOpenProject(projectPath);
        // Told once, in its own box: the open's list of captured messages does not repeat it.
        EXPECT_EQ(std::count_if(boxes.shown.begin(), boxes.shown.end(), [&](const edittest::Boxes::Shown& b) {
                      return b.text.find(journalPath) != std::string::npos;
                  }), 1);
    }
    project = gController.getProject();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(kvtest::readFile(outside + "/victim.txt"), "the user's own file\n");
    EXPECT_EQ(kvtest::readFile(outside + "/innocent.txt"), "another file of the user's\n");
    EXPECT_EQ(kvtest::readFile(game + "/payload.txt"), "planted\n");

    // A task list's open of a project beside the journal cut short by a NUL: refused, shown,
    // and the project opens whole.
    kvtest::writeFile(journalPath, R"({"index":"","swapping":false,"steps":[)" + nulSteps + "]}");
    const auto whole = snapshot(game);
    {
        edittest::Boxes boxes(KvQueryResult_Ok);
        KvTaskFileParser list;
        ASSERT_TRUE(list.createFromString(R"({"version":1,"tasks":[{"command":"open_project","args":{"filePath":")" +
                                          projectPath + R"("}}]})"));
        EXPECT_EQ(KvTaskProcess(&list).execute(), 0);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_NE(boxes.shown[0].text.find("it names a path that is not plain text"), std::string::npos);
    }
    EXPECT_TRUE(snapshot(game) == whole);
    project = gController.getProject();
    ASSERT_NE(project, nullptr);
    EXPECT_NE(fileAt(project, hero), nullptr);
}

// A task list's open finishes a half restore as the menu's open does, before the files are
// read: the project it opens is the restored one, and nothing of the restore is left.
TEST_F(Backups, ATaskListsOpenFinishesAHalfRestoreBeforeReadingTheProject)
{
    const KvBackupInfo info = halfRestored();
    const std::map<std::string, std::string> copies = copiesOf(info);
    const std::string projectPath = folder + "/game/game.kvpj";

    kvtest::LogLines log;
    KvTaskFileParser list;
    ASSERT_TRUE(list.createFromString(R"({"version":1,"tasks":[{"command":"open_project","args":{"filePath":")" +
                                      projectPath + R"("}}]})"));
    EXPECT_EQ(KvTaskProcess(&list).execute(), 0);
    project = gController.getProject();
    ASSERT_NE(project, nullptr);
    for (const auto& [path, copy] : copies) {
        EXPECT_EQ(kvtest::readFile(path), copy) << path;
        KvFileObject* opened = fileAt(project, path);
        ASSERT_NE(opened, nullptr) << path;
        EXPECT_FALSE(opened->missing) << path;
    }
    EXPECT_EQ(restoreLeftovers(folder + "/game"), std::vector<std::string>{});
    EXPECT_NE(std::find_if(log.lines.begin(), log.lines.end(),
                           [&](const std::string& l) {
                               return l.find("Finished the restore a stop left unfinished: " + projectPath) !=
                                      std::string::npos;
                           }),
              log.lines.end());
    KvBackupInfo after;
    ASSERT_TRUE(after.loadFromFile(info.infoPath));
    EXPECT_TRUE(after.applied);
}

// A folder of the project swapped for a link to an outside folder after the journal was
// checked and before its files are acted on: the finish acts in the folders it checked, so
// the outside files named like the restore's own stay as they were.
TEST_F(Backups, AFolderSwappedForALinkAfterTheChecksLeadsTheFinishNowhereElse)
{
    // The last file is yet to be replaced.
    const KvBackupInfo info = halfRestored();
    const std::map<std::string, std::string> copies = copiesOf(info);
    const std::string game = folder + "/game";
    const std::string projectPath = game + "/game.kvpj";
    const fs::path last(info.files.back().orgPath);
    const std::string swapped = last.parent_path().string();
    ASSERT_NE(swapped, game);
    const std::string outside = kvtest::makeTempDir("outside");
    for (const auto& e : fs::directory_iterator(swapped))
        kvtest::writeFile(outside + "/" + e.path().filename().string(), "the user's own file\n");
    const auto outsideBefore = snapshot(outside);
    ASSERT_GE(outsideBefore.size(), 2u);
    bool swappedNow = false;
    gBeforeAct = [&] {
        fs::rename(swapped, swapped + ".moved");
        fs::create_directory_symlink(outside, swapped);
        swappedNow = true;
    };
    kvtest::LogLines log;
    edittest::Boxes boxes(KvQueryResult_Ok);
    const KvRestoreFinish finish = KvFinishUnfinishedRestore(projectPath);
    gBeforeAct = nullptr;
    EXPECT_TRUE(swappedNow);
    EXPECT_TRUE(snapshot(outside) == outsideBefore);
    // The files checked are the ones restored, in the folder as it was moved.
    EXPECT_EQ(finish, KvRestoreFinish::Finished);
    EXPECT_EQ(kvtest::readFile(swapped + ".moved/" + last.filename().string()), copies.at(last.string()));
    for (const KvBackupInfo::FileInfo& f : info.files) {
        if (fs::path(f.orgPath).parent_path() != last.parent_path()) {
            EXPECT_EQ(kvtest::readFile(f.orgPath), copies.at(f.orgPath)) << f.orgPath;
        }
    }
    fs::remove(swapped);
    fs::rename(swapped + ".moved", swapped);
}

// A restore that had begun replacing files and cannot go on, as in a folder that takes no
// more writes: each open says which file and why and opens nothing half restored; the journal
// stays, and the first open that can finish it does.
TEST_F(Backups, AHalfRestoreThatCannotBeFinishedIsShownAndOpensNothing)
{
    const KvBackupInfo info = halfRestored();
    const std::map<std::string, std::string> copies = copiesOf(info);
    const std::string projectPath = folder + "/game/game.kvpj";
    std::map<std::string, std::string> half;
    for (const auto& [path, copy] : copies)
        half[path] = kvtest::readFile(path);
    const std::string stuck = info.files[1].orgPath;
    gRenameError = EACCES;
    const auto opensNothing = [&](const char* how, const std::function<void()>& open) {
        gFailingRename = 1;
        gRenames = 0;
        edittest::Boxes boxes(KvQueryResult_No);
        open();
        EXPECT_EQ(gController.getProject(), nullptr) << how;
        EXPECT_TRUE(std::any_of(boxes.shown.begin(), boxes.shown.end(), [&](const edittest::Boxes::Shown& b) {
            return b.type == KvMsgDlgType_Error && b.text.find(stuck + ": " + std::strerror(EACCES)) != std::string::npos;
        })) << how;
        for (const auto& [path, text] : half)
            EXPECT_EQ(kvtest::readFile(path), text) << how << " " << path;
        EXPECT_TRUE(fs::exists(projectPath + ".restore-journal")) << how;
    };
    opensNothing("the menu's open", [&] { KvOpenProject(projectPath); });
    opensNothing("a task list's open", [&] {
        KvTaskFileParser list;
        ASSERT_TRUE(list.createFromString(R"({"version":1,"tasks":[{"command":"open_project","args":{"filePath":")" +
                                          projectPath + R"("}}]})"));
        EXPECT_NE(KvTaskProcess(&list).execute(), 0);
    });
    gFailingRename = 0;
    gRenameError = EIO;
    {
        edittest::Boxes boxes(KvQueryResult_No);
        KvOpenProject(projectPath);
    }
    project = gController.getProject();
    ASSERT_NE(project, nullptr);
    for (const auto& [path, copy] : copies)
        EXPECT_EQ(kvtest::readFile(path), copy) << path;
    EXPECT_EQ(restoreLeftovers(folder + "/game"), std::vector<std::string>{});
}

// An automatic Diff backup made before the first save of a cell map and an animation pack
// added since: the project file on disk does not list them, the backup's copy of it does. The
// restore brings all three back, and the project opens with them.
TEST_F(Backups, ADiffBackupOfFilesNewSinceTheLastSaveRestoresThemWithTheProjectFile)
{
    const std::string game = folder + "/game";
    const std::string projectPath = game + "/game.kvpj";
    const std::string saved = kvtest::readFile(projectPath);
    kvtest::writeFile(game + "/weapons.kvce", kvtest::readFile(game + "/hero.kvce"));
    kvtest::writeFile(game + "/swing.kvae", kvtest::readFile(game + "/hero.kvae"));
    for (const char* name : {"weapons.kvce", "swing.kvae"}) {
        KvFileObject* added = project->loadResource(game + "/" + name);
        ASSERT_NE(added, nullptr) << name;
        added->setDirty_(true);
        // Never saved.
        fs::remove(game + "/" + name);
    }
    project->setDirty_(true);
    const KvBackupInfo info = backup(false, nullptr, KvBackupInfo::Auto);
    ASSERT_EQ(info.files.size(), 3u);
    const std::map<std::string, std::string> copies = copiesOf(info);
    ASSERT_EQ(copies.count(projectPath), 1u);
    // The crash: the next open reads the project as it was saved.
    {
        edittest::Boxes boxes(KvQueryResult_No);
        KvOpenProject(projectPath);
    }
    project = gController.getProject();
    ASSERT_NE(project, nullptr);
    ASSERT_EQ(file("weapons.kvce"), nullptr);
    ASSERT_EQ(kvtest::readFile(projectPath), saved);

    std::vector<std::string> restored;
    std::string why;
    EXPECT_TRUE(KvApplyBackup(project, info.infoPath, restored, &why)) << why;
    EXPECT_EQ(restored.size(), 3u);
    for (const auto& [path, copy] : copies)
        EXPECT_EQ(kvtest::readFile(path), copy) << path;
    {
        edittest::Boxes boxes(KvQueryResult_No);
        KvOpenProject(projectPath);
    }
    project = gController.getProject();
    ASSERT_NE(project, nullptr);
    for (const char* name : {"weapons.kvce", "swing.kvae"}) {
        ASSERT_NE(file(name), nullptr) << name;
        EXPECT_FALSE(file(name)->missing) << name;
    }
}

TEST_F(Backups, AReplacementThatFailsPutsBackEveryFileReplacedBeforeIt)
{
    for (const char* name : {"hero.kvce", "one/ui.kvce", "two/ui.kvce"})
        file(name)->setDirty_(true);
    const KvBackupInfo info = backup(false);
    ASSERT_EQ(info.files.size(), 3u);
    // The disk differs from the copies, so a partial restore would show.
    for (const KvBackupInfo::FileInfo& f : info.files)
        kvtest::writeFile(f.orgPath, kvtest::readFile(f.orgPath) + "\n");
    const auto before = snapshot(folder + "/game");
    for (const int failing : {1, 2, 3}) {
        gFailingRename = failing;
        gRenames = 0;
        kvtest::LogLines log;
        std::vector<std::string> restored;
        EXPECT_FALSE(KvApplyBackup(project, info.infoPath, restored)) << failing;
        EXPECT_TRUE(restored.empty()) << failing;
        EXPECT_EQ(snapshot(folder + "/game"), before) << failing;
        KvBackupInfo after;
        ASSERT_TRUE(after.loadFromFile(info.infoPath));
        EXPECT_FALSE(after.applied) << failing;
        EXPECT_NE(std::find_if(log.lines.begin(), log.lines.end(),
                               [&](const std::string& l) {
                                   return l.find("Failed to restore the file:" + info.files[failing - 1].orgPath) !=
                                          std::string::npos;
                               }),
                  log.lines.end())
            << failing;
    }
    // Without a failure every file is replaced and nothing else is left beside them.
    gFailingRename = 0;
    gRenames = 0;
    std::vector<std::string> restored;
    ASSERT_TRUE(KvApplyBackup(project, info.infoPath, restored));
    EXPECT_EQ(restored.size(), 3u);
    const auto now = snapshot(folder + "/game");
    ASSERT_EQ(now.size(), before.size());
    for (const KvBackupInfo::FileInfo& f : info.files)
        EXPECT_EQ(now.at(f.orgPath), kvtest::readFile(KvPath::getDirectory(info.infoPath) + "/" + f.filename))
            << f.orgPath;
}

TEST_F(Backups, ListingFindsTheProjectByExactPathAndFollowsNoLinks)
{
    file("hero.kvce")->setDirty_(true);
    const KvBackupInfo info = backup(false);
    std::vector<std::string> found;
    KvGetBackup(folder + "/game/game.kvpj", root, found);
    EXPECT_EQ(found, std::vector<std::string>{info.infoPath});
    for (const std::string other : {"/game/GAME.kvpj", "/game/game.kvp", "/game/game.kvpjx"}) {
        std::vector<std::string> none;
        KvGetBackup(folder + other, root, none);
        EXPECT_TRUE(none.empty()) << other;
    }
    // A linked folder beside the backups is neither listed nor deleted through.
    const std::string outside = folder + "/outside";
    fs::create_directories(outside);
    fs::copy(KvPath::getDirectory(info.infoPath), outside + "/b");
    fs::create_directory_symlink(outside + "/b", root + "/linked");
    std::vector<std::string> again;
    KvGetBackup(folder + "/game/game.kvpj", root, again);
    EXPECT_EQ(again, found);
    EXPECT_FALSE(KvDeleteBackup(root + "/linked/KvBackupInfo.json"));
    EXPECT_TRUE(fs::exists(outside + "/b/KvBackupInfo.json"));
    // Only a folder directly under the root goes.
    EXPECT_FALSE(KvDeleteBackup(outside + "/b/KvBackupInfo.json"));
    EXPECT_TRUE(fs::exists(outside + "/b"));
    EXPECT_TRUE(KvDeleteBackup(info.infoPath));
    EXPECT_FALSE(fs::exists(KvPath::getDirectory(info.infoPath)));
}

// The clock the idle test reads.
int64_t gFakeTick = 0;
int64_t fakeTick() { return gFakeTick; }

class AutoBackup : public Backups {
protected:
    void SetUp() override
    {
        Backups::SetUp();
        previousTick = KvAutoBackup::setTickSource(&fakeTick);
        KvBackupSettings settings;
        settings.folder = root;
        KvAutoBackup::instance()->init(settings);
        gFakeTick = 1000000;
        KvObject::lastModifiedTime = 0;
        qtliblayer::KvCommandProcessor::getInstance()->lastProcessedTime = 0;
    }
    void TearDown() override
    {
        KvAutoBackup::setTickSource(previousTick);
        Backups::TearDown();
    }
    void tick() { KvAutoBackup::onTimer_(KvAutoBackup::instance()->timer); }
    KvAutoBackup::TickSource previousTick = nullptr;
};

TEST_F(AutoBackup, ABackupWaitsForTheFirstPauseOfTheUser)
{
    // A command every second for ten minutes, each edit marking the file modified.
    for (int second = 0; second < 600; ++second) {
        gFakeTick += 1000;
        qtliblayer::KvCommandProcessor::getInstance()->OnCommand(nullptr, "NoSuchCommand", {});
        file("hero.kvce")->setDirty_(true);
        KvObject::lastModifiedTime = static_cast<int32_t>(gFakeTick);
        tick();
        ASSERT_TRUE(foldersUnder(root).empty()) << second;
        EXPECT_EQ(KvAutoBackup::instance()->timer->interval(), 1000u);
    }
    EXPECT_EQ(qtliblayer::KvCommandProcessor::getInstance()->lastProcessedTime, gFakeTick);
    for (int second = 1; second <= 5; ++second) {
        gFakeTick += 1000;
        tick();
        EXPECT_EQ(foldersUnder(root).size(), second < 5 ? 0u : 1u) << second;
    }
    EXPECT_EQ(KvAutoBackup::instance()->timer->interval(), 5u * 60000u);
    EXPECT_TRUE(KvAutoBackup::instance()->timer->enabled());
    std::vector<std::string> found;
    KvGetBackup(project, root, found);
    ASSERT_EQ(found.size(), 1u);
    KvBackupInfo info;
    ASSERT_TRUE(info.loadFromFile(found[0]));
    EXPECT_EQ(info.trigger, KvBackupInfo::Auto);
    EXPECT_EQ(info.type, KvBackupInfo::Diff);
    ASSERT_EQ(info.files.size(), 1u);
    EXPECT_EQ(info.files[0].filename, "hero.kvce");
    EXPECT_TRUE(file("hero.kvce")->isDirty());
}

TEST_F(AutoBackup, WithoutAProjectNothingIsMade)
{
    file("hero.kvce")->setDirty_(true);
    gController.SetCurrentProject(nullptr, false);
    gFakeTick += 60000;
    tick();
    EXPECT_TRUE(foldersUnder(root).empty());
    EXPECT_EQ(KvAutoBackup::instance()->timer->interval(), 1000u);
}

TEST_F(AutoBackup, PruningKeepsTheNewestAutomaticOnesAndEveryManualOne)
{
    KvAutoBackup* autoBackup = KvAutoBackup::instance();
    autoBackup->settings.numOfHistorySaved = 2;
    file("hero.kvce")->setDirty_(true);
    // Three automatic backups and a manual one, a second apart in their recorded times.
    std::vector<std::string> made;
    const std::time_t base = std::time(nullptr) - 100;
    for (int i = 0; i < 4; ++i) {
        KvBackupInfo info;
        info.project = project->fullPath();
        info.time = base + i;
        info.trigger = i == 1 ? KvBackupInfo::Manual : KvBackupInfo::Auto;
        info.files.push_back({"hero.kvce", file("hero.kvce")->fullPath(), true});
        const std::string path = root + "/old" + std::to_string(i) + "/KvBackupInfo.json";
        ASSERT_TRUE(info.saveToFile(path));
        made.push_back(path);
    }
    autoBackup->doBackup();
    EXPECT_FALSE(autoBackup->busy);
    std::vector<std::string> found;
    KvGetBackup(project, root, found);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], autoBackup->currentPath + "KvBackupInfo.json");
    EXPECT_EQ(found[1], made[3]);
    EXPECT_EQ(found[2], made[1]); // the manual one
}

TEST_F(AutoBackup, PruningRemovesOldFoldersThatAKilledBackupLeftWithoutAnIndex)
{
    KvAutoBackup* autoBackup = KvAutoBackup::instance();
    autoBackup->settings.numOfHistorySaved = 5;
    file("hero.kvce")->setDirty_(true);
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
    // A folder under name holding files: one a backup made (emptied and renamed), or else
    // one of the user's.
    const auto make = [&](const std::string& name, std::vector<std::string> files, bool aged,
                          bool ours = true) {
        const std::string path = root + "/" + name;
        if (ours) {
            const fs::path made = fs::path(backup(true).infoPath).parent_path();
            for (const auto& f : fs::directory_iterator(made))
                fs::remove(f.path());
            fs::rename(made, path);
        } else {
            fs::create_directories(path);
        }
        for (const std::string& f : files) {
            if (f.back() == '/') {
                fs::create_directories(path + "/" + f);
            } else {
                kvtest::writeFile(path + "/" + f, "half a backup");
            }
            if (aged)
                fs::last_write_time(path + "/" + f, old);
        }
        if (aged)
            fs::last_write_time(path, old);
    };
    // What backups killed before their index left: folders a backup made, one with its
    // copies and one emptied.
    const auto killedBackup = [&](bool emptied) {
        const std::string path = backup(true).infoPath;
        fs::remove(path);
        const fs::path made = fs::path(path).parent_path();
        for (const auto& f : fs::directory_iterator(made))
            if (emptied)
                fs::remove(f.path());
            else
                fs::last_write_time(f.path(), old);
        fs::last_write_time(made, old);
        return made.filename().string();
    };
    const std::string killedWithCopies = killedBackup(false);
    killedBackup(true);
    ASSERT_FALSE(fs::exists(root + "/" + killedWithCopies + "/KvBackupInfo.json"));
    ASSERT_FALSE(fs::is_empty(root + "/" + killedWithCopies));
    // Kept: the user's own folders named like backups, which no backup made.
    make("20250101_120000", {"one.png", "two.png"}, true, false);
    make("20250101_120001", {}, true, false);
    make("20250101_120005_7", {"hero.kvce", "ui.kvce.kvsave-Ab12Cd"}, true, false);
    // Kept: written to within the hour (another editor may be writing it), named otherwise,
    // holding a folder or a link, or with its index (another project's backup).
    make("20240115_150000", {"hero.kvce"}, false);
    make("mine", {"hero.kvce"}, true);
    make("mine_too", {"hero.kvce"}, true, false);
    make("20240115_160000", {"hero.kvce", "sub/"}, true);
    make("20240115_170000", {}, false);
    fs::create_symlink(folder + "/game/hero.kvce", root + "/20240115_170000/hero.kvce");
    fs::last_write_time(root + "/20240115_170000", old);
    make("20240115_180000", {}, false);
    KvBackupInfo other;
    other.project = folder + "/other.kvpj";
    other.time = std::time(nullptr) - 7200;
    ASSERT_TRUE(other.saveToFile(root + "/20240115_180000/KvBackupInfo.json"));
    fs::last_write_time(root + "/20240115_180000/KvBackupInfo.json", old);
    fs::last_write_time(root + "/20240115_180000", old);

    autoBackup->doBackup();
    std::vector<std::string> expected = {"20240115_150000", "20240115_160000", "20240115_170000",
                                         "20240115_180000", "20250101_120000", "20250101_120001",
                                         "20250101_120005_7", "mine", "mine_too",
                                         fs::path(KvPath::excludeTrailingPathDelimiter(autoBackup->currentPath))
                                             .filename()
                                             .string()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(foldersUnder(root), expected);
    EXPECT_TRUE(fs::exists(folder + "/game/hero.kvce"));
}

// Every file of a backup is on the disk before the backup can be listed: its copies and its
// index were flushed (under the temporary names they are written by), and its folder after.
TEST_F(AutoBackup, TheAutomaticAndTheCrashBackupAreOnTheDiskWhenListed)
{
    const auto flushedWhole = [](const std::string& backupFolder) {
        const std::vector<std::string> flushed = flushedFiles();
        const std::string dir = fs::canonical(backupFolder).string();
        const auto flushedAs = [&](const std::string& path) {
            static const std::regex temporary(R"((\.kvsave-[A-Za-z0-9]{6}|\.copying~[A-Za-z0-9]{6})?)");
            return std::find_if(flushed.begin(), flushed.end(), [&](const std::string& f) {
                       return f.compare(0, path.size(), path) == 0 &&
                              std::regex_match(f.substr(path.size()), temporary);
                   }) != flushed.end();
        };
        int files = 0;
        for (const auto& f : fs::directory_iterator(dir)) {
            ++files;
            EXPECT_TRUE(flushedAs(f.path().string())) << f.path();
        }
        EXPECT_GT(files, 1);
        // The folder's names after the index, the last file written.
        const auto index = std::find_if(flushed.begin(), flushed.end(), [&](const std::string& f) {
            return f.find(dir + "/KvBackupInfo.json") == 0;
        });
        EXPECT_NE(std::find(index, flushed.end(), dir), flushed.end());
    };
    file("hero.kvce")->setDirty_(true);
    clearFlushedFiles();
    KvAutoBackup::instance()->doBackup();
    flushedWhole(KvAutoBackup::instance()->currentPath);

    // The crash backup copies the unchanged files too.
    clearFlushedFiles();
    bool ok = false;
    const KvBackupInfo crash = backup(true, &ok, KvBackupInfo::Crash);
    ASSERT_TRUE(ok);
    flushedWhole(KvPath::getDirectory(crash.infoPath));
}

// An automatic backup and the crash backup that follows it within its second.
TEST_F(AutoBackup, TwoBackupsOfOneSecondAreBothListedAndBothCountForPruning)
{
    KvAutoBackup* autoBackup = KvAutoBackup::instance();
    autoBackup->settings.numOfHistorySaved = 2;
    file("hero.kvce")->setDirty_(true);
    autoBackup->doBackup();
    const std::string automatic = autoBackup->currentPath + "KvBackupInfo.json";
    bool ok = false;
    KvBackupInfo crash = backup(false, &ok, KvBackupInfo::Crash);
    ASSERT_TRUE(ok);
    // Written in one second, whatever second the clock turned meanwhile.
    KvBackupInfo first;
    ASSERT_TRUE(first.loadFromFile(automatic));
    crash.time = first.time;
    const std::string crashIndex = crash.infoPath;
    ASSERT_TRUE(crash.saveToFile(crashIndex));

    std::vector<std::string> found;
    KvGetBackup(project, root, found);
    std::vector<std::string> expected{automatic, crashIndex};
    std::sort(expected.begin(), expected.end(), std::greater<>());
    EXPECT_EQ(found, expected);
    std::vector<KvBackupRecord> records = KvShellProjectServices::instance()->listBackups(project, root);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_NE(records[0].trigger, records[1].trigger);

    // The next automatic backup keeps two: itself and the newer of the pair, by its name.
    autoBackup->doBackup();
    found.clear();
    KvGetBackup(project, root, found);
    EXPECT_EQ(found, (std::vector<std::string>{autoBackup->currentPath + "KvBackupInfo.json", expected[0]}));
    EXPECT_FALSE(fs::exists(KvPath::getDirectory(expected[1])));
}

// A progress display that runs a command while it pumps, as a click in the window would;
// with pump set it also runs the pending events, as the main window's progress bar does.
struct CommandWhilePumping final : IKvEditProgress {
    void begin(int) override {}
    void step(const std::string&, int) override
    {
        ++steps;
        qtliblayer::KvCommandProcessor::setHandler("BackupProbe", [this](KvCommandContext&) {
            ++ran;
            return KvCommandResult::completed;
        });
        qtliblayer::KvCommandProcessor::getInstance()->OnCommand(nullptr, "BackupProbe", {});
        busySeen = KvAutoBackup::instance()->busy;
        if (onStep)
            onStep(steps);
        if (pump)
            QCoreApplication::processEvents();
    }
    void end() override {}
    int ran = 0;
    int steps = 0;
    bool busySeen = false;
    bool pump = false;
    std::function<void(int)> onStep;
};

TEST_F(AutoBackup, ACommandWhileTheBackupWritesDoesNotRun)
{
    CommandWhilePumping progress;
    IKvEditProgress* previous = KvSetEditProgress(&progress);
    file("hero.kvce")->setDirty_(true);
    KvAutoBackup::instance()->doBackup();
    KvSetEditProgress(previous);
    EXPECT_TRUE(progress.busySeen);
    EXPECT_EQ(progress.ran, 0);
    EXPECT_FALSE(KvAutoBackup::instance()->busy);
    qtliblayer::KvCommandProcessor::getInstance()->OnCommand(nullptr, "BackupProbe", {});
    EXPECT_EQ(progress.ran, 1);
    qtliblayer::KvCommandProcessor::setHandler("BackupProbe", nullptr);
}

// The fixture's pack with many more animations, modified, and what saving it writes now.
KvAnimePack* grownPack(KvFileObject* file, int extra)
{
    auto* pack = dynamic_cast<KvAnimePack*>(file);
    if (!pack)
        return nullptr;
    for (int i = 0; i < extra; ++i)
        pack->createAnimeNonUndo("extra" + std::to_string(i), true, false);
    pack->setDirty_(true);
    return pack;
}

// Saved from the folder it goes into, as a backup writes its copies.
std::string savedText(KvAnimePack* pack, const std::string& path)
{
    const std::string directory = KvPath::currentDirectory();
    KvPath::setCurrentDirectory(KvPath::getDirectory(path));
    EXPECT_TRUE(pack->saveToFile(path, KvFileObject::s_defaultFileIoOption, false));
    KvPath::setCurrentDirectory(directory);
    return kvtest::readFile(path);
}

TEST_F(AutoBackup, TheEventLoopRunsWhileAPackIsWrittenAndTheCopyIsWhatASaveWrites)
{
    KvAnimePack* pack = grownPack(file("hero.kvae"), 40);
    ASSERT_TRUE(pack);
    CommandWhilePumping progress;
    progress.pump = true;
    IKvEditProgress* previous = KvSetEditProgress(&progress);
    // A timer due at once counts the turns of the loop.
    int ticks = 0;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start();
    KvAutoBackup::instance()->doBackup();
    tick.stop();
    KvSetEditProgress(previous);
    // One file, yet the loop ran between its 43 animations and not only before it.
    EXPECT_GE(progress.steps, 43);
    EXPECT_GE(ticks, 43);
    EXPECT_TRUE(progress.busySeen);
    EXPECT_EQ(progress.ran, 0);
    const std::string copy = kvtest::readFile(KvAutoBackup::instance()->currentPath + "hero.kvae");
    EXPECT_FALSE(copy.empty());
    EXPECT_EQ(copy, savedText(pack, KvAutoBackup::instance()->currentPath + "saved.kvae"));
    EXPECT_TRUE(pack->isDirty());
    qtliblayer::KvCommandProcessor::setHandler("BackupProbe", nullptr);
}

TEST_F(AutoBackup, AChangeWhileAPackIsWrittenGivesACopyOfTheChangedPackOnly)
{
    KvAnimePack* pack = grownPack(file("hero.kvae"), 20);
    ASSERT_TRUE(pack);
    CommandWhilePumping progress;
    // An edit that reaches the model without a command, half-way through the animations.
    progress.onStep = [&](int step) {
        if (step == 10) {
            pack->createAnimeNonUndo("late", true, false);
            // extra0 is written by then, late sorts after every animation yet to come.
            pack->deleteAnime(pack->animes().at("extra0"), true);
            pack->setDirty_(true);
        }
    };
    IKvEditProgress* previous = KvSetEditProgress(&progress);
    KvAutoBackup::instance()->doBackup();
    KvSetEditProgress(previous);
    const std::string copy = kvtest::readFile(KvAutoBackup::instance()->currentPath + "hero.kvae");
    EXPECT_NE(copy.find("<name>late</name>"), std::string::npos);
    EXPECT_EQ(copy.find("<name>extra0</name>"), std::string::npos);
    EXPECT_NE(copy.find("<name>extra1</name>"), std::string::npos);
    EXPECT_EQ(copy, savedText(pack, KvAutoBackup::instance()->currentPath + "saved.kvae"));
    qtliblayer::KvCommandProcessor::setHandler("BackupProbe", nullptr);
}

TEST_F(Backups, TheShellServicesListMarkCopyAndApply)
{
    IKvProjectServices& services = *KvShellProjectServices::instance();
    EXPECT_EQ(services.backupFolder(), root);
    file("hero.kvce")->setDirty_(true);
    KvBackupInfo crash;
    crash.trigger = KvBackupInfo::Crash;
    KvBackupParams params;
    params.project = project;
    params.backupPath = KvMakeBackupFolder(root);
    ASSERT_TRUE(KvCreateBackup(&crash, params));
    // Written a minute before, as a crash backup is older than the copies made on opening.
    crash.time -= 60;
    ASSERT_TRUE(crash.saveToFile(params.backupPath + "KvBackupInfo.json"));
    std::vector<KvBackupRecord> records = services.listBackups(project, root);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].loaded);
    EXPECT_EQ(records[0].trigger, KvBackupTrigger::Crash);
    EXPECT_EQ(records[0].files, std::vector<std::string>{"hero.kvce"});
    records[0].confirmed = true;
    ASSERT_TRUE(services.saveBackupInfo(records[0]));
    EXPECT_TRUE(services.listBackups(project, root)[0].confirmed);

    const std::string safety = KvMakeBackupFolder(root);
    // The animation pack names a "ui.kvce" beside the project that is not there: the copy
    // records it unstored and reports the failure, having copied the others.
    EXPECT_FALSE(services.copyCurrentProject(project, safety, KvBackupTrigger::Auto, "before"));
    KvBackupInfo copy;
    ASSERT_TRUE(copy.loadFromFile(safety + "KvBackupInfo.json"));
    ASSERT_EQ(copy.files.size(), 6u);
    EXPECT_EQ(copy.files[5].orgPath, folder + "/game/ui.kvce");
    EXPECT_EQ(kvtest::readFile(safety + "hero.kvae"), kvtest::readFile(folder + "/game/hero.kvae"));
    EXPECT_FALSE(fs::exists(safety + copy.files[5].filename));
    EXPECT_EQ(copy.type, KvBackupInfo::Full);
    EXPECT_EQ(copy.comment, "before");

    const std::string saved = kvtest::readFile(params.backupPath + "hero.kvce");
    ASSERT_TRUE(services.applyBackup(project, records[0], nullptr));
    EXPECT_EQ(kvtest::readFile(folder + "/game/hero.kvce"), saved);
    EXPECT_TRUE(services.listBackups(project, root).back().applied);
}

} // namespace

extern "C" int fsync(int fd)
{
    char target[4096] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    if (::readlink(link.c_str(), target, sizeof target - 1) > 0) {
        killAtCopyFlush(target);
        std::lock_guard<std::mutex> lock(gFlushedLock);
        gFlushed.emplace_back(target);
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    return static_cast<int>(
        renamed(from, [&] { return ::syscall(SYS_renameat, fromFolder, from, toFolder, to); }));
}

extern "C" int rename(const char* from, const char* to)
{
    return static_cast<int>(
        renamed(from, [&] { return ::syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to); }));
}

extern "C" int unlinkat(int folder, const char* name, int flags)
{
    beforeAct(name);
    return static_cast<int>(::syscall(SYS_unlinkat, folder, name, flags));
}

extern "C" int unlink(const char* name)
{
    beforeAct(name);
    return static_cast<int>(::syscall(SYS_unlinkat, AT_FDCWD, name, 0));
}

// The built editor program, started as a child process in a home of its own.
#include "support/privatehomeprocess.h"
#include "support/testenv.h"
#include "support/wholefile.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <cstring>
#include <elf.h>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// What a finished child left behind. The defaults describe a run that gave no result: finished
// stays false when the child outlives the wait, and exitCode is -1 when it did not exit normally.
// Tests that assert finished first can tell a hang from a wrong exit code.
struct EditorRun {
    int exitCode = -1;
    bool finished = false;
    std::string out;
    std::string err;
};

// Owns one private home on disk and starts editors in it. The home outlives each single run, so
// successive runs of one object see the option file, profile and log the earlier ones left; a test
// that needs a first start has to make a new object.
class EditorHome {
public:
    // The extra "tmp" folder is listed at the end of the kill test, which looks there for working
    // folders that exports left.
    EditorHome() : root(kvtest::makeTempDir("home")) { kvtest::makePrivateHomeFolders(root, {"tmp"}); }
    std::string dataFolder() const { return root + "/data/Kelvora7"; }
    // Reads the log afresh from disk on each call, so it can be polled while an editor is still
    // writing it.
    std::string logText() const { return kvtest::readFile(dataFolder() + "/Kelvora.log"); }
    std::string userBase() const { return root + "/home/Documents/Kelvora7"; }

    QProcessEnvironment environment(bool withDisplay) const
    {
        QProcessEnvironment env = kvtest::privateHomeEnvironment(root, withDisplay);
        // The extra variables go in last and so win over the home's own values of the same name.
        for (const QString& name : extra.keys())
            env.insert(name, extra.value(name));
        return env;
    }

    void start(QProcess& process, const QStringList& args, bool withDisplay = false,
               const QString& workingFolder = QString()) const
    {
        process.setProcessEnvironment(environment(withDisplay));
        // Without a folder of its own a run works in the home's root. Tests that pass "@file" task
        // lists or expect a report pass a folder, because both are found relative to the working
        // folder.
        process.setWorkingDirectory(workingFolder.isEmpty() ? QString::fromStdString(root) : workingFolder);
        process.start(QStringLiteral(KV_EDITOR_EXE), args);
        // A fatal assertion returns from this function only, so the calling test goes on with a
        // process that did not start and has to notice that by its later checks.
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    EditorRun run(const QStringList& args, const QString& workingFolder = QString()) const
    {
        QProcess process;
        start(process, args, false, workingFolder);
        EditorRun result;
        // A child still running after two minutes counts as hung and leaves finished false.
        result.finished = process.waitForFinished(120000);
        // A child ended by a signal has a crash exit status in Qt, and is reported as -1 so that
        // it cannot be taken for a regular exit code such as 0 or 1.
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = process.readAllStandardOutput().toStdString();
        result.err = process.readAllStandardError().toStdString();
        return result;
    }

    // Public because the tests build their project, output and work folders directly under it.
    std::string root;
    // Set for the runs on top of the home's own environment.
    QProcessEnvironment extra;
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Counts overlapping matches too, since the search resumes one character after each hit: "aa" is
// found twice in "aaa". The part must not be empty.
size_t count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The shortest complete headless run: the editor starts, finds no task to do and ends. Tests use
// it to have the home set up or to load settings they have changed.
const QStringList emptyList{"--nogui", "--command", R"({"version":1,"tasks":[]})"};

// A task list that opens the project of the folder and exports it for the version.
QString exportTasks(const std::string& folder, const std::string& version, const std::string& out)
{
    // Folder, version and output folder are put into the JSON text as they are, so they must not
    // contain a quote or a backslash. The tasks stand in the order they depend on: the export
    // works on the project opened before it.
    return QString::fromStdString(
        R"({"version":1,"tasks":[{"command":"open_project","args":{"filePath":")" + folder +
        R"(/game.kvpj"}},{"command":"export_project_with_version","args":{"destVersion":")" + version +
        R"(","outputFolder":")" + out + R"("}}]})");
}

// The small project of the shell fixtures, copied into the home's "project" folder; the folder.
std::string copyShellProject(const EditorHome& home)
{
    const std::string dir = home.root + "/project";
    std::filesystem::create_directories(dir);
    // These names are also how the files refer to one another, so they are copied under the names
    // they have in the fixtures.
    for (const char* name : {"game.kvpj", "hero.kvce", "ui.kvce", "hero.kvae", "sheet.png"})
        kvtest::writeFile(dir + "/" + name, kvtest::readFile(kvtest::fixture(std::string("shell/") + name)));
    return dir;
}

// Waits until the log file holds the text.
bool waitForLog(const EditorHome& home, const std::string& text, int ms = 60000)
{
    QElapsedTimer clock;
    clock.start();
    // Polls every 50 ms and compares against the whole log, so text written before the call also
    // counts. A test that waits for the same line from a second start has to remove the old log
    // first.
    while (clock.elapsed() < ms) {
        if (has(home.logText(), text))
            return true;
        QThread::msleep(50);
    }
    return false;
}

// Ends a windowed editor as a logout does, so it ends what it started (the updater's daily
// check among them); a kill would leave those running.
void endAsALogoutDoes(QProcess& editor)
{
    // On Unix this sends SIGTERM, which the editor can handle and close down on. Only when that
    // takes longer than a minute does the kill follow, so that the test does not leave the window
    // open.
    editor.terminate();
    if (!editor.waitForFinished(60000)) {
        editor.kill();
        editor.waitForFinished(10000);
    }
}

} // namespace

TEST(EditorProgram, AFreshHomeRunsAnEmptyListAndIsSetUp)
{
    EditorHome home;
    const EditorRun run = home.run(emptyList);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(has(run.out, "Running in NoGUI mode.")) << run.out;
    EXPECT_TRUE(has(run.out, "Done.")) << run.out;
    // Errors go to standard error only.
    EXPECT_FALSE(has(run.out, "[ERR]"));

    const std::string log = home.logText();
    // The expected rule in the log is at least 77 dashes long; a longer one would match as well.
    const std::string dashes(77, '-');
    EXPECT_TRUE(has(log, dashes));
    EXPECT_TRUE(std::regex_search(log, std::regex(" Brixol Kelvora Version 7\\.[0-9]+\\.[0-9]+\\.[0-9]+ ")));

    // An absent or unreadable profile gives an empty object here, and the version below then comes
    // out as an empty string, which the regular expression refuses.
    const QJsonObject profile =
        QJsonDocument::fromJson(QByteArray::fromStdString(kvtest::readFile(home.dataFolder() + "/KvUserProfile.json")))
            .object();
    // Three numeric parts are expected here, while the log's version line above has four.
    const QString first = profile.value("boot").toObject().value("firstBootEditorVersion").toString();
    EXPECT_TRUE(std::regex_match(first.toStdString(), std::regex("[0-9]+\\.[0-9]+\\.[0-9]+"))) << first.toStdString();

    const std::string option = kvtest::readFile(home.dataFolder() + "/KvOption.kvop");
    EXPECT_TRUE(has(option, "<KelvoraOption"));
    // The defaults just written are the running editor's own: nothing is appended to them.
    size_t audio = 0;
    // Counts the item in the file as written. Defaults that were merged with themselves would list
    // it twice and give 2.
    for (size_t at = option.find("<item>ADIO</item>"); at != std::string::npos;
         at = option.find("<item>ADIO</item>", at + 1))
        ++audio;
    EXPECT_EQ(audio, 1u);
    EXPECT_TRUE(QFileInfo(QString::fromStdString(home.userBase() + "/plugins/player_settings")).isDir());
    EXPECT_TRUE(QFileInfo(QString::fromStdString(home.userBase() + "/plugins/signal_settings")).isDir());
}

// Three states of the profile are tried on one home: complete, valid but without a first version,
// and not parseable. Each state is written over the result of the one before, so the order of the
// steps matters.
TEST(EditorProgram, LaterStartsKeepTheFirstBootVersionOrMarkAnOlderProfile)
{
    EditorHome home;
    ASSERT_EQ(home.run(emptyList).exitCode, 0);
    const std::string profilePath = home.dataFolder() + "/KvUserProfile.json";
    // The text of the first start is kept whole, so the comparison after the second start also
    // catches a rewrite that changes nothing but the layout or a counter.
    const std::string first = kvtest::readFile(profilePath);
    ASSERT_EQ(home.run(emptyList).exitCode, 0);
    EXPECT_EQ(kvtest::readFile(profilePath), first);

    // A valid profile that lacks firstBootEditorVersion. The start must add "0.0.0" as the mark of
    // an older profile and keep the fields it finds, including the one named "other".
    kvtest::writeFile(profilePath, R"({"boot":{"totalRunningTime":5},"other":[1]})");
    ASSERT_EQ(home.run(emptyList).exitCode, 0);
    const QJsonObject profile =
        QJsonDocument::fromJson(QByteArray::fromStdString(kvtest::readFile(profilePath))).object();
    EXPECT_EQ(profile.value("boot").toObject().value("firstBootEditorVersion").toString(), "0.0.0");
    EXPECT_EQ(profile.value("boot").toObject().value("totalRunningTime").toInt(), 5);
    EXPECT_TRUE(profile.value("other").isArray());

    // A profile that does not parse survives the start untouched, kept under a dated name.
    kvtest::writeFile(profilePath, "{ broken");
    ASSERT_EQ(home.run(emptyList).exitCode, 0);
    size_t kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(home.dataFolder()))
        if (entry.path().filename().string().rfind("KvUserProfile_", 0) == 0)
            kept += kvtest::readFile(entry.path().string()) == "{ broken";
    EXPECT_EQ(kept, 1u);
}

// The same home is started three times because a first start writes the option file while later
// ones load it, and these are different paths on which a message can be logged too early.
TEST(EditorProgram, EachStartOfAHomeLogsTextsNotIdsAndTheOptionFileKeepsItsName)
{
    EditorHome home;
    const std::string dir = copyShellProject(home);
    const QStringList openAndClose{QString::fromStdString(dir + "/game.kvpj"), "--nogui", "--command",
                                   R"({"version":1,"tasks":[{"command":"close_project","args":{}}]})"};
    const std::string optionPath = home.dataFolder() + "/KvOption.kvop";
    for (int start = 1; start <= 3; ++start) {
        const EditorRun run = home.run(openAndClose);
        ASSERT_TRUE(run.finished);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // A message logged by its id before its text is found shows the bare id.
        const std::string log = home.logText();
        EXPECT_FALSE(has(log, "] ID:")) << "start " << start << "\n" << log;
        EXPECT_FALSE(has(log, "NameTagWasReconciled")) << "start " << start;
        EXPECT_TRUE(has(kvtest::readFile(optionPath), "<name>KvOption</name>")) << "start " << start;
    }
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(home.dataFolder() + "/default.kv-signalsettings")));

    // An option file written by an older editor, without its name: the name is reconciled
    // as the load runs, before the language is known, and the log says so in words.
    std::string option = kvtest::readFile(optionPath);
    // Empties the name but leaves its tag in place, so the file still loads as an option file and
    // differs just in the part that has to be reconciled.
    option.replace(option.find("<name>KvOption</name>"), std::strlen("<name>KvOption</name>"), "<name></name>");
    kvtest::writeFile(optionPath, option);
    ASSERT_EQ(home.run(emptyList).exitCode, 0);
    const std::string log = home.logText();
    // Checked together with the absence of "] ID:" because the message is raised while the options
    // load, and the language that supplies its text comes out of those same options.
    EXPECT_TRUE(has(log, "The name in the file was changed to its file name.")) << log;
    EXPECT_FALSE(has(log, "] ID:")) << log;
}

TEST(EditorProgram, WithoutAWindowAQuestionIsAnsweredAndLoggedNotShown)
{
    EditorHome home;
    // The editor has not run in this home yet, so the folder for the prepared option file has to
    // be made here.
    std::filesystem::create_directories(home.dataFolder());
    // An option file that is no option file asks the user at load time.
    kvtest::writeFile(home.dataFolder() + "/KvOption.kvop", "not xml at all");
    const EditorRun run = home.run(emptyList);
    ASSERT_TRUE(run.finished);
    // The question is answered without a user, and the start then goes on to a successful end; a
    // run that waited for an answer would fail at the finished check instead.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(has(home.logText(), "No window to ask in; answered")) << home.logText();
    EXPECT_TRUE(has(run.out, "Done."));
}

TEST(EditorProgram, AMissingProjectFailsTheRun)
{
    EditorHome home;
    // Neither the folder nor the file exists, and the full path is expected back in the error
    // text.
    const std::string missing = home.root + "/none/none.kvpj";
    const EditorRun run = home.run({"--nogui", "--command",
                                    QString::fromStdString(R"({"version":1,"tasks":[{"command":"open_project","args":{"filePath":")" +
                                                           missing + R"("}}]})")});
    ASSERT_TRUE(run.finished);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(has(run.err, "Not found .kvpj file. " + missing)) << run.err;
    EXPECT_TRUE(has(run.err, "An error occured. return code:-1")) << run.err;
    // A failed task gives a nonzero exit code, yet the run still reaches its regular end and
    // prints its last line.
    EXPECT_TRUE(has(run.out, "Done."));
}

TEST(EditorProgram, AProjectGivenBeforeTheSwitchesOpensAndCloses)
{
    EditorHome home;
    const std::string dir = copyShellProject(home);
    // The list itself holds just the close task. The open task seen in the log comes from the path
    // given before the switches, and it has to run first for the close to have a project.
    const EditorRun run = home.run({QString::fromStdString(dir + "/game.kvpj"), "--nogui", "--command",
                                    R"({"version":1,"tasks":[{"command":"close_project","args":{}}]})"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string log = home.logText();
    const size_t open = log.find("command: open_project");
    const size_t path = log.find("Project path: " + dir + "/game.kvpj");
    const size_t close = log.find("command: close_project");
    // The positions are checked before they are compared because npos is the largest size_t: a
    // missing path line would otherwise pass as coming after the open line.
    ASSERT_NE(open, std::string::npos);
    ASSERT_NE(path, std::string::npos);
    ASSERT_NE(close, std::string::npos);
    EXPECT_LT(open, path);
    EXPECT_LT(path, close);
}

TEST(EditorProgram, AHeadlessRunOpensAProjectAndExportsItToAnOlderVersion)
{
    EditorHome home;
    const std::string dir = home.root + "/simple";
    // Works on a copy, so the shared fixture is not written to whatever the run does with its
    // project folder.
    std::filesystem::copy(kvtest::fixture("oldexport/simple"), dir, std::filesystem::copy_options::recursive);
    const std::string out = home.root + "/out";
    const EditorRun run = home.run({"--nogui", "--command", exportTasks(dir, "v4_2", out)});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string log = home.logText();
    EXPECT_TRUE(has(log, "Output version: v4_2")) << log;
    EXPECT_TRUE(has(log, "Success")) << log;
    // The older target gives a "game.kvw", whereas the v5_8 export below gives a "game.kvpj" that
    // can be opened again.
    for (const char* name : {"/game.kvw", "/hero_walk.kvax", "/images/sheet.png"})
        EXPECT_TRUE(std::filesystem::exists(out + name)) << name;

    // A newer target writes a project that a second run opens.
    const std::string out58 = home.root + "/out58";
    const EditorRun second = home.run({"--nogui", "--command", exportTasks(dir, "v5_8", out58)});
    ASSERT_TRUE(second.finished);
    EXPECT_EQ(second.exitCode, 0) << second.err;
    // Opening the result is the check of its content: an export that exits with 0 but writes a
    // project the editor cannot read fails here.
    const EditorRun reopen = home.run({QString::fromStdString(out58 + "/game.kvpj"), "--nogui", "--command",
                                       R"({"version":1,"tasks":[{"command":"close_project","args":{}}]})"});
    ASSERT_TRUE(reopen.finished);
    EXPECT_EQ(reopen.exitCode, 0) << reopen.err;
}

// A user's locale that writes numbers with a decimal comma: the program takes it over from the
// environment as it starts, and the files' numbers must not follow it.
TEST(EditorProgram, UnderADecimalCommaLocaleTheFilesKeepTheirNumbers)
{
    EditorHome home;
    const std::string locales = home.root + "/locales";
    std::filesystem::create_directories(locales);
    // Compiles the locale into the home, so the test neither depends on the machine's installed
    // locales nor adds to them. A nonzero result, for instance when localedef is not there, skips
    // the test.
    const std::string make = "localedef -i de_DE -f UTF-8 '" + locales + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0)
        GTEST_SKIP() << "no German locale could be made here (Debian package locales)";

    const std::string dir = home.root + "/simple";
    std::filesystem::copy(kvtest::fixture("oldexport/simple"), dir, std::filesystem::copy_options::recursive);
    // Keys with fractions, read and written again by the export.
    std::string pack = kvtest::readFile(dir + "/hero.kvae");
    const std::string listEnd = "</attribute>";
    // The new attribute goes directly after the first closed one and so becomes its sibling. Its
    // 7.5 would turn into "7,5" on writing, or be cut to 7 on reading, if the conversion followed
    // the locale.
    const size_t at = pack.find(listEnd);
    ASSERT_NE(at, std::string::npos);
    pack.insert(at + listEnd.size(), R"(<attribute tag="POSX"><key time="0"><value>7.5</value></key></attribute>)");
    kvtest::writeFile(dir + "/hero.kvae", pack);
    // Each call reads the environment anew, so the same function serves both runs: the first goes
    // out before the locale variables are set, the second after.
    auto exportTo = [&](const std::string& out) {
        const EditorRun run = home.run({"--nogui", "--command", exportTasks(dir, "v5_8", out)});
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0) << run.err;
    };
    exportTo(home.root + "/plain");
    // LOCPATH points the C library at the folder with the compiled locale, and LC_ALL selects it
    // over the other locale variables. Without the first the name would not be found and the run
    // could stay in the plain locale.
    home.extra.insert("LOCPATH", QString::fromStdString(locales));
    home.extra.insert("LC_ALL", "de_DE.UTF-8");
    exportTo(home.root + "/german");

    size_t compared = 0;
    std::string written;
    // Goes through the plain output and compares each file byte for byte with the one of the same
    // relative path in the German output.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.root + "/plain")) {
        if (!entry.is_regular_file())
            continue;
        const std::string rel = std::filesystem::relative(entry.path(), home.root + "/plain").string();
        const std::string plain = kvtest::readFile(entry.path().string());
        EXPECT_EQ(kvtest::readFile(home.root + "/german/" + rel), plain) << rel;
        written += plain;
        ++compared;
    }
    // Guards against a comparison that passes because there was little or nothing to compare.
    EXPECT_GE(compared, 3u);
    // Shows that fractions did reach the output. Two exports that both lost the inserted 7.5 would
    // be equal to each other and prove nothing.
    EXPECT_TRUE(has(written, "7.5"));
    EXPECT_TRUE(has(written, "0.25"));
}

TEST(EditorProgram, ATaskFileIsReadByItsFullPath)
{
    EditorHome home;
    const std::string folder = home.root + "/work";
    std::filesystem::create_directories(folder);
    kvtest::writeFile(folder + "/tasks.json", R"({"version":1,"tasks":[{"command":"close_project","args":{}}]})");
    // The list is named relative to the working folder, and the log line below shows the full path
    // it was resolved to.
    const EditorRun run = home.run({"--nogui", "--command", "@tasks.json"}, QString::fromStdString(folder));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(has(home.logText(), "Read from file: " + folder + "/tasks.json"));
    EXPECT_TRUE(has(home.logText(), "command: close_project"));

    const EditorRun missing = home.run({"--nogui", "--command", "@missing.json"}, QString::fromStdString(folder));
    ASSERT_TRUE(missing.finished);
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_TRUE(has(missing.err, "Failed to open file:" + folder + "/missing.json")) << missing.err;
    EXPECT_TRUE(has(missing.err, "An error occured during parsing command line.")) << missing.err;
    // The missing list stops the run while the command line is parsed, so the line that announces
    // the mode does not appear. A failing task, by contrast, comes after it.
    EXPECT_FALSE(has(missing.out, "Running in NoGUI mode."));
}

TEST(EditorProgram, AnInvalidLanguageEndsTheStart)
{
    EditorHome home;
    // This run just writes a valid option file for the test to change.
    ASSERT_EQ(home.run(emptyList).exitCode, 0);
    const std::string optionPath = home.dataFolder() + "/KvOption.kvop";
    std::string option = kvtest::readFile(optionPath);
    // Replaces whatever language the first start chose, an empty one included, and leaves the rest
    // of the file valid, so that the language is the one thing the next start can object to.
    option = std::regex_replace(option, std::regex("<language>[a-z]*</language>"), "<language>xx</language>");
    kvtest::writeFile(optionPath, option);
    const EditorRun run = home.run(emptyList);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(has(run.err, "invalid language, in settings")) << run.err;
    EXPECT_TRUE(has(run.err, "An error occured during loading translation resource.")) << run.err;
    EXPECT_FALSE(has(run.out, "Running in NoGUI mode."));
}

namespace {
// The boot lock of a home, held by a child process until it is killed.
pid_t holdBootLock(const EditorHome& home)
{
    // The same path the editor locks while it boots; a lock on any other file would not hold up
    // its start.
    const std::string path = home.root + "/runtime/Cqtxpvx6-vkxylg.lock";
    // The pipe tells the parent when the lock is really held. Without it the editor could be
    // started before the child has got that far, and would not be refused.
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Opened in the child, so that the lock belongs to an open file of that process alone and
        // is released by the kernel when it dies, with no cleanup needed.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
        // A failure leaves by _exit, which skips the exit handlers and buffered output that the
        // child has inherited from the test program.
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
            ::_exit(1);
        const char byte = 1;
        (void)!::write(ready[1], &byte, 1);
        // pause returns after a handled signal, so the loop keeps the child, and with it the lock,
        // in place until it is killed.
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    // The parent has closed its own write end, so a child that ends without its byte makes read
    // return 0 instead of blocking. One byte means the lock is held; the caller then has to kill
    // and reap the child.
    const bool locked = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    return locked ? pid : -1;
}
} // namespace

TEST(EditorProgram, AStartWhileTheBootLockIsHeldIsRefusedUntilTheHolderDies)
{
    EditorHome home;
    const pid_t holder = holdBootLock(home);
    ASSERT_GT(holder, 0);
    const EditorRun refused = home.run(emptyList);
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(has(refused.err, "Kelvora is still booting up.")) << refused.err;
    EXPECT_FALSE(has(refused.out, "Running in NoGUI mode."));

    ::kill(holder, SIGKILL);
    // The kill returns before the process is gone. Waiting for it makes sure that its files are
    // closed and the lock is free before the next start, and leaves no zombie behind.
    int status = 0;
    ::waitpid(holder, &status, 0);
    // The lock file is still on disk at this point, so this start shows that it is the lock that
    // counts and not the file.
    const EditorRun next = home.run(emptyList);
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_TRUE(has(next.out, "Running in NoGUI mode."));
}

TEST(EditorProgram, WithAWindowTheTasksRunAfterTheFirstShowAndTheLockIsFreed)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no display";
    EditorHome home;
    const std::string folder = home.root + "/work";
    std::filesystem::create_directories(folder);
    QProcess window;
    // The window is given a working folder of its own, because the report of the built-in tests is
    // looked for there.
    home.start(window,
               {"--command", R"({"version":1,"tasks":[{"command":"test","args":{"output_xml":true}},)"
                             R"({"command":"test","args":{"target":"other"}}]})"},
               true, QString::fromStdString(folder));
    ASSERT_TRUE(waitForLog(home, "An error occured. return code:1")) << home.logText();
    ASSERT_TRUE(waitForLog(home, "Started auto backup task.")) << home.logText();
    const std::string log = home.logText();
    // Both tasks belong to one list, so the line may appear once. Twice would mean that the list
    // was started again, for example by a later paint.
    EXPECT_EQ(count(log, "Running tasks in GUI mode."), 1u);
    // The first start has no working layout: the factory one is written while the window is
    // built, the working one at its first paint.
    const std::string layouts = home.dataFolder() + "/LayoutSettings/";
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(layouts + "origin.json")));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(layouts + "default.json")));
    // The built-in tests ran inside the program and wrote their report.
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder + "/Kelvora7.xml")));
    // The window's event loop runs: another start gets past the boot lock.
    const EditorRun beside = home.run(emptyList);
    EXPECT_FALSE(has(beside.err, "Kelvora is still booting up.")) << beside.err;
    EXPECT_TRUE(has(beside.out, "Running in NoGUI mode."));
    endAsALogoutDoes(window);

    // Every start writes the factory layout again.
    std::filesystem::remove(layouts + "origin.json");
    // The old log already holds the line waited for below, and the wait would succeed at once
    // without the new start having got that far.
    std::filesystem::remove(home.dataFolder() + "/Kelvora.log");
    QProcess again;
    home.start(again, {}, true, QString::fromStdString(folder));
    EXPECT_TRUE(waitForLog(home, "Started auto backup task.")) << home.logText();
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(layouts + "origin.json")));
    endAsALogoutDoes(again);
}

namespace {
// The libraries an ELF shared object names as needed (its DT_NEEDED entries).
std::vector<std::string> neededLibraries(const std::string& path)
{
    // The file is read from its bytes with no tool or loader involved. The names come back in file
    // order, which the test of the lookup order relies on.
    const std::string bytes = kvtest::readFile(path);
    std::vector<std::string> needed;
    // Anything too short or without the ELF magic gives an empty list. A check that a library is
    // absent passes on an empty list, so callers also assert one library that has to be there.
    if (bytes.size() < sizeof(Elf64_Ehdr) || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0)
        return needed;
    Elf64_Ehdr header;
    std::memcpy(&header, bytes.data(), sizeof header);
    // Copies a section header out of the bytes, since the data need not be aligned for the struct.
    // A header that would lie past the end stays all zero, and its type is then not SHT_DYNAMIC,
    // so the loop passes over it.
    auto section = [&](size_t i) {
        Elf64_Shdr s{};
        const size_t at = header.e_shoff + i * header.e_shentsize;
        if (at + sizeof s <= bytes.size())
            std::memcpy(&s, bytes.data() + at, sizeof s);
        return s;
    };
    for (size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr dynamic = section(i);
        if (dynamic.sh_type != SHT_DYNAMIC)
            continue;
        // The dynamic section links to its string table by section index; a needed entry holds an
        // offset into that table and not the name itself.
        const Elf64_Shdr strings = section(dynamic.sh_link);
        // Steps through fixed-size entries, 16 bytes each in the 64-bit format, so a section of 48
        // bytes gives three. Both the section's end and the file's end limit the walk. Entries
        // that are not DT_NEEDED, the closing one included, are passed over.
        for (size_t at = dynamic.sh_offset; at + sizeof(Elf64_Dyn) <= dynamic.sh_offset + dynamic.sh_size &&
                                            at + sizeof(Elf64_Dyn) <= bytes.size();
             at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry;
            std::memcpy(&entry, bytes.data() + at, sizeof entry);
            // The offset is checked against the file's size. A name ends at its null byte, or at
            // the latest at the one that std::string keeps after its last character.
            if (entry.d_tag == DT_NEEDED && strings.sh_offset + entry.d_un.d_val < bytes.size())
                needed.emplace_back(bytes.c_str() + strings.sh_offset + entry.d_un.d_val);
        }
    }
    return needed;
}

// Matches part of a name, so callers can leave out the version suffix: "libc.so" finds
// "libc.so.6".
bool mentions(const std::vector<std::string>& names, const std::string& part)
{
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return has(n, part); });
}

// The editor's own libraries are expected in the same folder as the program.
std::string programFolder() { return std::filesystem::path(KV_EDITOR_EXE).parent_path().string(); }

// Lists the files mapped into the process at this moment, including libraries opened while it
// runs, which the needed entries do not show. The process has to be running still, so tests read
// this before they end the window.
std::string mapsOf(const QProcess& process)
{
    return kvtest::readFile("/proc/" + std::to_string(process.processId()) + "/maps");
}
} // namespace

// Qt Multimedia, with the sound server's client and codecs it brings, is not loaded for the
// window to show: the editor's library does not need it, and the sound module that does is
// opened once the sound starts, after the first paint.
TEST(EditorProgram, QtMultimediaIsOpenedWithTheSoundAfterTheFirstPaint)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no display";
    const std::vector<std::string> editor = neededLibraries(programFolder() + "/libkelvora7.so");
    ASSERT_TRUE(mentions(editor, "libQt6Widgets")) << "the editor's library was not read";
    EXPECT_FALSE(mentions(editor, "Multimedia"));
    EXPECT_TRUE(mentions(neededLibraries(programFolder() + "/libkvqtaudio.so"), "libQt6Multimedia"));

    EditorHome home;
    QProcess window;
    home.start(window, {}, true);
    // This line is taken as the sign that the sound has started; the mapped libraries are read
    // only after it.
    ASSERT_TRUE(waitForLog(home, "audioDataCasheSize:")) << home.logText();
    // One copy of the log is used for both positions, so they cannot come from two different
    // states of the file.
    const std::string log = home.logText();
    EXPECT_LT(log.find("Started auto backup task."), log.find("Available audio devices:")) << log;
    const std::string maps = mapsOf(window);
    EXPECT_TRUE(has(maps, "/libkvqtaudio.so"));
    EXPECT_TRUE(has(maps, "/libQt6Multimedia.so"));
    endAsALogoutDoes(window);
}

// Every symbol the editor's libraries bind at the start is looked up in the launcher's needs
// first, then in the editor library's in their order: the launcher names no C++ runtime, the
// libraries most symbols are bound to come first, GLX is named, GLEW waits for the first OpenGL
// initialisation and OpenH264 for the first MP4.
TEST(EditorProgram, TheStartLooksSymbolsUpInTheLibrariesMostAreBoundToFirst)
{
    const std::vector<std::string> launcher = neededLibraries(KV_EDITOR_EXE);
    ASSERT_TRUE(mentions(launcher, "libc.so")) << "the launcher was not read";
    for (const char* runtime : {"libstdc++", "libm.so", "libgcc_s"})
        EXPECT_FALSE(mentions(launcher, runtime)) << runtime;

    const std::vector<std::string> editor = neededLibraries(programFolder() + "/libkelvora7.so");
    // Gives the position in the list of needed libraries. A library that is not there gets the
    // list's size, which the assertion below turns into a failure.
    const auto at = [&editor](const char* part) {
        return std::find_if(editor.begin(), editor.end(), [part](const std::string& n) { return has(n, part); }) -
               editor.begin();
    };
    // Only the relative order counts: positions 0, 2, 3 and 7 pass, since other libraries may
    // stand between them.
    const std::vector<const char*> order{"libQt6Core", "libstdc++", "libQt6Gui", "libQt6Widgets"};
    for (size_t i = 0; i < order.size(); ++i) {
        ASSERT_LT(at(order[i]), std::ptrdiff_t(editor.size())) << order[i];
        // The first library has none before it to compare with.
        if (i) {
            EXPECT_LT(at(order[i - 1]), at(order[i])) << order[i - 1] << " " << order[i];
        }
    }
    EXPECT_TRUE(mentions(editor, "libGLX"));
    EXPECT_FALSE(mentions(editor, "libGLEW"));
    EXPECT_FALSE(mentions(editor, "libopenh264"));
}

// GLEW, and the legacy GL library it brings, is not loaded by a run without a window, an export
// here, as the loader itself reports; the window's OpenGL initialisation opens it, its checks
// pass and the window goes on.
TEST(EditorProgram, GlewIsOpenedWithTheFirstOpenGLInitialisation)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no display";
    {
        EditorHome home;
        const std::string loader = home.root + "/loader";
        // Makes the dynamic loader report the files it handles. This covers libraries opened
        // during the run, and it works for a process that has ended, when its maps are gone.
        home.extra.insert("LD_DEBUG", "files");
        home.extra.insert("LD_DEBUG_OUTPUT", QString::fromStdString(loader));
        const std::string dir = home.root + "/simple";
        std::filesystem::copy(kvtest::fixture("oldexport/simple"), dir, std::filesystem::copy_options::recursive);
        const EditorRun run = home.run({"--nogui", "--command", exportTasks(dir, "v5_8", home.root + "/out")});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_TRUE(std::filesystem::exists(home.root + "/out/game.kvpj"));
        std::string loaded;
        // The loader adds a dot and the process id to the name it is given, one file for each
        // process, so the reports are collected by their prefix.
        for (const auto& entry : std::filesystem::directory_iterator(home.root))
            if (entry.path().filename().string().rfind("loader.", 0) == 0)
                loaded += kvtest::readFile(entry.path().string());
        // An empty report would pass the two absence checks that follow, so a library known to be
        // loaded has to be found first.
        ASSERT_TRUE(has(loaded, "libQt6Widgets")) << "the loader's report was not read";
        EXPECT_FALSE(has(loaded, "libGLEW"));
        EXPECT_FALSE(has(loaded, "libGL.so.1"));
    }
    // A new home for the window, without the loader's debug variables of the export run.
    EditorHome home;
    QProcess window;
    home.start(window, {}, true);
    ASSERT_TRUE(waitForLog(home, "GlewInit End")) << home.logText();
    ASSERT_TRUE(waitForLog(home, "audioDataCasheSize:")) << home.logText();
    const std::string log = home.logText();
    EXPECT_FALSE(has(log, "glewInit error")) << log;
    EXPECT_TRUE(has(mapsOf(window), "/libGLEW.so"));
    // The checks before this one read a log and a memory map; this one shows that the editor is
    // still alive after the initialisation.
    EXPECT_EQ(window.state(), QProcess::Running) << log;
    endAsALogoutDoes(window);
}

// Qt Qml and the Qt Network it brings are not loaded at the start: the editor's library does not
// need them, and the script engine opens Qt Qml with the first snippet, here one whose "init"
// throws an error the script computes, in the started program.
TEST(EditorProgram, QtQmlIsOpenedWithTheFirstSnippet)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no display";
    const std::vector<std::string> editor = neededLibraries(programFolder() + "/libkelvora7.so");
    for (const char* qt : {"libQt6Qml", "libQt6Network"})
        EXPECT_FALSE(mentions(editor, qt)) << qt;
    ASSERT_TRUE(mentions(editor, "libQt6Widgets")) << "the editor's library was not read";
    {
        // First without a snippet: the start is followed until the sound has begun, and Qt Qml
        // must still not be mapped by then.
        EditorHome home;
        QProcess window;
        home.start(window, {}, true);
        ASSERT_TRUE(waitForLog(home, "audioDataCasheSize:")) << home.logText();
        EXPECT_FALSE(has(mapsOf(window), "/libQt6Qml.so"));
        endAsALogoutDoes(window);
    }
    EditorHome home;
    const std::string snippets = home.userBase() + "/plugins/snippets";
    std::filesystem::create_directories(snippets);
    // The snippet has to be in place before the start. Its message is computed, 6 times 7 giving
    // "counted 42", so the text in the log can only come from the script having run and not from a
    // quote of its source.
    kvtest::writeFile(snippets + "/counted.mjs",
                      "export function init(s) { s.product = 'C'; s.auther = 'A'; s.version = '1';\n"
                      "  s.description = 'D'; s.group = 'G';\n"
                      "  throw new Error('counted ' + [6, 7].reduce((a, b) => a * b)); }\n"
                      "export function main(s) {}\n");
    QProcess window;
    home.start(window, {}, true);
    ASSERT_TRUE(waitForLog(home, "Error: counted 42")) << home.logText();
    EXPECT_TRUE(has(home.logText(), "snippet error: ")) << home.logText();
    EXPECT_TRUE(has(mapsOf(window), "/libQt6Qml.so"));
    // The error must not stop the start: the editor is expected to reach its sound and still be
    // running.
    ASSERT_TRUE(waitForLog(home, "audioDataCasheSize:")) << home.logText();
    EXPECT_EQ(window.state(), QProcess::Running) << home.logText();
    endAsALogoutDoes(window);
}

namespace {

TEST(EditorProgram, TheEditTestsRunOnTheOpenedTestProjectAndPass)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no display";
    EditorHome home;
    // The test project: a pack "01-new.kvae" with a setup animation and "anime_1".
    const std::string dir = home.root + "/testproject";
    std::filesystem::create_directories(dir);
    auto fixture = [](const char* name) {
        return kvtest::readFile(kvtest::fixture(std::string("shell/") + name));
    };
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text does not make the loop run forever.
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    };
    for (const char* name : {"hero.kvce", "ui.kvce", "sheet.png"})
        kvtest::writeFile(dir + "/" + name, fixture(name));
    // The pack is renamed and so is its animation. The project file below has to follow in both,
    // in its reference to the pack and in the last animation it remembers, or it would point at
    // names that are not there.
    kvtest::writeFile(dir + "/01-new.kvae",
                      replaced(fixture("hero.kvae"), "<name>walk</name>", "<name>anime_1</name>"));
    kvtest::writeFile(dir + "/game.kvpj",
                      replaced(replaced(fixture("game.kvpj"), "hero.kvae", "01-new.kvae"),
                               "<lastAnimeName>walk<", "<lastAnimeName>anime_1<"));

    const std::string folder = home.root + "/work";
    std::filesystem::create_directories(folder);
    QProcess window;
    // The tasks run in order, so the tests find the project already open in the window.
    home.start(window,
               {"--command",
                QString::fromStdString(R"({"version":1,"tasks":[{"command":"open_project","args":{"filePath":")" +
                                       dir + R"(/game.kvpj","withGUI":true}},)" +
                                       R"({"command":"test","args":{"output_xml":true}}]})")},
               true, QString::fromStdString(folder));
    const std::string report = folder + "/Kelvora7.xml";
    QElapsedTimer clock;
    clock.start();
    std::string xml;
    // The report can exist before it is complete, so the wait is for its closing tag and not for
    // the file. After 90 seconds the loop gives up and the assertion below fails with the log.
    while (clock.elapsed() < 90000) {
        if (QFileInfo::exists(QString::fromStdString(report))) {
            xml = kvtest::readFile(report);
            if (has(xml, "</testsuites>"))
                break;
        }
        QThread::msleep(100);
    }
    // Done before the assertions, since a failing one leaves the test at once and the window would
    // then not be ended properly.
    endAsALogoutDoes(window);
    ASSERT_TRUE(has(xml, "</testsuites>")) << home.logText();
    EXPECT_TRUE(has(xml, R"(<testcase name="AddPartType")")) << xml;
    EXPECT_TRUE(has(xml, R"(classname="PartsTest")")) << xml;
    // One test run and none failed: a report in which no test was selected would hold no failure
    // either, and must not pass.
    EXPECT_TRUE(has(xml, R"(tests="1" failures="0")")) << xml;
    EXPECT_FALSE(has(xml, "<failure")) << xml;
}

} // namespace

TEST(EditorProgram, HostileTaskListsEndInAnErrorNamingThemNeverACrashOrAHang)
{
    EditorHome home;
    const std::string folder = home.root + "/work";
    std::filesystem::create_directories(folder + "/afolder");
    // 1e999 is well-formed as a JSON number but far above the largest double, about 1.8e308, so
    // reading it is an error of range and not of syntax.
    kvtest::writeFile(folder + "/huge.json", R"({"version":1e999,"tasks":[]})");
    // Opening a named pipe for reading normally blocks until somebody writes to it. No one does
    // here, so an editor that opened it like a plain file would hang and fail the finished check.
    ASSERT_EQ(::mkfifo((folder + "/pipe.json").c_str(), 0600), 0);
    const struct {
        QString command;
        std::string says;
    } cases[] = {
        {R"({"version":1,"tasks":[{"command":"close_project","args":{"x":-1e400}}]})",
         "Failed to parse commands"},
        {"@huge.json", "Failed to read the task list: " + folder + "/huge.json"},
        {"@afolder", "Failed to open file:" + folder + "/afolder"},
        {"@pipe.json", "Failed to open file:" + folder + "/pipe.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command.toStdString());
        const EditorRun run = home.run({"--nogui", "--command", c.command}, QString::fromStdString(folder));
        ASSERT_TRUE(run.finished);
        // Exactly 1 is asked for, because a crash would be reported as -1 and also be nonzero.
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_TRUE(has(run.err, c.says)) << run.err;
    }
}

TEST(EditorProgram, AProfileThatDoesNotParseOrIsNoFileNeitherEndsNorHangsTheStart)
{
    EditorHome home;
    std::filesystem::create_directories(home.dataFolder());
    const std::string profile = home.dataFolder() + "/KvUserProfile.json";
    const std::string huge = R"({"boot":{"totalRunningTime":1e999}})";
    kvtest::writeFile(profile, huge);
    // A bad profile is no reason to refuse the start: the error is reported, and the run still
    // succeeds.
    const EditorRun run = home.run(emptyList);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(has(run.err, "The user profile cannot be read")) << run.err;
    // Kept for the user; a fresh profile took its place.
    size_t kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(home.dataFolder())) {
        const std::string name = entry.path().filename().string();
        // The copy has to hold the original bytes, so that the user can still recover what was in
        // it.
        if (name.rfind("KvUserProfile_", 0) == 0 && kvtest::readFile(entry.path().string()) == huge)
            ++kept;
    }
    EXPECT_EQ(kept, 1u);
    EXPECT_TRUE(has(kvtest::readFile(profile), "firstBootEditorVersion"));

    std::filesystem::remove(profile);
    // The pipe takes the place of the profile that was just removed. The editor must neither wait
    // on it nor replace it with a file, which the check for a pipe at the end shows.
    ASSERT_EQ(::mkfifo(profile.c_str(), 0600), 0);
    const EditorRun piped = home.run(emptyList);
    ASSERT_TRUE(piped.finished);
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_TRUE(std::filesystem::is_fifo(profile));
}

TEST(EditorProgram, AFileSizeLimitFailsTheExportInsteadOfEndingTheProgram)
{
    EditorHome home;
    const std::string dir = home.root + "/simple";
    std::filesystem::copy(kvtest::fixture("oldexport/simple"), dir, std::filesystem::copy_options::recursive);
    QProcess process;
    process.setProcessEnvironment(home.environment(false));
    process.setWorkingDirectory(QString::fromStdString(home.root));
    // The limit of a user's shell (ulimit -f), with the signal's own default action.
    process.setChildProcessModifier([] {
        ::signal(SIGXFSZ, SIG_DFL);
        // 512 bytes for any file the editor writes. A write beyond that raises SIGXFSZ, whose
        // default action ends the process; if the signal is ignored, the write fails with an error
        // instead, which the export can report.
        const rlimit limit{512, 512};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    process.start(QStringLiteral(KV_EDITOR_EXE),
                  {"--nogui", "--command", exportTasks(dir, "v5_8", home.root + "/out")});
    ASSERT_TRUE(process.waitForStarted(10000));
    ASSERT_TRUE(process.waitForFinished(120000));
    // Death by the signal would show as a crash exit. The editor has to end by itself, and with a
    // code that tells of the failed export.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

namespace {

// Every file under the folder by its path relative to it, with its bytes.
std::map<std::string, std::string> folderFiles(const std::string& folder)
{
    // Whole trees can be compared with one == between two such maps. Folders are left out, so an
    // empty one makes no difference. The folder has to exist, as the iterator throws otherwise.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (!entry.is_directory())
            files[std::filesystem::relative(entry.path(), folder).string()] = kvtest::readFile(entry.path());
    return files;
}

// The file a temporary file of a replacing write stands for ("a.kvw.kvsave-Ab12Cd",
// "a.png.kvtmp", "a.png.kvtmp2"); empty for any other name.
std::string replacedBy(const std::string& name)
{
    // The whole name has to match. The path in front is kept, so "images/sheet.png.kvtmp2" gives
    // "images/sheet.png", while a kvsave ending with other than six characters is no temporary
    // name and is then judged as an output file.
    static const std::regex temporary(R"((.+)\.(kvsave-[A-Za-z0-9]{6}|kvtmp[0-9]*))");
    std::smatch match;
    return std::regex_match(name, match, temporary) ? match[1].str() : std::string();
}

} // namespace

// A headless export killed at any moment leaves the project it read as it was, and writes no
// file of the output in part: each is complete or absent, or a temporary file of a write
// that was cut short, named for the file it was to replace.
TEST(EditorProgram, AnExportKilledAtAnyMomentLeavesTheSourceAndEveryOutputFileWhole)
{
    EditorHome home;
    const std::string dir = home.root + "/simple";
    std::filesystem::copy(kvtest::fixture("oldexport/simple"), dir, std::filesystem::copy_options::recursive);
    const std::map<std::string, std::string> source = folderFiles(dir);

    const std::string referenceFolder = home.root + "/reference";
    // The quicker of two whole exports: a moment of load on the first would spread the kills
    // past the end of most later runs.
    qint64 exportMs = 0;
    std::map<std::string, std::string> complete;
    // The second pass also shows that the export gives the same bytes each time. The comparison of
    // the killed runs with the reference rests on that.
    for (int pass = 0; pass < 2; ++pass) {
        std::filesystem::remove_all(referenceFolder);
        QElapsedTimer clock;
        clock.start();
        const EditorRun reference =
            home.run({"--nogui", "--command", exportTasks(dir, "v5_8", referenceFolder)});
        const qint64 ms = clock.elapsed();
        ASSERT_TRUE(reference.finished);
        ASSERT_EQ(reference.exitCode, 0) << reference.err;
        // With passes of 900 and 600 ms the kills are spread over 600 ms.
        exportMs = pass == 0 ? ms : std::min(exportMs, ms);
        if (pass == 0)
            complete = folderFiles(referenceFolder);
        else
            ASSERT_EQ(folderFiles(referenceFolder), complete);
    }
    ASSERT_FALSE(complete.empty());
    RecordProperty("exportMs", static_cast<int>(exportMs));
    // Two whole exports have run by now, so a change to the source by an undisturbed export is
    // found here and not blamed on a kill.
    ASSERT_EQ(folderFiles(dir), source);

    // Fixed moments, spread over the whole of one export, its start included.
    std::mt19937 random(20261228u);
    // In microseconds: an export of 600 ms gives delays from 0 to 600000. The lower bound of 1 ms
    // keeps the range from collapsing to a single moment.
    std::uniform_int_distribution<qint64> moment(0, std::max<qint64>(exportMs, 1) * 1000);
    int killed = 0;
    int partial = 0;
    for (int run = 0; run < 40; ++run) {
        const std::string out = home.root + "/out" + std::to_string(run);
        const qint64 delayUs = moment(random);
        QProcess process;
        home.start(process, {"--nogui", "--command", exportTasks(dir, "v5_8", out)});
        // The wait takes whole milliseconds, so 1999 us waits 1 ms and anything under 1000 us
        // kills at once. A run that ends by itself within its delay is not counted as killed.
        if (!process.waitForFinished(static_cast<int>(delayUs / 1000))) {
            ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
            ++killed;
        }
        // The state is asked first because waitForFinished returns false for a process that has
        // already ended. The files are read only after the process is gone, so nothing changes
        // under the comparison.
        ASSERT_TRUE(process.state() == QProcess::NotRunning || process.waitForFinished(60000))
            << "run " << run;
        ASSERT_EQ(folderFiles(dir), source) << "run " << run << " after " << delayUs << " us";
        // A run killed early may not have made its output folder yet, which is a valid outcome.
        if (std::filesystem::exists(out)) {
            const std::map<std::string, std::string> written = folderFiles(out);
            if (written != complete)
                ++partial;
            for (const auto& [name, bytes] : written) {
                const std::string target = replacedBy(name);
                if (!target.empty()) {
                    // A temporary file may hold any bytes, but it has to belong to a file that the
                    // whole export writes.
                    EXPECT_TRUE(complete.count(target)) << name << " in run " << run;
                    continue;
                }
                // An output file under a name the reference does not have is an error even if it
                // is complete in itself.
                const auto expected = complete.find(name);
                ASSERT_NE(expected, complete.end()) << name << " in run " << run;
                // Compared as a plain condition, so that a failure prints sizes and the moment of
                // the kill in place of the files' contents.
                EXPECT_TRUE(bytes == expected->second)
                    << name << " is " << bytes.size() << " of " << expected->second.size()
                    << " bytes in run " << run << " after " << delayUs << " us";
            }
            std::filesystem::remove_all(out);
        }
    }
    // Most runs are cut short; the others end as the reference did.
    EXPECT_GE(killed, 20);
    // How many outputs a kill cut short (how many it reaches depends on the machine's pace).
    RecordProperty("partialOutputs", partial);

    // The next export removes the working folders the killed ones left in the temporary folder.
    const EditorRun after = home.run({"--nogui", "--command", exportTasks(dir, "v5_8", home.root + "/after")});
    ASSERT_TRUE(after.finished);
    EXPECT_EQ(after.exitCode, 0) << after.err;
    // Leftovers of the killed runs must not change what a later export writes.
    EXPECT_EQ(folderFiles(home.root + "/after"), complete);
    for (const auto& entry : std::filesystem::directory_iterator(home.root + "/tmp"))
        EXPECT_NE(entry.path().filename().string().rfind("kelvora-export-", 0), 0u) << entry.path();
}

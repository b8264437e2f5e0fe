// The built editor without a window, with the built log sender, against a loopback HTTPS
// server: what reaches the server for a run, and a run whose sender is missing.
#include "startenvironment.h"
#include "support/builtprogram.h"
#include "support/httpstestserver.h"
#include "support/privatehomeprocess.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <dirent.h>
#include <elf.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

const char kPassword[] = "Ab3dEf6hIj9kLm2n";

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class EditorHome {
public:
    EditorHome() : root(kvtest::makeTempDir("home")) { kvtest::makePrivateHomeFolders(root, {"tmp", "data/Kelvora7"}); }
    std::string dataFolder() const { return root + "/data/Kelvora7"; }

    void pointAt(const kvtest::HttpsTestServer& server) const
    {
        const std::string path = dataFolder() + "/usage.json";
        std::ofstream(path) << R"({"host":"127.0.0.1","port":)" << server.port() << R"(,"caFile":")"
                            << server.caFile() << R"(","password":")" << kPassword << "\"}";
        ::chmod(path.c_str(), 0600);
    }
    void setSending(bool on) const
    {
        std::ofstream(dataFolder() + "/KvOption.kvop")
            << "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n"
               "<KelvoraOption version=\"2.04.00\" editorVersion=\"7.0.0\">\n"
               "\t<sendUsageStatistics>"
            << (on ? 1 : 0) << "</sendUsageStatistics>\n</KelvoraOption>\n";
    }

    // The program placed in this home's own folder, with its library and sound module or
    // alone, and no helper program beside it; empty when it cannot be placed.
    std::string programElsewhere(bool withParts = true) const
    {
        return kvtest::placeBuiltProgram(root + "/install/bin", withParts);
    }

    // The program's exit code, -1 when it did not end normally; what it wrote to its error
    // output into errors when given. With a folder to hide, the program runs where an empty
    // folder lies over that one.
    int run(const std::string& program = KV_EDITOR_EXE, std::string* errors = nullptr,
            const std::string& hidden = {}) const
    {
        QProcessEnvironment env = kvtest::privateHomeEnvironment(root, false);
        env.remove("DNLOG_HTTPS_PASS");
        const QString r = QString::fromStdString(root);
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(r);
        const QStringList arguments = {"--nogui", "--command", R"({"version":1,"tasks":[]})"};
        if (hidden.empty())
            process.start(QString::fromStdString(program), arguments);
        else
            process.start("unshare", QStringList{"-m", "sh", "-c", R"(mount -t tmpfs none "$1" && shift && exec "$@")",
                                                 "sh", QString::fromStdString(hidden),
                                                 QString::fromStdString(program)} +
                                         arguments);
        if (!process.waitForStarted(10000) || !process.waitForFinished(120000))
            return -1;
        if (errors)
            *errors = process.readAllStandardError().toStdString();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // The process id of the sender this home's editor started, 0 when none runs.
    pid_t sender() const
    {
        const std::string mark = "/DataPath:" + dataFolder() + "/Statistics";
        pid_t found = 0;
        if (DIR* d = ::opendir("/proc")) {
            while (const dirent* e = ::readdir(d)) {
                const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
                if (pid <= 0)
                    continue;
                std::string cmd = readAll("/proc/" + std::to_string(pid) + "/cmdline");
                if (cmd.find(mark) != std::string::npos)
                    found = pid;
            }
            ::closedir(d);
        }
        return found;
    }

    std::string root;
};

// The record types of every upload, in the order they reached the server.
std::vector<std::string> uploadedTypes(const kvtest::HttpsTestServer& server)
{
    std::vector<std::string> types;
    for (const kvtest::HttpsTestRequest& r : server.requests()) {
        picojson::value v;
        picojson::parse(v, r.body);
        if (!v.is<picojson::object>() || !v.get<picojson::object>().count("Data"))
            continue;
        for (const picojson::value& record : v.get<picojson::object>().at("Data").get<picojson::array>())
            types.push_back(record.get("type").to_str());
    }
    return types;
}

TEST(EditorUsageRun, AFirstRunOfTheDayWithoutAWindowDeliversBootAloneWhenSendingIsOffAndAllItsRecordsWhenOn)
{
    const struct {
        bool sending;
        std::vector<std::string> types;
    } cases[] = {{false, {"Boot"}}, {true, {"Boot", "environment", "operation", "Exit"}}};
    for (const auto& c : cases) {
        EditorHome home;
        kvtest::HttpsTestServer server(kvtest::makeTempDir("server"));
        ASSERT_TRUE(server.running());
        home.pointAt(server);
        home.setSending(c.sending);
        ASSERT_EQ(home.run(), 0) << c.sending;

        const pid_t sender = home.sender();
        ASSERT_GT(sender, 0) << c.sending;
        const std::string cmdline = readAll("/proc/" + std::to_string(sender) + "/cmdline");
        EXPECT_EQ(cmdline.find(kPassword), std::string::npos);
        // The sender has the C library's tunables the editor was started with, not the
        // launcher's own.
        const std::string environFile = "/proc/" + std::to_string(sender) + "/environ";
        const char* tunables = std::getenv("GLIBC_TUNABLES");
        EXPECT_EQ(kvtest::startTunables(environFile), tunables ? tunables : "-");
        EXPECT_FALSE(kvtest::startedWith(environFile, "KV_USER_GLIBC_TUNABLES"));
        EXPECT_EQ(cmdline.find("/Interval:"), std::string::npos);
        // The sender outlives the editor until its next probe; stopped, it uploads what it holds.
        ::kill(sender, SIGTERM);
        for (int i = 0; i < 1000 && ::kill(sender, 0) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_NE(::kill(sender, 0), 0);
        ASSERT_TRUE(server.waitForRequests(1, std::chrono::seconds(20))) << c.sending;
        EXPECT_EQ(uploadedTypes(server), c.types) << c.sending;
        EXPECT_EQ(server.requests()[0].path, "/v1/logsend/kv7");
        // The password came through the sender's environment.
        EXPECT_EQ(server.requests()[0].header("Authorization"),
                  "Basic " + QByteArray(QByteArray("kv7:") + kPassword).toBase64().toStdString());
        struct stat st {};
        EXPECT_EQ(::stat((home.dataFolder() + "/Statistics").c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(readAll(home.dataFolder() + "/Kelvora.log").find(kPassword), std::string::npos);
    }
}

TEST(EditorUsageRun, AnEditorWithoutItsSenderLogsCode3AndStillEndsWell)
{
    EditorHome home;
    // The program under another folder, where no sender lies beside it.
    const std::string program = home.programElsewhere();
    ASSERT_FALSE(program.empty()) << "the program cannot be placed in the test's folder";
    EXPECT_EQ(home.run(program), 0);
    EXPECT_NE(readAll(home.dataFolder() + "/Kelvora.log")
                  .find("  Failed to initialize dnLogInitialize. possibly because dnlogsend could not be started. "
                        "ret:3"),
              std::string::npos);
    EXPECT_EQ(home.sender(), 0);
}

// The program loads its editor from beside itself and from nowhere else: without one there it
// names the path it looked for and ends, and a damaged one there is the one it takes; either
// way it starts nothing.
TEST(EditorUsageRun, AProgramWithoutItsEditorLibraryBesideItSaysSoAndEnds)
{
    EditorHome home;
    const std::string program = home.programElsewhere(false);
    ASSERT_FALSE(program.empty()) << "the program cannot be placed in the test's folder";
    const std::string library = std::filesystem::path(program).parent_path().string() + "/libkelvora7.so";
    std::string said;
    EXPECT_EQ(home.run(program, &said), 127);
    EXPECT_EQ(said, "Kelvora7: the editor library is missing (looked for " + library + ")\n");
    EXPECT_FALSE(std::filesystem::exists(home.dataFolder() + "/Kelvora.log"));
}

TEST(EditorUsageRun, AProgramWhoseEditorLibraryDoesNotLoadSaysSoAndEnds)
{
    EditorHome home;
    const std::string program = home.programElsewhere(false);
    ASSERT_FALSE(program.empty()) << "the program cannot be placed in the test's folder";
    const std::string library = std::filesystem::path(program).parent_path().string() + "/libkelvora7.so";
    {
        std::ofstream damaged(library, std::ios::binary);
        damaged << "not a library";
    }
    std::string said;
    EXPECT_EQ(home.run(program, &said), 127);
    EXPECT_NE(said.find("Kelvora7: cannot load the editor: "), std::string::npos) << said;
    EXPECT_NE(said.find(library), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(home.dataFolder() + "/Kelvora.log"));
}

// What the launcher hands a probe editor library when the program is started with these
// tunables (nullptr: not set), through a shell that execs it in place with the shell's words
// (where "$$" is its own id, which the program keeps) and then these arguments; the process's
// id goes to pid.
std::string launcherHands(const char* tunables, const char* words, const QStringList& arguments, qint64* pid)
{
    EditorHome home;
    const std::string program = home.programElsewhere(false);
    if (program.empty())
        return "the program cannot be linked into the test's folder";
    const std::string library = std::filesystem::path(program).parent_path().string() + "/libkelvora7.so";
    std::filesystem::copy_file(KV_LAUNCHER_PROBE, library);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("GLIBC_TUNABLES");
    if (tunables)
        env.insert("GLIBC_TUNABLES", QString::fromUtf8(tunables));
    QProcess process;
    process.setProcessEnvironment(env);
    const QString script = QString(R"(exec "$0" %1 "$@")").arg(QString::fromUtf8(words));
    process.start("sh", QStringList{"-c", script, QString::fromStdString(program)} + arguments);
    if (!process.waitForStarted(10000))
        return "not started";
    *pid = process.processId();
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return "failed: " + process.readAllStandardError().toStdString();
    return process.readAllStandardOutput().toStdString();
}

// The editor runs in the program's own process with the environment and arguments it was
// given: no argument a parent passes, even one naming the process's own id, changes the C
// library's tunables the editor and the programs it starts get.
TEST(EditorUsageRun, TheEditorGetsTheProgramsTunablesAndArgumentsAsGiven)
{
    const struct {
        const char* tunables; // nullptr: not set
        QStringList arguments;
    } cases[] = {
        {nullptr, {"--nogui", "two words", ""}},
        {"glibc.malloc.arena_max=4", {"--nogui"}},
        {"glibc.malloc.hugetlb=1", {"--kv-heap-restart=1", "+glibc.malloc.arena_max=1", "--nogui"}},
        {"", {"--nogui"}},
    };
    for (const auto& c : cases) {
        const std::string label = c.tunables ? std::string("'") + c.tunables + "'" : "unset";
        qint64 pid = 0;
        const std::string said = launcherHands(c.tunables, "", c.arguments, &pid);
        const std::string given = c.tunables ? c.tunables : "-";
        EXPECT_EQ(said, "start:" + given + "\nnow:" + given + "\npid:" + std::to_string(pid) + "\nargs:" +
                            c.arguments.join('|').toStdString() + "\n")
            << label;
    }
    // The marks of the launcher's former new start, with the process's own id.
    qint64 pid = 0;
    const std::string said =
        launcherHands("glibc.malloc.hugetlb=1", "--kv-heap-restart=$$ +glibc.malloc.arena_max=1", {"--nogui"}, &pid);
    EXPECT_EQ(said, "start:glibc.malloc.hugetlb=1\nnow:glibc.malloc.hugetlb=1\npid:" + std::to_string(pid) +
                        "\nargs:--kv-heap-restart=" + std::to_string(pid) + "|+glibc.malloc.arena_max=1|--nogui\n");
}

// Whether this process may lay a folder over another for a child of its own.
bool canHideFolders()
{
    QProcess probe;
    probe.start("unshare", {"-m", "sh", "-c", "mount -t tmpfs none /mnt"});
    return probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

// Installed into a prefix of its own, the editor starts from there with the build folder out
// of sight: its library and sound module beside it, its helper programs and files in
// libexec/kelvora7/, its page template in bin/template/; it runs an empty task list without a
// window, starting the installed log sender.
TEST(EditorUsageRun, TheInstalledEditorRunsFromItsPrefixWithTheBuildFolderOutOfSight)
{
    const std::string build = std::filesystem::path(kvtest::builtProgramFolder()).parent_path().string();
    const std::string prefix = kvtest::makeTempDir("prefix");
    // The install copies the editor's library whole before it strips it.
    struct statvfs disk {};
    const uintmax_t library = std::filesystem::file_size(kvtest::builtProgramFolder() + "/libkelvora7.so");
    if (::statvfs(prefix.c_str(), &disk) == 0 && uintmax_t(disk.f_bavail) * disk.f_frsize < 2 * library)
        GTEST_SKIP() << "too little free disk for an install";
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    // Stripped, as a user's install may be: a tenth of the disk.
    install.start(KV_CMAKE_COMMAND, {"--install", QString::fromStdString(build), "--prefix",
                                     QString::fromStdString(prefix), "--strip"});
    ASSERT_TRUE(install.waitForFinished(300000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
    std::vector<std::string> files = {"bin/Kelvora7", "bin/libkelvora7.so", "bin/libkvqtaudio.so",
                                      "bin/template/template_html5.txt", "libexec/kelvora7/dnlogsend"};
#ifdef KV_DNUPDATE
    for (const char* file : {"libexec/kelvora7/dnupdate", "libexec/kelvora7/Info.plist",
                             "libexec/kelvora7/dnupdate.xml"})
        files.push_back(file);
#endif
    for (const std::string& file : files)
        EXPECT_TRUE(std::filesystem::is_regular_file(prefix + "/" + file)) << file;

    EditorHome home;
    const bool hiding = canHideFolders();
    std::string said;
    EXPECT_EQ(home.run(prefix + "/bin/Kelvora7", &said, hiding ? build : std::string()), 0) << said;
    EXPECT_NE(readAll(home.dataFolder() + "/Kelvora.log").find("Installed Path: " + prefix + "/bin"),
              std::string::npos);
    // The sender ends with its last editor, so it may be gone already; the editor's log says
    // whether it started one, and with the build folder out of sight only the installed one
    // can have started.
    const std::string log = readAll(home.dataFolder() + "/Kelvora.log");
    const size_t initializing = log.find("Initializing dnlog...");
    ASSERT_NE(initializing, std::string::npos) << said;
    EXPECT_NE(log.find("  Success.", initializing), std::string::npos) << said;
    if (const pid_t sender = home.sender(); sender > 0) {
        std::error_code error;
        const std::string exe = std::filesystem::read_symlink("/proc/" + std::to_string(sender) + "/exe", error).string();
        EXPECT_TRUE(error || exe == prefix + "/libexec/kelvora7/dnlogsend") << exe;
        ::kill(sender, SIGTERM);
        for (int i = 0; i < 1000 && ::kill(sender, 0) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::filesystem::remove_all(prefix);
    if (!hiding)
        GTEST_SKIP() << "ran with the build folder in sight: no folder can be laid over another here";
}

// The bytes a file brings into a process: its allocated sections with contents (what
// `strings -d` reads), not the debugger's notes.
std::string loadedBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const auto readAt = [&in](uint64_t at, void* into, size_t size) {
        in.seekg(std::streamoff(at));
        return bool(in.read(static_cast<char*>(into), std::streamsize(size)));
    };
    Elf64_Ehdr header{};
    if (!readAt(0, &header, sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return {};
    std::string loaded;
    for (unsigned i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr section{};
        if (!readAt(header.e_shoff + uint64_t(i) * header.e_shentsize, &section, sizeof section))
            return {};
        if (!(section.sh_flags & SHF_ALLOC) || section.sh_type == SHT_NOBITS)
            continue;
        std::string bytes(section.sh_size, '\0');
        if (!readAt(section.sh_offset, bytes.data(), bytes.size()))
            return {};
        loaded += bytes;
    }
    return loaded;
}

// No path of the build or the source folder is compiled into the launcher, the editor library
// or the sound module: nothing installed reaches back into the trees it was made from. The
// build maps those paths itself, so a plain build holds it without the compiler cache; GCC
// leaves the undefined-behaviour checker's file names unmapped, so a sanitized build holds it
// only when compiled through the cache with relative paths, as ./kv does.
TEST(EditorUsageRun, NoPathOfTheBuildFolderIsCompiledIntoTheProgram)
{
    const std::filesystem::path bin = kvtest::builtProgramFolder();
    const std::string build = bin.parent_path().string();
    const std::string source =
        std::filesystem::weakly_canonical(KV_FIXTURES_DIR).parent_path().parent_path().string();
    ASSERT_FALSE(build.empty());
    ASSERT_FALSE(source.empty());
    for (const char* name : {"Kelvora7", "libkelvora7.so", "libkvqtaudio.so"}) {
        const std::string bytes = loadedBytes((bin / name).string());
        ASSERT_GT(bytes.size(), 1000u) << name;
        EXPECT_EQ(bytes.find(build), std::string::npos) << name << " holds " << build;
        EXPECT_EQ(bytes.find(source + "/"), std::string::npos) << name << " holds " << source;
    }
}

} // namespace

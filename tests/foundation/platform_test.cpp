/*
 * Checks the platform layer against the running Linux system: expected values come from uname,
 * getpid, /etc/machine-id, real child processes and files in temporary folders. Tests that change
 * process-wide state, such as HOME or ApplicationPath, put it back before they end. Work that sets
 * up the log or trips an assertion runs in a child process, and the parent then judges the exit
 * status, the message or the log file left behind. Table-driven tests print the failing row's
 * input with the mismatch.
 */
#include "foundation/buildversion.h"
#include "foundation/files/path.h"
#include "foundation/log/log.h"
#include "foundation/platform/appfolders.h"
#include "foundation/platform/inifile.h"
#include "foundation/platform/module.h"
#include "foundation/platform/os.h"

#include "logtestutil.h"
#include "support/fifo.h"

#include <gtest/gtest.h>

#include <QRect>

#include <csignal>
#include <cwchar>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <memory>
#include <regex>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <thread>
#include <typeinfo>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using kvlogtest::readLogLines;
using kvlogtest::sharedTempDir;
using kvlogtest::slurp;

// POSIX leaves this declaration to the program; posix_spawn below hands it on, so the copied
// program runs with this process's environment.
extern char** environ;

namespace {
// Restores ApplicationPath when a test has changed it.
struct InstalledPathScope {
    // Captured when the scope is constructed, so the scope has to stand before the test's first
    // KvSetInstalledFilePath call.
    QString saved = ApplicationPath;
    ~InstalledPathScope() { ApplicationPath = saved; }
};

// Widens byte by byte, which is right for ASCII only. The cast to unsigned char is needed because
// std::toupper is undefined for negative values other than EOF.
std::wstring upper(const std::string& ascii)
{
    std::wstring out;
    for (char c : ascii)
        out.push_back(static_cast<wchar_t>(std::toupper(static_cast<unsigned char>(c))));
    return out;
}

// A copy of a small system program under another name, running until killed.
class CopiedProcess {
public:
    // Copies instead of linking, so that the path the system reports for the process is the given
    // one and not that of /bin/sleep. Parent folders are made first, which lets callers pass
    // nested bundle paths.
    explicit CopiedProcess(const std::string& path)
    {
        fs::create_directories(fs::path(path).parent_path());
        fs::copy_file("/bin/sleep", path, fs::copy_options::overwrite_existing);
        fs::permissions(path, fs::perms::owner_all);
        // argv wants writable char pointers, hence the two named strings. The argument 60 also
        // bounds the process's life: if the test program dies before the destructor runs, the copy
        // ends by itself after a minute.
        std::string arg0 = path, arg1 = "60";
        char* argv[] = {arg0.data(), arg1.data(), nullptr};
        // posix_spawn returns an error number and does not promise a usable pid on failure, so the
        // member goes back to -1, which the destructor and the test's pid check both treat as not
        // started.
        if (::posix_spawn(&m_pid, path.c_str(), nullptr, nullptr, argv, environ) != 0)
            m_pid = -1;
    }
    ~CopiedProcess()
    {
        // The guard matters: kill with -1 would signal every process this user may signal. The
        // wait after the kill reaps the child, so no zombie keeps the pid.
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    int pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};
} // namespace

TEST(AppFolders, UserBaseIsDocumentsPlusProductFolderAndIsKept)
{
    EXPECT_EQ(KvGetKvDirectoryName(), "Kelvora7");
    const std::string first = KvGetUserBaseDirectory(false);
    EXPECT_EQ(first, KvPath::combine(KvPath::documentsDirectory(false), "Kelvora7"));
    EXPECT_EQ(KvGetUserBaseDirectory(true),
              KvPath::combine(KvPath::documentsDirectory(true), "Kelvora7"));

    // Copied into a string at once, because the pointer from getenv may no longer be valid after
    // setenv.
    const std::string home = std::getenv("HOME");
    const std::string other = kvtest::makeTempDir("otherhome");
    ::setenv("HOME", other.c_str(), 1);
    // Cutting at the last slash takes /Kelvora7 off and leaves the documents folder. The
    // comparison proves that the documents folder does follow the new HOME; without it, the
    // unchanged base below would prove nothing about being kept.
    const bool moved = KvPath::documentsDirectory(false) != first.substr(0, first.rfind('/'));
    const std::string second = KvGetUserBaseDirectory(false);
    ::setenv("HOME", home.c_str(), 1);
    EXPECT_TRUE(moved);
    EXPECT_EQ(second, first);

    EXPECT_TRUE(KvCreateUserBaseDirectory(false));
    EXPECT_TRUE(fs::is_directory(first));
    EXPECT_TRUE(KvCreateUserBaseDirectory(false)); // already there
}

TEST(AppFolders, InstalledFilesAreFoundBesideTheProgram)
{
    InstalledPathScope scope;
    // The last component is dropped to get the base, here /opt/kelvora/bin, and relative arguments
    // are resolved against it: ../Resources/shader climbs over bin to
    // /opt/kelvora/Resources/shader.
    KvSetInstalledFilePath(QStringLiteral("/opt/kelvora/bin/Kelvora7"));
    EXPECT_EQ(ApplicationPath, QStringLiteral("/opt/kelvora/bin/Kelvora7"));
    EXPECT_EQ(KvGetInstalledFilePath(""), "/opt/kelvora/bin");
    EXPECT_EQ(KvGetInstalledFilePath("../Resources/shader"), "/opt/kelvora/Resources/shader");
    EXPECT_EQ(KvGetInstalledFilePath("libexec/tool"), "/opt/kelvora/bin/libexec/tool");
    // An absolute argument replaces the base instead of being appended to it.
    EXPECT_EQ(KvGetInstalledFilePath("/etc/elsewhere"), "/etc/elsewhere");
    // With no program path there is no base, and the answer is an empty string, not the current
    // folder.
    KvSetInstalledFilePath(QString());
    EXPECT_EQ(KvGetInstalledFilePath(""), "");
}

TEST(VersionText, ThreePartsOfTheVersionRecord)
{
    // A fourth part is cut off and missing parts are filled with 0, so 7.2 becomes 7.2.0. An empty
    // part between dots counts as present: 7..3 already has three parts and stays as it is.
    struct Case {
        const char* record;
        const char* text;
    } cases[] = {
        {"7.2.3.12572", "7.2.3"}, {"7.2", "7.2.0"}, {"", "0.0.0"},
        {"7..3", "7..3"},         {"7", "7.0.0"},   {"10.20.30", "10.20.30"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KvVersionTextFromBundle(c.record), c.text) << c.record;
}

TEST(VersionText, FromTheBuild)
{
    EXPECT_EQ(myGetFileVersionString(), KV_VERSION_TEXT);
    EXPECT_EQ(KvGetFileVersionString(false), KV_VERSION_TEXT);
    // The long form adds the build number as a fourth part; a text of 7.2.3 with build 12572 would
    // give 7.2.3.12572.
    EXPECT_EQ(KvGetFileVersionString(true),
              std::string(KV_VERSION_TEXT) + "." + std::to_string(KV_BUILD_NUMBER));
}

TEST(TypeNames, Demangled)
{
    EXPECT_EQ(KvDemangleTypeName(typeid(KvModule).name()), "KvModule");
    EXPECT_EQ(KvDemangleTypeName(typeid(std::vector<int>).name()),
              "std::vector<int, std::allocator<int> >");
    // Text that is no mangled name comes back unchanged, and null gives an empty string, so a
    // caller can log the result without a check of its own.
    EXPECT_EQ(KvDemangleTypeName("not a type!"), "not a type!");
    EXPECT_EQ(KvDemangleTypeName(nullptr), "");
}

TEST(IniFile, WriteFlushAndReadBack)
{
    const std::string dir = kvtest::makeTempDir("ini");
    const std::string path = dir + "/work.ini";
    std::unique_ptr<KvIIniFile> ini(KvOpenIniFile(path));
    // The codec is accepted, yet the name written below holds an accented letter that Shift_JIS
    // lacks, and the second object, which sets no codec, must still read it back unchanged.
    EXPECT_TRUE(ini->SetCodec("Shift_JIS"));
    EXPECT_EQ(ini->ReadInt("S", "K", -3), -3);
    EXPECT_FALSE(fs::exists(path)); // opening makes no file
    EXPECT_TRUE(ini->WriteInt("S", "K", 640));
    EXPECT_TRUE(ini->WriteString("S", "name", "caf\xC3\xA9"));
    EXPECT_TRUE(ini->WriteString("S", "word", "12abc"));
    EXPECT_TRUE(ini->Flush());
    const std::string file = slurp(path);
    EXPECT_NE(file.find("[S]\n"), std::string::npos) << file;
    EXPECT_NE(file.find("\nK=640\n"), std::string::npos) << file;
    // Order matters in this format: a key belongs to the section header above it.
    EXPECT_LT(file.find("[S]"), file.find("K=640"));

    // A second object is opened so that the values come from what Flush wrote and not from the
    // first object's memory.
    std::unique_ptr<KvIIniFile> again(KvOpenIniFile(path));
    EXPECT_EQ(again->ReadInt("S", "K", 0), 640);
    EXPECT_EQ(again->ReadString("S", "name", ""), "caf\xC3\xA9");
    // The default 9 is for an absent key. A key whose text is not wholly a number gives 0, unlike
    // StrToIntDef, which takes 12 out of the same text.
    EXPECT_EQ(again->ReadInt("S", "word", 9), 0); // present but not an integer
    EXPECT_EQ(again->ReadString("S", "absent", "dflt"), "dflt");
    EXPECT_EQ(again->ReadString("T", "K", "other section"), "other section");
    EXPECT_EQ(again->ReadInt("S", "absent", 77), 77);
}

TEST(IniFile, AFifoInTheFilesPlaceIsNeitherReadNorWritten)
{
    const std::string dir = kvtest::makeTempDir("inififo");
    const std::string path = dir + "/work.ini";
    kvtest::makeFifo(path);
    int read = 0;
    // An ordinary open of a fifo blocks until someone opens the other end, so the whole open,
    // read, write and flush sequence runs under a time limit.
    EXPECT_TRUE(kvtest::returnsWithin(path, [&] {
        std::unique_ptr<KvIIniFile> ini(KvOpenIniFile(path));
        read = ini->ReadInt("S", "K", -3);
        ini->WriteInt("S", "K", 640);
        ini->Flush();
    }));
    EXPECT_EQ(read, -3);
    // The one entry is the fifo itself: flushing has left no temporary or replacement file beside
    // it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST(IniFile, StrToIntDef)
{
    // A decimal prefix is tried first, even where the whole text is valid hex: 12abc gives 12 and
    // 7FFFFFFF gives 7. Text without one is read as hex, so ff gives 255. Overflow in either base
    // gives the default: 99999999999 yields -7 and the nine hex digits yield 4. For 0x1F the
    // default is also 0, so that row shows merely that 31 is not returned.
    struct Case {
        const char* text;
        int def;
        int want;
    } cases[] = {
        {" 42", 0, 42},   {"zz", -1, -1}, {"99999999999", -7, -7}, {"12abc", 0, 12},
        {"0x1F", 0, 0},   {"ff", 0, 255}, {"-5", 0, -5},           {"", 3, 3},
        {"\t+8", 0, 8},   {"7FFFFFFF", 1, 7}, {"fFfFfFfFf", 4, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrToIntDef(c.text, c.def), c.want) << c.text;
}

TEST(ProcessFacts, IdsOfThisProcessAndThread)
{
    EXPECT_EQ(KvModule::GetPid(), static_cast<int>(::getpid()));
    const uint64_t mine = KvModule::GetTid();
    // Compared with the kernel's thread id, which is a different number from the pthread handle.
    EXPECT_EQ(mine, static_cast<uint64_t>(::syscall(SYS_gettid)));
    uint64_t other = 0;
    // The join comes before the value is read, so the write in the thread is finished and visible
    // here.
    std::thread([&] { other = KvModule::GetTid(); }).join();
    EXPECT_NE(other, 0u);
    EXPECT_NE(other, mine);
    EXPECT_EQ(KvModule::GetProcessEntryPoint(KvModule::GetPid()), nullptr);
}

TEST(ProcessFacts, NameAndPathOfAProcessByItsId)
{
    const std::string dir = kvtest::makeTempDir("procs");
    // The name is the last path component in capitals without its extension: helper.run gives
    // HELPER. The dot in the folder a.b must not be taken for the start of an extension.
    struct Case {
        std::string path;
        std::wstring name;
    } cases[] = {
        {dir + "/Kelvora7.app/Contents/MacOS/Kelvora7", L"KELVORA7"},
        {dir + "/a.b/tool", L"TOOL"},
        {dir + "/bin/helper.run", L"HELPER"},
    };
    for (const Case& c : cases) {
        CopiedProcess process(c.path);
        ASSERT_GT(process.pid(), 0) << c.path;
        wchar_t name[64];
        // The returned length leaves out the terminating zero.
        EXPECT_EQ(KvModule::GetProcessName(process.pid(), name, 64), c.name.size());
        EXPECT_EQ(std::wstring(name), c.name);
        wchar_t path[1024];
        const size_t n = KvModule::GetProcessPath(process.pid(), path, 1024);
        // The expected path is made canonical because the temporary folder may be reached through
        // a symbolic link, while the reported path has links resolved.
        EXPECT_EQ(std::wstring(path, n), upper(fs::canonical(c.path).string()));
    }
    CopiedProcess kelvora(dir + "/Kelvora7.app/Contents/MacOS/Kelvora7");
    wchar_t small[6];
    // The buffer has six units but the call is told of four. KELVORA7 is therefore cut to KEL plus
    // a zero, the return value is 3, and the # at index 4 shows that nothing was written past the
    // stated size.
    std::wmemset(small, L'#', 6);
    EXPECT_EQ(KvModule::GetProcessName(kelvora.pid(), small, 4), 3u);
    EXPECT_EQ(std::wstring(small, 4), std::wstring(L"KEL\0", 4));
    EXPECT_EQ(small[4], L'#');
}

TEST(ProcessFacts, ThisProcessAndAMissingOne)
{
    wchar_t name[64];
    EXPECT_GT(KvModule::GetProcessName(name, 64), 0u);
    EXPECT_EQ(std::wstring(name), L"KV_FOUNDATION_TESTS");
    wchar_t none[8];
    std::wmemset(none, L'#', 8);
    // Linux does not hand out process ids this high, so neither call can meet a real process.
    EXPECT_EQ(KvModule::GetProcessName(2147483600, none, 8), 0u);
    EXPECT_EQ(KvModule::GetProcessPath(2147483600, none, 8), 0u);
    // The buffer was full of # marks, so zeros at both ends show that a failed lookup clears it
    // and leaves no old text for the caller.
    EXPECT_EQ(none[0], L'\0');
    EXPECT_EQ(none[7], L'\0');
}

TEST(ProcessFacts, Utf8ToWideUnits)
{
    // Wide text holds UTF-16 units even though wchar_t has 32 bits here. U+1F600 less 0x10000 is
    // 0xF600; its upper ten bits 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDE00.
    EXPECT_EQ(StringToWString("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"),
              (std::wstring{L'a', 0xE9, 0x20AC, 0xD83D, 0xDE00}));
    EXPECT_EQ(StringToWString("\xF4\x8F\xBF\xBF"), (std::wstring{0xDBFF, 0xDFFF}));
    EXPECT_EQ(StringToWString(""), L"");
    // In order: a cut-off sequence, a lone continuation byte, two overlong forms, an encoded
    // surrogate, a value above U+10FFFF, a five-byte form, and a cut-off sequence after good text.
    // The last shows that no partial result is returned.
    for (const char* bad : {"\xC3", "\x80", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80",
                            "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80", "ab\xE2\x82"}) {
        try {
            StringToWString(bad);
            ADD_FAILURE() << "accepted " << testing::PrintToString(std::string(bad));
        } catch (const std::range_error& e) {
            EXPECT_STREQ(e.what(), "wstring_convert: from_bytes error");
        }
    }
}

TEST(OsQueries, ReservedWords)
{
    // Case is ignored, and COM and LPT need exactly one digit, 0 included. The whole text has to
    // match, so con.txt and a leading space are not reserved.
    for (const char* yes : {"con", "Lpt1", "COM0", "aux", "PRN", "nul", "lpt9", "com5"})
        EXPECT_TRUE(KvEqualsOSReservedWord(yes)) << yes;
    for (const char* no : {"COM10", "CONX", "AU", "LPT", "", "COMa", "con.txt", " CON"})
        EXPECT_FALSE(KvEqualsOSReservedWord(no)) << no;
}

TEST(OsQueries, SystemNameAndVersion)
{
    utsname u{};
    ASSERT_EQ(::uname(&u), 0);
    const std::string name = KvGetOSName(true);
    // The match holds iterators into name, so name has to outlive it; a temporary string would
    // leave it dangling.
    std::smatch m;
    ASSERT_TRUE(std::regex_match(name, m, std::regex(R"(Linux (\d+)\.(\d+)\.(\d+))"))) << name;
    // A prefix test: a release such as 6.8.0-45-generic must begin with 6.8. The patch number is
    // left out of this comparison.
    EXPECT_EQ(std::string(u.release).rfind(m[1].str() + "." + m[2].str(), 0), 0u) << u.release;

    long system = -99, major = -99, minor = -99, patch = -99;
    // Null outputs are skipped, so a caller may ask for the major number alone.
    KvGetOSXVersionInfo(nullptr, &major, nullptr, nullptr);
    EXPECT_EQ(major, std::stol(m[1]));
    EXPECT_EQ(system, -99);
    EXPECT_EQ(minor, -99);
    EXPECT_EQ(patch, -99);
    KvGetOSXVersionInfo(&system, &major, &minor, &patch);
    EXPECT_EQ(minor, std::stol(m[2]));
    EXPECT_EQ(patch, std::stol(m[3]));
    // The parts are packed into one number: 6.8.0 gives 6 * 65536 + 8 * 256 + 0 = 395264.
    EXPECT_EQ(system, major * 65536 + minor * 256 + patch);
}

TEST(OsQueries, NameWithoutVersionIsAProgrammingError)
{
    // The death test runs the call in a child and matches the C library's assertion text, so it
    // depends on a build with assertions enabled and on the exact wording of the condition.
    EXPECT_DEATH(KvGetOSName(false), "Assertion `version == true' failed");
}

TEST(OsQueries, SelectingInTheFileBrowserIsNotProvided)
{
    EXPECT_DEATH(KvDesktopServices::KvOpenFolderWindow("/tmp", true), "Assertion `0' failed");
}

TEST(OsQueries, ScreenExtent)
{
    // Sizes are added up over the screens, so two of 1920x1080 give 3840x2160 even side by side. A
    // negative origin widens the result further: 1280 + 1920 + 1280 = 4480. Left and top do not
    // rise above 0, as the single screen at 100,50 shows.
    struct Case {
        std::vector<QRect> screens;
        int left, top, width, height;
    } cases[] = {
        {{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1920, 1080)}, 0, 0, 3840, 2160},
        {{QRect(-1280, 0, 1280, 1024), QRect(0, 0, 1920, 1080)}, -1280, 0, 4480, 2104},
        {{QRect(0, -600, 800, 600), QRect(0, 0, 800, 600)}, 0, -600, 1600, 1800},
        {{QRect(100, 50, 800, 600)}, 0, 0, 800, 600},
        {{}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting from 1 makes the row without screens meaningful: the zeros must have been
        // written by the call.
        int left = 1, top = 1, width = 1, height = 1;
        KvGetScreenSize(c.screens, left, top, width, height);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(top, c.top);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

TEST(OsQueries, WithoutAGuiApplicationScreensAndClipboardAreEmpty)
{
    std::vector<QRect> rects;
    EXPECT_EQ(KvGetEachScreenSize(&rects), 0);
    EXPECT_TRUE(rects.empty());
    // Nonzero start values show that the position is set to 0,0 and not just left alone.
    int x = 5, y = 5;
    KvGetMousePos(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    KvSetOSClipboard("ignored");
    EXPECT_EQ(KvGetOSClipboard(), "");
}

TEST(OsQueries, ModifierKeysAndSmallAnswers)
{
    KvShiftState keys;
    EXPECT_FALSE(keys.Contains(KvShiftState::Shift));
    keys << KvShiftState::Shift << KvShiftState::Command;
    EXPECT_TRUE(keys.Contains(KvShiftState::Shift));
    EXPECT_TRUE(keys.Contains(KvShiftState::Command));
    EXPECT_FALSE(keys.Contains(KvShiftState::Ctrl));
    EXPECT_FALSE(keys.Contains(KvShiftState::Alt));
    EXPECT_FALSE(KvGetShiftState().Contains(KvShiftState::Shift));
    // Command is held in keys but Ctrl is not, and Command does not count as Ctrl with this second
    // argument.
    EXPECT_FALSE(KvContainsCtrl(keys, true));
    EXPECT_EQ(KvGetMaxPathLength(), 1024);
    KvBeep();
}

TEST(OsQueries, MachineIdIsStableAndNotTheSystemsOwn)
{
    const std::string id = KvGetMachineUniqueID();
    EXPECT_EQ(id, KvGetOSXSerialNumber());
    std::string raw;
    std::ifstream("/etc/machine-id") >> raw;
    // A missing or malformed file leaves raw without 32 hex digits, and the id is then the word
    // error.
    if (!std::regex_match(raw, std::regex("[0-9a-f]{32}"))) {
        EXPECT_EQ(id, "error");
        return;
    }
    // The 32 digits have the layout of a random UUID without dashes: a 4 as the thirteenth digit
    // and one of 8, 9, a or b as the seventeenth.
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}")))
        << id;
    EXPECT_NE(id, raw);
}

TEST(OsQueries, MachineFactsBlock)
{
    const std::string dir = sharedTempDir("pcinfo");
    const std::string bin = dir + "/bin";
    fs::create_directories(bin);
    struct Case {
        const char* key;
        QString program;
    } cases[] = {{"installed", QString::fromStdString(bin + "/Kelvora7")}, {"bare", QString()}};
    for (const Case& c : cases) {
        const std::string log = dir + "/" + c.key + ".log";
        // The child keeps the log setup and the installed path out of the other tests. Since _Exit
        // runs no destructors or exit handlers, the lines must have reached the file by the time
        // KvPcinfoLog returns.
        EXPECT_EXIT(
            {
                KvLogInit(log);
                KvSetInstalledFilePath(c.program);
                KvPcinfoLog();
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0), "");
        std::vector<std::string> texts;
        for (const auto& line : readLogLines(log)) {
            EXPECT_EQ(line.severity, "INFO ") << line.raw;
            texts.push_back(line.text);
        }
        // The second line depends on the machine, so it is copied from the output and only its
        // presence is tested. If it is missing, the lists differ in length and the comparison
        // still fails.
        std::vector<std::string> want = {"***** PC Information *****", texts.size() > 1 ? texts[1] : "",
                                         KvGetOSName(true) + " "};
        // The path line appears just when a program path is set, and it names the folder, not the
        // program.
        if (!c.program.isEmpty())
            want.push_back("Installed Path: " + bin);
        for (const char* rest : {"**************************", "Desktop size: 0,0 - 0,0",
                                 "numOfScreens: 0"})
            want.push_back(rest);
        EXPECT_EQ(texts, want) << c.key;
    }
}

TEST(OsQueries, LogWarnTakesTextNotFormat)
{
    const std::string dir = sharedTempDir("logwarn");
    // The text holds a %s with no argument behind it. Passed on as a format, it would read an
    // argument that does not exist; it has to arrive in the log unchanged.
    EXPECT_EXIT(
        {
            KvLogInit(dir + "/Kelvora.log");
            __KvLogWarn("100% %s done");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    const auto lines = readLogLines(dir + "/Kelvora.log");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].severity, "WARN ");
    EXPECT_EQ(lines[0].text, "100% %s done");
}

// The log sender run as the editor runs it: a real process with its own HOME and runtime
// folder, records written to its socket, uploads to the loopback test server.
#include "logsendtest.h"

#include "service.h"
#include "spool.h"
#include "support/otherprocess.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <regex>
#include <thread>

extern char** environ;

using namespace std::chrono_literals;
using kvtest::HttpsTestServer;

namespace {

constexpr const char* kAppId = "Brixol Kelvora";
constexpr const char* kPassword = "Ab3dEf6hIj9kLm2n";

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

std::string socketPath(const std::string& runtime, const std::string& name)
{
    return runtime + "/kelvora7/" + dnlog::encodeServiceName(name) + ".sock";
}

int connectTo(const std::string& path)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// Writes one record as an editor does: the text and a line feed, one connection.
bool sendRecord(const std::string& runtime, const std::string& text)
{
    const int fd = connectTo(socketPath(runtime, kAppId));
    if (fd < 0)
        return false;
    const std::string data = text + "\n";
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    return done == data.size();
}

// An editor's client service: a listening socket that takes and drops connections.
class FakeEditor {
public:
    FakeEditor(const std::string& runtime, unsigned long long pid)
        : m_path(socketPath(runtime, dnlog::clientServiceName(kAppId, pid)))
    {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, m_path.c_str(), sizeof addr.sun_path - 1);
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::unlink(m_path.c_str());
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_fd, 16) != 0)
            ADD_FAILURE() << "cannot serve " << m_path;
        m_thread = std::thread([this] {
            while (!m_stop) {
                pollfd p{m_fd, POLLIN, 0};
                if (::poll(&p, 1, 20) == 1) {
                    const int c = ::accept(m_fd, nullptr, nullptr);
                    if (c >= 0)
                        ::close(c);
                }
            }
        });
    }
    ~FakeEditor() { quit(); }
    // The editor ends: its socket stays behind but nobody answers.
    void quit()
    {
        if (m_thread.joinable()) {
            m_stop = true;
            m_thread.join();
            ::close(m_fd);
        }
    }

private:
    std::string m_path;
    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// One log sender process; killed at the end of the test if still running.
class Sender {
public:
    struct Options {
        std::vector<std::string> args;
        std::string home;
        std::string runtime;
        std::string password; // given through the environment when not empty
        std::function<void()> inChild;
    };

    explicit Sender(const Options& o)
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            static const std::regex dropped("HOME|XDG_RUNTIME_DIR|DNLOG_HTTPS_PASS|(?:https?|all|no)_proxy",
                                            std::regex::icase);
            if (!std::regex_match(name, dropped))
                env.push_back(entry);
        }
        env.push_back("HOME=" + o.home);
        env.push_back("XDG_RUNTIME_DIR=" + o.runtime);
        if (!o.password.empty())
            env.push_back(std::string(dnlog::kPasswordVariable) + "=" + o.password);
        std::vector<std::string> args = {KV_DNLOGSEND};
        args.insert(args.end(), o.args.begin(), o.args.end());
        std::vector<char*> argv, envp;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            if (o.inChild)
                o.inChild();
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
    }
    ~Sender()
    {
        if (m_pid > 0 && !m_exited) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;

    pid_t pid() const { return m_pid; }
    bool running()
    {
        if (m_exited)
            return false;
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_exited = true;
            m_status = status;
        }
        return !m_exited;
    }
    // The exit code once it ended within timeout; -1 when it still runs, -2 for a signal.
    int exitCode(std::chrono::milliseconds timeout)
    {
        waitFor([this] { return !running(); }, timeout);
        if (!m_exited)
            return -1;
        return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -2;
    }
    void signal(int sig) const { ::kill(m_pid, sig); }

private:
    pid_t m_pid = -1;
    bool m_exited = false;
    int m_status = 0;
};

struct SenderSetup {
    std::string home = kvtest::makeTempDir("home");
    std::string runtime = kvtest::makeTempDir("runtime");
    std::string data = kvtest::makeTempDir("data") + "/Statistics";

    // The options the editor passes, with the test's server and short periods.
    std::vector<std::string> args(const HttpsTestServer& server, std::vector<std::string> more = {}) const
    {
        std::vector<std::string> a = {std::string("/AppID:") + kAppId,
                                      "/Prefix:kv7",
                                      "/Host:127.0.0.1",
                                      "/HttpsPath:/v1/logsend/kv7",
                                      "/HttpsUser:kv7",
                                      "/HttpsPass:",
                                      "/HttpsUA:Kelvora7/7.0.0 (Linux)",
                                      "/DataPath:" + data,
                                      "/HttpsCA:" + server.caFile(),
                                      "/HttpsPort:" + std::to_string(server.port()),
                                      "/PassPeriod:100"};
        a.insert(a.end(), more.begin(), more.end());
        return a;
    }
    Sender::Options options(const HttpsTestServer& server, std::vector<std::string> more = {}) const
    {
        return {args(server, std::move(more)), home, runtime, kPassword, {}};
    }
    bool serving() const { return dnlog::isServiceRegisteredAt(socketPath(runtime, kAppId)); }
    // Every spool file's text, in name order.
    std::vector<std::string> spoolTexts() const
    {
        std::vector<std::string> texts;
        static const std::regex spoolName("[0-9]{8}_[0-9]{2}_kv7\\.json");
        for (const std::string& name : kvtest::listNames(data)) {
            if (std::regex_match(name, spoolName))
                texts.push_back(kvtest::readText(data + "/" + name));
        }
        return texts;
    }
    // The records stored so far, each as its text.
    std::vector<std::string> spooledRecords() const
    {
        std::vector<std::string> records;
        for (const std::string& text : spoolTexts()) {
            picojson::value v;
            if (!kvtest::parsesAsJson(text + "]}", &v))
                return {"<invalid: " + text + ">"};
            for (const auto& r : v.get("Data").get<picojson::array>())
                records.push_back(r.serialize());
        }
        return records;
    }
};

// A record as the sender stores it, in the form the tests compare.
std::string stored(const std::string& record)
{
    picojson::value v;
    return kvtest::parsesAsJson(dnlog::addMachineIdToRecord(record), &v) ? v.serialize() : "<invalid>";
}

std::string record(int n, const std::string& extra = "")
{
    return "{\"type\":\"operation\",\"ver\":100,\"time\":\"2024-01-15 14:05:09\",\"data\":{\"n\":" +
           std::to_string(n) + "}" + extra + "}";
}

// The records of every upload so far, in order.
std::vector<std::string> uploadedRecords(const HttpsTestServer& server)
{
    std::vector<std::string> records;
    for (const auto& r : server.requests()) {
        picojson::value v;
        if (!kvtest::parsesAsJson(r.body, &v))
            return {"<invalid body>"};
        for (const auto& e : v.get("Data").get<picojson::array>())
            records.push_back(e.serialize());
    }
    return records;
}

} // namespace

TEST(LogSendProgram, WithoutAnAppIdItEndsAtOnceAndCreatesNothing)
{
    SenderSetup setup;
    Sender sender({{"/Prefix:kv7", "/appid", "/DataPath:" + setup.data, "/Interval:0"}, setup.home, setup.runtime, "", {}});
    EXPECT_EQ(sender.exitCode(20s), 0);
    EXPECT_TRUE(kvtest::listNames(setup.home).empty());
    EXPECT_TRUE(kvtest::listNames(setup.runtime).empty());
    EXPECT_FALSE(kvtest::isFile(setup.data));
    EXPECT_TRUE(kvtest::listNames(setup.data.substr(0, setup.data.rfind('/'))).empty());
}

TEST(LogSendProgram, RecordsAreSpooledAndSentAtTheStop)
{
    SenderSetup setup;
    HttpsTestServer server(kvtest::makeTempDir("server"));
    ASSERT_TRUE(server.running());
    ASSERT_TRUE(dnlog::makePrivateDirectories(setup.data));
    kvtest::writeText(setup.data + "/dnlogdebug.log", "");
    Sender sender(setup.options(server, {"/LivenessPeriod:600000"}));
    ASSERT_TRUE(waitFor([&] { return setup.serving(); }, 20s));
    // A record that comes before the worker has named its folder has no debug line to go to.
    ASSERT_TRUE(waitFor([&] { return kvtest::readText(setup.data + "/dnlogdebug.log").find("Logging started.") !=
                                     std::string::npos; },
                        20s));
    // One service name per application id, private to the user.
    EXPECT_EQ(kvtest::listNames(setup.runtime + "/kelvora7"),
              (std::vector<std::string>{"Brixol%20Kelvora.lock", "Brixol%20Kelvora.sock"}));
    EXPECT_EQ(kvtest::modeOf(setup.runtime + "/kelvora7"), 0700u);
    EXPECT_EQ(kvtest::modeOf(setup.runtime + "/kelvora7/Brixol%20Kelvora.sock") & 0777, 0600u);
    // The password came through the environment; the command line does not show it.
    const std::string cmdline = kvtest::readText("/proc/" + std::to_string(sender.pid()) + "/cmdline");
    EXPECT_NE(cmdline.find("/HttpsPass:"), std::string::npos);
    EXPECT_EQ(cmdline.find(kPassword), std::string::npos);

    const std::vector<std::string> accepted = {record(1, ",\"procid\":4711"), record(2),
                                               " {\"b\":[],\"a\":\"\\u00e9\"} "};
    ASSERT_TRUE(sendRecord(setup.runtime, accepted[0]));
    // Not records: refused without harm.
    for (const std::string& junk : {std::string("not json"), std::string("[1,2]"), std::string("{\"a\":1} {}"),
                                    std::string("{\"a\":"), std::string("\"text\""),
                                    // Past a double's range: picojson throws on these.
                                    std::string("{\"procid\":1e400}"), std::string("{\"a\":[-1e999]}"),
                                    "{\"big\":\"" + std::string(dnlog::kMaxRecordBytes, 'x') + "\"}"})
        sendRecord(setup.runtime, junk);
    // A connection that ends before its line feed carries no record.
    if (const int fd = connectTo(socketPath(setup.runtime, kAppId)); fd >= 0) {
        const std::string partial = record(9);
        EXPECT_EQ(::send(fd, partial.data(), partial.size(), MSG_NOSIGNAL), static_cast<ssize_t>(partial.size()));
        ::close(fd);
    }
    ASSERT_TRUE(sendRecord(setup.runtime, accepted[1]));
    ASSERT_TRUE(sendRecord(setup.runtime, accepted[2]));

    std::vector<std::string> expected;
    for (const std::string& r : accepted)
        expected.push_back(dnlog::addMachineIdToRecord(r));
    ASSERT_TRUE(waitFor([&] { return setup.spooledRecords().size() >= 3; }, 20s));
    ASSERT_EQ(setup.spoolTexts().size(), 1u);
    EXPECT_EQ(setup.spoolTexts()[0], "{\"Data\":[" + expected[0] + "," + expected[1] + "," + expected[2]);
    const std::string spoolName = kvtest::listNames(setup.data).front();
    EXPECT_EQ(kvtest::modeOf(setup.data + "/" + spoolName), 0600u);
    EXPECT_EQ(kvtest::modeOf(setup.data), 0700u);
    EXPECT_TRUE(server.requests().empty());

    // SIGTERM: the service goes, the queue is written, one last upload runs.
    sender.signal(SIGTERM);
    EXPECT_EQ(sender.exitCode(30s), 0);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, "{\"Data\":[" + expected[0] + "," + expected[1] + "," + expected[2] + "]}");
    std::string credentials = std::string("kv7:") + kPassword;
    std::string encoded(64, '\0');
    encoded.resize(static_cast<size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                                       reinterpret_cast<const unsigned char*>(credentials.data()),
                                                       static_cast<int>(credentials.size()))));
    EXPECT_EQ(requests[0].header("Authorization"), "Basic " + encoded);
    EXPECT_EQ(requests[0].header("User-Agent"), "Kelvora7/7.0.0 (Linux)");
    EXPECT_FALSE(setup.serving());
    EXPECT_TRUE(setup.spoolTexts().empty());
    EXPECT_EQ(kvtest::listNames(setup.data + "/sent").size(), 1u);
    EXPECT_EQ(kvtest::modeOf(setup.data + "/sent"), 0700u);

    // The debug log: its start and each record received, never the password.
    const std::string debug = kvtest::readText(setup.data + "/dnlogdebug.log");
    EXPECT_EQ(debug.find(kPassword), std::string::npos);
    std::vector<std::string> lines;
    for (size_t pos = 0; pos < debug.size();) {
        const size_t end = debug.find('\n', pos);
        lines.push_back(debug.substr(pos, end - pos));
        pos = end == std::string::npos ? debug.size() : end + 1;
    }
    ASSERT_EQ(lines.size(), 4u) << debug;
    const std::string stamp = "[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} : ";
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(stamp + "Logging started\\."))) << lines[0];
    for (size_t i = 0; i < accepted.size(); ++i) {
        EXPECT_TRUE(std::regex_match(lines[i + 1], std::regex(stamp + "Log received : .*"))) << lines[i + 1];
        EXPECT_EQ(lines[i + 1].substr(lines[i + 1].find(" : Log received : ") + 18), accepted[i]);
    }
}

TEST(LogSendProgram, RecordsFromAnotherUserAreRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs a second user: runs as root only";
    SenderSetup setup;
    HttpsTestServer server(kvtest::makeTempDir("server"));
    ASSERT_TRUE(server.running());
    Sender sender(setup.options(server, {"/LivenessPeriod:600000"}));
    ASSERT_TRUE(waitFor([&] { return setup.serving(); }, 20s));
    // Opened up so that the other user reaches the socket at all: the peer check must hold.
    const std::string folder = setup.runtime + "/kelvora7";
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(::chmod((folder + "/Brixol%20Kelvora.sock").c_str(), 0666), 0);
    const std::string runtime = setup.runtime;
    // The sender may drop the connection before the record is out; reaching it is enough.
    const int status = kvtest::inOtherEditor([runtime] {
        if (!kvtest::dropRootPrivileges())
            return false;
        const int fd = connectTo(socketPath(runtime, kAppId));
        if (fd < 0)
            return false;
        const std::string data = record(666) + "\n";
        (void)::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        ::close(fd);
        return true;
    });
    EXPECT_EQ(status, 0) << "the other user could not reach the socket";
    ASSERT_TRUE(sendRecord(setup.runtime, record(1)));
    ASSERT_TRUE(waitFor([&] { return !setup.spooledRecords().empty(); }, 20s));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(setup.spooledRecords(), (std::vector<std::string>{stored(record(1))}));
    sender.signal(SIGTERM);
    EXPECT_EQ(sender.exitCode(30s), 0);
}

TEST(LogSendProgram, OneSenderServesAnApplicationId)
{
    SenderSetup setup;
    HttpsTestServer server(kvtest::makeTempDir("server"));
    ASSERT_TRUE(server.running());
    std::vector<std::unique_ptr<Sender>> senders;
    for (int i = 0; i < 5; ++i)
        senders.push_back(std::make_unique<Sender>(setup.options(server, {"/LivenessPeriod:600000"})));
    ASSERT_TRUE(waitFor(
        [&] {
            return std::count_if(senders.begin(), senders.end(), [](auto& s) { return s->running(); }) <= 1;
        },
        30s));
    Sender* serving = nullptr;
    for (auto& s : senders) {
        if (s->running())
            serving = s.get();
        else
            EXPECT_EQ(s->exitCode(0ms), 0);
    }
    ASSERT_NE(serving, nullptr);
    ASSERT_TRUE(waitFor([&] { return setup.serving(); }, 20s));
    ASSERT_TRUE(sendRecord(setup.runtime, record(1)));
    ASSERT_TRUE(waitFor([&] { return !setup.spooledRecords().empty(); }, 20s));
    serving->signal(SIGTERM);
    EXPECT_EQ(serving->exitCode(30s), 0);
    EXPECT_EQ(uploadedRecords(server), (std::vector<std::string>{stored(record(1))}));

    // A socket left by a killed sender is replaced by the next one.
    {
        Sender killed(setup.options(server, {"/LivenessPeriod:600000"}));
        ASSERT_TRUE(waitFor([&] { return setup.serving(); }, 20s));
        killed.signal(SIGKILL);
        EXPECT_EQ(killed.exitCode(20s), -2);
    }
    EXPECT_FALSE(setup.serving());
    Sender next(setup.options(server, {"/LivenessPeriod:600000"}));
    ASSERT_TRUE(waitFor([&] { return setup.serving(); }, 20s));
    next.signal(SIGINT);
    EXPECT_EQ(next.exitCode(30s), 0);
}

TEST(LogSendProgram, ItLivesWhileAClientEditorAnswers)
{
    SenderSetup setup;
    HttpsTestServer server(kvtest::makeTempDir("server"));
    ASSERT_TRUE(server.running());
    ASSERT_TRUE(dnlog::makePrivateDirectories(setup.runtime + "/kelvora7"));
    auto a = std::make_unique<FakeEditor>(setup.runtime, 1000001);
    auto b = std::make_unique<FakeEditor>(setup.runtime, 1000002);
    auto c = std::make_unique<FakeEditor>(setup.runtime, 1000003);
    Sender sender(setup.options(server, {"/LivenessPeriod:200", "/ProcessID:1000001", "/ProcessID:1000002",
                                         "/ProcessID:1000003"}));
    ASSERT_TRUE(waitFor([&] { return setup.serving(); }, 20s));
    ASSERT_TRUE(sendRecord(setup.runtime, record(1)));
    a->quit();
    c->quit();
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(sender.running());
    EXPECT_TRUE(server.requests().empty());
    // The last one gone: the queue is written, one upload, the end.
    b->quit();
    EXPECT_EQ(sender.exitCode(30s), 0);
    EXPECT_EQ(uploadedRecords(server), (std::vector<std::string>{stored(record(1))}));
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_FALSE(setup.serving());

    // An editor known only from its record's "procid".
    auto editor = std::make_unique<FakeEditor>(setup.runtime, 123);
    Sender second(setup.options(server, {"/LivenessPeriod:1000"}));
    ASSERT_TRUE(waitFor([&] { return setup.serving(); }, 20s));
    ASSERT_TRUE(sendRecord(setup.runtime, record(2, ",\"procid\":123")));
    std::this_thread::sleep_for(3500ms);
    EXPECT_TRUE(second.running());
    editor->quit();
    EXPECT_EQ(second.exitCode(30s), 0);
    EXPECT_EQ(uploadedRecords(server).back(), stored(record(2, ",\"procid\":123")));

    // Without any editor it ends at its first look.
    Sender alone(setup.options(server, {"/LivenessPeriod:300"}));
    EXPECT_EQ(alone.exitCode(30s), 0);
}

// An editor of its own process that listens on its client name until it is killed, as an
// editor ends by a crash or a kill -9: the socket stays, nobody answers.
class EditorProcess {
public:
    explicit EditorProcess(const std::string& runtime)
    {
        int named[2];
        if (::pipe(named) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            // Only calls safe after a fork of a threaded process: the path comes by the pipe.
            ::close(named[1]);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            ssize_t n = 0;
            for (size_t at = 0; at < sizeof addr.sun_path - 1 &&
                                (n = ::read(named[0], addr.sun_path + at, sizeof addr.sun_path - 1 - at)) > 0;)
                at += static_cast<size_t>(n);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0)
                ::_exit(1);
            for (;;)
                ::pause();
        }
        ::close(named[0]);
        m_path = socketPath(runtime, dnlog::clientServiceName(kAppId, static_cast<unsigned long long>(m_pid)));
        const bool sent = ::write(named[1], m_path.c_str(), m_path.size()) == static_cast<ssize_t>(m_path.size());
        ::close(named[1]);
        if (!sent || !waitFor([&] { return dnlog::isServiceRegisteredAt(m_path); }, 10s))
            ADD_FAILURE() << "no editor at " << m_path;
    }
    ~EditorProcess()
    {
        kill();
        ::unlink(m_path.c_str());
    }
    EditorProcess(const EditorProcess&) = delete;
    EditorProcess& operator=(const EditorProcess&) = delete;
    pid_t pid() const { return m_pid; }
    void kill()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    std::string m_path;
};

// The last editor's process ending without a word is seen at once, not at the next liveness
// step ten minutes on: the queue goes up and the sender ends; one editor of two leaves it on.
TEST(LogSendProgram, ItEndsAsSoonAsTheLastEditorsProcessEnds)
{
    SenderSetup setup;
    HttpsTestServer server(kvtest::makeTempDir("server"));
    ASSERT_TRUE(server.running());
    ASSERT_TRUE(dnlog::makePrivateDirectories(setup.runtime + "/kelvora7"));
    EditorProcess first(setup.runtime);
    EditorProcess second(setup.runtime);
    Sender sender(setup.options(server, {"/LivenessPeriod:600000", "/ProcessID:" + std::to_string(first.pid()),
                                         "/ProcessID:" + std::to_string(second.pid())}));
    ASSERT_TRUE(waitFor([&] { return setup.serving(); }, 20s));
    ASSERT_TRUE(sendRecord(setup.runtime, record(1)));
    first.kill();
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(sender.running());
    second.kill();
    EXPECT_EQ(sender.exitCode(10s), 0);
    EXPECT_EQ(uploadedRecords(server), (std::vector<std::string>{stored(record(1))}));
}

TEST(LogSendProgram, AKilledSenderLosesNothingItWrote)
{
    SenderSetup setup;
    HttpsTestServer server(kvtest::makeTempDir("server"));
    ASSERT_TRUE(server.running());
    std::vector<std::string> expected;
    {
        Sender sender(setup.options(server, {"/LivenessPeriod:600000"}));
        ASSERT_TRUE(waitFor([&] { return setup.serving(); }, 20s));
        for (int i = 0; i < 40; ++i) {
            ASSERT_TRUE(sendRecord(setup.runtime, record(i)));
            expected.push_back(stored(record(i)));
            if (i == 20) {
                ASSERT_TRUE(waitFor([&] { return setup.spooledRecords().size() == 21; }, 20s));
            }
        }
        ASSERT_TRUE(waitFor([&] { return setup.spooledRecords().size() == 40; }, 20s));
        sender.signal(SIGKILL);
        EXPECT_EQ(sender.exitCode(20s), -2);
    }
    EXPECT_EQ(setup.spooledRecords(), expected);
    EXPECT_TRUE(server.requests().empty());

    // The next sender sends each record once.
    Sender restarted(setup.options(server, {"/LivenessPeriod:600000"}));
    ASSERT_TRUE(waitFor([&] { return setup.serving(); }, 20s));
    restarted.signal(SIGTERM);
    EXPECT_EQ(restarted.exitCode(30s), 0);
    EXPECT_EQ(uploadedRecords(server), expected);
    EXPECT_TRUE(setup.spoolTexts().empty());
}

TEST(LogSendProgram, AFailedWriteLeavesTheFileValidAndTheRecordWaiting)
{
    SenderSetup setup;
    HttpsTestServer server(kvtest::makeTempDir("server"));
    ASSERT_TRUE(server.running());
    const std::string first = record(1);
    const std::string second = record(2, ",\"pad\":\"" + std::string(600, 'p') + "\"");
    Sender::Options options = setup.options(server, {"/LivenessPeriod:600000"});
    // Room for the first record, not for the second: its write stops part-way.
    options.inChild = [] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{400, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    };
    Sender sender(options);
    ASSERT_TRUE(waitFor([&] { return setup.serving(); }, 20s));
    ASSERT_TRUE(sendRecord(setup.runtime, first));
    ASSERT_TRUE(waitFor([&] { return setup.spooledRecords().size() == 1; }, 20s));
    ASSERT_TRUE(sendRecord(setup.runtime, second));
    std::this_thread::sleep_for(1000ms);
    ASSERT_TRUE(sender.running());
    // Each pass tries again, and between its write and the truncation a reader may catch the
    // file part-way; between the tries it is whole.
    const std::vector<std::string> onlyFirst = {"{\"Data\":[" + dnlog::addMachineIdToRecord(first)};
    EXPECT_TRUE(waitFor([&] { return setup.spoolTexts() == onlyFirst; }, 5s)) << setup.spoolTexts().front();

    // The limit lifted, the record waiting is written at the next pass.
    const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
    ASSERT_EQ(::prlimit(sender.pid(), RLIMIT_FSIZE, &none, nullptr), 0);
    ASSERT_TRUE(waitFor([&] { return setup.spooledRecords().size() == 2; }, 20s));
    EXPECT_EQ(setup.spooledRecords(), (std::vector<std::string>{stored(first), stored(second)}));
    sender.signal(SIGTERM);
    EXPECT_EQ(sender.exitCode(30s), 0);
    EXPECT_EQ(server.requests().size(), 1u);
}

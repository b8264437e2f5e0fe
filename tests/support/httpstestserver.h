/*
 * Forks a Python server and deals with it through files in the test's folder: the port is read
 * from one, the answer is set by another, and each request comes back as a numbered pair of .json
 * and .body. The constructor returns once the port is read, the child has ended or 20 seconds have
 * passed, so a test checks running() before it uses port(). KV_FIXTURES_DIR must be defined by the
 * build.
 */
#pragma once
// The loopback HTTPS server of https_test_server.py, started and stopped by one test.
// It listens on 127.0.0.1 only, with a certificate made for the run (caFile()).

#include <picojson.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kvtest {

struct HttpsTestRequest {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The value of the header name (case ignored), and whether it was sent at all.
    bool hasHeader(const std::string& name) const { return findHeader(name) != nullptr; }
    std::string header(const std::string& name) const
    {
        // An absent header and one sent empty both give an empty string; hasHeader tells them
        // apart.
        const auto* h = findHeader(name);
        return h ? h->second : std::string();
    }

private:
    // The first match wins when a name was sent twice. The pointer leads into headers and is good
    // only while that vector is unchanged.
    const std::pair<std::string, std::string>* findHeader(const std::string& name) const
    {
        for (const auto& h : headers) {
            // The sizes are compared first because std::equal is given no end for name and would
            // read past a shorter one.
            if (h.first.size() == name.size() &&
                std::equal(h.first.begin(), h.first.end(), name.begin(),
                           [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
                return &h;
        }
        return nullptr;
    }
};

class HttpsTestServer {
public:
    // folder: an empty folder of the test's own, for the certificate and the request log.
    HttpsTestServer(std::string folder, const std::string& answer = "200") : m_folder(std::move(folder))
    {
        const std::string script = std::string(KV_FIXTURES_DIR) + "/../support/https_test_server.py";
        const std::string log = m_folder + "/server.log";
        m_pid = ::fork();
        // execlp returns only when it fails; _exit then ends the child without running the exit
        // handlers or flushing the buffers it copied from the test program.
        if (m_pid == 0) {
            const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0)
                ::dup2(fd, 2);
            ::execlp("python3", "python3", script.c_str(), m_folder.c_str(), "--answer", answer.c_str(),
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            std::ifstream in(m_folder + "/port");
            // While the file is missing or empty the read fails, m_port stays 0 and the loop tries
            // again.
            if (in >> m_port)
                break;
            int status = 0;
            // A child that ended early, for example with 127 because python3 was not found, is
            // reaped here. Clearing m_pid keeps stop() from signalling a process that no longer
            // belongs to this object.
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~HttpsTestServer() { stop(); }
    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;

    bool running() const { return m_pid > 0 && m_port > 0; }
    int port() const { return m_port; }
    std::string caFile() const { return m_folder + "/ca.pem"; }

    // The answer to the requests from now on: a status code, "stall" or "cut".
    void setAnswer(const std::string& answer) const
    {
        const std::string tmp = m_folder + "/answer.tmp";
        // The stream is a temporary, closed at the end of this statement, so the text is complete
        // before the rename puts it in place in one step.
        std::ofstream(tmp) << answer;
        std::rename(tmp.c_str(), (m_folder + "/answer").c_str());
    }

    // Every request so far, in the order they came.
    std::vector<HttpsTestRequest> requests() const
    {
        std::vector<HttpsTestRequest> result;
        // Numbers start at 1 and the first one lacking either file ends the list.
        for (int n = 1;; ++n) {
            const std::string base = m_folder + "/request-" + std::to_string(n);
            std::ifstream meta(base + ".json", std::ios::binary);
            std::ifstream body(base + ".body", std::ios::binary);
            if (!meta || !body)
                break;
            picojson::value v;
            meta >> v;
            HttpsTestRequest r;
            // When v is no object the entry is still added, with its body alone.
            if (v.is<picojson::object>()) {
                const auto& o = v.get<picojson::object>();
                r.method = o.at("method").to_str();
                r.path = o.at("path").to_str();
                for (const auto& h : o.at("headers").get<picojson::array>()) {
                    const auto& pair = h.get<picojson::array>();
                    r.headers.emplace_back(pair.at(0).to_str(), pair.at(1).to_str());
                }
            }
            r.body.assign(std::istreambuf_iterator<char>(body), std::istreambuf_iterator<char>());
            result.push_back(std::move(r));
        }
        return result;
    }

    // Waits up to timeout for at least count requests.
    bool waitForRequests(size_t count, std::chrono::milliseconds timeout) const
    {
        const auto until = std::chrono::steady_clock::now() + timeout;
        // The count is taken before the clock is looked at, so even a timeout of 0 checks once.
        while (requests().size() < count) {
            if (std::chrono::steady_clock::now() >= until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

    void stop()
    {
        // The wait blocks until the child has ended. With m_pid cleared, the destructor does
        // nothing after an explicit stop().
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

private:
    std::string m_folder;
    pid_t m_pid = -1;
    int m_port = 0;
};

} // namespace kvtest

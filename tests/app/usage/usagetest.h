#pragma once
// What the usage tests share: a stand-in for the log sender's service socket that collects
// what the client hands over, and a client put back to its start state around each test.

#include "app/usage/dnlogclient.h"

#include <picojson.h>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kvtest {

inline constexpr const char* kAppId = "Brixol Kelvora";

// Listens where the sender would, one record per connection, as the sender reads them.
class RecordSink {
public:
    RecordSink() { start(); }
    ~RecordSink() { stop(); }
    RecordSink(const RecordSink&) = delete;
    RecordSink& operator=(const RecordSink&) = delete;

    void start()
    {
        stop();
        m_path = dnlog::servicePath(kAppId);
        ::unlink(m_path.c_str());
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, m_path.c_str(), sizeof addr.sun_path - 1);
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(m_fd, 0);
        ASSERT_EQ(::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ASSERT_EQ(::listen(m_fd, 256), 0);
        m_stop = false;
        m_thread = std::thread([this] { serve(); });
    }
    void stop()
    {
        if (!m_thread.joinable())
            return;
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
        ::unlink(m_path.c_str());
        m_fd = -1;
    }
    std::vector<std::string> records() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_records;
    }
    // The parsed envelopes, once at least count came (or after 10 s), and a short while
    // more so that a record too many shows.
    std::vector<picojson::object> envelopes(size_t count) const
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (records().size() < count && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::vector<picojson::object> out;
        for (const std::string& r : records()) {
            picojson::value v;
            picojson::parse(v, r);
            out.push_back(v.is<picojson::object>() ? v.get<picojson::object>() : picojson::object());
        }
        return out;
    }

private:
    void serve()
    {
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const int c = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0)
                continue;
            std::string data;
            char buffer[4096];
            ssize_t n;
            while ((n = ::read(c, buffer, sizeof buffer)) > 0)
                data.append(buffer, static_cast<size_t>(n));
            ::close(c);
            // A bare connect is the client asking whether the service is there.
            if (data.empty())
                continue;
            if (data.back() == '\n')
                data.pop_back();
            std::lock_guard<std::mutex> lock(m_lock);
            m_records.push_back(data);
        }
    }

    std::string m_path;
    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable std::mutex m_lock;
    std::vector<std::string> m_records;
};

// The client in its start state for one test, and again after it.
struct ClientScope {
    ClientScope() { dnlog::resetClient(); }
    ~ClientScope() { dnlog::resetClient(); }
};

// Initialises the client against whatever listens at the service path; "/bin/true" stands
// in for the sender where none should really start.
inline int initClient(const char* app = "/bin/true", const char* user = "kv7", uint32_t interval = 0,
                      const char* dataPath = "/data/Statistics")
{
    return dnlogInitialize2(app, kAppId, "127.0.0.1", "/v1/logsend/kv7", user, "Pw3456789012345z", "UA",
                            dataPath, "kv7", "12572", interval);
}

inline std::string dataOf(const picojson::object& envelope)
{
    const auto it = envelope.find("data");
    return it == envelope.end() ? std::string() : it->second.serialize();
}

} // namespace kvtest

#pragma once
// A real FIFO where a file belongs, and a bounded wait on a call that might block on it: a
// reader of a FIFO waits in open() until a writer comes, forever in a test.

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kvtest {

inline void makeFifo(const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path; }

// Runs call on a thread of its own; true when it returned within ms. A call still waiting
// on the FIFO is set free by opening the FIFO's other ends, so the test ends either way.
inline bool returnsWithin(const std::string& fifo, const std::function<void()>& call, int ms = 3000)
{
    std::future<void> done = std::async(std::launch::async, call);
    if (done.wait_for(std::chrono::milliseconds(ms)) == std::future_status::ready)
        return true;
    while (done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        for (const int mode : {O_WRONLY, O_RDONLY}) {
            const int fd = ::open(fifo.c_str(), mode | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    }
    return false;
}

} // namespace kvtest

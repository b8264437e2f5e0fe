#pragma once
// What a test program starts must end with it. Each program adds a mark of its own to the
// environment that everything it starts inherits (and hands on in turn); at the program's
// end any process still carrying the mark is named and ended, and the program fails.
// Header only, so that the programs that share no code with the editor use it too.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace kvtest {

inline constexpr const char* kOwnerVariable = "KV_TEST_OWNER";

// This program's own mark, made by markOwnProcesses().
inline std::string& ownProcessMark()
{
    static std::string mark;
    return mark;
}

// Call first in main, before anything is started. Marks of the programs that started this
// one stay in front, so theirs still finds what this one leaves.
inline void markOwnProcesses()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    ownProcessMark() = "t" + std::to_string(::getpid()) + "." + std::to_string(now.tv_sec) + "." +
                       std::to_string(now.tv_nsec);
    const char* before = std::getenv(kOwnerVariable);
    std::string value = before && *before ? std::string(before) + " " : std::string();
    value += ownProcessMark();
    ::setenv(kOwnerVariable, value.c_str(), 1);
}

namespace detail {
// The value of one variable in a process's starting environment, empty when it has none or
// cannot be read (gone, or a zombie).
inline std::string variableOf(const std::filesystem::path& proc, const std::string& name)
{
    std::ifstream in(proc / "environ", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string key = name + "=";
    for (size_t at = 0; at < all.size();) {
        const size_t end = all.find('\0', at);
        const std::string entry = all.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (entry.compare(0, key.size(), key) == 0)
            return entry.substr(key.size());
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return std::string();
}

inline bool hasToken(const std::string& list, const std::string& token)
{
    for (size_t at = 0; at <= list.size();) {
        size_t end = list.find(' ', at);
        if (end == std::string::npos)
            end = list.size();
        if (list.compare(at, end - at, token) == 0)
            return true;
        at = end + 1;
    }
    return false;
}

inline std::string commandLineOf(const std::filesystem::path& proc)
{
    std::ifstream in(proc / "cmdline", std::ios::binary);
    std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (char& c : line)
        if (c == '\0')
            c = ' ';
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}
} // namespace detail

// The processes other than this one that carry this program's mark.
inline std::vector<pid_t> processesOfThisProgram()
{
    std::vector<pid_t> found;
    const std::string& mark = ownProcessMark();
    if (mark.empty())
        return found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        if (pid == ::getpid())
            continue;
        if (detail::hasToken(detail::variableOf(entry.path(), kOwnerVariable), mark))
            found.push_back(pid);
    }
    return found;
}

// Call last in main. The log senders the editors started are stopped as a logout stops them
// (by design a sender outlives its editor until its next check for editors, a minute later;
// stopped, it spools what it holds and ends). Then gives what is ending a few seconds, and
// names on standard error and kills whatever of this program's is still running. Answers
// whether there was any.
inline bool endLeftoverProcesses(std::chrono::milliseconds grace = std::chrono::seconds(5))
{
    const auto until = std::chrono::steady_clock::now() + grace;
    for (const pid_t pid : processesOfThisProgram()) {
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
        if (!ec && exe.filename() == "dnlogsend")
            ::kill(pid, SIGTERM);
    }
    std::vector<pid_t> left = processesOfThisProgram();
    while (!left.empty() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        left = processesOfThisProgram();
    }
    for (const pid_t pid : left) {
        const std::string line = detail::commandLineOf("/proc/" + std::to_string(pid));
        std::fprintf(stderr, "Left running by this test program: %d %s\n", static_cast<int>(pid),
                     line.c_str());
        ::kill(pid, SIGKILL);
    }
    return !left.empty();
}

} // namespace kvtest

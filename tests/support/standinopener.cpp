/*
 * A shell script and the text file it appends to carry opened addresses from whichever process
 * opens them to the test that checks them. useStandInOpener() creates both and publishes the
 * file's path in an environment variable, through which the other functions here, and child
 * processes, find the same file. OpenedAddresses stores only how many lines were there when it was
 * constructed, so construct it before the action whose opening it should report.
 */
#include "support/standinopener.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kvtest {
namespace {

constexpr const char* kNoteVariable = "KV_TEST_OPENED";

std::string notePath()
{
    const char* path = std::getenv(kNoteVariable);
    return path ? path : std::string();
}

// Only whole lines count: a call still writing its line is not read half.
std::vector<std::string> noted()
{
    std::vector<std::string> lines;
    std::ifstream in(notePath(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t begin = 0;
    // Text after the last newline is left out: "a\nb" yields only "a", and "b" appears on a later
    // read once its newline is there. A missing file yields no lines.
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', begin)) {
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

} // namespace

void useStandInOpener(const std::string& folder)
{
    // An inherited variable alone is not enough: if its script is gone, a new pair is made here.
    if (!notePath().empty() && std::filesystem::exists(standInOpenerProgram()))
        return;
    const std::string bin = folder + "/opener";
    std::filesystem::create_directories(bin);
    const std::string note = bin + "/opened.txt";
    {
        std::ofstream script(bin + "/xdg-open", std::ios::binary | std::ios::trunc);
        // One write of one line per call, appended: calls from several processes stay whole.
        script << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" << note << "\"\n";
    }
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all |
                                                        std::filesystem::perms::group_read |
                                                        std::filesystem::perms::group_exec |
                                                        std::filesystem::perms::others_read |
                                                        std::filesystem::perms::others_exec);
    std::ofstream(note, std::ios::binary | std::ios::trunc).close();
    const char* path = std::getenv("PATH");
    ::setenv("PATH", (bin + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
    ::setenv(kNoteVariable, note.c_str(), 1);
    // Asked only when no xdg-open is found; never a real browser.
    ::unsetenv("BROWSER");
    ::unsetenv("DEFAULT_BROWSER");
}

std::string standInOpenerProgram()
{
    return (std::filesystem::path(notePath()).parent_path() / "xdg-open").string();
}

OpenedAddresses::OpenedAddresses() : m_start(noted().size()) {}

std::vector<std::string> OpenedAddresses::all() const
{
    std::vector<std::string> lines = noted();
    // With m_start 2 and five lines noted, the last three are returned. The check also keeps the
    // start iterator within the list should the file have become shorter.
    if (lines.size() <= m_start)
        return {};
    return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(m_start), lines.end());
}

std::vector<std::string> OpenedAddresses::waitFor(std::size_t count, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    std::vector<std::string> lines = all();
    // Events are processed between reads so that work queued on this thread, perhaps the opening
    // itself, can proceed. The result can hold more than count lines, or fewer after a timeout.
    while (lines.size() < count && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
        lines = all();
    }
    return lines;
}

std::string OpenedAddresses::waitForLast(int timeoutMs) const
{
    const std::vector<std::string> lines = waitFor(1, timeoutMs);
    return lines.empty() ? std::string() : lines.back();
}

} // namespace kvtest

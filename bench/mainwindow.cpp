// The start of the editor with its window, as a user starts it: the time from the log's
// banner line to "Started auto backup task.", which the window logs at its first paint.
// Both moments are read from the log's own timestamps, so the process start before the log
// opens and the kill after the paint are not counted. Needs an X display (run under
// xvfb-run); each figure is the median of 5 starts in one prepared home, whose first start
// (which writes the folders, the option file and the working layout) is not timed.
#include "editorhome.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>

namespace {

constexpr const char* kBanner = " Brixol Kelvora Version";
constexpr const char* kPainted = "Started auto backup task.";

// Milliseconds since midnight of a line "YYYY-MM-DD hh:mm:ss.mmm ..."; -1 when unreadable.
double lineTime(const std::string& line)
{
    int h = 0, m = 0, s = 0, ms = 0;
    if (line.size() < 23 || std::sscanf(line.c_str() + 11, "%2d:%2d:%2d.%3d", &h, &m, &s, &ms) != 4)
        return -1;
    return ((h * 60.0 + m) * 60.0 + s) * 1000.0 + ms;
}

class Home : public KvBenchEditorHome {
public:
    Home() : KvBenchEditorHome("mainwindow", {"PATH", "LANG", "DISPLAY", "XAUTHORITY", "LIBGL_ALWAYS_SOFTWARE"})
    {
        env.push_back("QT_QPA_PLATFORM=xcb");
    }
    std::string logPath() const { return root + "/data/Kelvora7/Kelvora.log"; }

    // Starts the editor with its window, waits for its first paint and ends it; the
    // milliseconds from banner to paint by the log, -1 when it never painted.
    double start() const
    {
        std::filesystem::remove(logPath());
        const pid_t pid = spawn(KV_EDITOR_EXE, {});
        if (pid < 0)
            return -1;
        double banner = -1, painted = -1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (painted < 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::ifstream log(logPath());
            for (std::string line; std::getline(log, line);) {
                if (banner < 0 && line.find(kBanner) != std::string::npos)
                    banner = lineTime(line);
                if (line.find(kPainted) != std::string::npos)
                    painted = lineTime(line);
            }
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid)
                return -1;
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        if (banner < 0 || painted < 0)
            return -1;
        // A start across midnight.
        return painted >= banner ? painted - banner : painted + 86400000.0 - banner;
    }
};

void BM_WindowStartToFirstPaint(benchmark::State& state)
{
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no X display: run under xvfb-run");
        return;
    }
    static Home home; // removed at exit
    static const bool primed = home.start() >= 0;
    if (!primed) {
        state.SkipWithError("the editor never painted its window");
        return;
    }
    for (auto _ : state) {
        const double ms = home.start();
        if (ms < 0) {
            state.SkipWithError("the editor never painted its window");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_WindowStartToFirstPaint)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace

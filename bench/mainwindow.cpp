// The start of the editor with its window, as a user starts it. BM_WindowStartToFirstPaint:
// the time from the log's banner line to "Started auto backup task.", which the window logs at
// its first paint, both read from the log's own timestamps (the line is written at the event
// loop's first turn after that paint, once the frame is flushed).
// BM_StartToFirstPaintBesideBareWindow: from the spawn of the process to that first paint,
// interleaved start by start with the floor, a bare Qt widgets window (kv_barewindow) from its
// spawn to its own first frame; the medians of both and their ratio are its counters (bound:
// 3x). Beside them, interleaved the same way, a window of one OpenGL widget in shared contexts
// (kv_glwindow), to its first frame with the widget's paint in it: the part of any start that
// shows an OpenGL view, which the editor's first paint does; the editor over it is
// overGlWindow (bound: 1.5x, glBound). Both floors show maximised, as the editor's first start
// does, and stamp at the turn of their event loop where the editor logs. Needs an X display
// (run under xvfb-run);
// every start runs in one prepared home, whose first start (which writes the folders, the
// option file and the working layout) is not timed. BM_StartToFirstPaintWithA32MBProject: the
// editor started with a generated project of about 32 MB on its command line beside the editor
// started without one, interleaved; what the project adds to the first paint beside the
// project's own load by the model (bound: the load), interleaved with them, each load the first
// of a fresh process (kv_loadonce) as the editor's start is: a load repeated in this process
// reuses the memory the one before freed and takes about half as long (warmLoad_ms, beside).
// BM_StartToCompleteFrameOnScreen: from the spawn to the complete first frame as the screen
// shows it, the editor's beside the OpenGL window's, with and without a window manager.
#include "benchmedian.h"
#include "editorhome.h"
#include "projectgen/projectgen.h"
#include "rootwatch.h"
#include "../tests/apps/kelvora7/windowmanager.h"

#include "model/anim/animepack.h"
#include "model/project/project.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {
using kvbench::median;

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

    struct Start {
        double bannerToPaint = -1; // by the log's timestamps
        double spawnToPaint = -1;  // from the spawn, by the wall clock
    };

    // Starts the editor with its window, waits for its first paint and ends it; -1 figures
    // when it never painted.
    Start start(const std::string& project = std::string()) const
    {
        std::filesystem::remove(logPath());
        const double spawned = localMillisecondsNow();
        const pid_t pid = spawn(KV_EDITOR_EXE, project.empty() ? std::vector<std::string>{}
                                                               : std::vector<std::string>{project});
        if (pid < 0)
            return {};
        double banner = -1, painted = -1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (painted < 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::ifstream log(logPath());
            for (std::string line; std::getline(log, line);) {
                if (banner < 0 && line.find(kBanner) != std::string::npos)
                    banner = lineTime(line);
                if (line.find(kPainted) != std::string::npos)
                    painted = lineTime(line);
            }
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid)
                return {};
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        if (banner < 0 || painted < 0)
            return {};
        return {since(banner, painted), since(spawned, painted)};
    }

    // The project's load by the model in a fresh process, in milliseconds; -1 when it did not
    // load.
    double loadOnce(const std::string& project) const
    {
        const std::string stamp = root + "/loaded-ms";
        std::filesystem::remove(stamp);
        const pid_t pid = spawn(KV_LOAD_ONCE_EXE, {project, stamp});
        if (pid < 0)
            return -1;
        int status = 0;
        ::waitpid(pid, &status, 0);
        std::ifstream in(stamp);
        double ms = -1;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !(in >> ms))
            return -1;
        return ms;
    }

    // A floor window (the bare one unless named) from its spawn to its first paint, in
    // milliseconds; -1 when it never painted.
    double startBare(const char* program = KV_BARE_WINDOW_EXE) const
    {
        const std::string stamp = root + "/bare-painted";
        std::filesystem::remove(stamp);
        const auto spawned = std::chrono::system_clock::now();
        const pid_t pid = spawn(program, {stamp});
        if (pid < 0)
            return -1;
        ::waitpid(pid, nullptr, 0);
        std::ifstream in(stamp);
        long long painted = -1;
        if (!(in >> painted))
            return -1;
        const long long from = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   spawned.time_since_epoch())
                                   .count();
        return static_cast<double>(painted - from);
    }

    // One start watched on the screen, in milliseconds from the spawn: its first change of the
    // screen, its complete frame (the last change before the screen stays as it is for
    // kQuietMs) and the program's own stamp of its first paint. -1 figures when it never
    // painted or its screen never settled.
    struct Watched {
        double firstFrame = -1;
        double completeFrame = -1;
        double stamp = -1;
    };
    static constexpr double kQuietMs = 500;

    Watched watch(kvbench::RootWatch& screen, bool editor) const
    {
        // What the start before left on the screen is gone first.
        screen.waitQuiet(200, 5000);
        screen.clear();
        const std::string stampFile = root + "/gl-painted";
        std::filesystem::remove(editor ? logPath() : stampFile);
        const double spawned = kvbench::epochMs();
        // The log's local time of day, on the epoch's scale.
        const double localOffset = spawned - localMillisecondsNow();
        const pid_t pid = editor ? spawn(KV_EDITOR_EXE, {}) : spawn(KV_GL_WINDOW_EXE, {stampFile, "stay"});
        if (pid < 0)
            return {};
        double stamp = -1;
        bool gone = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while ((stamp < 0 || screen.changes().empty()) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (stamp < 0 && editor) {
                std::ifstream log(logPath());
                for (std::string line; std::getline(log, line);)
                    if (line.find(kPainted) != std::string::npos) {
                        const double local = lineTime(line);
                        // Across midnight the time of day starts again.
                        stamp = local + localOffset < spawned - 3600000.0 ? local + localOffset + 86400000.0
                                                                           : local + localOffset;
                    }
            } else if (stamp < 0) {
                std::ifstream in(stampFile);
                long long ms = -1;
                if (in >> ms)
                    stamp = static_cast<double>(ms);
            }
            if (::waitpid(pid, nullptr, WNOHANG) == pid) {
                gone = true;
                break;
            }
        }
        const bool settled = !gone && stamp >= 0 && screen.waitQuiet(kQuietMs, 20000);
        const std::vector<double> changes = screen.changes();
        if (!gone) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (std::getenv("KV_BENCH_GRAB_TIMES")) {
            std::fprintf(stderr, "%s: stamp %.1f, changes", editor ? "editor" : "glwindow", stamp - spawned);
            for (double c : changes)
                std::fprintf(stderr, " %.1f", c - spawned);
            std::fprintf(stderr, "\n");
        }
        if (!settled || changes.empty())
            return {};
        return {changes.front() - spawned, changes.back() - spawned, stamp - spawned};
    }

private:
    // The wall clock as the log writes it: local milliseconds since midnight.
    static double localMillisecondsNow()
    {
        const auto now = std::chrono::system_clock::now();
        const std::time_t secs = std::chrono::system_clock::to_time_t(now);
        std::tm t{};
        localtime_r(&secs, &t);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
        return ((t.tm_hour * 60.0 + t.tm_min) * 60.0 + t.tm_sec) * 1000.0 + static_cast<double>(ms);
    }

    // From one time of day to a later one, across midnight too.
    static double since(double from, double to) { return to >= from ? to - from : to + 86400000.0 - from; }
};

Home& home()
{
    static Home h; // removed at exit
    return h;
}

// A home of its own for the starts under a window manager: the layout a start saves there is
// a managed window's, as the next start there finds it.
Home& managedHome()
{
    static Home h;
    return h;
}

void BM_WindowStartToFirstPaint(benchmark::State& state)
{
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no X display: run under xvfb-run");
        return;
    }
    static const bool primed = home().start().bannerToPaint >= 0;
    if (!primed) {
        state.SkipWithError("the editor never painted its window");
        return;
    }
    for (auto _ : state) {
        const double ms = home().start().bannerToPaint;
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

void BM_StartToFirstPaintBesideBareWindow(benchmark::State& state)
{
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no X display: run under xvfb-run");
        return;
    }
    // Primes all three.
    if (home().start().spawnToPaint < 0 || home().startBare() < 0 || home().startBare(KV_GL_WINDOW_EXE) < 0) {
        state.SkipWithError("a window never painted");
        return;
    }
    std::vector<double> editor, bare, gl;
    for (auto _ : state) {
        for (int i = 0; i < static_cast<int>(state.range(0)); ++i) {
            const double e = home().start().spawnToPaint;
            const double b = home().startBare();
            const double g = home().startBare(KV_GL_WINDOW_EXE);
            if (e < 0 || b < 0 || g < 0) {
                state.SkipWithError("a window never painted");
                return;
            }
            editor.push_back(e);
            bare.push_back(b);
            gl.push_back(g);
        }
        state.SetIterationTime(median(editor) / 1000.0);
    }
    state.counters["editor_ms"] = median(editor);
    state.counters["bareWindow_ms"] = median(bare);
    state.counters["ratio"] = median(editor) / median(bare);
    state.counters["bound"] = 3.0;
    state.counters["glWindow_ms"] = median(gl);
    state.counters["glWindowRatio"] = median(gl) / median(bare);
    // The editor beside the window of one OpenGL widget, the floor of its own first paint.
    state.counters["overGlWindow"] = median(editor) / median(gl);
    state.counters["glBound"] = 1.5;
}
// One iteration of 21 interleaved starts of each (with seven, two runs of one build were a
// quarter apart); the time is the editor's median.
BENCHMARK(BM_StartToFirstPaintBesideBareWindow)
    ->Arg(21)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// Start to the complete first frame as the screen shows it, the editor's beside the window of
// one OpenGL widget's, interleaved start by start, without a window manager (0) and under
// openbox (1). The screen is grabbed from here every few milliseconds; a start's complete
// frame is its last change before the screen stays as it is for half a second. Its counters:
// the medians of the editor's first and complete frames, the OpenGL window's complete frame,
// their ratio beside the bound 1.5 (completeRatio, bound), and each program's own stamp of its
// first paint less its complete frame (stampGap_ms, beside gapBound 20 ms: a stamp is to stand
// within that of the frame it stands for). load1 is the machine's load over the last minute.
// KV_BENCH_GRAB_TIMES prints each start's stamp and changes from its spawn.
void BM_StartToCompleteFrameOnScreen(benchmark::State& state)
{
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no X display: run under xvfb-run");
        return;
    }
    const bool managed = state.range(1) != 0;
    std::unique_ptr<kvprogram::WindowManager> manager;
    if (managed) {
        manager = std::make_unique<kvprogram::WindowManager>();
        if (!manager->ready()) {
            state.SkipWithError("openbox did not start");
            return;
        }
    } else if (kvprogram::detail::displayIsManaged()) {
        state.SkipWithError("a window manager manages the display");
        return;
    }
    kvbench::RootWatch screen;
    if (!screen.ready()) {
        state.SkipWithError("the screen cannot be grabbed (no MIT-SHM)");
        return;
    }
    Home& at = managed ? managedHome() : home();
    // Primes both.
    if (at.watch(screen, true).completeFrame < 0 || at.watch(screen, false).completeFrame < 0) {
        state.SkipWithError("a window never painted or never settled");
        return;
    }
    std::vector<double> first, complete, gl, editorGap, glGap, loads;
    for (auto _ : state) {
        for (int i = 0; i < static_cast<int>(state.range(0)); ++i) {
            double load = 0;
            if (::getloadavg(&load, 1) == 1)
                loads.push_back(load);
            const Home::Watched e = at.watch(screen, true);
            const Home::Watched g = at.watch(screen, false);
            if (e.completeFrame < 0 || g.completeFrame < 0) {
                state.SkipWithError("a window never painted or never settled");
                return;
            }
            first.push_back(e.firstFrame);
            complete.push_back(e.completeFrame);
            gl.push_back(g.completeFrame);
            editorGap.push_back(e.stamp - e.completeFrame);
            glGap.push_back(g.stamp - g.completeFrame);
        }
        state.SetIterationTime(median(complete) / 1000.0);
    }
    state.counters["load1"] = median(loads);
    state.counters["editorFirst_ms"] = median(first);
    state.counters["editor_ms"] = median(complete);
    state.counters["glWindow_ms"] = median(gl);
    state.counters["completeRatio"] = median(complete) / median(gl);
    state.counters["bound"] = 1.5;
    state.counters["editorStampGap_ms"] = median(editorGap);
    state.counters["glStampGap_ms"] = median(glGap);
    state.counters["gapBound_ms"] = 20;
}
// Eleven interleaved starts of each; the time is the editor's median complete frame.
BENCHMARK(BM_StartToCompleteFrameOnScreen)
    ->ArgNames({"starts", "wm"})
    ->Args({11, 0})
    ->Args({11, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// About 32 MB of packs: 4 packs x 142 parts x 10 animations x 600 frames, a key every 30.
kvbench::ProjectShape bigShape() { return {4, 142, 10, 600, 30}; }

// The generated project in the home, written on first use; empty when it could not be.
const std::string& bigProject()
{
    static const std::string path = [] {
        KvInstallAnimePackLinks();
        return kvbench::writeProject(home().root + "/big", bigShape());
    }();
    return path;
}

// The project's load by the model alone in this process, in milliseconds; -1 when it did not
// load whole.
double warmLoadMs(const std::string& path)
{
    KvProject::setSaveLoadProgressBarVisibility(false);
    const auto from = std::chrono::steady_clock::now();
    double ms = -1;
    {
        KvProject project(path);
        setCurrentKvProject(&project);
        const bool loaded = project.loadFromFile(path, KvFileIoOption()) &&
                            project.getResources().size() == size_t(bigShape().packs);
        if (loaded)
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
        setCurrentKvProject(nullptr);
    }
    return ms;
}

void BM_StartToFirstPaintWithA32MBProject(benchmark::State& state)
{
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no X display: run under xvfb-run");
        return;
    }
    const std::string& path = bigProject();
    if (path.empty()) {
        state.SkipWithError("the project could not be written");
        return;
    }
    double bytes = 0;
    for (const std::string& f : kvbench::projectFiles(path, bigShape()))
        bytes += double(std::filesystem::file_size(f));
    // Primes both.
    if (home().start().spawnToPaint < 0 || home().start(path).spawnToPaint < 0) {
        state.SkipWithError("the editor never painted its window");
        return;
    }
    std::vector<double> empty, withProject, load, warmLoad;
    for (auto _ : state) {
        for (int i = 0; i < static_cast<int>(state.range(0)); ++i) {
            const double e = home().start().spawnToPaint;
            const double p = home().start(path).spawnToPaint;
            const double l = home().loadOnce(path);
            const double w = warmLoadMs(path);
            if (e < 0 || p < 0 || l < 0 || w < 0) {
                state.SkipWithError("a start never painted or the project did not load");
                return;
            }
            empty.push_back(e);
            withProject.push_back(p);
            load.push_back(l);
            warmLoad.push_back(w);
        }
        state.SetIterationTime(median(withProject) / 1000.0);
    }
    state.counters["filesMiB"] = bytes / (1024.0 * 1024.0);
    state.counters["editor_ms"] = median(empty);
    state.counters["withProject_ms"] = median(withProject);
    state.counters["added_ms"] = median(withProject) - median(empty);
    state.counters["load_ms"] = median(load);
    state.counters["warmLoad_ms"] = median(warmLoad);
    state.counters["addedOverLoad"] = (median(withProject) - median(empty)) / median(load);
    state.counters["bound"] = 1.0;
}
// One iteration of nine interleaved starts of each and nine loads of each kind; the time is the
// median start with the project.
BENCHMARK(BM_StartToFirstPaintWithA32MBProject)
    ->Arg(9)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace

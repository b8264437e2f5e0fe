// The generated bench project (the shape bench_projectload reads) loaded through the
// progress hook with the dialog over a window, beside the same load on a stand-alone record,
// the two alternating in one run so that a change in the machine's load touches both.
// Counters: the median wall time of each (ms), the median ratio of the pairs (a user
// accepts up to 1.05) and the median CPU time of the whole process over each load, which
// the dialog's own thread adds to and a loaded machine sways less.
// Run it under an X server (xvfb-run): offscreen has no real window to map.
#include "projectgen/projectgen.h"

#include "gui/guiinstall.h"
#include "gui/tools/loadprogressdialog.h"
#include "model/modelinstall.h"
#include "model/project/filesethooks.h"
#include "model/project/project.h"
#include "playback/playbackinstall.h"

#include "benchdir.h"
#include "benchmedian.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
using kvbench::median;

QApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_loadprogress";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    static const bool installed = [] {
        KvInstallModelLinks();
        KvInstallPlaybackHooks();
        KvInstallGuiHooks();
        return true;
    }();
    (void)installed;
    return app;
}

const std::string& benchProject()
{
    static const std::string path = [] {
        const kvbench::ProjectShape shape;
        const std::string dir = kvbench::ownFolder("loadprogress") + "/" + shape.folderName();
        const std::string done = dir + "/complete";
        if (std::filesystem::exists(done))
            return dir + "/game.kvpj";
        std::filesystem::remove_all(dir);
        std::string written = kvbench::writeProject(dir, shape);
        if (!written.empty())
            std::ofstream(done) << "written\n";
        return written;
    }();
    return path;
}

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// One load of the project, in milliseconds of wall time; negative when it did not load.
// cpuMs gets the CPU time of every thread of the process over the same span.
double timedLoad(const std::string& path, double* cpuMs = nullptr)
{
    const double cpuStart = processCpuMs();
    const auto start = std::chrono::steady_clock::now();
    bool loaded = false;
    {
        KvProject project(path);
        setCurrentKvProject(&project);
        loaded = project.loadFromFile(path, KvFileIoOption()) && !project.getResources().empty();
        setCurrentKvProject(nullptr);
        if (loaded) {
            const auto end = std::chrono::steady_clock::now();
            if (cpuMs)
                *cpuMs = processCpuMs() - cpuStart;
            return std::chrono::duration<double, std::milli>(end - start).count();
        }
    }
    return -1;
}

void BM_LoadUnderTheDialogBesideAStandAloneRecord(benchmark::State& state)
{
    application();
    const std::string& path = benchProject();
    if (path.empty()) {
        state.SkipWithError("the project could not be written");
        return;
    }
    KvProject::setSaveLoadProgressBarVisibility(true);
    QWidget window;
    window.resize(800, 600);
    window.show();
    QApplication::processEvents();

    const KvFileSetHooks plain = KvGetFileSetHooks();
    KvFileSetHooks withDialog = plain;
    int dialogRuns = 0;
    double workerCpuMs = 0; // the worker thread's own CPU time in the last load
    withDialog.runWithProgress = [&](const KvProgressWorker& worker, bool loading,
                                     const std::string& title) {
        ++dialogRuns;
        const KvProgressWorker timed = [&](LoadProgressDialogAccessor& accessor) {
            timespec a{}, b{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
            worker(accessor);
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
            workerCpuMs = double(b.tv_sec - a.tv_sec) * 1e3 + double(b.tv_nsec - a.tv_nsec) / 1e6;
        };
        KvRunWithProgressDialog(&window, timed, loading, QString::fromStdString(title));
    };
    KvFileSetHooks alone = plain;
    alone.runWithProgress = nullptr;

    // One load each first: the files come into the page cache and the heap grows once.
    KvSetFileSetHooks(alone);
    timedLoad(path);
    KvSetFileSetHooks(withDialog);
    timedLoad(path);

    std::vector<double> dialogMs;
    std::vector<double> aloneMs;
    std::vector<double> dialogCpuMs;
    std::vector<double> aloneCpuMs;
    std::vector<double> workerMs;
    for (auto _ : state) {
        const bool dialogFirst = dialogMs.size() % 2 == 0;
        for (int turn = 0; turn < 2; ++turn) {
            const bool dialog = (turn == 0) == dialogFirst;
            KvSetFileSetHooks(dialog ? withDialog : alone);
            double cpu = 0;
            const double ms = timedLoad(path, &cpu);
            if (ms < 0) {
                KvSetFileSetHooks(plain);
                state.SkipWithError("the project did not load");
                return;
            }
            (dialog ? dialogMs : aloneMs).push_back(ms);
            (dialog ? dialogCpuMs : aloneCpuMs).push_back(cpu);
            if (dialog)
                workerMs.push_back(workerCpuMs);
        }
    }
    KvSetFileSetHooks(plain);
    KvProject::setSaveLoadProgressBarVisibility(false);
    // Every timed load under the dialog went through the hook (and the warm-up one).
    if (dialogRuns != int(dialogMs.size()) + 1) {
        state.SkipWithError("a load did not run under the dialog");
        return;
    }

    const double d = median(dialogMs);
    const double a = median(aloneMs);
    // Each pair ran back to back: the median of their ratios is less swayed by the machine.
    std::vector<double> ratios;
    for (size_t i = 0; i < dialogMs.size(); ++i)
        ratios.push_back(dialogMs[i] / aloneMs[i]);
    const double ratio = median(ratios);
    state.counters["dialogMs"] = d;
    state.counters["aloneMs"] = a;
    state.counters["ratio"] = ratio;
    state.counters["dialogCpuMs"] = median(dialogCpuMs);
    state.counters["aloneCpuMs"] = median(aloneCpuMs);
    state.counters["workerCpuMs"] = median(workerMs);
    state.counters["bound"] = 1.05;
    state.counters["dialogRuns"] = dialogRuns;
    std::printf("load under the dialog %.1f ms, on a stand-alone record %.1f ms (medians); "
                "median ratio of the pairs %.3fx (a user accepts up to 1.05x); CPU of the "
                "process %.1f ms and %.1f ms, of the worker thread under the dialog %.1f ms\n",
                d, a, ratio, median(dialogCpuMs), median(aloneCpuMs), median(workerMs));
}

} // namespace

BENCHMARK(BM_LoadUnderTheDialogBesideAStandAloneRecord)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(21);

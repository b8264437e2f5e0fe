// The editor program started without a window, as a script would start it. BM_HeadlessStart
// runs an empty task list; BM_TrueStart starts `true` the same way (posix_spawn, the same
// environment, waitpid), the floor any program start stands on. BM_HeadlessOpenAndExport
// opens a small project (two cell maps, one animation pack) and exports it to an older
// version. Every run is one process; the figures are medians of 20 runs in one prepared
// home (the first start, which makes the folders and files, happens before the timing).
// BM_HeadlessExportBesideLoadAndSave: the editor's headless open and export of a generated
// pack (one pack of 500 to 50,000 parts, 5 animations of 300 frames, a key every 30 frames
// on three attributes) beside the project's own load and save of the same pack in a process
// of its own (the load-once program with a folder to save into), the two in turn, the one
// first in every other pair. Printed: the medians of each (export_ms, load_save_ms), the
// median ratio of the pairs' wall times (x_load_save, beside its bound 1.2) and processor times
// (x_load_save_cpu), and the peak memory of the editor's headless open alone
// (open_peak_MiB, the whole process) beside the files (files_MiB) and over them
// (open_peak_x_files), that less the peak of the editor's empty start (start_peak_MiB) over
// them (open_added_x_files, bound 2: what the project adds), and the peaks of the export and of
// the load and save.
#include "benchdir.h"
#include "benchmedian.h"
#include "editorhome.h"
#include "projectgen/projectgen.h"

#include "model/anim/animepack.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

class Home : public KvBenchEditorHome {
public:
    Home() : KvBenchEditorHome("startup", {"PATH", "LANG"})
    {
        const std::string project = root + "/project";
        std::filesystem::create_directories(project);
        for (const char* name : {"game.kvpj", "hero.kvce", "ui.kvce", "hero.kvae", "sheet.png"})
            std::filesystem::copy_file(std::string(KV_FIXTURES_DIR "/shell/") + name, project + "/" + name);
        projectFile = project + "/game.kvpj";
    }

    // Runs a program to its end; its exit status, -1 when it did not start.
    int run(const std::string& program, std::vector<std::string> args) const
    {
        const pid_t pid = spawn(program, std::move(args));
        if (pid < 0)
            return -1;
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string projectFile;
};

const std::vector<std::string> kEmptyList{"--nogui", "--command", R"({"version":1,"tasks":[]})"};

Home& home()
{
    static Home h; // removed at exit
    static const bool primed = h.run(KV_EDITOR_EXE, kEmptyList) == 0; // makes the folders and files
    (void)primed;
    return h;
}

void BM_HeadlessStart(benchmark::State& state)
{
    for (auto _ : state)
        if (home().run(KV_EDITOR_EXE, kEmptyList) != 0)
            state.SkipWithError("the editor failed");
}
BENCHMARK(BM_HeadlessStart)->Iterations(1)->Repetitions(20)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TrueStart(benchmark::State& state)
{
    const std::string program = std::filesystem::exists("/usr/bin/true") ? "/usr/bin/true" : "/bin/true";
    for (auto _ : state)
        if (home().run(program, {}) != 0)
            state.SkipWithError("true failed");
}
BENCHMARK(BM_TrueStart)->Iterations(1)->Repetitions(20)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HeadlessOpenAndExport(benchmark::State& state)
{
    const std::string tasks =
        R"({"version":1,"tasks":[{"command":"open_project","args":{"filePath":")" + home().projectFile +
        R"("}},{"command":"export_project_with_version","args":{"destVersion":"v6_0","outputFolder":")" +
        home().root + R"(/exported","openOutputFolder":false}}]})";
    int failed = 0;
    for (auto _ : state)
        failed += home().run(KV_EDITOR_EXE, {"--nogui", "--command", tasks}) != 0;
    // The export's own failures are counted, not fatal: the figure is the road's cost.
    state.counters["failedRuns"] = failed;
}
BENCHMARK(BM_HeadlessOpenAndExport)->Iterations(1)->Repetitions(20)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef KV_LOAD_ONCE_EXE
// One finished child: its wall and processor times and its peak memory.
struct ChildRun {
    double ms = 0;
    double cpuMs = 0;
    double peakMiB = 0;
    bool ok = false;
};

ChildRun runChild(const std::string& program, std::vector<std::string> args)
{
    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = home().spawn(program, std::move(args));
    if (pid < 0)
        return run;
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    run.peakMiB = double(usage.ru_maxrss) / 1024;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

std::string tasksFor(const std::string& project, const std::string& exportTo)
{
    std::string tasks = R"({"version":1,"tasks":[{"command":"open_project","args":{"filePath":")" +
                        project + R"("}})";
    if (!exportTo.empty())
        tasks += R"(,{"command":"export_project_with_version","args":{"destVersion":"v6_0","outputFolder":")" +
                 exportTo + R"(","openOutputFolder":false}})";
    return tasks + "]}";
}

// range(0): the parts of the one pack; range(1): the pairs of runs.
void BM_HeadlessExportBesideLoadAndSave(benchmark::State& state)
{
    const kvbench::ProjectShape shape{1, int(state.range(0)), 5, 300, 30};
    const std::string dir = kvbench::ownFolder("startup");
    const std::string folder = dir + "/" + shape.folderName();
    std::filesystem::remove_all(folder);
    // Written by a child: a child's peak counts the memory of the process that started it, and
    // this one would keep what the writing took.
    const pid_t writer = ::fork();
    if (writer == 0) {
        KvInstallAnimePackLinks();
        _exit(kvbench::writeProject(folder, shape).empty() ? 1 : 0);
    }
    int written = 0;
    const std::string project = folder + "/game.kvpj";
    if (writer < 0 || ::waitpid(writer, &written, 0) != writer || !WIFEXITED(written) ||
        WEXITSTATUS(written) != 0) {
        state.SkipWithError("the project was not written");
        return;
    }
    const std::string exported = dir + "/exported";
    const std::string saved = dir + "/saved";
    const std::vector<std::string> exportArgs{"--nogui", "--command", tasksFor(project, exported)};
    const std::vector<std::string> floorArgs{project, dir + "/loadonce-out.txt", saved};
    std::vector<double> exportMs, floorMs, ratios, cpuRatios, exportPeaks, floorPeaks, openPeaks,
        startPeaks;
    for (auto _ : state) {
        for (int64_t i = 0; i < state.range(1); ++i) {
            ChildRun a, b;
            if (i % 2) {
                a = runChild(KV_EDITOR_EXE, exportArgs);
                b = runChild(KV_LOAD_ONCE_EXE, floorArgs);
            } else {
                b = runChild(KV_LOAD_ONCE_EXE, floorArgs);
                a = runChild(KV_EDITOR_EXE, exportArgs);
            }
            if (!a.ok || !b.ok) {
                state.SkipWithError(a.ok ? "the load and save failed" : "the export failed");
                return;
            }
            exportMs.push_back(a.ms);
            floorMs.push_back(b.ms);
            ratios.push_back(a.ms / b.ms);
            cpuRatios.push_back(a.cpuMs / b.cpuMs);
            exportPeaks.push_back(a.peakMiB);
            floorPeaks.push_back(b.peakMiB);
        }
        for (int i = 0; i < 3; ++i) {
            const ChildRun open = runChild(KV_EDITOR_EXE, {"--nogui", "--command", tasksFor(project, {})});
            const ChildRun empty = runChild(KV_EDITOR_EXE, kEmptyList);
            if (!open.ok || !empty.ok) {
                state.SkipWithError("the open failed");
                return;
            }
            openPeaks.push_back(open.peakMiB);
            startPeaks.push_back(empty.peakMiB);
        }
        state.SetIterationTime(kvbench::median(exportMs) / 1000);
    }
    double files = 0;
    for (const std::string& file : kvbench::projectFiles(project, shape))
        files += double(std::filesystem::file_size(file));
    files /= 1024.0 * 1024.0;
    state.counters["export_ms"] = kvbench::median(exportMs);
    state.counters["load_save_ms"] = kvbench::median(floorMs);
    state.counters["x_load_save"] = kvbench::median(ratios);
    state.counters["bound"] = 1.2;
    state.counters["x_load_save_cpu"] = kvbench::median(cpuRatios);
    state.counters["export_peak_MiB"] = kvbench::median(exportPeaks);
    state.counters["load_save_peak_MiB"] = kvbench::median(floorPeaks);
    state.counters["open_peak_MiB"] = kvbench::median(openPeaks);
    state.counters["start_peak_MiB"] = kvbench::median(startPeaks);
    state.counters["files_MiB"] = files;
    state.counters["open_peak_x_files"] = kvbench::median(openPeaks) / files;
    state.counters["open_added_x_files"] =
        (kvbench::median(openPeaks) - kvbench::median(startPeaks)) / files;
    std::filesystem::remove_all(folder);
    std::filesystem::remove_all(exported);
    std::filesystem::remove_all(saved);
}
BENCHMARK(BM_HeadlessExportBesideLoadAndSave)
    ->ArgNames({"parts", "pairs"})
    ->Args({500, 11})
    ->Args({2000, 11})
    ->Args({20000, 5})
    ->Args({50000, 3})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
#endif

} // namespace

// Headless export of a generated project to the v6_0 format beside the project's own load and
// save of the same files, in the same run, the two in turn: the load and save loads the
// project and writes the project file and every pack into a folder of its own (the floor);
// the export loads it and exports it. The first project is 10 packs x 60 parts x 10
// animations x 300 frames; the others one pack of 500, 5,000 and 50,000 parts with 5
// animations of 300 frames; a key every 30 frames on three attributes. Each project is written once
// under this benchmark's own folder. A pair runs its two in turn, the one first in every
// other pair, so that neither always finds the machine as the other left it. Printed: the
// medians of each (load_save_ms, export_ms), the median ratio of the pairs (x_load_save) and
// of their processor times (x_load_save_cpu), the fastest export over the fastest load and
// save (x_load_save_best: others' work on a shared machine only ever adds time, so the
// fastest runs are the least swayed) and the range of the pairs' ratios (pair_x_min, _max),
// the peak memory the project's load alone adds
// (load_peak_MiB), the load and save adds (load_save_peak_MiB) and the export's whole run adds
// (export_peak_MiB), and the export's over the load and save's (peak_x) and over the load's
// (peak_x_load); beside them the project's files (files_MiB) and the load's peak over them
// (load_peak_x_files).
#include "projectgen/projectgen.h"

#include "edit/legacy/oldversionexport.h"
#include "foundation/qtsupport/translations.h"
#include "model/message/message.h"
#include "model/modelinstall.h"
#include "model/options/oldversionexportersettings.h"
#include "model/project/project.h"
#include "model/project/versioncompat.h"

#include "benchdir.h"
#include "benchmedian.h"
#include "benchmemory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {
using kvbench::median;

kvbench::ProjectShape shapeFor(int parts)
{
    if (parts == 0)
        return {10, 60, 10, 300, 30};
    return {1, parts, 5, 300, 30};
}

const std::string& projectPath(const kvbench::ProjectShape& shape)
{
    static std::map<std::string, std::string> paths;
    std::string& path = paths[shape.folderName()];
    if (path.empty()) {
        static const bool installed = [] {
            KvInstallModelLinks();
            qtliblayer::KvLoadTextTranslations(1);
            KvInitMessage();
            KvProject::setSaveLoadProgressBarVisibility(false);
            return true;
        }();
        (void)installed;
        const std::string dir = kvbench::ownFolder("legacyexport") + "/" + shape.folderName();
        std::filesystem::remove_all(dir);
        path = kvbench::writeProject(dir, shape);
    }
    return path;
}

std::unique_ptr<KvProject> open(const std::string& path)
{
    auto project = std::make_unique<KvProject>(path);
    setCurrentKvProject(project.get());
    if (!project->loadFromFile(path, KvFileIoOption())) {
        setCurrentKvProject(nullptr);
        return nullptr;
    }
    return project;
}

// What one run costs: its wall and processor times and the peak memory it adds, in MiB.
struct Run {
    double ms = 0;
    double cpuMs = 0;
    double peakMiB = 0;
    double loadPeakMiB = 0; // the load's part of the run
    bool done = false;
};

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double cpuMsNow()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double mibSince(long before) { return double(kvbench::statusKiB("VmHWM") - before) / 1024; }

Run loadAndSave(const std::string& path, const std::string& out)
{
    Run run;
    const long before = kvbench::resetPeak();
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = cpuMsNow();
    std::unique_ptr<KvProject> project = open(path);
    if (!project)
        return run;
    run.loadPeakMiB = mibSince(before);
    const bool saved = kvbench::saveProjectInto(*project, out);
    setCurrentKvProject(nullptr);
    project.reset();
    run.ms = msSince(start);
    run.cpuMs = cpuMsNow() - cpuStart;
    run.peakMiB = mibSince(before);
    run.done = saved;
    return run;
}

Run exportV6_0(const std::string& path, const std::string& out)
{
    Run run;
    const long before = kvbench::resetPeak();
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = cpuMsNow();
    std::unique_ptr<KvProject> project = open(path);
    if (!project)
        return run;
    KvOldVersionExporterSettings settings;
    settings.destVersion = KvEditorVersionId::v6_0;
    settings.outputFolder = out;
    settings.openOutputFolder = false;
    KvExportProjectToOldVersion(project.get(), &settings);
    setCurrentKvProject(nullptr);
    KvSetEditorVersionToSave(KvEditorVersionId::v7_5_0);
    project.reset();
    run.ms = msSince(start);
    run.cpuMs = cpuMsNow() - cpuStart;
    run.peakMiB = mibSince(before);
    run.done = settings.warningCount == 0;
    return run;
}

// range(0): the parts of the one pack, 0 for the ten packs; range(1): the pairs of runs.
void BM_ExportBesideLoadAndSave(benchmark::State& state)
{
    const kvbench::ProjectShape shape = shapeFor(int(state.range(0)));
    const std::string& path = projectPath(shape);
    const std::string dir = kvbench::ownFolder("legacyexport");
    std::vector<double> floorMs, exportMs, ratios, cpuRatios, loadPeaks, floorPeaks, exportPeaks;
    for (auto _ : state) {
        for (int64_t i = 0; i < state.range(1); ++i) {
            Run floor, exported;
            if (i % 2) {
                exported = exportV6_0(path, dir + "/exported");
                floor = loadAndSave(path, dir + "/saved");
            } else {
                floor = loadAndSave(path, dir + "/saved");
                exported = exportV6_0(path, dir + "/exported");
            }
            if (!floor.done || !exported.done) {
                state.SkipWithError(floor.done ? "the export warned" : "the project was not saved");
                return;
            }
            floorMs.push_back(floor.ms);
            exportMs.push_back(exported.ms);
            ratios.push_back(exported.ms / floor.ms);
            cpuRatios.push_back(exported.cpuMs / floor.cpuMs);
            loadPeaks.push_back(floor.loadPeakMiB);
            floorPeaks.push_back(floor.peakMiB);
            exportPeaks.push_back(exported.peakMiB);
        }
        state.SetIterationTime(median(exportMs) / 1000);
    }
    state.counters["load_save_ms"] = median(floorMs);
    state.counters["export_ms"] = median(exportMs);
    state.counters["x_load_save"] = median(ratios);
    state.counters["x_load_save_cpu"] = median(cpuRatios);
    state.counters["x_load_save_best"] = *std::min_element(exportMs.begin(), exportMs.end()) /
                                         *std::min_element(floorMs.begin(), floorMs.end());
    state.counters["pair_x_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["pair_x_max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["load_peak_MiB"] = median(loadPeaks);
    state.counters["load_save_peak_MiB"] = median(floorPeaks);
    state.counters["export_peak_MiB"] = median(exportPeaks);
    state.counters["peak_x"] = median(exportPeaks) / median(floorPeaks);
    state.counters["peak_x_load"] = median(exportPeaks) / median(loadPeaks);
    double files = 0;
    for (const std::string& file : kvbench::projectFiles(path, shape))
        files += double(std::filesystem::file_size(file));
    state.counters["files_MiB"] = files / (1024.0 * 1024.0);
    state.counters["load_peak_x_files"] = median(loadPeaks) / state.counters["files_MiB"];
}

} // namespace

BENCHMARK(BM_ExportBesideLoadAndSave)
    ->ArgNames({"parts", "pairs"})
    ->Args({0, 6})
    ->Args({500, 30})
    ->Args({5000, 10})
    ->Args({50000, 4})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

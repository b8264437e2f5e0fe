// Backups of a generated project of ten packs of about 20 MiB (about 200 MiB in all), each
// figure beside what a user accepts:
//   BM_FullBackup: every file copied, beside `cp -r` of the project folder (ratio <= 1.5),
//     and, for comparison, beside the same cp -r with its copies synced to the disk;
//   BM_DiffOfOneModifiedPack: the one modified pack written from memory, beside saving that
//     pack (ratio <= 1.2);
//   BM_LongestEventLoopGapDuringTheAutomaticBackup: every pack modified, the longest time the
//     event loop waits while the automatic backup writes them (<= 200 ms). The loop runs during
//     a backup where its progress steps pump it, as the main window's progress bar does (between
//     files, between a pack's animations and while a file's text is written); the benchmark's
//     progress pumps at the same places.
// The project is generated once into KV_BENCH_DIR (default /tmp/kv-bench)/backup and kept.
#include "projectgen/projectgen.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/editprogress.h"
#include "edit/preferences/backup.h"
#include "model/anim/animepack.h"
#include "model/project/project.h"

#include "benchdir.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Ten packs of 300 parts in 20 animations of 600 frames, keyed every 50 frames.
kvbench::ProjectShape shape()
{
    kvbench::ProjectShape s;
    s.step = 50;
    return s;
}

std::string projectDir() { return kvbench::ownFolder("backup") + "/" + shape().folderName(); }

const std::string& projectPath()
{
    static const std::string path = [] {
        KvInstallAnimePackLinks();
        const std::string dir = projectDir();
        if (std::filesystem::exists(dir + "/complete"))
            return dir + "/game.kvpj";
        std::filesystem::remove_all(dir);
        std::string written = kvbench::writeProject(dir, shape());
        if (!written.empty())
            std::ofstream(dir + "/complete") << "written\n";
        return written;
    }();
    return path;
}

// The project loaded and current, as the editor holds it.
KvProject* openProject()
{
    static KvProject* project = []() -> KvProject* {
        const std::string& path = projectPath();
        if (path.empty())
            return nullptr;
        KvProject::setSaveLoadProgressBarVisibility(false);
        auto* loaded = new KvProject(path);
        setCurrentKvProject(loaded);
        gController.SetCurrentProject(loaded, true);
        if (!loaded->loadFromFile(path, KvFileIoOption()))
            return nullptr;
        gController.SetCurrentProject(loaded, false);
        return loaded;
    }();
    return project;
}

std::vector<KvAnimePack*> packsOf(KvProject* project)
{
    std::vector<KvAnimePack*> packs;
    for (const auto& [file, object] : project->animePacks())
        if (auto* pack = dynamic_cast<KvAnimePack*>(object))
            packs.push_back(pack);
    return packs;
}

void markClean(KvProject* project)
{
    project->setDirty_(false);
    for (KvAnimePack* pack : packsOf(project))
        pack->setDirty_(false);
}

double filesMiB(const std::string& dir)
{
    double bytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            bytes += double(entry.file_size());
    return bytes / (1024.0 * 1024.0);
}

KvProject* projectOrSkip(benchmark::State& state)
{
    KvProject* project = openProject();
    if (!project || packsOf(project).size() != size_t(shape().packs))
        state.SkipWithError("the project could not be written or loaded");
    return project;
}

// The time of n runs of cp -r of the project folder (each copy then synced when asked), or
// -1 when one failed.
double copyTimesMs(const std::string& targets, int n, bool synced)
{
    double total = 0;
    for (int i = 0; i < n; ++i) {
        const std::string target = targets + std::to_string(i);
        std::string command = "cp -r '" + projectDir() + "' '" + target + "'";
        if (synced)
            command += " && find '" + target + "' -type f -exec sync -d {} +";
        const auto start = Clock::now();
        const int code = std::system(command.c_str());
        total += msSince(start);
        std::filesystem::remove_all(target);
        if (code != 0)
            return -1;
    }
    return total;
}

void BM_FullBackup(benchmark::State& state)
{
    KvProject* project = projectOrSkip(state);
    if (!project)
        return;
    markClean(project);
    kvbench::RunFolder run("backup");
    int n = 0;
    double fullMs = 0;
    for (auto _ : state) {
        const std::string folder = run.path + "/full" + std::to_string(n++) + "/";
        const auto start = Clock::now();
        const bool ok = KvCopyCurrentProject(project, folder, KvBackupInfo::Manual, "");
        fullMs += msSince(start);
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("the full backup failed");
            return;
        }
    }
    // The reference, as often: the same files copied by cp -r, which leaves writing them
    // through to the disk to the system as the backup does; the same cp -r with its files
    // synced after is shown beside it.
    const double copyMs = copyTimesMs(run.path + "/cp", n, false);
    const double syncedMs = copyTimesMs(run.path + "/cps", n, true);
    if (copyMs < 0 || syncedMs < 0) {
        state.SkipWithError("cp -r failed");
        return;
    }
    state.counters["projectMiB"] = filesMiB(projectDir());
    state.counters["fullMs"] = fullMs / n;
    state.counters["cpMs"] = copyMs / n;
    state.counters["ratio"] = fullMs / copyMs;
    state.counters["floor"] = 1.5;
    state.counters["cpSyncedMs"] = syncedMs / n;
    state.counters["ratioSynced"] = fullMs / syncedMs;
}
BENCHMARK(BM_FullBackup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_DiffOfOneModifiedPack(benchmark::State& state)
{
    KvProject* project = projectOrSkip(state);
    if (!project)
        return;
    markClean(project);
    KvAnimePack* pack = packsOf(project).front();
    pack->setDirty_(true);
    kvbench::RunFolder run("backup");
    int n = 0;
    double diffMs = 0;
    for (auto _ : state) {
        const std::string folder = run.path + "/diff" + std::to_string(n++) + "/";
        KvBackupInfo info;
        info.trigger = KvBackupInfo::Manual;
        KvBackupParams params;
        params.project = project;
        params.backupPath = folder;
        const auto start = Clock::now();
        const bool ok = KvCreateBackup(&info, params);
        diffMs += msSince(start);
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        state.ResumeTiming();
        if (!ok || params.savedCount != 1) {
            state.SkipWithError("the backup did not write the one modified pack");
            return;
        }
    }
    // The reference, as often: that pack saved, as Save does, into a file of its own.
    double saveMs = 0;
    for (int i = 0; i < n; ++i) {
        const std::string path = run.path + "/saved" + std::to_string(i) + ".kvae";
        const auto start = Clock::now();
        const bool ok = pack->saveToFile(path, KvFileObject::s_defaultFileIoOption, false);
        saveMs += msSince(start);
        if (!ok) {
            state.SkipWithError("the pack did not save");
            return;
        }
        state.counters["packMiB"] = double(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
        std::filesystem::remove(path);
    }
    markClean(project);
    state.counters["diffMs"] = diffMs / n;
    state.counters["saveMs"] = saveMs / n;
    state.counters["ratio"] = diffMs / saveMs;
    state.counters["floor"] = 1.2;
}
BENCHMARK(BM_DiffOfOneModifiedPack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Pumps pending events at every step, as the main window's progress bar does.
class PumpingProgress final : public IKvEditProgress {
public:
    void begin(int) override {}
    void step(const std::string&, int) override { QCoreApplication::processEvents(); }
    void end() override {}
};

void BM_LongestEventLoopGapDuringTheAutomaticBackup(benchmark::State& state)
{
    static int argc = 1;
    static char name[] = "bench_backup";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
    KvProject* project = projectOrSkip(state);
    if (!project)
        return;
    kvbench::RunFolder run("backup");
    KvAutoBackup* backup = KvAutoBackup::instance();
    backup->settings.folder = run.path + "/auto";
    backup->settings.numOfHistorySaved = 0;
    PumpingProgress progress;
    IKvEditProgress* previous = KvSetEditProgress(&progress);

    // A timer due at once notes every time the loop runs.
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(0);
    int ticks = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        ++ticks;
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start();
    double worstMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (KvAnimePack* pack : packsOf(project))
            pack->setDirty_(true);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        clock.start();
        last = 0;
        longest = 0;
        backup->doBackup();
        // The stretch from the last run of the loop to the end of the backup counts too.
        longest = std::max(longest, clock.nsecsElapsed() - last);
        worstMs = std::max(worstMs, double(longest) / 1e6);
        state.PauseTiming();
        std::filesystem::remove_all(backup->savePath());
        state.ResumeTiming();
    }
    tick.stop();
    KvSetEditProgress(previous);
    markClean(project);
    state.counters["longestGapMs"] = worstMs;
    state.counters["loopRuns"] = ticks;
    state.counters["floorMs"] = 200;
}
BENCHMARK(BM_LongestEventLoopGapDuringTheAutomaticBackup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

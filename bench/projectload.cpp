// Project load beside pugixml's own parse of the same files. The project is generated once
// into KV_BENCH_DIR (default /tmp/kv-bench) by the generator the kv_projectgen program uses:
// the full size is 10 packs x 300 parts x 20 animations x 600 frames with a key every 30
// frames on three attributes (3.6 M keys); the keys-per-list pair loads one pack with 20 and
// with 40 keys per list, to show that the time grows linearly with the keys in a list.
// Counters: the files' size, the peak memory one load adds and the memory the loaded project
// keeps (resident once the load is over and freed memory went back), all in MiB, and the CPU
// time and page faults of that one load (freshMs, freshFaults). These come from a child
// process that loads once, so that memory freed by earlier loads and kept by the allocator
// hides nothing: the timed loop's later runs find the heap already faulted in, as a fresh
// process does not. The reference's fresh figures are taken in the same way. The fresh peak
// (BM_ProjectLoad_FreshPeak) is the load-once program's own, a process of its own.
#include "projectgen/projectgen.h"

#include "model/anim/animepack.h"
#include "model/anim/partanime.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/animation.h"
#include "model/project/project.h"

#include "benchdir.h"
#include "benchmemory.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string benchDir() { return kvbench::ownFolder("projectload"); }

// The project of that shape, written on first use and kept for later runs.
const std::string& projectOf(const kvbench::ProjectShape& shape)
{
    static std::map<std::string, std::string> made;
    std::string& path = made[shape.folderName()];
    if (path.empty()) {
        KvInstallAnimePackLinks();
        const std::string dir = benchDir() + "/" + shape.folderName();
        const std::string done = dir + "/complete";
        if (std::filesystem::exists(done)) {
            path = dir + "/game.kvpj";
        } else {
            std::filesystem::remove_all(dir);
            path = kvbench::writeProject(dir, shape);
            std::ofstream(done) << "written\n";
        }
    }
    return path;
}

double filesMiB(const std::vector<std::string>& files)
{
    double bytes = 0;
    for (const std::string& f : files)
        bytes += double(std::filesystem::file_size(f));
    return bytes / (1024.0 * 1024.0);
}

using kvbench::resetPeak;
using kvbench::statusKiB;

kvbench::ProjectShape fullShape() { return {}; }

kvbench::ProjectShape onePack(int keysPerList)
{
    kvbench::ProjectShape shape;
    shape.packs = 1;
    shape.step = shape.frames / keysPerList;
    return shape;
}


// What one run in a child process measured: the peak memory it added and the memory kept
// once freed memory went back (KiB), its CPU time (ms) and its page faults; negative when
// the child could not tell.
struct OneRun {
    double peakKiB = -1;
    double keptKiB = -1;
    double cpuMs = -1;
    double faults = -1;
};

double cpuMsNow()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double faultsNow()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_minflt + usage.ru_majflt);
}

// Runs the job once in a child process, as a fresh process would: the memory the parent
// kept (from writing the project, earlier runs) goes back first, so that the job's own
// pages are counted, and faulted in, as it touches them. The job returns false on failure.
template <class Job>
OneRun inChild(Job job)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        OneRun run;
        malloc_trim(0);
        const long before = resetPeak();
        const double faults = faultsNow();
        const double start = cpuMsNow();
        if (job()) {
            run.cpuMs = cpuMsNow() - start;
            run.faults = faultsNow() - faults;
            run.peakKiB = double(statusKiB("VmHWM") - before);
            // What the job holds: memory it freed goes back first.
            malloc_trim(0);
            run.keptKiB = double(statusKiB("VmRSS") - before);
        }
        // Whatever the job made is left as it is: the process ends here.
        const ssize_t written = write(fds[1], &run, sizeof run);
        _exit(written == ssize_t(sizeof run) ? 0 : 1);
    }
    close(fds[1]);
    OneRun run;
    if (child < 0 || read(fds[0], &run, sizeof run) != ssize_t(sizeof run))
        run = OneRun();
    close(fds[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return run;
}

void report(benchmark::State& state, const kvbench::ProjectShape& shape,
            const std::vector<std::string>& files, const OneRun& fresh, bool kept)
{
    state.counters["filesMiB"] = filesMiB(files);
    state.counters["peakMiB"] = fresh.peakKiB / 1024.0;
    if (kept)
        state.counters["keptMiB"] = fresh.keptKiB / 1024.0;
    state.counters["freshMs"] = fresh.cpuMs;
    state.counters["freshFaults"] = fresh.faults;
    state.counters["keys"] = double(shape.keys());
}

// Every key of the packs' animations but the setup ones: what the generator wrote.
int64_t keysLoaded(const KvProject& project)
{
    int64_t keys = 0;
    for (const auto& [name, resource] : project.getResources())
        if (const auto* pack = dynamic_cast<const KvAnimePack*>(resource))
            for (const auto& [animeName, animation] : pack->animes())
                if (!animation->isSetup)
                    for (const auto& [part, partAnime] : animation->partAnimeDic())
                        for (const auto& [kind, list] : partAnime->attrKeyListDic())
                            keys += int64_t(list->size());
    return keys;
}

void loadProject(benchmark::State& state, const kvbench::ProjectShape& shape)
{
    const std::string& path = projectOf(shape);
    if (path.empty()) {
        state.SkipWithError("the project could not be written");
        return;
    }
    KvProject::setSaveLoadProgressBarVisibility(false);
    // Before the timed loop, which starts the clock.
    const OneRun fresh = inChild([&] {
        auto* project = new KvProject(path);
        setCurrentKvProject(project);
        return project->loadFromFile(path, KvFileIoOption()) &&
               project->getResources().size() == size_t(shape.packs);
    });
    for (auto _ : state) {
        {
            KvProject project(path);
            setCurrentKvProject(&project);
            const bool loaded = project.loadFromFile(path, KvFileIoOption()) &&
                                project.getResources().size() == size_t(shape.packs);
            setCurrentKvProject(nullptr);
            if (!loaded) {
                state.SkipWithError("the project did not load whole");
                return;
            }
            state.PauseTiming(); // the project's destruction is no part of its load
            // And the root part's one key in each animation.
            const int64_t written = shape.keys() + int64_t(shape.packs) * shape.animations;
            if (const int64_t keys = keysLoaded(project); keys != written) {
                const std::string error = "the project loaded " + std::to_string(keys) +
                                          " keys, not " + std::to_string(written);
                state.SkipWithError(error.c_str());
                return;
            }
        }
        state.ResumeTiming();
    }
    report(state, shape, kvbench::projectFiles(path, shape), fresh, true);
}

// The reference: each file parsed by pugixml as the archive parses it.
bool parseEach(const std::vector<std::string>& files)
{
    for (const std::string& f : files) {
        pugi::xml_document doc;
        if (!doc.load_file(f.c_str(), pugi::parse_default, pugi::encoding_auto))
            return false;
        benchmark::DoNotOptimize(doc.document_element());
    }
    return true;
}

// What any reader of the whole parsed document does at the least: every node visited once,
// its name, its text and its attributes looked at. Beside the parse alone it shows how much
// of the load a reader of the parsed document cannot avoid.
size_t visitAll(pugi::xml_node parent)
{
    size_t seen = 0;
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        seen += static_cast<unsigned char>(c.name()[0]) + static_cast<unsigned char>(c.value()[0]);
        for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute())
            seen += static_cast<unsigned char>(a.value()[0]);
        seen += visitAll(c);
    }
    return seen;
}

bool parseAndVisitEach(const std::vector<std::string>& files)
{
    for (const std::string& f : files) {
        pugi::xml_document doc;
        if (!doc.load_file(f.c_str(), pugi::parse_default, pugi::encoding_auto))
            return false;
        benchmark::DoNotOptimize(visitAll(doc));
    }
    return true;
}

void BM_PugixmlLoadFileAndVisit(benchmark::State& state)
{
    const std::string& path = projectOf(fullShape());
    const std::vector<std::string> files = kvbench::projectFiles(path, fullShape());
    for (auto _ : state) {
        if (!parseAndVisitEach(files)) {
            state.SkipWithError("pugixml could not parse a file");
            return;
        }
    }
}

void pugixmlLoadFile(benchmark::State& state, const kvbench::ProjectShape& shape)
{
    const std::string& path = projectOf(shape);
    const std::vector<std::string> files = kvbench::projectFiles(path, shape);
    const OneRun fresh = inChild([&] { return parseEach(files); });
    for (auto _ : state) {
        if (!parseEach(files)) {
            state.SkipWithError("pugixml could not parse a file");
            return;
        }
    }
    report(state, shape, files, fresh, false);
}

// A project file whose cell map list holds 100,000 empty entries, as a damaged or hostile
// file may: read from the first child for every entry, it took minutes.
const std::string& emptyEntriesProject()
{
    static const std::string path = [] {
        const std::string dir = benchDir() + "/kvproject-empty-entries";
        std::filesystem::create_directories(dir);
        KvProject project(dir, "game");
        KvProject::SerializerCache cache;
        cache.cellmapNames.assign(100000, std::string());
        return project.saveToFileIndependently(project.filePath, &cache) ? project.filePath
                                                                          : std::string();
    }();
    return path;
}

void BM_ProjectLoad_100000EmptyEntries(benchmark::State& state)
{
    const std::string& path = emptyEntriesProject();
    KvProject::setSaveLoadProgressBarVisibility(false);
    for (auto _ : state) {
        KvProject project(path);
        setCurrentKvProject(&project);
        benchmark::DoNotOptimize(project.loadFromFile(path, KvFileIoOption()));
        setCurrentKvProject(nullptr);
    }
}

void BM_PugixmlLoadFile_100000EmptyEntries(benchmark::State& state)
{
    const std::string& path = emptyEntriesProject();
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_file(path.c_str()));
    }
}

void BM_ProjectLoad(benchmark::State& state) { loadProject(state, fullShape()); }
void BM_PugixmlLoadFile(benchmark::State& state) { pugixmlLoadFile(state, fullShape()); }
void BM_ProjectLoad_KeysPerList(benchmark::State& state)
{
    loadProject(state, onePack(int(state.range(0))));
}
void BM_PugixmlLoadFile_KeysPerList(benchmark::State& state)
{
    pugixmlLoadFile(state, onePack(int(state.range(0))));
}

#ifdef KV_LOAD_ONCE_EXE
// The most memory a fresh process holds while it loads the project once, as the editor's
// start loads it: the peak the load-once program reads of itself. Beside it: the files' size
// and the same program's peak on a project of one part and one animation (its baseline).
// peakMiB is the peak less that baseline, x_files that over the files; totalMiB and
// x_files_total the peak with the baseline.
long childPeakKiB(const std::string& project)
{
    const std::string out = benchDir() + "/loadonce-out.txt";
    std::filesystem::remove(out);
    const pid_t child = fork();
    if (child == 0) {
        execl(KV_LOAD_ONCE_EXE, KV_LOAD_ONCE_EXE, project.c_str(), out.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    if (child < 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    std::ifstream in(out);
    double ms = 0;
    long peakKiB = -1;
    return in >> ms >> peakKiB ? peakKiB : -1;
}

void BM_ProjectLoad_FreshPeak(benchmark::State& state)
{
    kvbench::ProjectShape shape;
    shape.packs = 1;
    shape.parts = int(state.range(0));
    shape.animations = int(state.range(1));
    shape.frames = 300;
    const kvbench::ProjectShape tiny{1, 1, 1, 10, 30};
    const std::string& path = projectOf(shape);
    const std::string& tinyPath = projectOf(tiny);
    long peak = 0;
    long baseline = 0;
    for (auto _ : state) {
        peak = childPeakKiB(path);
        baseline = childPeakKiB(tinyPath);
        if (peak < 0 || baseline < 0) {
            state.SkipWithError("the load-once program failed");
            return;
        }
    }
    const double files = filesMiB(kvbench::projectFiles(path, shape));
    const double added = double(peak - baseline) / 1024.0;
    state.counters["filesMiB"] = files;
    state.counters["baselineMiB"] = double(baseline) / 1024.0;
    state.counters["peakMiB"] = added;
    state.counters["totalMiB"] = double(peak) / 1024.0;
    state.counters["x_files"] = added / files;
    state.counters["x_files_total"] = double(peak) / 1024.0 / files;
}
BENCHMARK(BM_ProjectLoad_FreshPeak)
    ->ArgNames({"parts", "animations"})
    ->Args({5000, 5})
    ->Args({5000, 2})
    ->Args({50000, 3})
    ->Args({50, 200})
    ->Args({300, 200})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
#endif

BENCHMARK(BM_ProjectLoad_100000EmptyEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlLoadFile_100000EmptyEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PugixmlLoadFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PugixmlLoadFileAndVisit)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ProjectLoad_KeysPerList)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlLoadFile_KeysPerList)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

} // namespace

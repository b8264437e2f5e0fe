// The PSD import's merge over a project tree of 10,000 files, 20 of them the converter's
// (hero.kvae and 19 cell maps named hero or hero.<n>), beside find(1) walking the same tree
// with the same name patterns (the floor: the merge should stay within twice its time).
// "Walk" is the search alone; "Merge" is the whole run after a converter that does nothing
// (/bin/true): the search, the cell maps reloaded, the pack replaced and the project saved.

#include "benchdir.h"

#include "edit/controllers/controller.h"
#include "edit/editinstall.h"
#include "edit/optimiser/importpsd.h"
#include "foundation/files/path.h"
#include "model/anim/animepack.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/modelinstall.h"
#include "model/project/project.h"
#include "playback/playbackinstall.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 10000;
constexpr int kConverted = 20;

void touch(const fs::path& path)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path.string()).put('x');
}

// The tree, made once: game.kvpj's folder with anime/, cells/ and 100 folders of other files,
// among them cell maps and packs of other names.
const std::string& tree()
{
    static const std::string root = [] {
        KvInstallModelLinks();
        KvInstallPlaybackHooks();
        KvInstallEditHooks();
        static kvbench::RunFolder folder("psdimport");
        const std::string dir = folder.path + "/game";
        KvProject scratch(dir, "scratch");
        setCurrentKvProject(&scratch);
        KvCellMap map;
        map.setName("hero");
        auto* cell = new KvCell;
        cell->setName("c");
        cell->size = KvPoint2(8, 8);
        map.addCell(cell);
        fs::create_directories(dir + "/cells");
        map.saveToFile(dir + "/cells/hero.kvce", KvFileIoOption(), true);
        for (int i = 1; i < kConverted - 1; ++i)
            fs::copy_file(dir + "/cells/hero.kvce", dir + "/cells/hero." + std::to_string(i) + ".kvce");
        KvAnimePack pack;
        pack.setName("hero");
        pack.createAnimeNonUndo("Setup", true, true);
        fs::create_directories(dir + "/anime");
        pack.saveToFile(dir + "/anime/hero.kvae", KvFileIoOption(), true);
        setCurrentKvProject(nullptr);
        for (int i = 0; i < kFiles - kConverted; ++i) {
            const std::string sub = dir + "/d" + std::to_string(i % 100) + "/e" + std::to_string(i % 7);
            const char* ext = i % 10 == 0 ? ".kvce" : i % 10 == 1 ? ".kvae" : ".png";
            touch(sub + "/f" + std::to_string(i) + ext);
        }
        return dir;
    }();
    return root;
}

void Walk(benchmark::State& state)
{
    const std::string& root = tree();
    size_t found = 0;
    for (auto _ : state) {
        const KvPsdOutputs outputs = KvFindPsdOutputs(root, "hero");
        found = outputs.animePacks.size() + outputs.cellMaps.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
}

void Merge(benchmark::State& state)
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "bench_psdimport";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
    const std::string& root = tree();
    auto project = std::make_unique<KvProject>(root, "game");
    project->settings().cellMapBaseDirectory = "cells";
    project->settings().animeBaseDirectory = "anime";
    setCurrentKvProject(project.get());
    gController.SetCurrentProject(project.get(), true);
    const QString previous = ImportPsd::setConverterPath(QStringLiteral("/bin/true"));
    ImportPsdOption option;
    option.outputpath = root;
    option.outputname = "hero";
    option.inputPath = root + "/cells/hero.kvce";
    bool done = true;
    for (auto _ : state) {
        ImportPsd run;
        run.setOption(option);
        run.setSource(QString::fromStdString(option.inputPath));
        done = run.exec() && done;
    }
    state.counters["resources"] = project->getNumOfResources();
    if (!done)
        state.SkipWithError("the merge failed");
    ImportPsd::setConverterPath(previous);
    gController.SetCurrentProject(nullptr, true);
    setCurrentKvProject(nullptr);
}

// The floor.
void Find(benchmark::State& state)
{
    const std::string& root = tree();
    qsizetype lines = 0;
    for (auto _ : state) {
        QProcess find;
        find.start(QStringLiteral("find"), {QString::fromStdString(root), QStringLiteral("-type"),
                                            QStringLiteral("f"), QStringLiteral("("),
                                            QStringLiteral("-name"), QStringLiteral("*.kvae"),
                                            QStringLiteral("-o"), QStringLiteral("-name"),
                                            QStringLiteral("*.kvce"), QStringLiteral(")")});
        find.waitForFinished(-1);
        lines = find.readAllStandardOutput().count('\n');
    }
    state.counters["found"] = static_cast<double>(lines);
}

} // namespace

BENCHMARK(Walk)->Unit(benchmark::kMillisecond);
BENCHMARK(Merge)->Unit(benchmark::kMillisecond);
BENCHMARK(Find)->Unit(benchmark::kMillisecond);

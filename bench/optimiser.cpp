// The project optimiser: its cell inventory and both packing modes on cells of 8 to 64 px
// over 20 cell maps, beside the row packer's shelf loop on the same cells; then the whole
// optimisation of a generated project (20 maps, 2,000 cells) in both modes beside loading
// and saving the same project unchanged (the floor).

#include "edit/optimiser/cellinventory.h"
#include "edit/optimiser/packers.h"
#include "edit/optimiser/projectoptimizer.h"
#include "edit/optimiser/sheetpacking.h"
#include "foundation/files/path.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/cellanime.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/image/image.h"
#include "model/modelinstall.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>

namespace {

// Each benchmark here runs on projects that makeProject builds in memory. Inventory, Packing and
// Shelf use one without files, while Optimize and LoadAndSave share one project written to disk
// once by generated(). Cell counts are split evenly over these maps by integer division, so a
// count should be a multiple of 20: 1,010 cells would give 50 per map and lose 10. The project
// being worked on is also the process-wide current one, and each user clears that before the
// project is destroyed.
constexpr int kMaps = 20;

// A project of n cells over 20 maps, each cell in a 64 px slot of its map's sheet, every
// cell shown by one key. With files, the sheets and the file set are written below dir.
std::unique_ptr<KvProject> makeProject(int n, const std::string& dir, bool files)
{
    auto project = std::make_unique<KvProject>(dir, "game");
    project->settings().cellMapBaseDirectory = "cells";
    project->settings().imageBaseDirectory = "images";
    project->settings().animeBaseDirectory = "anime";
    // Stays set on return, so the caller must reset it to null before the returned project goes
    // out of scope.
    setCurrentKvProject(project.get());
    // Seeded by the cell count, so Inventory, Packing and Shelf get the same cell sizes at the
    // same n and their figures can be compared.
    std::mt19937 rng(static_cast<unsigned>(n));
    std::uniform_int_distribution<int> size(8, 64);
    auto* pack = new KvAnimePack;
    pack->filePath = "hero.kvae";
    pack->setName("hero");
    project->addResource(pack);
    KvAnimation* walk = pack->createAnimeNonUndo("walk", true, false);
    // One frame more than the last key needs: 1,000 cells give 50 keys on frames 0 to 49 and a
    // frame count of 51.
    walk->settings.frameCount = n / kMaps + 1;
    const int perMap = n / kMaps;
    // Rows round up so that a part-filled last row still has its slots: 5 cells per map take 1
    // row, 150 take 15, a sheet of 640 x 960 px.
    const int columns = 10, rows = (perMap + columns - 1) / columns;
    for (int m = 0; m < kMaps; ++m) {
        auto* map = new KvCellMap;
        const std::string name = "map" + std::to_string(m);
        map->filePath = name + ".kvce";
        map->setName(name);
        map->pixelSize = KvPoint2(64 * columns, 64 * rows);
        QImage sheet(64 * columns, 64 * rows, QImage::Format_RGBA8888);
        // A new QImage holds uninitialised pixels; the fill leaves everything outside the cells
        // transparent.
        sheet.fill(Qt::transparent);
        std::vector<KvCell*> cells;
        for (int i = 0; i < perMap; ++i) {
            auto* cell = new KvCell;
            cell->setName("c" + std::to_string(i));
            cell->pos = KvPoint2((i % columns) * 64, (i / columns) * 64);
            cell->size = KvPoint2(size(rng), size(rng));
            // Red carries the cell's index and green the map's, so no two cells have equal pixels
            // at the counts used here (at most 150 cells per map).
            for (int y = 0; y < cell->size.y; ++y)
                for (int x = 0; x < cell->size.x; ++x)
                    sheet.setPixel(cell->pos.x + x, cell->pos.y + y, qRgba(i, m, x + y, 255));
            map->addCell(cell);
            cells.push_back(cell);
        }
        // Without files the painted sheet is dropped and the map gets no image here, so the
        // in-memory benchmarks work from the cell rectangles.
        if (files) {
            const std::string imagePath = dir + "/images/" + name + ".png";
            KvPath::createDirectoryForFile(imagePath);
            sheet.save(QString::fromStdString(imagePath));
            if (KvImage* image = project->getOrAddImage(imagePath, nullptr, false))
                map->setImage(image);
        }
        project->addResource(map);
        auto* part = new KvPart;
        part->setName("p" + std::to_string(m));
        pack->model()->addPart(nullptr, part, KvNodeOffset::cbtm);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // Cell i is keyed on frame i of its map's own part: the eighth cell of map3 shows on
            // frame 7 of p3. This makes every cell a used one.
            KvTAttrValue<KvCellAnime> v{KvCellAnime(cells[i])};
            walk->createPartAnime(part, -1)->addKeyframeNonUndo(KvAttributeKind::CELL, int(i), &v);
        }
    }
    if (files) {
        std::vector<KvFileObject*> all;
        project->getResources(all, false);
        for (KvFileObject* f : all) {
            KvPath::createDirectoryForFile(f->fullPath());
            f->saveToFile(f->fullPath(), KvFileIoOption(), true);
        }
        project->saveToFileIndependently(project->filePath, nullptr);
    }
    return project;
}

std::string benchDir()
{
    // The folder name is fixed and outlives the run, so a later run finds what an earlier one
    // wrote.
    const std::string dir = (std::filesystem::temp_directory_path() / "kv-bench-optimiser").string();
    std::filesystem::create_directories(dir);
    return dir;
}

double sheetArea(const std::vector<OptimizerSheet>& sheets)
{
    double a = 0;
    // Widened to double before the multiplication, so a large sheet cannot overflow int.
    for (const OptimizerSheet& s : sheets)
        a += double(s.width) * s.height;
    return a;
}

double cellArea(const CellInventory& inventory)
{
    double a = 0;
    for (const auto& [name, info] : inventory)
        for (const auto& [cellName, r] : info->cells)
            a += r->area;
    return a;
}

void Inventory(benchmark::State& state)
{
    KvInstallModelLinks();
    auto project = makeProject(int(state.range(0)), benchDir() + "/inventory", false);
    KvProjectOptimizer optimizer;
    CellInventory inventory;
    for (auto _ : state) {
        GetAllCellInfo(optimizer, inventory, project.get(), KvProjectOptimizerOption());
        CalcSortedCellInfoList(inventory);
        // Emptied within the iteration so that the next one collects from nothing again; the time
        // therefore covers collecting, sorting and clearing.
        ClearCellMapInfo(inventory);
    }
    setCurrentKvProject(nullptr);
}

void Packing(benchmark::State& state, bool combined)
{
    KvInstallModelLinks();
    auto project = makeProject(int(state.range(0)), benchDir() + "/packing", false);
    KvProjectOptimizer optimizer;
    KvProjectOptimizerOption option;
    CellInventory inventory;
    // Collected and sorted once, ahead of the loop, so the timings hold packing alone and each
    // iteration packs the same inventory.
    GetAllCellInfo(optimizer, inventory, project.get(), option);
    int count = 0;
    CellInfo** all = combined ? CalcSortedCellInfoAllList(inventory, count) : nullptr;
    if (!combined)
        CalcSortedCellInfoList(inventory);
    SheetPackingStats stats;
    double efficiency = 0, ms = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Reset on each pass, as ms is overwritten on each pass: the counters describe the last
        // iteration, not a sum or a mean.
        stats = SheetPackingStats();
        std::vector<OptimizerSheet> sheets;
        if (combined) {
            sheets = PackCombined(option, inventory, all, count, "game", &stats);
        } else {
            for (auto& [name, info] : inventory)
                sheets.push_back(PackCellMap(option, *info, "game", &stats));
        }
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                 .count();
        // Taken after ms is read, so it stays out of msPerAttempt, though it does count in the
        // iteration's own time.
        efficiency = cellArea(inventory) / sheetArea(sheets);
    }
    state.counters["attempts"] = stats.attempts;
    state.counters["msPerAttempt"] = stats.attempts ? ms / stats.attempts : 0;
    state.counters["efficiency"] = efficiency;
    // The combined list's array belongs to this function; in the per-map mode it is null and the
    // delete does nothing.
    delete[] all;
    ClearCellMapInfo(inventory);
    setCurrentKvProject(nullptr);
}

void Shelf(benchmark::State& state)
{
    KvInstallModelLinks();
    auto project = makeProject(int(state.range(0)), benchDir() + "/shelf", false);
    std::vector<std::pair<int, int>> sizes;
    for (const auto& [path, map] : project->cellMaps())
        for (KvCell* cell : map->getCellList())
            sizes.emplace_back(cell->size.x, cell->size.y);
    double efficiency = 0;
    for (auto _ : state) {
        MinMaxFill packer;
        packer.setBorderPadding(4);
        packer.setShapePadding(8);
        packer.Init(4096, 4096, int(sizes.size()));
        for (std::size_t i = 0; i < sizes.size(); ++i)
            packer.SetRect(int(i), sizes[i].first, sizes[i].second);
        packer.Calc();
        int height = 0;
        double area = 0;
        // The records' sizes are read as including the 8 px shape padding, so it is taken off to
        // count the cell alone: a record 72 px wide stands for a 64 px cell.
        for (const auto& r : packer.records) {
            height = std::max(height, r.y + r.h);
            area += double(r.w - 8) * (r.h - 8);
        }
        // The full 4096 px width is charged down to the lowest record, even where the shelves
        // leave part of it empty. The max keeps an empty result from dividing by zero.
        efficiency = area / (4096.0 * std::max(height, 1));
    }
    state.counters["efficiency"] = efficiency;
    setCurrentKvProject(nullptr);
}

const std::string& generated()
{
    // A function-local static, so the project is written once per process by whichever benchmark
    // asks first, before its timed loop. The model links are installed here too, which Optimize
    // and LoadAndSave rely on.
    static const std::string path = [] {
        KvInstallModelLinks();
        const std::string dir = benchDir() + "/project";
        // Clears files left by an earlier run, so the input holds just what makeProject writes.
        std::filesystem::remove_all(dir);
        auto project = makeProject(2000, dir, true);
        // Copied out because the project, and its path with it, is destroyed when the lambda
        // returns.
        const std::string file = project->filePath;
        setCurrentKvProject(nullptr);
        return file;
    }();
    return path;
}

void Optimize(benchmark::State& state, bool combined)
{
    const std::string& input = generated();
    KvProjectOptimizerOption option;
    option.combineCellMap = combined;
    KvProjectOptimizer optimizer;
    const std::string output = benchDir() + "/out/game.kvpj";
    for (auto _ : state)
        benchmark::DoNotOptimize(optimizer.Optimize(input, output, option));
}

// The floor: the same project loaded and saved unchanged into another folder.
void LoadAndSave(benchmark::State& state)
{
    const std::string& input = generated();
    const std::string output = benchDir() + "/copy/game.kvpj";
    for (auto _ : state) {
        auto project = std::make_unique<KvProject>(input);
        setCurrentKvProject(project.get());
        project->loadFromFile(input, KvFileIoOption());
        // Must come after the load and before any save: from here on the project's paths lead to
        // the copy folder, and the shared input stays unchanged for the other benchmarks.
        project->changeDirAndName(KvPath::getDirectory(output), "game");
        project->createBaseDirectories();
        std::vector<KvFileObject*> all;
        project->getResources(all, false);
        for (KvFileObject* f : all) {
            KvPath::createDirectoryForFile(f->fullPath());
            f->saveToFile(f->fullPath(), KvFileIoOption(), true);
        }
        project->saveProject(false);
        // Inside the loop because the project is destroyed at the end of each iteration; that
        // destruction is timed as well.
        setCurrentKvProject(nullptr);
    }
}

void cells(benchmark::internal::Benchmark* b)
{
    // All multiples of kMaps, giving 5, 50 and 150 cells per map.
    for (int n : {100, 1000, 3000})
        b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(Inventory)->Apply(cells);
BENCHMARK_CAPTURE(Packing, perMap, false)->Apply(cells);
// Its likely second attempt runs on a thread of its own beside the first.
BENCHMARK_CAPTURE(Packing, combined, true)->Apply(cells)->MeasureProcessCPUTime();
BENCHMARK(Shelf)->Apply(cells);
// The sheets are written on threads of their own: CPU time counts every thread.
BENCHMARK_CAPTURE(Optimize, combined, true)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(Optimize, perMap, false)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
// Measured with process CPU time like both Optimize runs, so the floor compares with them
// directly.
BENCHMARK(LoadAndSave)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

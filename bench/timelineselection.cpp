// The time line's selection exchange. BM_SetFrameControlSelection: a record of 500 parts x
// 1,000 frames of chart cells applied to a row tree of 500 rows, each part's row found through
// a part-to-row map as the panel finds it. BM_SetFrameControlSelectionFloor: the same
// (part, frame) cells inserted into a std::set, nothing else; the exchange should stay within
// 3x of it.
#include "views/timeline/kvitem.h"
#include "views/timeline/timelineselection.h"

#include "model/part/part.h"

#include "viewsapp.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kParts = 500;
constexpr int kFrames = 1000;

QGuiApplication& application()
{
    static char name[] = "bench_timelineselection";
    return KvBenchGuiApplication(name);
}

struct Rows {
    Rows()
    {
        application();
        root = std::make_unique<TKVItem>(QStringLiteral("root"), &rootPart);
        for (int i = 0; i < kParts; ++i) {
            auto row = std::make_unique<TKVItem>(QString::number(i), &parts[static_cast<size_t>(i)]);
            map.emplace(row->Part, row.get());
            root->AddChild(std::move(row));
        }
        for (KvPart& part : parts)
            for (int f = 0; f < kFrames; ++f)
                cells.emplace(&part, f);
    }
    KvPart rootPart;
    std::vector<KvPart> parts = std::vector<KvPart>(kParts);
    std::unique_ptr<TKVItem> root;
    std::unordered_map<const KvPart*, TKVItem*> map;
    std::set<KvFrameControlSelection::PartCell> cells;
};

Rows& rows()
{
    static Rows r;
    return r;
}

void BM_SetFrameControlSelection(benchmark::State& state)
{
    Rows& r = rows();
    KvTimelineSelectionHooks hooks;
    hooks.rowOf = [&](const KvPart* part) {
        auto it = r.map.find(part);
        return it != r.map.end() ? it->second : nullptr;
    };
    KvFrameControlSelection record;
    record.chartPartSelection = &r.cells;
    for (auto _ : state) {
        KvTimelineSelection selection;
        KvTimelineSetSelection(selection, r.root.get(), record, hooks);
        benchmark::DoNotOptimize(selection.partCells.size());
    }
    record.chartPartSelection = nullptr;
    state.counters["cells"] = static_cast<double>(r.cells.size());
}
BENCHMARK(BM_SetFrameControlSelection)->Unit(benchmark::kMillisecond);

void BM_SetFrameControlSelectionFloor(benchmark::State& state)
{
    Rows& r = rows();
    for (auto _ : state) {
        std::set<KvFrameControlSelection::PartCell> set;
        for (KvPart& part : r.parts)
            for (int f = 0; f < kFrames; ++f)
                set.emplace(&part, f);
        benchmark::DoNotOptimize(set.size());
    }
}
BENCHMARK(BM_SetFrameControlSelectionFloor)->Unit(benchmark::kMillisecond);

} // namespace

// Edits in one undo step over a selected range: a loop of ChangeAttributeEx adding 1 to POSX
// (keys made where none stand) at each of P parts x 10 frames, each edit naming its part and
// frame, as one undo group, while the time line's selection holds every edited cell, read
// through the time line's own read. The reference beside it, interleaved iteration by
// iteration on the same pack: the same edits with one cell selected ("one_cell_ms"). The time
// reported is the edits' over the whole selection; "x_one_cell" is it over the reference
// (bound: 2, at every size, so the edits grow with their count and not with its square).
// Each step is undone and the buffer cleared, untimed.
#include "edit/controllers/changeattributeparams.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/undo/undobuffermanager.h"
#include "model/undo/undobuffer.h"

#include "benchmedian.h"
#include "editorscene.h"
#include "timelineport.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

constexpr int kFrames = 10;

void BM_EditsOverTheSelectionBesideOneCell(benchmark::State& state)
{
    int argc = 1;
    char name[] = "bench_selectededits";
    char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
    const int partCount = static_cast<int>(state.range(0));
    KvBenchEditorScene scene("kv-bench-selectededits", partCount);
    kvbench::TimelinePort port(scene.parts);
    KvEditorViewPort* previous = KvSetEditorViewPort(&port);
    KvUndoBuffer* buffer = KvUndoBufferManager::getBuffer(scene.pack.get());

    const auto timed = [&](int cells) {
        port.select(kFrames, cells);
        const auto start = std::chrono::steady_clock::now();
        KvBenchAddPosXAtEachCell(scene.parts, kFrames);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        buffer->undo();
        buffer->clear();
        return ms;
    };
    std::vector<double> all, one;
    for (auto _ : state) {
        one.push_back(timed(1));
        all.push_back(timed(partCount * kFrames));
        state.SetIterationTime(all.back() / 1000.0);
    }
    const double allMs = kvbench::median(all), oneMs = kvbench::median(one);
    state.counters["edits"] = partCount * kFrames;
    state.counters["selected"] = static_cast<double>(partCount * kFrames);
    state.counters["median_ms"] = allMs;
    state.counters["one_cell_ms"] = oneMs;
    state.counters["x_one_cell"] = oneMs > 0 ? allMs / oneMs : 0;
    KvUndoBufferManager::destroyBufferAll();
    KvSetEditorViewPort(previous);
}

} // namespace

BENCHMARK(BM_EditsOverTheSelectionBesideOneCell)
    ->Arg(100)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

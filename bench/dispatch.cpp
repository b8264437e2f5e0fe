// A step command dispatched while the time line has a large chart selection, as when a key
// is held down over 100,000 selected key cells. One iteration is one command; the time line
// hands over its selection as the real one does, by filling the snapshot's store. Reference:
// one plain copy of the same cell set, the least any snapshot costs.
#include "app/commands/commandprocessor.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/framecontrolselection.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <set>
#include <vector>

namespace {

using Cells = std::set<KvFrameControlSelection::PartCell>;

KvPart* fakePart(int n) { return reinterpret_cast<KvPart*>(static_cast<uintptr_t>(0x1000 * (n + 1))); }

// 1,000 parts times the given number of frames each.
Cells makeCells(int count)
{
    Cells cells;
    const int parts = count >= 1000 ? 1000 : (count > 0 ? 1 : 0);
    for (int i = 0; i < count; ++i)
        cells.emplace(fakePart(i % parts), i / parts);
    return cells;
}

class SelectedTimeLine : public IModelFrameControl {
public:
    void getVisibleItems(std::list<KvAtom*>&) override {}
    int getCurrentTime() const override { return 0; }
    bool GetFrameControlSelection(KvFrameControlSelection& s) override
    {
        ++reads;
        if (!cells.empty()) {
            s.chartPartStore = cells;
            s.chartPartSelection = &s.chartPartStore;
        }
        return true;
    }
    Cells cells;
    int64_t reads = 0;
};

class Port : public KvEditorViewPort {
public:
    IModelFrameControl* frameControl() override { return &timeLine; }
    SelectedTimeLine timeLine;
};

struct Scene {
    explicit Scene(int cells)
    {
        port.timeLine.cells = makeCells(cells);
        previousPort = KvSetEditorViewPort(&port);
        previousHandler = qtliblayer::KvCommandProcessor::setHandler(
            "AnimeStepForward", [this](KvCommandContext& c) {
                // A step reads the project and the canvas, not the selection.
                benchmark::DoNotOptimize(c.project);
                frame = (frame + 1) % 100;
                return KvCommandResult::completed;
            });
    }
    ~Scene()
    {
        qtliblayer::KvCommandProcessor::setHandler("AnimeStepForward", previousHandler);
        KvSetEditorViewPort(previousPort);
    }
    Port port;
    KvEditorViewPort* previousPort = nullptr;
    KvCommandHandler previousHandler;
    int frame = 0;
};

void step() { qtliblayer::KvCommandProcessor::getInstance()->OnCommand(nullptr, "AnimeStepForward", ""); }

void BM_DispatchWithLargeSelection(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)));
    for (auto _ : state)
        step();
    state.counters["snapshots/command"] =
        static_cast<double>(scene.port.timeLine.reads) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DispatchWithLargeSelection)->Arg(0)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same after the key has repeated 60 times: the recent-command log is full and drops
// its oldest entry on every command.
void BM_DispatchWithLargeSelectionAutoRepeat(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)));
    for (int i = 0; i < 60; ++i)
        step();
    const int64_t before = scene.port.timeLine.reads;
    for (auto _ : state)
        step();
    state.counters["snapshots/command"] =
        static_cast<double>(scene.port.timeLine.reads - before) /
        static_cast<double>(state.iterations());
}
BENCHMARK(BM_DispatchWithLargeSelectionAutoRepeat)
    ->Arg(0)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

void BM_CopySelectionReference(benchmark::State& state)
{
    const Cells cells = makeCells(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Cells copy = cells;
        benchmark::DoNotOptimize(copy.size());
    }
}
BENCHMARK(BM_CopySelectionReference)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

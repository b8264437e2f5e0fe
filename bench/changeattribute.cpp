// One value typed into the attribute panel over a time-line selection: POSX set with key
// creation and deferral on N parts at 2 selected frames each, through the attribute change
// engine, on a pack built in memory and a view port that only counts its calls.
// BM_ChangeAttributeEx_Perform times the change, _Undo its undo and _Redo its redo; one
// iteration is one step. "views/pass" counts the calls of whole views per updater pass, which
// must not grow with the parts (the updater merges the requests of a pass);
// "partRefresh/pass" counts the refreshes of single parts' entries, at most two per part.
#include "edit/controllers/changeattributeparams.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/undo/undobuffermanager.h"
#include "edit/undo/undoupdater.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "model/undo/undobuffer.h"

#include "editorscene.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The time line's selection and every view, counting.
class CountingPort : public KvEditorViewPort, public IModelFrameControl {
public:
    IModelFrameControl* frameControl() override { return this; }
    void getVisibleItems(std::list<KvAtom*>& out) override { out.assign(parts.begin(), parts.end()); }
    int getCurrentTime() const override { return 0; }
    bool GetFrameControlSelection(KvFrameControlSelection& s) override
    {
        s.activePart = parts.front();
        for (KvPart* part : parts) {
            s.AddPartSelection(part, 3);
            s.AddPartSelection(part, 6);
        }
        return true;
    }
    void updatePart(KvPart*) override { ++partCalls; }
    void timeLineUpdatePartAnime(KvPart*) override { ++partCalls; }
    void timeLineUpdateContent(bool, bool, bool) override { ++calls; }
    void layoutRequestUpdate() override { ++calls; }
    void attributePanelUpdate() override { ++calls; }
    void curveEditorUpdateKeyLists(const std::set<KvAttrKeyList*>&) override { ++calls; }
    void curveEditorInvalidateKeyLists(const std::vector<KvAttrKeyList*>&) override { ++calls; }
    void curveEditorInvalidatePartAnimes(const std::vector<KvPartAnime*>&) override { ++calls; }
    void playbackRebuild() override { ++calls; }
    void partTreeOnChangeTime(int) override { ++calls; }

    std::vector<KvPart*> parts;
    long calls = 0;
    // The refreshes of one part's own entries: once per changed part and pass at the most.
    long partCalls = 0;
};

class CountingUpdater : public IUndoUpdater {
public:
    void updateView() override
    {
        ++passes;
        real.updateView();
    }
    void respondChangeRequests() override { real.respondChangeRequests(); }
    void updateDirty() override { real.updateDirty(); }
    KvUndoUpdater real;
    long passes = 0;
};

struct Scene : KvBenchEditorScene {
    explicit Scene(int partCount) : KvBenchEditorScene("kv-bench-change", partCount)
    {
        port.parts = parts;
        animation = walk;
        previousPort = KvSetEditorViewPort(&port);
        previousUpdater = KvUndoBuffer::setUpdater(&updater);
        buffer = KvUndoBufferManager::getBuffer(pack.get());
    }
    ~Scene()
    {
        KvUndoBufferManager::destroyBufferAll();
        KvUndoBuffer::setUpdater(previousUpdater);
        KvSetEditorViewPort(previousPort);
    }

    void change()
    {
        KvBenchTypePosXOverTheSelection(12.5f);
    }

    void report(benchmark::State& state) const
    {
        const double passes = updater.passes ? static_cast<double>(updater.passes) : 1.0;
        state.counters["views/pass"] = static_cast<double>(port.calls) / passes;
        state.counters["partRefresh/pass"] = static_cast<double>(port.partCalls) / passes;
        state.counters["parts"] = static_cast<double>(port.parts.size());
    }

    KvAnimation* animation = nullptr;
    CountingPort port;
    CountingUpdater updater;
    KvEditorViewPort* previousPort = nullptr;
    IUndoUpdater* previousUpdater = nullptr;
    KvUndoBuffer* buffer = nullptr;
};

void BM_ChangeAttributeEx_Perform(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.change();
        state.PauseTiming();
        scene.buffer->undo();
        scene.buffer->clear();
        state.ResumeTiming();
    }
    scene.report(state);
}

void BM_ChangeAttributeEx_Undo(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        scene.change();
        state.ResumeTiming();
        scene.buffer->undo();
        state.PauseTiming();
        scene.buffer->clear();
        state.ResumeTiming();
    }
    scene.report(state);
}

void BM_ChangeAttributeEx_Redo(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)));
    scene.change();
    for (auto _ : state) {
        state.PauseTiming();
        scene.buffer->undo();
        state.ResumeTiming();
        scene.buffer->redo();
    }
    scene.report(state);
}

} // namespace

BENCHMARK(BM_ChangeAttributeEx_Perform)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChangeAttributeEx_Undo)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChangeAttributeEx_Redo)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

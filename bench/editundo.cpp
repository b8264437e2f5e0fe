// One edit and its undo as the attribute panel makes them: POSX typed over a time-line
// selection of one part at two frames, with key creation, then undone, in a pack of N parts
// whose rows the time line's model lays out (the widget-free panel state, as the program's
// model reads it). BM_EditAndUndo times the change and its undo together, with the undo
// debug log on as it is by default (log:1) and off (log:0); its cost should not grow with the
// parts in the pack. BM_EditAndUndoFloor: the same two keys added to the part's
// list and removed again directly, nothing else. The views only count their calls.
// Beside each BM_EditAndUndo row, the edit and the floor again in alternating batches, under
// the same load: their medians ("edit_us", "floor_us") and "x_floor", the edit's over the
// floor's (bound: "floor_bound", 10).
#include "edit/controllers/changeattributeparams.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/undo/undobuffermanager.h"
#include "model/anim/animation.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/partanime.h"
#include "model/undo/undobuffer.h"
#include "model/undo/undoobject.h"
#include "views/timeline/framecontrolpanel.h"
#include "views/timeline/modelframecontrolholder.h"
#include "views/timeline/modelframecontrolkv6.h"
#include "views/timeline/timelinepanelstate.h"

#include "benchmedian.h"
#include "editorscene.h"

#include "viewsapp.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kFrames[] = {3, 6};

QGuiApplication& application()
{
    static char name[] = "bench_editundo";
    return KvBenchGuiApplication(name);
}

// The program's time-line model; only the chart cells come from here, as a drag in the chart
// would leave them.
class SelectingModel : public ModelFrameControlKV6 {
public:
    bool GetFrameControlSelection(KvFrameControlSelection& s) override
    {
        ModelFrameControlKV6::GetFrameControlSelection(s);
        s.activePart = selected;
        // As the time line's fill: the cells are written only when they changed.
        const auto held = [&](int frame) { return s.chartPartStore.contains({selected, frame}); };
        if (s.chartPartStore.size() != std::size(kFrames) ||
            !std::all_of(std::begin(kFrames), std::end(kFrames), held)) {
            s.chartPartStore.clear();
            for (int frame : kFrames)
                s.chartPartStore.emplace(selected, frame);
        }
        s.chartPartSelection = &s.chartPartStore;
        for (int frame : kFrames)
            s.UpdateTimeRange(frame);
        return true;
    }
    KvPart* selected = nullptr;
};

class CountingPort : public KvEditorViewPort {
public:
    IModelFrameControl* frameControl() override { return &model; }
    void updatePart(KvPart*) override { ++calls; }
    void timeLineUpdatePartAnime(KvPart*) override { ++calls; }
    void timeLineUpdateContent(bool, bool, bool) override { ++calls; }
    void layoutRequestUpdate() override { ++calls; }
    void attributePanelUpdate() override { ++calls; }
    void playbackRebuild() override { ++calls; }
    SelectingModel model;
    long calls = 0;
};

struct Scene : KvBenchEditorScene {
    explicit Scene(int partCount) : KvBenchEditorScene("kv-bench-editundo", partCount)
    {
        application();
        walk->settings.frameCount = 10;
        ModelFrameControlHolder::create();
        ModelFrameControlHolder::getHolder()->InitModel(6);
        previousPanel = KvSetFrameControlPanel(&panel);
        panel.Rebuild(walk);
        // The part the edit reaches sits in the middle of the rows.
        port.model.selected = parts[parts.size() / 2];
        // A key at frame 0, so the edit adds keys to a list that stays.
        KvAttrKeyList* posx =
            walk->createPartAnime(port.model.selected, -1)->keyListNonUndo(KvAttributeKind::POSX);
        posx->addKey(posx->createKey(KvAttributeKind::POSX, 0));
        previousPort = KvSetEditorViewPort(&port);
        buffer = KvUndoBufferManager::getBuffer(pack.get());
    }
    ~Scene()
    {
        KvUndoBufferManager::destroyBufferAll();
        KvSetEditorViewPort(previousPort);
        KvSetFrameControlPanel(previousPanel);
        ModelFrameControlHolder::destroy();
    }

    void edit()
    {
        KvBenchTypePosXOverTheSelection(12.5f);
    }

    // The part's POSX list; the part is animated before the timing, so an undo leaves its
    // key lists in place.
    KvAttrKeyList* list() const
    {
        KvPartAnime* anime = walk->anime(port.model.selected);
        return anime ? anime->keyframes(KvAttributeKind::POSX) : nullptr;
    }

    KvTimelinePanelState panel;
    CountingPort port;
    IFrameControlPanel* previousPanel = nullptr;
    KvEditorViewPort* previousPort = nullptr;
    KvUndoBuffer* buffer = nullptr;
};

// The floor's step: the two keys added to the list and taken out again.
void floorStep(KvAttrKeyList* list)
{
    for (int frame : kFrames)
        list->addKey(list->createKey(KvAttributeKind::POSX, frame));
    for (int frame : kFrames)
        list->removeKey(frame, true);
}

double usPerStep(std::chrono::steady_clock::time_point start, int steps)
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
               .count() /
           steps;
}

// range(1) 0: with the undo debug log off, to show what it still costs.
void BM_EditAndUndo(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)));
    KvAttrKeyList* list = scene.list();
    const bool logging = KvUndoObject::s_enabledDebugLogger_;
    KvUndoObject::s_enabledDebugLogger_ = state.range(1) != 0;
    for (auto _ : state) {
        scene.edit();
        // The next edit drops the undone step, as an edit after an undo does.
        scene.buffer->undo();
    }
    if (list) {
        constexpr int kRounds = 15, kSteps = 2000;
        std::vector<double> edits, floors;
        for (int round = 0; round < kRounds; ++round) {
            auto start = std::chrono::steady_clock::now();
            for (int step = 0; step < kSteps; ++step) {
                scene.edit();
                scene.buffer->undo();
            }
            edits.push_back(usPerStep(start, kSteps));
            start = std::chrono::steady_clock::now();
            for (int step = 0; step < kSteps; ++step)
                floorStep(list);
            floors.push_back(usPerStep(start, kSteps));
        }
        const double edit = kvbench::median(edits), floor = kvbench::median(floors);
        state.counters["edit_us"] = edit;
        state.counters["floor_us"] = floor;
        state.counters["x_floor"] = floor > 0 ? edit / floor : 0;
        state.counters["floor_bound"] = 10;
    }
    // The edit made its two keys and the undo took them away again.
    scene.edit();
    const bool keyed = list && list->equalKey(kFrames[0]) && list->equalKey(kFrames[1]);
    scene.buffer->undo();
    KvUndoObject::s_enabledDebugLogger_ = logging;
    if (!keyed || !list || list->equalKey(kFrames[0]) || list->equalKey(kFrames[1]))
        state.SkipWithError("the edit did not make and take back its keys");
    state.counters["parts"] = static_cast<double>(scene.parts.size());
}

void BM_EditAndUndoFloor(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)));
    KvAttrKeyList* list = scene.list();
    if (!list) {
        state.SkipWithError("no key list");
        return;
    }
    for (auto _ : state)
        floorStep(list);
    state.counters["parts"] = static_cast<double>(scene.parts.size());
}

void sizes(benchmark::internal::Benchmark* b)
{
    for (int parts : {10, 100, 1000, 10000})
        b->Arg(parts);
    b->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_EditAndUndo)
    ->ArgNames({"parts", "log"})
    ->ArgsProduct({{10, 100, 1000, 10000}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditAndUndoFloor)->Apply(sizes);

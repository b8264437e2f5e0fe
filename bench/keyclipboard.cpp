// The time line's bulk key edits over a selection of P parts x F frames, on a pack built in
// memory: every part has a POSX key on every second frame and a ROTZ key on every fifth.
// BM_KeyCopyPaste copies the whole selection (the clipboard encodes it and writes the shared
// block), pastes it over a second animation of the same length and undoes the paste; one
// iteration is all four. BM_FlipSelection flips the selected runs, BM_RemoveKeysInSelection
// removes their keys; the undo of those two is not timed. The argument pairs are (parts,
// frames); "cells" is P x F, the n of the fitted complexity, which must stay within n log n.
// BM_PasteBesideAddingTheKeys times the paste alone (the copy before it and the undo after it
// untimed) of 1,050, 10,500 and 105,000 keys, beside the reference interleaved with it: the
// same keys added directly to part animations made for them ("direct_ms"); "x_direct" is the
// paste's median over the reference's (bound: 30 at every size, so the paste is linear).
// Beside it, the paste's undo ("undo_ms", not in the manual time) and, from the second size
// on, its median over that of the size with a tenth of the keys ("undo_x_tenth"; bound:
// "undo_bound", 10, so the undo is linear too).
#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/undo/undobuffermanager.h"
#include "foundation/ipc/sharedbuffer.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/clipboard/clipboard.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "model/undo/undobuffer.h"

#include "benchmedian.h"
#include "editorscene.h"
#include "selectionport.h"

#include <benchmark/benchmark.h>

#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using kvbench::SelectionPort;

void keyAt(KvPartAnime* partAnime, KvAttributeKind kind, int frame, float value)
{
    auto* key = new KvKeyframe(frame, new KvTAttrValue<float>(value));
    key->ipType = KvInterpolationType::linear;
    partAnime->addKeyframeNonUndo(kind, key);
}

struct Scene : KvBenchEditorScene {
    Scene(int partCount, int frameCount)
        : KvBenchEditorScene("kv-bench-keyclip", partCount),
          clipName("KvBench_keyclip_" + std::to_string(::getpid())), clip(clipName)
    {
        port.parts = parts;
        port.frames = frameCount;
        run = pack->createAnimeNonUndo("run", true, false);
        for (KvAnimation* a : {walk, run})
            a->settings.frameCount = frameCount;
        for (KvPart* part : parts) {
            KvPartAnime* partAnime = walk->createPartAnime(part, -1);
            for (int frame = 0; frame < frameCount; frame += 2)
                keyAt(partAnime, KvAttributeKind::POSX, frame, static_cast<float>(frame));
            for (int frame = 0; frame < frameCount; frame += 5)
                keyAt(partAnime, KvAttributeKind::ROTZ, frame, static_cast<float>(-frame));
        }
        project->setCurrentAnimation(walk);
        previousPort = KvSetEditorViewPort(&port);
        previousClipboard = gClipboard;
        gClipboard = &clip;
        buffer = KvUndoBufferManager::getBuffer(pack.get());
    }
    ~Scene()
    {
        gClipboard = previousClipboard;
        ::shm_unlink(KvSharedBuffer::SystemName(clipName, KvClipboard::kBlockId).c_str());
        KvUndoBufferManager::destroyBufferAll();
        KvSetEditorViewPort(previousPort);
    }

    void report(benchmark::State& state) const
    {
        const auto cells = static_cast<int64_t>(port.parts.size()) * port.frames;
        state.counters["cells"] = static_cast<double>(cells);
        state.SetComplexityN(cells);
    }

    std::string clipName;
    KvClipboard clip;
    KvAnimation* run = nullptr;
    SelectionPort port;
    KvEditorViewPort* previousPort = nullptr;
    KvClipboard* previousClipboard = nullptr;
    KvUndoBuffer* buffer = nullptr;
};

void BM_KeyCopyPaste(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        scene.project->setCurrentAnimation(scene.walk);
        gModelController.CopyKeyframe();
        scene.project->setCurrentAnimation(scene.run);
        gModelController.PasteKeyframe(false, scene.port.parts.front(), 0);
        scene.buffer->undo();
        state.PauseTiming();
        scene.buffer->clear();
        state.ResumeTiming();
    }
    scene.report(state);
}

void BM_FlipSelection(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        gModelController.FlipKeyframeSelected();
        state.PauseTiming();
        scene.buffer->undo();
        scene.buffer->clear();
        state.ResumeTiming();
    }
    scene.report(state);
}

void BM_RemoveKeysInSelection(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        gModelController.RemoveKeyframesInSelection();
        state.PauseTiming();
        scene.buffer->undo();
        scene.buffer->clear();
        state.ResumeTiming();
    }
    scene.report(state);
}

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The keys of the pasted animation added to fresh part animations of the other, as they stand.
void addKeysDirectly(const Scene& scene)
{
    for (KvPart* part : scene.port.parts) {
        const KvPartAnime* from = scene.walk->anime(part);
        KvPartAnime* to = scene.run->createPartAnime(part, -1);
        for (KvAttributeKind kind : {KvAttributeKind::POSX, KvAttributeKind::ROTZ}) {
            std::vector<int> times;
            if (const KvAttrKeyList* list = from->keyframes(kind))
                list->enumKeyTimes(&times, 0, -1);
            for (int frame : times)
                keyAt(to, kind, frame, static_cast<float>(frame));
        }
    }
}

void BM_PasteBesideAddingTheKeys(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::vector<double> pastes, undos, directs;
    size_t keys = 0;
    for (auto _ : state) {
        scene.project->setCurrentAnimation(scene.walk);
        gModelController.CopyKeyframe();
        scene.project->setCurrentAnimation(scene.run);
        auto start = std::chrono::steady_clock::now();
        gModelController.PasteKeyframe(false, scene.port.parts.front(), 0);
        pastes.push_back(msSince(start));
        keys = 0;
        for (KvPart* part : scene.port.parts)
            if (const KvPartAnime* partAnime = scene.run->anime(part))
                for (KvAttributeKind kind : {KvAttributeKind::POSX, KvAttributeKind::ROTZ})
                    if (const KvAttrKeyList* list = partAnime->keyframes(kind))
                        keys += list->size();
        start = std::chrono::steady_clock::now();
        scene.buffer->undo();
        undos.push_back(msSince(start));
        scene.buffer->clear();

        start = std::chrono::steady_clock::now();
        addKeysDirectly(scene);
        directs.push_back(msSince(start));
        for (KvPart* part : scene.port.parts)
            scene.run->removePartAnime(part, true);
        state.SetIterationTime(pastes.back() / 1000.0);
    }
    const double paste = kvbench::median(pastes), direct = kvbench::median(directs);
    const double undo = kvbench::median(undos);
    // The undo at each size, by its keys, for the ratio to the size of a tenth of them.
    static std::map<size_t, double> undoByKeys;
    undoByKeys[keys] = undo;
    const auto tenth = undoByKeys.find(keys / 10);
    state.counters["keys"] = static_cast<double>(keys);
    state.counters["undo_ms"] = undo;
    if (tenth != undoByKeys.end() && tenth->second > 0) {
        state.counters["undo_x_tenth"] = undo / tenth->second;
        state.counters["undo_bound"] = 10;
    }
    state.counters["paste_ms"] = paste;
    state.counters["direct_ms"] = direct;
    state.counters["x_direct"] = direct > 0 ? paste / direct : 0;
    state.SetComplexityN(static_cast<int64_t>(keys));
}

void sizes(benchmark::internal::Benchmark* b)
{
    for (int frames : {150, 300, 600})
        b->Args({50, frames});
    b->Args({100, 600});
}

} // namespace

BENCHMARK(BM_KeyCopyPaste)->Apply(sizes)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_FlipSelection)->Apply(sizes)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_RemoveKeysInSelection)->Apply(sizes)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_PasteBesideAddingTheKeys)
    ->Args({50, 30})
    ->Args({50, 300})
    ->Args({500, 300})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

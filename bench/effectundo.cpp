// One step of the effect editor's own undo on a tree of 10 emitters with 10 sub-emitters
// each (110 emitters, 17 elements each): the snapshot taken before and after every edit
// (fillUndoData, the model part of the window's getUndoData) and the comparison that decides
// whether the step is kept (isEqualCopyData). The floor beside them is a plain deep copy of
// the same nodes' elements, without the record's names, cells and children; the memory of
// one history step (two snapshots) is printed once.
#include "benchmemory.h"
#include "edit/effecteditor/effectcopydata.h"
#include "model/effect/effectbehavior.h"
#include "model/effect/effectelement.h"
#include "model/effect/effectmodel.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

KvEffectModel& model()
{
    static KvEffectModel* made = [] {
        KvRegisterEffectElements();
        auto* m = new KvEffectModel;
        for (int i = 1; i < 10; ++i)
            KvEffectModelController::AddEmmiterNode(m->root());
        for (KvNode* e = m->root()->firstChild(); e; e = e->nextSibling())
            for (int j = 0; j < 10; ++j)
                KvEffectModelController::AddEmmiterNode(static_cast<KvEffectNode*>(e->firstChild()));
        m->updateNodeList();
        return m;
    }();
    return *made;
}

void BM_FillUndoData(benchmark::State& state)
{
    EFFECTUNDODATA data;
    for (auto _ : state) {
        fillUndoData(&data, model());
        benchmark::DoNotOptimize(data.nodeData.children.data());
    }
}
BENCHMARK(BM_FillUndoData);

void BM_IsEqualCopyData(benchmark::State& state)
{
    EFFECTUNDODATA a, b;
    fillUndoData(&a, model());
    fillUndoData(&b, model());
    for (auto _ : state)
        benchmark::DoNotOptimize(isEqualCopyData(&a.nodeData, &b.nodeData));
}
BENCHMARK(BM_IsEqualCopyData);

// The floor: every emitter's elements copied into new ones, nothing else.
void BM_PlainDeepCopy(benchmark::State& state)
{
    std::vector<KvEffectElementBase*> sources;
    for (KvEffectNode* node : model().nodeList())
        if (KvEffectBehavior* b = node->behavior())
            for (KvEffectElementBase* e : b->getModules())
                sources.push_back(e);
    for (auto _ : state) {
        std::vector<std::unique_ptr<KvEffectElementBase>> copies;
        copies.reserve(sources.size());
        for (KvEffectElementBase* e : sources) {
            copies.emplace_back(e->NewInstance());
            copies.back()->CopyFrom(*e);
        }
        benchmark::DoNotOptimize(copies.data());
    }
}
BENCHMARK(BM_PlainDeepCopy);

// The resident memory of 50 history steps, divided by 50.
struct StepBytes {
    StepBytes()
    {
        model();
        const long before = kvbench::resetPeak();
        std::vector<std::unique_ptr<EFFECTUNDODATA>> steps;
        for (int i = 0; i < 100; ++i) {
            steps.push_back(std::make_unique<EFFECTUNDODATA>());
            fillUndoData(steps.back().get(), model());
        }
        const long after = kvbench::statusKiB("VmHWM");
        std::printf("one history step (two snapshots) of 110 emitters: about %ld KiB\n", (after - before) / 50);
    }
} stepBytes;

} // namespace

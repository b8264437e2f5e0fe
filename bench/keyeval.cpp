// Key evaluation as playback asks for it: every keyed attribute of every part of an
// animation at one frame. 1,000 parts each key 28 attributes (every decimal kind, an integer
// and a boolean) on every tenth frame of a 100-frame animation, with linear, bezier and
// stepping segments, and the pack's setup animation behind them for frames before a list's
// first key. One iteration is one drawn frame; the frames cycle through the animation seven
// frames at a time, so that most lists move to another segment at every frame. The same
// with twice the parts, and with twice the keys per list (every fifth frame), show how the
// time grows. The _PlaybackOrder pair steps one frame at a time, as playback does.
// BM_ModelBytesPerKey reads a pack of the project generator (300 parts x 20 animations x 600
// frames, a key every 30 frames on three attributes: 360,000 keys) and counts the heap bytes
// its model holds per key; the pack is written once into KV_BENCH_DIR (default
// /tmp/kv-bench).
#include "projectgen/projectgen.h"

#include "foundation/memory/slotpool.h"

#include "model/anim/animation.h"
#include "model/anim/animhooks.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrinterpolation.h"
#include "model/attr/value/attrvalue.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"

#include "keylistlookup.h"

#include "benchdir.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr int kFrames = 100;

// The packs' only answer the evaluation asks for: their setup animations.
class SetupOnly final : public IKvAnimePackAccess {
public:
    KvAnimation* setupAnimation(const KvAnimePack* pack) const override
    {
        const auto it = m_setups.find(pack);
        return it == m_setups.end() ? nullptr : it->second;
    }
    bool changeAnimeName(KvAnimePack*, KvAnimation*, const std::string&, std::string*) override
    {
        return false;
    }
    void add(const KvAnimePack* pack, KvAnimation* setup) { m_setups[pack] = setup; }

private:
    std::map<const KvAnimePack*, KvAnimation*> m_setups;
};

// Set for the process: the scenes are never destroyed.
SetupOnly& setupAccess()
{
    static SetupOnly* access = [] {
        auto* made = new SetupOnly;
        KvSetAnimePackAccess(made);
        return made;
    }();
    return *access;
}

// parts parts keyed on every keyStep-th frame of the animation.
struct Scene {
    Scene(int parts, int keyStep) : parts(parts)
    {
        // Any pointer names the pack; only the access reads it.
        KvAnimePack* pack = reinterpret_cast<KvAnimePack*>(&model);
        setupAccess().add(pack, &setup);
        setup.isSetup = true;
        for (KvAnimation* a : {&setup, &walk}) {
            a->setPack(pack);
            a->setAnimeModel(&model);
        }
        walk.settings.frameCount = kFrames;
        for (int kind = 0; kind < static_cast<int>(KvAttributeKind::num); ++kind) {
            const KvAttributeTraits* traits = KvAttributeConst::get(kind);
            if (traits->valueType == KvValueType::decimal ||
                static_cast<KvAttributeKind>(kind) == KvAttributeKind::PRIO ||
                static_cast<KvAttributeKind>(kind) == KvAttributeKind::HIDE)
                kinds.push_back(static_cast<KvAttributeKind>(kind));
        }
        const KvInterpolationType types[] = {KvInterpolationType::linear,
                                             KvInterpolationType::bezier,
                                             KvInterpolationType::none};
        for (int p = 0; p < parts; ++p) {
            auto* part = new KvPart;
            part->setName("part" + std::to_string(p));
            model.addPart(nullptr, part, KvNodeOffset::cbtm);
            KvPartAnime* resting = setup.createPartAnime(part, -1);
            KvPartAnime* keys = walk.createPartAnime(part, -1);
            for (size_t k = 0; k < kinds.size(); ++k) {
                const KvAttributeKind kind = kinds[k];
                resting->addKeyframeNonUndo(kind, 0, nullptr);
                // Half the lists start after frame 0, so their first frames fall back on
                // the setup animation.
                for (int f = (p + k) % 2 ? keyStep : 0; f < kFrames; f += keyStep) {
                    KvKeyframe* key = keys->addKeyframeNonUndo(kind, f, nullptr);
                    key->ipType = KvAttributeConst::get(kind)->interpolatable
                                      ? types[(p + k + f / keyStep) % 3]
                                      : KvInterpolationType::none;
                    key->SetDefaultCurveParameter();
                    KvAttrValue* v = key->value;
                    if (v->valueType == KvValueType::decimal)
                        static_cast<KvTAttrValue<float>*>(v)->value = float(f % 37);
                    else if (v->valueType == KvValueType::integer)
                        static_cast<KvTAttrValue<int32_t>*>(v)->value = f % 11;
                    else
                        static_cast<KvTAttrValue<bool>*>(v)->value = (f / keyStep) % 2;
                }
            }
        }
        // Playback walks its part states in order, each holding its part animation.
        for (const auto& [part, partAnime] : walk.partAnimeDic())
            walkOrder.push_back(partAnime);
    }

    int parts;
    // Declared first: the animations go before the model whose parts they name.
    KvModel model;
    KvAnimation setup;
    KvAnimation walk;
    std::vector<KvAttributeKind> kinds;
    std::vector<const KvPartAnime*> walkOrder;
};

// One drawn frame: every list of every part animation in the order playback keeps its part
// states, evaluated by its value type.
void evaluateFrame(const Scene& scene, int frame)
{
    for (const KvPartAnime* partAnime : scene.walkOrder)
        evaluatePartAnime(*partAnime, frame);
}

// Made once per shape, kept for the process, shared by both benchmarks: the benchmarks' first
// argument is the number of parts, the second the frames between keys (of 100 frames).
Scene* sceneOf(const benchmark::State& state)
{
    static std::map<std::pair<int64_t, int64_t>, Scene*> scenes;
    Scene*& scene = scenes[{state.range(0), state.range(1)}];
    if (!scene)
        scene = new Scene(int(state.range(0)), int(state.range(1)));
    return scene;
}

// The reference shape, then twice the parts and twice the keys per list.
void shapes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"parts", "keyStep"})->Args({1000, 10})->Args({2000, 10})->Args({1000, 5});
}

template <int Step>
void evaluateFrames(benchmark::State& state)
{
    Scene* scene = sceneOf(state);
    int frame = 0;
    for (auto _ : state) {
        evaluateFrame(*scene, frame);
        frame = (frame + Step) % kFrames;
    }
    const double lists = double(scene->parts) * double(scene->kinds.size());
    state.counters["lists/frame"] = lists;
    state.counters["evaluations/s"] =
        benchmark::Counter(lists, benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel("time per iteration is the time per frame");
}
void BM_EvaluateEveryAttributeOfAFrame(benchmark::State& state) { evaluateFrames<7>(state); }
BENCHMARK(BM_EvaluateEveryAttributeOfAFrame)->Unit(benchmark::kMicrosecond)->Apply(shapes);
void BM_EvaluateEveryAttributeOfAFrame_PlaybackOrder(benchmark::State& state)
{
    evaluateFrames<1>(state);
}
BENCHMARK(BM_EvaluateEveryAttributeOfAFrame_PlaybackOrder)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(shapes);

// The reference: the same lists copied into flat arrays, one per list, with the setup value
// resolved beforehand, evaluated with the same interpolation core. Its values are checked
// against the lists' own before it is timed.
struct FlatKey {
    int32_t time;
    KvInterpolationType type;
    float rate;
    KvCurve curve;
    float value; // decimal, or the integer or boolean as a float
};
struct FlatList {
    KvValueType valueType;
    std::vector<FlatKey> keys;
    bool hasSetup = false;
    float setup = 0;
};

float asFloat(const KvAttrValue* v)
{
    if (v->valueType == KvValueType::decimal)
        return static_cast<const KvTAttrValue<float>*>(v)->value;
    if (v->valueType == KvValueType::integer)
        return float(static_cast<const KvTAttrValue<int32_t>*>(v)->value);
    return static_cast<const KvTAttrValue<bool>*>(v)->value ? 1.f : 0.f;
}

std::vector<FlatList> flatten(const Scene& scene)
{
    std::vector<FlatList> out;
    for (const auto& [part, partAnime] : scene.walk.partAnimeDic()) {
        const KvPartAnime* resting = scene.setup.anime(part);
        for (const auto& [kind, list] : partAnime->attrKeyListDic()) {
            FlatList flat;
            flat.valueType = KvAttributeConst::get(kind)->valueType;
            for (const auto& [time, key] : list->keyframeDic())
                flat.keys.push_back({time, key->ipType, key->easingRate, key->curve,
                                     asFloat(key->value)});
            const KvAttrKeyList* setupList = resting ? resting->keyframes(kind) : nullptr;
            if (setupList && !setupList->empty()) {
                const auto it = std::lower_bound(
                    setupList->keyframeDic().begin(), setupList->keyframeDic().end(), 0,
                    [](const auto& entry, int f) { return entry.first < f; });
                const KvKeyframe* k = it != setupList->keyframeDic().end()
                                          ? it->second
                                          : setupList->keyframeDic().rbegin()->second;
                flat.hasSetup = true;
                flat.setup = asFloat(k->value);
            }
            out.push_back(std::move(flat));
        }
    }
    return out;
}

template <class T>
T flatValue(FlatList& list, int f)
{
    auto& keys = list.keys;
    const auto right = std::upper_bound(keys.begin(), keys.end(), f,
                                        [](int t, const FlatKey& k) { return t < k.time; });
    if (right == keys.begin())
        return T(list.hasSetup ? list.setup : keys.front().value);
    FlatKey& left = *(right - 1);
    const T from = T(left.value);
    if (left.time == f || right == keys.end() || left.type == KvInterpolationType::none)
        return from;
    if (left.type == KvInterpolationType::bezier) {
        left.curve.startKeyTime = float(left.time);
        left.curve.endKeyTime = float(right->time);
    }
    const T to = T(right->value);
    const float ratio = float(f - left.time) / float(right->time - left.time);
    T out = from;
    KvInterpolate(left.type, left.rate, left.curve, ratio, from, to, &out);
    return out;
}

template <int Step>
void sketchFrames(benchmark::State& state)
{
    Scene* scene = sceneOf(state);
    static std::map<const Scene*, std::vector<FlatList>> flats;
    std::vector<FlatList>* flat = &flats[scene];
    if (flat->empty())
        *flat = flatten(*scene);
    // Same values as the lists at every frame, or the comparison means nothing.
    std::vector<const KvAttrKeyList*> lists;
    for (const auto& [part, partAnime] : scene->walk.partAnimeDic())
        for (const auto& [kind, list] : partAnime->attrKeyListDic())
            lists.push_back(list);
    for (int f = 0; f < kFrames; ++f) {
        for (size_t i = 0; i < lists.size(); ++i) {
            FlatList& l = (*flat)[i];
            bool same = true;
            if (l.valueType == KvValueType::decimal) {
                float v = 0;
                same = *lists[i]->value(f, &v) == flatValue<float>(l, f);
            } else if (l.valueType == KvValueType::integer) {
                int v = 0;
                same = *lists[i]->value(f, &v) == flatValue<int32_t>(l, f);
            } else {
                bool v = false;
                same = *lists[i]->value(f, &v) == flatValue<bool>(l, f);
            }
            if (!same) {
                state.SkipWithError("the sketch gives other values than the lists");
                return;
            }
        }
    }
    int frame = 0;
    for (auto _ : state) {
        for (FlatList& l : *flat) {
            if (l.valueType == KvValueType::decimal)
                benchmark::DoNotOptimize(flatValue<float>(l, frame));
            else if (l.valueType == KvValueType::integer)
                benchmark::DoNotOptimize(flatValue<int32_t>(l, frame));
            else
                benchmark::DoNotOptimize(flatValue<bool>(l, frame));
        }
        frame = (frame + Step) % kFrames;
    }
    state.counters["lists/frame"] = double(flat->size());
    state.SetLabel("reference: flat arrays, same interpolation core");
}
void BM_FlatArraySketch(benchmark::State& state) { sketchFrames<7>(state); }
BENCHMARK(BM_FlatArraySketch)->Unit(benchmark::kMicrosecond)->Apply(shapes);
void BM_FlatArraySketch_PlaybackOrder(benchmark::State& state) { sketchFrames<1>(state); }
BENCHMARK(BM_FlatArraySketch_PlaybackOrder)->Unit(benchmark::kMicrosecond)->Apply(shapes);

// The heap bytes in use, mapped blocks and the slabs the keys' and lists' pools use included.
double heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks) + double(info.hblkhd) + double(KvSlotPool::slabBytesInUse());
}

void BM_ModelBytesPerKey(benchmark::State& state)
{
    const kvbench::ProjectShape shape{1, 300, 20, 600, 30};
    const std::string folder = kvbench::ownFolder("keyeval") + "/" + shape.folderName();
    // The pack layer's links and pack access for the real packs; the scenes' access is put
    // back afterwards.
    IKvAnimePackAccess* const sceneAccess = KvAnimePackAccess();
    KvInstallAnimePackLinks();
    std::string path = folder + "/game.kvpj";
    if (!std::filesystem::exists(folder + "/complete")) {
        std::filesystem::remove_all(folder);
        path = kvbench::writeProject(folder, shape);
        std::ofstream(folder + "/complete") << "written\n";
    }
    KvProject::setSaveLoadProgressBarVisibility(false);
    double modelBytes = 0;
    for (auto _ : state) {
        double loaded = 0;
        {
            KvProject project(path);
            setCurrentKvProject(&project);
            const bool ok = project.loadFromFile(path, KvFileIoOption()) &&
                            project.getResources().size() == size_t(shape.packs);
            setCurrentKvProject(nullptr);
            if (!ok) {
                state.SkipWithError("the project did not load whole");
                break;
            }
            loaded = heapInUse();
        }
        // What the project's end gave back is its model; caches the reading keeps stay out.
        modelBytes = loaded - heapInUse();
    }
    KvSetAnimePackAccess(sceneAccess);
    state.counters["keys"] = double(shape.keys());
    state.counters["bytes/key"] = modelBytes / double(shape.keys());
    state.SetLabel("heap bytes of the loaded model per key");
}
BENCHMARK(BM_ModelBytesPerKey)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

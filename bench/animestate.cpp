// One frame of an animation state against the floor it stands on. BM_AnimeStateUpdate runs
// KvAnimeState::update over 100, 500 and 2,000 parts, each a child of an earlier part, with
// eleven keyed attributes (positions, rotation, scales, alpha, local alpha, priority, size,
// hide) keyed every tenth frame of a 100-frame animation and resting values in the setup
// animation. BM_BareKeyListLookups evaluates the same key lists of the same parts and does
// nothing else: the evaluation should stay within 3x of it. One iteration is one frame; the
// frames cycle through the animation.
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "playback/state/animestate.h"

#include "keylistlookup.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace {
constexpr int kFrames = 100;
constexpr int kKeyStep = 10;

struct Scene {
    explicit Scene(int parts)
    {
        KvInstallAnimePackLinks();
        pack.setName("bench");
        setup = pack.createAnimeNonUndo("Setup", true, true);
        walk = pack.createAnimeNonUndo("walk", true, false);
        walk->settings.frameCount = kFrames;
        walk->settings.endFrame = kFrames - 1;
        using K = KvAttributeKind;
        const K kinds[] = {K::POSX, K::POSY, K::ROTZ, K::SCLX, K::SCLY, K::ALPH,
                           K::LALP, K::PRIO, K::SIZX, K::SIZY};
        std::vector<KvPart*> made;
        for (int p = 0; p < parts; ++p) {
            auto* part = new KvPart;
            part->setName("part" + std::to_string(p));
            pack.model()->addPart(p ? made[size_t((p - 1) / 4)] : nullptr, part,
                                  KvNodeOffset::cbtm);
            made.push_back(part);
            KvPartAnime* resting = setup->createPartAnime(part, -1);
            KvPartAnime* keys = walk->createPartAnime(part, -1);
            KvTAttrValue<bool> shown(false);
            keys->addKeyframeNonUndo(K::HIDE, 0, &shown);
            for (K kind : kinds) {
                resting->addKeyframeNonUndo(kind, 0, nullptr);
                for (int f = (p % 2) ? kKeyStep : 0; f < kFrames; f += kKeyStep) {
                    KvKeyframe* key = keys->addKeyframeNonUndo(kind, f, nullptr);
                    if (kind == K::PRIO) {
                        static_cast<KvTAttrValue<int32_t>*>(key->value)->value = f % 7;
                    } else {
                        key->ipType = KvInterpolationType::linear;
                        static_cast<KvTAttrValue<float>*>(key->value)->value =
                            float((f + p) % 13) / 13.0f;
                    }
                }
            }
        }
        state.initialize(walk);
    }

    KvAnimePack pack;
    KvAnimation* setup = nullptr;
    KvAnimation* walk = nullptr;
    KvAnimeState state; // after the pack: it goes first
};

Scene& sceneOf(int parts)
{
    // Made once and kept for the process: the pack's model bookkeeping is gone by the time
    // statics made after it would be destroyed.
    static auto* scenes = new std::map<int, Scene*>;
    Scene*& scene = (*scenes)[parts];
    if (!scene)
        scene = new Scene(parts);
    return *scene;
}

void lookUp(const KvPartAnime* keys, int frame)
{
    if (keys)
        evaluatePartAnime(*keys, frame);
}

void BM_AnimeStateUpdate(benchmark::State& bench)
{
    Scene& scene = sceneOf(int(bench.range(0)));
    int frame = 0;
    for (auto _ : bench) {
        scene.state.currentFrame = float(frame);
        scene.state.update();
        benchmark::DoNotOptimize(scene.state.drawList.front());
        frame = (frame + 7) % kFrames;
    }
    bench.counters["parts"] = double(scene.state.partCount);
    bench.SetLabel("time per iteration is the time per frame");
}
BENCHMARK(BM_AnimeStateUpdate)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The floor: the same key lists of the same part states, evaluated and nothing else.
void BM_BareKeyListLookups(benchmark::State& bench)
{
    Scene& scene = sceneOf(int(bench.range(0)));
    int frame = 0;
    for (auto _ : bench) {
        for (int i = 0; i < scene.state.partCount; ++i) {
            const KvPartState* ps = scene.state.partStateAt(i);
            lookUp(ps->setupPartAnime, frame);
            lookUp(ps->partAnime, frame);
        }
        frame = (frame + 7) % kFrames;
    }
    bench.counters["parts"] = double(scene.state.partCount);
    bench.SetLabel("time per iteration is the time per frame");
}
BENCHMARK(BM_BareKeyListLookups)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace

// Key evaluation as playback asks for it: every keyed attribute of every part of an
// animation at one frame. 1,000 parts each key 28 attributes (every decimal kind, an integer
// and a boolean) on every tenth frame of a 100-frame animation, with linear, bezier and
// stepping segments, and the pack's setup animation behind them for frames before a list's
// first key. One iteration is one drawn frame; the frames cycle through the animation.
#include "model/anim/animation.h"
#include "model/anim/animhooks.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/part/model.h"
#include "model/part/part.h"

#include "keylistlookup.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {
constexpr int kParts = 1000;
constexpr int kFrames = 100;
constexpr int kKeyStep = 10;

// The pack's only answer the evaluation asks for: its setup animation.
class SetupOnly final : public IKvAnimePackAccess {
public:
    explicit SetupOnly(KvAnimation* setup) : m_setup(setup) {}
    KvAnimation* setupAnimation(const KvAnimePack*) const override { return m_setup; }
    bool changeAnimeName(KvAnimePack*, KvAnimation*, const std::string&, std::string*) override
    {
        return false;
    }

private:
    KvAnimation* m_setup;
};

struct Scene {
    Scene() : access(&setup)
    {
        KvSetAnimePackAccess(&access);
        // Any pointer names the pack; only the access above reads it.
        KvAnimePack* pack = reinterpret_cast<KvAnimePack*>(&model);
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
        for (int p = 0; p < kParts; ++p) {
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
                for (int f = (p + k) % 2 ? kKeyStep : 0; f < kFrames; f += kKeyStep) {
                    KvKeyframe* key = keys->addKeyframeNonUndo(kind, f, nullptr);
                    key->ipType = KvAttributeConst::get(kind)->interpolatable
                                      ? types[(p + k + f / kKeyStep) % 3]
                                      : KvInterpolationType::none;
                    key->SetDefaultCurveParameter();
                    KvAttrValue* v = key->value;
                    if (v->valueType == KvValueType::decimal)
                        static_cast<KvTAttrValue<float>*>(v)->value = float(f % 37);
                    else if (v->valueType == KvValueType::integer)
                        static_cast<KvTAttrValue<int32_t>*>(v)->value = f % 11;
                    else
                        static_cast<KvTAttrValue<bool>*>(v)->value = (f / kKeyStep) % 2;
                }
            }
        }
    }
    ~Scene() { KvSetAnimePackAccess(nullptr); }

    // Declared first: the animations go before the model whose parts they name.
    KvModel model;
    KvAnimation setup;
    KvAnimation walk;
    SetupOnly access;
    std::vector<KvAttributeKind> kinds;
};

// One drawn frame: every list of every part animation, evaluated by its value type.
void evaluateFrame(const KvAnimation& animation, int frame)
{
    for (const auto& [part, partAnime] : animation.partAnimeDic())
        evaluatePartAnime(*partAnime, frame);
}

void BM_EvaluateEveryAttributeOfAFrame(benchmark::State& state)
{
    static Scene* scene = new Scene; // made once, kept for the process
    int frame = 0;
    for (auto _ : state) {
        evaluateFrame(scene->walk, frame);
        frame = (frame + 7) % kFrames;
    }
    const double lists = double(kParts) * double(scene->kinds.size());
    state.counters["lists/frame"] = lists;
    state.counters["evaluations/s"] =
        benchmark::Counter(lists, benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel("time per iteration is the time per frame");
}
BENCHMARK(BM_EvaluateEveryAttributeOfAFrame)->Unit(benchmark::kMicrosecond);

} // namespace

// One frame of the version-3 effect renderer: 10 emitters of 1,000 live particles each at
// frame 500, every particle computed from time (the slot update, then the particle's closed
// form), as the renderer's draw does before it hands each sprite to OpenGL; the same frame
// again (a paused view) and the next frame each time (playback). Printed in
// nanoseconds per particle beside the floor of the same work: the random draws every
// particle needs and its one sine and cosine. Also the cost of jumping to frame 1000, which
// for this renderer is a store: the frame is computed when drawn.
#include "model/effect/effectbehavior.h"
#include "model/effect/effectelement.h"
#include "model/effect/effectemitter.h"
#include "model/effect/effectelements.h"
#include "model/effect/effectmodel.h"
#include "playback/effect/effectrenderv3.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kEmitters = 10;
constexpr int kParticles = 1000;
constexpr double kFrame = 500;
// Angle and speed, the start rotation and its speed, four colour channels, and the size in
// x, y and its factor.
constexpr int kDrawsPerParticle = 11;

std::vector<std::unique_ptr<KvEffectEmitter>>& emitters()
{
    static std::vector<std::unique_ptr<KvEffectEmitter>> list = [] {
        std::vector<std::unique_ptr<KvEffectEmitter>> made;
        for (int k = 0; k < kEmitters; ++k) {
            auto e = std::make_unique<KvEffectEmitter>();
            e->maxParticles = kParticles;
            e->burstCount = 100;
            e->interval = 1;
            e->emitterLife = 600;
            e->particleLifeMin = 1000;
            e->particleLifeRange = 0;
            e->speedMin = 1;
            e->speedRange = 2;
            e->angle = 1.57f;
            e->angleRange = 0.8f;
            e->gravityEnabled = true;
            e->gravity = KvVector2(0, -0.05f);
            e->rotationEnabled = true;
            e->rotationRange = 360;
            e->rotationSpeedRange = 4;
            e->initColorEnabled = true;
            e->initColorMin = KvTColor<unsigned char>(0, 0, 0, 128);
            e->initColorRange = KvTColor<unsigned char>(255, 255, 255, 127);
            e->sizeEnabled = true;
            e->scaleMin = KvVector2(0.5f, 0.5f);
            e->scaleRange = KvVector2(1, 1);
            e->scaleFactorMin = 1;
            e->alphaFadeEnabled = true;
            e->fadeInEnd = 10;
            e->fadeOutStart = 80;
            e->seed = 7573u * static_cast<uint32_t>(k + 1);
            e->precalculate2();
            made.push_back(std::move(e));
        }
        return made;
    }();
    return list;
}

// One frame of every emitter, the live particles in batches as the renderer takes them.
int64_t computeFrame(double frame, float& sink)
{
    int64_t particles = 0;
    for (auto& e : emitters()) {
        e->updateEmitter(frame, 0);
        e->batchParticles(
            static_cast<float>(frame), 0,
            [&](particleDrawData& p, const particleDraws& draws, int lane) {
                e->updateParticle(&p, draws, lane);
                sink += p.x + p.y + p.rotation + p.scale.x + p.color.a;
                ++particles;
            },
            [] {});
    }
    return particles;
}

void report(benchmark::State& state, int64_t particles)
{
    state.counters["ns/particle"] = benchmark::Counter(
        static_cast<double>(particles), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["particles"] = static_cast<double>(particles) / static_cast<double>(state.iterations());
}

// The same frame again each time, as a paused view redraws it.
void BM_EffectV3Frame(benchmark::State& state)
{
    int64_t particles = 0;
    float sink = 0;
    for (auto _ : state) {
        particles += computeFrame(kFrame, sink);
        benchmark::DoNotOptimize(sink);
    }
    report(state, particles);
}
BENCHMARK(BM_EffectV3Frame)->Unit(benchmark::kMicrosecond);

// The next frame each time, as playback asks (frames 400 to 599 over and over; every
// particle stays alive throughout).
void BM_EffectV3FramePlaying(benchmark::State& state)
{
    int64_t particles = 0;
    float sink = 0;
    double frame = 400;
    for (auto _ : state) {
        particles += computeFrame(frame, sink);
        benchmark::DoNotOptimize(sink);
        frame = frame >= 599 ? 400 : frame + 1;
    }
    report(state, particles);
}
BENCHMARK(BM_EffectV3FramePlaying)->Unit(benchmark::kMicrosecond);

// The floor: per particle, its seed, the random draws and one sine and cosine.
void BM_EffectV3FrameFloor(benchmark::State& state)
{
    auto& list = emitters();
    int64_t particles = 0;
    float sink = 0;
    for (auto _ : state) {
        for (auto& e : list) {
            for (int i = 0; i < kParticles; ++i) {
                uint32_t s = e->seed + static_cast<uint32_t>(e->seedTable[size_t(i) % e->seedTableSize]);
                float sum = 0;
                for (int d = 0; d < kDrawsPerParticle; ++d)
                    sum += genrand_float32(s);
                sink += std::sin(sum) + std::cos(sum);
                ++particles;
            }
        }
        benchmark::DoNotOptimize(sink);
    }
    state.counters["ns/particle"] = benchmark::Counter(
        static_cast<double>(particles), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EffectV3FrameFloor)->Unit(benchmark::kMicrosecond);

// Jumping to frame 1000 of a loaded effect of the same size.
void BM_EffectV3SetFrame1000(benchmark::State& state)
{
    // The element kinds every behaviour is filled from.
    static const bool registered = (KvRegisterEffectElements(), true);
    benchmark::DoNotOptimize(registered);
    static KvEffectModel model;
    static KvEffectRenderV3 renderer;
    static const bool made = [] {
        model.updateNodeList();
        KvEffectNode* root = model.root();
        for (int k = 1; k < kEmitters; ++k)
            KvEffectModelController::AddEmmiterNode(root);
        model.updateNodeList();
        for (KvEffectNode* node : model.nodeList())
            if (node->typeName() == "Emitter")
                dynamic_cast<ParticleElementBasic*>(node->behavior()->getBasicData())
                    ->maximumParticle = kParticles;
        renderer.setEffectData(&model);
        return true;
    }();
    benchmark::DoNotOptimize(made);
    for (auto _ : state) {
        renderer.setFrame(1000);
        benchmark::DoNotOptimize(renderer.getFrame());
    }
}
BENCHMARK(BM_EffectV3SetFrame1000)->Unit(benchmark::kNanosecond);

} // namespace

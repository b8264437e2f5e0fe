// One step of the legacy effect renderer's particles against a flat-array step. 4,096
// particles of one emitter whose behaviour has "Basic", "Gravity", "trans_speed",
// "init_vertexcolor", "trans_vertexcolor", "init_size", "trans_size" and "trans_colorfade" in
// use; BM_LegacyParticleStep calls each particle's update, which hands it to every element
// in use. BM_FlatParticleStep does the same arithmetic on arrays of the same values and
// nothing else, and gives the same particles (the setup checks it). The step should stay
// within 2x of the flat one. One iteration is one step of all particles; both start again
// from the same particles every 64 steps so that none dies.
#include "model/effect/effectbehavior.h"
#include "model/effect/effectelement.h"
#include "model/effect/effectelements.h"
#include "model/effect/effectrenderatom.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {
constexpr int kParticles = 4096;
// At kDelta a step, 64 steps add 16 to a particle's elapsed time, little beside the lifespans of
// 1000 and 2000 set below. Raising either constant brings the particles nearer the end of their
// life.
constexpr int kSteps = 64;
constexpr float kDelta = 0.25f;

using Colour = KvTColor<unsigned char>;

// The cast drops the fraction instead of rounding: 40 to 255 at t 0.016 gives 43.44, stored as 43.
// t has to stay within 0 to 1, as a result outside 0 to 255 has no defined conversion; step()
// clamps it at 1 before calling.
unsigned char blend(unsigned char start, unsigned char end, float t)
{
    return static_cast<unsigned char>(static_cast<float>(start) +
                                      (static_cast<float>(end) - static_cast<float>(start)) * t);
}

// Holds two sets of particles: start, written only in the constructor, and live, which step()
// moves on and restart() builds anew from start. Both sets point at the one behavior and emitter
// held here.
struct Legacy {
    Legacy()
    {
        KvRegisterEffectElements();
        behavior.initializeAllModule(EmitterFuncFactory::myInst);
        for (const char* name : {"Gravity", "trans_speed", "init_vertexcolor",
                                 "trans_vertexcolor", "init_size", "trans_size",
                                 "trans_colorfade"})
            behavior.getModuleDataByName(name)->inUse = true;
        // The settings are made before the particles are initialized below, so that initialization
        // already works from them. Flat later copies the gravity and the fade range from these
        // same elements.
        auto* gravity = static_cast<ParticleElementGravity*>(behavior.getModuleDataByName("Gravity"));
        gravity->gravity = KvVector2(0.5f, -1.5f);
        auto* init = static_cast<ParticleElementInitColor*>(
            behavior.getModuleDataByName("init_vertexcolor"));
        init->color.value = Colour(40, 80, 120, 255);
        init->color.subvalue = Colour(200, 220, 240, 255);
        auto* trans = static_cast<ParticleElementTransColor*>(
            behavior.getModuleDataByName("trans_vertexcolor"));
        trans->color.value = Colour(255, 0, 0, 128);
        trans->color.subvalue = Colour(255, 40, 60, 200);
        auto* basic = static_cast<ParticleElementBasic*>(behavior.getBasicData());
        basic->lifespan.value = 1000;
        basic->lifespan.subvalue = 2000;
        emitter.setMySeed(7);
        for (int i = 0; i < kParticles; ++i) {
            KvEffectRenderParticle& p = start[i];
            p.emitter = &emitter;
            p.behavior = &behavior;
            p.isInit = true;
            behavior.initializeParticle(&emitter, &p);
            // Set after initializeParticle so that it cannot overwrite them. For a particle lying
            // in direction (1, 0) the pair gives a tangential push of (1, 0.01): nearly straight
            // outward, with a slight turn.
            p.tangentialCos = 1;
            p.tangentialAccel = 0.01f;
        }
        restart();
    }
    void restart()
    {
        // A new array replaces the old one, so a pointer taken from live before a restart is no
        // longer valid afterwards.
        live = std::make_unique<KvEffectRenderParticle[]>(kParticles);
        for (int i = 0; i < kParticles; ++i)
            copy(start[i], live[i]);
        steps = 0;
    }
    // A field that an element in use starts to read in update must be added here too, or live
    // particles would run with its default value instead of the one in start.
    static void copy(const KvEffectRenderParticle& from, KvEffectRenderParticle& to)
    {
        // The atoms are not copyable: the fields the step reads, one by one.
        to.emitter = from.emitter;
        to.behavior = from.behavior;
        to.isInit = from.isInit;
        to.life = from.life;
        to.elapsed = from.elapsed;
        to.startPosition = from.startPosition;
        to.currentPosition = from.currentPosition;
        to.previousPosition = from.previousPosition;
        to.rotation = from.rotation;
        to.rotationAdd = from.rotationAdd;
        to.size = from.size;
        to.startSize = from.startSize;
        to.sizeStep = from.sizeStep;
        to.color = from.color;
        to.startColor = from.startColor;
        to.endColor = from.endColor;
        to.speed = from.speed;
        to.startSpeed = from.startSpeed;
        to.endSpeed = from.endSpeed;
        to.direction = from.direction;
        to.gravity = from.gravity;
        to.tangentialCos = from.tangentialCos;
        to.tangentialAccel = from.tangentialAccel;
    }
    void step()
    {
        // The count is raised before the test, so the first 64 calls only step, and the 65th
        // restores the start and then steps as well. The restart falls inside the timed loop; Flat
        // counts the same way, which keeps the two in step.
        if (++steps > kSteps)
            restart();
        for (int i = 0; i < kParticles; ++i)
            live[i].update(kDelta);
    }

    KvEffectBehavior behavior;
    KvEffectRenderEmitter emitter;
    std::unique_ptr<KvEffectRenderParticle[]> start =
        std::make_unique<KvEffectRenderParticle[]>(kParticles);
    std::unique_ptr<KvEffectRenderParticle[]> live;
    int steps = 0;
};

// The same particles as arrays of values.
struct Flat {
    // Reads start, not live, so the arrays come out the same however far the legacy particles have
    // already been stepped.
    explicit Flat(const Legacy& legacy)
    {
        for (int i = 0; i < kParticles; ++i) {
            const KvEffectRenderParticle& p = legacy.start[i];
            life.push_back(p.life);
            elapsed0.push_back(p.elapsed);
            pos0.push_back(p.currentPosition);
            rotation0.push_back(p.rotation);
            rotationAdd.push_back(p.rotationAdd);
            startSize.push_back(p.startSize);
            sizeStep.push_back(p.sizeStep);
            startColor.push_back(p.startColor);
            endColor.push_back(p.endColor);
            startSpeed.push_back(p.startSpeed);
            endSpeed.push_back(p.endSpeed);
            direction.push_back(p.direction);
            tangentialCos.push_back(p.tangentialCos);
            tangentialAccel.push_back(p.tangentialAccel);
        }
        const auto* g = static_cast<const ParticleElementGravity*>(
            legacy.behavior.getModuleDataByName("Gravity"));
        gravity = g->gravity;
        const auto* fade = static_cast<const ParticleElementAlphaFade*>(
            legacy.behavior.getModuleDataByName("trans_colorfade"));
        // Both ends of the range are percentages of a particle's life, as step() compares them
        // with t / life * 100.
        fadeIn = fade->disprange.value;
        fadeOut = fade->disprange.subvalue;
        restart();
    }
    void restart()
    {
        elapsed = elapsed0;
        pos = pos0;
        rotation = rotation0;
        // Colour and size need no saved start values: step() computes them afresh from the start,
        // end and elapsed values, so only the array lengths matter here.
        color.assign(life.size(), Colour());
        size.assign(life.size(), KvVector2());
        steps = 0;
    }
    void step()
    {
        if (++steps > kSteps)
            restart();
        const size_t n = life.size();
        for (size_t i = 0; i < n; ++i) {
            rotation[i] += rotationAdd[i] * kDelta;
            // Time moves on before anything reads it, so the first step already works at the
            // starting time plus 0.25.
            const float t = elapsed[i] += kDelta;
            KvVector2 u;
            KvVector2::normalize(pos[i], u);
            // Taken from the position before this step's move, which comes last in the loop.
            const KvVector2 tangential(u.x * tangentialCos[i] - u.y * tangentialAccel[i],
                                       u.x * tangentialAccel[i] + tangentialCos[i] * u.y);
            // Gravity acts as a velocity that grows with age: (0.5, -1.5) at t = 4 gives (2, -6),
            // which moves the particle by (0.5, -1.5) in one step of 0.25.
            const KvVector2 g(gravity.x * t, gravity.y * t);
            const float speed = startSpeed[i] + (endSpeed[i] - startSpeed[i]) * (t / life[i]);
            // Only the colour blend uses the clamped ratio; the speed above uses the plain one and
            // would run on past endSpeed once t exceeds life.
            const float k = std::min(1.0f, t / life[i]);
            Colour c;
            c.a = blend(startColor[i].a, endColor[i].a, k);
            c.r = blend(startColor[i].r, endColor[i].r, k);
            c.g = blend(startColor[i].g, endColor[i].g, k);
            c.b = blend(startColor[i].b, endColor[i].b, k);
            size[i] = KvVector2(startSize[i].x + sizeStep[i].x * t,
                                startSize[i].y + sizeStep[i].y * t);
            const float percent = t / life[i] * 100;
            // The fade starts from the blended alpha, already cut to a whole number, and is cut
            // again when stored. With fadeIn 20 and percent 5 the factor is 1 - 15 / 20 = 0.25, so
            // an alpha of 254 becomes 63. A fadeIn of 0 does not reach its own division, as
            // percent is not below it.
            const float alpha = c.a;
            if (fadeIn > percent)
                c.a = static_cast<unsigned char>(alpha * (1 - (fadeIn - percent) / fadeIn));
            else if (percent > fadeOut)
                c.a = static_cast<unsigned char>(alpha * (1 - (percent - fadeOut) /
                                                                   (100 - fadeOut)));
            color[i] = c;
            // The grouping of the sums matters: float addition rounds differently in another
            // order, and flat() compares the positions for exact equality.
            pos[i].x += (g.x + (direction[i].x * speed + tangential.x)) * kDelta;
            pos[i].y += (g.y + (speed * direction[i].y + tangential.y)) * kDelta;
        }
    }

    std::vector<float> life, elapsed0, elapsed, rotation0, rotation, rotationAdd, startSpeed,
        endSpeed, tangentialCos, tangentialAccel;
    std::vector<KvVector2> pos0, pos, startSize, sizeStep, size, direction;
    std::vector<Colour> startColor, endColor, color;
    KvVector2 gravity;
    float fadeIn = 0, fadeOut = 0;
    int steps = 0;
};

// Built on the first call and never deleted; both benchmarks and the check in flat() share this
// one object.
Legacy& legacy()
{
    static auto* made = new Legacy;
    return *made;
}

// The first call builds the arrays and runs both versions side by side for kSteps steps, the most
// that fit before a restart would wipe the result. Position, colour, size and rotation must match
// exactly; elapsed time and speed are covered through them. A mismatch ends the program, so no
// timing is reported for unequal work.
Flat& flat()
{
    static auto* made = [] {
        Legacy& l = legacy();
        auto* f = new Flat(l);
        for (int s = 0; s < kSteps; ++s) {
            l.step();
            f->step();
        }
        for (size_t i = 0; i < kParticles; ++i) {
            const KvEffectRenderParticle& p = l.live[i];
            if (!(p.currentPosition == f->pos[i]) || !(p.color == f->color[i]) ||
                !(p.size == f->size[i]) || p.rotation != f->rotation[i]) {
                std::fprintf(stderr, "bench_effectlegacy: the flat step gives other particles\n");
                std::abort();
            }
        }
        // The check has used up all the steps of the round, so both go back to the start before
        // any timing.
        l.restart();
        f->restart();
        return f;
    }();
    return *made;
}

void BM_LegacyParticleStep(benchmark::State& st)
{
    // Called for its check alone, so that the comparison is done before the timed loop even when
    // this benchmark runs by itself.
    flat();
    Legacy& l = legacy();
    for (auto _ : st) {
        l.step();
        // The pointer is fetched again in each iteration because a restart inside step() replaces
        // the array.
        benchmark::DoNotOptimize(l.live.get());
        benchmark::ClobberMemory();
    }
    // Counts particles, not steps, so the reported rate is particle updates per second and can be
    // compared directly with the flat row.
    st.SetItemsProcessed(st.iterations() * kParticles);
}

void BM_FlatParticleStep(benchmark::State& st)
{
    Flat& f = flat();
    for (auto _ : st) {
        f.step();
        benchmark::DoNotOptimize(f.pos.data());
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * kParticles);
}
} // namespace

BENCHMARK(BM_LegacyParticleStep);
BENCHMARK(BM_FlatParticleStep);

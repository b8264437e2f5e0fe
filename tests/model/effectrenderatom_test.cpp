/*
 * Drives effect emitters and particles by hand, without a renderer, and checks their seeds,
 * generation, motion and colours against known values. OneEmitter supplies a model with the
 * settings nodes, use() switches optional elements on in them, and atoms read those settings when
 * started with Initialize. Maker hands out and counts the atoms that genarate asks for. Particles
 * draw their random words from their emitter's randState, so an emitter is initialised before its
 * particles, and advanced() can tell how many words a start has used.
 */
#include "model/effect/effectbehavior.h"
#include "model/effect/effectelements.h"
#include "model/effect/effectmodel.h"
#include "model/effect/effectrenderatom.h"

#include "effecttestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// Makes particles and emitters on the heap, the way the renderer's pools hand them out.
class Maker : public IKvEffectAtomMaker {
public:
    // A "Particle" node gives a particle, any other type an emitter. Only emitters get the seed,
    // since particles draw from their emitter's state. The atom is returned unstarted.
    KvEffectRenderAtom* CreateAtom(unsigned seed, KvEffectRenderAtom* parent,
                                   KvEffectNode* node) override
    {
        if (node->typeName() == "Particle") {
            auto p = std::make_unique<KvEffectRenderParticle>();
            p->node = node;
            p->parent = parent;
            atoms.push_back(std::move(p));
            ++particles;
        } else {
            auto e = std::make_unique<KvEffectRenderEmitter>();
            e->node = node;
            e->parent = parent;
            e->setMySeed(seed);
            atoms.push_back(std::move(e));
            ++emitters;
        }
        return atoms.back().get();
    }
    float atomFrameDelta() const override { return 0; }

    // Owns the atoms, so a returned pointer stays valid as long as the maker, even when the vector
    // grows.
    std::vector<std::unique_ptr<KvEffectRenderAtom>> atoms;
    int particles = 0;
    int emitters = 0;
};

// Switches the node's element of type T on and returns it. The node's behaviour must have an
// element of that class under T::kName. The reference leads into the model, so tests can change
// settings through it later.
template <class T>
T& use(KvEffectNode* node)
{
    auto* element = dynamic_cast<T*>(node->behavior()->getModuleDataByName(T::kName));
    element->inUse = true;
    return *element;
}

// An emitter node of the default model and its particle node.
struct OneEmitter {
    OneEmitter()
    {
        effecttest::expectFactories();
        model.updateNodeList();
        // The list must be filled by updateNodeList before it is indexed. Entry 1 is the emitter.
        // These pointers lead into model and live no longer than it does.
        emitterNode = model.nodeList()[1];
        particleNode = static_cast<KvEffectNode*>(emitterNode->firstChild());
        basic = dynamic_cast<ParticleElementBasic*>(emitterNode->behavior()->getBasicData());
    }
    KvEffectModel model;
    KvEffectNode* emitterNode = nullptr;
    KvEffectNode* particleNode = nullptr;
    ParticleElementBasic* basic = nullptr;
};

// A started emitter of the node and a started particle of it with a life of 100.
struct StartedParticle {
    explicit StartedParticle(OneEmitter& fx)
    {
        emitter.node = fx.emitterNode;
        emitter.Initialize();
        particle.parent = &emitter;
        particle.node = fx.particleNode;
        particle.Initialize();
        // Set after Initialize, which gives the particle a life from the settings. With 100,
        // elapsed frames are also the percentage of life.
        particle.life = 100;
    }
    // particle.parent points at the emitter in this same object, so a copy would refer to the
    // original's emitter.
    StartedParticle(const StartedParticle&) = delete;
    StartedParticle& operator=(const StartedParticle&) = delete;
    KvEffectRenderEmitter emitter;
    KvEffectRenderParticle particle;
};

// Replays the generator on a copy of the state. When advanced(before, 3) equals the emitter's
// later randState, three words were drawn in between.
uint32_t advanced(uint32_t state, int steps)
{
    for (int i = 0; i < steps; ++i)
        KvLegacyEffectXorshift(state);
    return state;
}

} // namespace

// setMySeed keeps the given number in seed and puts the start state in randState: 5 becomes 1901,
// 40 stays 40. The generator both returns its new state and stores it through the reference.
TEST(LegacyEffectAtoms, SeedsUpTo31GoThroughTheTableLargerOnesAsTheyAre)
{
    KvEffectRenderEmitter e;
    e.setMySeed(5);
    EXPECT_EQ(e.seed, 5u);
    EXPECT_EQ(e.randState, 1901u);
    e.setMySeed(40);
    EXPECT_EQ(e.randState, 40u);
    EXPECT_EQ(KvLegacyEffectSeed(0), 485u);
    EXPECT_EQ(KvLegacyEffectSeed(30), 31043u);
    EXPECT_EQ(KvLegacyEffectSeed(31), 31043u);
    EXPECT_EQ(KvLegacyEffectSeed(32), 32u);
    uint32_t state = 1;
    EXPECT_EQ(KvLegacyEffectXorshift(state), 268476417u);
    EXPECT_EQ(state, 268476417u);
}

// Each step adds its frame to the timer, and genarate takes one interval off per burst. With
// interval 2 and burst 3 the timer goes from 2 to 3, which gives 3 particles and leaves 1. The
// next step reaches 2, gives 3 more and leaves 0; the third reaches only 1 and adds nothing.
TEST(LegacyEffectAtoms, GenerationFollowsTheIntervalAndTheBurstCount)
{
    OneEmitter fx;
    struct Case {
        int interval;
        int burst;
        std::vector<int> totals; // after each step of one frame
    };
    const Case cases[] = {
        // The timer starts full: 3 in the first step, then 3 every second step.
        {2, 3, {3, 6, 6, 9, 9, 12}},
        // A burst below 2 is one particle; the full timer and the step make two at first.
        {1, 0, {2, 3, 4, 5}},
        {1, 1, {2, 3, 4, 5}},
        {3, 2, {2, 2, 4, 4, 4, 6}},
    };
    for (const Case& c : cases) {
        fx.basic->interval = c.interval;
        fx.basic->attimeCreate = c.burst;
        fx.basic->maximumParticle = 1000;
        fx.basic->lifetime = 100;
        Maker maker;
        KvEffectRenderEmitter e;
        e.node = fx.emitterNode;
        e.Initialize();
        EXPECT_EQ(e.particleNode, fx.particleNode);
        for (size_t step = 0; step < c.totals.size(); ++step) {
            e.countParticle();
            // Overrides the emitter's own count with the number made, which genarate holds against
            // the particle limit.
            e.particleCount = maker.particles;
            e.update(1);
            EXPECT_TRUE(e.genarate(&maker));
            EXPECT_EQ(maker.particles, c.totals[step])
                << "interval " << c.interval << " burst " << c.burst << " step " << step;
        }
    }
}

// Each repeat takes one interval off the timer. From 500 with interval 1, 201 repeats leave 299
// for later calls. The fields are set directly, so that no settings from the model affect the
// numbers.
TEST(LegacyEffectAtoms, OneCallRepeatsAtMost201TimesAndNeedsAParticleNode)
{
    OneEmitter fx;
    Maker maker;
    KvEffectRenderEmitter e;
    e.particleNode = fx.particleNode;
    e.isInit = true;
    e.interval = 1;
    e.burstCount = 1;
    e.maxParticles = 100000;
    e.intervalTimer = 500;
    EXPECT_TRUE(e.genarate(&maker));
    EXPECT_EQ(maker.particles, 201);
    EXPECT_FLOAT_EQ(e.intervalTimer, 299);

    // The count is the emitter's limit.
    Maker limited;
    e.intervalTimer = 500;
    e.maxParticles = 7;
    e.particleCount = 4;
    EXPECT_TRUE(e.genarate(&limited));
    EXPECT_EQ(limited.particles, 3);

    // Without a particle node, and without generation, nothing is made.
    Maker none;
    KvEffectRenderEmitter empty;
    empty.node = static_cast<KvEffectNode*>(fx.model.root());
    empty.Initialize();
    EXPECT_EQ(empty.particleNode, nullptr);
    // Timer, interval and limit leave room for particles, so that they are not what prevents
    // generation here.
    empty.intervalTimer = 10;
    empty.interval = 1;
    empty.maxParticles = 10;
    empty.genarate(&none);
    e.generateEnabled = false;
    e.intervalTimer = 10;
    e.genarate(&none);
    EXPECT_EQ(none.particles, 0);
}

// Life, direction and speed take one random word each even when their range has no width, so fixed
// settings move the emitter's stream as far as varying ones.
TEST(LegacyEffectAtoms, AFixedParticleGetsItsLifeDirectionAndSpeedFromThreeWords)
{
    OneEmitter fx;
    fx.basic->lifespan = {30, 30};
    fx.basic->angle = 0;
    fx.basic->angleVariance = 0;
    fx.basic->speed = {5, 5};
    KvEffectRenderEmitter e;
    e.node = fx.emitterNode;
    e.setMySeed(3);
    e.Initialize();
    e.position = KvVector3(4, 6, 0);
    const uint32_t before = e.randState;

    KvEffectRenderParticle p;
    p.parent = &e;
    p.node = fx.particleNode;
    p.Initialize();
    ASSERT_TRUE(p.isInit);
    EXPECT_EQ(p.emitter, &e);
    EXPECT_FLOAT_EQ(p.life, 30);
    EXPECT_NEAR(p.direction.x, 0, 1e-6);
    EXPECT_NEAR(p.direction.y, 1, 1e-6);
    EXPECT_FLOAT_EQ(p.speed, 5);
    EXPECT_FLOAT_EQ(p.startSpeed, 5);
    EXPECT_EQ(p.currentPosition, KvVector2(4, 6));
    EXPECT_EQ(e.randState, advanced(before, 3));

    // One step of one frame moves it up by its speed.
    p.update(1);
    EXPECT_FLOAT_EQ(p.elapsed, 1);
    EXPECT_FLOAT_EQ(p.remaining, 29);
    EXPECT_NEAR(p.currentPosition.x, 4, 1e-5);
    EXPECT_NEAR(p.currentPosition.y, 11, 1e-5);

    // A particle whose emitter has no node is never started.
    KvEffectRenderEmitter bare;
    KvEffectRenderParticle orphan;
    orphan.parent = &bare;
    orphan.Initialize();
    EXPECT_FALSE(orphan.isInit);
    EXPECT_FLOAT_EQ(orphan.remaining, 0);
}

// With {25, 75} alpha rises up to 25 percent of life and falls after 75. 12.5 percent gives 12.5 /
// 25 = 0.5, and 87.5 gives (100 - 87.5) / 25 = 0.5; half of 255 is truncated to 127.
TEST(LegacyEffectAtoms, TheColourFadeHalvesAlphaAtTheQuarterPoints)
{
    OneEmitter fx;
    use<ParticleElementAlphaFade>(fx.emitterNode).disprange = {25, 75};
    StartedParticle started(fx);
    KvEffectRenderParticle& p = started.particle;
    struct Case {
        float percent;
        int alpha;
    };
    for (const Case c : {Case{12.5f, 127}, Case{50, 255}, Case{87.5f, 127}, Case{100, 0}}) {
        p.elapsed = c.percent - 1;
        p.update(1);
        EXPECT_EQ(p.color.a, c.alpha) << c.percent;
    }
    // The update reads the element anew, so the range applies to the particle already running. An
    // upper bound of 100 leaves no span to fade over: exactly 100 is still opaque, 100.5 gives 0.
    use<ParticleElementAlphaFade>(fx.emitterNode).disprange = {25, 100};
    p.elapsed = 100;
    p.update(0);
    EXPECT_EQ(p.color.a, 255);
    p.update(0.5f);
    EXPECT_EQ(p.color.a, 0);
}

TEST(LegacyEffectAtoms, TheColourFadeStaysTransparentPastTheEndOfTheLife)
{
    // Past its life a particle still updated fades by a negative factor: it stays at 0, never
    // wraps round to nearly opaque.
    OneEmitter fx;
    use<ParticleElementAlphaFade>(fx.emitterNode).disprange = {25, 75};
    StartedParticle started(fx);
    KvEffectRenderParticle& p = started.particle;
    // 110 percent, for example, gives (100 - 110) / 25 = -0.4 as the factor.
    for (const float percent : {100.1f, 101.0f, 110.0f, 150.0f, 400.0f, 1e30f}) {
        p.elapsed = percent - 1;
        p.update(1);
        EXPECT_EQ(p.color.a, 0) << percent;
    }
    // A fade that starts below 0 would raise alpha past 255: it stays at the start alpha.
    use<ParticleElementAlphaFade>(fx.emitterNode).disprange = {-50, 75};
    // The step brings elapsed to -100, and -100 / -50 is a factor of 2, which would make alpha
    // 510.
    p.elapsed = -101;
    p.update(1);
    EXPECT_EQ(p.color.a, 255);
}

TEST(LegacyEffectAtoms, TheColourChangeBlendsEachChannelAndKeepsItWithin0To255)
{
    // The colour change works on its four channels at once; each must come out as the
    // channel's own blend, start + (end - start) * min(1, elapsed / life), truncated and
    // kept within 0..255, NaN as 0.
    OneEmitter fx;
    use<ParticleElementTransColor>(fx.emitterNode);
    StartedParticle started(fx);
    KvEffectRenderParticle& p = started.particle;
    using Colour = KvTColor<unsigned char>;
    // Works out one channel in scalar steps. The argument order of std::min matters: for 0 / 0 the
    // comparison with NaN is false, so t is 1 and the end colour results. !(v > 0) also catches
    // NaN, which arises when equal channels multiply 0 by an infinite t. From 0 to 255 at 37 of
    // 100, v is 94.35 and gives 94.
    const auto reference = [](unsigned char from, unsigned char to, float elapsed, float life) {
        const float t = std::min(1.0f, elapsed / life);
        const float v = static_cast<float>(from) +
                        (static_cast<float>(to) - static_cast<float>(from)) * t;
        if (!(v > 0))
            return 0;
        return v >= 255 ? 255 : static_cast<int>(v);
    };
    struct Case {
        float elapsed; // after the update's step of 1
        float life;
    };
    // Negative, zero and tiny lives drive the quotient far outside 0..1 or to NaN. 10 of -100
    // gives t = -0.1, so a channel from 255 to 0 reaches 280.5 and is held at 255.
    const Case cases[] = {
        {0, 100},   {1, 100},    {37, 100},  {50, 100},   {99.5f, 100}, {100, 100},
        {250, 100}, {10, -100},  {90, -20},  {5, -0.0f},  {0, 0},      {-3, 0},
        {7, 1e-30f}, {1e30f, 1}, {-50, 100}, {3, -1e-30f},
    };
    const Colour starts[] = {{0, 255, 17, 200}, {255, 255, 0, 0}, {128, 3, 250, 60}};
    const Colour ends[] = {{255, 0, 17, 10}, {0, 255, 255, 0}, {129, 200, 1, 255}};
    for (const Case& c : cases) {
        for (size_t k = 0; k < std::size(starts); ++k) {
            p.startColor = starts[k];
            p.endColor = ends[k];
            p.life = c.life;
            p.elapsed = c.elapsed - 1;
            p.update(1);
            const Colour& s = starts[k];
            const Colour& e = ends[k];
            const auto at = [&](unsigned char from, unsigned char to) {
                return reference(from, to, c.elapsed, c.life);
            };
            SCOPED_TRACE(testing::Message() << c.elapsed << " of " << c.life << ", pair " << k);
            EXPECT_EQ(p.color.r, at(s.r, e.r));
            EXPECT_EQ(p.color.g, at(s.g, e.g));
            EXPECT_EQ(p.color.b, at(s.b, e.b));
            EXPECT_EQ(p.color.a, at(s.a, e.a));
        }
    }
}

// The delay is added to the lifetime, 30 + 10 = 40, so waiting does not shorten the emission. The
// tenth frame reaches the delay and opens generation.
TEST(LegacyEffectAtoms, DelayHoldsGenerationUntilItsTime)
{
    OneEmitter fx;
    fx.basic->lifetime = 30;
    use<ParticleElementDelay>(fx.emitterNode).delayTime = 10;
    KvEffectRenderEmitter e;
    e.node = fx.emitterNode;
    e.Initialize();
    EXPECT_FLOAT_EQ(e.life, 40);
    EXPECT_FLOAT_EQ(e.remaining, 40);
    EXPECT_FALSE(e.generateEnabled);
    for (int i = 0; i < 9; ++i)
        e.update(1);
    EXPECT_FALSE(e.generateEnabled);
    e.update(1);
    EXPECT_TRUE(e.generateEnabled);
}

// A channel is open when its two bounds differ; equal bounds cost no word. With red from 0 to 255
// a start takes a fourth word, and the upper bound itself is not reached.
TEST(LegacyEffectAtoms, ColoursDrawOneWordPerOpenChannel)
{
    OneEmitter fx;
    auto& colour = use<ParticleElementInitColor>(fx.emitterNode);
    KvEffectRenderEmitter e;
    e.node = fx.emitterNode;
    e.Initialize();
    KvEffectRenderParticle p;
    p.parent = &e;
    p.node = fx.particleNode;
    colour.color = {{10, 20, 30, 40}, {10, 20, 30, 40}};
    uint32_t before = e.randState;
    p.Initialize();
    EXPECT_EQ(e.randState, advanced(before, 3)); // Basic's three words only
    EXPECT_EQ(p.color, KvTColor<unsigned char>(10, 20, 30, 40));
    colour.color = {{0, 20, 30, 40}, {255, 20, 30, 40}};
    for (int i = 0; i < 200; ++i) {
        KvEffectRenderParticle q;
        q.parent = &e;
        q.node = fx.particleNode;
        before = e.randState;
        q.Initialize();
        EXPECT_EQ(e.randState, advanced(before, 4));
        EXPECT_LE(q.startColor.r, 254);
    }
}

// isCreateChild records that the children were made. Without it the second genarate would add
// three more emitters.
TEST(LegacyEffectAtoms, AParticleStartsItsChildEmittersOnce)
{
    OneEmitter fx;
    for (int i = 0; i < 3; ++i)
        KvEffectModelController::AddEmmiterNode(fx.particleNode);
    Maker maker;
    KvEffectRenderEmitter e;
    e.node = fx.emitterNode;
    e.setMySeed(7);
    e.Initialize();
    KvEffectRenderParticle p;
    p.parent = &e;
    p.node = fx.particleNode;
    p.Initialize();
    EXPECT_TRUE(p.genarate(&maker));
    EXPECT_EQ(maker.emitters, 3);
    EXPECT_TRUE(p.isCreateChild);
    EXPECT_TRUE(p.genarate(&maker));
    EXPECT_EQ(maker.emitters, 3);
    // Child emitters take the emitter's seed.
    EXPECT_EQ(static_cast<KvEffectRenderEmitter*>(maker.atoms[0].get())->seed, 7u);
}

// The angle is measured from straight up. updateForce works without a node or Initialize and moves
// the particle by direction times speed times the delta.
TEST(LegacyEffectAtoms, TurningToTheMotionStraightUpGivesNoAngle)
{
    KvEffectRenderParticle p;
    p.turnToDirection = true;
    p.direction = KvVector2(0, 1);
    p.speed = 2;
    p.updateForce(1);
    EXPECT_NEAR(p.directionAngle, 0, 1e-6);
    EXPECT_EQ(p.currentPosition, KvVector2(0, 2));
}

// The ranges have no width, so the results are exact. The factor multiplies the added rotation: 2
// * 3 = 6 at the end.
TEST(LegacyEffectAtoms, UpdatesOfTheElementsFollowTheParticlesTime)
{
    OneEmitter fx;
    use<ParticleElementGravity>(fx.emitterNode).gravity = KvVector2(0, -2);
    use<ParticleElementTransSpeed>(fx.emitterNode).speed = {9, 9};
    auto& rotation = use<ParticleElementRotationTrans>(fx.emitterNode);
    rotation.rotationFactor = 3;
    rotation.endLifeTimePer = 0;
    use<ParticleElementRotation>(fx.emitterNode).rotationAdd = {2, 2};
    auto& point = use<ParticlePointGravity>(fx.emitterNode);
    point.position = KvVector2(0, 0);
    point.power = 4;
    fx.basic->lifespan = {10, 10};
    fx.basic->speed = {1, 1};
    fx.basic->angleVariance = 0;
    KvEffectRenderEmitter e;
    e.node = fx.emitterNode;
    e.Initialize();
    KvEffectRenderParticle p;
    p.parent = &e;
    p.node = fx.particleNode;
    p.Initialize();
    EXPECT_FLOAT_EQ(p.rotationAddStart, 2);
    EXPECT_FLOAT_EQ(p.rotationAddEnd, 6);
    // At the attracting point there is no pull: the zero vector normalises to (0, 0).
    p.update(0);
    EXPECT_EQ(p.gravity, KvVector2(0, 0));
    EXPECT_FLOAT_EQ(p.rotationAdd, 6); // EndLifeTimePer 0: the end speed at once
    // Past the end of its life the speed keeps changing.
    p.elapsed = 19;
    // Above the point, so its pull of 4 goes straight down. elapsed becomes 20, twice the life of
    // 10: the speed is 1 + 8 * 2 = 17 and gravity.y is -40 - 4 = -44.
    p.currentPosition = KvVector2(0, 5);
    p.update(1);
    EXPECT_FLOAT_EQ(p.speed, 1 + (9 - 1) * 2.0f);
    // Gravity times the time, then the point's pull of this one update.
    EXPECT_FLOAT_EQ(p.gravity.x, 0);
    EXPECT_FLOAT_EQ(p.gravity.y, -2 * 20.0f - 4);
}

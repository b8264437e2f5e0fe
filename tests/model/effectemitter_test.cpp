/*
 * Checks how an effect's elements fill a KvEffectEmitter and how that emitter then schedules and
 * moves its particles. Data runs one way: a behaviour writes parameters into the emitter,
 * precalculate2 turns them into the pattern, seed and start-frame tables, updateEmitter fills the
 * slots for a frame, and updateParticle places one particle from a slot's frames. A parameter that
 * feeds the tables has to be set before precalculate2, whereas tests that want a hand-made pattern
 * table replace it afterwards. Small cases use numbers worked out by hand; the larger ones compare
 * a hash, or a second emitter built from the same settings.
 */
#include "model/effect/effectbehavior.h"
#include "model/effect/effectelements.h"
#include "model/effect/effectemitter.h"

#include "effecttestsupport.h"
#include "support/fingerprint.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Radians per degree, pi / 180. Basic's angles come out of the fill in radians, so an expected 45
// degrees is written 45 * kRad, about 0.785.
constexpr float kRad = 0.017453292f;

// A behaviour of the emitter factory with only "Basic" in use.
class EmitterBehaviour : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs before myInst is used, because the behaviour takes its elements from that factory
        // on the next line.
        effecttest::expectFactories();
        behaviour.initializeAllModule(EmitterFuncFactory::myInst);
    }
    // Finds the element by its class's own kName and switches it on. The element stays on for
    // later fills in the same test until something clears inUse. EXPECT is used because a gtest
    // ASSERT returns without a value, which a function returning a reference cannot do.
    template <class T>
    T& use()
    {
        auto* element = dynamic_cast<T*>(behaviour.getModuleDataByName(T::kName));
        EXPECT_NE(element, nullptr) << T::kName;
        element->inUse = true;
        return *element;
    }
    // Gives a new emitter per call, so its values come from construction and from the elements in
    // use at that moment, not from an earlier fill. The tables are not built here; a test that
    // wants slots has to call precalculate2 itself.
    std::unique_ptr<KvEffectEmitter> filled()
    {
        auto e = std::make_unique<KvEffectEmitter>();
        behaviour.initializeParticle(e.get());
        return e;
    }
    KvEffectBehavior behaviour;
};

// Gathers the emitter's on/off switches so that one comparison covers them together. Callers
// compare with a vector of 15 false values, so a flag added here needs that length changed in both
// places.
std::vector<bool> flags(const KvEffectEmitter& e)
{
    return {e.gravityEnabled,      e.offsetEnabled,         e.rotationEnabled,
            e.rotationTransEnabled, e.tangentialEnabled,    e.initColorEnabled,
            e.transColorEnabled,   e.sizeEnabled,           e.transSizeEnabled,
            e.pointGravityEnabled, e.alphaFadeEnabled,      e.transSpeedEnabled,
            e.turnToDirectionEnabled, e.seedOverride,       e.infiniteEmit};
}

} // namespace

// Shifts left 13, right 17 and left 15, then divides the state by 2^32. From 1 the steps give
// 0x2001, 0x2001 and 0x1000A001, and 268476417 / 2^32 is the first expected value. The state is
// passed by reference and moves on with the draw. Zero is a fixed point: shifting and xoring zero
// gives zero, so such a state yields 0 for good.
TEST(EffectRandom, TheGeneratorIsAXorshiftOf13_17_15)
{
    uint32_t state = 1;
    EXPECT_FLOAT_EQ(genrand_float32(state), 0.0625095367f);
    EXPECT_FLOAT_EQ(genrand_float32(state), 0.2695313692f);
    state = 0;
    EXPECT_EQ(genrand_float32(state), 0.0f);
    EXPECT_EQ(state, 0u);
}

TEST_F(EmitterBehaviour, BasicAloneGivesItsDefaultsAndEveryFeatureOff)
{
    KvEffectEmitter e;
    // Flags that a file never set stay as construction or Basic leaves them.
    e.gravityEnabled = e.seedOverride = e.infiniteEmit = true;
    // Three flags went in as true. They have to come out false below, so the fill itself clears
    // them instead of relying on what construction set.
    behaviour.initializeParticle(&e);
    EXPECT_EQ(e.maxParticles, 20);
    EXPECT_EQ(e.priority, 64);
    EXPECT_EQ(e.emitterLife, 30);
    EXPECT_EQ(e.interval, 1);
    EXPECT_EQ(e.burstCount, 1);
    EXPECT_EQ(e.particleLifeMin, 30);
    EXPECT_EQ(e.particleLifeRange, 0);
    EXPECT_EQ(e.speedMin, 5);
    EXPECT_EQ(e.speedRange, 0);
    // Basic's direction is a quarter turn, 90 degrees, already converted to radians by the fill.
    EXPECT_FLOAT_EQ(e.angle, float(M_PI / 2));
    EXPECT_FLOAT_EQ(e.angleRange, 45 * kRad);
    EXPECT_EQ(e.scaleMin.x, 1);
    EXPECT_EQ(e.scaleMin.y, 1);
    EXPECT_EQ(e.whiteColor1, KvTColor<unsigned char>(255, 255, 255, 255));
    EXPECT_EQ(e.delay, 0);
    EXPECT_EQ(flags(e), std::vector<bool>(15, false));
    // Fields no element writes keep their construction values.
    EXPECT_EQ(e.seed, 7573u);
    EXPECT_EQ(e.initColorMin, KvTColor<unsigned char>(128, 128, 128, 255));
}

TEST_F(EmitterBehaviour, EachElementWritesItsFeature)
{
    // The element's seed is added to 7573: -1 gives 7572 and 0 gives 7573. The sum goes to seed as
    // well as overrideSeed, so the tables built later start from it.
    use<ParticleElementRndSeedChange>().seed = -1;
    auto e = filled();
    EXPECT_TRUE(e->seedOverride);
    EXPECT_EQ(e->overrideSeed, 7572u);
    EXPECT_EQ(e->seed, 7572u);
    use<ParticleElementRndSeedChange>().seed = 0;
    EXPECT_EQ(filled()->overrideSeed, 7573u);

    auto& colour = use<ParticleElementInitColor>();
    // The two colours are bounds in no particular order per channel. The fill takes the smaller
    // value as the minimum and the distance as the range: 255 and 0 give 0 and 255, while 128 and
    // 128 give 128 and 0. Channels are unsigned bytes, so a plain second-minus-first would wrap
    // for the first and last channels here.
    colour.color.value = KvTColor<unsigned char>(255, 0, 128, 255);
    colour.color.subvalue = KvTColor<unsigned char>(0, 255, 128, 128);
    // Basic is in use without being switched on, so it is fetched directly. Unlike the colours, a
    // speed pair is not sorted: {10, 4} becomes minimum 10 and range -6, and draws run from 10
    // down towards 4.
    dynamic_cast<ParticleElementBasic*>(behaviour.getBasicData())->speed = {10, 4};
    use<ParticleElementDelay>().delayTime = 12;
    // Given in percent of the life and stored as a share: 75 becomes 0.75. The fade limits below
    // stay in percent.
    use<ParticleElementRotationTrans>().endLifeTimePer = 75;
    use<ParticleElementAlphaFade>().disprange = {20, 80};
    use<ParticleInfiniteEmitEnabled>().calcGen = 7;
    e = filled();
    EXPECT_TRUE(e->initColorEnabled);
    EXPECT_EQ(e->initColorMin, KvTColor<unsigned char>(0, 0, 128, 128));
    EXPECT_EQ(e->initColorRange, KvTColor<unsigned char>(255, 255, 0, 127));
    EXPECT_EQ(e->speedMin, 10);
    EXPECT_EQ(e->speedRange, -6);
    EXPECT_EQ(e->delay, 12.0f);
    EXPECT_TRUE(e->rotationTransEnabled);
    EXPECT_FLOAT_EQ(e->rotationSpeedEndRate, 0.75f);
    EXPECT_TRUE(e->alphaFadeEnabled);
    EXPECT_EQ(e->fadeInEnd, 20);
    EXPECT_EQ(e->fadeOutStart, 80);
    EXPECT_TRUE(e->infiniteEmit);
    EXPECT_EQ(e->infiniteEmitValue, 7);

    // Out of use again, the features fall back to off.
    for (const char* name : {"OverWriteSeed", "init_vertexcolor", "Delay", "trans_rotation",
                             "trans_colorfade", "InfiniteEmit"})
        behaviour.getModuleDataByName(name)->inUse = false;
    // Delay has no flag of its own, so being off shows as a delay of 0; the 12 set earlier must
    // not survive in the element's place.
    e = filled();
    EXPECT_EQ(flags(*e), std::vector<bool>(15, false));
    EXPECT_EQ(e->delay, 0);
}

// Slot i starts at i / burst * interval plus the delay cut to whole frames. With burst 2, interval
// 5 and delay 10.7, slots 0 and 1 start at 10 and slot 2 at 15. The floor on a pattern's cycle is
// the time the emitter needs to fill its slots once, so a slot is not asked to restart before the
// others have had their turn.
TEST(EffectEmitter, SlotStartsFloorAndPatternSizesOfSmallEmitters)
{
    KvEffectEmitter e;
    e.maxParticles = 3;
    e.burstCount = 2;
    e.interval = 5;
    e.delay = 10.7f;
    e.particleLifeMin = 2;
    e.particleLifeRange = 3;
    e.precalculate2();
    EXPECT_EQ(e.slotStartFrames, (std::vector<int32_t>{10, 10, 15}));
    ASSERT_EQ(e.patterns.size(), 64u);
    // Lives 2 .. 4 all lie below the floor trunc(15 / 2 + 0.5) = 8.
    for (const emitPattern& p : e.patterns)
        EXPECT_EQ(p.cycle, 8) << p.uid;
    // Three seeds per particle: 3 * 3 = 9.
    EXPECT_EQ(e.seedTableSize, 9u);
    EXPECT_EQ(e.slotCount, 3u);

    // The expected table sizes are eight entries per particle with a minimum of 64: 9 particles
    // give 72 and 8 give exactly 64. Zero and negative counts still get the 64 entries, though
    // they have no slots.
    for (const auto& [count, entries] : std::vector<std::pair<int, size_t>>{
             {9, 72}, {8, 64}, {0, 64}, {-4, 64}}) {
        KvEffectEmitter f;
        f.maxParticles = count;
        f.precalculate2();
        EXPECT_EQ(f.patterns.size(), entries) << count;
        // The count is raised to 0 before the cast; casting -4 straight to size_t would give a
        // huge number.
        EXPECT_EQ(f.slotStates.size(), size_t(std::max(count, 0))) << count;
    }

    // A burst below 1 counts as 1; a life above the floor is its own cycle.
    KvEffectEmitter g;
    g.maxParticles = 2;
    // The burst divides both the start frames and the floor, so 0 has to become 1 before either is
    // computed. The emitter's own field is corrected too. With interval 1 the floor is trunc(2 / 1
    // + 0.5) = 2, well below the life of 40.
    g.burstCount = 0;
    g.interval = 1;
    g.particleLifeMin = 40;
    g.particleLifeRange = 0;
    g.precalculate2();
    EXPECT_EQ(g.burstCount, 1);
    EXPECT_EQ(g.slotStartFrames, (std::vector<int32_t>{0, 1}));
    // With a range of 0 the entries share the life 40, so the index 5 has no special meaning.
    EXPECT_EQ(g.patterns[5].cycle, 40);
}

// The table holds the generator's raw state after each step, not the float it returned: seed 1
// puts 0x1000A001 in the first entry. Two particles take six steps, and randState is left at the
// sixth, so an extra draw in that sequence would break this test and shift the particles that
// depend on the table.
TEST(EffectEmitter, TheSeedTableFollowsTheSeed)
{
    KvEffectEmitter e;
    e.maxParticles = 2;
    e.seed = 1;
    e.precalculate2();
    uint32_t state = 1;
    for (size_t k = 0; k < 6; ++k) {
        genrand_float32(state);
        EXPECT_EQ(e.seedTable[k], state) << k;
    }
    EXPECT_EQ(e.randState, state);
}

TEST(EffectEmitter, ParticleCountsBeyondTheCapAreCappedWithOneWarning)
{
    kvtest::LogLines log;
    KvEffectEmitter e;
    e.maxParticles = 1000000;
    e.precalculate2();
    // The cap is written back into maxParticles, so code that loops up to that field agrees with
    // the sizes of the slot and seed tables.
    EXPECT_EQ(e.maxParticles, kKvEffectMaxParticles);
    EXPECT_EQ(e.slotStates.size(), size_t(kKvEffectMaxParticles));
    EXPECT_EQ(e.seedTableSize, size_t(3 * kKvEffectMaxParticles));
    // Captured lines begin with their level and a colon. rfind with position 0 matches at the
    // start of the line only, so this counts level 2 messages and not lines that merely contain
    // "2:".
    EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                            [](const std::string& l) { return l.rfind("2:", 0) == 0; }),
              1);
    // A second build with more particles than the first gets slots for all of them.
    KvEffectEmitter f;
    f.maxParticles = 2;
    f.precalculate2();
    f.maxParticles = 50;
    f.precalculate2();
    // Updating after the rebuild makes the emitter go through the larger slot set, so tables still
    // sized for two particles would show here.
    f.updateEmitter(10, 0);
    EXPECT_EQ(f.slotStates.size(), 50u);
}

namespace {
// The first two fields are the input and the rest what slot 0 must hold afterwards.
struct SlotCase {
    bool infinite;
    double time;
    int cycleIndex, start, end, alive, born;
};
} // namespace

// With life 5 and cycle 8 the cycle index is the time divided by 8: frame 26 is in cycle 3, which
// runs from 24 to 29 with the end excluded. At 33 cycle 4 would start at 32, after the emitter's
// life of 30, so a finite emitter keeps the frames of its last cycle, 24 to 29, with both flags
// off, while an infinite one moves on to 32 to 37. At 29 the finite slot is still born but no
// longer alive; in the infinite cases both flags agree.
TEST(EffectEmitter, SlotFlagsInsideAtTheEndOfAndPastTheEmittersLife)
{
    const SlotCase cases[] = {
        {false, 26, 3, 24, 29, 1, 1}, {false, 29, 3, 24, 29, 0, 1},
        {false, 33, 4, 24, 29, 0, 0}, {false, -1, 0, 0, 5, 0, 0},
        {false, 0, 0, 0, 5, 1, 1},    {true, 26, 3, 24, 29, 1, 1},
        {true, 29, 3, 24, 29, 0, 0},  {true, 33, 4, 32, 37, 1, 1},
        {true, -1, 0, 0, 5, 0, 0},    {true, 1000, 125, 1000, 1005, 1, 1},
    };
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.infinite ? "infinite" : "finite") << " at " << c.time);
        KvEffectEmitter e;
        e.maxParticles = 1;
        e.emitterLife = 30;
        e.infiniteEmit = c.infinite;
        e.precalculate2();
        // One entry: life 5, cycle 8.
        e.patterns.assign(1, emitPattern{0, 5, 8});
        // The table was replaced after precalculate2, which would otherwise have overwritten it.
        // With a single entry, whatever key the slot computes leads to that entry.
        e.updateEmitter(c.time, 0);
        const particleSlotState& s = *e.getParticleDataFromID(0);
        EXPECT_EQ(s.cycleIndex, c.cycleIndex);
        EXPECT_EQ(s.startFrame, c.start);
        EXPECT_EQ(s.endFrame, c.end);
        EXPECT_EQ(s.alive, c.alive);
        EXPECT_EQ(s.born, c.born);
    }
    // A cycle of 0 never starts its slot.
    KvEffectEmitter e;
    e.maxParticles = 1;
    e.precalculate2();
    e.patterns.assign(1, emitPattern{0, 0, 0});
    e.updateEmitter(3, 0);
    EXPECT_EQ(e.getParticleDataFromID(0)->born, 0);
}

// Recomputes the particle by hand. The private generator starts at the emitter's seed plus the
// seed table entry for the particle, and the draws are taken in a fixed order, angle before speed.
// Swapping them would give other particles for the same seed.
TEST(EffectEmitter, AParticleWithEveryFeatureOffMovesInAStraightLine)
{
    KvEffectEmitter e;
    e.maxParticles = 1;
    e.seed = 99;
    e.angle = 0.5f;
    e.angleRange = 0.25f;
    e.speedMin = 2;
    e.speedRange = 3;
    e.position = KvVector2(10, -4);
    e.precalculate2();
    particleDrawData p;
    p.id = 0;
    p.startFrame = 5;
    p.endFrame = 25;
    e.updateParticle(12, &p, false);
    uint32_t state = 99 + uint32_t(e.seedTable[0]);
    // The range is centred on the angle: 0.5 with a range of 0.25 spans about 0.375 to 0.625. The
    // speed below is not centred and runs from 2 to about 5.
    const float a = genrand_float32(state) * 0.25f + (-0.5f * 0.25f) + 0.5f;
    const float s = genrand_float32(state) * 3 + 2;
    // Seven is the age, frame 12 minus start frame 5. The position is a function of the age, not a
    // sum over earlier frames, so a particle can be asked for at whichever frame is wanted.
    EXPECT_FLOAT_EQ(p.x, s * std::cos(a) * 7 + 10);
    EXPECT_FLOAT_EQ(p.y, s * std::sin(a) * 7 - 4);
    EXPECT_EQ(p.rotation, 0);
    EXPECT_EQ(p.direction, 0);
    EXPECT_EQ(p.color, KvTColor<unsigned char>(255, 255, 255, 255));
    EXPECT_EQ(p.scale.x, 1);
    EXPECT_EQ(p.scale.y, 1);

    // A particle of no length is left as the caller made it.
    particleDrawData q;
    q.x = 42;
    q.startFrame = q.endFrame = 3;
    e.updateParticle(4, &q, false);
    EXPECT_EQ(q.x, 42);
}

TEST(EffectEmitter, OffsetDrawsComeBeforeRotationAndTheFadeFollowsTheLife)
{
    KvEffectEmitter e;
    e.maxParticles = 1;
    e.rotationEnabled = true;
    e.rotationRange = 360;
    e.precalculate2();
    particleDrawData p;
    p.startFrame = 0;
    p.endFrame = 10;
    e.updateParticle(0, &p, false);
    const float without = p.rotation;
    // The offset's own minimum and range are left as constructed. What matters is that switching
    // it on takes draws ahead of the rotation, so the rotation receives a later number of the same
    // sequence.
    e.offsetEnabled = true;
    e.updateParticle(0, &p, false);
    EXPECT_NE(p.rotation, without);

    KvEffectEmitter f;
    f.maxParticles = 1;
    f.alphaFadeEnabled = true;
    f.fadeInEnd = 20;
    f.fadeOutStart = 80;
    f.precalculate2();
    // The life is 100 frames, so percentages and frames coincide. At 10 the fade-in is half done,
    // 255 * 0.5 = 127.5, cut to 127; at 90 half of the last 20 frames remain, which gives 127
    // again. Both limits, 20 and 80, already have full alpha.
    for (const auto& [time, alpha] :
         std::vector<std::pair<float, int>>{{10, 127}, {20, 255}, {50, 255}, {80, 255}, {90, 127}}) {
        particleDrawData q;
        q.startFrame = 0;
        q.endFrame = 100;
        f.updateParticle(time, &q, false);
        EXPECT_EQ(q.color.a, alpha) << time;
    }
    // A fade-out starting at 100 has no width to divide by, so it must count as no fade-out: one
    // frame before the end the alpha is still 255.
    f.fadeOutStart = 100;
    particleDrawData q;
    q.startFrame = 0;
    q.endFrame = 100;
    f.updateParticle(99, &q, false);
    EXPECT_EQ(q.color.a, 255);
}

TEST(EffectEmitter, TurnToDirectionFacesTheMotion)
{
    KvEffectEmitter e;
    e.maxParticles = 1;
    e.speedMin = 4;
    e.angle = 0; // along +x
    e.turnToDirectionEnabled = true;
    e.precalculate2();
    particleDrawData p;
    p.startFrame = 0;
    p.endFrame = 10;
    // The direction is measured from the motion reversed, so moving along +x gives pi + pi / 2,
    // about 4.712, and not pi / 2.
    e.updateParticle(3, &p, false);
    // Backwards along -x is half a turn from +x, plus a quarter turn.
    EXPECT_NEAR(p.direction, float(M_PI) + float(M_PI / 2), 1e-5);
}

// The shorter life comes first, and uid decides between equal lives. Both argument orders are
// tried because a sort needs a strict order, where the two calls may not both be true. The
// tie-break also makes the sorted table independent of how a sort treats equal lives.
TEST(EffectEmitter, PatternsOrderByLifeThenUid)
{
    EXPECT_TRUE(compare_life({3, 10, 0}, {1, 12, 0}));
    EXPECT_FALSE(compare_life({1, 12, 0}, {3, 10, 0}));
    EXPECT_TRUE(compare_life({1, 10, 0}, {3, 10, 0}));
    EXPECT_FALSE(compare_life({3, 10, 0}, {1, 10, 0}));
}

TEST(EffectEmitter, BehavioursHandTheLegacyEventsOnlyToElementsInUse)
{
    effecttest::expectFactories();
    struct Counting : KvEffectElementBase {
        // The copy needs the name set, because lookups go by name and a new Counting has none.
        // calls is left out, so a new instance starts counting from 0.
        KvEffectElementBase* NewInstance() const override
        {
            auto* copy = new Counting;
            copy->setName(name());
            return copy;
        }
        void UpdateEmmiter(KvEffectRenderEmitter*) override { ++calls; }
        void InitializeParticle(KvEffectRenderEmitter*, KvEffectRenderParticle*) override { ++calls; }
        void UpdateParticle(KvEffectRenderParticle*) override { ++calls; }
        void ToolGuideDraw(KvEffectRenderEmitter*) override { ++calls; }
        int calls = 0;
    };
    EffectFuncFactoryBase factory;
    auto* used = new Counting;
    used->setName("Basic");
    auto* unused = new Counting;
    unused->setName("Other");
    factory.addModule(used);
    factory.addModule(unused);
    KvEffectBehavior behaviour;
    behaviour.initializeAllModule(&factory);
    // Four events are sent once each, so the element in use must count 4. Null arguments are fine
    // here because Counting looks at none of them.
    behaviour.updateEmmiter(nullptr);
    behaviour.initializeParticle(nullptr, nullptr);
    behaviour.updateParticle(nullptr, nullptr);
    behaviour.drawToolGuide(nullptr);
    // The counters are read from what the behaviour holds under each name, not through used and
    // unused, which were handed to the factory. Neither inUse was set here: "Basic" is on by
    // default and "Other" is not.
    auto* basic = dynamic_cast<Counting*>(behaviour.getModuleDataByName("Basic"));
    auto* other = dynamic_cast<Counting*>(behaviour.getModuleDataByName("Other"));
    ASSERT_NE(basic, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(basic->calls, 4);
    EXPECT_EQ(other->calls, 0);
}

namespace {

using kvtest::Fingerprint;

} // namespace

namespace {

// Four emitters with every parameter in use, and their branches (a rotation change with and
// without its end time, a point that attracts and one that repels, a fade to the end).
std::vector<std::unique_ptr<KvEffectEmitter>> everyParameterEmitters()
{
    std::vector<std::unique_ptr<KvEffectEmitter>> list;
    for (int k = 0; k < 4; ++k) {
        auto e = std::make_unique<KvEffectEmitter>();
        e->maxParticles = 300;
        // Burst and interval vary so that the cycle floor falls differently against the lives.
        // Emitter 0 has a floor of 300 * 1 / 3 = 100 and lives of 20 to 99, all below it; emitter
        // 2 has a floor of 60 and lives of 40 to 119, so some entries use their own life as the
        // cycle.
        e->burstCount = 3 + k;
        e->interval = 1 + k % 2;
        e->emitterLife = 400;
        e->infiniteEmit = k == 3;
        e->particleLifeMin = 20 + 10 * k;
        e->particleLifeRange = 80;
        e->speedMin = 0.5f;
        e->speedRange = 3;
        e->angle = 1.2f * static_cast<float>(k);
        e->angleRange = 2.5f;
        e->gravityEnabled = true;
        e->gravity = KvVector2(0.01f, -0.04f);
        e->offsetEnabled = k != 1;
        e->offsetMin = KvVector2(-10, -5);
        e->offsetRange = KvVector2(20, 10);
        e->rotationEnabled = true;
        e->rotationRange = 360;
        e->rotationSpeedMin = -2;
        e->rotationSpeedRange = 4;
        e->rotationTransEnabled = k != 0;
        e->rotationSpeedFactor = 3;
        // Emitter 1 takes the branch without an end time. Emitter 0 has this feature off, so the
        // 0.4 is exercised by emitters 2 and 3.
        e->rotationSpeedEndRate = k == 1 ? 0 : 0.4f;
        e->tangentialEnabled = k != 2;
        e->tangentialMin = -0.5f;
        e->tangentialRange = 1;
        e->initColorEnabled = true;
        // Minimum plus range stays within 255 in each channel, here and in the second colour
        // below, so a drawn byte cannot wrap.
        e->initColorMin = KvTColor<unsigned char>(0, 20, 40, 128);
        e->initColorRange = KvTColor<unsigned char>(255, 200, 100, 127);
        e->transColorEnabled = k != 3;
        e->transColorMin = KvTColor<unsigned char>(200, 0, 10, 0);
        e->transColorRange = KvTColor<unsigned char>(55, 255, 30, 255);
        e->sizeEnabled = true;
        e->scaleMin = KvVector2(0.5f, 0.25f);
        e->scaleRange = KvVector2(1, 2);
        e->scaleFactorMin = 0.5f;
        e->scaleFactorRange = 1;
        e->transSizeEnabled = k % 2 == 0;
        e->endScaleMin = KvVector2(2, 3);
        e->endScaleRange = KvVector2(1, 1);
        e->endScaleFactorMin = 1;
        e->endScaleFactorRange = 0.5f;
        e->pointGravityEnabled = k >= 2;
        e->pointGravityPosition = KvVector2(40, -30);
        // The point is active for emitters 2 and 3 only: 2 attracts with 0.7 and 3 repels with
        // -0.2.
        e->pointGravityPower = k == 2 ? 0.7f : -0.2f;
        e->alphaFadeEnabled = true;
        e->fadeInEnd = 10;
        e->fadeOutStart = k == 1 ? 100 : 70;
        e->transSpeedEnabled = k != 0;
        e->endSpeedMin = 0;
        e->endSpeedRange = 5;
        e->turnToDirectionEnabled = k != 1;
        e->directionOffset = 15;
        e->position = KvVector2(5.0f * static_cast<float>(k), -3);
        e->seed = 7573u * static_cast<uint32_t>(k + 1);
        // Has to come last, since the tables are derived from the counts, lives, timing and seed
        // set above.
        e->precalculate2();
        list.push_back(std::move(e));
    }
    return list;
}

// What every particle of those emitters hashes to over 600 frames, the generator after each
// particle included.
constexpr uint64_t kEveryParameterPrint = 0xb163343144dbc14full;

// The hash depends on the order of these calls, and two tests expect the same constant, so both go
// through here. The generator is passed separately because the batch test has to save it before a
// later particle replaces it.
void addParticle(Fingerprint& print, const particleDrawData& p, uint32_t generator)
{
    print.add(p.x);
    print.add(p.y);
    print.add(p.rotation);
    print.add(p.direction);
    print.add(p.color);
    print.add(p.scale);
    print.add(generator);
}

} // namespace

// Emitters with every parameter in use, and their branches (a rotation change with and
// without its end time, a point that attracts and one that repels, a fade to the end),
// drawn over 600 frames: every particle, and the generator after it, hash to what they
// always gave, so a faster step cannot change a particle or the random sequence.
TEST(EffectEmitter, EveryParameterGivesTheSameParticlesFrameAfterFrame)
{
    std::vector<std::unique_ptr<KvEffectEmitter>> list = everyParameterEmitters();
    Fingerprint print;
    int drawn = 0;
    // Samples 200 frames, three apart, which covers the finite emitters' life of 400 and the time
    // after it.
    for (int frame = 0; frame < 600; frame += 3) {
        for (size_t k = 0; k < list.size(); ++k) {
            KvEffectEmitter& e = *list[k];
            e.updateEmitter(frame, static_cast<int>(k));
            for (int i = 0; i < e.maxParticles; ++i) {
                const particleSlotState* slot = e.getParticleDataFromID(i);
                // Dead slots are hashed too, so a change in which slots are alive changes the
                // print even where no particle is drawn.
                print.add(slot->alive);
                if (!slot->alive)
                    continue;
                particleDrawData p;
                // The id grows with the cycle, so a slot's next particle uses other random numbers
                // than its last one: slot 3 has id 5 in cycle 2. The parent id, 0, 11, 22 or 33,
                // separates the emitters as well.
                p.id = slot->cycleIndex + i;
                p.parentId = static_cast<int32_t>(k) * 11;
                p.startFrame = static_cast<int32_t>(slot->startFrame);
                p.endFrame = static_cast<int32_t>(slot->endFrame);
                // Half a frame past the slot's update, so ages are fractional and a step that
                // worked in whole frames would show.
                e.updateParticle(static_cast<float>(frame) + 0.5f, &p, false);
                addParticle(print, p, e.randState);
                ++drawn;
            }
        }
    }
    // Guards the hash against becoming trivial: of at most 200 * 4 * 300 = 240000 slots visited,
    // more than 50000 must yield a particle.
    EXPECT_GT(drawn, 50000);
    EXPECT_EQ(print.hash, kEveryParameterPrint);
}

// The same emitters and frames with the particles taken in batches of every size from one to
// a full batch: the same hash, so a batch gives each particle and the generator after it
// exactly as one particle at a time does.
TEST(EffectEmitter, BatchesGiveTheSameParticlesAsOneAtATime)
{
    std::vector<std::unique_ptr<KvEffectEmitter>> list = everyParameterEmitters();
    Fingerprint print;
    particleDraws draws;
    // Carried across frames and emitters instead of starting again, so the batch sizes go through
    // their whole round even when few particles are alive.
    int size = 1;
    std::vector<particleDrawData> live;
    std::vector<uint32_t> generator;
    for (int frame = 0; frame < 600; frame += 3) {
        for (size_t k = 0; k < list.size(); ++k) {
            KvEffectEmitter& e = *list[k];
            e.updateEmitter(frame, static_cast<int>(k));
            live.clear();
            for (int i = 0; i < e.maxParticles; ++i) {
                const particleSlotState* slot = e.getParticleDataFromID(i);
                if (!slot->alive)
                    continue;
                particleDrawData& p = live.emplace_back();
                p.id = slot->cycleIndex + i;
                p.parentId = static_cast<int32_t>(k) * 11;
                p.startFrame = static_cast<int32_t>(slot->startFrame);
                p.endFrame = static_cast<int32_t>(slot->endFrame);
            }
            generator.assign(live.size(), 0);
            const float time = static_cast<float>(frame) + 0.5f;
            for (size_t first = 0; first < live.size(); first += static_cast<size_t>(size)) {
                // The size changes before it is used, and the loop's increment then adds this same
                // new value, so batches neither overlap nor leave gaps. After kKvEffectBatch it
                // returns to 1. The last batch is cut to the particles that remain.
                size = size % kKvEffectBatch + 1;
                const int n = static_cast<int>(std::min(live.size() - first, static_cast<size_t>(size)));
                // Prepares the random values of n particles in draws. updateParticle then finishes
                // one lane at a time from them, so draws must not be refilled until the lanes of
                // this batch are done.
                e.drawParticles(time, &live[first], n, draws);
                // Lanes in reverse: each gives its own particle whatever came before.
                for (int j = n - 1; j >= 0; --j) {
                    e.updateParticle(&live[first + static_cast<size_t>(j)], draws, j);
                    // Saved at once, because the next lane sets randState to its own generator.
                    generator[first + static_cast<size_t>(j)] = e.randState;
                }
            }
            // A second pass over the slots is needed because the expected hash mixes alive flags
            // and particles in slot order. live was filled in that order, so a running index finds
            // the right particle.
            size_t next = 0;
            for (int i = 0; i < e.maxParticles; ++i) {
                const particleSlotState* slot = e.getParticleDataFromID(i);
                print.add(slot->alive);
                if (!slot->alive)
                    continue;
                const particleDrawData& p = live[next];
                addParticle(print, p, generator[next]);
                ++next;
            }
        }
    }
    EXPECT_EQ(print.hash, kEveryParameterPrint);

    // A particle of no length is left as it was, and so is the generator.
    KvEffectEmitter& e = *list[0];
    particleDrawData pair[2];
    pair[0].id = 3;
    pair[0].endFrame = 40;
    pair[1].id = 4;
    pair[1].startFrame = pair[1].endFrame = 12;
    pair[1].x = 7;
    e.drawParticles(20, pair, 2, draws);
    e.updateParticle(&pair[0], draws, 0);
    // Lane 0 is an ordinary particle and leaves a known generator state. Lane 1 starts and ends at
    // frame 12 and must change neither that state nor its own x of 7.
    const uint32_t after = e.randState;
    e.updateParticle(&pair[1], draws, 1);
    EXPECT_EQ(pair[1].x, 7);
    EXPECT_EQ(pair[1].y, 0);
    EXPECT_EQ(e.randState, after);
}

namespace {

// A change made to an emitter between two frames.
enum class Change { None, Seed, Lives, Fewer, Infinite, Pattern };

// Changes that feed the tables break out of the switch and rebuild. Infinite only flips a flag
// read at update time, and Pattern edits the built table, which a rebuild would overwrite; both
// therefore return early. Infinite is a toggle, so applying it twice restores the first mode.
void apply(KvEffectEmitter& e, Change change)
{
    switch (change) {
    case Change::None: return;
    case Change::Seed: e.seed = 99991; break;
    case Change::Lives: e.particleLifeMin = 60; e.particleLifeRange = 5; break;
    case Change::Fewer: e.maxParticles = 9; break;
    case Change::Infinite: e.infiniteEmit = !e.infiniteEmit; return;
    // (A cycle of 0 leaves its slot's frames as they were, so it is not among these.)
    case Change::Pattern: e.patterns[3].cycle = 1; e.patterns[5].cycle = 500; return;
    }
    e.precalculate2();
}

// The floor is trunc(40 * 2 / 3 + 0.5) = 27 and lives run from 5 to 24, so the cycles start out as
// 27. In a finite emitter without delay, a second cycle begins before frame 30 only for slots
// starting at 0 or 2, which puts slots that repeat next to slots that do not.
std::unique_ptr<KvEffectEmitter> slotEmitter(bool infinite, float delay)
{
    auto e = std::make_unique<KvEffectEmitter>();
    e->maxParticles = 40;
    e->burstCount = 3;
    e->interval = 2;
    e->emitterLife = 30;
    e->particleLifeMin = 5;
    e->particleLifeRange = 20;
    e->delay = delay;
    e->infiniteEmit = infinite;
    e->precalculate2();
    return e;
}

// The change is applied before the update at this time. The defaults let a plain frame be written
// as {10}.
struct FrameStep {
    double time;
    int slide = 0;
    Change change = Change::None;
};

// Both ends are included, so 0 to 40 by 0.5 gives 81 frames. A negative step runs downwards and
// needs from at or above to; a step of 0 would not end. The steps in use are exact in binary, so
// the last frame is not lost to rounding.
std::vector<FrameStep> steps(double from, double to, double by)
{
    std::vector<FrameStep> out;
    for (double t = from; by > 0 ? t <= to : t >= to; t += by)
        out.push_back({t});
    return out;
}

} // namespace

// One emitter taken through frames in many orders gives, at every frame, the slots a new
// emitter with the same parameters gives when asked that frame alone: what a slot remembers
// of the frame before never shows.
TEST(EffectEmitter, SlotsAtAnyFrameMatchAFreshEmitterWhateverCameBefore)
{
    using C = Change;
    struct Case {
        const char* name;
        bool infinite;
        float delay;
        std::vector<FrameStep> frames;
    };
    const Case cases[] = {
        {"forwards", false, 0, steps(0, 90, 1)},
        {"forwards, infinite", true, 0, steps(0, 200, 1)},
        {"backwards", false, 0, steps(90, 0, -1)},
        {"backwards, infinite", true, 3, steps(200, -4, -1)},
        {"half frames", true, 0, steps(0, 40, 0.5)},
        {"jumps", true, 0, {{5}, {200}, {3}, {1000}, {17}, {16}, {100000}, {2}, {1e6 + 0.5}}},
        {"repeats", false, 0, {{10}, {10}, {10}, {11}, {11}, {40}, {40}, {39}}},
        {"before the start", true, 5, {{-5}, {-1}, {0}, {3}, {-20}, {7}, {-0.5}, {6}}},
        {"beyond 32 bits", true, 0, {{5e9}, {5e9 + 1}, {5e9 + 1}, {3}, {9e12}}},
        // The last slide's key wraps past 32 bits at slot 10.
        {"slides", true, 0,
         {{10, 0}, {10, 1}, {11, 7}, {11, 1000000}, {12, -3}, {12, 0}, {13, -323271010}}},
        {"parameters change",
         false,
         0,
         {{10}, {11, 0, C::Seed}, {12}, {12, 0, C::Lives}, {13}, {14, 0, C::Fewer}, {15},
          {15, 0, C::Infinite}, {40}, {41, 0, C::Pattern}, {42}, {42, 0, C::Infinite}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This emitter lives through the whole case, while the one it is compared with is made
        // anew at each step.
        std::unique_ptr<KvEffectEmitter> e = slotEmitter(c.infinite, c.delay);
        std::vector<Change> changes;
        for (const FrameStep& step : c.frames) {
            SCOPED_TRACE(testing::Message() << "frame " << step.time << " slide " << step.slide);
            apply(*e, step.change);
            changes.push_back(step.change);
            e->updateEmitter(step.time, step.slide);

            std::unique_ptr<KvEffectEmitter> fresh = slotEmitter(c.infinite, c.delay);
            // Replays the whole list of changes, not just the latest, because they add up: a new
            // seed still applies after the lives change, and two toggles cancel.
            for (Change change : changes)
                apply(*fresh, change);
            fresh->updateEmitter(step.time, step.slide);
            // The sizes are compared first, since the loop indexes both vectors by the new
            // emitter's size, and a change to fewer particles shrinks it from 40 to 9.
            ASSERT_EQ(e->slotStates.size(), fresh->slotStates.size());
            for (size_t i = 0; i < fresh->slotStates.size(); ++i) {
                const particleSlotState& a = e->slotStates[i];
                const particleSlotState& b = fresh->slotStates[i];
                ASSERT_EQ(a.cycleIndex, b.cycleIndex) << "slot " << i;
                ASSERT_EQ(a.startFrame, b.startFrame) << "slot " << i;
                ASSERT_EQ(a.endFrame, b.endFrame) << "slot " << i;
                ASSERT_EQ(a.alive, b.alive) << "slot " << i;
                ASSERT_EQ(a.born, b.born) << "slot " << i;
            }
        }
    }
}

// Slot i of slide s takes the pattern entry (s * 7573 + i) % count, the key in 32 bits: here
// each entry's life is its index, read back from the slots' frames, for slides whose keys
// wrap past 32 bits within the emitter or not at all.
TEST(EffectEmitter, EachSlotTakesTheEntryItsKeyNames)
{
    for (const int slide : {0, 1, 5, -3, 1000000, -323271010}) {
        SCOPED_TRACE(testing::Message() << "slide " << slide);
        KvEffectEmitter e;
        e.maxParticles = 40;
        e.infiniteEmit = true;
        e.precalculate2();
        // Lives are index + 1, so entry 0 still has a length. The long cycle keeps each slot in
        // its first cycle at frame 0, and end minus start then reads back the entry.
        for (size_t k = 0; k < e.patterns.size(); ++k)
            e.patterns[k] = emitPattern{0, static_cast<int32_t>(k) + 1, 100000};
        e.updateEmitter(0, slide);
        for (uint32_t i = 0; i < 40; ++i) {
            const particleSlotState& s = *e.getParticleDataFromID(static_cast<int>(i));
            // Unsigned arithmetic wraps by definition, which a signed product would not. With 320
            // entries, slide 1 gives slot 0 the entry 7573 % 320 = 213. Slide -323271010 gives
            // slot 0 the key 2^32 - 10, and slot 10 wraps to key 0 and life 1; a 64-bit key would
            // give entry 256 there.
            const uint32_t key = static_cast<uint32_t>(slide) * 7573u + i;
            EXPECT_EQ(s.endFrame - s.startFrame, key % e.patterns.size() + 1) << "slot " << i;
        }
    }
}

/*
 * Moves emitters and particles of the legacy renderer forward one step and has the atom maker
 * create new ones. Both kinds need Initialize first: it finds the particle node or the emitter and
 * lets the behaviour set the start values. update then advances the clocks and positions, with the
 * behaviour called in the middle, and genarate spends the time gathered. A new atom is
 * initialized, updated and asked for its own children within the call that makes it, so one call
 * can descend through several levels of the node tree. The maker hands out the atoms; this code
 * frees none of them.
 */
#include "model/effect/effectrenderatom.h"

#include "model/effect/effectbehavior.h"
#include "model/effect/effectmodel.h"

#include <cmath>

namespace {

// The last two entries are equal, so seeds 30 and 31 give the same random sequence.
constexpr uint32_t kSeedTable[32] = {485,  583,  814,  907,  1311, 1901, 2236, 3051,
                                     3676, 4338, 4671, 4775, 4928, 4960, 5228, 5591,
                                     5755, 5825, 5885, 5967, 6014, 6056, 6399, 6938,
                                     7553, 8280, 8510, 8641, 8893, 9043, 31043, 31043};

} // namespace

// No seed maps to zero: seed 0 becomes 485. A zero state would make the xorshift return zero for
// ever.
uint32_t KvLegacyEffectSeed(unsigned seed)
{
    return seed <= 31 ? kSeedTable[seed] : seed;
}

uint32_t KvLegacyEffectXorshift(uint32_t& state)
{
    // From state 1 the three shifts give 8193, 8193 and 268476417, which is both stored and
    // returned.
    uint32_t x = state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 15;
    state = x;
    return x;
}

void KvEffectRenderAtom::resetAtom_()
{
    position = KvVector3(0, 0, 0);
    rotation = 0;
    scale = KvVector2(1, 1);
    parent = nullptr;
    isLive = true;
    isInit = false;
    isCreateChild = false;
    life = 10;
    remaining = 1;
}

// The emitter and particle overrides do not call this, so the parent they were given is still set
// when they run.
void KvEffectRenderAtom::Initialize()
{
    resetAtom_();
}

// The plain seed is kept beside the mapped state because particles pass it on when they create
// child atoms.
void KvEffectRenderEmitter::setMySeed(unsigned newSeed)
{
    seed = newSeed;
    randState = KvLegacyEffectSeed(newSeed);
}

void KvEffectRenderEmitter::Initialize()
{
    // A second call changes nothing, so the behaviour's start runs once until isInit is reset.
    if (!isInit) {
        if (node) {
            // Later "Particle" children win.
            for (auto* child = node->firstChild(); child; child = child->nextSibling()) {
                auto* effectChild = dynamic_cast<KvEffectNode*>(child);
                if (effectChild && effectChild->typeName() == "Particle")
                    particleNode = effectChild;
            }
            // Runs after the particle node is found and before the timer is filled, so an interval
            // set by the behaviour already counts for the first generation.
            if (KvEffectBehavior* behavior = node->behavior())
                behavior->initalize(this);
        }
        intervalTimer = interval;
    }
    isInit = true;
}

// Returns false only when an atom could not be made. With interval 2, timer 5 and burst count 3 it
// runs two rounds, up to six particles, and leaves 1 on the timer.
bool KvEffectRenderEmitter::genarate(IKvEffectAtomMaker* maker)
{
    if (!generateEnabled || !isLive)
        return true;
    const int n = burstCount >= 2 ? burstCount : 1;
    // A working copy that is never written back. particleCount itself is rebuilt by countParticle,
    // where the emitter sets zero and its particles add one each, so the emitter must be counted
    // first.
    int64_t c = particleCount;
    // A zero interval would never empty the timer; the repetition cap ends it.
    for (int repeat = 0; intervalTimer >= interval && repeat < kKvLegacyMaxRepeats; ++repeat) {
        for (int i = 0; i < n; ++i) {
            if (c < maxParticles && particleNode) {
                KvEffectRenderAtom* particle = maker->CreateAtom(0, this, particleNode);
                if (!particle)
                    return false;
                particle->Initialize();
                particle->update(maker->atomFrameDelta());
                if (!particle->genarate(maker))
                    return false;
                ++c;
            }
        }
        // Time is spent even when the particle limit blocked the round, so no backlog bursts out
        // once there is room again.
        intervalTimer -= interval;
    }
    return true;
}

void KvEffectRenderEmitter::update(float delta)
{
    elapsed += delta;
    remaining = life - elapsed;
    intervalTimer += delta;
    if (parent) {
        position = parent->position;
        rotation = parent->rotation;
        scale = parent->scale;
    }
    // The behaviour runs after the parent's placement is copied and before the batch is filled, so
    // its changes to either survive this step.
    KvEffectBehavior* behavior = node ? node->behavior() : nullptr;
    if (behavior)
        behavior->updateEmmiter(this);
    if (drawBatch) {
        drawBatch->priority = priority;
        drawBatch->cell = cell;
        if (behavior)
            drawBatch->blendType = behavior->blendType;
    }
}

void KvEffectRenderParticle::Initialize()
{
    if (isInit)
        return;
    emitter = dynamic_cast<KvEffectRenderEmitter*>(parent);
    cell = emitter ? emitter->cell : nullptr;
    if (emitter && emitter->node) {
        // The behaviour is that of the emitter's node, not of the particle's own node.
        behavior = emitter->node->behavior();
        if (behavior)
            behavior->initializeParticle(emitter, this);
        isInit = true;
    } else {
        // With isInit still false, update and genarate do nothing for this particle.
        remaining = 0;
    }
}

bool KvEffectRenderParticle::genarate(IKvEffectAtomMaker* maker)
{
    if (!isInit || isCreateChild)
        return true;
    if (emitter && node) {
        int made = 0;
        for (auto* child = node->firstChild(); child; child = child->nextSibling()) {
            // 201 children are made; a 202nd ends the call with false.
            if (made == kKvLegacyMaxRepeats)
                return false;
            ++made;
            // The cast is unchecked: every child under a particle node must be a KvEffectNode.
            KvEffectRenderAtom* atom =
                maker->CreateAtom(emitter->seed, this, static_cast<KvEffectNode*>(child));
            if (!atom)
                return false;
            atom->Initialize();
            atom->update(maker->atomFrameDelta());
            atom->genarate(maker);
        }
    }
    isCreateChild = true;
    return true;
}

namespace {

// The step's parts, in line in update: they run per particle per step.
void stepDelta(KvEffectRenderParticle& p, float delta)
{
    p.rotation += p.rotationAdd * delta;
    p.elapsed += delta;
    p.remaining = p.life - p.elapsed;
    // KvVector2::normalize written out: it starts the step's longest chain.
    const float x = p.currentPosition.x;
    const float y = p.currentPosition.y;
    const float len = std::sqrt(x * x + y * y);
    float ux = 0;
    float uy = 0;
    // At the origin there is no direction, so the tangential part stays zero instead of dividing
    // by zero.
    if (len != 0.0f) {
        const float inv = 1.0f / len;
        ux = x * inv;
        uy = y * inv;
    }
    // Turns the unit vector: position (3, 4) gives (0.6, 0.8), and with tangentialCos 0 and
    // tangentialAccel 1 the result is (-0.8, 0.6), at right angles to it.
    p.tangential.x = ux * p.tangentialCos - uy * p.tangentialAccel;
    p.tangential.y = ux * p.tangentialAccel + p.tangentialCos * uy;
}

void stepForce(KvEffectRenderParticle& p, float delta)
{
    p.previousPosition = p.currentPosition;
    // Gravity enters as a velocity. Gravity (0, 1), direction (1, 0), speed 3 and no tangential
    // part give v = (3, 1), so a delta of 2 moves the particle by (6, 2).
    p.force = p.gravity;
    const KvVector2 v(p.force.x + (p.direction.x * p.speed + p.tangential.x),
                      p.force.y + (p.speed * p.direction.y + p.tangential.y));
    if (p.turnToDirection) {
        KvVector2 unit;
        KvVector2::normalize(v, unit);
        p.directionAngle = KvVector2::get_angle_360_unit(KvVector2(1, 0), unit) - 1.5707964f;
    } else {
        p.directionAngle = 0;
    }
    p.currentPosition.x += v.x * delta;
    p.currentPosition.y += v.y * delta;
}

} // namespace

void KvEffectRenderParticle::update(float delta)
{
    if (!isInit)
        return;
    position.x = currentPosition.x;
    position.y = currentPosition.y;
    if (parent)
        scale = parent->scale;
    // Starts again from the start colour each step, so the behaviour's colour change does not add
    // up.
    color = startColor;
    if (!emitter)
        return;
    // The order matters: the behaviour sees the new elapsed time, and what it sets for speed,
    // direction or gravity already drives the move in stepForce.
    stepDelta(*this, delta);
    if (behavior)
        behavior->updateParticle(emitter, this);
    stepForce(*this, delta);
    // Once the emitter has died its particles' position lags a step behind.
    if (parent && parent->remaining > 0) {
        position.x = currentPosition.x;
        position.y = currentPosition.y;
    }
}

void KvEffectRenderParticle::countParticle()
{
    if (emitter)
        ++emitter->particleCount;
}

void KvEffectRenderParticle::updateDelta(float delta)
{
    stepDelta(*this, delta);
}

void KvEffectRenderParticle::updateForce(float delta)
{
    stepForce(*this, delta);
}

#pragma once
// One emitter of the version-3 effect renderer. It keeps no particles: a fixed number of
// slots, an emission pattern built once from the emitter's seed (when each slot starts, how
// long its particle lives, when the slot starts again) and a closed form of a particle's
// state at any time. So any frame is evaluated directly, and the same seed always gives the
// same picture. The element behaviours fill the parameters (priority .. overrideSeed); the
// renderer sets the seed, then calls precalculate2 once.
//
//   emitter.precalculate2();
//   emitter.updateEmitter(frame, 0);
//   for (int i = 0; i < emitter.maxParticles; ++i)
//       if (emitter.getParticleDataFromID(i)->alive) { particleDrawData p{...}; emitter.updateParticle(frame, &p, false); }
//
// The renderer takes the live particles kKvEffectBatch at a time instead (batchParticles:
// drawParticles(frame, batch, n, draws), then updateParticle(&batch[j], draws, j) for each j),
// with the same results.

#include "foundation/values/color.h"
#include "foundation/values/vector.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class KvCell;
class KvEffectBehavior;

// The most particle slots one emitter gets, whatever its file asks for.
constexpr int kKvEffectMaxParticles = 4096;

// A value in [0, 1) from the next state of a 32-bit xorshift (13, 17, 15). Inline: every
// particle of every frame draws about a dozen.
inline float genrand_float32(uint32_t& state)
{
    uint32_t x = state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 15;
    state = x;
    const uint32_t bits = (x >> 9) | 0x3F800000u;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value - 1.0f;
}

// Particles whose random draws are made side by side, and the most draws one particle takes
// (angle and speed, tangential, end speed, offset 2, rotation 2, colours 4 + 4, size 3 + 3).
constexpr int kKvEffectBatch = 8;
constexpr int kKvEffectMaxDraws = 22;

// The draws of up to kKvEffectBatch particles: value[k][lane] is the k-th draw of that lane's
// particle, last[lane] the generator after its last draw. Each particle's draws follow one
// another, so a particle alone waits on every step; a batch keeps the steps of eight going.
struct particleDraws {
    float value[kKvEffectMaxDraws][kKvEffectBatch];
    uint32_t last[kKvEffectBatch];
    float time;
    // The cosine and sine of each lane's heading at time.
    float direction[kKvEffectBatch][2];
};

struct emitPattern {
    int32_t uid = 0;
    int32_t life = 0;
    int32_t cycle = 0;
};

bool compare_life(const emitPattern& a, const emitPattern& b);

struct particleSlotState {
    int32_t reserved = 0;
    int32_t cycleIndex = 0;
    int32_t alive = 0;
    // The slot's current start lies within the emission time.
    int32_t born = 0;
    int64_t startFrame = 0;
    int64_t endFrame = 0;
};

// One particle at one time.
struct particleDrawData {
    int32_t id = 0;
    int32_t parentId = 0;
    int32_t startFrame = 0;
    int32_t endFrame = 0;
    float x = 0;
    float y = 0;
    float rotation = 0;  // degrees
    float direction = 0; // radians, added to the rotation when drawn
    KvTColor<unsigned char> color;
    KvVector2 scale;
};

class KvEffectEmitter {
public:
    KvEffectEmitter() = default;
    KvEffectEmitter(const KvEffectEmitter&) = delete;
    KvEffectEmitter& operator=(const KvEffectEmitter&) = delete;
    virtual ~KvEffectEmitter() = default;

    // The pattern, the slots' first starts, the slots and the seed table, from the
    // parameters and the seed. A count beyond kKvEffectMaxParticles is capped (one WRN).
    void precalculate2();
    // Every slot's state at time (frames since the emitter's origin); slide shifts the
    // pattern entries the slots use (a child emitter passes its parent particle's id).
    void updateEmitter(double time, int slide);
    // The index must lie in [0, maxParticles).
    particleSlotState* getParticleDataFromID(int index) { return &slotStates[static_cast<size_t>(index)]; }
    // The particle's position, rotation, direction, colour and scale at time, from its id,
    // parent id, start and end; nothing is written for a particle of no length.
    void updateParticle(float time, particleDrawData* data, bool recursive);
    // The same for a batch: drawParticles makes the draws of data[0, count) at time (count at
    // most kKvEffectBatch), then each lane gives the result updateParticle(time, .., false)
    // would, generator included. The lanes are evaluated in any order the caller likes.
    void drawParticles(float time, const particleDrawData* data, int count,
                       particleDraws& draws) const;
    void updateParticle(particleDrawData* data, const particleDraws& draws, int lane);
    // How many draws each particle takes, from the features in use.
    int drawCount() const;
    // After updateEmitter: the particles of the live slots at time, in slot order, their draws
    // made kKvEffectBatch at a time; live(particle, draws, lane) is to call
    // updateParticle(&particle, draws, lane). dead() is called for each slot born but not
    // alive. parentId: the parent particle's id, 0 without one.
    template <typename Live, typename Dead>
    void batchParticles(float time, int32_t parentId, Live&& live, Dead&& dead);

    int32_t priority = 0;
    int32_t emitterLife = 15;
    int32_t interval = 1;
    int32_t burstCount = 2;
    int32_t maxParticles = 32;
    int32_t particleLifeMin = 15;
    int32_t particleLifeRange = 15;
    bool infiniteEmit = false;
    int32_t infiniteEmitValue = 0;
    KvVector2 scaleMin{0, 0};
    KvTColor<unsigned char> whiteColor1{128, 128, 128, 255};
    KvTColor<unsigned char> whiteColor2{128, 128, 128, 255};
    float speedMin = 0;
    float speedRange = 0;
    float angle = 0;
    float angleRange = 0;
    bool gravityEnabled = false;
    KvVector2 gravity{0, 0};
    bool offsetEnabled = false;
    KvVector2 offsetMin{0, 0};
    KvVector2 offsetRange{0, 0};
    bool rotationEnabled = false;
    float rotationMin = 0;
    float rotationRange = 0;
    float rotationSpeedMin = 0;
    float rotationSpeedRange = 0;
    bool rotationTransEnabled = false;
    float rotationSpeedFactor = 0;
    float rotationSpeedEndRate = 0;
    bool tangentialEnabled = false;
    float tangentialMin = 0;
    float tangentialRange = 0;
    bool initColorEnabled = false;
    KvTColor<unsigned char> initColorMin{128, 128, 128, 255};
    KvTColor<unsigned char> initColorRange{128, 128, 128, 255};
    bool transColorEnabled = false;
    KvTColor<unsigned char> transColorMin{128, 128, 128, 255};
    KvTColor<unsigned char> transColorRange{128, 128, 128, 255};
    bool sizeEnabled = false;
    KvVector2 scaleRange{0, 0};
    float scaleFactorMin = 0;
    float scaleFactorRange = 0;
    bool transSizeEnabled = false;
    KvVector2 endScaleMin{0, 0};
    KvVector2 endScaleRange{0, 0};
    float endScaleFactorMin = 0;
    float endScaleFactorRange = 0;
    float delay = 0;
    bool pointGravityEnabled = false;
    KvVector2 pointGravityPosition{0, 0};
    float pointGravityPower = 0;
    bool alphaFadeEnabled = false;
    float fadeInEnd = 0;
    float fadeOutStart = 0;
    bool transSpeedEnabled = false;
    float endSpeedMin = 0;
    float endSpeedRange = 0;
    bool turnToDirectionEnabled = false;
    float directionOffset = 0; // degrees
    bool seedOverride = false;
    uint32_t overrideSeed = 0;
    uint32_t randState = 0;
    uint32_t seed = 7573;
    std::vector<emitPattern> patterns;
    std::vector<int32_t> slotStartFrames;
    // One per slot (not named "slots": Qt defines that word as a macro).
    std::vector<particleSlotState> slotStates;
    size_t slotCount = 18000;
    std::vector<uint64_t> seedTable;
    KvVector2 position{0, 0};
    KvEffectEmitter* parent = nullptr;
    int32_t parentIndex = 0;
    KvCell* cell = nullptr;
    KvEffectBehavior* behavior = nullptr;
    int64_t endFrame = 0;
    size_t seedTableSize = 0;
    int32_t uid = 0;

private:
    uint32_t particleSeed(const particleDrawData& p) const;
    // The closed form, taking the draws from draws[0], draws[stride], ...; last is the
    // generator after them; direction, if given, the cosine and sine of the heading at time.
    void evaluate(float time, particleDrawData* p, const float* draws, int stride, uint32_t last,
                  bool recursive, const float* direction);
    // The heading at t of a particle of length Lf, and its start speed.
    float heading(float t, float Lf, const float* r, int stride, float& speed) const;
};

template <typename Live, typename Dead>
void KvEffectEmitter::batchParticles(float time, int32_t parentId, Live&& live, Dead&& dead)
{
    particleDrawData batch[kKvEffectBatch];
    particleDraws draws;
    int n = 0;
    auto flush = [&] {
        drawParticles(time, batch, n, draws);
        for (int j = 0; j < n; ++j)
            live(batch[j], static_cast<const particleDraws&>(draws), j);
        n = 0;
    };
    for (int i = 0; i < maxParticles; ++i) {
        const particleSlotState* slot = getParticleDataFromID(i);
        if (slot->born != 1)
            continue;
        if (!slot->alive) {
            dead();
            continue;
        }
        // updateParticle writes every field the last particle of this lane left, except for
        // a particle of no length (never alive, but it would be drawn as it started).
        particleDrawData& p = batch[n];
        if (slot->startFrame == slot->endFrame)
            p = particleDrawData{};
        p.id = slot->cycleIndex + i;
        p.parentId = parentId;
        p.startFrame = static_cast<int32_t>(slot->startFrame);
        p.endFrame = static_cast<int32_t>(slot->endFrame);
        if (++n == kKvEffectBatch)
            flush();
    }
    flush();
}

#pragma once
// The emitters and particles of the legacy effect renderer: objects that live in the
// renderer's pools and are stepped forward by a time delta. An emitter makes particles at
// its interval; a particle starts its node's child emitters once, in the step that makes
// it. The element behaviours act on both (emitter start and update, particle start and
// update). Drawing is the renderer's: these records hold no OpenGL.
//
//   emitter->Initialize(); emitter->update(delta); emitter->genarate(maker);

#include "foundation/values/color.h"
#include "foundation/values/vector.h"

#include <cstdint>
#include <list>
#include <string>

class KvCell;
class KvEffectBehavior;
class KvEffectNode;
class KvEffectRenderAtom;
class KvEffectRenderParticle;

// Who makes atoms for emitters and particles: the legacy renderer, from its pools.
class IKvEffectAtomMaker {
public:
    virtual ~IKvEffectAtomMaker() = default;
    // Null when the node is neither an emitter nor a particle node, or its pool is full.
    virtual KvEffectRenderAtom* CreateAtom(unsigned seed, KvEffectRenderAtom* parent,
                                           KvEffectNode* node) = 0;
    // The delta of the step being taken; atoms made during it take one step of this size.
    virtual float atomFrameDelta() const = 0;
};

// Seeds up to 31 go through this table; larger ones are used as they are.
uint32_t KvLegacyEffectSeed(unsigned seed);
// One xorshift (13, 17, 15) step of state, stored and returned.
uint32_t KvLegacyEffectXorshift(uint32_t& state);

// A generation or child list stops after this many repetitions in one call.
constexpr int kKvLegacyMaxRepeats = 201;

class KvEffectRenderAtom {
public:
    KvEffectRenderAtom() = default;
    KvEffectRenderAtom(const KvEffectRenderAtom&) = delete;
    KvEffectRenderAtom& operator=(const KvEffectRenderAtom&) = delete;
    virtual ~KvEffectRenderAtom() = default;

    // Back to the reset values; node, elapsed, undead and alpha are left.
    virtual void Initialize();
    virtual bool genarate(IKvEffectAtomMaker*) { return true; }
    virtual void update(float) {}
    virtual void draw(IKvEffectAtomMaker*) {}
    virtual void debugdraw() {}
    virtual void countParticle() {}

    KvVector3 position{0, 0, 0};
    float rotation = 0;
    KvVector2 scale{1, 1};
    KvEffectRenderAtom* parent = nullptr;
    KvEffectNode* node = nullptr;
    bool isLive = true;
    bool isInit = false;
    bool isCreateChild = false;
    float life = 10;
    float elapsed = 0;
    float remaining = 1;
    bool undead = false;
    float alpha = 1;

protected:
    void resetAtom_();
};

struct KvEffectDrawBatch {
    int32_t priority = 0;
    KvCell* cell = nullptr;
    // 0 mix, 1 add.
    int32_t blendType = 0;
    std::list<KvEffectRenderParticle*> particles;
};

class KvEffectRenderEmitter : public KvEffectRenderAtom {
public:
    // Finds the particle node, runs the behaviour's start and fills the interval timer, so
    // the first generation happens at once.
    void Initialize() override;
    bool genarate(IKvEffectAtomMaker* maker) override;
    void update(float delta) override;
    void countParticle() override { particleCount = 0; }

    void setMySeed(unsigned seed);
    uint32_t rand_uint32() { return KvLegacyEffectXorshift(randState); }

    uint32_t seed = 0;
    KvCell* cell = nullptr;
    KvEffectNode* particleNode = nullptr;
    uint32_t randState = 0;
    int32_t maxParticles = 0;
    int32_t delay = 0;
    float interval = 0;
    float intervalTimer = 0;
    int32_t burstCount = 0;
    std::string label;
    int64_t particleCount = 0;
    bool generateEnabled = true;
    int32_t priority = 0;
    KvEffectDrawBatch* drawBatch = nullptr;
};

class KvEffectRenderParticle : public KvEffectRenderAtom {
public:
    // Takes its emitter from the parent and runs the behaviour's start; a particle whose
    // emitter has no node dies unstarted.
    void Initialize() override;
    bool genarate(IKvEffectAtomMaker* maker) override;
    void update(float delta) override;
    void countParticle() override;
    void updateDelta(float delta);
    void updateForce(float delta);

    KvCell* cell = nullptr;
    KvEffectRenderEmitter* emitter = nullptr;
    KvEffectBehavior* behavior = nullptr;
    KvVector2 startPosition;
    KvVector2 previousPosition;
    KvVector2 currentPosition;
    float rotation = 0;
    float rotationAdd = 0;
    float rotationAddEnd = 0;
    float rotationAddStart = 0;
    KvVector2 size{1, 1};
    KvVector2 startSize{1, 1};
    KvVector2 sizeStep;
    KvTColor<unsigned char> color{255, 255, 255, 255};
    KvTColor<unsigned char> startColor{255, 255, 255, 255};
    KvTColor<unsigned char> endColor{255, 255, 255, 255};
    float speed = 0;
    float startSpeed = 0;
    float endSpeed = 0;
    KvVector2 direction;
    KvVector2 force;
    KvVector2 gravity;
    KvVector2 startGravity;
    float tangentialCos = 0;
    float tangentialAccel = 0;
    float directionAngle = 0;
    bool turnToDirection = false;
    KvVector2 tangential;
};

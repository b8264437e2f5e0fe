/*
 * Declares the emitter element kinds on top of one template that turns a kind's name and parameter
 * list into saving, loading, copying and comparing. The template looks names up in Derived, so a
 * kind adapts it with kName, visitParams and, if needed, kParamsFirst and repairLoaded, without
 * virtual calls. The virtual event methods are what KvEffectBehavior calls while an effect plays.
 * A new kind derives from KvEffectElementOf with itself as the argument, is registered in
 * EmitterFuncFactory::registerModules and is instantiated beside the others.
 */
#pragma once
// The element kinds of emitters with their parameters and defaults, in registration order.
// Each class lists its parameters once, in the order they are saved, for saving, loading,
// copying and comparing: visitParams(visitor, a, b...) calls visitor(key, a.member, b.member...)
// for each.

#include "foundation/values/vector.h"
#include "model/effect/effectelement.h"
#include "model/effect/variancevalue.h"

#include <type_traits>

using KvColorVariance = VarianceValue<KvTColor<unsigned char>>;

// What every kind shares; Derived supplies kName and visitParams.
template <class Derived>
class KvEffectElementOf : public KvEffectElementBase {
public:
    // The name is the key in the factory, the look-up name in the behaviour and the name written
    // to files, so after a change of kName, files saved under the old name lose that element on
    // loading.
    KvEffectElementOf() { setName(Derived::kName); }
    KvEffectElementBase* NewInstance() const override { return new Derived; }
    bool save(KvXmlOArchive& ar, unsigned version) const override;
    bool load(KvXmlIArchive& ar, unsigned version) override;
    KvEffectElementBase* CopyFrom(const KvEffectElementBase& source) override;
    bool operator==(const KvEffectElementBase& other) const override;
    bool updatesParticles() const override
    {
        // The type of a member pointer names the class that declares the member. Gravity declares
        // UpdateParticle, so its type differs from the base's and the answer is true; Position
        // inherits it, so the types match and the answer is false. A second overload of
        // UpdateParticle in a kind would make the expression ambiguous.
        return !std::is_same_v<decltype(&Derived::UpdateParticle),
                               void (KvEffectElementBase::*)(KvEffectRenderParticle*)>;
    }

protected:
    // The parameters come before the object part in the file.
    static constexpr bool kParamsFirst = false;
    // Called after a load, to put parameters the file left out of range right.
    void repairLoaded() {}
};

// The one kind that initializeAllModule puts in use. It takes part in the start of emitters and
// legacy particles but has no particle update, so the particle step passes it by.
class ParticleElementBasic : public KvEffectElementOf<ParticleElementBasic> {
public:
    static constexpr const char* kName = "Basic";
    using KvEffectElementBase::InitializeEmmiter;
    void InitializeEmmiter(KvEffectEmitter* emitter) override;
    void InitializeEmmiter(KvEffectRenderEmitter* emitter) override;
    void InitializeParticle(KvEffectRenderEmitter* emitter,
                            KvEffectRenderParticle* particle) override;
    // S holds one type per object passed, and s.priority... expands to that member of each object.
    // With one element v receives the key and one value, with two the key and both values. Const
    // elements give const references, so the same list serves reading and writing.
    template <class V, class... S>
    static void visitParams(V&& v, S&... s)
    {
        // This order is the order in the file and differs from that of the members below; loading
        // goes by key.
        v("priority", s.priority...);
        v("maximumParticle", s.maximumParticle...);
        v("attimeCreate", s.attimeCreate...);
        v("interval", s.interval...);
        v("lifetime", s.lifetime...);
        v("speed", s.speed...);
        v("lifespan", s.lifespan...);
        v("angle", s.angle...);
        v("angleVariance", s.angleVariance...);
    }
    // Hides the empty version of the template rather than overriding it, and must be public, since
    // the template calls it on Derived.
    void repairLoaded();

    // A key missing from a file leaves its member alone, so for a new element these defaults also
    // stand in for absent keys.
    int maximumParticle = 20;
    VarianceValue<float> speed{5, 5};
    VarianceValue<int> lifespan{30, 30};
    float angle = 0;
    float angleVariance = 45;
    // At least 1 after a load, as is lifetime; values assigned in code are not corrected.
    int interval = 1;
    int lifetime = 30;
    int attimeCreate = 1;
    int priority = 64;
};

// Acts only when an emitter starts, for either renderer, and has no part in the particle events.
class ParticleElementRndSeedChange : public KvEffectElementOf<ParticleElementRndSeedChange> {
public:
    static constexpr const char* kName = "OverWriteSeed";
    using KvEffectElementBase::InitializeEmmiter;
    void InitializeEmmiter(KvEffectEmitter* emitter) override;
    void InitializeEmmiter(KvEffectRenderEmitter* emitter) override;
    template <class V, class... S>
    static void visitParams(V&& v, S&... s)
    {
        v("Seed", s.seed...);
    }
    int seed = 0;
};

// The only kind here with an UpdateEmmiter of its own; for the others that event ends in the empty
// base method.
class ParticleElementDelay : public KvEffectElementOf<ParticleElementDelay> {
public:
    static constexpr const char* kName = "Delay";
    using KvEffectElementBase::InitializeEmmiter;
    void InitializeEmmiter(KvEffectEmitter* emitter) override;
    void InitializeEmmiter(KvEffectRenderEmitter* emitter) override;
    void UpdateEmmiter(KvEffectRenderEmitter* emitter) override;
    template <class V, class... S>
    static void visitParams(V&& v, S&... s)
    {
        v("DelayTime", s.delayTime...);
    }
    int delayTime = 0;
};

class ParticleElementGravity : public KvEffectElementOf<ParticleElementGravity> {
public:
    static constexpr const char* kName = "Gravity";
    using KvEffectElementBase::InitializeEmmiter;
    // Overriding this overload alone would hide the base's KvEffectRenderEmitter one; the using
    // declaration above keeps both callable on the class.
    void InitializeEmmiter(KvEffectEmitter* emitter) override;
    void InitializeParticle(KvEffectRenderEmitter* emitter,
                            KvEffectRenderParticle* particle) override;
    void UpdateParticle(KvEffectRenderParticle* particle) override;
    template <class V, class... S>
    static void visitParams(V&& v, S&... s)
    {
        v("Gravity", s.gravity...);
    }
    KvVector2 gravity{0, -3};
};

// Works at the start of a particle only: with no UpdateParticle of its own it is left out of
// m_particleWalk.
class ParticleElementPosition : public KvEffectElementOf<ParticleElementPosition> {
public:
    static constexpr const char* kName = "init_position";
    using KvEffectElementBase::InitializeEmmiter;
    void InitializeEmmiter(KvEffectEmitter* emitter) override;
    void InitializeParticle(KvEffectRenderEmitter* emitter,
                            KvEffectRenderParticle* particle) override;
    template <class V, class... S>
    static void visitParams(V&& v, S&... s)
    {
        v("OffsetX", s.offsetX...);
        v("OffsetY", s.offsetY...);
    }
    VarianceValue<float> offsetX{0, 0};
    VarianceValue<float> offsetY{0, 0};
};

class ParticleElementTransSpeed : public KvEffectElementOf<ParticleElementTransSpeed> {
public:
    static constexpr const char* kName = "trans_speed";
    using KvEffectElementBase::InitializeEmmiter;
    void InitializeEmmiter(KvEffectEmitter* emitter) override;
    void InitializeParticle(KvEffectRenderEmitter* emitter,
                            KvEffectRenderParticle* particle) override;
    void UpdateParticle(KvEffectRenderParticle* particle) override;
    template <class V, class... S>
    static void visitParams(V&& v, S&... s)
    {
        // Written with a capital S, while Basic uses "speed" for its own range. Renaming a key
        // makes existing files fall back to the default.
        v("Speed", s.speed...);
    }
    VarianceValue<float> speed{0, 0};
};

class ParticleElementRotation : public KvEffectElementOf<ParticleElementRotation> {
public:
    static constexpr const char* kName = "init_rotation";
    using KvEffectElementBase::InitializeEmmiter;
    void InitializeEmmiter(KvEffectEmitter* emitter) override;
    void InitializeParticle(KvEffectRenderEmitter* emitter,
                            KvEffectRenderParticle* particle) override;
    template <class V, class... S>
    static void visitParams(V&& v, S&... s)
    {
        // The two ranges are read separately, so a file may carry one and leave the other at its
        // default.
        v("Rotation", s.rotation...);
        v("RotationAdd", s.rotationAdd...);
    }
    VarianceValue<float> rotation{0, 0};
    VarianceValue<float> rotationAdd{0, 0};
};

class ParticleElementRotationTrans : public KvEffectElementOf<ParticleElementRotationTrans> {
public:
    static constexpr const char* kName = "trans_rotation";
    using KvEffectElementBase::InitializeEmmiter;
    void InitializeEmmiter(KvEffectEmitter* emitter) override;
    void InitializeParticle(KvEffectRenderEmitter* emitter,
                            KvEffectRenderParticle* particle) override;
    void UpdateParticle(KvEffectRenderParticle* particle) override;
    template <class V, class... S>
    static void visitParams(V&& v, S&... s)
    {
        v("RotationFactor", s.rotationFactor...);
        v("EndLifeTimePer", s.endLifeTimePer...);
    }
    float rotationFactor = 0;
    float endLifeTimePer = 75;
};

// Handles the start of a legacy particle but not its update, unlike add_pointgravity, which does
// both.
class ParticleElementTangentialAcceleration
    : public KvEffectElementOf<ParticleElementTangentialAcceleration> {
public:
    static constexpr const char* kName = "add_tangentiala";
    using KvEffectElementBase::InitializeEmmiter;
    void InitializeEmmiter(KvEffectEmitter* emitter) override;
    void InitializeParticle(KvEffectRenderEmitter* emitter,
                            KvEffectRenderParticle* particle) override;
    template <class V, class... S>
    static void visitParams(V&& v, S&... s)
    {
        v("Acceleration", s.acceleration...);
    }
    VarianceValue<float> acceleration{0, 0};
};

class ParticlePointGravity : public KvEffectElementOf<ParticlePointGravity> {
public:
    static constexpr const char* kName = "add_pointgravity";
    using KvEffectElementBase::InitializeEmmiter;
    void InitializeEmmiter(KvEffectEmitter* emitter) override;
    void InitializeParticle(KvEffectRenderEmitter* emitter,
                            KvEffectRenderParticle* particle) override;
    void UpdateParticle(KvEffectRenderParticle* particle) override;
    template <class V, class... S>
    static void visitParams(V&& v, S&... s)
    {
        // Each parameter reaches the visitor with its own type, so the vector and the float go to
        // different overloads of saveParam and loadParam.
        v("Position", s.position...);
        v("Power", s.power...);
    }
    KvVector2 position{0, 0};
    float power = 0;
};

// A colour range and nothing else.
template <class Derived>
class KvColorElementOf : public KvEffectElementOf<Derived> {
public:
    // S is deduced as the concrete kind, which reaches color by inheritance. Both colour kinds
    // therefore write the same key and differ in their names and events.
    template <class V, class... S>
    static void visitParams(V&& v, S&... s)
    {
        v("Color", s.color...);
    }
    // Four channels of unsigned char, each from 0 to 255, all starting at 255 in the value and the
    // sub-value alike.
    KvColorVariance color{{255, 255, 255, 255}, {255, 255, 255, 255}};
};

class ParticleElementInitColor : public KvColorElementOf<ParticleElementInitColor> {
public:
    static constexpr const char* kName = "init_vertexcolor";
    using KvEffectElementBase::InitializeEmmiter;
    void InitializeEmmiter(KvEffectEmitter* emitter) override;
    void InitializeParticle(KvEffectRenderEmitter* emitter,
                            KvEffectRenderParticle* particle) override;
};

class ParticleElementTransColor : public KvColorElementOf<ParticleElementTransColor> {
public:
    static constexpr const char* kName = "trans_vertexcolor";
    using KvEffectElementBase::InitializeEmmiter;
    void InitializeEmmiter(KvEffectEmitter* emitter) override;
    void InitializeParticle(KvEffectRenderEmitter* emitter,
                            KvEffectRenderParticle* particle) override;
    void UpdateParticle(KvEffectRenderParticle* particle) override;
};

// A scale in x and y and a factor applied to both.
template <class Derived>
class KvSizeElementOf : public KvEffectElementOf<Derived> {
public:
    // Each range has its own node in the file, and a missing one leaves that range at its default
    // of 1.
    template <class V, class... S>
    static void visitParams(V&& v, S&... s)
    {
        v("SizeX", s.sizeX...);
        v("SizeY", s.sizeY...);
        v("ScaleFactor", s.scaleFactor...);
    }
    VarianceValue<float> sizeX{1, 1};
    VarianceValue<float> sizeY{1, 1};
    VarianceValue<float> scaleFactor{1, 1};
};

class ParticleElementSize : public KvSizeElementOf<ParticleElementSize> {
public:
    static constexpr const char* kName = "init_size";
    using KvEffectElementBase::InitializeEmmiter;
    void InitializeEmmiter(KvEffectEmitter* emitter) override;
    void InitializeParticle(KvEffectRenderEmitter* emitter,
                            KvEffectRenderParticle* particle) override;
};

// Registered after init_size, so at the start of a particle its turn comes later when both are in
// use.
class ParticleElementTransSize : public KvSizeElementOf<ParticleElementTransSize> {
public:
    static constexpr const char* kName = "trans_size";
    using KvEffectElementBase::InitializeEmmiter;
    void InitializeEmmiter(KvEffectEmitter* emitter) override;
    void InitializeParticle(KvEffectRenderEmitter* emitter,
                            KvEffectRenderParticle* particle) override;
    void UpdateParticle(KvEffectRenderParticle* particle) override;
};

// Has no particle start: the legacy events reach it through UpdateParticle alone.
class ParticleElementAlphaFade : public KvEffectElementOf<ParticleElementAlphaFade> {
public:
    static constexpr const char* kName = "trans_colorfade";
    using KvEffectElementBase::InitializeEmmiter;
    void InitializeEmmiter(KvEffectEmitter* emitter) override;
    void UpdateParticle(KvEffectRenderParticle* particle) override;
    template <class V, class... S>
    static void visitParams(V&& v, S&... s)
    {
        v("disprange", s.disprange...);
    }
    VarianceValue<float> disprange{25, 75};
};

class ParticleTurnToDirectionEnabled
    : public KvEffectElementOf<ParticleTurnToDirectionEnabled> {
public:
    static constexpr const char* kName = "TurnToDirection";
    using KvEffectElementBase::InitializeEmmiter;
    void InitializeEmmiter(KvEffectEmitter* emitter) override;
    void InitializeParticle(KvEffectRenderEmitter* emitter,
                            KvEffectRenderParticle* particle) override;
    // Puts Rotation between the name and the object part in the file instead of after both. It
    // hides the template's false and must be public, because the template reads it through
    // Derived.
    static constexpr bool kParamsFirst = true;
    template <class V, class... S>
    static void visitParams(V&& v, S&... s)
    {
        v("Rotation", s.rotation...);
    }
    float rotation = 0;
};

// Copies and compares its in-use flag only: "calcGen" is handed to the renderer, not edited.
class ParticleInfiniteEmitEnabled : public KvEffectElementOf<ParticleInfiniteEmitEnabled> {
public:
    static constexpr const char* kName = "InfiniteEmit";
    using KvEffectElementBase::InitializeEmmiter;
    // The only event this kind handles; the legacy renderer's events all end in the empty base
    // methods.
    void InitializeEmmiter(KvEffectEmitter* emitter) override;
    static constexpr bool kParamsFirst = true;
    template <class V, class... S>
    static void visitParams(V&& v, S&... s)
    {
        // Saved and loaded, though CopyFrom and the comparison leave it out: two elements with
        // calcGen 0 and 3 are equal if their flags match.
        v("calcGen", s.calcGen...);
    }
    KvEffectElementBase* CopyFrom(const KvEffectElementBase& source) override;
    bool operator==(const KvEffectElementBase& other) const override;
    int calcGen = 0;
};

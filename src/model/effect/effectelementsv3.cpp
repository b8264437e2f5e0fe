// What each element writes into a version-3 emitter: its parameters, and the flag of the
// feature it stands for. "Basic" comes first in every behaviour and resets the flags, so an
// element out of use leaves its feature off.

#include "model/effect/effectelements.h"
#include "model/effect/effectemitter.h"

#include <algorithm>

namespace {

constexpr float kDegToRad = 0.017453292f;

// The emitter later computes min + draw * range. Reversed ends give a negative range over the same
// interval: 5 and 2 become min 5 and range -3, so a draw of 0.5 gives 3.5.
template <class T>
void minAndRange(const VarianceValue<T>& v, T& min, T& range)
{
    min = v.value;
    range = v.subvalue - v.value;
}

// An unsigned char cannot hold a negative range, so each channel's ends are sorted first: 200 and
// 50 become min 50 and range 150.
void minAndRange(const KvColorVariance& v, KvTColor<unsigned char>& min,
                 KvTColor<unsigned char>& range)
{
    auto one = [](unsigned char a, unsigned char b, unsigned char& lo, unsigned char& span) {
        lo = std::min(a, b);
        span = static_cast<unsigned char>(std::max(a, b) - lo);
    };
    one(v.value.r, v.subvalue.r, min.r, range.r);
    one(v.value.g, v.subvalue.g, min.g, range.g);
    one(v.value.b, v.subvalue.b, min.b, range.b);
    one(v.value.a, v.subvalue.a, min.a, range.a);
}

} // namespace

void ParticleElementBasic::InitializeEmmiter(KvEffectEmitter* e)
{
    e->maxParticles = maximumParticle;
    e->priority = priority;
    e->emitterLife = lifetime;
    e->interval = interval;
    e->burstCount = attimeCreate;
    minAndRange(lifespan, e->particleLifeMin, e->particleLifeRange);
    minAndRange(speed, e->speedMin, e->speedRange);
    // The middle of the spread, not its start: heading subtracts half of angleRange. Angle 0 with
    // variance 60 gives headings from 60 to 120 degrees.
    e->angle = (angle + 90) * kDegToRad;
    e->angleRange = angleVariance * kDegToRad;
    e->scaleMin = KvVector2(1, 1);
    e->whiteColor1 = KvTColor<unsigned char>(255, 255, 255, 255);
    e->whiteColor2 = KvTColor<unsigned char>(255, 255, 255, 255);
    e->infiniteEmit = false;
    e->infiniteEmitValue = 0;
    // No flag guards the delay, so it has to be zeroed here or an earlier value would still shift
    // the slots' start frames.
    e->delay = 0;
    e->gravity = KvVector2(0, 0);
    e->offsetMin = KvVector2(0, 0);
    e->offsetRange = KvVector2(0, 0);
    // Clearing the flags is enough to retire old parameters, since evaluate reads them only behind
    // their flag. The flags also decide how many draws a particle takes, so turning one on can
    // shift the values of features drawn later.
    e->gravityEnabled = false;
    e->offsetEnabled = false;
    e->rotationEnabled = false;
    e->rotationTransEnabled = false;
    e->tangentialEnabled = false;
    e->initColorEnabled = false;
    e->transColorEnabled = false;
    e->sizeEnabled = false;
    e->transSizeEnabled = false;
    e->pointGravityEnabled = false;
    e->alphaFadeEnabled = false;
    e->transSpeedEnabled = false;
    e->turnToDirectionEnabled = false;
    e->seedOverride = false;
}

// Must run before precalculate2, which builds the patterns and the seed table from seed. The sum
// is unsigned and wraps; the legacy element passes its seed on without the addend.
void ParticleElementRndSeedChange::InitializeEmmiter(KvEffectEmitter* e)
{
    e->seedOverride = true;
    e->overrideSeed = static_cast<uint32_t>(seed) + 7573u;
    e->seed = e->overrideSeed;
}

// Moves the first start frame but leaves emitterLife alone, unlike the legacy element: with a life
// of 100 and a delay of 30, births fall from frame 30 up to, not including, 100, unless emission
// is infinite.
void ParticleElementDelay::InitializeEmmiter(KvEffectEmitter* e)
{
    e->delay = static_cast<float>(delayTime);
}

void ParticleElementGravity::InitializeEmmiter(KvEffectEmitter* e)
{
    e->gravityEnabled = true;
    e->gravity = gravity;
}

void ParticleElementPosition::InitializeEmmiter(KvEffectEmitter* e)
{
    e->offsetEnabled = true;
    minAndRange(offsetX, e->offsetMin.x, e->offsetRange.x);
    minAndRange(offsetY, e->offsetMin.y, e->offsetRange.y);
}

void ParticleElementTransSpeed::InitializeEmmiter(KvEffectEmitter* e)
{
    e->transSpeedEnabled = true;
    minAndRange(speed, e->endSpeedMin, e->endSpeedRange);
}

void ParticleElementRotation::InitializeEmmiter(KvEffectEmitter* e)
{
    e->rotationEnabled = true;
    minAndRange(rotation, e->rotationMin, e->rotationRange);
    minAndRange(rotationAdd, e->rotationSpeedMin, e->rotationSpeedRange);
}

// Takes effect only together with Rotation, and adds no draw. A percentage of 40 becomes 0.4, so
// over a life of 50 frames the spin changes during the first 20.
void ParticleElementRotationTrans::InitializeEmmiter(KvEffectEmitter* e)
{
    e->rotationTransEnabled = true;
    e->rotationSpeedFactor = rotationFactor;
    e->rotationSpeedEndRate = endLifeTimePer / 100;
}

void ParticleElementTangentialAcceleration::InitializeEmmiter(KvEffectEmitter* e)
{
    e->tangentialEnabled = true;
    minAndRange(acceleration, e->tangentialMin, e->tangentialRange);
}

void ParticlePointGravity::InitializeEmmiter(KvEffectEmitter* e)
{
    e->pointGravityEnabled = true;
    // Stored as given, where the legacy update adds the emitter's position; evaluate measures from
    // the emitter's position plus offset to this point.
    e->pointGravityPosition = position;
    e->pointGravityPower = power;
}

void ParticleElementInitColor::InitializeEmmiter(KvEffectEmitter* e)
{
    e->initColorEnabled = true;
    minAndRange(color, e->initColorMin, e->initColorRange);
}

// Without InitColor the blend starts from opaque white.
void ParticleElementTransColor::InitializeEmmiter(KvEffectEmitter* e)
{
    e->transColorEnabled = true;
    minAndRange(color, e->transColorMin, e->transColorRange);
}

// Replaces the scale of 1 from Basic. The factor stays separate because evaluate draws it after x
// and y and multiplies both by it.
void ParticleElementSize::InitializeEmmiter(KvEffectEmitter* e)
{
    e->sizeEnabled = true;
    minAndRange(sizeX, e->scaleMin.x, e->scaleRange.x);
    minAndRange(sizeY, e->scaleMin.y, e->scaleRange.y);
    minAndRange(scaleFactor, e->scaleFactorMin, e->scaleFactorRange);
}

void ParticleElementTransSize::InitializeEmmiter(KvEffectEmitter* e)
{
    e->transSizeEnabled = true;
    minAndRange(sizeX, e->endScaleMin.x, e->endScaleRange.x);
    minAndRange(sizeY, e->endScaleMin.y, e->endScaleRange.y);
    minAndRange(scaleFactor, e->endScaleFactorMin, e->endScaleFactorRange);
}

void ParticleElementAlphaFade::InitializeEmmiter(KvEffectEmitter* e)
{
    e->alphaFadeEnabled = true;
    // Both limits are percentages of the particle's life: 20 and 80 over 50 frames end the fade-in
    // at frame 10 and start the fade-out after frame 40.
    e->fadeInEnd = disprange.value;
    e->fadeOutStart = disprange.subvalue;
}

void ParticleTurnToDirectionEnabled::InitializeEmmiter(KvEffectEmitter* e)
{
    e->turnToDirectionEnabled = true;
    // Stays in degrees, unlike angle; evaluate converts it.
    e->directionOffset = rotation;
}

void ParticleInfiniteEmitEnabled::InitializeEmmiter(KvEffectEmitter* e)
{
    // Makes updateEmitter skip the comparison with emitterLife, so slots keep starting new cycles.
    e->infiniteEmit = true;
    e->infiniteEmitValue = calcGen;
}

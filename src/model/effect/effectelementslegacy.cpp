// What each element does to the legacy renderer's emitters and particles. Every random
// value takes one word of the emitter's generator, in the order written here: the same seed
// gives the same particles.

#include "model/effect/effectbehavior.h"
#include "model/effect/effectelements.h"
#include "model/effect/effectrenderatom.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr float kDegToRad = 0.017453292f;

// Linear from a at draw 0 to b at draw 1, so a may be the larger end. With a = 2, b = 6 and a draw
// of 0.25 it gives 3. A word is taken even when a equals b, unlike in channel.
float between(KvEffectRenderEmitter* e, float a, float b)
{
    return frand(e->rand_uint32()) * (b - a) + a;
}

float between(KvEffectRenderEmitter* e, const VarianceValue<float>& v)
{
    return between(e, v.value, v.subvalue);
}

// lo + word % (hi - lo): hi itself never comes, and equal ends draw no word.
unsigned char channel(KvEffectRenderEmitter* e, unsigned char a, unsigned char b)
{
    // Sorting the ends keeps hi - lo positive whichever way round they were set. Ends 200 and 50
    // give lo = 50 and a span of 150, so the word 310 yields 50 + 10 = 60.
    const unsigned char lo = std::min(a, b);
    const unsigned char hi = std::max(a, b);
    // Also keeps the modulo below from dividing by zero. Since the number of words taken depends
    // on the colours, making a fixed channel variable shifts every later draw of the emitter.
    if (hi == lo)
        return lo;
    return static_cast<unsigned char>(lo + e->rand_uint32() % static_cast<uint32_t>(hi - lo));
}

// Takes up to four words, red first and alpha last; the version-3 emitter draws alpha first.
KvTColor<unsigned char> colourFrom(KvEffectRenderEmitter* e, const KvColorVariance& v)
{
    KvTColor<unsigned char> c;
    c.r = channel(e, v.value.r, v.subvalue.r);
    c.g = channel(e, v.value.g, v.subvalue.g);
    c.b = channel(e, v.value.b, v.subvalue.b);
    c.a = channel(e, v.value.a, v.subvalue.a);
    return c;
}

// x, y and factor, in that order.
KvVector2 sizeFrom(KvEffectRenderEmitter* e, const VarianceValue<float>& sx,
                   const VarianceValue<float>& sy, const VarianceValue<float>& factor)
{
    // Separate statements fix the order of the draws; as arguments of a single call they could be
    // evaluated in any order. The one factor scales both axes, so it keeps the proportions.
    const float x = between(e, sx);
    const float y = between(e, sy);
    const float f = between(e, factor);
    return KvVector2(x * f, y * f);
}

// A colour channel from a float, truncated toward zero; outside 0..255 (a fade past the end
// of a life, a negative life) it is the nearest end, NaN is 0. Converting such a float
// straight to unsigned char is undefined.
unsigned char toChannel(float value)
{
    // Two selects rather than branches: the colour elements run per particle per step.
    const float low = value > 0 ? value : 0.0f;
    return static_cast<unsigned char>(low < 255 ? low : 255.0f);
}

#if !defined(__SSE2__)
unsigned char blend(unsigned char start, unsigned char end, float t)
{
    return toChannel(static_cast<float>(start) +
                     (static_cast<float>(end) - static_cast<float>(start)) * t);
}
#else
// r, g, b and a as four floats; blend for each lane is start + (end - start) * t, then maxps
// and minps clamp as toChannel does: a lane not above 0 (NaN too) takes the 0, one not below
// 255 the 255.
__m128 channelLanes(const KvTColor<unsigned char>& c)
{
    // Red goes in the lowest byte and so ends in lane 0: (1, 2, 3, 4) packs to 0x04030201.
    // Interleaving with zero widens each byte unsigned, so 255 stays 255. UpdateParticle of
    // TransColor unpacks in this same order.
    const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(
        uint32_t{c.r} | uint32_t{c.g} << 8 | uint32_t{c.b} << 16 | uint32_t{c.a} << 24));
    const __m128i zero = _mm_setzero_si128();
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
}
#endif

} // namespace

void ParticleElementBasic::InitializeEmmiter(KvEffectRenderEmitter* e)
{
    e->maxParticles = maximumParticle;
    e->interval = static_cast<float>(interval);
    e->life = static_cast<float>(lifetime);
    e->remaining = e->life;
    e->burstCount = attimeCreate;
    // Taken from lifetime, not from life: a delay added later makes life non-zero, yet the emitter
    // stays undead.
    e->undead = lifetime == 0;
    e->priority = priority;
}

// Sets the defaults that other elements then overwrite or build on, so it has to run before them.
// It takes three words: life, angle, speed.
void ParticleElementBasic::InitializeParticle(KvEffectRenderEmitter* e, KvEffectRenderParticle* p)
{
    const KvVector2 at(e->position.x, e->position.y);
    p->startPosition = at;
    p->currentPosition = at;
    p->previousPosition = at;
    p->size = KvVector2(1, 1);
    const KvTColor<unsigned char> white(255, 255, 255, 255);
    p->color = white;
    p->startColor = white;
    p->endColor = white;
    p->life = between(e, static_cast<float>(lifespan.value), static_cast<float>(lifespan.subvalue));
    // (r + r) * h - h runs from -h to h, which centres the spread on angle. With angle 0, a
    // variance of 60 and r = 0.75, h is 30 and the offset 15, so phi is 105 degrees before
    // conversion to radians.
    const float h = angleVariance * 0.5f;
    const float r = frand(e->rand_uint32());
    const float phi = ((r + r) * h - h + angle + 90.0f) * kDegToRad;
    p->speed = between(e, speed);
    // Kept apart because TransSpeed overwrites speed on each update and needs the original value.
    p->startSpeed = p->speed;
    p->direction = KvVector2(std::cos(phi), std::sin(phi));
    p->force = KvVector2(0, 0);
    p->directionAngle = 0;
    p->turnToDirection = false;
    p->rotation = 0;
    p->rotationAdd = 0;
    p->rotationAddEnd = 0;
    p->rotationAddStart = 0;
}

void ParticleElementRndSeedChange::InitializeEmmiter(KvEffectRenderEmitter* e)
{
    e->setMySeed(static_cast<unsigned>(seed));
}

// Lengthens the life set by Basic, so the wait does not eat into it: a lifetime of 100 and a delay
// of 30 give 130. Run before Basic, the added time would be overwritten.
void ParticleElementDelay::InitializeEmmiter(KvEffectRenderEmitter* e)
{
    e->delay = delayTime;
    e->life += static_cast<float>(delayTime);
    e->remaining = e->life;
    e->generateEnabled = false;
}

void ParticleElementDelay::UpdateEmmiter(KvEffectRenderEmitter* e)
{
    if (e->elapsed >= static_cast<float>(delayTime))
        e->generateEnabled = true;
}

void ParticleElementGravity::InitializeParticle(KvEffectRenderEmitter*, KvEffectRenderParticle* p)
{
    p->gravity = gravity;
}

// Computed from elapsed rather than accumulated: gravity 2 at elapsed 3 gives 6. The assignment
// also discards what ParticlePointGravity added, so that element must update after this one for
// its pull to count.
void ParticleElementGravity::UpdateParticle(KvEffectRenderParticle* p)
{
    p->gravity = KvVector2(gravity.x * p->elapsed, gravity.y * p->elapsed);
}

void ParticleElementPosition::InitializeParticle(KvEffectRenderEmitter* e,
                                                 KvEffectRenderParticle* p)
{
    p->currentPosition.x = p->startPosition.x + between(e, offsetX);
    p->currentPosition.y = p->startPosition.y + between(e, offsetY);
}

void ParticleElementTransSpeed::InitializeParticle(KvEffectRenderEmitter* e,
                                                   KvEffectRenderParticle* p)
{
    p->endSpeed = between(e, speed);
}

// Linear and not clamped: from 10 to 4 over a life of 30, elapsed 10 gives 8, and past the end of
// the life the speed keeps changing.
void ParticleElementTransSpeed::UpdateParticle(KvEffectRenderParticle* p)
{
    p->speed = p->startSpeed + (p->endSpeed - p->startSpeed) * (p->elapsed / p->life);
}

void ParticleElementRotation::InitializeParticle(KvEffectRenderEmitter* e,
                                                 KvEffectRenderParticle* p)
{
    p->rotation = between(e, rotation);
    p->rotationAdd = between(e, rotationAdd);
    // Equal ends mean a constant spin until RotationTrans replaces them; it reads rotationAdd, so
    // this element must initialise first.
    p->rotationAddEnd = p->rotationAdd;
}

void ParticleElementRotationTrans::InitializeParticle(KvEffectRenderEmitter*,
                                                      KvEffectRenderParticle* p)
{
    if (p->life == 0)
        return;
    p->rotationAddEnd = rotationFactor * p->rotationAdd;
    p->rotationAddStart = p->rotationAdd;
}

void ParticleElementRotationTrans::UpdateParticle(KvEffectRenderParticle* p)
{
    const float span = p->life * endLifeTimePer;
    // The spin reaches its end value after endLifeTimePer percent of the life: life 50 and 40
    // percent give 20, so elapsed 10 is halfway. A zero span applies the end value at once and
    // avoids dividing by zero.
    const float f = span == 0 ? 1.0f : std::min(1.0f, p->elapsed / (p->life * (endLifeTimePer / 100)));
    p->rotationAdd = p->rotationAddStart + (p->rotationAddEnd - p->rotationAddStart) * f;
}

void ParticleElementTangentialAcceleration::InitializeParticle(KvEffectRenderEmitter* e,
                                                               KvEffectRenderParticle* p)
{
    p->tangentialAccel = between(e, acceleration);
}

void ParticlePointGravity::InitializeParticle(KvEffectRenderEmitter*, KvEffectRenderParticle* p)
{
    p->startGravity = p->gravity;
}

// The direction is normalised, so the pull is equally strong at any distance. It adds to gravity,
// and therefore builds up from step to step unless ParticleElementGravity resets it.
void ParticlePointGravity::UpdateParticle(KvEffectRenderParticle* p)
{
    const KvEffectRenderEmitter* e = p->emitter;
    // A particle with no emitter takes position as measured from the origin.
    const float ex = e ? e->position.x : 0;
    const float ey = e ? e->position.y : 0;
    KvVector2 v(position.x + ex - p->currentPosition.x, position.y + ey - p->currentPosition.y);
    KvVector2::normalize(v, v);
    p->gravity.x += v.x * power;
    p->gravity.y += v.y * power;
}

void ParticleElementInitColor::InitializeParticle(KvEffectRenderEmitter* e,
                                                  KvEffectRenderParticle* p)
{
    p->startColor = colourFrom(e, color);
    p->color = p->startColor;
}

// Only the end is drawn here; without InitColor the start remains the white set by Basic.
void ParticleElementTransColor::InitializeParticle(KvEffectRenderEmitter* e,
                                                   KvEffectRenderParticle* p)
{
    p->endColor = colourFrom(e, color);
}

void ParticleElementTransColor::UpdateParticle(KvEffectRenderParticle* p)
{
    // Past its life the particle holds the end colour. The argument order matters: std::min
    // returns its first argument when the second is NaN, so 0 / 0 also gives 1.
    const float t = std::min(1.0f, p->elapsed / p->life);
#if defined(__SSE2__)
    // The four channels side by side, each lane doing what blend does: it runs per particle
    // per step.
    const __m128 from = channelLanes(p->startColor);
    const __m128 to = channelLanes(p->endColor);
    __m128 v = _mm_add_ps(from, _mm_mul_ps(_mm_sub_ps(to, from), _mm_set1_ps(t)));
    v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255));
    // Truncates as the cast in toChannel does. The lanes already lie in 0..255, so the saturating
    // packs below change nothing.
    const __m128i words = _mm_cvttps_epi32(v);
    const __m128i zero = _mm_setzero_si128();
    const auto packed = static_cast<uint32_t>(
        _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(words, zero), zero)));
    p->color.r = static_cast<unsigned char>(packed);
    p->color.g = static_cast<unsigned char>(packed >> 8);
    p->color.b = static_cast<unsigned char>(packed >> 16);
    p->color.a = static_cast<unsigned char>(packed >> 24);
#else
    p->color.a = blend(p->startColor.a, p->endColor.a, t);
    p->color.r = blend(p->startColor.r, p->endColor.r, t);
    p->color.g = blend(p->startColor.g, p->endColor.g, t);
    p->color.b = blend(p->startColor.b, p->endColor.b, t);
#endif
}

void ParticleElementSize::InitializeParticle(KvEffectRenderEmitter* e, KvEffectRenderParticle* p)
{
    p->size = sizeFrom(e, sizeX, sizeY, scaleFactor);
    p->startSize = p->size;
}

// Needs Size to have run: startSize comes from there, Basic setting only size. From 1 to 3 over a
// life of 40 the step is 0.05, which makes 1.5 at elapsed 10.
void ParticleElementTransSize::InitializeParticle(KvEffectRenderEmitter* e,
                                                  KvEffectRenderParticle* p)
{
    const KvVector2 end = sizeFrom(e, sizeX, sizeY, scaleFactor);
    p->sizeStep = KvVector2((end.x - p->startSize.x) / p->life, (end.y - p->startSize.y) / p->life);
}

void ParticleElementTransSize::UpdateParticle(KvEffectRenderParticle* p)
{
    p->size = KvVector2(p->startSize.x + p->sizeStep.x * p->elapsed,
                        p->startSize.y + p->sizeStep.y * p->elapsed);
}

// Scales the alpha the particle has now, so it must follow TransColor, which rewrites alpha on
// each update and would undo the fade.
void ParticleElementAlphaFade::UpdateParticle(KvEffectRenderParticle* p)
{
    if (p->life == 0)
        return;
    const float percent = p->elapsed / p->life * 100;
    const float alpha = p->color.a;
    if (disprange.value > percent) {
        // With the fade-in ending at 20 percent, 5 percent of the life gives 1 - 15 / 20 = 0.25,
        // turning alpha 200 into 50.
        p->color.a = toChannel(alpha * (1 - (disprange.value - percent) / disprange.value));
    } else if (percent > disprange.subvalue) {
        // At 100 the divisor below would be zero.
        if (disprange.subvalue >= 100)
            p->color.a = 0;
        else
            p->color.a =
                toChannel(alpha * (1 - (percent - disprange.subvalue) / (100 - disprange.subvalue)));
    }
}

void ParticleTurnToDirectionEnabled::InitializeParticle(KvEffectRenderEmitter*,
                                                        KvEffectRenderParticle* p)
{
    p->turnToDirection = true;
}

#include "model/effect/effectemitter.h"

#include "foundation/log/log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

uint32_t xorshiftStep(uint32_t x)
{
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 15;
    return x;
}

unsigned char asByte(float value)
{
    // Truncated, then kept to its low eight bits as a byte store would.
    return static_cast<unsigned char>(static_cast<int>(value));
}

// Alpha first, then red, green and blue: the order the draws come in.
unsigned char& channel(KvTColor<unsigned char>& c, int i)
{
    switch (i) {
    case 0: return c.a;
    case 1: return c.r;
    case 2: return c.g;
    default: return c.b;
    }
}

// a / c and a % c as C++ gives them; in 32 bits when both fit, a 64-bit division costing
// several times more.
int64_t quotient(int64_t a, int32_t c)
{
    if (a >= 0 && c > 0 && a <= INT64_C(0xFFFFFFFF))
        return static_cast<uint32_t>(a) / static_cast<uint32_t>(c);
    return a / c;
}

int64_t remainder(int64_t a, int32_t c)
{
    if (a >= 0 && c > 0 && a <= INT64_C(0xFFFFFFFF))
        return static_cast<uint32_t>(a) % static_cast<uint32_t>(c);
    return a % c;
}

// t / c for a slot whose last cycle index was last: playback asks the same frame again or
// the next one, so the time mostly lies in that cycle or the one after and needs no
// division. Checked against t each time, so a stale index (a jump, another slide, a new
// pattern) only costs the division.
int64_t cycleOf(int64_t t, int32_t c, int32_t last)
{
    if (t >= 0 && c > 0) {
        const int64_t start = static_cast<int64_t>(last) * c;
        if (start <= t) {
            if (t < start + c)
                return last;
            if (t < start + 2 * static_cast<int64_t>(c))
                return static_cast<int64_t>(last) + 1;
        }
    }
    return quotient(t, c);
}

} // namespace

bool compare_life(const emitPattern& a, const emitPattern& b)
{
    if (a.life != b.life)
        return a.life < b.life;
    return a.uid < b.uid;
}

void KvEffectEmitter::precalculate2()
{
    randState = seed;
    patterns.clear();
    slotStartFrames.clear();
    if (maxParticles > kKvEffectMaxParticles) {
        KvLog(WRN, "Effect emitter asks for %d particles; only %d are drawn", maxParticles,
              kKvEffectMaxParticles);
        maxParticles = kKvEffectMaxParticles;
    }
    if (maxParticles < 0)
        maxParticles = 0;
    const auto count = static_cast<size_t>(maxParticles);
    // Sized to the count every time, so a second build with more particles cannot run past
    // the slots of the first.
    slotStates.assign(count, particleSlotState{});
    if (burstCount < 1)
        burstCount = 1;

    slotStartFrames.reserve(count);
    int64_t f = static_cast<int64_t>(delay);
    int c = 0;
    for (size_t k = 0; k < count; ++k) {
        slotStartFrames.push_back(static_cast<int32_t>(f));
        if (++c == burstCount) {
            f += interval;
            c = 0;
        }
    }

    const float product = static_cast<float>(static_cast<int64_t>(maxParticles) * interval);
    const auto floor = static_cast<int32_t>(product / static_cast<float>(burstCount) + 0.5f);
    const int n = 8 * maxParticles >= 65 ? 8 * maxParticles : 64;
    patterns.reserve(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        const float r = genrand_float32(randState);
        const auto life = static_cast<int32_t>(r * static_cast<float>(particleLifeRange) +
                                               static_cast<float>(particleLifeMin));
        patterns.push_back({k, life, life > floor ? life : floor});
    }

    slotCount = count;
    randState = seed;
    seedTableSize = 3 * count;
    seedTable.assign(seedTableSize, 0);
    for (size_t k = 0; k < seedTableSize; ++k) {
        randState = xorshiftStep(randState);
        seedTable[k] = randState;
    }
}

void KvEffectEmitter::updateEmitter(double time, int slide)
{
    const size_t patternCount = patterns.size();
    if (slotStates.empty() || patternCount == 0)
        return;
    const auto count = std::min(slotStates.size(), static_cast<size_t>(std::max(maxParticles, 0)));
    // Slot i uses the entry key % patternCount for key = slide * 7573 + i in 32 bits (the
    // product may leave 32 bits for large parent ids; any remainder in range serves). The key
    // goes up by one a slot, so the entry does too, back to 0 at the count or when the key
    // wraps: one division for the emitter, not one a slot.
    uint32_t key = static_cast<uint32_t>(slide) * 7573u;
    size_t entry = key % patternCount;
    for (size_t i = 0; i < count;
         ++i, entry = ++key == 0 || entry + 1 == patternCount ? 0 : entry + 1) {
        const emitPattern& e = patterns[entry];
        particleSlotState& s = slotStates[i];
        s.alive = 0;
        s.born = 0;
        if (e.cycle == 0)
            continue;
        const int64_t first = slotStartFrames[i];
        const auto t = static_cast<int64_t>(time - static_cast<double>(first));
        s.cycleIndex = static_cast<int32_t>(cycleOf(t, e.cycle, s.cycleIndex));
        s.startFrame = static_cast<int64_t>(s.cycleIndex) * e.cycle + first;
        s.endFrame = s.startFrame + e.life;
        if (static_cast<double>(s.startFrame) <= time && time < static_cast<double>(s.endFrame)) {
            s.alive = 1;
            s.born = 1;
        }
        if (!infiniteEmit) {
            if (s.startFrame < emitterLife) {
                s.born = 1;
            } else {
                s.alive = 0;
                s.born = 0;
                s.startFrame = emitterLife - remainder(emitterLife - first, e.cycle);
                s.endFrame = s.startFrame + e.life;
            }
        }
        if (t < 0) {
            s.alive = 0;
            s.born = 0;
        }
    }
}

inline uint32_t KvEffectEmitter::particleSeed(const particleDrawData& p) const
{
    uint32_t offset = 0;
    if (seedTableSize > 0) {
        const auto id = static_cast<uint64_t>(static_cast<int64_t>(p.id));
        // Ids mostly lie within the table: no division for those.
        offset = static_cast<uint32_t>(seedTable[id < seedTableSize ? id : id % seedTableSize]);
    }
    return seed + offset + static_cast<uint32_t>(p.parentId);
}

int KvEffectEmitter::drawCount() const
{
    return 2 + int(tangentialEnabled) + int(transSpeedEnabled) + 2 * int(offsetEnabled) +
           2 * int(rotationEnabled) + 4 * int(initColorEnabled) + 4 * int(transColorEnabled) +
           3 * int(sizeEnabled) + 3 * int(transSizeEnabled);
}

void KvEffectEmitter::updateParticle(float time, particleDrawData* p, bool recursive)
{
    float draws[kKvEffectMaxDraws];
    uint32_t rs = particleSeed(*p);
    const int count = drawCount();
    for (int k = 0; k < count; ++k)
        draws[k] = genrand_float32(rs);
    evaluate(time, p, draws, 1, rs, recursive, nullptr);
}

void KvEffectEmitter::drawParticles(float time, const particleDrawData* data, int count,
                                    particleDraws& draws) const
{
    // Every lane is stepped, the unused ones from 0 (which stays 0).
    uint32_t state[kKvEffectBatch] = {};
    const int n = std::clamp(count, 0, kKvEffectBatch);
    for (int j = 0; j < n; ++j)
        state[j] = particleSeed(data[j]);
    const int perParticle = drawCount();
    // Eight independent generators in step: each particle's steps wait on one another, the
    // lanes' do not.
    for (int k = 0; k < perParticle; ++k)
        for (int j = 0; j < kKvEffectBatch; ++j)
            draws.value[k][j] = genrand_float32(state[j]);
    std::memcpy(draws.last, state, sizeof state);
    // The sines and cosines apart from the rest, so that the calls of one batch overlap.
    draws.time = time;
    for (int j = 0; j < n; ++j) {
        const int32_t L = data[j].endFrame - data[j].startFrame;
        if (L == 0)
            continue;
        float speed;
        const float a = heading(time - static_cast<float>(data[j].startFrame),
                                static_cast<float>(L), &draws.value[0][j], kKvEffectBatch, speed);
        draws.direction[j][0] = std::cos(a);
        draws.direction[j][1] = std::sin(a);
    }
}

void KvEffectEmitter::updateParticle(particleDrawData* p, const particleDraws& draws, int lane)
{
    evaluate(draws.time, p, &draws.value[0][lane], kKvEffectBatch, draws.last[lane], false,
             draws.direction[lane]);
}

inline float KvEffectEmitter::heading(float t, float Lf, const float* r, int stride, float& speed) const
{
    float a = r[0] * angleRange + (-0.5f * angleRange) + angle;
    const float s = r[stride] * speedRange + speedMin;
    if (tangentialEnabled) {
        const float acc = r[2 * stride] * tangentialRange + tangentialMin;
        const float sp = s > 0 ? s : 0.1f;
        const auto k = static_cast<float>(static_cast<double>(sp * Lf * 0.2f) * 3.14);
        a = a + (acc / k) * t;
    }
    speed = s;
    return a;
}

void KvEffectEmitter::evaluate(float time, particleDrawData* p, const float* draws, int stride,
                               uint32_t last, bool recursive, const float* direction)
{
    const int32_t L = p->endFrame - p->startFrame;
    if (L == 0)
        return;
    const float t = time - static_cast<float>(p->startFrame);
    const auto Lf = static_cast<float>(L);

    // The draws in the order the generator made them; kept in locals until the end: stores
    // of the colour's bytes through p could otherwise alias every member, which would then
    // be read again after each draw.
    const float* r = draws;
    auto next = [&r, stride] {
        const float v = *r;
        r += stride;
        return v;
    };
    float s;
    const float a = heading(t, Lf, r, stride, s);
    r += (tangentialEnabled ? 3 : 2) * stride;
    float dx;
    float dy;
    if (direction) {
        dx = direction[0];
        dy = direction[1];
    } else {
        dx = std::cos(a);
        dy = std::sin(a);
    }
    const float wx = s * dx;
    const float wy = s * dy;

    float posX;
    float posY;
    if (transSpeedEnabled) {
        const float e = (next() * endSpeedRange + endSpeedMin) / Lf;
        posX = (1 + t) * (dx * e * t + wx) * 0.5f;
        posY = (1 + t) * (dy * e * t + wy) * 0.5f;
    } else {
        posX = wx * t;
        posY = wy * t;
    }
    if (gravityEnabled) {
        const auto t2 = static_cast<double>(t * t);
        posX = static_cast<float>(static_cast<double>(posX) + t2 * gravity.x * 0.5);
        posY = static_cast<float>(static_cast<double>(posY) + t2 * gravity.y * 0.5);
    }
    float ox = 0;
    float oy = 0;
    if (offsetEnabled) {
        ox = next() * offsetRange.x + offsetMin.x;
        oy = next() * offsetRange.y + offsetMin.y;
    }

    float rotation = 0;
    if (rotationEnabled) {
        const float rot0 = next() * rotationRange + rotationMin;
        const float w = next() * rotationSpeedRange + rotationSpeedMin;
        if (!rotationTransEnabled) {
            rotation = w * t + rot0;
        } else {
            const float T = rotationSpeedEndRate * Lf;
            const float F = rotationSpeedFactor;
            if (T == 0) {
                rotation = (w * F) * t + rot0;
            } else {
                const float g = (F * w - w) / T;
                const float m = std::min(T, t);
                const float wm = g * m + w;
                const float q = std::max(0.0f, t - T);
                rotation = wm * q + ((m + 1) * (w + wm) * 0.5f - w) + rot0;
            }
        }
    }

    KvTColor<unsigned char> color(255, 255, 255, 255);
    if (initColorEnabled)
        for (int i = 0; i < 4; ++i)
            channel(color, i) = asByte(static_cast<float>(channel(initColorRange, i)) *
                                              next() +
                                          static_cast<float>(channel(initColorMin, i)));
    const float n = t / Lf;
    if (transColorEnabled) {
        unsigned char end[4];
        for (int i = 0; i < 4; ++i)
            end[i] = asByte(static_cast<float>(channel(transColorRange, i)) *
                                next() +
                            static_cast<float>(channel(transColorMin, i)));
        for (int i = 0; i < 4; ++i) {
            unsigned char& c = channel(color, i);
            c = asByte(static_cast<float>(end[i] - c) * n + static_cast<float>(c));
        }
    }
    if (alphaFadeEnabled) {
        const float x = 100 * n;
        const auto alpha = static_cast<float>(color.a);
        if (fadeInEnd > x && fadeInEnd > 0) {
            color.a = asByte(alpha * (1 - (fadeInEnd - x) / fadeInEnd));
        } else if (x > fadeOutStart) {
            if (fadeOutStart >= 100)
                color.a = 0;
            else
                color.a = asByte(
                    alpha * (1 - std::min(1.0f, (x - fadeOutStart) / (100 - fadeOutStart))));
        }
    }

    float sx = 1;
    float sy = 1;
    float sf = 1;
    if (sizeEnabled) {
        sx = next() * scaleRange.x + scaleMin.x;
        sy = next() * scaleRange.y + scaleMin.y;
        sf = next() * scaleFactorRange + scaleFactorMin;
    }
    if (transSizeEnabled) {
        const float ex = next() * endScaleRange.x + endScaleMin.x;
        const float ey = next() * endScaleRange.y + endScaleMin.y;
        const float ef = next() * endScaleFactorRange + endScaleFactorMin;
        sx = sx + n * (ex - sx);
        sy = (ey - sy) * n + sy;
        sf = sf + n * (ef - sf);
    }
    const KvVector2 scale(sx * sf, sy * sf);

    float x = (posX + ox) + position.x;
    float y = (posY + oy) + position.y;

    if (pointGravityEnabled) {
        const KvVector2 G = pointGravityPosition;
        const float power = pointGravityPower;
        const KvVector2 D(G.x - (ox + position.x), G.y - (oy + position.y));
        KvVector2 u;
        KvVector2::normalize(D, u);
        if (power > 0) {
            float len = std::sqrt(D.x * D.x + D.y * D.y);
            if (len == 0) {
                u = KvVector2(1, 0);
                len = 0.1f;
            }
            const float R = (len / power) * 0.9f;
            const float m = t < std::trunc(R) ? t : 0.9f * R;
            const float px = u.x * power * m + x;
            const float py = u.y * power * m + y;
            float O = 0;
            if (R != 0) {
                const double h = static_cast<double>(std::min(m, R)) / static_cast<double>(R);
                O = static_cast<float>((h - 2) * (-static_cast<double>(0.9f) * h));
            }
            const float b = n * 0.1f + O;
            x = (G.x - px) * b + px;
            y = (G.y - py) * b + py;
        } else {
            x = u.x * power * t + x;
            y = u.y * power * t + y;
        }
    }

    randState = last;
    p->x = x;
    p->y = y;
    p->rotation = rotation;
    p->color = color;
    p->scale = scale;

    p->direction = 0;
    if (turnToDirectionEnabled && !recursive) {
        particleDrawData ahead = *p;
        evaluate(time + 1, &ahead, draws, stride, last, true, nullptr);
        KvVector2 back;
        KvVector2::normalize(KvVector2(p->x - ahead.x, p->y - ahead.y), back);
        KvVector2 unitX;
        KvVector2::normalize(KvVector2(1, 0), unitX);
        p->direction = directionOffset * 0.0174532924f +
                       KvVector2::get_angle_360_unit(unitX, back) + 1.5707964f;
    }
}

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
    for (size_t i = 0; i < count; ++i) {
        // The product may leave 32 bits for large parent ids; any remainder in range serves.
        const uint32_t key = static_cast<uint32_t>(slide) * 7573u + static_cast<uint32_t>(i);
        const emitPattern& e = patterns[key % patternCount];
        particleSlotState& s = slotStates[i];
        s.alive = 0;
        s.born = 0;
        if (e.cycle == 0)
            continue;
        const int64_t first = slotStartFrames[i];
        const auto t = static_cast<int64_t>(time - static_cast<double>(first));
        s.cycleIndex = static_cast<int32_t>(t / e.cycle);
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
                s.startFrame = emitterLife - ((emitterLife - first) % e.cycle);
                s.endFrame = s.startFrame + e.life;
            }
        }
        if (t < 0) {
            s.alive = 0;
            s.born = 0;
        }
    }
}

void KvEffectEmitter::updateParticle(float time, particleDrawData* p, bool recursive)
{
    const int32_t L = p->endFrame - p->startFrame;
    if (L == 0)
        return;
    const float t = time - static_cast<float>(p->startFrame);
    const auto Lf = static_cast<float>(L);

    uint32_t offset = 0;
    if (seedTableSize > 0) {
        const auto id = static_cast<uint64_t>(static_cast<int64_t>(p->id));
        // Ids mostly lie within the table: no division for those.
        offset = static_cast<uint32_t>(seedTable[id < seedTableSize ? id : id % seedTableSize]);
    }
    // The generator and the results are kept in locals until the end: stores of the colour's
    // bytes through p could otherwise alias every member, which would then be read again and
    // the state written back after each draw.
    uint32_t rs = seed + offset + static_cast<uint32_t>(p->parentId);

    float a = genrand_float32(rs) * angleRange + (-0.5f * angleRange) + angle;
    const float s = genrand_float32(rs) * speedRange + speedMin;
    if (tangentialEnabled) {
        const float acc = genrand_float32(rs) * tangentialRange + tangentialMin;
        const float sp = s > 0 ? s : 0.1f;
        const auto k = static_cast<float>(static_cast<double>(sp * Lf * 0.2f) * 3.14);
        a = a + (acc / k) * t;
    }
    const float dx = std::cos(a);
    const float dy = std::sin(a);
    const float wx = s * dx;
    const float wy = s * dy;

    float posX;
    float posY;
    if (transSpeedEnabled) {
        const float e = (genrand_float32(rs) * endSpeedRange + endSpeedMin) / Lf;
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
        ox = genrand_float32(rs) * offsetRange.x + offsetMin.x;
        oy = genrand_float32(rs) * offsetRange.y + offsetMin.y;
    }

    float rotation = 0;
    if (rotationEnabled) {
        const float rot0 = genrand_float32(rs) * rotationRange + rotationMin;
        const float w = genrand_float32(rs) * rotationSpeedRange + rotationSpeedMin;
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
                                              genrand_float32(rs) +
                                          static_cast<float>(channel(initColorMin, i)));
    const float n = t / Lf;
    if (transColorEnabled) {
        unsigned char end[4];
        for (int i = 0; i < 4; ++i)
            end[i] = asByte(static_cast<float>(channel(transColorRange, i)) *
                                genrand_float32(rs) +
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
        sx = genrand_float32(rs) * scaleRange.x + scaleMin.x;
        sy = genrand_float32(rs) * scaleRange.y + scaleMin.y;
        sf = genrand_float32(rs) * scaleFactorRange + scaleFactorMin;
    }
    if (transSizeEnabled) {
        const float ex = genrand_float32(rs) * endScaleRange.x + endScaleMin.x;
        const float ey = genrand_float32(rs) * endScaleRange.y + endScaleMin.y;
        const float ef = genrand_float32(rs) * endScaleFactorRange + endScaleFactorMin;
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

    randState = rs;
    p->x = x;
    p->y = y;
    p->rotation = rotation;
    p->color = color;
    p->scale = scale;

    p->direction = 0;
    if (turnToDirectionEnabled && !recursive) {
        particleDrawData ahead = *p;
        updateParticle(time + 1, &ahead, true);
        KvVector2 back;
        KvVector2::normalize(KvVector2(p->x - ahead.x, p->y - ahead.y), back);
        KvVector2 unitX;
        KvVector2::normalize(KvVector2(1, 0), unitX);
        p->direction = directionOffset * 0.0174532924f +
                       KvVector2::get_angle_360_unit(unitX, back) + 1.5707964f;
    }
}

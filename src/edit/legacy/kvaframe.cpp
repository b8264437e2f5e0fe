/*
 * Evaluates keyed motion data at single frames and combines the results down the chain of parent
 * parts. Stored numbers are integers scaled by the motion's denominator; they are divided by it
 * for the arithmetic and multiplied back when a record is written. A frame data is built first
 * from the key arrays, one record per frame or a single record, by way of kvaMakePartsFrameData.
 * Inheritance then works on such records, not on keys, and compares a parent's values with those
 * it has at frame 0. Draw order is worked out separately, from either per-frame records or keys.
 * No state is kept between calls: the functions read and write only the structures passed in.
 */
#include "edit/legacy/kvaframe.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

// Half a unit is added away from zero before the cut, so that positive and negative values round
// symmetrically: 2.5 becomes 3.0 and -2.5 becomes -3.0.
int32_t kvaRound(double value)
{
    return kvaCutToInt32(value >= 0 ? value + 0.5 : value - 0.5);
}

namespace {

// The 64-bit counterpart of kvaRound, for vertex coordinates. The range is checked before the cast
// because converting a double that does not fit an int64_t is undefined.
int64_t round64(double value)
{
    const double r = value >= 0 ? value + 0.5 : value - 0.5;
    // Only NaN differs from itself; it becomes 0.
    if (!(r == r))
        return 0;
    // The threshold lies a little under 2^63 (about 9.223e18), so whatever passes both tests fits
    // the cast; values beyond it saturate.
    if (r >= 9.2e18)
        return INT64_MAX;
    if (r <= -9.2e18)
        return INT64_MIN;
    return int64_t(r);
}

// The current key (the last at or before frame) and the one after it (key 0 after the
// last); both 0 before the first key.
template <class T>
void searchKey(const T* keys, int32_t n, int32_t frame, int32_t* current, int32_t* next)
{
    *current = 0;
    *next = 0;
    // Without keys, or before the first one, both indices stay 0. A caller can't tell this from
    // "key 0 is current" and has to ask beforeFirst.
    if (!keys || n <= 0 || keys[0].time > frame)
        return;
    int32_t c = 0;
    // The scan stops at the first later key, so keys must be in ascending order of time. Of
    // several keys at the same time the last is taken. With keys at 0, 10 and 20, frame 12 gives
    // current 1 and next 2, and frame 25 gives current 2 and next 0.
    while (c + 1 < n && keys[c + 1].time <= frame)
        ++c;
    *current = c;
    *next = c + 1 < n ? c + 1 : 0;
}

// Reads keys[0] without a check, so the array must hold at least one key; KVA_HAS and the prioNum
// test in kvaCalcFrameDrawPriority see to that for the callers.
template <class T>
bool beforeFirst(const T* keys, int32_t frame)
{
    return keys[0].time > frame;
}

// The position of frame between two keys, 0 at t0 and 1 at t1. Keys at the same time give 0, which
// avoids a division by zero, notably when a single key is both current and next. When next has
// wrapped to key 0 the result is zero or negative: keys at 0 and 20 with frame 25 give 5 / -20 =
// -0.25, which clamp01 turns into 0.
double segmentT(int32_t frame, int32_t t0, int32_t t1)
{
    return t0 == t1 ? 0.0 : double(frame - t0) / double(t1 - t0);
}

double clamp01(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// The blend from the current key (0) to the next (1) along the current key's curve.
template <class T>
double blendFactor(const T& c, const T& n, int32_t frame, double d)
{
    // The raw t goes to kvaCalcBezier, which clamps it itself; the other curves use the clamped u.
    const double t = segmentT(frame, c.time, n.time);
    const double u = clamp01(t);
    const double sV = c.curveStartV / d;
    const double eV = c.curveEndV / d;
    switch (c.curveType) {
    case 1: return u;
    // A Hermite curve from 0 to 1, the same as type 2 in kvaCalcKeyFrameData with y0 = 0 and y1 =
    // 1. The tangents are sV - 0 and eV - 1, so the result can leave the range 0 to 1 and users of
    // the factor must allow for that.
    case 2: return (3 * u * u - 2 * u * u * u) + (u * u * u - 2 * u * u + u) * sV +
                   (u * u * u - u * u) * (eV - 1);
    case 3:
        return kvaCalcBezier(c.time, 0, n.time, 1, c.curveStartT / d, sV, c.curveEndT / d, eV,
                             t);
    // Type 0 and unknown types hold the current key until the next one is reached.
    default: return 0;
    }
}

// The on/off value at frame: before the first key `before`, else the last key at or before.
void paramAt(const KVAL_KEYFRAMEPARAM* keys, int32_t n, int32_t frame, int32_t before,
             KVAL_KEYFRAMEPARAM* out)
{
    int32_t c, nx;
    searchKey(keys, n, frame, &c, &nx);
    out->time = frame;
    out->value = beforeFirst(keys, frame) ? before : keys[c].value;
}

// Finds the keys around frame and evaluates them into out[index]. lo, hi and def are in real
// units, not scaled by d.
void numericAt(const KVAL_KEYFRAMEDATA* keys, int32_t n, int32_t frame, int32_t d,
               KVAL_KEYFRAMEDATA* out, int32_t index, double lo, double hi, double def)
{
    int32_t c, nx;
    searchKey(keys, n, frame, &c, &nx);
    kvaCalcKeyFrameData(frame, d, keys, out, index, c, lo, hi, def, nx);
}

// Clears the output record for frame; false before the first key, else the current and next
// key indices.
template <class T>
bool blendKeys(const T* keys, int32_t n, int32_t frame, T* out, int32_t* current, int32_t* next)
{
    // Clearing first means that a frame before the first key yields an all-zero record carrying
    // just its time. In that case current and next are not set, so callers must return on false.
    memset(out, 0, sizeof *out);
    out->time = frame;
    if (beforeFirst(keys, frame))
        return false;
    searchKey(keys, n, frame, current, next);
    return true;
}

// Keeps the lower three bytes and zeroes the top one, so a fade to or from "no colour" changes the
// alpha and leaves the hue alone.
uint32_t withoutAlpha(uint32_t colour) { return colour & 0x00FFFFFFu; }

// Mixes each of the four bytes on its own, w = 0 giving current and w = 1 giving next. For bytes
// 100 and 200 with w = 0.25 the sum is 50 + 75 + 0.5 = 125.5, stored as 125.
uint32_t mixColour(uint32_t current, uint32_t next, double w)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double a = double(current >> shift & 0xFF);
        const double b = double(next >> shift & 0xFF);
        int32_t v = kvaCutToInt32(w * b + (1 - w) * a + 0.5);
        // Needed because a curve may overshoot: w = 2 with bytes 100 and 200 gives 300, which
        // would spill into the neighbouring byte.
        v = v < 0 ? 0 : v > 255 ? 255 : v;
        out |= uint32_t(v) << shift;
    }
    return out;
}

// Blends two colour keys that may be of different kinds: type 1 uses color[0] for the whole part,
// type 2 has one colour per corner. If either key is of type 2 the result has four corners, and a
// single colour on the other side is repeated for each corner.
void colourAt(const KVAL_KEYFRAMECOLOR* keys, int32_t n, int32_t frame, double d,
              KVAL_KEYFRAMECOLOR* out)
{
    int32_t ci, ni;
    if (!blendKeys(keys, n, frame, out, &ci, &ni))
        return;
    // Fades work on copies: evaluation leaves the motion as it was.
    KVAL_KEYFRAMECOLOR c = keys[ci];
    KVAL_KEYFRAMECOLOR x = keys[ni];
    out->type = c.type;
    out->blend = c.blend;
    const double w = blendFactor(c, x, frame, d);
    // oneCurrent and oneNext say which side has a single colour, so that its color[0] is used for
    // all four corners.
    auto vertices = [&](bool oneCurrent, bool oneNext) {
        out->type = 2;
        for (int v = 0; v < 4; ++v)
            out->color[v] =
                mixColour(c.color[oneCurrent ? 0 : v], x.color[oneNext ? 0 : v], w);
    };
    auto single = [&] {
        out->type = 1;
        out->color[0] = mixColour(c.color[0], x.color[0], w);
    };
    if (c.type == 2) {
        if (x.type == 1) {
            vertices(false, true);
        } else {
            // The next key has no colour, so the current colours fade out towards themselves with
            // zero alpha. A corner of 0xFF336699 moves towards 0x00336699, not towards black.
            if (x.type != 2)
                for (int v = 0; v < 4; ++v)
                    x.color[v] = withoutAlpha(c.color[v]);
            vertices(false, false);
        }
    } else if (c.type == 1) {
        if (x.type == 2) {
            vertices(true, false);
        } else {
            if (x.type != 1)
                x.color[0] = withoutAlpha(c.color[0]);
            single();
        }
    } else if (x.type == 1) {
        // The mirror case: the current key has no colour, so the next key's colour fades in from
        // zero alpha. If neither key has a colour, no branch applies and the colours stay zero.
        c.color[0] = withoutAlpha(x.color[0]);
        single();
    } else if (x.type != 0) {
        for (int v = 0; v < 4; ++v)
            c.color[v] = withoutAlpha(x.color[v]);
        vertices(false, false);
    }
}

// Palettes are not mixed here. The record carries the current setting in its own fields and the
// next one in reserved[0] to [2], with the blend factor in reserved[3] for whoever draws it.
void paletteAt(const KVAL_KEYFRAMEPALETTE* keys, int32_t n, int32_t frame, double d,
               KVAL_KEYFRAMEPALETTE* out)
{
    int32_t ci, ni;
    if (!blendKeys(keys, n, frame, out, &ci, &ni))
        return;
    const KVAL_KEYFRAMEPALETTE& c = keys[ci];
    const KVAL_KEYFRAMEPALETTE& x = keys[ni];
    out->use = c.use;
    out->page = c.page;
    out->block = c.block;
    out->reserved[0] = x.use;
    out->reserved[1] = x.page;
    out->reserved[2] = x.block;
    // The factor is stored scaled like other values: 0.5 with a denominator of 1000 becomes 500.
    out->reserved[3] = kvaRound(d * blendFactor(c, x, frame, d));
}

// Moves the four corners independently but with one common factor, x and y alike.
void vertexAt(const KVAL_KEYFRAMEVERTEX* keys, int32_t n, int32_t frame, double d,
              KVAL_KEYFRAMEVERTEX* out)
{
    int32_t ci, ni;
    if (!blendKeys(keys, n, frame, out, &ci, &ni))
        return;
    const KVAL_KEYFRAMEVERTEX& c = keys[ci];
    const KVAL_KEYFRAMEVERTEX& x = keys[ni];
    const double w = blendFactor(c, x, frame, d);
    auto mix = [&](const KVAL_POINT64& a, const KVAL_POINT64& b) {
        return KVAL_POINT64{round64(w * double(b.x) + (1 - w) * double(a.x)),
                            round64(w * double(b.y) + (1 - w) * double(a.y))};
    };
    out->topLeft = mix(c.topLeft, x.topLeft);
    out->topRight = mix(c.topRight, x.topRight);
    out->bottomRight = mix(c.bottomRight, x.bottomRight);
    out->bottomLeft = mix(c.bottomLeft, x.bottomLeft);
}

} // namespace

// Evaluates a cubic Bezier curve as y over x. The start handle is an offset from (x0, y0) and the
// end handle an offset from (x1, y1). As the curve is given by a parameter s, the s belonging to
// the wanted x has to be found before y can be computed.
double kvaCalcBezier(double x0, double y0, double x1, double y1, double startT, double startV,
                     double endT, double endV, double t)
{
    const double p1x = x0 + startT, p1y = y0 + startV;
    const double p2x = x1 + endT, p2y = y1 + endV;
    const double x = x0 + (x1 - x0) * clamp01(t);
    auto bx = [&](double s) {
        const double r = 1 - s;
        return r * r * r * x0 + 3 * r * r * s * p1x + 3 * r * s * s * p2x + s * s * s * x1;
    };
    // Bisection on s, which relies on bx growing with s. After the first choice seven steps
    // follow, from 1/8 down to 1/512, so s ends within 1/512 of the solution. The cost is fixed,
    // and s itself stays strictly between 0 and 1.
    double s = bx(0.5) > x ? 0.25 : 0.75;
    for (double step = 0.125; step > 0.001; step /= 2)
        s += bx(s) > x ? -step : step;
    const double r = 1 - s;
    return r * r * r * y0 + 3 * r * r * s * p1y + 3 * r * s * s * p2y + s * s * s * y1;
}

void kvaCalcKeyFrameData(int32_t frame, int32_t denominator, const KVAL_KEYFRAMEDATA* keys,
                         KVAL_KEYFRAMEDATA* out, int32_t outIndex, int32_t current,
                         double minimum, double maximum, double defaultValue, int32_t next)
{
    // On bad arguments nothing is written, not even the time, so out keeps its former content. The
    // upper bounds of current, next and outIndex can't be checked here and are the caller's duty.
    if (denominator == 0 || frame < 0 || outIndex < 0 || current < 0 || next < 0 || !keys ||
        !out)
        return;
    KVAL_KEYFRAMEDATA& o = out[outIndex];
    memset(&o, 0, sizeof o);
    o.time = frame;
    const double d = denominator;
    // Before the first key the default applies, in real units: a default of 1 with a denominator
    // of 1000 is stored as 1000. The minimum and maximum are not applied to it.
    if (frame < keys[0].time) {
        o.value = kvaRound(d * defaultValue);
        return;
    }
    const KVAL_KEYFRAMEDATA& c = keys[current];
    const KVAL_KEYFRAMEDATA& n = keys[next];
    const double y0 = c.value / d;
    const double y1 = n.value / d;
    const double t = segmentT(frame, c.time, n.time);
    const double u = clamp01(t);
    const double sV = c.curveStartV / d;
    const double eV = c.curveEndV / d;
    double v = y0;
    switch (c.curveType) {
    case 1: v = y0 + (y1 - y0) * u; break;
    case 2:
        // Hermite form. The curve values are absolute here, so the tangents are their distances
        // from the key values, sV - y0 and eV - y1; in type 3 the same fields are passed on as
        // offsets from the keys.
        v = (2 * u * u * u - 3 * u * u + 1) * y0 + (3 * u * u - 2 * u * u * u) * y1 +
            (u * u * u - 2 * u * u + u) * (sV - y0) + (u * u * u - u * u) * (eV - y1);
        break;
    case 3:
        v = kvaCalcBezier(c.time, y0, n.time, y1, c.curveStartT / d, sV, c.curveEndT / d, eV, t);
        break;
    default: break;
    }
    // The limits are compared in stored units, after scaling. With a maximum of 127 and a
    // denominator of 100 the cap is 12700, so a curve that overshoots to 13000 is stored as 12700.
    int32_t stored = kvaCutToInt32(v * d);
    const int32_t lo = kvaCutToInt32(minimum * d);
    const int32_t hi = kvaCutToInt32(maximum * d);
    if (stored < lo)
        stored = lo;
    if (stored > hi)
        stored = hi;
    o.value = stored;
}

void kvaMakePartsFrameData(KVAL_PARTS* out, int32_t outIndex, const KVAL_PARTS* source,
                           int32_t frame, int32_t denominator)
{
    // Checks the arguments once for all attributes; on failure the output part is left untouched.
    if (denominator == 0 || !out || !source || frame < 0 || outIndex < 0)
        return;
    const KVAL_PARTS& s = *source;
    KVAL_PARTS& o = *out;
    const int32_t f = frame;
    const int32_t d = denominator;
    // Each attribute only where both sides have its array and the source has keys.
#define KVA_HAS(m) (s.m && o.m && s.m##Num > 0 && outIndex < o.m##Num)
// Pastes the attribute name into the array and its count, so each numeric attribute needs just its
// limits and the default used before its first key.
#define KVA_NUMERIC(m, lo, hi, def)                                                            \
    if (KVA_HAS(m))                                                                            \
        numericAt(s.m, s.m##Num, f, d, o.m, outIndex, lo, hi, def);
    // Before their first keys a part sits at 0 with opacity 1, but its hide value is 1, so it
    // stays hidden until a hide key says otherwise.
    KVA_NUMERIC(posx, -9999.99, 9999.99, 0)
    KVA_NUMERIC(posy, -9999.99, 9999.99, 0)
    KVA_NUMERIC(tran, 0, 1, 1)
    if (KVA_HAS(hide))
        paramAt(s.hide, s.hideNum, f, 1, &o.hide[outIndex]);
    // User data is copied whole and keeps the key's own time, unlike other records, which get the
    // frame's. An exact match wins, else the last entry in the array with an earlier time; before
    // the first key it is entry 0.
    if (KVA_HAS(udat)) {
        int32_t pick = -1;
        for (int32_t i = 0; i < s.udatNum; ++i) {
            if (s.udat[i].time == f) {
                pick = i;
                break;
            }
            if (s.udat[i].time < f)
                pick = i;
        }
        o.udat[outIndex] = s.udat[pick < 0 ? 0 : pick];
    }
    // Parts of type 1 have just the attributes above evaluated; any other arrays in their output
    // keep what they held.
    if (s.partType == 1)
        return;
    // Scale defaults to 1, not 0, so that a part without an earlier scale key keeps its size.
    KVA_NUMERIC(prio, -128, 127, 0)
    KVA_NUMERIC(angl, -9999.99, 9999.99, 0)
    KVA_NUMERIC(scax, -99.99, 99.99, 1)
    KVA_NUMERIC(scay, -99.99, 99.99, 1)
    if (KVA_HAS(flph))
        paramAt(s.flph, s.flphNum, f, 0, &o.flph[outIndex]);
    // Flips default to 0 before the first key, in contrast to hide.
    if (KVA_HAS(flpv))
        paramAt(s.flpv, s.flpvNum, f, 0, &o.flpv[outIndex]);
    if (KVA_HAS(pcol))
        colourAt(s.pcol, s.pcolNum, f, d, &o.pcol[outIndex]);
    if (KVA_HAS(palt))
        paletteAt(s.palt, s.paltNum, f, d, &o.palt[outIndex]);
    if (KVA_HAS(vert))
        vertexAt(s.vert, s.vertNum, f, d, &o.vert[outIndex]);
    KVA_NUMERIC(imgx, -9999.99, 9999.99, 0)
    KVA_NUMERIC(imgy, -9999.99, 9999.99, 0)
    KVA_NUMERIC(imgw, -9999.99, 9999.99, 0)
    KVA_NUMERIC(imgh, -9999.99, 9999.99, 0)
    KVA_NUMERIC(orfx, -9999.99, 9999.99, 0)
    KVA_NUMERIC(orfy, -9999.99, 9999.99, 0)
    if (s.partType == 4 && KVA_HAS(sndf)) {
        // Sound keys are not held between frames: a record is filled only on the exact frame of a
        // key, otherwise its time is -1. Holding them like other keys would repeat the sound on
        // each following frame.
        KVAL_SOUNDKEY& k = o.sndf[outIndex];
        memset(&k, 0, sizeof k);
        k.time = -1;
        for (int32_t i = 0; i < s.sndfNum; ++i)
            if (s.sndf[i].time == f) {
                k = s.sndf[i];
                break;
            }
    }
#undef KVA_NUMERIC
#undef KVA_HAS
}

namespace {

// A frame data whose parts mirror the source's with records records per attribute, each
// evaluated at frameOf(record); null when memory runs out.
template <class FrameOf>
KVAL_DATA* makeFrameData(const KVAL_DATA* source, int32_t endFrame, int32_t records,
                         FrameOf frameOf)
{
    // Each part is copied with its fixed fields first, then its arrays are allocated, then its
    // records are evaluated. A failure at any part frees the whole data, so the caller gets a
    // complete result or null.
    KVAL_DATA* data = kvaDataAlloc(source->partsNum);
    if (!data)
        return nullptr;
    data->denominator = source->denominator;
    data->baseTickTime = source->baseTickTime;
    data->endFrame = endFrame;
    for (int32_t i = 0; i < source->partsNum; ++i) {
        const KVAL_PARTS& s = source->parts[i];
        KVAL_PARTS& o = data->parts[i];
        o.partType = s.partType;
        memcpy(o.name, s.name, sizeof o.name);
        o.areaLeft = s.areaLeft;
        o.areaTop = s.areaTop;
        o.areaRight = s.areaRight;
        o.areaBottom = s.areaBottom;
        o.originX = s.originX;
        o.originY = s.originY;
        o.id = s.id;
        o.parentId = s.parentId;
        o.picId = s.picId;
        o.inheritType = s.inheritType;
        o.transBlendType = s.transBlendType;
// Inheritance reads the flags and rates from the frame data, not from the source, so they have to
// come along with the values.
#define KVA_COPY_SUCCEED(m) o.m##Succeed = s.m##Succeed;
        KVA_FOR_EACH_BASIC_ATTRIBUTE(KVA_COPY_SUCCEED)
#undef KVA_COPY_SUCCEED
        const int32_t children = s.childNum > 0 ? s.childNum : 0;
        if (!kvaAllocPartsKeyFrameData(&o, children, records)) {
            kvaDataFree(data);
            return nullptr;
        }
        if (s.childIds)
            memcpy(o.childIds, s.childIds, sizeof(int32_t) * size_t(children));
        for (int32_t r = 0; r < records; ++r)
            kvaMakePartsFrameData(&o, r, &s, frameOf(r), source->denominator);
    }
    return data;
}

} // namespace

// Record r holds frame r, so there are endFrame + 1 records. The values are the parts' own:
// parents are not applied here. The caller owns the result and releases it with kvaDataFree.
KVAL_DATA* kvaMakeFullFrameData(const KVAL_DATA* source)
{
    if (!source || source->partsNum <= 0 || !source->parts || source->endFrame < 0)
        return nullptr;
    return makeFrameData(source, source->endFrame, source->endFrame + 1,
                         [](int32_t r) { return r; });
}

// Builds a data with one record, at index 0, that stands for the given frame, and applies the
// parents if there are any. The caller owns the result.
KVAL_DATA* kvaMakeCurrentFrameData(const KVAL_DATA* source, int32_t frame)
{
    if (!source || source->partsNum <= 0 || !source->parts || frame < 0 ||
        frame > source->endFrame)
        return nullptr;
    KVAL_DATA* current = makeFrameData(source, 0, 1, [frame](int32_t) { return frame; });
    if (!current || !kvaCheckParentChild(source))
        return current;
    // Inheritance measures how far a parent has moved since frame 0, so a second data for that
    // frame is needed as reference.
    KVAL_DATA* base = makeFrameData(source, 0, 1, [](int32_t) { return 0; });
    if (!base) {
        kvaDataFree(current);
        return nullptr;
    }
    if (source->partsNum >= 2) {
        const int32_t d = source->denominator;
        // The base goes first, because the current frame is compared with base values that already
        // include their own parents. Within each data the parts are combined in place in array
        // order, so a parent must come before its children for its combined values to pass further
        // down.
        for (KVAL_DATA* target : {base, current})
            for (int32_t j = 1; j < source->partsNum; ++j) {
                const KVAL_PARTS& p = target->parts[j];
                if (p.partType != 1 && p.parentId != -1)
                    kvaApplyParentInherit(target, base, &target->parts[j], 0, j, 0, d);
            }
    }
    kvaDataFree(base);
    return current;
}

// Tells whether inheritance has anything to do: 1 as soon as one part, the first included, has a
// parent or a child count other than 0.
int kvaCheckParentChild(const KVAL_DATA* data)
{
    if (!data || !data->parts)
        return 0;
    for (int32_t i = 0; i < data->partsNum; ++i)
        if (data->parts[i].parentId != -1 || data->parts[i].childNum != 0)
            return 1;
    return 0;
}

namespace {

bool validPart(const KVAL_DATA* data, int32_t index)
{
    return data && data->parts && index >= 0 && index < data->partsNum;
}

int32_t paramValue(const KVAL_KEYFRAMEPARAM* keys, int32_t n, int32_t record)
{
    return keys && record >= 0 && record < n ? keys[record].value : 0;
}

// A missing array or a record out of range reads as 0, for scale and opacity too; the defaults of
// the key evaluation are not applied here.
int32_t dataValue(const KVAL_KEYFRAMEDATA* keys, int32_t n, int32_t record)
{
    return keys && record >= 0 && record < n ? keys[record].value : 0;
}

// The effective flip of one axis; see kvaGetParentFlipH.
int parentFlip(const KVAL_DATA* frameData, int32_t partIndex, int32_t record, bool vertical,
               uint8_t* flip, int32_t* position)
{
    // Without both outputs nothing is written. A bad part index or a zero denominator clears the
    // flip but leaves position alone.
    if (!flip || !position)
        return 0;
    if (!validPart(frameData, partIndex) || frameData->denominator == 0) {
        *flip = 0;
        return 0;
    }
    const KVAL_PARTS& p = frameData->parts[partIndex];
    const KVAL_SUCCEEDVALUE& succeed = vertical ? p.flpvSucceed : p.flphSucceed;
    const int32_t own = vertical ? paramValue(p.flpv, p.flpvNum, record)
                                 : paramValue(p.flph, p.flphNum, record);
    const int32_t stored = vertical ? dataValue(p.posy, p.posyNum, record)
                                    : dataValue(p.posx, p.posxNum, record);
    // Integer division drops the fraction: 1250 with a denominator of 100 gives 12, and -1250
    // gives -12.
    const int32_t whole = stored / frameData->denominator;
    *flip = uint8_t(own);
    *position = whole;
    if (!succeed.inherit)
        return 0;
    if (p.parentId < 0)
        return *flip;
    // The parent is taken by position, id k at index k + 1, and not searched by id as in parentOf.
    // Part ids must therefore follow the array order, with the root at index 0.
    const int32_t at = p.parentId + 1;
    uint8_t pf = 0;
    if (validPart(frameData, at)) {
        const KVAL_PARTS& parent = frameData->parts[at];
        pf = uint8_t(vertical ? paramValue(parent.flpv, parent.flpvNum, record)
                              : paramValue(parent.flph, parent.flphNum, record));
    }
    *position = pf ? -whole : whole;
    // The parent's flip mirrors the position in either case. Two flips cancel: own 1 and parent 1
    // give a flip of 0, yet the return value is still 1, so it does not simply repeat the flip.
    if (own) {
        *flip = pf ? 0 : 1;
        return 1;
    }
    *flip = pf;
    return pf ? 1 : 0;
}

} // namespace

int kvaGetParentFlipH(const KVAL_DATA* frameData, int32_t partIndex, int32_t record,
                      uint8_t* flip, int32_t* position)
{
    return parentFlip(frameData, partIndex, record, false, flip, position);
}

int kvaGetParentFlipV(const KVAL_DATA* frameData, int32_t partIndex, int32_t record,
                      uint8_t* flip, int32_t* position)
{
    return parentFlip(frameData, partIndex, record, true, flip, position);
}

int kvaGetParentHide(const KVAL_DATA* frameData, int32_t partIndex, int32_t record,
                     uint8_t* hide)
{
    if (!hide)
        return 0;
    // The return value tells whether the part exists, not whether it is hidden; that is in hide
    // alone.
    if (!validPart(frameData, partIndex)) {
        *hide = 0;
        return 0;
    }
    // Up the chain while parts inherit: a part shown on its own takes its parent's
    // effective hide. A chain that loops ends, shown, after as many steps as there are parts.
    int32_t at = partIndex;
    for (int32_t steps = 0; steps <= frameData->partsNum; ++steps) {
        if (!validPart(frameData, at))
            break;
        const KVAL_PARTS& p = frameData->parts[at];
        const int32_t own = paramValue(p.hide, p.hideNum, record);
        // A part that does not inherit, or has no parent, decides with its own value.
        if (!p.hideSucceed.inherit || p.parentId < 0) {
            *hide = uint8_t(own);
            return 1;
        }
        // One hidden part on the way up is enough, so the search can end here.
        if (own != 0) {
            *hide = 1;
            return 1;
        }
        at = p.parentId + 1;
    }
    *hide = 0;
    return 1;
}

namespace {

// The defaults are the identity: combined with them, a part is not moved, turned, scaled or faded.
struct Values {
    double x = 0, y = 0, angle = 0, sx = 1, sy = 1, opacity = 1;
};

Values valuesOf(const KVAL_PARTS& p, int32_t record, double d)
{
    Values v;
    v.x = dataValue(p.posx, p.posxNum, record) / d;
    v.y = dataValue(p.posy, p.posyNum, record) / d;
    v.angle = dataValue(p.angl, p.anglNum, record) / d;
    v.sx = dataValue(p.scax, p.scaxNum, record) / d;
    v.sy = dataValue(p.scay, p.scayNum, record) / d;
    v.opacity = dataValue(p.tran, p.tranNum, record) / d;
    return v;
}

// The parent of a part: the first part after the root carrying its parent id; null for none.
const KVAL_PARTS* parentOf(const KVAL_DATA* data, const KVAL_PARTS& part)
{
    if (part.parentId == -1)
        return nullptr;
    for (int32_t i = 1; i < data->partsNum; ++i)
        if (data->parts[i].partType != 1 && data->parts[i].id == part.parentId)
            return &data->parts[i];
    return nullptr;
}

// Rates are stored in ten-thousandths: 10000 passes on the parent's full change, 5000 half of it.
double rateOf(const KVAL_SUCCEEDVALUE& s) { return double(float(s.rate) / 10000.0f); }

// Both forms amount to base + (parent - base) * rate; the second avoids dividing by a base of
// zero. With parent 1.5, base 1 and rate 0.5 the factor is (0.5 * 0.5 + 1) * 1 = 1.25.
double inheritedFactor(double parent, double base, double rate)
{
    return base != 0 ? ((parent / base - 1) * rate + 1) * base : (parent - base) * rate;
}

double clampTo(double v, double lo, double hi) { return v < lo ? lo : v > hi ? hi : v; }

// x after the flip of its axis; see kvaGetParentFlipH.
double flipped(const KVAL_DATA* frameData, const KVAL_PARTS& p, int32_t record, bool vertical,
               double x, int32_t stored, int32_t d, uint8_t* flip)
{
    const KVAL_SUCCEEDVALUE& succeed = vertical ? p.flpvSucceed : p.flphSucceed;
    const uint8_t own = uint8_t(vertical ? paramValue(p.flpv, p.flpvNum, record)
                                         : paramValue(p.flph, p.flphNum, record));
    *flip = own;
    if (!succeed.inherit)
        return x;
    // An integer division on purpose of the whole position: a flipped part loses its fraction, an
    // unflipped one keeps it. For 1250 and a denominator of 100, no flip gives 12.5, its own flip
    // 12, and a flipped parent -12.
    const double whole = stored / d;
    if (p.parentId < 0)
        return own ? whole : x;
    const int32_t at = p.parentId + 1;
    uint8_t pf = 0;
    if (validPart(frameData, at)) {
        const KVAL_PARTS& parent = frameData->parts[at];
        pf = uint8_t(vertical ? paramValue(parent.flpv, parent.flpvNum, record)
                              : paramValue(parent.flph, parent.flphNum, record));
    }
    if (own) {
        *flip = pf ? 0 : 1;
        return pf ? -whole : whole;
    }
    *flip = pf;
    return pf ? -whole : x;
}

} // namespace

// Combines one record of a part with the same record of its parent and writes the result to out.
// The offset from the parent is flipped, then scaled, then rotated, and only then added to the
// parent's position; another order would give a different place. Frame data and base data must
// list their parts in the same order.
void kvaApplyParentInherit(const KVAL_DATA* frameData, const KVAL_DATA* baseData,
                           KVAL_PARTS* out, int32_t outIndex, int32_t partIndex, int32_t record,
                           int32_t denominator)
{
    if (!validPart(frameData, partIndex) || !validPart(baseData, partIndex) || !out ||
        denominator == 0 || outIndex < 0 || record < 0)
        return;
    const double d = denominator;
    const KVAL_PARTS& p = frameData->parts[partIndex];
    const Values own = valuesOf(p, record, d);
    // A part whose parent id names no part combines with the identity parent.
    Values parent, base;
    if (const KVAL_PARTS* pp = parentOf(frameData, p)) {
        parent = valuesOf(*pp, record, d);
        // The parent's index in the frame data is reused for the base data, whose record 0 is the
        // reference.
        const auto at = int32_t(pp - frameData->parts);
        if (validPart(baseData, at))
            base = valuesOf(baseData->parts[at], 0, d);
    }
    double x = own.x, y = own.y;
    uint8_t flipH = 0, flipV = 0;
    x = flipped(frameData, p, record, false, x, dataValue(p.posx, p.posxNum, record),
                denominator, &flipH);
    y = flipped(frameData, p, record, true, y, dataValue(p.posy, p.posyNum, record),
                denominator, &flipV);
    uint8_t hide = 0;
    kvaGetParentHide(frameData, partIndex, record, &hide);
    // A scaled offset is rounded to whole units; with a parent scale of exactly 1 the fraction
    // survives.
    if (parent.sx != 1 && p.scaxSucceed.inherit)
        x = kvaRound(parent.sx * x);
    if (parent.sy != 1 && p.scaySucceed.inherit)
        y = kvaRound(parent.sy * y);
    // Angles are in radians. A quarter turn takes the offset (10, 0) to (0, -10); kvaRevRot turns
    // the other way.
    if (parent.angle != 0 && p.anglSucceed.inherit) {
        const double c = std::cos(parent.angle), s = std::sin(parent.angle);
        const double rx = x * c + y * s, ry = -x * s + y * c;
        x = kvaRound(rx);
        y = kvaRound(ry);
    }
    const double nx =
        p.scaxSucceed.inherit ? inheritedFactor(parent.sx, base.sx, rateOf(p.scaxSucceed)) : 1;
    const double ny =
        p.scaySucceed.inherit ? inheritedFactor(parent.sy, base.sy, rateOf(p.scaySucceed)) : 1;
    // The rate weighs just the parent's movement since frame 0, not its base position. Parent 30,
    // base 10, rate 0.5 and offset 5 give 10 + 10 + 5 = 25. Without inheritance the own position
    // is used and the flipped, scaled and rotated offset is dropped.
    const double X = p.posxSucceed.inherit
                         ? (parent.x - base.x) * rateOf(p.posxSucceed) + base.x + x
                         : own.x;
    const double Y = p.posySucceed.inherit
                         ? (parent.y - base.y) * rateOf(p.posySucceed) + base.y + y
                         : own.y;
    double angle = own.angle;
    if (p.anglSucceed.inherit) {
        const double ai = (parent.angle - base.angle) * rateOf(p.anglSucceed) + base.angle;
        // Mirroring reverses the sense of rotation, so under an effective flip the own angle is
        // subtracted from the inherited one.
        if (p.parentId >= 0 && (p.flphSucceed.inherit || p.flpvSucceed.inherit))
            angle = (flipH || flipV) ? ai - own.angle : ai + own.angle;
        else
            angle = own.angle + ai;
    }
    const double sx = own.sx * nx, sy = own.sy * ny;
    double opacity = own.opacity;
    if (p.tranSucceed.inherit)
        opacity *= inheritedFactor(parent.opacity, base.opacity, rateOf(p.tranSucceed));

    // Writing starts after the last read, since out may be the very part being read, as in
    // kvaMakeCurrentFrameData. Only the value fields change; the times stay.
    KVAL_PARTS& o = *out;
    auto put = [&](KVAL_KEYFRAMEDATA* keys, int32_t n, double v) {
        if (keys && outIndex < n)
            keys[outIndex].value = kvaCutToInt32(v * d);
    };
    // Position is written without limits, while angle, scale and opacity are held to the ranges
    // used for their keys.
    put(o.posx, o.posxNum, X);
    put(o.posy, o.posyNum, Y);
    put(o.angl, o.anglNum, clampTo(angle, -9999.99, 9999.99));
    put(o.scax, o.scaxNum, clampTo(sx, -99.99, 99.99));
    put(o.scay, o.scayNum, clampTo(sy, -99.99, 99.99));
    put(o.tran, o.tranNum, clampTo(opacity, 0, 1));
    if (o.hide && outIndex < o.hideNum)
        o.hide[outIndex].value = hide;
    if (o.flph && outIndex < o.flphNum)
        o.flph[outIndex].value = flipH;
    if (o.flpv && outIndex < o.flpvNum)
        o.flpv[outIndex].value = flipV;
}

// One record per frame, each with two arrays of one entry per part, the root's unused entry
// included. Release it with kvaFreeDrawPriority and the same frame count.
KVAL_DRAWPRIORITY* kvaAllocDrawPriority(int32_t frames, int32_t parts)
{
    if (frames <= 0 || parts <= 0)
        return nullptr;
    auto* table =
        static_cast<KVAL_DRAWPRIORITY*>(kvaAlloc(sizeof(KVAL_DRAWPRIORITY) * size_t(frames)));
    if (!table)
        return nullptr;
    for (int32_t f = 0; f < frames; ++f) {
        table[f].partIds = static_cast<int32_t*>(kvaAlloc(sizeof(int32_t) * size_t(parts)));
        table[f].priorities = static_cast<int32_t*>(kvaAlloc(sizeof(int32_t) * size_t(parts)));
        if (!table[f].partIds || !table[f].priorities) {
            // f + 1 includes the record that has just failed, so that an array it did get is
            // released too.
            kvaFreeDrawPriority(table, f + 1);
            return nullptr;
        }
    }
    return table;
}

void kvaFreeDrawPriority(KVAL_DRAWPRIORITY* table, int32_t frames)
{
    if (!table)
        return;
    for (int32_t f = 0; f < frames; ++f) {
        kvaFree(table[f].partIds);
        kvaFree(table[f].priorities);
    }
    kvaFree(table);
}

// Fills entries 1 to partsNum - 1 with the part ids in ascending order of priority; entry 0
// belongs to the root and is not written. Both arrays of the record need room for partsNum
// entries.
void kvaCalcFrameDrawPriority(const KVAL_DATA* frameData, KVAL_DRAWPRIORITY* record,
                              int32_t frame)
{
    if (!frameData || !frameData->parts || !record || !record->partIds || !record->priorities ||
        frameData->partsNum < 2 || frame < 0)
        return;
    const int32_t n = frameData->partsNum;
    for (int32_t i = 1; i < n; ++i) {
        const KVAL_PARTS& p = frameData->parts[i];
        int32_t priority = 0;
        // Parts of type 3 get a fixed priority; their own keys are not read.
        if (p.partType == 3) {
            priority = 128;
        } else if (p.prio && p.prioNum > 0) {
            // A count of endFrame + 1 is taken as one record per frame, as kvaMakeFullFrameData
            // builds it, and read directly; any other count is evaluated as keys.
            if (p.prioNum == frameData->endFrame + 1 && frame < p.prioNum) {
                priority = p.prio[frame].value;
            } else {
                KVAL_KEYFRAMEDATA value{};
                numericAt(p.prio, p.prioNum, frame, frameData->denominator, &value, 0, -128, 127,
                          0);
                priority = value.value;
            }
        }
        record->partIds[i] = p.id;
        record->priorities[i] = priority;
    }
    for (int32_t j = 1; j < n; ++j)
        for (int32_t k = j + 1; k < n; ++k) {
            int32_t* ids = record->partIds;
            int32_t* pr = record->priorities;
            // Equal priorities are ordered by id, which makes the result independent of the array
            // order. Ids 1, 2, 3 with priorities 5, 0, 5 become 2, 1, 3. Both arrays are swapped
            // together to keep the pairs intact.
            if (pr[j] > pr[k] || (pr[j] == pr[k] && ids[j] > ids[k])) {
                std::swap(pr[j], pr[k]);
                std::swap(ids[j], ids[k]);
            }
        }
}

// The table must hold endFrame + 1 records, as the last frame is included.
void kvaCalcAllDrawPriority(const KVAL_DATA* frameData, KVAL_DRAWPRIORITY* table)
{
    if (!frameData || !table)
        return;
    for (int32_t f = 0; f <= frameData->endFrame; ++f)
        kvaCalcFrameDrawPriority(frameData, &table[f], f);
}

void kvaOffsetRect(KVAL_RECT* rect, int32_t dx, int32_t dy)
{
    if (!rect)
        return;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
}

// Turns a point about the origin, undoing the rotation used for parents: with a quarter turn (0,
// -10) comes back as (10, 0). Both results need the old x and y, hence the temporaries.
void kvaRevRot(double* x, double* y, double angle)
{
    if (!x || !y)
        return;
    const double c = std::cos(angle), s = std::sin(angle);
    const double rx = *x * c - *y * s;
    const double ry = *x * s + *y * c;
    *x = rx;
    *y = ry;
}

// Finds the upright rectangle around a rectangle turned about the origin. For left 0, top 0, right
// 10, bottom 20 and a quarter turn, the result is left 0, top -11, right 20, bottom -1. Since out
// is written last, it may be the same object as rect.
void kvaRotRectToArea(KVAL_RECT* out, const KVAL_RECT* rect, double angle)
{
    if (!out || !rect)
        return;
    const double c = std::cos(angle), s = std::sin(angle);
    double lo[2] = {0, 0}, hi[2] = {0, 0};
    // Corners are turned at their pixel centres, half a unit in; the half is taken off again
    // before rounding.
    const double xs[2] = {rect->left + 0.5, rect->right + 0.5};
    const double ys[2] = {rect->top + 0.5, rect->bottom + 0.5};
    bool first = true;
    for (double x : xs)
        for (double y : ys) {
            const double p[2] = {x * c + y * s, -x * s + y * c};
            for (int a = 0; a < 2; ++a) {
                // The first corner sets both bounds. Starting from 0 instead would stretch the
                // area to the origin.
                if (first || p[a] < lo[a])
                    lo[a] = p[a];
                if (first || p[a] > hi[a])
                    hi[a] = p[a];
            }
            first = false;
        }
    out->left = kvaRound(lo[0] - 0.5);
    out->top = kvaRound(lo[1] - 0.5);
    out->right = kvaRound(hi[0] - 0.5);
    out->bottom = kvaRound(hi[1] - 0.5);
}

/*
 * Works out the value between two keys by breaking each value type down into numbers and passing
 * those to the float core. The forms for composite values call the simpler forms field by field,
 * and the two colour animation types share one template. KvTAttrValue<T>::interpolate picks the
 * form by its held type. Since out may be the same object as from or to, a form must read or copy
 * what it still needs before it overwrites it.
 */
#include "model/attr/value/attrinterpolation.h"

#include "foundation/values/curve.h"
#include "model/attr/value/audioattr.h"
#include "model/attr/value/cellanime.h"
#include "model/attr/value/coloranime.h"
#include "model/attr/value/deformattr.h"
#include "model/attr/value/effectattr.h"
#include "model/attr/value/instanceattr.h"
#include "model/attr/value/modelhooks.h"
#include "model/attr/value/shaderanime.h"
#include "model/attr/value/signalattr.h"
#include "model/attr/value/texchangeattr.h"
#include "model/attr/value/useranime.h"
#include "model/attr/value/vertexanime.h"

#include <algorithm>

namespace {

// Adapts the argument order: the core takes ratio before the end values and the curve last, as a
// pointer. The forms for whole values take the curve by reference, ahead of ratio.
float core(KvInterpolationType type, float rate, const KvCurve& curve, float ratio, float from,
           float to)
{
    return KvInterpolate(type, rate, ratio, from, to, &curve);
}

// Shared by KvColorAnime and KvPartsColorAnime, which offer the same target, blendType, color and
// colors members.
template <class C>
void interpolateColor(KvInterpolationType type, float rate, const KvCurve& curve, float ratio,
                      const C& from, const C& to, C* out)
{
    // Copies, because out may be from or to. If out were to, the write to out->target below would
    // replace the right key's target before rightCorners is worked out from it.
    const C left = from;
    const C right = to;
    out->target = left.target;
    out->blendType = left.blendType;
    const bool leftCorners = left.target == KvColorBlendTarget::vertex;
    const bool rightCorners = right.target == KvColorBlendTarget::vertex;
    // With both sides whole only color is blended, and out->colors keeps what it held.
    if (!leftCorners && !rightCorners) {
        KvInterpolate(type, rate, curve, ratio, left.color, right.color, &out->color);
        return;
    }
    // Replaces the left key's target set above. With a whole left key and a right key coloured by
    // corner, corner i runs from left.color to right.colors[i], and the result has to be read by
    // corner. Here out->color is left as it was.
    out->target = KvColorBlendTarget::vertex;
    for (size_t i = 0; i < out->colors.size(); ++i)
        KvInterpolate(type, rate, curve, ratio, leftCorners ? left.colors[i] : left.color,
                      rightCorners ? right.colors[i] : right.color, &out->colors[i]);
}

} // namespace

void KvInterpolate(KvInterpolationType type, float rate, const KvCurve& curve, float ratio,
                   const float& from, const float& to, float* out)
{
    *out = core(type, rate, curve, ratio, from, to);
}

// Halfway on a straight line from 0 to 3 the core gives 1.5 and the result is 1; from 0 to -3 it
// is -1. The ends pass through float, which holds integers exactly only up to 2^24 in magnitude.
void KvInterpolate(KvInterpolationType type, float rate, const KvCurve& curve, float ratio,
                   const int32_t& from, const int32_t& to, int32_t* out)
{
    *out = static_cast<int32_t>(
        core(type, rate, curve, ratio, static_cast<float>(from), static_cast<float>(to)));
}

// Any result other than 0 counts as true. On a straight line from false to true the value is
// therefore true as soon as ratio exceeds 0, and from true to false it stays true until the result
// is exactly 0.
void KvInterpolate(KvInterpolationType type, float rate, const KvCurve& curve, float ratio,
                   const bool& from, const bool& to, bool* out)
{
    *out = core(type, rate, curve, ratio, from ? 1.0f : 0.0f, to ? 1.0f : 0.0f) != 0;
}

// A cell cannot be blended, so type, ratio and the right key play no part and the left cell holds
// until the next key.
void KvInterpolate(KvInterpolationType, float, const KvCurve&, float, const KvCellAnime& from,
                   const KvCellAnime&, KvCellAnime* out)
{
    out->setCell(from.cell());
}

void KvInterpolate(KvInterpolationType type, float rate, const KvCurve& curve, float ratio,
                   const KvColorBlendValue& from, const KvColorBlendValue& to,
                   KvColorBlendValue* out)
{
    if (KvAttrValueBlendsColorAsVer4()) {
        // The handles then act on 0..1, not on the channel values.
        ratio = core(type, rate, curve, ratio, 0, 1);
        // The easing is already in ratio; keeping the old type would apply it a second time.
        type = KvInterpolationType::linear;
    }
    KvInterpolate(type, rate, curve, ratio, from.rgba, to.rgba, &out->rgba);
    // Easing may overshoot the end values: 0.8 to 1.0 at an eased ratio of 1.5 would give 1.1,
    // which is held at 1.
    out->rate = std::clamp(core(type, rate, curve, ratio, from.rate, to.rate), 0.0f, 1.0f);
}

void KvInterpolate(KvInterpolationType type, float rate, const KvCurve& curve, float ratio,
                   const KvColorAnime& from, const KvColorAnime& to, KvColorAnime* out)
{
    interpolateColor(type, rate, curve, ratio, from, to, out);
}

void KvInterpolate(KvInterpolationType type, float rate, const KvCurve& curve, float ratio,
                   const KvPartsColorAnime& from, const KvPartsColorAnime& to,
                   KvPartsColorAnime* out)
{
    interpolateColor(type, rate, curve, ratio, from, to, out);
}

void KvInterpolate(KvInterpolationType type, float rate, const KvCurve& curve, float ratio,
                   const KvShaderAnime& from, const KvShaderAnime& to, KvShaderAnime* out)
{
    out->id = from.id;
    // Each element is read before its own slot is written, so this works without copies even when
    // out is from or to.
    for (size_t i = 0; i < out->param.size(); ++i)
        out->param[i] = core(type, rate, curve, ratio, from.param[i], to.param[i]);
    for (size_t i = 0; i < out->map.size(); ++i)
        out->map[i].setCell(from.map[i].cell());
}

void KvInterpolate(KvInterpolationType type, float rate, const KvCurve& curve, float ratio,
                   const KvVertexAnime& from, const KvVertexAnime& to, KvVertexAnime* out)
{
    // Easing 0 to 1 once gives a progress shared by all corners. At an eased 0.25, a coordinate
    // going from 0 to 8 lands on 2.
    const float eased = core(type, rate, curve, ratio, 0, 1);
    const auto linear = KvInterpolationType::linear;
    // Only the left key's flag decides. The flag itself is not copied to out, and neither are the
    // offsets on this path.
    if (from.useSkew) {
        KvInterpolate(linear, rate, curve, eased, from.skew, to.skew, &out->skew);
        return;
    }
    for (size_t i = 0; i < out->offsets.size(); ++i)
        KvInterpolate(linear, rate, curve, eased, from.offsets[i], to.offsets[i],
                      &out->offsets[i]);
}

void KvInterpolate(KvInterpolationType type, float rate, const KvCurve& curve, float ratio,
                   const KvUserAnime& from, const KvUserAnime& to, KvUserAnime* out)
{
    // All fields are blended, whatever the keys' flags say about which of them are in use. The
    // rectangle has no form of its own here, so its four members go one at a time.
    KvInterpolate(type, rate, curve, ratio, from.integer, to.integer, &out->integer);
    KvInterpolate(type, rate, curve, ratio, from.point, to.point, &out->point);
    KvInterpolate(type, rate, curve, ratio, from.rect.x, to.rect.x, &out->rect.x);
    KvInterpolate(type, rate, curve, ratio, from.rect.y, to.rect.y, &out->rect.y);
    KvInterpolate(type, rate, curve, ratio, from.rect.w, to.rect.w, &out->rect.w);
    KvInterpolate(type, rate, curve, ratio, from.rect.h, to.rect.h, &out->rect.h);
}

void KvInterpolate(KvInterpolationType type, float rate, const KvCurve& curve, float ratio,
                   const KvDeformAttr& from, const KvDeformAttr& to, KvDeformAttr* out)
{
    // Copies are needed twice over: the lists are padded below, and clearing out's list would
    // empty the source if out were from or to.
    std::vector<KvVector2> left = from.verticeChgList;
    std::vector<KvVector2> right = to.verticeChgList;
    const size_t n = std::max(left.size(), right.size());
    // With 2 offsets on the left and 4 on the right, n is 4, and the last two vertices move from
    // no displacement to the right key's offsets.
    left.resize(n);
    right.resize(n);
    out->verticeChgList.clear();
    out->verticeChgList.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        KvVector2 v;
        KvInterpolate(type, rate, curve, ratio, left[i], right[i], &v);
        out->verticeChgList.push_back(v);
    }
}

// Values that hold no quantity to blend: their keys carry the type none.
void KvInterpolate(KvInterpolationType, float, const KvCurve&, float, const KvSignalAttr&,
                   const KvSignalAttr&, KvSignalAttr*)
{
}

// The empty forms must exist, because KvTAttrValue<T>::interpolate is instantiated for every held
// type and needs an overload to call.
void KvInterpolate(KvInterpolationType, float, const KvCurve&, float, const KvInstanceAttr&,
                   const KvInstanceAttr&, KvInstanceAttr*)
{
}

void KvInterpolate(KvInterpolationType, float, const KvCurve&, float, const KvEffectAttr&,
                   const KvEffectAttr&, KvEffectAttr*)
{
}

void KvInterpolate(KvInterpolationType, float, const KvCurve&, float, const KvAudioAttr&,
                   const KvAudioAttr&, KvAudioAttr*)
{
}

void KvInterpolate(KvInterpolationType, float, const KvCurve&, float, const KvTexChangeAttr&,
                   const KvTexChangeAttr&, KvTexChangeAttr*)
{
}

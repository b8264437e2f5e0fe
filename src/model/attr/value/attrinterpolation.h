#pragma once
// Interpolation of attribute values between two keys, built on the float core: which fields
// are blended, which come from the left key and which are left alone. from is the left key's
// value, to the right key's, and out may be either of them. Fields a form does not name are
// not written; signal, instance, effect, audio and texture change values are not
// interpolated at all (out keeps what it held).

#include "foundation/interp/interpolation.h"

#include <cstdint>

class KvCurve;
class KvCellAnime;
class KvColorBlendValue;
class KvColorAnime;
class KvPartsColorAnime;
class KvShaderAnime;
class KvVertexAnime;
class KvUserAnime;
class KvSignalAttr;
class KvInstanceAttr;
class KvEffectAttr;
class KvDeformAttr;
class KvAudioAttr;
class KvTexChangeAttr;

// The core, as it is.
void KvInterpolate(KvInterpolationType type, float rate, const KvCurve& curve, float ratio,
                   const float& from, const float& to, float* out);
// The core on the converted ints, truncated toward zero.
void KvInterpolate(KvInterpolationType type, float rate, const KvCurve& curve, float ratio,
                   const int32_t& from, const int32_t& to, int32_t* out);
// The core on 0 and 1; true when the result is not 0.
void KvInterpolate(KvInterpolationType type, float rate, const KvCurve& curve, float ratio,
                   const bool& from, const bool& to, bool* out);
// The left key's cell, or none when it is gone; map index and name are not written.
void KvInterpolate(KvInterpolationType type, float rate, const KvCurve& curve, float ratio,
                   const KvCellAnime& from, const KvCellAnime& to, KvCellAnime* out);
// The colour per channel and the rate clamped to 0..1; with the project's
// "interpolateColorBlendAsVer4" the ratio is eased once and both are blended linearly.
void KvInterpolate(KvInterpolationType type, float rate, const KvCurve& curve, float ratio,
                   const KvColorBlendValue& from, const KvColorBlendValue& to,
                   KvColorBlendValue* out);
// Target and blend type from the left key; per corner when either side colours its
// corners (a whole side lends its one colour to every corner), else the whole colour.
void KvInterpolate(KvInterpolationType type, float rate, const KvCurve& curve, float ratio,
                   const KvColorAnime& from, const KvColorAnime& to, KvColorAnime* out);
void KvInterpolate(KvInterpolationType type, float rate, const KvCurve& curve, float ratio,
                   const KvPartsColorAnime& from, const KvPartsColorAnime& to,
                   KvPartsColorAnime* out);
// Id and both cells from the left key; the eight parameters blended.
void KvInterpolate(KvInterpolationType type, float rate, const KvCurve& curve, float ratio,
                   const KvShaderAnime& from, const KvShaderAnime& to, KvShaderAnime* out);
// The ratio eased once, then linear: the skew when the left key uses it, else the corners.
void KvInterpolate(KvInterpolationType type, float rate, const KvCurve& curve, float ratio,
                   const KvVertexAnime& from, const KvVertexAnime& to, KvVertexAnime* out);
// Integer, point and rectangle as integers; flags and string are not written.
void KvInterpolate(KvInterpolationType type, float rate, const KvCurve& curve, float ratio,
                   const KvUserAnime& from, const KvUserAnime& to, KvUserAnime* out);
// Offset by offset, the shorter list padded with (0, 0); the mesh is not written.
void KvInterpolate(KvInterpolationType type, float rate, const KvCurve& curve, float ratio,
                   const KvDeformAttr& from, const KvDeformAttr& to, KvDeformAttr* out);
void KvInterpolate(KvInterpolationType type, float rate, const KvCurve& curve, float ratio,
                   const KvSignalAttr& from, const KvSignalAttr& to, KvSignalAttr* out);
void KvInterpolate(KvInterpolationType type, float rate, const KvCurve& curve, float ratio,
                   const KvInstanceAttr& from, const KvInstanceAttr& to, KvInstanceAttr* out);
void KvInterpolate(KvInterpolationType type, float rate, const KvCurve& curve, float ratio,
                   const KvEffectAttr& from, const KvEffectAttr& to, KvEffectAttr* out);
void KvInterpolate(KvInterpolationType type, float rate, const KvCurve& curve, float ratio,
                   const KvAudioAttr& from, const KvAudioAttr& to, KvAudioAttr* out);
void KvInterpolate(KvInterpolationType type, float rate, const KvCurve& curve, float ratio,
                   const KvTexChangeAttr& from, const KvTexChangeAttr& to, KvTexChangeAttr* out);

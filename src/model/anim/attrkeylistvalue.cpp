// Evaluation of a key list at a frame: the key at or before the frame, interpolated towards
// the next key by the left key's type, curve and easing rate; before the first key, the
// setup animation's value of the same part and attribute.

#include "model/anim/animation.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrinterpolation.h"
#include "model/attr/value/attrvalue.h"
#include "foundation/log/assert.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <type_traits>

namespace {

// Values of these types do not blend: between two keys they keep the left key's value,
// whatever type the left key carries.
template <class T>
constexpr bool kStepsOnly =
    std::is_same_v<T, KvSignalAttr> || std::is_same_v<T, KvInstanceAttr> ||
    std::is_same_v<T, KvEffectAttr> || std::is_same_v<T, KvAudioAttr> ||
    std::is_same_v<T, KvTexChangeAttr>;

template <class T>
const T* typed(const KvKeyframe* key)
{
    const KvAttrValue* v = key ? key->value : nullptr;
    if (!v || v->valueType != KvValueTypeOf<T>)
        return nullptr;
    return &static_cast<const KvTAttrValue<T>*>(v)->value;
}

template <class T>
T* take(const KvKeyframe* key, T* out)
{
    if (const T* v = typed<T>(key))
        *out = *v;
    return out;
}

} // namespace

const KvKeyframe* KvAttrKeyList::setupKeyOf_() const
{
    const auto it = std::lower_bound(keyframeDic_.begin(), keyframeDic_.end(), 0,
                                     [](const auto& key, int f) { return key.first < f; });
    if (it != keyframeDic_.end())
        return it->second;
    return keyframeDic_.empty() ? nullptr : keyframeDic_.back().second;
}

namespace {
// The first entry after f, by a binary search; apart, so that the steps around it inline.
template <class Entry>
[[gnu::noinline]] size_t searchRight(const Entry* keys, size_t count, int f)
{
    return static_cast<size_t>(
        std::upper_bound(keys, keys + count, f,
                         [](int t, const Entry& key) { return t < key.first; }) -
        keys);
}
} // namespace

inline size_t KvAttrKeyList::rightIndex_(int f) const
{
    const size_t count = keyframeDic_.size();
    const auto* keys = keyframeDic_.data();
    // f lies in segment i when the key at i (if any) is after f and the key before it (if any)
    // at or before f. The bound after f is tested first: a step past the segment found last
    // then never reads the key before it, which may lie on a line of its own.
    auto holds = [&](size_t i) {
        return i <= count && (i == count || f < keys[i].first) && (i == 0 || keys[i - 1].first <= f);
    };
    const size_t last = cursor_.load(std::memory_order_relaxed);
    if (holds(last))
        return last;
    size_t right = last + 1;
    if (!holds(right))
        right = searchRight(keys, count, f);
    cursor_.store(static_cast<uint32_t>(right), std::memory_order_relaxed);
    return right;
}

void KvAttrKeyList::prefetch(const KvAttrKeyList* const* lists, size_t count, int f)
{
    // A part animation has at most one list per kind: the lists' segments fit on the stack.
    constexpr size_t kChunk = 64;
    for (; count > kChunk; lists += kChunk, count -= kChunk)
        prefetch(lists, kChunk, f);

    // In stages, each reading only what the stage before asked for: the lists (from their
    // deleting flag to their keys array: one line), the keys array at the segment found last
    // and the owner, the key at or before f, then its value (and a bezier key's curve) and,
    // only where the evaluation blends towards it, the key after f. Frames before a list's
    // first key show the setup animation's key instead, which is warmed in the same stages.
    for (size_t i = 0; i < count; ++i)
        __builtin_prefetch(&lists[i]->attrKind_);
    for (size_t i = 0; i < count; ++i) {
        const KeyframeDic& keys = lists[i]->keyframeDic_;
        const size_t at = std::min<size_t>(lists[i]->cursor_.load(std::memory_order_relaxed),
                                           keys.size());
        __builtin_prefetch(keys.data() + at);
    }
    if (count && lists[0]->partAnime_)
        __builtin_prefetch(&lists[0]->partAnime_->animation_);

    // What an evaluation reads of a key: from its type and easing rate to the content of the
    // value the key made itself, which ends where the value pointer starts, and the pointer;
    // of the key after a frame, only the value's content and pointer.
    auto madeValue = [](const KvKeyframe* key) {
        return reinterpret_cast<const char*>(&key->value) - 8;
    };
    auto fields = [&](const KvKeyframe* key) {
        __builtin_prefetch(&key->ipType);
        __builtin_prefetch(&key->value);
    };
    auto valueFields = [&](const KvKeyframe* key) {
        __builtin_prefetch(madeValue(key));
        __builtin_prefetch(&key->value);
    };
    size_t rights[kChunk];
    bool anyBeforeFirst = false;
    for (size_t i = 0; i < count; ++i) {
        const size_t right = lists[i]->rightIndex_(f);
        rights[i] = right;
        if (right > 0)
            fields(lists[i]->keyframeDic_[right - 1].second);
        else
            anyBeforeFirst = true;
    }

    // The setup animation's lists of the same part and kinds, for the lists before their
    // first key; looked up once for each run of lists of one part animation.
    // Read only for the lists before their first key, so set only when there are some.
    const KvAttrKeyList* setupLists[kChunk];
    if (anyBeforeFirst) {
        std::fill_n(setupLists, count, nullptr);
        const KvPartAnime* owner = nullptr;
        const KvPartAnime* setupOwner = nullptr;
        for (size_t i = 0; i < count; ++i) {
            if (rights[i] > 0)
                continue;
            const KvPartAnime* partAnime = lists[i]->partAnime_;
            if (partAnime != owner) {
                owner = partAnime;
                setupOwner = nullptr;
                KvAnimation* animation = owner ? owner->animation() : nullptr;
                if (animation && !animation->isSetup && !owner->isDeleting())
                    if (KvAnimation* setup = animation->getMySetupAnimation())
                        setupOwner = setup->anime(owner->part());
            }
            if (setupOwner && !setupOwner->isDeleting())
                if ((setupLists[i] = setupOwner->keyframes(lists[i]->attrKind())))
                    __builtin_prefetch(&setupLists[i]->attrKind_);
        }
    }

    for (size_t i = 0; i < count; ++i) {
        const KeyframeDic& keys = lists[i]->keyframeDic_;
        const size_t right = rights[i];
        if (right == 0) {
            if (setupLists[i] && !setupLists[i]->keyframeDic_.empty())
                __builtin_prefetch(setupLists[i]->keyframeDic_.data());
            continue;
        }
        const KvKeyframe* left = keys[right - 1].second;
        // A value's type and content start after its table of virtual functions.
        __builtin_prefetch(reinterpret_cast<const char*>(left->value) + 8);
        if (left->ipType == KvInterpolationType::bezier)
            __builtin_prefetch(&left->curve.endKeyTime);
        if (left->ipType != KvInterpolationType::none && keys[right - 1].first != f &&
            right < keys.size())
            valueFields(keys[right].second);
    }
    if (anyBeforeFirst)
        for (size_t i = 0; i < count; ++i)
            if (setupLists[i] && !setupLists[i]->isDeleting())
                if (const KvKeyframe* key = setupLists[i]->setupKeyOf_())
                    fields(key);
}

template <class T>
[[gnu::noinline]] T* KvAttrKeyList::valueBeforeFirst_(KvAnimation* fallingBackIn, T* out) const
{
    // The part animation of the same part in the setup animation is looked up only here: for
    // frames before the first key, the only ones that show its value.
    const KvKeyframe* fallback = nullptr;
    if (fallingBackIn) {
        if (KvAnimation* setup = fallingBackIn->getMySetupAnimation()) {
            if (const KvPartAnime* setupPartAnime = setup->anime(partAnime_->part())) {
                KV_ASSERT_MSG(!setupPartAnime->isDeleting(), "!setupPartAnime->isDeleting()");
                if (const KvAttrKeyList* klsetup = setupPartAnime->keyframes(attrKind())) {
                    KV_ASSERT_MSG(!klsetup->isDeleting(), "!klsetup->isDeleting()");
                    fallback = klsetup->setupKeyOf_();
                }
            }
        }
    }
    if (keyframeDic_.empty()) {
        if (fallback)
            return take(fallback, out);
        const std::unique_ptr<KvAttrValue> initial(KvAttrValue::create(attrKind()));
        if (initial->valueType == KvValueTypeOf<T>)
            *out = static_cast<const KvTAttrValue<T>*>(initial.get())->value;
        return out;
    }
    return take(fallback ? fallback : keyframeDic_.front().second, out);
}

template <class T>
T* KvAttrKeyList::rawValue_(int f, T* out) const
{
    KV_ASSERT_MSG(!isDeleting(), "!isDeleting()");

    const KvPartAnime* partAnime = partAnime_;
    KvAnimation* animation = partAnime ? partAnime->animation() : nullptr;
    const bool fallsBack = animation && !animation->isSetup;
    if (fallsBack)
        KV_ASSERT_MSG(!partAnime->isDeleting(), "!partAnime->isDeleting()");
    // One look-up gives both neighbours: the first key after f, and the one before it, which
    // is the key at or before f. An empty list has no key after any frame either.
    const size_t count = keyframeDic_.size();
    const size_t right = rightIndex_(f);
    // Apart, so that the step between two keys keeps few registers to save.
    if (right == 0)
        return valueBeforeFirst_(fallsBack ? animation : nullptr, out);
    const size_t left = right - 1;
    KvKeyframe* k = keyframeDic_[left].second;
    const int32_t leftTime = keyframeDic_[left].first;
    if (leftTime == f)
        return take(k, out);
    if constexpr (kStepsOnly<T>) {
        return take(k, out);
    } else {
        const KvKeyframe* r = right == count ? nullptr : keyframeDic_[right].second;
        if (!r || k->ipType == KvInterpolationType::none)
            return take(k, out);
        const T* from = typed<T>(k);
        const T* to = typed<T>(r);
        if (!from || !to)
            return take(k, out);
        const int32_t rightTime = keyframeDic_[right].first;
        if (k->ipType == KvInterpolationType::bezier) {
            k->curve.startKeyTime = static_cast<float>(leftTime);
            k->curve.endKeyTime = static_cast<float>(rightTime);
        }
        const float rate =
            static_cast<float>(f - leftTime) / static_cast<float>(rightTime - leftTime);
        KvInterpolate(k->ipType, k->easingRate, k->curve, rate, *from, *to, out);
        return out;
    }
}

bool* KvAttrKeyList::value(int f, bool* out) const { return rawValue_(f, out); }
int* KvAttrKeyList::value(int f, int* out) const { return rawValue_(f, out); }
float* KvAttrKeyList::value(int f, float* out) const { return rawValue_(f, out); }
KvCellAnime* KvAttrKeyList::value(int f, KvCellAnime* out) const { return rawValue_(f, out); }
KvColorAnime* KvAttrKeyList::value(int f, KvColorAnime* out) const { return rawValue_(f, out); }
KvPartsColorAnime* KvAttrKeyList::value(int f, KvPartsColorAnime* out) const
{
    return rawValue_(f, out);
}
KvVertexAnime* KvAttrKeyList::value(int f, KvVertexAnime* out) const { return rawValue_(f, out); }
KvDeformAttr* KvAttrKeyList::value(int f, KvDeformAttr* out) const { return rawValue_(f, out); }
KvAudioAttr* KvAttrKeyList::value(int f, KvAudioAttr* out) const { return rawValue_(f, out); }
KvTexChangeAttr* KvAttrKeyList::value(int f, KvTexChangeAttr* out) const
{
    return rawValue_(f, out);
}
KvShaderAnime* KvAttrKeyList::value(int f, KvShaderAnime* out) const { return rawValue_(f, out); }
KvUserAnime* KvAttrKeyList::value(int f, KvUserAnime* out) const { return rawValue_(f, out); }
KvSignalAttr* KvAttrKeyList::value(int f, KvSignalAttr* out) const { return rawValue_(f, out); }
KvInstanceAttr* KvAttrKeyList::value(int f, KvInstanceAttr* out) const
{
    return rawValue_(f, out);
}
KvEffectAttr* KvAttrKeyList::value(int f, KvEffectAttr* out) const { return rawValue_(f, out); }

void KvAttrKeyList::evaluateInto_(int f, KvAttrValue* v) const
{
    if (!v || v->valueType != KvAttributeConst::get(attrKind())->valueType)
        return;
    auto into = [&](auto* typedValue) { rawValue_(f, &typedValue->value); };
    switch (v->valueType) {
    case KvValueType::boolean: into(static_cast<KvTAttrValue<bool>*>(v)); break;
    case KvValueType::integer: into(static_cast<KvTAttrValue<int32_t>*>(v)); break;
    case KvValueType::decimal: into(static_cast<KvTAttrValue<float>*>(v)); break;
    case KvValueType::cell: into(static_cast<KvTAttrValue<KvCellAnime>*>(v)); break;
    case KvValueType::partsColor: into(static_cast<KvTAttrValue<KvPartsColorAnime>*>(v)); break;
    case KvValueType::color: into(static_cast<KvTAttrValue<KvColorAnime>*>(v)); break;
    case KvValueType::shader: into(static_cast<KvTAttrValue<KvShaderAnime>*>(v)); break;
    case KvValueType::vertex: into(static_cast<KvTAttrValue<KvVertexAnime>*>(v)); break;
    case KvValueType::user: into(static_cast<KvTAttrValue<KvUserAnime>*>(v)); break;
    case KvValueType::signal: into(static_cast<KvTAttrValue<KvSignalAttr>*>(v)); break;
    case KvValueType::instance: into(static_cast<KvTAttrValue<KvInstanceAttr>*>(v)); break;
    case KvValueType::effect: into(static_cast<KvTAttrValue<KvEffectAttr>*>(v)); break;
    case KvValueType::deform: into(static_cast<KvTAttrValue<KvDeformAttr>*>(v)); break;
    case KvValueType::audio: into(static_cast<KvTAttrValue<KvAudioAttr>*>(v)); break;
    case KvValueType::texchange: into(static_cast<KvTAttrValue<KvTexChangeAttr>*>(v)); break;
    default: break;
    }
}

const KvAttrValue* KvAttrKeyList::wrappedValue(int f, KvAttrValue* out) const
{
    KV_ASSERT_MSG(keyframeDic_.size() > 0, "keyframeDic_.size() > 0");
    const auto left = leftEqualKeyIter(f);
    if (left == keyframeDic_.end())
        return keyframeDic_.begin()->second->value;
    KvKeyframe* k = left->second;
    if (left->first == f)
        return k->value;
    const auto right = rightKeyIter(f);
    if (right == keyframeDic_.end() || !right->second || k->ipType == KvInterpolationType::none ||
        !k->value || !right->second->value || !out)
        return k->value;
    if (k->ipType == KvInterpolationType::bezier) {
        k->curve.startKeyTime = static_cast<float>(left->first);
        k->curve.endKeyTime = static_cast<float>(right->first);
    }
    const float rate =
        static_cast<float>(f - left->first) / static_cast<float>(right->first - left->first);
    out->interpolate(k->ipType, k->easingRate, k->curve, rate, *k->value, *right->second->value);
    return out;
}

#pragma once
// The value every key holds: a heap object that knows its value type and, as a
// KvTAttrValue<T>, holds exactly one value of that type. Keys, undo objects, the clipboard,
// templates and the attribute panel handle values through this interface: make the value of
// an attribute kind, clone, copy and compare values, combine numbers, interpolate between two
// keys, print for the logs and write or read the XML form.
//
//   KvAttrValue* v = KvAttrValue::create(KvAttributeKind::ALPH);   // owned by the caller
//   if (v->valueType == KvValueType::decimal)
//       static_cast<KvTAttrValue<float>*>(v)->value = 0.5f;
//   v->serialize_(oarchive, 0);                                     // <value>0.5</value>
//
// Operations that take a second value trust the caller that it holds the same value type.
// What a type does not support (arithmetic on anything but bool, int and float) fails the
// assertion check with "no implement".

#include "foundation/interp/interpolation.h"
#include "model/attr/attributekind.h"
#include "model/attr/value/audioattr.h"
#include "model/attr/value/cellanime.h"
#include "model/attr/value/coloranime.h"
#include "model/attr/value/deformattr.h"
#include "model/attr/value/effectattr.h"
#include "model/attr/value/instanceattr.h"
#include "model/attr/value/shaderanime.h"
#include "model/attr/value/signalattr.h"
#include "model/attr/value/texchangeattr.h"
#include "model/attr/value/useranime.h"
#include "model/attr/value/vertexanime.h"

#include <cstdint>
#include <string>

class KvCurve;
class KvXmlOArchive;
class KvXmlIArchive;

class KvAttrValue {
public:
    KvAttrValue& operator=(const KvAttrValue&) = delete;
    virtual ~KvAttrValue() = default;

    // Sets this value to the value between from (ratio 0) and to (ratio 1) by the left key's
    // type, easing rate and curve. Values that do not interpolate keep what they held.
    virtual void interpolate(KvInterpolationType type, float rate, const KvCurve& curve,
                             float ratio, const KvAttrValue& from, const KvAttrValue& to) = 0;
    // A new copy, owned by the caller.
    virtual KvAttrValue* clone() const = 0;
    virtual KvAttrValue& assign(const KvAttrValue& other) = 0;
    // bool: or, and, unchanged; int and float: sum, product, quotient. A zero divisor leaves
    // the value as it is.
    virtual KvAttrValue& operator+=(const KvAttrValue& other);
    virtual KvAttrValue& operator*=(const KvAttrValue& other);
    virtual KvAttrValue& operator/=(const KvAttrValue& other);
    virtual bool operator==(const KvAttrValue& other) const;
    virtual bool operator!=(const KvAttrValue& other) const;
    // "valueType:<name>", and " value:<text>" for a typed value.
    virtual std::string ToString() const;
    virtual std::string describe() const final { return ToString(); }
    // One child element "value" of the current node. Reading a missing element returns
    // false and keeps the value. The version is not used.
    virtual bool serialize_(KvXmlOArchive& ar, unsigned version) const = 0;
    virtual bool serialize_(KvXmlIArchive& ar, unsigned version) = 0;

    // The kind's initial value, owned by the caller: the trait default for boolean (true
    // when not 0), integer (truncated) and decimal kinds, the class default for the others.
    static KvAttrValue* create(KvAttributeKind kind);

    // Set at construction to the held type; read it to choose the cast to KvTAttrValue.
    const KvValueType valueType;

protected:
    explicit KvAttrValue(KvValueType type) : valueType(type) {}
    KvAttrValue(const KvAttrValue&) = default;
};

// The value type that holds T.
template <class T>
inline constexpr KvValueType KvValueTypeOf = KvValueType::invalid;
template <>
inline constexpr KvValueType KvValueTypeOf<bool> = KvValueType::boolean;
template <>
inline constexpr KvValueType KvValueTypeOf<int32_t> = KvValueType::integer;
template <>
inline constexpr KvValueType KvValueTypeOf<float> = KvValueType::decimal;
template <>
inline constexpr KvValueType KvValueTypeOf<KvCellAnime> = KvValueType::cell;
template <>
inline constexpr KvValueType KvValueTypeOf<KvPartsColorAnime> = KvValueType::partsColor;
template <>
inline constexpr KvValueType KvValueTypeOf<KvColorAnime> = KvValueType::color;
template <>
inline constexpr KvValueType KvValueTypeOf<KvShaderAnime> = KvValueType::shader;
template <>
inline constexpr KvValueType KvValueTypeOf<KvVertexAnime> = KvValueType::vertex;
template <>
inline constexpr KvValueType KvValueTypeOf<KvUserAnime> = KvValueType::user;
template <>
inline constexpr KvValueType KvValueTypeOf<KvSignalAttr> = KvValueType::signal;
template <>
inline constexpr KvValueType KvValueTypeOf<KvInstanceAttr> = KvValueType::instance;
template <>
inline constexpr KvValueType KvValueTypeOf<KvEffectAttr> = KvValueType::effect;
template <>
inline constexpr KvValueType KvValueTypeOf<KvDeformAttr> = KvValueType::deform;
template <>
inline constexpr KvValueType KvValueTypeOf<KvAudioAttr> = KvValueType::audio;
template <>
inline constexpr KvValueType KvValueTypeOf<KvTexChangeAttr> = KvValueType::texchange;

template <class T>
class KvTAttrValue : public KvAttrValue {
    static_assert(KvValueTypeOf<T> != KvValueType::invalid, "not an attribute value type");

public:
    KvTAttrValue() : KvAttrValue(KvValueTypeOf<T>) {}
    explicit KvTAttrValue(const T& v) : KvAttrValue(KvValueTypeOf<T>), value(v) {}
    KvTAttrValue(const KvTAttrValue&) = default;

    void interpolate(KvInterpolationType type, float rate, const KvCurve& curve, float ratio,
                     const KvAttrValue& from, const KvAttrValue& to) override;
    KvTAttrValue* clone() const override;
    KvTAttrValue& assign(const KvAttrValue& other) override;
    KvTAttrValue& operator+=(const KvAttrValue& other) override;
    KvTAttrValue& operator*=(const KvAttrValue& other) override;
    KvTAttrValue& operator/=(const KvAttrValue& other) override;
    bool operator==(const KvAttrValue& other) const override;
    bool operator!=(const KvAttrValue& other) const override;
    std::string ToString() const override;
    bool serialize_(KvXmlOArchive& ar, unsigned version) const override;
    bool serialize_(KvXmlIArchive& ar, unsigned version) override;

    virtual T getValue() const { return value; }
    virtual T* getValuePtr() { return &value; }

    T value{};
};

extern template class KvTAttrValue<bool>;
extern template class KvTAttrValue<int32_t>;
extern template class KvTAttrValue<float>;
extern template class KvTAttrValue<KvCellAnime>;
extern template class KvTAttrValue<KvPartsColorAnime>;
extern template class KvTAttrValue<KvColorAnime>;
extern template class KvTAttrValue<KvShaderAnime>;
extern template class KvTAttrValue<KvVertexAnime>;
extern template class KvTAttrValue<KvUserAnime>;
extern template class KvTAttrValue<KvSignalAttr>;
extern template class KvTAttrValue<KvInstanceAttr>;
extern template class KvTAttrValue<KvEffectAttr>;
extern template class KvTAttrValue<KvDeformAttr>;
extern template class KvTAttrValue<KvAudioAttr>;
extern template class KvTAttrValue<KvTexChangeAttr>;

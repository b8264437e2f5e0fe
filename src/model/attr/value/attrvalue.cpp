/*
 * Implements the typed attribute values and the factory that makes them. create looks up the
 * kind's traits and returns the KvTAttrValue<T> matching their value type; from then on, the
 * virtual calls reach code compiled for that T. Operations with a second value cast it to the same
 * T without a check, so callers must compare valueType first. Compile-time branches separate bool,
 * int and float from the value classes, which have no arithmetic. The instantiations at the end
 * emit the code for all held types.
 */
#include "model/attr/value/attrvalue.h"

#include "foundation/log/assert.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"
#include "model/attr/value/attrinterpolation.h"

#include <climits>
#include <type_traits>

namespace {

// The assertion of an operation a value does not support, naming the operation.
[[noreturn]] void noImplement(const char* operation)
{
    // Logs the operation's name, then fails the assertion. Being noreturn lets callers with a
    // return type end in this call without a return statement, so KvAssertFail_ must not come
    // back.
    KvPrintAssertMsg_(__FILE__, __LINE__, operation, "%s", "no implement");
    KvAssertFail_("0", __FILE__, __LINE__, operation);
}

// The types printed and archived directly; the others supply their own ToString and go through the
// archives' nvp functions.
template <class T>
constexpr bool isScalar = std::is_same_v<T, bool> || std::is_same_v<T, int32_t> ||
                          std::is_same_v<T, float>;

// An unchecked downcast. It is valid only if v was made as a KvTAttrValue<T>, that is, if
// v.valueType equals KvValueTypeOf<T>; anything else is undefined behaviour.
template <class T>
const T& held(const KvAttrValue& v)
{
    return static_cast<const KvTAttrValue<T>&>(v).value;
}

// Integer sums and products wrap around instead of overflowing.
int32_t wrappingAdd(int32_t a, int32_t b)
{
    // Unsigned arithmetic is defined modulo 2^32, where signed overflow is undefined: INT32_MAX
    // plus 1 becomes INT32_MIN.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t wrappingMul(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

} // namespace

// KvTAttrValue overrides all five operators, so these bodies serve only a class that does not. The
// names in the message tell the two apart: the base reports "operator+=", the typed value
// "operator+".
KvAttrValue& KvAttrValue::operator+=(const KvAttrValue&) { noImplement("operator+="); }

KvAttrValue& KvAttrValue::operator*=(const KvAttrValue&) { noImplement("operator*="); }

KvAttrValue& KvAttrValue::operator/=(const KvAttrValue&) { noImplement("operator/="); }

bool KvAttrValue::operator==(const KvAttrValue&) const { noImplement("operator=="); }

bool KvAttrValue::operator!=(const KvAttrValue&) const { noImplement("operator!="); }

std::string KvAttrValue::ToString() const
{
    const int type = static_cast<int>(valueType);
    const bool known = type >= 0 && type <= static_cast<int>(KvValueType::num);
    // An invalid type (-1) is printed with an empty name instead of being looked up.
    return "valueType:" + (known ? KvToString(valueType) : std::string());
}

KvAttrValue* KvAttrValue::create(KvAttributeKind kind)
{
    const KvAttributeTraits* traits = KvAttributeConst::get(kind);
    const float initial = traits->defaultValue;
    // Each case must construct the T whose KvValueTypeOf is that case, since other code chooses
    // its cast from valueType. The trait default reaches only the first three; the classes start
    // from their own defaults.
    switch (traits->valueType) {
    case KvValueType::boolean:
        return new KvTAttrValue<bool>(initial != 0);
    case KvValueType::integer:
        return new KvTAttrValue<int32_t>(static_cast<int32_t>(initial));
    case KvValueType::decimal:
        return new KvTAttrValue<float>(initial);
    case KvValueType::cell:
        return new KvTAttrValue<KvCellAnime>();
    case KvValueType::partsColor:
        return new KvTAttrValue<KvPartsColorAnime>();
    case KvValueType::color:
        return new KvTAttrValue<KvColorAnime>();
    case KvValueType::shader:
        return new KvTAttrValue<KvShaderAnime>();
    case KvValueType::vertex:
        return new KvTAttrValue<KvVertexAnime>();
    case KvValueType::user:
        return new KvTAttrValue<KvUserAnime>();
    case KvValueType::signal:
        return new KvTAttrValue<KvSignalAttr>();
    case KvValueType::instance:
        return new KvTAttrValue<KvInstanceAttr>();
    case KvValueType::effect:
        return new KvTAttrValue<KvEffectAttr>();
    case KvValueType::deform:
        return new KvTAttrValue<KvDeformAttr>();
    case KvValueType::audio:
        return new KvTAttrValue<KvAudioAttr>();
    case KvValueType::texchange:
        return new KvTAttrValue<KvTexChangeAttr>();
    // Reached when the traits hold no real value type, such as invalid.
    default:
        noImplement("create");
    }
}

template <class T>
void KvTAttrValue<T>::interpolate(KvInterpolationType type, float rate, const KvCurve& curve,
                                  float ratio, const KvAttrValue& from, const KvAttrValue& to)
{
    // T selects the KvInterpolate overload at compile time. This object may itself be from or to,
    // as those forms allow out to be one of their inputs.
    KvInterpolate(type, rate, curve, ratio, held<T>(from), held<T>(to), &value);
}

template <class T>
KvTAttrValue<T>* KvTAttrValue<T>::clone() const
{
    return new KvTAttrValue<T>(*this);
}

template <class T>
KvTAttrValue<T>& KvTAttrValue<T>::assign(const KvAttrValue& other)
{
    // Only the held value is copied; valueType is const and already equal when the caller keeps to
    // the rule.
    value = held<T>(other);
    return *this;
}

template <class T>
KvTAttrValue<T>& KvTAttrValue<T>::operator+=(const KvAttrValue& other)
{
    // Branches not chosen for T are discarded at compile time, so value classes without these
    // operators still compile and fail only when the operation is called.
    if constexpr (std::is_same_v<T, bool>)
        value = value || held<T>(other);
    else if constexpr (std::is_same_v<T, int32_t>)
        value = wrappingAdd(value, held<T>(other));
    else if constexpr (std::is_same_v<T, float>)
        value += held<T>(other);
    else
        noImplement("operator+");
    return *this;
}

template <class T>
KvTAttrValue<T>& KvTAttrValue<T>::operator*=(const KvAttrValue& other)
{
    if constexpr (std::is_same_v<T, bool>)
        value = value && held<T>(other);
    else if constexpr (std::is_same_v<T, int32_t>)
        value = wrappingMul(value, held<T>(other));
    else if constexpr (std::is_same_v<T, float>)
        value *= held<T>(other);
    else
        noImplement("operator*");
    return *this;
}

template <class T>
KvTAttrValue<T>& KvTAttrValue<T>::operator/=(const KvAttrValue& other)
{
    // A reference, not a copy: when a value is divided by itself, divisor is value. It is not read
    // again after the division.
    const auto& divisor = held<T>(other);
    if constexpr (std::is_same_v<T, bool>) {
        // A true divisor divides by 1, a false one is skipped: the value never changes.
        (void)divisor;
    } else if constexpr (std::is_same_v<T, int32_t>) {
        // The one quotient that overflows wraps around to itself.
        if (divisor != 0 && !(value == INT32_MIN && divisor == -1))
            value /= divisor;
    } else if constexpr (std::is_same_v<T, float>) {
        // Skipping zero, which includes -0.0, keeps infinities and NaN from such a division out of
        // the value.
        if (divisor != 0)
            value /= divisor;
    } else {
        // The zero test comes first, and value classes have no zero to compare with.
        noImplement("operator==");
    }
    return *this;
}

template <class T>
bool KvTAttrValue<T>::operator==(const KvAttrValue& other) const
{
    // Floats compare exactly, with no tolerance, and a NaN differs even from itself.
    return value == held<T>(other);
}

template <class T>
bool KvTAttrValue<T>::operator!=(const KvAttrValue& other) const
{
    // Derived from operator==, so the two cannot disagree.
    return !(*this == other);
}

template <class T>
std::string KvTAttrValue<T>::ToString() const
{
    std::string text;
    // bool is handled apart because std::to_string would print 1 or 0. Floats come out with six
    // decimals: 0.5 gives "0.500000".
    if constexpr (std::is_same_v<T, bool>)
        text = value ? "true" : "false";
    else if constexpr (isScalar<T>)
        text = std::to_string(value);
    else
        text = value.ToString();
    // The qualified call runs the base version; an unqualified one would call this function again
    // without end.
    return KvAttrValue::ToString() + " value:" + text;
}

template <class T>
bool KvTAttrValue<T>::serialize_(KvXmlOArchive& ar, unsigned) const
{
    // The pair points at the member itself. Its name must stay equal to the one the reading form
    // asks for, or saved values would no longer be found.
    const KvNvp<T> nvp("value", &value);
    if constexpr (isScalar<T>)
        return ar.save(nvp);
    else
        return KvXmlOArchive::saveNvp(ar, nvp);
}

template <class T>
bool KvTAttrValue<T>::serialize_(KvXmlIArchive& ar, unsigned)
{
    if constexpr (isScalar<T>)
        return ar.read("value", false, &value);
    else
        return KvXmlIArchive::loadNvp(ar, KvNvp<T>("value", &value));
}

// The header declares these extern, so other files rely on the code emitted here. A new value type
// needs a line in both lists, a KvValueTypeOf specialisation, a case in create and a KvInterpolate
// overload.
template class KvTAttrValue<bool>;
template class KvTAttrValue<int32_t>;
template class KvTAttrValue<float>;
template class KvTAttrValue<KvCellAnime>;
template class KvTAttrValue<KvPartsColorAnime>;
template class KvTAttrValue<KvColorAnime>;
template class KvTAttrValue<KvShaderAnime>;
template class KvTAttrValue<KvVertexAnime>;
template class KvTAttrValue<KvUserAnime>;
template class KvTAttrValue<KvSignalAttr>;
template class KvTAttrValue<KvInstanceAttr>;
template class KvTAttrValue<KvEffectAttr>;
template class KvTAttrValue<KvDeformAttr>;
template class KvTAttrValue<KvAudioAttr>;
template class KvTAttrValue<KvTexChangeAttr>;

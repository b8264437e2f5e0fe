#include "model/effect/variancevalue.h"

#include "foundation/text/strings.h"
#include "foundation/xml/xmlexception.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

// A missing attribute reads as the empty text.
std::string attribute(KvXmlIArchive& ar, const char* name)
{
    std::string text;
    ar.load(KvNvp<std::string>(name, &text, true));
    return text;
}

[[noreturn]] void refuse(const std::string& text, const char* why)
{
    throw KvXmlArchiveException(why, "\"" + text + "\"");
}

} // namespace

namespace kveffect {

std::string text(int value) { return std::to_string(value); }

std::string text(float value)
{
    // As "%g" prints in the C locale, whatever locale the process runs in.
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

std::string text(const KvTColor<unsigned char>& c)
{
    const uint32_t argb = uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
    return dnlib::IntToHex(static_cast<int32_t>(argb), 8);
}

float floatOf(const std::string& text)
{
    // The longest prefix that forms a number, after leading white space; the decimal point
    // is always a point.
    size_t at = text.find_first_not_of(" \t\n\v\f\r");
    if (at == std::string::npos)
        refuse(text, "Not a number");
    if (text[at] == '+' && at + 1 < text.size() && text[at + 1] != '-' && text[at + 1] != '+')
        ++at;
    float value = 0;
    const auto result =
        std::from_chars(text.data() + at, text.data() + text.size(), value,
                        std::chars_format::general);
    if (result.ec == std::errc::invalid_argument)
        refuse(text, "Not a number");
    if (result.ec == std::errc::result_out_of_range)
        refuse(text, "Number out of range");
    return value;
}

int intOf(const std::string& text)
{
    const float value = floatOf(text);
    // Through a float and truncated; beyond the int range the nearest end, NaN as 0.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

KvTColor<unsigned char> colorOf(const std::string& text)
{
    uint32_t argb = 0;
    try {
        argb = static_cast<uint32_t>(dnlib::KvIntFromString(text, 16));
    } catch (const std::exception&) {
        argb = 0; // a colour never fails: an unreadable one is transparent black
    }
    return KvTColor<unsigned char>(static_cast<unsigned char>(argb >> 16),
                                   static_cast<unsigned char>(argb >> 8),
                                   static_cast<unsigned char>(argb),
                                   static_cast<unsigned char>(argb >> 24));
}

void read(const std::string& text, float* value) { *value = floatOf(text); }
void read(const std::string& text, int* value) { *value = intOf(text); }
void read(const std::string& text, KvTColor<unsigned char>* value) { *value = colorOf(text); }

} // namespace kveffect

template <class T>
bool VarianceValue<T>::save(KvXmlOArchive& ar, unsigned) const
{
    const std::string first = kveffect::text(value);
    const std::string second = kveffect::text(subvalue);
    ar.save(KvNvp<std::string>("value", &first, true));
    ar.save(KvNvp<std::string>("subvalue", &second, true));
    return true;
}

// The value is stored before the sub-value is read.
template <class T>
bool VarianceValue<T>::load(KvXmlIArchive& ar, unsigned)
{
    kveffect::read(attribute(ar, "value"), &value);
    kveffect::read(attribute(ar, "subvalue"), &subvalue);
    return true;
}

template class VarianceValue<int>;
template class VarianceValue<float>;
template class VarianceValue<KvTColor<unsigned char>>;

#include "foundation/text/strings.h"

#include "foundation/text/floattext.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include <langinfo.h>

std::string KvStringFromUtf8(const char* text)
{
    if (!text)
        return {};
    return QString::fromUtf8(text).toStdString();
}

std::string KvStringToOSUCString(const std::string& text) { return text; }

DnStringArray DnSplitString(const std::string& text, const std::string& separators)
{
    DnStringArray out;
    std::string token;
    for (char c : text) {
        if (separators.find(c) != std::string::npos) {
            if (!token.empty())
                out.append(std::move(token));
            token.clear();
        } else {
            token.push_back(c);
        }
    }
    if (!token.empty())
        out.append(std::move(token));
    out.count = static_cast<int32_t>(out.strings.size());
    out.position = 0;
    return out;
}

namespace dnlib {

namespace {
std::atomic<bool> g_formatAsFM{false};
} // namespace

std::vector<std::string> splitDnstring(const std::string& text, char separator)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t pos = text.find(separator, start);
        if (pos == std::string::npos) {
            out.push_back(text.substr(start));
            break;
        }
        out.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
    return out;
}

std::string Format(const char* format, ...)
{
    std::string fmt = format ? format : "";
    if (g_formatAsFM.load())
        fmt = ReplaceStr(fmt, "%g", "%.16g");
    char buffer[2048];
    va_list args;
    va_start(args, format);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    int n = std::vsnprintf(buffer, sizeof buffer, fmt.c_str(), args);
#pragma GCC diagnostic pop
    va_end(args);
    if (n < 0)
        return {};
    return std::string(buffer);
}

bool changeFormatFuncBehaviorAsFM(bool on) { return g_formatAsFM.exchange(on); }

} // namespace dnlib

std::string KvFloatTextsG(const float* values, int count)
{
    const int precision = dnlib::g_formatAsFM.load() ? 16 : 6;
    const bool dot = dnlib::KvDecimalPointIsDot();
    std::string out;
    char buffer[64];
    for (int i = 0; i < count; ++i) {
        if (i)
            out += ' ';
        const double value = static_cast<double>(values[i]);
        // to_chars writes what printf writes in the C locale, several times faster; keys
        // write these by the hundred thousand.
        if (dot && std::isfinite(value)) {
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                              std::chars_format::general, precision);
            if (result.ec == std::errc()) {
                out.append(buffer, result.ptr);
                continue;
            }
        }
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
        out += buffer;
    }
    return out;
}

namespace dnlib {

std::string ReplaceStr(const std::string& text, const std::string& from, const std::string& to)
{
    // An empty search text would match everywhere; leave the text as it is.
    if (from.empty())
        return text;
    std::string out = text;
    size_t pos = 0;
    while ((pos = out.find(from, pos)) != std::string::npos) {
        out.replace(pos, from.size(), to);
        pos += to.size();
    }
    return out;
}

std::string IntToHex(int32_t value, int digits)
{
    char buffer[32];
    digits = std::clamp(digits, 0, 31);
    if (digits >= 9)
        std::snprintf(buffer, sizeof buffer, "%0*llX", digits,
                      static_cast<unsigned long long>(static_cast<uint32_t>(value)));
    else
        std::snprintf(buffer, sizeof buffer, "%0*X", digits, static_cast<uint32_t>(value));
    return buffer;
}

std::string IntToHex64(int64_t value, int digits)
{
    char buffer[32];
    digits = std::clamp(digits, 0, 31);
    std::snprintf(buffer, sizeof buffer, "%0*llX", digits,
                  static_cast<unsigned long long>(value));
    return buffer;
}

int32_t KvIntFromString(const std::string& text, int base)
{
    if (base == 16) {
        // The prefix makes a text without leading hex digits read as the lone "0".
        unsigned long v = std::stoul("0x" + text, nullptr, 16);
        return static_cast<int32_t>(static_cast<uint32_t>(v));
    }
    return KvClampedInt(text.c_str());
}

namespace {

// The plain decimal at text: its end (null when text has another form), its digits as one
// integer when there are at most 18 of them, and the number of digits after the point.
// Short enough that neither a float nor a double can overflow or underflow, and never
// followed by what strtod would read on with (an exponent, the x of a hexadecimal prefix).
struct PlainDecimal {
    const char* end = nullptr;
    uint64_t digits = 0;
    int count = 0;
    int fraction = 0;
};

// pointIsDot: whether the locale's decimal point is '.', or -1 to ask the C library when
// the answer matters.
// Inlined into each reader: files hold millions of short numbers.
[[gnu::always_inline]] inline PlainDecimal scanPlainDecimal(const char* text, int pointIsDot)
{
    PlainDecimal d;
    const char* p = text + (*text == '-');
    const char* whole = p;
    for (; *p >= '0' && *p <= '9'; ++p, ++d.count)
        d.digits = d.digits * 10 + uint64_t(*p - '0');
    if (p == whole)
        return {};
    if (*p == '.') {
        const char* fraction = ++p;
        for (; *p >= '0' && *p <= '9'; ++p, ++d.count)
            d.digits = d.digits * 10 + uint64_t(*p - '0');
        if (p == fraction)
            return {};
        d.fraction = int(p - fraction);
    }
    if (p - text > 24 || *p == 'e' || *p == 'E' || *p == 'x' || *p == 'X')
        return {};
    // The C library reads the decimal point of the locale. A whole number that ends the text
    // or a blank-separated token reads the same whatever the point is.
    if ((d.fraction || (*p != '\0' && *p != ' ')) &&
        !(pointIsDot < 0 ? KvDecimalPointIsDot() : pointIsDot))
        return {};
    d.end = p;
    return d;
}

// Powers of ten that doubles (all) and floats (up to 1e10) hold exactly.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

template <class T>
[[gnu::always_inline]] inline bool readPlain(const char* text, T* out, int pointIsDot)
{
    const PlainDecimal d = scanPlainDecimal(text, pointIsDot);
    if (!d.end)
        return false;
    // Digits and power both exact: one division rounds once, correctly, as strtod and strtof
    // round (the fraction has at most 22 digits here).
    constexpr bool isFloat = std::is_same_v<T, float>;
    if (d.count <= (isFloat ? 7 : 15) && (!isFloat || d.fraction <= 10) &&
        (!isFloat || d.digits <= (1u << 24))) {
        const T v = T(d.digits) / T(kExactPowers[d.fraction]);
        *out = *text == '-' ? -v : v;
        return true;
    }
    // from_chars rounds correctly too.
    T v{};
    const std::from_chars_result r = std::from_chars(text, d.end, v);
    if (r.ec != std::errc() || r.ptr != d.end)
        return false;
    *out = v;
    return true;
}

} // namespace

bool KvDecimalPointIsDot()
{
    const char* point = nl_langinfo(RADIXCHAR);
    return point[0] == '.' && point[1] == '\0';
}

bool KvReadPlainDecimal(const char* text, double* out) { return readPlain(text, out, -1); }
bool KvReadPlainDecimal(const char* text, float* out) { return readPlain(text, out, -1); }
bool KvReadPlainDecimal(const char* text, double* out, bool pointIsDot)
{
    return readPlain(text, out, pointIsDot);
}
bool KvReadPlainDecimal(const char* text, float* out, bool pointIsDot)
{
    return readPlain(text, out, pointIsDot);
}

int32_t KvClampedInt(const char* text)
{
    // The common case: an optional minus and at most 18 digits, which cannot overflow.
    const char* p = text + (*text == '-');
    long long v = 0;
    int digits = 0;
    while (digits < 18 && *p >= '0' && *p <= '9') {
        v = v * 10 + (*p++ - '0');
        ++digits;
    }
    if (digits == 0 || (*p >= '0' && *p <= '9'))
        // strtoll itself saturates at the limits of long long.
        v = std::strtoll(text, nullptr, 10);
    else if (*text == '-')
        v = -v;
    return static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

namespace {
float clampedFloat(const char* text, int pointIsDot)
{
    double v = 0;
    if (!readPlain(text, &v, pointIsDot))
        v = std::strtod(text, nullptr);
    if (std::isnan(v))
        return 0.0f;
    return static_cast<float>(std::clamp<double>(v, -FLT_MAX, FLT_MAX));
}
} // namespace

float KvClampedFloat(const char* text) { return clampedFloat(text, -1); }
float KvClampedFloat(const char* text, bool pointIsDot) { return clampedFloat(text, pointIsDot); }

char* KvAscFromString(char* buffer, size_t size, const std::string& text)
{
    if (!buffer || size == 0)
        return buffer;
    const std::string utf8 = KvStringFromUtf8(text.c_str());
    std::memset(buffer, 0, size);
    std::memcpy(buffer, utf8.data(), std::min(utf8.size(), size - 1));
    return buffer;
}

std::string ToLower(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string ToUpper(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string Trim(const std::string& text)
{
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
        --e;
    return text.substr(b, e - b);
}

float KvStringToFloat(const std::string& text, bool* ok)
{
    errno = 0;
    double v = std::strtod(text.c_str(), nullptr);
    if (errno == ERANGE) {
        if (ok)
            *ok = false;
        return 0.0f;
    }
    if (ok)
        *ok = true;
    return static_cast<float>(v);
}

std::string FloatToKvString(const float& value, int width, int precision)
{
    char buffer[32];
    const double v = value;
    if (width != 0 && precision != 0)
        std::snprintf(buffer, sizeof buffer, "%*.*f", width, precision, v);
    else if (width != 0)
        std::snprintf(buffer, sizeof buffer, "%.*g", width, v);
    else if (precision != 0)
        std::snprintf(buffer, sizeof buffer, "%.*f", precision, v);
    else
        std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

double roundDown(double value, int digits)
{
    const int32_t p = static_cast<int32_t>(std::pow(10.0, digits + 1));
    const double sign = std::signbit(value) ? -1.0 : (value > 0 ? 1.0 : 0.0);
    const int64_t n = static_cast<int64_t>((static_cast<double>(p) * value + 5.0 * sign) / 10.0);
    const int32_t divisor = (p >= -9 && p <= 9) ? 1 : p / 10;
    return static_cast<double>(n) / static_cast<double>(divisor);
}

std::string FloatToStrF(double value, int width, int digits)
{
    const double rounded = roundDown(value, digits);
    const std::string fmt = "%" + std::to_string(width) + "." + std::to_string(digits) + "lf";
    char buffer[256];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(buffer, sizeof buffer, fmt.c_str(), rounded);
#pragma GCC diagnostic pop
    return buffer;
}

} // namespace dnlib

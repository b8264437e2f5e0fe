#pragma once
// The program's shared text toolkit. Text is UTF-8 in std::string everywhere; Qt strings
// appear only where a Qt facility is called.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Tokens of a split text with a read position from which readers take tokens in turn.
class DnStringArray {
public:
    DnStringArray() = default;
    DnStringArray(const DnStringArray&) = default;
    DnStringArray& operator=(const DnStringArray&) = default;
    DnStringArray(DnStringArray&&) = default;
    DnStringArray& operator=(DnStringArray&&) = default;
    virtual ~DnStringArray() = default;

    std::vector<std::string> strings;
    int32_t count = 0;
    int32_t position = 0;

    void append(std::string token)
    {
        strings.push_back(std::move(token));
        count = static_cast<int32_t>(strings.size());
    }
    const std::string& operator[](int32_t i) const { return strings[static_cast<size_t>(i)]; }
    bool atEnd() const { return position >= count; }
    // Reads the token at the position as a decimal int and advances; base must be 10.
    // Defined with the value types that read their fields this way.
    bool get(int* out, int base);
};

// Decodes the bytes as UTF-8 and encodes them again; ill-formed sequences become U+FFFD.
std::string KvStringFromUtf8(const char* text);
// The platform's own string form is UTF-8: an unchanged copy.
std::string KvStringToOSUCString(const std::string& text);
// Every character of separators ends a token; empty tokens are dropped.
DnStringArray DnSplitString(const std::string& text, const std::string& separators);

namespace dnlib {

// Cuts at every separator, empty pieces kept, except one after a final separator.
std::vector<std::string> splitDnstring(const std::string& text, char separator);

// printf-style formatting, at most 2,047 bytes.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Sets the process-wide switch that prints "%g" with 16 significant digits; returns the old one.
bool changeFormatFuncBehaviorAsFM(bool on);

std::string ReplaceStr(const std::string& text, const std::string& from, const std::string& to);
std::string IntToHex(int32_t value, int digits);
std::string IntToHex64(int64_t value, int digits);
// Base 16 reads "0x" + text as unsigned long, cut to 32 bits; any other base reads like atoi,
// clamped as KvClampedInt. Throws std::out_of_range for a hexadecimal value beyond unsigned
// long.
int32_t KvIntFromString(const std::string& text, int base);
// Decimal text read as atoi and atof read it, except that a value beyond the type's range is
// clamped to the range instead of wrapping ("99999999999" is INT32_MAX); a float text that is
// no number ("nan") reads as 0.
int32_t KvClampedInt(const char* text);
float KvClampedFloat(const char* text);
// Whether the C library reads numbers with '.' as the decimal point in the locale of the
// moment. The readers below that take it are for a caller that asks once for many numbers;
// each gives what its form without it gives while the locale stays as it was.
bool KvDecimalPointIsDot();
float KvClampedFloat(const char* text, bool pointIsDot);
// The plain decimal form files hold ([-]digits[.digits], at most 24 characters, no exponent
// after it), read from the start of text to the same value strtod and strtof give; false,
// with *out unchanged, for every other form (signs, blanks, exponents, hexadecimal, long
// digit runs, a locale whose decimal point is no '.'), which the C library must read.
bool KvReadPlainDecimal(const char* text, double* out);
bool KvReadPlainDecimal(const char* text, float* out);
bool KvReadPlainDecimal(const char* text, double* out, bool pointIsDot);
bool KvReadPlainDecimal(const char* text, float* out, bool pointIsDot);
// Copies at most size - 1 bytes, always zero-terminated and zero-filled.
char* KvAscFromString(char* buffer, size_t size, const std::string& text);
std::string ToLower(const std::string& text);
std::string ToUpper(const std::string& text);
std::string Trim(const std::string& text);
float KvStringToFloat(const std::string& text, bool* ok = nullptr);
std::string FloatToKvString(const float& value, int width, int precision);
double roundDown(double value, int digits);
std::string FloatToStrF(double value, int width, int digits);

} // namespace dnlib

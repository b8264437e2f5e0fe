/*
 * Moves the text of small values through the XML archives and turns its tokens into numbers. The
 * readers over a token array advance its position only after a successful conversion, so a failed
 * token is seen again by the next call. Floats are tried with KvReadPlainDecimal first and with
 * strtof when that declines; readFloatsWith takes the same two steps over unsplit text.
 */
#include "foundation/values/valuetext.h"

#include "foundation/log/assert.h"
#include "foundation/text/strings.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

bool DnStringArray::get(int* out, int base)
{
    if (base != 10)
        KvAssertFail_("base == 10", __FILE__, __LINE__, __func__);
    if (position >= count)
        return false;
    const std::string& token = strings[static_cast<size_t>(position)];
    const char* begin = token.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an older ERANGE would reject a good
    // token.
    errno = 0;
    const long v = std::strtol(begin, &end, 10);
    // The INT limits matter where long has 64 bits: 3000000000 fits a long but not an int.
    // Trailing characters are accepted, so "12abc" gives 12.
    if (end == begin || errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return false;
    *out = static_cast<int>(v);
    ++position;
    return true;
}

namespace kvvalue {

bool saveText(KvXmlOArchive& ar, const std::string& text)
{
    return ar.save(KvNvp<std::string>("", &text));
}

std::string loadText(KvXmlIArchive& ar)
{
    std::string text;
    // The element's own text: positions count child elements only.
    ar.load(KvNvp<std::string>("", -1, &text, false));
    return text;
}

bool readFloat(DnStringArray& tokens, float* out)
{
    if (tokens.position >= tokens.count)
        return false;
    if (!readFloat(tokens[tokens.position].c_str(), out))
        return false;
    ++tokens.position;
    return true;
}

bool readFloat(const char* token, float* out)
{
    if (dnlib::KvReadPlainDecimal(token, out))
        return true;
    char* end = nullptr;
    // Cleared for the same reason as in DnStringArray::get: only an error of this call may count.
    errno = 0;
    const float v = std::strtof(token, &end);
    // As std::stof: no digits or a value out of range is no number.
    if (end == token || errno == ERANGE)
        return false;
    *out = v;
    return true;
}

namespace {
// pointIsDot has three states: -1 leaves the decimal point to KvReadPlainDecimal, 0 and 1 hand on
// the caller's answer. The text "1 2 x 4" with count 4 returns 2.
int readFloatsWith(const char* text, float* const* out, int count, int pointIsDot)
{
    int read = 0;
    std::string copy;
    while (read < count) {
        while (*text == ' ')
            ++text;
        if (!*text)
            break;
        const char* end = text;
        while (*end && *end != ' ')
            ++end;
        // The token alone, as the split text gave it: strtof would read past its end.
        bool ok = pointIsDot < 0 ? dnlib::KvReadPlainDecimal(text, out[read])
                                 : dnlib::KvReadPlainDecimal(text, out[read], pointIsDot != 0);
        if (!ok) {
            copy.assign(text, end);
            ok = readFloat(copy.c_str(), out[read]);
        }
        if (!ok)
            break;
        ++read;
        // Continues at the end of the token, not where the number stopped, so "1.5px 2" gives 1.5
        // and then 2.
        text = end;
    }
    return read;
}
} // namespace

int readFloats(const char* text, float* const* out, int count)
{
    return readFloatsWith(text, out, count, -1);
}

int readFloats(const char* text, float* const* out, int count, bool pointIsDot)
{
    // The bool converts to 0 or 1, so it cannot be mistaken for the -1 of the other overload.
    return readFloatsWith(text, out, count, pointIsDot);
}

} // namespace kvvalue

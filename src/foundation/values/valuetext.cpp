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
    errno = 0;
    const long v = std::strtol(begin, &end, 10);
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
    const std::string& token = tokens[tokens.position];
    const char* begin = token.c_str();
    char* end = nullptr;
    errno = 0;
    const float v = std::strtof(begin, &end);
    // As std::stof: no digits or a value out of range is no number.
    if (end == begin || errno == ERANGE)
        return false;
    *out = v;
    ++tokens.position;
    return true;
}

} // namespace kvvalue

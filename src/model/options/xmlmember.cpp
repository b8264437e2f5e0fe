#include "model/options/xmlmember.h"

#include "foundation/files/path.h"
#include "foundation/log/log.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

const char* skipBlanks(const char* p)
{
    while (*p && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    return p;
}

// Reads [+-]digits from p; the first place after them, or null without a digit.
const char* digits(const char* p, bool sign)
{
    if (sign && (*p == '-' || *p == '+'))
        ++p;
    const char* start = p;
    while (std::isdigit(static_cast<unsigned char>(*p)))
        ++p;
    return p == start ? nullptr : p;
}

bool onlyBlanksLeft(const char* p) { return p && *skipBlanks(p) == '\0'; }

} // namespace

bool KvXmlTextIsInt(const char* text) { return onlyBlanksLeft(digits(skipBlanks(text), true)); }

bool KvXmlTextIsFloat(const char* text)
{
    const char* p = skipBlanks(text);
    if (*p == '-' || *p == '+')
        ++p;
    const char* whole = digits(p, false);
    const char* after = whole ? whole : p;
    bool any = whole != nullptr;
    // Either point: a file written under another locale has a comma, which the reader takes.
    if (*after == '.' || *after == ',') {
        if (const char* fraction = digits(after + 1, false)) {
            after = fraction;
            any = true;
        } else {
            ++after;
        }
    }
    if (!any)
        return false;
    if (*after == 'e' || *after == 'E') {
        after = digits(after + 1, true);
        if (!after)
            return false;
    }
    return onlyBlanksLeft(after);
}

bool KvXmlTextIsBool(const char* text)
{
    const char* p = skipBlanks(text);
    for (const char* word : {"true", "false"}) {
        const size_t n = std::strlen(word);
        if (std::strncmp(p, word, n) == 0 && onlyBlanksLeft(p + n))
            return true;
    }
    return KvXmlTextIsInt(text);
}

void KvXmlWarnWrongType(const KvXmlTypeCheckScope& scope, const char* name, const char* type,
                        const char* text)
{
    const std::string shown = std::string(text).substr(0, 64);
    KvLog(WRN, "The option file %s holds \"%s\" for %s, which is no %s; its default is used.",
          KvPath::convertSeparatorToNative(scope.file()).c_str(), shown.c_str(), name, type);
}

// The standard assertion is wanted in every build type.
#undef NDEBUG
#include <cassert>

#include "foundation/log/assert.h"

#include "foundation/log/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Returns a pointer into file itself, or a literal for null, so nothing is to be freed.
// Backslashes are tried before slashes.
const char* baseName(const char* file)
{
    if (!file)
        return "???";
    if (const char* b = std::strrchr(file, '\\'))
        return b + 1;
    if (const char* s = std::strrchr(file, '/'))
        return s + 1;
    return file;
}
} // namespace

void KvPrintAssertMsg_(const char* file, int line, const char* function, const char* format, ...)
{
    KvLog(ERR, "##### ASSERTION FAILED!! at %s(%d) %s()", baseName(file), line,
          function ? function : "");
    // Longer messages are cut to 1022 characters; vsnprintf still ends them with a zero.
    char buffer[1023];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    KvLog(ERR, std::string(buffer));
}

const char* KvDebugGetStringWithPlace(const char* file, int line, const char* function,
                                      const char* format, ...)
{
    // One buffer serves all calls: the next call overwrites the text returned before, so a caller
    // that keeps it must copy it.
    static char place[1024];
    std::string fmt;
    if (file)
        fmt += std::string(baseName(file)) + " ";
    if (line >= 0)
        fmt += "(" + std::to_string(line) + ") ";
    if (function)
        fmt += std::string(function) + "() ";
    fmt += format ? format : "";
    va_list args;
    va_start(args, format);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::vsnprintf(place, 1023, fmt.c_str(), args);
#pragma GCC diagnostic pop
    va_end(args);
    return place;
}

void KvAssertFail_(const char* condition, const char* file, int line, const char* function)
{
    // Null texts become empty strings before they reach the C library's failure routine.
    __assert_fail(condition ? condition : "", baseName(file), static_cast<unsigned>(line),
                  function ? function : "");
}

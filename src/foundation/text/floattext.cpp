#include "foundation/text/floattext.h"

#include "foundation/text/strings.h"

#include <charconv>
#include <cstdio>
#include <system_error>

std::string KvFloatTextG8(float value)
{
    char buffer[32];
    // to_chars writes what printf writes in the C locale, several times faster; files hold
    // millions of these.
    if (dnlib::KvDecimalPointIsDot()) {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer,
                                          static_cast<double>(value), std::chars_format::general, 8);
        if (result.ec == std::errc())
            return std::string(buffer, result.ptr);
    }
    std::snprintf(buffer, sizeof buffer, "%.8g", static_cast<double>(value));
    return buffer;
}

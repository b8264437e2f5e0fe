#pragma once
// Small text helpers of the log sender.

#include <algorithm>
#include <cctype>
#include <string>

namespace dnlog {

inline std::string trimmed(const std::string& text)
{
    const char* space = " \t\r\n\v\f";
    const size_t b = text.find_first_not_of(space);
    if (b == std::string::npos)
        return {};
    return text.substr(b, text.find_last_not_of(space) - b + 1);
}

inline std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace dnlog

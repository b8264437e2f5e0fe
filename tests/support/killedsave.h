#pragma once
// What a save killed before its commit leaves: a child process opens a replacing write of
// path, writes text and ends without finishing it. Returns the temporary file it left, or
// an empty string when the child could not make one.

#include "foundation/xml/safefilewriter.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace kvtest {
inline std::string leftoverOfKilledSave(const std::string& path, const std::string& text)
{
    int out[2];
    if (::pipe(out) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        auto* writer = new KvSafeFileWriter(path);
        const bool ok = writer->open() && writer->write(text.data(), text.size());
        const std::string temp = ok ? writer->temporaryPath() : std::string();
        [[maybe_unused]] const ssize_t n = ::write(out[1], temp.data(), temp.size());
        ::_exit(ok ? 0 : 1);
    }
    ::close(out[1]);
    std::string temp;
    char buffer[512];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        temp.append(buffer, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? temp : std::string();
}

// Whether the leftover is still there with what the killed save wrote. A child continues its
// parent's random names, so a later save of the parent may take the same name again.
inline bool leftoverStays(const std::string& temp, const std::string& text)
{
    std::FILE* f = std::fopen(temp.c_str(), "rb");
    if (!f)
        return false;
    std::string content(text.size() + 1, '\0');
    content.resize(std::fread(content.data(), 1, content.size(), f));
    std::fclose(f);
    return content == text;
}
} // namespace kvtest

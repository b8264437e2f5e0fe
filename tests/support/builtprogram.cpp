/*
 * Puts the built launcher, and on request two shared libraries, into a folder of the caller's
 * choice, and reports a file that could not be placed by an empty path.
 */
#include "support/builtprogram.h"

#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace kvtest {
namespace {
bool place(const std::string& from, const std::string& to)
{
    // link() cannot cross file systems, so a failure here falls through to a copy.
    if (::link(from.c_str(), to.c_str()) == 0)
        return true;
    std::error_code error;
    return std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
}
} // namespace

std::string builtProgramFolder()
{
#ifdef KV_BUILD_PROGRAM_DIR
    return KV_BUILD_PROGRAM_DIR;
#else
    // placeBuiltProgram takes the empty folder as nothing to place.
    return {};
#endif
}

std::string placeBuiltProgram(const std::string& folder, bool withParts)
{
    const std::string from = builtProgramFolder();
    std::filesystem::create_directories(folder);
    if (from.empty() || !place(from + "/Kelvora7", folder + "/Kelvora7"))
        return {};
    if (withParts)
        for (const char* part : {"libkelvora7.so", "libkvqtaudio.so"})
            if (!place(from + "/" + part, folder + "/" + part))
                return {};
    return folder + "/Kelvora7";
}
} // namespace kvtest

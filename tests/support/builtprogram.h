#pragma once
// The editor as the build leaves it, for tests that run it from a folder of their own: the
// program loads its library and sound module from beside itself only, so they come along.
#include <string>

namespace kvtest {
// The build's folder of the editor's launcher, its library and the sound module.
std::string builtProgramFolder();
// Places the launcher in folder (a hard link, else a copy) and, with its parts, the editor
// library and the sound module beside it; the launcher's path there, empty when it could
// not be placed. Without its parts the test puts its own library there.
std::string placeBuiltProgram(const std::string& folder, bool withParts = true);
} // namespace kvtest

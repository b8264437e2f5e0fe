#pragma once
// A private home for a started editor: a fresh folder under TMPDIR with the home, the XDG
// folders and a runtime folder of the process's own, set in the environment. Returns it.

#include "support/privatehome.h"

#include <string>

namespace kvprogram {

inline std::string makeSandbox(const char* prefix)
{
    const std::string root = kvtest::makePrivateHome(prefix);
    kvtest::usePrivateHome(root);
    return root;
}

} // namespace kvprogram

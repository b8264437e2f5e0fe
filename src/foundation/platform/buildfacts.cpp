/*
 * Fixes the beta flag and the edition word of this build as constants.
 */
#include "foundation/platform/buildfacts.h"

bool KvIsReleaseBeta() { return false; }

std::string KvGetBuildEditionName() { return "Pro"; }

#pragma once
// Facts of this build that the file writers, the log banner and the usage records share.

#include <string>

// False: this build is a release.
bool KvIsReleaseBeta();
// The edition word written into the root element of every file the editor saves.
std::string KvGetBuildEditionName();

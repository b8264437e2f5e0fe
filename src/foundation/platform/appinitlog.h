#pragma once
// Opening the log at start-up: the banner, the log file in the data folder and the block of
// machine facts. The application shell calls it once, before the main window exists.

#include <string>

// 77 dashes, " Brixol Kelvora Version ", the version, a blank and "Beta" for a beta build,
// 77 dashes, each line ended by a line feed.
std::string KvLogBanner(const std::string& versionText, bool beta);
// Makes dataFolder when missing, sets the banner as the log signature, starts the log in
// dataFolder + "/Kelvora.log" and writes the machine facts.
void AppInitLog(const std::string& dataFolder, const std::string& versionText, bool beta);

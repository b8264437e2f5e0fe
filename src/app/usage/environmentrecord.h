#pragma once
// The daily "environment" usage record: version and build, edition, machine, system,
// graphics driver, language, the updater's state, one toolbar setting, the screens and the
// total running time.

#include <picojson.h>

#include <QRect>

#include <vector>

// The record's members as they are now. The updater's state file is read also while sending
// is off.
picojson::object KvEnvironmentInfo();
// One {"h","w","x","y"} object per screen, in the given order.
picojson::array KvScreenList(const std::vector<QRect>& screens);
// The "dnupdate" value of an updater state: its "ShowOption" truncated when that is a
// number, else -1.
int KvUpdaterShowOption(const picojson::value& state);
// Hands KvEnvironmentInfo() to the record builder as "environment".
void makeEnvironmentInfo();

#pragma once
// Export of the open project to the file format of an older editor version.

#include "model/options/oldversionexportersettings.h"

class KvProject;

// Writes a converted copy of `project` below the settings' output folder; `project` itself is
// never changed. The outcome is in the settings' result part and in the log.
void KvExportProjectToOldVersion(KvProject* project, KvOldVersionExporterSettings* settings);

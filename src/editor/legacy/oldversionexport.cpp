/*
 * Resets the result in the settings, logs an error and leaves one warning; null settings return
 * before any of it.
 */
#include "editor/legacy/oldversionexport.h"

#include "foundation/log/log.h"

void KvExportProjectToOldVersion(KvProject* project, KvOldVersionExporterSettings* settings)
{
    if (!settings)
        return;
    settings->initResult();
    (void)project;
    // Not written yet: every run fails.
    KvLog(ERR, "Export to an older version is not available.");
    settings->warningCount = 1;
}

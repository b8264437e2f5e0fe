#pragma once
// The editor's last word on a fatal error: the report (message, version, system, detail and
// the recent commands) in the log and in a box that can copy it or open the support page, a
// crash backup of unsaved work, and then the end of the process or a return.

#include <string>

// Shows nothing while it is already showing. Quit ends the process with SIGABRT's default
// action; without any window to ask in it logs, saves the backup and ends the same way.
void KvShowException(const std::string& message, const std::string& detail, bool canContinue);

namespace kvfatal {
// Start-up tells whether this run has a window; without one no box is shown.
void setRunHasWindow(bool hasWindow);
// The box a crash shows where its copy cannot allocate, made again with the texts of the
// language the run uses; none without a window.
void prepareBareCrashBox();
// The report texts; the short one is the first 1500 bytes (never half a UTF-8 character)
// followed by "\n...".
std::string report(const std::string& message, const std::string& detail);
std::string fullReport(const std::string& report);
std::string shortReport(const std::string& report);
// The crash backup of the current project when the settings ask for one and there is
// something unsaved; its folder, or empty when none was written.
std::string writeCrashBackup();
// The updater the editor started ends with it, as the run ends without its window's end.
void endStartedUpdater();
} // namespace kvfatal

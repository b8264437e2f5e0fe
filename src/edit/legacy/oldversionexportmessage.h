#pragma once
// The counted message lines of an export to an older version: a bracketed prefix, the
// message text and where in the project it applies.

#include <string>

// The kinds of message.
enum KvOldVersionExportMessageKind : int { KvOveWarning = 0, KvOveInformation = 1 };

// Starts the run's counts and its information switch.
void KvBeginOldVersionExportMessages(int infoCount, int warningCount, bool logWarningOnly);
int KvOldVersionExportInfoCount();
int KvOldVersionExportWarningCount();
// One more warning, for a failure that logs its own line.
void KvCountOldVersionExportWarning();

// Counts the message and, unless it is information while only warnings are logged, logs
// "[Warning] text@location" (WRN) or "[Information] text@location" (INF); the text is that
// of the export's message of that id, formatted with the arguments.
void KvLogOldVersionExportMessage(int kind, const std::string& location, const char* id, ...);

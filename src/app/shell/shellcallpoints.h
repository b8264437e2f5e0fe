#pragma once
// Where the shell meets services that are built elsewhere in the editor: the command
// dispatcher and its recent-command log, the project check, the usage records, the
// recent-files menu, the application-wide event filters and the fatal-error display. Those
// not in this tree yet do the least that keeps the road safe (nothing, or "disabled") until
// they are wired in here; every caller in the shell goes through these.

#include <QString>

#include <string>
#include <utility>
#include <vector>

class KvProject;
class QApplication;
class QWidget;

namespace kvshell {

// Runs a named command through the dispatcher with a target and an argument; false when the
// command is disabled.
bool executeCommand(const QString& name, QWidget* target, const QString& argument);
// Appends a name to the recent-command log that crash reports list.
void pushRecentCommand(const std::string& name);
// Checks a freshly loaded project, without dialogs when withDialogs is false.
void validateProject(KvProject* project, bool withDialogs);

// The usage-record client and the records a run without a window sends. The client starts
// once, at its first call; the calls below start it when it has not started yet.
void logSenderInit();
void logSenderExit();
// The end of a run ended by a signal: the exit records, and the sender stopped when no other
// editor uses it.
void logSenderEndBySignal();
void sendEnvironmentLog();
void sendCommandLog(const std::string& name);

// Refills the menu "MenuItem_RecentFiles" with one entry per (label, path), each running
// "OpenProject" with its path; an empty list leaves the menu disabled.
void fillRecentFilesMenu(const std::vector<std::pair<QString, QString>>& entries);

// The drag detector and the global key filter, installed on the application in this order.
void installApplicationEventFilters(QApplication* application);

// Shows a fatal error (message and detail); may end the process.
void showException(const std::string& message, const std::string& detail);

} // namespace kvshell

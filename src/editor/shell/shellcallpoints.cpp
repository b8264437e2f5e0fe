#include "editor/shell/shellcallpoints.h"

#include "foundation/log/log.h"

namespace kvshell {

bool executeCommand(const QString& name, QWidget*, const QString&)
{
    // The dispatcher is not part of this build: every command counts as disabled.
    KvLog(ERR, "The command \"%s\" is not available in this build.", name.toUtf8().constData());
    return false;
}

void pushRecentCommand(const std::string&) {}

void validateProject(KvProject*, bool) {}

void logSenderInit() {}
void logSenderExit() {}
void sendEnvironmentLog() {}
void sendCommandLog(const std::string&) {}

void fillRecentFilesMenu(const std::vector<std::pair<QString, QString>>&) {}

void installApplicationEventFilters(QApplication*) {}

void showException(const std::string& message, const std::string& detail)
{
    KvLog(ERR, message + "\n" + detail);
}

} // namespace kvshell

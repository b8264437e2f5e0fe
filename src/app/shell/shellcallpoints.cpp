/*
 * Forwards the shell's requests to the dispatcher, the recent-command log, the usage records, the
 * menus and the error display, so that the shell depends on these few functions. Most are a single
 * call. The usage client's start is guarded by a flag, the recent-files menu is rebuilt from the
 * given list, and the event filters are set up in a fixed order.
 */
#include "app/shell/shellcallpoints.h"

#include "gui/widgets/dropdownwidth.h"
#include "gui/commands/command.h"
#include "gui/commands/commandlog.h"
#include "gui/commands/mousedragdetect.h"
#include "gui/qtsupport/menumanager.h"
#include "app/shell/startup/fatalerror.h"
#include "app/shell/globalkeyeventhandler.h"
#include "app/support/validateproject.h"
#include "app/usage/commandusage.h"
#include "app/usage/usagehooks.h"
#include "views/timeline/framecontrolfloating.h"
#include "foundation/log/log.h"

#include <QApplication>
#include <QMenu>

#include <utility>

namespace kvshell {

bool executeCommand(const QString& name, QWidget* target, const QString& argument)
{
    return gCommandController.getCommand(name)->execute(target, argument);
}

void pushRecentCommand(const std::string& name) { KvCommandLog::instance()->push(name); }

void validateProject(KvProject* project, bool withDialogs)
{
    KvValidateProject(project, withDialogs);
}

void logSenderInit()
{
    static bool started = false;
    // The exchange sets the flag before the start runs: the first call gets false and starts the
    // client, later ones get true and do nothing.
    if (!std::exchange(started, true))
        KvLogsenderInit();
}
// A run that ends or sends before the client started starts it then: its records go out.
void logSenderExit()
{
    logSenderInit();
    KvLogsenderExit();
}
void logSenderEndBySignal()
{
    logSenderInit();
    KvLogsenderEndBySignal();
}
void sendEnvironmentLog()
{
    logSenderInit();
    KvSendEnvironmentLog();
}
void sendCommandLog(const std::string& name) { KvSendCommandLog(name); }

void fillRecentFilesMenu(const std::vector<std::pair<QString, QString>>& entries)
{
    if (!qtliblayer::menuManager)
        return;
    QMenu* menu = qtliblayer::menuManager->findMenuItem(QStringLiteral("MenuItem_RecentFiles"));
    if (!menu)
        return;
    // Emptied first, since the entries below are appended and a second fill would otherwise repeat
    // the first.
    menu->clear();
    menu->setEnabled(!entries.empty());
    for (const auto& [label, path] : entries)
        qtliblayer::menuManager->appendAction(menu, QStringLiteral("OpenProject"), label, path);
}

void installApplicationEventFilters(QApplication* application)
{
    // They live as long as the application; the key filter is never deleted.
    auto* dragDetect = new MouseDragDetect;
    dragDetect->setParent(application);
    application->installEventFilter(dragDetect);
    application->installEventFilter(KvGlobalKeyEventHandler::instance());
    // Qt asks the filter installed last first, so this one sees an event before the key filter,
    // and the drag detector comes after both.
    application->installEventFilter(new KvDropDownWidener(application));
    KvSetTimelineSpaceHeld([] { return KvGlobalKeyEventHandler::instance()->spaceHeld; });
}

void showException(const std::string& message, const std::string& detail)
{
    KvShowException(message, detail, false);
}

} // namespace kvshell

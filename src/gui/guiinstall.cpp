/*
 * Connects lower layers to the GUI by handing them callbacks, so that they can log undo steps,
 * disable commands and show key texts through the objects used here.
 */
#include "gui/guiinstall.h"

#include "gui/commands/command.h"
#include "gui/commands/commandlog.h"
#include "gui/commands/keybindcontroller.h"
#include "gui/qtsupport/iconpresenter.h"
#include "gui/qtsupport/labeltextraster.h"
#include "gui/qtsupport/menuparser.h"
#include "gui/widgets/fallbackmessagebox.h"
#include "model/undo/undohooks.h"

void KvInstallGuiHooks()
{
    KvInstallFallbackMessageBox();
    KvInstallTaskIconPresenter();
    KvInstallLabelTextRaster();
    // Every undo step logs through it: the log is looked up once, here.
    KvUndoHooks::setCommandLogHook(
        {[](void* log, const char* name, const KvDebugUndoLogger& logger) {
             // The cast must name the type of the pointer registered beside this callback, since
             // it travels as void*.
             static_cast<KvCommandLog*>(log)->pushUndoLine(name, logger);
         },
         KvCommandLog::instance()});
    dnlib::kvMenuParser::setCommandDisablerHook([](const std::string& command) {
        gCommandController.getCommand(QString::fromStdString(command))->setEnable(false);
    });
    // The binding table is read at call time, so keys loaded after this installation are found.
    dnlib::kvMenuParser::setAccelLookupHook([](const QString& command, const QString& scope) {
        return gKeyBindController.getAccelTextFromCommand(command, scope);
    });
}

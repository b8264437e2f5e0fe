#include "editor/editorinstall.h"

#include "editor/commands/command.h"
#include "editor/commands/commandlog.h"
#include "editor/commands/commandprocessor.h"
#include "editor/commands/keybindcontroller.h"
#include "editor/commands/partcommands.h"
#include "editor/commands/undoplaybackcommands.h"
#include "editor/controllers/changeattributeparams.h"
#include "editor/controllers/controller.h"
#include "editor/controllers/modelcontroller.h"
#include "editor/qtsupport/iconpresenter.h"
#include "editor/qtsupport/menumanager.h"
#include "editor/qtsupport/menuparser.h"
#include "editor/shell/shellviewport.h"
#include "editor/undo/animepackundo.h"
#include "editor/undo/undobuffermanager.h"
#include "editor/undo/undoupdater.h"
#include "editor/widgets/fallbackmessagebox.h"
#include "model/attr/attrgroup.h"
#include "model/options/option.h"
#include "model/undo/undohooks.h"
#include "playback/ik/ccdik.h"

void KvInstallEditorHooks()
{
    KvInstallFallbackMessageBox();
    KvInstallTaskIconPresenter();
    KvUndoBufferManager::initManager();
    KvUndoBufferManager::installFileObjectHooks();
    KvUndoHooks::setBufferLookup(&KvUndoBufferManager::getBuffer);
    KvUndoHooks::setDirtyObjectHook([](KvFileObject* file, bool dirty) {
        gController.SetDirtyObject(gController.getProject(), file, dirty);
    });
    KvSetCanSetAttributeHook(&KvCanSetAttribute);
    KvUndoHooks::setCommandLogHook([](const std::string& name, const KvDebugUndoLogger& logger) {
        KvCommandLog::instance()->push(name).addArg(&logger);
    });
    qtliblayer::qtlMenuManager::setCommandSink(
        [](QWidget* target, const QString& command, const QString& argument) {
            qtliblayer::KvCommandProcessor::getInstance()->OnCommand(target, command, argument);
        });
    dnlib::kvMenuParser::setCommandDisablerHook([](const std::string& command) {
        gCommandController.getCommand(QString::fromStdString(command))->setEnable(false);
    });
    dnlib::kvMenuParser::setAccelLookupHook([](const QString& command, const QString& scope) {
        return gKeyBindController.getAccelTextFromCommand(command, scope);
    });
    KvRegisterUndoPlaybackCommands();
    initUndoUpdeter();
    KvInstallAnimeUndoHooks();
    KvSetChangeAttributeChildHook(&KvChangeAttributeChild_);
    KvRegisterPartCommands();
    KvInstallShellViewPort();
    KvUndoUpdater::setDebugLogEnabled(
        KvOption::getInstance()->boolValue("debug.logUndoUpdater"));
}

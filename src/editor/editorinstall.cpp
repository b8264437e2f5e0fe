/*
 * Wires the lower layers to the editor by filling their hook slots with functions and small
 * lambdas. The lambdas capture nothing and reach the controllers, the window and the command
 * processor through globals at call time, so they follow a later change of project or window. The
 * undo buffer manager is set up before its lookup is handed out. Tables with several slots are
 * read, changed in one place and written back, so slots filled earlier survive.
 */
#include "editor/editorinstall.h"

#include "editor/commands/command.h"
#include "editor/commands/commandfamilies.h"
#include "editor/commands/commandlog.h"
#include "editor/commands/commandoperations.h"
#include "editor/commands/commandprocessor.h"
#include "editor/commands/keybindcontroller.h"
#include "editor/commands/partcommands.h"
#include "editor/commands/projectcommands.h"
#include "editor/commands/undoplaybackcommands.h"
#include "editor/commands/windowcommands.h"
#include "editor/controllers/celledits.h"
#include "editor/controllers/changeattributeparams.h"
#include "editor/controllers/controller.h"
#include "editor/controllers/modelcontroller.h"
#include "editor/qtsupport/iconpresenter.h"
#include "editor/qtsupport/menumanager.h"
#include "editor/qtsupport/menuparser.h"
#include "editor/shell/mainformunit.h"
#include "editor/shell/shellprojectservices.h"
#include "editor/shell/shellviewport.h"
#include "editor/signals/signalinstall.h"
#include "editor/undo/animepackundo.h"
#include "editor/undo/cellmapundo.h"
#include "editor/undo/undobuffermanager.h"
#include "editor/undo/undoupdater.h"
#include "editor/widgets/fallbackmessagebox.h"
#include "model/attr/attrgroup.h"
#include "model/options/option.h"
#include "model/project/filesethooks.h"
#include "model/sequence/sequencelinks.h"
#include "model/undo/undohooks.h"
#include "playback/ik/ccdik.h"

#include <vector>

namespace {

// The cell edits make their undo objects through these.
const KvCellUndoFactories* cellUndoFactories()
{
    // Static, because the address is handed out and has to stay valid after the return. The
    // entries are matched by position, so their order must follow the members of
    // KvCellUndoFactories.
    static const KvCellUndoFactories factories{
        [](KvCell* cell, const KvCell* settings) -> KvUndoObject* {
            return KvCellUndo::createChangeInfo(cell, settings);
        },
        [](KvCellMap* map, const KvCell* templ, KvCell* to, KvCell** newCell) -> KvUndoObject* {
            return KvCellMapUndo::createAddCell(map, templ, to, newCell);
        },
        [](KvCellMap* map, KvCell* cell, KvCell* nextCurrent) -> KvUndoObject* {
            return KvCellMapUndo::createRemoveCell(map, cell, nextCurrent);
        },
        [](KvCellMap* map, const std::list<KvCell*>& cells, KvCell* to) -> KvUndoObject* {
            // Copies the list into a vector in the same order, since the undo factory is given a
            // vector.
            return KvCellMapUndo::createMoveCellIndex(
                map, std::vector<KvCell*>(cells.begin(), cells.end()), to);
        },
        [](KvCellMap* map, bool (*less)(const KvCell*, const KvCell*)) -> KvUndoObject* {
            return KvCellMapUndo::createSortCellList(map, less);
        },
        [](KvCellMap* map, KvImage* image, bool adjust) -> KvUndoObject* {
            return KvCellMapUndo::createChangeImage(map, image, adjust);
        },
    };
    return &factories;
}

} // namespace

void KvInstallEditorHooks()
{
    KvInstallFallbackMessageBox();
    KvInstallTaskIconPresenter();
    // Has to precede the two steps below, which rely on the manager. MainFormUnit::initModules
    // calls initManager again when the window is built.
    KvUndoBufferManager::initManager();
    KvUndoBufferManager::installFileObjectHooks();
    KvUndoHooks::setBufferLookup(&KvUndoBufferManager::getBuffer);
    // The project is asked for at each call, so the dirty mark goes to whichever project is open
    // then.
    KvUndoHooks::setDirtyObjectHook([](KvFileObject* file, bool dirty) {
        gController.SetDirtyObject(gController.getProject(), file, dirty);
    });
    KvSetCanSetAttributeHook(&KvCanSetAttribute);
    KvUndoHooks::setCommandLogHook([](const std::string& name, const KvDebugUndoLogger& logger) {
        KvCommandLog::instance()->push(name).addArg(&logger);
    });
    // The processor is fetched inside the lambda and not here, as createCommandProcessor is called
    // later, while the main window is being built.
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
    // KvTakesPartInAutoWeight is handed over as the filter; the lower layer only triggers the run
    // and needs no knowledge of the model controller.
    KvController::setMeshWeightApplyHook(
        [] { gModelController.applyMeshWeightAll(&KvTakesPartInAutoWeight); });
    KvController::setCellPivotChangeHook(
        [](const KvVector2& pivot) { gModelController.ChangeCellPivot(pivot); });
    KvSetCellUndoFactories(cellUndoFactories());
    KvInstallResizeRequests();
    KvSetCommandOperations(&KvControllerCommandOperations());
    KvRegisterCommandFamilies();
    KvRegisterWindowCommands();
    {
        // Starts from the current table: setting a fresh one would drop the other hooks already in
        // it.
        KvFileSetHooks hooks = KvGetFileSetHooks();
        hooks.bookmarkBarToSettings = [](KvBookmarkBarSettings* settings) {
            // Without a main window the settings are left exactly as they came in.
            if (gMainFormUnit)
                gMainFormUnit->toBookmarkBarSettings(settings);
        };
        KvSetFileSetHooks(std::move(hooks));
    }
    {
        // Sequence items name their animations by pack and animation in the open project.
        KvSequenceLinks links = KvGetSequenceLinks();
        // Resolves the two names at each call, so no animation pointer is kept that could outlive
        // its project.
        links.findAnimation = [](const std::string& packName, const std::string& animeName) {
            return gModelController.FindAnimation(packName, animeName);
        };
        KvSetSequenceLinks(std::move(links));
    }
    KvRegisterProjectCommands();
    KvInstallShellProjectServices();
    KvInstallShellViewPort();
    KvInstallSignalHooks();
    // The option is read once, here; changing it later does not reach the updater through this
    // call.
    KvUndoUpdater::setDebugLogEnabled(
        KvOption::getInstance()->boolValue("debug.logUndoUpdater"));
}

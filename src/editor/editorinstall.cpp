#include "editor/editorinstall.h"

#include "editor/controllers/changeattributeparams.h"
#include "editor/controllers/controller.h"
#include "editor/controllers/modelcontroller.h"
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
    KvUndoBufferManager::initManager();
    KvUndoBufferManager::installFileObjectHooks();
    KvUndoHooks::setBufferLookup(&KvUndoBufferManager::getBuffer);
    KvUndoHooks::setDirtyObjectHook([](KvFileObject* file, bool dirty) {
        gController.SetDirtyObject(gController.getProject(), file, dirty);
    });
    KvSetCanSetAttributeHook(&KvCanSetAttribute);
    initUndoUpdeter();
    KvInstallAnimeUndoHooks();
    KvSetChangeAttributeChildHook(&KvChangeAttributeChild_);
    KvUndoUpdater::setDebugLogEnabled(
        KvOption::getInstance()->boolValue("debug.logUndoUpdater"));
}

#include "views/viewinstall.h"

#include "edit/controllers/modelcontroller.h"
#include "views/cellmap/celldialogsview.h"
#include "views/canvas/layoutcore.h"
#include "views/popups/collapsiblebox.h"
#include "views/canvas/layoutcoreholder.h"
#include "views/timeline/attrvalueeditor.h"
#include "views/valuedialogs/attreditdialog.h"

// The edits reach the views through the application's view port; the slots below are the
// views' own answers.
void KvInstallViewHooks()
{
    // Parts dropped on the canvas land where the current canvas's camera puts the drop.
    KvModelController::setScreenToWorldHook([](const KvVector2& screen, KvVector2& world) {
        LayoutCore* core = LayoutCoreHolder::getInstance()->getCurrent();
        if (!core)
            return false;
        world = core->GetCamera().ScreenPosToWorldPos(screen.x, screen.y);
        return true;
    });
    // The automatic cells and cell map settings dialogs that the cell map commands open, and
    // the mesh editor that the cell list opens.
    static KvViewCellDialogs cellDialogs;
    KvSetCellDialogs(&cellDialogs);
    // The cell-path editor of the attribute panel picks its cell in the cell picker.
    KvCellPathPropertyEdit::setCellPickerHook(
        [](QWidget* parent, KvCell* initial, const std::vector<KvTag>* tags) {
            return KvPickCell(parent, initial, tags);
        });
    // The time line opens the value dialogs the main window created.
    static KvAttrValueDialogOpener valueDialogs;
    KvSetAttrValueEditor(&valueDialogs);
}

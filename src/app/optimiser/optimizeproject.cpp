#include "app/optimiser/optimizeproject.h"

#include "app/optimiser/projectoptimizedialog.h"
#include "app/tools/tooldialogsupport.h"
#include "edit/controllers/capturedlog.h"
#include "edit/controllers/editorviewport.h"
#include "edit/optimiser/optimiserrun.h"
#include "foundation/log/logcapture.h"
#include "gui/tools/loadprogressdialog.h"
#include "model/message/messagedisplay.h"
#include "model/options/option.h"
#include "model/undo/undobuffer.h"
#include "playback/animecontroller.h"
#include "views/panels/parttreewidget.h"

void KvOptimiserQuietEditor(bool quiet)
{
    if (!quiet) {
        KvGetEditorViewPort().projectBusy(false);
        return;
    }
    // The optimiser swaps the current project while it works: nothing may redraw from it,
    // nor hand a click on the part tree over to it.
    KvPartTreeDisableProject();
    KvGetEditorViewPort().projectBusy(true);
    if (KvAnimeController* playback = KvAnimeController::instance())
        playback->stop();
}

void KvOptimizeProject(QWidget* parent)
{
    KvOption* options = KvOption::getInstance();
    ProjectOptimizeDialog dialog(parent);
    dialog.SetOption(options->projectOptimizerOption);
    if (dialog.exec() != QDialog::Accepted)
        return;
    KvProjectOptimizer optimizer;
    KvOptimizerRun run;
    run.optimizer = &optimizer;
    run.option = dialog.GetOption();
    {
        KvLogCaptureScope capture(14, 32);
        KvOptimiserQuietEditor(true);
        const bool updates = KvUndoBuffer::setUpdateViewEnabled(false);
        LoadProgressDialog progress(&dialog);
        progress.Execute(&OptimizeProjectThreadProc, reinterpret_cast<long>(&run), true, QString(), true);
        KvUndoBuffer::setUpdateViewEnabled(updates);
        KvShowCapturedLog(true, "");
    }
    if (run.converted > 0 || run.failed > 0)
        KvShowMessageDirect_("InfoConversionResult", KvMsgDlgType_Information, KvMsgDlgBtn_Ok,
                             KvMsgDlgBtn_Ok, run.converted, run.failed);
    else
        KvShowMessageDirect_("InfoConversionResultNothingDone", KvMsgDlgType_Information,
                             KvMsgDlgBtn_Ok, KvMsgDlgBtn_Ok);
    // The time line takes its animation back once the result has been told.
    KvOptimiserQuietEditor(false);
    options->projectOptimizerOption = run.option;
    kvtools::saveOptionFile();
}

/*
 * Connects playback to the timeline, the curve editor and the preview, each of which may not exist
 * at the moment of a call. Requests to an absent view are dropped, and questions about an absent
 * preview answer false. The host keeps no state of its own.
 */
#include "app/shell/shellplaybackhost.h"

#include "app/preview/previewdialog.h"
#include "edit/controllers/modelframecontrol.h"
#include "model/options/option.h"
#include "views/timeline/curveeditergadget.h"
#include "views/timeline/modelframecontrolholder.h"

namespace {
IModelFrameControl* timeLineModel()
{
    // Looked up at every call and not kept, so a model made or gone between the beginning and the
    // end of a sync is met as it is then.
    ModelFrameControlHolder* holder = ModelFrameControlHolder::getHolder();
    return holder ? holder->model.get() : nullptr;
}
} // namespace

bool KvShellPlaybackHost::timeLineHasModel() const { return timeLineModel() != nullptr; }

void KvShellPlaybackHost::BeginChartTimeSync()
{
    if (IModelFrameControl* model = timeLineModel())
        model->BeginChartTimeSync();
}

void KvShellPlaybackHost::EndChartTimeSync(bool sync, int frame)
{
    if (IModelFrameControl* model = timeLineModel())
        model->EndChartTimeSync(sync, frame);
}

void KvShellPlaybackHost::SetChartCurrentTimeSync(int frame)
{
    if (IModelFrameControl* model = timeLineModel())
        model->SetChartCurrentTimeSync(frame);
}

bool KvShellPlaybackHost::syncTimeSliderWhilePlaying() const
{
    KvOption* option = KvOption::getInstance();
    // Without an options object the slider follows playback, as if the setting were on.
    return !option || option->frameControlViewSettings.syncTimeSliderWhilePlaying;
}

void KvShellPlaybackHost::RedrawTimerEnableFlag(bool on)
{
    // Playing repaints the curve editor through its own frame changes.
    if (CurveEditerGadget::m_pForm)
        CurveEditerGadget::m_pForm->RedrawTimerEnableFlag(on);
}

void KvShellPlaybackHost::setPreviewRepaintPending()
{
    if (PreviewDialog::existsInstance())
        PreviewDialog::getInstance()->requestRedraw();
}

bool KvShellPlaybackHost::previewExists() const { return PreviewDialog::existsInstance(); }

bool KvShellPlaybackHost::previewPainting() const
{
    // The existence test comes first, so the dialog is fetched only when there is one.
    return PreviewDialog::existsInstance() && PreviewDialog::getInstance()->isDrawingPreview();
}

bool KvShellPlaybackHost::previewPlaying() const
{
    return PreviewDialog::existsInstance() && PreviewDialog::getInstance()->isPlaying();
}

void KvInstallShellPlaybackHost()
{
    // Static because its address is handed over: it must outlive this call, and a second call sets
    // the same host again.
    static KvShellPlaybackHost host;
    KvSetPlaybackHost(&host);
}

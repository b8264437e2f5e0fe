#pragma once
// The playback host of the editor with its windows: the editing state's answers, and the
// views that playback starts and stops.

#include "edit/controllers/playbackviewport.h"

class KvShellPlaybackHost : public KvEditPlaybackHost {
public:
    void RedrawTimerEnableFlag(bool on) override;
    // The preview window, while it exists.
    void setPreviewRepaintPending() override;
    bool previewExists() const override;
    bool previewPainting() const override;
    bool previewPlaying() const override;
    // The time line follows playback through its facade's model, while there is one.
    bool timeLineHasModel() const override;
    void BeginChartTimeSync() override;
    void EndChartTimeSync(bool sync, int frame) override;
    void SetChartCurrentTimeSync(int frame) override;
    bool syncTimeSliderWhilePlaying() const override;
};

// Registers the host (KvInstallAppHooks).
void KvInstallShellPlaybackHost();

#pragma once
// The views' port with its playback group answered by the one playback controller: the edits
// stop, rebuild and range playback through it on both roads, with or without a window.

#include "edit/controllers/editorviewport.h"
#include "playback/playbackhost.h"

class KvPlaybackViewPort : public KvEditorViewPort {
public:
    void playbackChange(KvAnimation* animation) override;
    void playbackRebuild() override;
    void playbackSetFrame(int frame) override;
    KvPlayRange playbackPlayRange() override;
    void playbackSetPlayRange(bool on, int start, int end) override;
    void playbackSetLoop(bool on) override;
    void playbackStop() override;
    void playbackChangedWithoutUndo() override;
};

// What playback asks of the editing state: the current animation and part, the editor's
// current time and the manual weight dialog's bone.
class KvEditPlaybackHost : public IKvPlaybackHost {
public:
    KvAnimation* currentAnimation() const override;
    KvPart* currentPart() const override;
    void SetCurrentTime(int frame) override;
    void OnChangeTime(int frame) override;
    int GetManualWeightViewFilterBoneId() const override;
};

// The port and the host the edits register (KvInstallEditHooks); the application's port
// replaces the port with one of its own that keeps the playback group.
KvPlaybackViewPort* KvPlaybackViewPortInstance();
KvEditPlaybackHost* KvEditPlaybackHostInstance();

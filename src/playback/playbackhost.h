#pragma once

#include <string>

class KvAnimation;
class KvAnimeState;
class KvPart;

// What playback asks of the editor while it evaluates and draws a frame. The editor
// registers one host at start-up; until then every call gives the "no controller"
// answer, so playback runs and is tested without the editor. Later features add their
// slots here, each with a default body that answers as if the feature were absent.
class IKvPlaybackHost {
public:
    virtual ~IKvPlaybackHost() = default;

    // ---- the playback clock of the editor's animation controller

    // Whether the editor's animation controller exists. Without one, part states evaluate
    // the frame of their own animation state and count no time between updates.
    // The built-in answers come from the playback controller once it exists.
    virtual bool hasAnimeController() const;
    // The animation state the controller plays, or null when it has none.
    virtual const KvAnimeState* playedAnimeState() const;
    // The controller's current frame: that of its played state, 0 without one.
    virtual float playedFrame() const;
    // True between the controller's play and stop.
    virtual bool isPlaying() const;

    // ---- the editor's views that the playback controller keeps in step with the frame

    // Whether the time line has a model to sync.
    virtual bool timeLineHasModel() const { return false; }
    virtual void BeginChartTimeSync() {}
    virtual void EndChartTimeSync(bool sync, int frame)
    {
        (void)sync;
        (void)frame;
    }
    virtual void SetChartCurrentTimeSync(int frame) { (void)frame; }
    virtual void Invoke_TimeUpdate() {}
    // The layout canvas's current time.
    virtual void OnChangeTime(int frame) { (void)frame; }
    // Starts or stops the curve editor's redraw timer.
    virtual void RedrawTimerEnableFlag(bool on) { (void)on; }
    // The editor's current time: clamps it and updates every view that shows it.
    virtual void SetCurrentTime(int frame) { (void)frame; }
    // The time-line option "syncTimeSliderWhilePlaying"; on by default.
    virtual bool syncTimeSliderWhilePlaying() const { return true; }
    // Asks the preview window for a repaint.
    virtual void setPreviewRepaintPending() {}
    // The editor's current animation and current part; null when none.
    virtual KvAnimation* currentAnimation() const { return nullptr; }
    virtual KvPart* currentPart() const { return nullptr; }

    // ---- the preview window

    // Whether the preview window exists; false until the editor has one.
    virtual bool previewExists() const { return false; }
    // True while the preview window's paint updates and draws its animation.
    virtual bool previewPainting() const { return false; }
    // The preview window's own playing flag.
    virtual bool previewPlaying() const { return false; }

    // ---- the instance stack

    // The nesting depth of instance states being drawn. Part drawing adds 1 before a child
    // state draws and -1 after; the controller sets it to 0 at the start of every draw. The
    // counter is kept in playback, one for the process, whichever host is registered.
    virtual int GetInstanceStack() const;
    virtual void AddInstanceStack(int delta);
    virtual void SetInstanceStack(int value);

    // ---- the manual weight dialog

    // The bone id by which the manual weight dialog filters the weight view; -1 shows the
    // weights of all bones.
    virtual int GetManualWeightViewFilterBoneId() const { return -1; }
};

// Returns the previous host; null brings the built-in answers back.
IKvPlaybackHost* KvSetPlaybackHost(IKvPlaybackHost* host);
// Never null: the registered host, or the built-in one.
IKvPlaybackHost& KvPlaybackHost();

// Where sound keys go while a frame is evaluated. The sound player fills it.
class IKvSoundSink {
public:
    virtual ~IKvSoundSink() = default;
    // The path of the sound file of that sound list entry; empty when unknown.
    virtual std::string getSoundFileNamePath(int soundListId, const std::string& soundName)
    {
        (void)soundListId;
        (void)soundName;
        return {};
    }
    // Plays, or keeps playing, the sound of the key at keyTime for owner, starting
    // offsetMs into the sound. Called every frame while the key is in effect.
    virtual void playSoundFileAndTime(int keyTime, const std::string& path, const void* owner,
                                      int loopCount, double offsetMs)
    {
        (void)keyTime;
        (void)path;
        (void)owner;
        (void)loopCount;
        (void)offsetMs;
    }
};

// Returns the previous sink; null brings the silent built-in one back.
IKvSoundSink* KvSetSoundSink(IKvSoundSink* sink);
// Never null.
IKvSoundSink& KvSoundSink();

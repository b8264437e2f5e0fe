#pragma once

#include <string>

class KvPartState;

// What playback asks of the editor while it evaluates and draws a frame. The editor
// registers one host at start-up; until then every call gives the "no controller"
// answer, so playback runs and is tested without the editor.
class IKvPlaybackHost {
public:
    virtual ~IKvPlaybackHost() = default;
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

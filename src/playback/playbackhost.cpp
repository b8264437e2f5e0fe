/*
 * Holds two process-wide slots, one for the playback host and one for the sound sink, each an
 * atomic pointer with a static fallback object behind it. The setters swap the pointer and the
 * accessors turn null into the fallback, so callers get a usable reference without testing. The
 * default host methods answer from the controller in gAnimeController. Neither slot owns or
 * deletes what is registered.
 */
#include "playback/playbackhost.h"

#include "playback/animecontroller.h"
#include "playback/state/animestate.h"

#include <atomic>

namespace {
IKvPlaybackHost g_builtinHost;
std::atomic<IKvPlaybackHost*> g_host{nullptr};
IKvSoundSink g_builtinSink;
std::atomic<IKvSoundSink*> g_sink{nullptr};
int g_instanceStack = 0; // GUI thread only, as drawing is
} // namespace

bool IKvPlaybackHost::hasAnimeController() const
{
    return gAnimeController.load() != nullptr;
}

const KvAnimeState* IKvPlaybackHost::playedAnimeState() const
{
    // One load serves both the test and the call, so a change of the pointer in between cannot
    // lead to a call through null.
    KvAnimeController* controller = gAnimeController.load();
    return controller ? controller->animeState() : nullptr;
}

bool IKvPlaybackHost::isPlaying() const
{
    KvAnimeController* controller = gAnimeController.load();
    return controller && controller->isPlaying();
}

float IKvPlaybackHost::playedFrame() const
{
    const KvAnimeState* state = playedAnimeState();
    return state ? state->currentFrame : 0.0f;
}

int IKvPlaybackHost::GetInstanceStack() const
{
    return g_instanceStack;
}

void IKvPlaybackHost::AddInstanceStack(int delta)
{
    g_instanceStack += delta;
}

void IKvPlaybackHost::SetInstanceStack(int value)
{
    g_instanceStack = value;
}

IKvPlaybackHost* KvSetPlaybackHost(IKvPlaybackHost* host)
{
    return g_host.exchange(host);
}

IKvPlaybackHost& KvPlaybackHost()
{
    IKvPlaybackHost* h = g_host.load();
    return h ? *h : g_builtinHost;
}

IKvSoundSink* KvSetSoundSink(IKvSoundSink* sink)
{
    return g_sink.exchange(sink);
}

IKvSoundSink& KvSoundSink()
{
    IKvSoundSink* s = g_sink.load();
    return s ? *s : g_builtinSink;
}

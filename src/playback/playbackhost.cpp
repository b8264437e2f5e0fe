#include "playback/playbackhost.h"

#include <atomic>

namespace {
IKvPlaybackHost g_builtinHost;
std::atomic<IKvPlaybackHost*> g_host{nullptr};
IKvSoundSink g_builtinSink;
std::atomic<IKvSoundSink*> g_sink{nullptr};
} // namespace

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

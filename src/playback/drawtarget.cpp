/*
 * Keeps the process-wide draw target in an atomic pointer, with a built-in one standing in for
 * null.
 */
#include "playback/drawtarget.h"

#include <atomic>

namespace {
IKvDrawTarget g_builtinTarget;
std::atomic<IKvDrawTarget*> g_target{nullptr};
} // namespace

IKvDrawTarget* KvSetDrawTarget(IKvDrawTarget* target)
{
    return g_target.exchange(target);
}

IKvDrawTarget& KvDrawTarget()
{
    IKvDrawTarget* target = g_target.load();
    return target ? *target : g_builtinTarget;
}

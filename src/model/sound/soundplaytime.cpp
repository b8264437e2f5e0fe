/*
 * Holds one measuring function for the whole program, replaceable at run time, and answers 0.0
 * while none is set.
 */
#include "model/sound/soundplaytime.h"

#include <QString>

#include <utility>

namespace {
KvSoundPlaybackTimeFunction& registered()
{
    // Built on first use, so registering during another file's static initialisation works.
    static KvSoundPlaybackTimeFunction function;
    return function;
}
} // namespace

KvSoundPlaybackTimeFunction KvSetSoundPlaybackTimeFunction(KvSoundPlaybackTimeFunction function)
{
    return std::exchange(registered(), std::move(function));
}

double KvGetSoundFilePlaybackTimes(const QString& path)
{
    const KvSoundPlaybackTimeFunction& function = registered();
    return function ? function(path) : 0.0;
}

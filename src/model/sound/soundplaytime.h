#pragma once
// The playing time of a sound file, which only the sound layer can measure. It registers its
// measurement at start-up; until then every file measures 0.

#include <functional>

class QString;

// Milliseconds of one pass of the file at path; 0 when it cannot be measured.
using KvSoundPlaybackTimeFunction = std::function<double(const QString& path)>;

// Returns the previous registration; an empty function brings back the 0 answer.
KvSoundPlaybackTimeFunction KvSetSoundPlaybackTimeFunction(KvSoundPlaybackTimeFunction function);
double KvGetSoundFilePlaybackTimes(const QString& path);

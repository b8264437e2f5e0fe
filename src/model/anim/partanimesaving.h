#pragma once

#include "model/anim/animation.h"

#include <map>

// Given to a pack's write (KvAnimePack::saveToFileIndependently), each animation of that pack
// found in `animes` writes (and counts the cell maps of) the part animations given for it, by
// its own parts, in place of its own: the version export writes the open project's keys into
// a copy's frame without copying them. The part animations are only read.
struct KvLentPartAnimes {
    std::map<const KvAnimation*, KvAnimation::PartAnimeDic> animes;
    // The pack's animations are written without their part animations (an empty
    // "partAnimes" element): the pack's frame, whose keys the version export copies itself.
    bool frameOnly = false;
};

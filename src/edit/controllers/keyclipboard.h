#pragma once
// What a copy of time-line keys takes, and the one entry a copied cell becomes.

#include "model/attr/attributekind.h"

#include <vector>

class KvKeyframeAndTime;
class KvPartAnime;

class KvCopyKeyframeParams {
public:
    // The three fold and frame choices come from the time line's view settings as they are now.
    KvCopyKeyframeParams();

    // Remove the copied keys afterwards.
    bool cut = false;
    // Copy only kinds that have key lists, and of those only the listed ones when a list is
    // given; an empty list copies nothing.
    bool filterAttributes = false;
    // Not owned; may be null.
    const std::vector<KvAttributeKind>* attributes = nullptr;
    // Take the descendants of a selected part along when it is expanded, or folded.
    bool copyNotFoldedKeyframes;
    bool copyFoldedKeyframes;
    // A selected frame without a key gives the value shown there as a key.
    bool copyUnkeyedFrames;
};

// Appends the entry of (kind, frame) of the part animation, its time relative to baseFrame;
// kind invalid records a cell without a part animation. A copied key carries its left
// neighbour's end handle, and a deform key is bound to the part's setup mesh.
void addKeyframeAndTime_(std::vector<KvKeyframeAndTime>& row, const KvPartAnime* partAnime,
                         int frame, KvAttributeKind kind, int baseFrame, bool copyUnkeyed);

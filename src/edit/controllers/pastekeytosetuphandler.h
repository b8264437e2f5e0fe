#pragma once
// Keys pasted into a setup animation hold their value without interpolating.

#include "edit/undo/keyframeundo.h"
#include "model/anim/keyframe.h"

class PasteKeyToSetupHandler final : public KvKeyframeUndo::Handler {
public:
    void onPasteKey(KvKeyframe* key) override { key->ipType = KvInterpolationType::none; }
};

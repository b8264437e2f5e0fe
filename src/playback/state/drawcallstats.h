#pragma once
// The draw-call statistic of the views: part and particle drawers report the render state
// of every draw, and a run of draws with the same state counts once, as one batch would.
// A view resets the count before it draws and reads it afterwards. GUI thread only.

#include <cstdint>

class KvAnimeCtrlUty {
public:
    struct KvDrawCallStats {
        int32_t blendType = -1;
        int32_t vertexColorBlend = -1;
        int32_t partsColorBlendType = -1;
        // -1: a record that is not counted.
        int32_t textureName = -1;

        bool operator==(const KvDrawCallStats&) const = default;
    };

    // Steering of the controller's played animation (animectrluty.cpp): the frame of the
    // previous or next key of the current part (kind -1: any kind) or label of the current
    // animation, -1 when there is none; the moves do nothing then.
    static int GetPrevKeyFrameofCurrentPart(int kind);
    static int GetNextKeyFrameofCurrentPart(int kind);
    static int GetPrevLabelFrameofCurrentPart();
    static int GetNextLabelFrameofCurrentPart();
    static void AnimationPlayStopToggle();
    static void AnimationMoveToPrevKey(int kind);
    static void AnimationMoveToNextKey(int kind);
    static void AnimationMoveToPrevLabel();
    static void AnimationMoveToNextLabel();
    static bool AnimationHasPrevLabel();
    static bool AnimationHasNextLabel();

    static void DrawCallCountReset();
    static int GetDrawCallCount();
    static void SetDrawCallStats(KvDrawCallStats stats);
    static const KvDrawCallStats& lastDrawCallStats();

private:
    static KvDrawCallStats drawCallStats;
    static int drawCallCount;
};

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

    static void DrawCallCountReset();
    static int GetDrawCallCount();
    static void SetDrawCallStats(KvDrawCallStats stats);
    static const KvDrawCallStats& lastDrawCallStats();

private:
    static KvDrawCallStats drawCallStats;
    static int drawCallCount;
};

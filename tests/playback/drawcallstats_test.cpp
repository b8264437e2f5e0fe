/*
 * Checks that the shared draw call count rises when a reported render state differs from the last
 * counted one, and that a reset clears both the count and the remembered state.
 */
#include "playback/state/drawcallstats.h"

#include <gtest/gtest.h>

TEST(DrawCallStats, RunsOfTheSameRenderStateCountOnceAndUncountedRecordsChangeNothing)
{
    KvAnimeCtrlUty::DrawCallCountReset();
    auto report = [](int texture, int blend = 0) {
        KvAnimeCtrlUty::KvDrawCallStats stats;
        stats.blendType = blend;
        stats.vertexColorBlend = 0;
        stats.partsColorBlendType = 0;
        stats.textureName = texture;
        KvAnimeCtrlUty::SetDrawCallStats(stats);
    };
    // The count runs 1, 1, 1, 2, 3: the repeated 7 and the -1 add nothing, and the last 7 counts
    // again because 8 came between.
    report(7);
    report(7);
    report(-1);
    report(8);
    report(7);
    EXPECT_EQ(KvAnimeCtrlUty::GetDrawCallCount(), 3);
    report(7, 2); // another blend type is another state
    EXPECT_EQ(KvAnimeCtrlUty::GetDrawCallCount(), 4);

    // After a reset the first report always counts.
    KvAnimeCtrlUty::DrawCallCountReset();
    EXPECT_EQ(KvAnimeCtrlUty::GetDrawCallCount(), 0);
    EXPECT_EQ(KvAnimeCtrlUty::lastDrawCallStats().textureName, -1);
    report(7, 2);
    EXPECT_EQ(KvAnimeCtrlUty::GetDrawCallCount(), 1);
    KvAnimeCtrlUty::DrawCallCountReset();
}

/*
 * Counts runs of equal render state: SetDrawCallStats compares each report with the one before it,
 * and a reset forgets both the count and that last report.
 */
#include "playback/state/drawcallstats.h"

KvAnimeCtrlUty::KvDrawCallStats KvAnimeCtrlUty::drawCallStats;
int KvAnimeCtrlUty::drawCallCount = 0;

void KvAnimeCtrlUty::DrawCallCountReset()
{
    drawCallStats = KvDrawCallStats();
    drawCallCount = 0;
}

int KvAnimeCtrlUty::GetDrawCallCount()
{
    return drawCallCount;
}

const KvAnimeCtrlUty::KvDrawCallStats& KvAnimeCtrlUty::lastDrawCallStats()
{
    return drawCallStats;
}

void KvAnimeCtrlUty::SetDrawCallStats(KvDrawCallStats stats)
{
    if (stats.textureName == -1)
        return;
    // States A, A, B, A count 3. After a reset the kept record has texture -1, which no counted
    // report has, so the first one always counts.
    if (!(stats == drawCallStats))
        ++drawCallCount;
    drawCallStats = stats;
}

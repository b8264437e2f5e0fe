/*
 * Checks the millisecond clocks and the section timer that reports entry and exit. The clocks
 * count from their first reading in a process, so the zero point is tested in a child process that
 * answers through its exit code. The section tests gather reports in one global list, which each
 * of them clears first.
 */
#include "foundation/time/tickcount.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <vector>

TEST(TickCount, FirstCallIsZero)
{
    // A fresh process, so that this call is the first one.
    EXPECT_EXIT(std::exit(KvGetTickCount() == 0 ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST(TickCount, CountsMilliseconds)
{
    const int64_t a = KvGetTickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const int64_t b = KvGetTickCount();
    // The sleep lasts at least 50 ms, so the lower bound is exact; the upper one leaves room for a
    // loaded machine.
    EXPECT_GE(b - a, 50);
    EXPECT_LT(b - a, 2000);
}

TEST(TickCount, CoarseReadingTrailsTheFineOneByAFewMilliseconds)
{
    // The coarse clock starts with the fine one, wherever it is read first.
    EXPECT_EXIT(std::exit(KvGetCoarseTickCount() == 0 && KvGetTickCount() < 20 ? 0 : 1),
                ::testing::ExitedWithCode(0), "");
    for (int i = 0; i < 200; ++i) {
        // Read before the fine clock; the other way round, a tick in between could put it ahead.
        const int64_t coarse = KvGetCoarseTickCount();
        const int64_t fine = KvGetTickCount();
        ASSERT_LE(coarse, fine);
        ASSERT_GE(coarse, fine - 20);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
}

namespace {
std::vector<std::string> g_reports;
void collect(const std::string& text) { g_reports.push_back(text); }
} // namespace

TEST(TimerSection, ReportsEntryAndElapsedTime)
{
    g_reports.clear();
    {
        KvTimerSection section("Load", collect);
        ASSERT_EQ(g_reports.size(), 1u);
        EXPECT_EQ(g_reports[0], "Enter Load");
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    // The second line comes from the destructor, at the closing brace above.
    ASSERT_EQ(g_reports.size(), 2u);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(g_reports[1], m,
                                 std::regex("Exit Load elapsed time: (\\d+)msec (\\d+)sec ")))
        << g_reports[1];
    const int ms = std::stoi(m[1]);
    EXPECT_GE(ms, 30);
    // Both numbers give the whole span: 2500 ms would read 2500msec 2sec.
    EXPECT_EQ(std::stoi(m[2]), ms / 1000);
}

TEST(TimerSection, WithoutReportFunctionIsSilent)
{
    g_reports.clear();
    { KvTimerSection section("Quiet", nullptr); }
    EXPECT_TRUE(g_reports.empty());
}

/*
 * Drives the process log's capture through nested begin and end calls and checks which lines it
 * keeps, how many it counts and when it forgets them. The capture is state shared by the whole
 * process, so the fixture closes what a test leaves open. Each test opens a capture first, because
 * the lists stay empty without one.
 */
#include "foundation/log/logcapture.h"

#include "support/loglines.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> asVector(const std::deque<std::string>& lines)
{
    return {lines.begin(), lines.end()};
}

class LogCapture : public ::testing::Test {
protected:
    void SetUp() override { kvtest::LogLines started; }
    void TearDown() override
    {
        // Runs even after a failed ASSERT has left the test early, so an open capture can't reach
        // the next test. Captures nest, hence the loop.
        while (KvLogGetCaptureDepth() > 0)
            KvLogEndCapture();
    }
};

} // namespace

TEST_F(LogCapture, ListsKeepTheLastLinesBeyondTheLimitAndCountEveryLine)
{
    KvLogBeginCapture(8, 32);
    for (int i = 0; i < 40; ++i)
        KvLog(ERR, "line %d", i);
    const auto errors = asVector(KvLogGetCaptureLines(ERR));
    ASSERT_EQ(errors.size(), 33u);
    // The list holds one line more than the limit: 33 of the 40 stay, so numbers 0 to 6 are gone.
    EXPECT_EQ(errors.front(), "line 7");
    EXPECT_EQ(errors.back(), "line 39");
    // Level -1 asks for the captured lines of all levels together.
    EXPECT_EQ(asVector(KvLogGetCaptureLines(-1)), errors);
    EXPECT_EQ(KvLogGetCaptureTotal(), 40);
    EXPECT_EQ(KvLogGetCaptureLimit(), 32);
}

TEST_F(LogCapture, OnlyTheMaskedLevelsAreCaptured)
{
    KvLogBeginCapture(12, 0);
    // A limit of 0 selects the default of 100.
    EXPECT_EQ(KvLogGetCaptureLimit(), 100);
    KvLog(INF, "info");
    KvLog(DBG, "debug");
    EXPECT_TRUE(KvLogGetCaptureLines(-1).empty());
    KvLog(WRN, "warn");
    KvLog(ERR, "error");
    EXPECT_EQ(asVector(KvLogGetCaptureLines(-1)), (std::vector<std::string>{"warn", "error"}));
    EXPECT_EQ(asVector(KvLogGetCaptureLines(WRN)), std::vector<std::string>{"warn"});
    EXPECT_TRUE(KvLogGetCaptureLines(INF).empty());
}

TEST_F(LogCapture, NestedCapturesShareTheOuterMaskUntilTheOuterEnd)
{
    KvLogBeginCapture(8, 10);
    KvLogBeginCapture(2, 50);
    // The inner call's 50 has no effect while the outer capture is open.
    EXPECT_EQ(KvLogGetCaptureLimit(), 10);
    KvLog(INF, "inner info");
    KvLog(ERR, "inner error");
    KvLogEndCapture();
    KvLog(ERR, "after inner end");
    EXPECT_EQ(asVector(KvLogGetCaptureLines(ERR)),
              (std::vector<std::string>{"inner error", "after inner end"}));
    KvLogEndCapture();
    EXPECT_EQ(KvLogGetCaptureDepth(), 0);
    // Closing the outermost capture also empties the lists.
    EXPECT_TRUE(KvLogGetCaptureLines(-1).empty());
    KvLog(ERR, "after outer end");
    EXPECT_TRUE(KvLogGetCaptureLines(ERR).empty());
    // A close without an open capture stays at depth 0.
    KvLogEndCapture();
    EXPECT_EQ(KvLogGetCaptureDepth(), 0);
}

TEST_F(LogCapture, PausedLinesAreMissing)
{
    KvLogBeginCapture(15, 0);
    KvLog(WRN, "before");
    KvLogPauseCapture(true);
    KvLog(WRN, "paused");
    KvLogPauseCapture(false);
    KvLog(WRN, "after");
    EXPECT_EQ(asVector(KvLogGetCaptureLines(WRN)), (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(KvLogGetCaptureTotal(), 2);
}

TEST_F(LogCapture, LinesFromManyThreadsAreAllCounted)
{
    // The limit exceeds the 4 * 200 = 800 lines, so none is dropped.
    KvLogBeginCapture(8, 1000);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i)
                KvLog(ERR, "t%d %d", t, i);
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(KvLogGetCaptureTotal(), 800);
    EXPECT_EQ(KvLogGetCaptureLines(-1).size(), 800u);
}

/*
 * Exercises a thread pool that runs one callback per numbered block. A record goes through
 * cmt_initialize, cmt_add_block_param, cmt_start, polling with cmt_end_wait and finally
 * cmt_uninitialize, and the tests also leave that path early. The callbacks count their runs in
 * the shared gRuns, which a test sets to zero before relying on it.
 */
#include "imaging/texture/cmt.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace dnicmt;

namespace {

std::atomic<int> gRuns{0};

// May run on several workers at once. The plain addition to *dst is free of races as long as each
// block has its own target. Adding, not assigning, exposes a repeat: a block with parameter 2
// leaves 3 after one run and 6 after two.
int countBlock(tag_cmt_work* work, int, int index)
{
    gRuns.fetch_add(1);
    auto* dst = static_cast<int*>(cmt_func_get_dst_buf(work, index));
    if (dst)
        *dst += 1 + cmt_func_get_param(work, index);
    return 1;
}

int slowBlock(tag_cmt_work*, int, int)
{
    gRuns.fetch_add(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return 1;
}

// Overrides the processor count that cmt_initialize sees, so it must be constructed before that
// call.
struct ProcsGuard {
    explicit ProcsGuard(int n) { cmt_set_num_procs_for_test(n); }
    ~ProcsGuard() { cmt_set_num_procs_for_test(0); }
};

int liveWorkers(const tag_cmt_work& w)
{
    int n = 0;
    for (const auto& s : w.slots)
        n += s.thread ? 1 : 0;
    return n;
}

} // namespace

TEST(TexturePool, RefusesEmptyWorkAndStaysSafeToClear)
{
    tag_cmt_work work;
    EXPECT_EQ(cmt_initialize(&work, 4, 0), 0);
    EXPECT_EQ(cmt_end_wait(&work), 0);
    EXPECT_EQ(cmt_get_progress(&work), 0);
    EXPECT_EQ(cmt_add_block_param(&work, nullptr, nullptr, 0), 0);
    // The refused record can still be cleared once. That wipes its magic, which is why the second
    // attempt below returns 0.
    EXPECT_EQ(cmt_uninitialize(&work), 1);
    EXPECT_EQ(cmt_initialize(nullptr, 4, 4), 0);
    EXPECT_EQ(cmt_uninitialize(nullptr), 0);
    EXPECT_EQ(cmt_uninitialize(&work), 0); // cleared: no magic any more
}

TEST(TexturePool, WorkerCountFollowsProcessorsAndLimit)
{
    const struct {
        int procs, limit, workers;
    } cases[] = {{64, 32, 32}, {4, 32, 4}, {8, 3, 3}, {1, 32, 1}};
    for (const auto& c : cases) {
        ProcsGuard g(c.procs);
        tag_cmt_work work;
        ASSERT_EQ(cmt_initialize(&work, c.limit, 10), 1);
        EXPECT_EQ(work.processors, c.procs);
        // Usable processors stop at 32, while the worker count is also held down by the caller's
        // limit: 8 processors with a limit of 3 give 3 workers.
        EXPECT_EQ(work.usable, std::min(c.procs, 32));
        EXPECT_EQ(work.workers, c.workers);
        EXPECT_EQ(liveWorkers(work), c.workers);
        EXPECT_EQ(cmt_uninitialize(&work), 1);
    }
}

TEST(TexturePool, ParametersAndProgressFigures)
{
    tag_cmt_work work;
    ASSERT_EQ(cmt_initialize(&work, 2, 7), 1);
    int a = 0, b = 0;
    EXPECT_EQ(cmt_add_block_param(&work, &a, &b, 5), 1);
    EXPECT_EQ(cmt_func_get_src_buf(&work, 0), &a);
    EXPECT_EQ(cmt_func_get_dst_buf(&work, 0), &b);
    EXPECT_EQ(cmt_func_get_param(&work, 0), 5);
    EXPECT_EQ(cmt_func_get_param(&work, 1), 0); // index equal to the number added
    EXPECT_EQ(cmt_func_get_src_buf(&work, -1), nullptr);
    for (int i = 1; i < 7; ++i)
        EXPECT_EQ(cmt_add_block_param(&work, nullptr, nullptr, i), 1);
    EXPECT_EQ(cmt_add_block_param(&work, &a, &a, 99), 0);
    EXPECT_EQ(work.added, 7);
    // Nothing has been started, so the counter can be set by hand. 3 of 7 is 42.86 percent, cut
    // down to 42.
    work.done.store(3);
    EXPECT_EQ(cmt_get_progress(&work), 42);
    work.done.store(0);
    EXPECT_EQ(cmt_uninitialize(&work), 1);
}

TEST(TexturePool, RunsEveryBlockExactlyOnce)
{
    for (bool callerOnly : {false, true}) {
        // Must come before cmt_initialize, which creates the workers. Without them the blocks run
        // on the calling thread.
        cmt_set_no_threads_for_test(callerOnly);
        gRuns = 0;
        constexpr int n = 2000;
        std::vector<int> out(n, 0);
        tag_cmt_work work;
        ASSERT_EQ(cmt_initialize(&work, 32, n), 1);
        EXPECT_EQ(liveWorkers(work) == 0, callerOnly);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(cmt_add_block_param(&work, nullptr, &out[i], i % 3), 1);
        ASSERT_EQ(cmt_start(&work, countBlock), 1);
        int polls = 0, last = -1;
        while (cmt_end_wait(&work)) {
            const int p = cmt_get_progress(&work);
            EXPECT_GE(p, last);
            last = p;
            // Bounds the polling, so a pool that never finishes fails the test and does not hang
            // it.
            ASSERT_LT(++polls, 10000);
        }
        EXPECT_EQ(cmt_get_progress(&work), 100);
        EXPECT_EQ(cmt_uninitialize(&work), 1);
        EXPECT_EQ(gRuns.load(), n);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(out[i], 1 + i % 3) << i;
    }
    // The switch outlasts this test and would leave later ones without workers.
    cmt_set_no_threads_for_test(false);
}

TEST(TexturePool, ClearingBeforeStartRunsNothing)
{
    gRuns = 0;
    tag_cmt_work work;
    ASSERT_EQ(cmt_initialize(&work, 8, 50), 1);
    EXPECT_EQ(cmt_start(&work, nullptr), 0);
    EXPECT_EQ(cmt_uninitialize(&work), 1);
    EXPECT_EQ(gRuns.load(), 0);
}

TEST(TexturePool, CancelStopsWithoutHanging)
{
    gRuns = 0;
    constexpr int n = 5000;
    tag_cmt_work work;
    // No parameters are added: the block count alone decides how often slowBlock runs. At 2 ms
    // each, 5000 blocks keep four workers busy for at least 2.5 seconds, so clearing comes well
    // before the end.
    ASSERT_EQ(cmt_initialize(&work, 4, n), 1);
    ASSERT_EQ(cmt_start(&work, slowBlock), 1);
    ASSERT_EQ(cmt_end_wait(&work), 1);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(cmt_uninitialize(&work), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(3));
    const int ran = gRuns.load();
    EXPECT_LT(ran, n);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(gRuns.load(), ran); // nothing runs after the record is cleared
}

TEST(TexturePool, TerminateChecksItsRecord)
{
    EXPECT_EQ(cmt_terminate_thread(nullptr, 0), 0);
    // An all-ones pointer has to be turned away by its value, since reading through it would
    // crash.
    EXPECT_EQ(cmt_terminate_thread(reinterpret_cast<tag_cmt_thread*>(~uintptr_t(0)), 0), 0);
    tag_cmt_thread other{};
    EXPECT_EQ(cmt_terminate_thread(&other, 0), 0);
    other.magic = kThreadMagic;
    other.kind = 7;
    EXPECT_EQ(cmt_terminate_thread(&other, 0), 1);
    // With a kind of 7 the call reports success, yet it leaves the stop request unset.
    EXPECT_EQ(other.stop_asked, 0);
}

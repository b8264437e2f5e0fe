/*
 * Checks what the memory helpers, bounded string calls and progress reporting return, and what
 * they leave behind in the caller's buffer or pointer. The string cases put text back into one
 * small buffer so that an emptied result can be seen. The progress cases pass the address of a
 * Calls as the integer user value, so that record can log each percentage into it and answer with
 * its cancel flag.
 */
#include "imaging/dib/dnierr.h"
#include "imaging/dib/memory.h"
#include "imaging/dib/progress.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(DniAlloc, ZeroSizeGivesOneZeroByte)
{
    auto* p = static_cast<uint8_t*>(dnialloc(0));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 0);
    dnifree(p);
}

TEST(DniAlloc, MemAllocReplacesTheHeldBlockAndMemFreeClears)
{
    EXPECT_FALSE(dniMemAlloc(static_cast<void**>(nullptr), 4));
    uint8_t* block = nullptr;
    ASSERT_TRUE(dniMemAlloc(&block, 16));
    block[3] = 7;
    ASSERT_TRUE(dniMemAlloc(&block, 32)); // the first block is freed (ASan would see a leak)
    // The 7 written before must not show through: the replacement block reads as zero here, so old
    // contents are not carried over.
    EXPECT_EQ(block[3], 0);
    dniMemFree(&block);
    EXPECT_EQ(block, nullptr);
    dniMemFree(static_cast<void**>(nullptr));
}

TEST(DniStrings, BoundedCopyAndAppend)
{
    char buf[8];
    EXPECT_EQ(dnistrcpy_s(buf, 5, "abcd"), 0);
    EXPECT_STREQ(buf, "abcd");
    // The four letters need five bytes with the terminator, so a size of 4 fails, and the buffer
    // is emptied rather than left with a truncated "abc".
    EXPECT_EQ(dnistrcpy_s(buf, 4, "abcd"), 34);
    EXPECT_STREQ(buf, "");
    std::strcpy(buf, "x");
    EXPECT_EQ(dnistrcpy_s(buf, 8, nullptr), 22);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(dnistrcpy_s(nullptr, 8, "a"), 22);

    std::strcpy(buf, "ab");
    EXPECT_EQ(dnistrcat_s(buf, 5, "cd"), 0);
    EXPECT_STREQ(buf, "abcd");
    EXPECT_EQ(dnistrcat_s(buf, 5, "e"), 34);
    EXPECT_STREQ(buf, "");
    std::strcpy(buf, "ab");
    EXPECT_EQ(dnistrcat_s(buf, 0, ""), 34);
    EXPECT_STREQ(buf, "");
    std::strcpy(buf, "ab");
    EXPECT_EQ(dnistrcat_s(buf, 8, nullptr), 22);
    EXPECT_STREQ(buf, "");
}

namespace {
struct Calls {
    std::vector<uint32_t> seen;
    bool cancel = false;
};
bool record(uint64_t user, uint32_t percent)
{
    auto* c = reinterpret_cast<Calls*>(user);
    c->seen.push_back(percent);
    return c->cancel;
}
} // namespace

TEST(DniProgress, HearsChangesZeroAndHundred)
{
    Calls calls;
    DNIPROGRESS p;
    dnimg::set_progress(&p, record, reinterpret_cast<uint64_t>(&calls));
    dnimg::do_progress(&p, 150, 100); // beyond the total: nothing
    dnimg::do_progress(&p, 1, 0);     // no total: nothing
    dnimg::do_progress(&p, 0, 100);
    dnimg::do_progress(&p, 0, 100);   // still 0: heard again
    dnimg::do_progress(&p, 37, 100);
    dnimg::do_progress(&p, 37, 100);  // unchanged: skipped
    dnimg::do_progress(&p, 100, 100);
    dnimg::do_progress(&p, 100, 100); // 100 is always heard
    EXPECT_EQ(calls.seen, (std::vector<uint32_t>{0, 0, 37, 100, 100}));
}

TEST(DniProgress, CancelRaisesTenAndKeepsTheLastPercentage)
{
    Calls calls;
    DNIPROGRESS p;
    dnimg::set_progress(&p, record, reinterpret_cast<uint64_t>(&calls));
    dnimg::do_progress(&p, 20, 100);
    calls.cancel = true;
    try {
        dnimg::do_progress(&p, 50, 100);
        FAIL() << "no cancel";
    } catch (const DNIERR& e) {
        EXPECT_EQ(e.code, 10);
    }
    // The callback refused 50, so the stored percentage is still the last accepted one.
    EXPECT_EQ(p.last, 20u);
}

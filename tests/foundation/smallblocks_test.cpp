#include "foundation/memory/smallblocks.h"

#include "heapcount.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

namespace {

bool poolSeen() { return KvSmallBlocks::kInUse && kHeapCounted; }

// Blocks of every size up to the largest and beyond keep what is written into them while
// others of the same and neighbouring sizes are taken, given and taken again.
TEST(SmallBlocks, BlocksOfEverySizeStayApartAndKeepTheirBytes)
{
    struct Taken {
        unsigned char* p;
        size_t size;
        unsigned char fill;
    };
    std::vector<Taken> taken;
    unsigned char fill = 1;
    for (int round = 0; round < 3; ++round) {
        for (size_t size = 1; size <= KvSmallBlocks::kLargest + 40; size += 7) {
            auto* p = static_cast<unsigned char*>(KvSmallBlocks::take(size));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u);
            std::memset(p, fill, size);
            taken.push_back({p, size, fill++});
        }
        // Every other block back, so the next round takes them again for other objects.
        std::vector<Taken> kept;
        for (size_t i = 0; i < taken.size(); ++i) {
            const Taken& t = taken[i];
            for (size_t b = 0; b < t.size; ++b)
                ASSERT_EQ(t.p[b], t.fill) << "size " << t.size << " byte " << b;
            if (i % 2)
                KvSmallBlocks::give(t.p, t.size);
            else
                kept.push_back(t);
        }
        taken = kept;
    }
    for (const Taken& t : taken)
        KvSmallBlocks::give(t.p, t.size);
    KvSmallBlocks::give(nullptr, 16);
}

TEST(SmallBlocks, AThreadKeepsAFewBlocksPerSizeAndReusesThem)
{
    if (!poolSeen())
        GTEST_SKIP() << "every block is the heap's under the leak checkers";
    // A fresh thread, so no earlier test's blocks are kept. Counts are read into locals and
    // checked after the thread: a failed check would use the heap itself.
    struct Seen {
        unsigned firstTakes, givenBack, sameClassTakes, nextInClassTakes, nextClassTakes;
        unsigned largeTakes, largeGives;
        bool lastKeptFirst;
    } seen{};
    std::thread([&seen] {
        const unsigned blocks = KvSmallBlocks::kMostKept + 5;
        std::vector<void*> given;
        given.reserve(2 * blocks);
        std::vector<void*> again;
        again.reserve(2 * blocks);
        unsigned takes = tHeapTakes;
        for (unsigned i = 0; i < blocks; ++i)
            given.push_back(KvSmallBlocks::take(40));
        seen.firstTakes = tHeapTakes - takes;
        unsigned gives = tHeapGives;
        for (void* p : given)
            KvSmallBlocks::give(p, 40);
        seen.givenBack = tHeapGives - gives;
        // 33 to 48 bytes share the blocks, the last kept first; the next size does not.
        takes = tHeapTakes;
        for (unsigned i = 0; i < KvSmallBlocks::kMostKept; ++i)
            again.push_back(KvSmallBlocks::take(i % 2 ? 48 : 33));
        seen.sameClassTakes = tHeapTakes - takes;
        seen.lastKeptFirst = again[0] == given[KvSmallBlocks::kMostKept - 1];
        takes = tHeapTakes;
        again.push_back(KvSmallBlocks::take(40));
        seen.nextInClassTakes = tHeapTakes - takes;
        takes = tHeapTakes;
        void* next = KvSmallBlocks::take(49);
        seen.nextClassTakes = tHeapTakes - takes;
        // Larger blocks are the heap's alone.
        takes = tHeapTakes;
        gives = tHeapGives;
        void* large = KvSmallBlocks::take(KvSmallBlocks::kLargest + 1);
        KvSmallBlocks::give(large, KvSmallBlocks::kLargest + 1);
        seen.largeTakes = tHeapTakes - takes;
        seen.largeGives = tHeapGives - gives;
        KvSmallBlocks::give(next, 49);
        for (void* p : again)
            KvSmallBlocks::give(p, 40);
    }).join();
    EXPECT_EQ(seen.firstTakes, KvSmallBlocks::kMostKept + 5);
    EXPECT_EQ(seen.givenBack, 5u) << "a size keeps at most its few blocks";
    EXPECT_EQ(seen.sameClassTakes, 0u) << "the kept blocks serve the next objects of their size";
    EXPECT_TRUE(seen.lastKeptFirst);
    EXPECT_EQ(seen.nextInClassTakes, 1u) << "once they are used up, the heap serves";
    EXPECT_EQ(seen.nextClassTakes, 1u);
    EXPECT_EQ(seen.largeTakes, 1u);
    EXPECT_EQ(seen.largeGives, 1u);
}

// A thread's last destructors may still free small objects after its lists are gone: those
// blocks go to the heap, not onto lists nobody frees again.
TEST(SmallBlocks, WhatAThreadFreesAfterItsListsAreGoneGoesToTheHeap)
{
    if (!poolSeen())
        GTEST_SKIP() << "every block is the heap's under the leak checkers";
    struct LateFree {
        void* block = nullptr;
        ~LateFree() { KvSmallBlocks::give(block, 64); }
    };
    unsigned heapGivesWhileRunning = 99;
    g_watchedGiven = false;
    std::thread([&] {
        // Made before the thread keeps its first block, so it goes after the lists.
        thread_local LateFree late;
        late.block = KvSmallBlocks::take(64);
        g_watched = late.block;
        const unsigned gives = tHeapGives;
        KvSmallBlocks::give(KvSmallBlocks::take(64), 64);
        heapGivesWhileRunning = tHeapGives - gives;
    }).join();
    const bool given = g_watchedGiven;
    g_watched = nullptr;
    EXPECT_EQ(heapGivesWhileRunning, 0u) << "while the thread runs, its list keeps the block";
    EXPECT_TRUE(given) << "the block freed after the lists went goes back to the heap";
}

// Blocks taken in one thread and given in another join the giving thread's lists: they serve
// its next objects of their class, the last given first, without the heap, and each keeps what
// that thread writes in it.
TEST(SmallBlocks, ABlockTakenInOneThreadMayBeGivenInAnother)
{
    constexpr unsigned kBlocks = 8;
    std::vector<void*> blocks;
    std::thread([&] {
        for (unsigned i = 0; i < kBlocks; ++i) {
            void* p = KvSmallBlocks::take(100);
            std::memset(p, int(i), 100);
            blocks.push_back(p);
        }
    }).join();
    // Read into locals and checked after the thread: a failed check would use the heap itself.
    std::vector<void*> again;
    again.reserve(kBlocks);
    unsigned heapTakes = 0;
    bool bytesKept = true;
    std::thread([&] {
        for (void* p : blocks)
            KvSmallBlocks::give(p, 100);
        const unsigned takes = tHeapTakes;
        for (unsigned i = 0; i < kBlocks; ++i)
            again.push_back(KvSmallBlocks::take(112));
        heapTakes = tHeapTakes - takes;
        for (unsigned i = 0; i < kBlocks; ++i)
            std::memset(again[i], int(0x40 + i), 112);
        for (unsigned i = 0; i < kBlocks; ++i)
            for (unsigned b = 0; b < 112; ++b)
                bytesKept = bytesKept && static_cast<unsigned char*>(again[i])[b] == 0x40 + i;
        for (void* p : again)
            KvSmallBlocks::give(p, 112);
    }).join();
    EXPECT_TRUE(bytesKept) << "two objects shared a block";
    // Under the leak checkers every block is the heap's.
    if (!poolSeen())
        return;
    EXPECT_EQ(heapTakes, 0u) << "the given blocks serve the giving thread's next objects of their class";
    EXPECT_EQ(again, std::vector<void*>(blocks.rbegin(), blocks.rend())) << "the last given is taken first";
}

} // namespace

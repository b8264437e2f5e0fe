#include "foundation/memory/smallblocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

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
    if (!KvSmallBlocks::kInUse)
        GTEST_SKIP() << "every block is the heap's under the leak checkers";
    // A fresh thread, so no earlier test's blocks are counted.
    std::thread([] {
        std::vector<void*> blocks;
        for (unsigned i = 0; i < KvSmallBlocks::kMostKept + 5; ++i)
            blocks.push_back(KvSmallBlocks::take(40));
        for (void* p : blocks)
            KvSmallBlocks::give(p, 40);
        EXPECT_EQ(KvSmallBlocks::keptFor(40), KvSmallBlocks::kMostKept);
        // 33 to 48 bytes share the blocks; the next size does not.
        EXPECT_EQ(KvSmallBlocks::keptFor(33), KvSmallBlocks::kMostKept);
        EXPECT_EQ(KvSmallBlocks::keptFor(49), 0u);
        void* again = KvSmallBlocks::take(48);
        EXPECT_EQ(again, blocks[KvSmallBlocks::kMostKept - 1]) << "the last kept is taken first";
        EXPECT_EQ(KvSmallBlocks::keptFor(48), KvSmallBlocks::kMostKept - 1);
        KvSmallBlocks::give(again, 48);
        // Larger blocks are the heap's alone.
        void* large = KvSmallBlocks::take(KvSmallBlocks::kLargest + 1);
        KvSmallBlocks::give(large, KvSmallBlocks::kLargest + 1);
        EXPECT_EQ(KvSmallBlocks::keptFor(KvSmallBlocks::kLargest + 1), 0u);
    }).join();
}

// A thread's last destructors may still free small objects after its lists are gone: those
// blocks go to the heap, and the thread keeps none.
TEST(SmallBlocks, WhatAThreadFreesAfterItsListsAreGoneGoesToTheHeap)
{
    if (!KvSmallBlocks::kInUse)
        GTEST_SKIP() << "every block is the heap's under the leak checkers";
    struct LateFree {
        void* block = nullptr;
        unsigned* keptAfter = nullptr;
        ~LateFree()
        {
            KvSmallBlocks::give(block, 64);
            *keptAfter = KvSmallBlocks::keptFor(64);
        }
    };
    unsigned keptBefore = 0;
    unsigned keptAfter = 99;
    std::thread([&] {
        // Made before the thread keeps its first block, so it goes after the lists.
        thread_local LateFree late;
        late.block = KvSmallBlocks::take(64);
        late.keptAfter = &keptAfter;
        KvSmallBlocks::give(KvSmallBlocks::take(64), 64);
        keptBefore = KvSmallBlocks::keptFor(64);
    }).join();
    EXPECT_EQ(keptBefore, 1u);
    EXPECT_EQ(keptAfter, 0u);
}

TEST(SmallBlocks, ABlockTakenInOneThreadMayBeGivenInAnother)
{
    std::vector<void*> blocks;
    std::thread([&] {
        for (int i = 0; i < 8; ++i)
            blocks.push_back(KvSmallBlocks::take(100));
    }).join();
    std::thread([&] {
        for (void* p : blocks)
            KvSmallBlocks::give(p, 100);
        // Given back here, they serve this thread's next objects of their size.
        for (int i = 0; i < 8; ++i) {
            auto* p = static_cast<unsigned char*>(KvSmallBlocks::take(112));
            std::memset(p, 0xab, 112);
            KvSmallBlocks::give(p, 112);
        }
    }).join();
}

} // namespace

#include "foundation/memory/slotpool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace {

// Every block handed out is aligned, lies in no other block, keeps what was written into it,
// and the slabs come and go with the blocks (emptied ones kept as spares and taken again
// first): checked after every step of a random history of makes and frees.
TEST(SlotPool, BlocksStayApartAndKeepTheirBytesThroughAnyHistory)
{
    struct Shape {
        size_t size, align;
    };
    for (const Shape shape : {Shape{104, 8}, Shape{72, 64}, Shape{200, 32}}) {
        SCOPED_TRACE(shape.size);
        const size_t bytesBefore = KvSlotPool::slabBytesInUse();
        KvSlotPool pool(shape.size, shape.align);
        const size_t block = pool.blockSize();
        EXPECT_GE(block, std::max(shape.size, sizeof(void*)));
        EXPECT_EQ(block % shape.align, 0u);
        const size_t perSlab = KvSlotPool::kSlabBytes / block;

        std::mt19937 rng(7);
        struct Taken {
            unsigned char* p;
            unsigned char fill;
        };
        std::vector<Taken> taken;
        std::set<uintptr_t> starts;
        auto check = [&](const Taken& t) {
            for (size_t i = 0; i < block; ++i)
                if (t.p[i] != t.fill)
                    return false;
            return true;
        };
        // Grow past two slabs, shrink to nothing, grow again.
        const size_t peak = 2 * perSlab + perSlab / 2;
        for (int phase = 0; phase < 3; ++phase) {
            const size_t target = phase == 1 ? 0 : peak;
            while (taken.size() != target) {
                const bool make = taken.size() < target ? rng() % 4 != 0 : rng() % 4 == 0;
                if (make) {
                    auto* p = static_cast<unsigned char*>(pool.allocate());
                    ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % shape.align, 0u);
                    ASSERT_TRUE(starts.insert(reinterpret_cast<uintptr_t>(p)).second);
                    const auto fill = static_cast<unsigned char>(rng());
                    std::memset(p, fill, block);
                    taken.push_back({p, fill});
                } else if (!taken.empty()) {
                    const size_t at = rng() % taken.size();
                    ASSERT_TRUE(check(taken[at]));
                    starts.erase(reinterpret_cast<uintptr_t>(taken[at].p));
                    pool.release(taken[at].p);
                    taken[at] = taken.back();
                    taken.pop_back();
                }
                ASSERT_EQ(pool.blocksInUse(), taken.size());
            }
            // Neighbours in address order are a block apart at least.
            uintptr_t last = 0;
            for (const uintptr_t s : starts) {
                if (last) {
                    ASSERT_GE(s - last, block);
                }
                last = s;
            }
            for (const Taken& t : taken)
                ASSERT_TRUE(check(t));
            if (phase == 1) {
                // Emptied: only the slab last given room holds room; the others are spares,
                // and so are not counted as in use.
                EXPECT_LE(pool.slabCount(), 1u);
                EXPECT_GE(pool.spareSlabCount(), 2u);
                EXPECT_EQ(KvSlotPool::slabBytesInUse() - bytesBefore,
                          pool.slabCount() * KvSlotPool::kSlabBytes);
            } else {
                EXPECT_GE(pool.slabCount(), 3u);
                // Grown again: the spares were taken before any new slab.
                if (phase == 2) {
                    EXPECT_EQ(pool.spareSlabCount(), 0u);
                }
            }
        }
        for (const Taken& t : taken)
            pool.release(t.p);
        EXPECT_EQ(pool.blocksInUse(), 0u);
        EXPECT_LE(pool.slabCount(), 1u);
        pool.release(nullptr);
    }
}

// Blocks made one after another lie one after another, which is what makes a pool's
// objects cheap to read together.
TEST(SlotPool, BlocksMadeInARowAreNeighbours)
{
    // The smallest block still holds the link of the free blocks.
    EXPECT_EQ(KvSlotPool(1, 1).blockSize(), sizeof(void*));

    KvSlotPool pool(104, 8);
    std::vector<char*> blocks;
    for (int i = 0; i < 100; ++i)
        blocks.push_back(static_cast<char*>(pool.allocate()));
    for (size_t i = 1; i < blocks.size(); ++i)
        EXPECT_EQ(blocks[i] - blocks[i - 1], 104);
    for (char* b : blocks)
        pool.release(b);
}

TEST(SlotPool, ThreadsMakingAndFreeingAtOnceGetBlocksOfTheirOwn)
{
    KvSlotPool pool(32, 8);
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    std::vector<std::thread> threads;
    std::vector<int> faults(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::vector<uint64_t*> mine;
            std::mt19937 rng{unsigned(t)};
            for (int i = 0; i < kRounds; ++i) {
                if (mine.size() < 64 && rng() % 3 != 0) {
                    auto* p = static_cast<uint64_t*>(pool.allocate());
                    for (int w = 0; w < 4; ++w)
                        p[w] = uint64_t(t) << 32 | uint64_t(i);
                    mine.push_back(p);
                } else if (!mine.empty()) {
                    uint64_t* p = mine.back();
                    mine.pop_back();
                    for (int w = 1; w < 4; ++w)
                        if (p[w] != p[0] || p[0] >> 32 != uint64_t(t))
                            ++faults[size_t(t)];
                    pool.release(p);
                }
            }
            for (uint64_t* p : mine)
                pool.release(p);
        });
    }
    for (std::thread& th : threads)
        th.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(faults[size_t(t)], 0) << t;
    EXPECT_EQ(pool.blocksInUse(), 0u);
}

} // namespace

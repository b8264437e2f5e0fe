// Where dropped parts land in the priority list: the room between two neighbours, the limits
// a drop past the first or last row leaves, and the spread of the parts inside the room.
#include "views/panels/partprio.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {
constexpr int kLow = -9999;
constexpr int kHigh = 9999;

// The priorities the parts get for a drop, as the part tree computes them; empty when the
// drop is refused.
std::vector<int> drop(std::optional<int> upper, std::optional<int> lower, int count, int term)
{
    int low = kLow, high = kHigh;
    if (!upper || !lower)
        KvNarrowPrioLimits(upper, lower, count, term, &low, &high);
    int start = 0, span = 0;
    if (!KvInsertPrioRoom(upper, lower, count, low, high, &start, &span))
        return {};
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        out.push_back(KvSpreadPrio(start, span, i, count));
    return out;
}
} // namespace

TEST(PartPrio, DroppedPartsSpreadEvenlyAndStrictlyBetweenTheirNeighbours)
{
    struct Case {
        std::optional<int> upper, lower;
        int count, term;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {10, 50, 3, 1, {20, 30, 40}},
        {10, 13, 3, 1, {}},              // step 0: refused
        {10, 12, 1, 1, {11}},
        {-20, -10, 1, 1, {-15}},
        {100, std::nullopt, 2, 10, {110, 120}},     // below the last row, term apart
        {100, std::nullopt, 2, 5000, {3399, 6699}}, // capped at the highest priority
        {std::nullopt, 100, 2, 10, {80, 90}},       // above the first row
        {std::nullopt, -9990, 2, 10, {-9996, -9993}}, // the lowest priority caps the range
        {std::nullopt, -9998, 2, 10, {}},           // no room left above the lowest priority
        {9998, std::nullopt, 1, 10, {}},
        {kLow, kHigh, 1, 1, {0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(drop(c.upper, c.lower, c.count, c.term), c.expected)
            << (c.upper ? *c.upper : -1) << " " << (c.lower ? *c.lower : -1) << " n=" << c.count
            << " term=" << c.term;
}

TEST(PartPrio, TheWholeRangeSpreadsWithoutOverflow)
{
    int start = 0, span = 0;
    ASSERT_TRUE(KvInsertPrioRoom(std::nullopt, std::nullopt, 3, kLow, kHigh, &start, &span));
    EXPECT_EQ(start, kLow);
    EXPECT_EQ(span, 19998);
    EXPECT_EQ(KvSpreadPrio(start, span, 0, 3), kLow + 4999);
    EXPECT_EQ(KvSpreadPrio(start, span, 2, 3), kLow + 14998);
    // A step from the option that would overflow 32 bits still stops at the limit.
    int low = kLow, high = kHigh;
    KvNarrowPrioLimits(9000, std::nullopt, 3, 2000000000, &low, &high);
    EXPECT_EQ(low, kLow);
    EXPECT_EQ(high, kHigh);
    low = kLow, high = kHigh;
    KvNarrowPrioLimits(std::nullopt, -9000, 3, 2000000000, &low, &high);
    EXPECT_EQ(low, kLow);
}

TEST(PartPrio, TheLargestStepOnOfferKeepsThePartsInsideTheLimits)
{
    EXPECT_EQ(KvMaxPrioDropTerm(std::nullopt, std::nullopt, 2, kLow, kHigh), 1000);
    EXPECT_EQ(KvMaxPrioDropTerm(100, std::nullopt, 2, kLow, kHigh), 1000);
    EXPECT_EQ(KvMaxPrioDropTerm(9000, std::nullopt, 2, kLow, kHigh), 333);
    EXPECT_EQ(KvMaxPrioDropTerm(std::nullopt, -9000, 3, kLow, kHigh), 249);
    // At the limit there is still the smallest step to offer.
    EXPECT_EQ(KvMaxPrioDropTerm(kHigh, std::nullopt, 1, kLow, kHigh), 1);
}

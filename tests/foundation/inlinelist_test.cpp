#include "foundation/memory/inlinelist.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using List = KvInlineList<int, 3>;

std::vector<int> valuesOf(const List& list) { return {list.begin(), list.end()}; }

std::vector<int> upTo(int n)
{
    std::vector<int> values;
    for (int i = 0; i < n; ++i)
        values.push_back(i * 7 + 1);
    return values;
}

// Whatever its length, in place or not, a list holds what was put in, in order, through
// every way of filling, copying and moving it; a moved-from list is empty and usable.
TEST(InlineList, HoldsItsValuesInOrderInPlaceAndBeyond)
{
    for (int n : {0, 1, 3, 4, 9}) {
        SCOPED_TRACE(n);
        const std::vector<int> values = upTo(n);

        List pushed;
        for (int v : values)
            pushed.push_back(v);
        EXPECT_EQ(valuesOf(pushed), values);
        EXPECT_EQ(pushed.size(), values.size());
        EXPECT_EQ(pushed.empty(), values.empty());
        EXPECT_TRUE(pushed == values);

        List assigned;
        assigned = upTo(12);
        assigned = values;
        EXPECT_EQ(valuesOf(assigned), values) << "a shorter assignment leaves nothing behind";

        List copy(pushed);
        EXPECT_EQ(valuesOf(copy), values);
        copy.push_back(99);
        EXPECT_EQ(valuesOf(pushed), values) << "a copy is its own";

        List moved(std::move(copy));
        std::vector<int> withNext = values;
        withNext.push_back(99);
        EXPECT_EQ(valuesOf(moved), withNext);
        EXPECT_TRUE(copy.empty());
        copy.push_back(5);
        EXPECT_EQ(valuesOf(copy), std::vector<int>{5});

        List target = {42, 43, 44, 45, 46};
        target = std::move(moved);
        EXPECT_EQ(valuesOf(target), withNext);
        List& same = target;
        target = same;
        EXPECT_EQ(valuesOf(target), withNext);
    }
}

// A value of the list itself pushed as the storage moves out of place is kept.
TEST(InlineList, PushingItsOwnValueWhileGrowingKeepsIt)
{
    List list = {10, 20, 30};
    list.push_back(list.front());
    list.push_back(list[1]);
    list.push_back(list.back());
    list.push_back(list.back());
    EXPECT_EQ(valuesOf(list), (std::vector<int>{10, 20, 30, 10, 20, 20, 20}));
    list.clear();
    EXPECT_TRUE(list.empty());
    list = {1};
    EXPECT_EQ(valuesOf(list), std::vector<int>{1});
}

} // namespace

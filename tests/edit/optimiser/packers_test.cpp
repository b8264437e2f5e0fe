// The rectangle packers: bottom-left fill against a naive reference that keeps every
// candidate and tests every rectangle, and the row packer.

#include "edit/optimiser/packers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

// Bottom-left fill as plainly as it can be written: every candidate kept, every earlier
// rectangle tested for every candidate.
struct NaiveBlf {
    // usable is the sheet width without both borders. Inside the packer, positions are counted
    // from the border, and the border is added only when a position is returned.
    double border = 0, shape = 0, usable = 0;
    // One entry for each rectangle placed, with the shape padding already added to its size.
    std::vector<double> w, h, x, y;
    // A candidate is x, y and the width and height a padded rectangle must exceed to use it. The
    // first is the origin, which takes any size.
    std::vector<std::vector<double>> cand{{0, 0, 0, 0}};

    NaiveBlf(int width, int border_, int shape_) : border(border_), shape(shape_)
    {
        usable = width - 2.0 * border;
    }
    std::pair<int, int> place(int width, int height)
    {
        // Edges that merely touch must not count as an overlap, and nearly equal y values count as
        // equal.
        const double tol = 0.001;
        const std::size_t k = w.size();
        const double rw = width + shape, rh = height + shape;
        // The largest float stands for "nothing found yet".
        double bx = 3.4028234663852886e38, by = bx;
        for (const auto& c : cand) {
            // Only the right edge limits a place, and without tolerance, so a padded width equal
            // to usable still fits. There is no test against the bottom of the sheet.
            if (!(rw > c[2] + tol && rh > c[3] + tol) || c[0] < 0 || c[0] + rw > usable ||
                c[1] < 0)
                continue;
            bool hit = false;
            // With a rectangle ending at x 30 and a candidate at 30, 29.999 > 30 is false, so the
            // two may touch.
            for (std::size_t i = 0; i < k && !hit; ++i)
                hit = x[i] + w[i] - tol > c[0] && c[0] + rw > x[i] + tol &&
                      c[1] + rh > y[i] + tol && y[i] + h[i] - tol > c[1];
            if (hit)
                continue;
            // The lowest y wins; among places within the tolerance of each other in y, the lower x
            // does.
            if (c[1] < by || (c[1] < by + tol && c[0] < bx))
                bx = c[0], by = c[1];
        }
        // A failure is kept as a place just off the sheet, which becomes -1 once the border is
        // added. It still blocks and still makes candidates: with border 2, a rectangle of 97 by 5
        // sits at -3, -3 and reaches y 2, so the next one goes to y 2 + 2 = 4.
        double px = -(border + 1), py = px;
        if (bx < 3.4028234663852886e38 && by < 3.4028234663852886e38)
            px = bx, py = by;
        // Two places for the new rectangle alone: right of it at y 0, and past its far edge at x
        // 0. Each asks for a size that reaches back to the rectangle.
        cand.push_back({px + rw, 0, 0, py});
        cand.push_back({0, py + rh, px, 0});
        // Each earlier rectangle forms up to two corners with the new one. Say the new one covers
        // x 0 to 30 and y 0 to 20, and an earlier one starts at x 60 and ends at y 10: the place
        // at 30, 10 is added for widths above the gap of 30, since anything narrower would drop
        // between them.
        for (std::size_t i = 0; i < k; ++i) {
            const double xi = x[i], yi = y[i], wi = w[i], hi = h[i];
            if (xi + tol > px + rw && py + rh > yi + hi + tol)
                cand.push_back({px + rw, yi + hi, xi - (px + rw), yi + hi < py ? py - (yi + hi) : 0});
            if (px + tol > xi + wi && yi + hi > py + rh + tol)
                cand.push_back({xi + wi, py + rh, px - (xi + wi), py + rh < yi ? yi - (py + rh) : 0});
            if (yi + tol > py + rh && px + rw > xi + wi + tol)
                cand.push_back({xi + wi, py + rh, xi + wi < px ? px - (xi + wi) : 0, yi - (py + rh)});
            if (py + tol > yi + hi && xi + wi > px + rw + tol)
                cand.push_back({px + rw, yi + hi, px + rw < xi ? xi - (px + rw) : 0, py - (yi + hi)});
        }
        // Stored after the loop, so a rectangle is never paired with itself. Failed ones are
        // stored too, which keeps the numbering in step with the packer's.
        w.push_back(rw), h.push_back(rh), x.push_back(px), y.push_back(py);
        return {int(px + border), int(py + border)};
    }
};

std::pair<int, int> positionOf(BLF& packer, int index)
{
    int x = 0, y = 0;
    packer.GetRectPosisiton(index, x, y);
    return {x, y};
}

// The width also serves as the height, which does not limit where a rectangle goes. Both paddings
// are set before Init.
BLF makeBlf(int width, int count, int border, int shape)
{
    BLF packer;
    packer.setBorderPadding(border);
    packer.setShapePadding(shape);
    packer.Init(width, width, count);
    return packer;
}

struct BlfCase {
    const char* what;
    int sheet, border, shape;
    std::vector<std::pair<int, int>> sizes;
    std::vector<std::pair<int, int>> expected;
};

TEST(BlfPacker, PlacesRectanglesBottomLeftFirst)
{
    // Expected positions include the border. In the second case the fourth rectangle is at y 12:
    // border 2, height 8 and shape padding 2.
    const std::vector<BlfCase> cases = {
        {"first at the border", 100, 2, 2, {{10, 10}}, {{2, 2}}},
        // usable 96; padded 30: x 0, 30, 60 fit (60 + 30 <= 96), the fourth starts row two.
        {"one row then the next", 100, 2, 2, {{28, 8}, {28, 8}, {28, 8}, {28, 8}},
         {{2, 2}, {32, 2}, {62, 2}, {2, 12}}},
        {"padded width equal to the usable width fits", 100, 2, 2, {{94, 5}}, {{2, 2}}},
        {"wider than the usable width fails, the next still goes", 100, 2, 0,
         {{97, 5}, {20, 5}}, {{-1, -1}, {2, 4}}},
        {"height is never a limit", 20, 0, 0, {{20, 15}, {20, 15}}, {{0, 0}, {0, 15}}},
        // A lower place beats one further left: the third goes right of the second at y 0.
        {"lower y first", 100, 0, 0, {{30, 10}, {40, 20}, {30, 10}, {30, 5}},
         {{0, 0}, {30, 0}, {70, 0}, {0, 10}}},
    };
    for (const BlfCase& c : cases) {
        SCOPED_TRACE(c.what);
        BLF packer = makeBlf(c.sheet, int(c.sizes.size()), c.border, c.shape);
        NaiveBlf naive(c.sheet, c.border, c.shape);
        // Both packers are compared with the table, so the reference that the random tests rely on
        // is itself checked here.
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            packer.SetRect(int(i), c.sizes[i].first, c.sizes[i].second);
            EXPECT_EQ(positionOf(packer, int(i)), c.expected[i]) << "rectangle " << i;
            EXPECT_EQ(naive.place(c.sizes[i].first, c.sizes[i].second), c.expected[i]);
        }
    }
}

// Two free places at the same y are planted by hand, in both orders. The answer has to be x 20
// each time, so the order in which candidates are stored must not decide a tie.
TEST(BlfPacker, LowerXWinsWhicheverCandidateComesFirst)
{
    for (const std::vector<double>& xs : {std::vector<double>{20, 60}, {60, 20}}) {
        SCOPED_TRACE(xs.front());
        BLF packer = makeBlf(100, 1, 0, 0);
        // The four arrays run in parallel and need equal lengths; candidateCount says how many
        // entries are in use.
        packer.candX = xs;
        packer.candY = {0, 0};
        packer.candMinW = {0, 0};
        packer.candMinH = {0, 0};
        packer.candidateCount = 2;
        packer.SetRect(0, 10, 10);
        EXPECT_EQ(positionOf(packer, 0), std::make_pair(20, 0));
    }
}

TEST(BlfPacker, CopyIntoLargerCapacityPlacesTheNextLikeTheOriginal)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> size(5, 60);
    // Twenty of the forty rectangles are placed before the copy and the rest after it in both
    // packers. The larger one has the same sheet and paddings, so only the capacity differs.
    BLF original = makeBlf(200, 40, 3, 2);
    std::vector<std::pair<int, int>> sizes(40);
    for (auto& s : sizes)
        s = {size(rng), size(rng)};
    for (int i = 0; i < 20; ++i)
        original.SetRect(i, sizes[std::size_t(i)].first, sizes[std::size_t(i)].second);
    BLF larger = makeBlf(200, 80, 3, 2);
    larger.copyStateFrom(original);
    EXPECT_EQ(larger.candidateCount, original.candidateCount);
    for (int i = 20; i < 40; ++i) {
        original.SetRect(i, sizes[std::size_t(i)].first, sizes[std::size_t(i)].second);
        larger.SetRect(i, sizes[std::size_t(i)].first, sizes[std::size_t(i)].second);
        EXPECT_EQ(positionOf(larger, i), positionOf(original, i)) << "rectangle " << i;
    }
}

// The packer places the rectangles, in order, where the naive packer does; false at the first
// that differs.
bool placesAsTheNaivePacker(int sheet, int border, int shape, const std::vector<std::pair<int, int>>& sizes,
                            unsigned seed)
{
    const int count = static_cast<int>(sizes.size());
    BLF packer = makeBlf(sheet, count, border, shape);
    NaiveBlf naive(sheet, border, shape);
    for (int i = 0; i < count; ++i) {
        const auto [w, h] = sizes[std::size_t(i)];
        packer.SetRect(i, w, h);
        const auto expected = naive.place(w, h);
        EXPECT_EQ(positionOf(packer, i), expected) << "seed " << seed << " rectangle " << i;
        // Later places depend on earlier ones, so after the first difference the others would say
        // nothing new.
        if (positionOf(packer, i) != expected)
            return false;
    }
    return true;
}

TEST(BlfPacker, GivesTheNaivePositionsOnRandomSeeds)
{
    // Each seed gives a whole layout, and the failure message names it, so one case can be run
    // again alone. The order of the draws is part of the case: changing it changes every layout.
    for (unsigned seed = 0; seed < 1000; ++seed) {
        std::mt19937 rng(seed);
        const int count = std::uniform_int_distribution<int>(10, 300)(rng);
        // A sheet can be as narrow as 150 while rectangles go up to 200, so failed placements are
        // covered as well.
        const int sheet = std::uniform_int_distribution<int>(150, 1200)(rng);
        const int border = std::uniform_int_distribution<int>(0, 4)(rng);
        const int shape = std::uniform_int_distribution<int>(0, 8)(rng);
        std::uniform_int_distribution<int> size(1, 200);
        std::vector<std::pair<int, int>> sizes(std::size_t(count), {0, 0});
        for (auto& s : sizes) {
            const int w = size(rng);
            s = {w, size(rng)};
        }
        if (!placesAsTheNaivePacker(sheet, border, shape, sizes, seed))
            break;
    }
}

TEST(BlfPacker, GivesTheNaivePositionsForCellSizesLargestFirst)
{
    // The optimiser's order: cells of 8 to 64 px, the largest area first.
    for (unsigned seed = 0; seed < 60; ++seed) {
        std::mt19937 rng(seed);
        const int count = std::uniform_int_distribution<int>(100, 300)(rng);
        const int sheet = std::uniform_int_distribution<int>(200, 1600)(rng);
        std::uniform_int_distribution<int> size(8, 64);
        std::vector<std::pair<int, int>> sizes(std::size_t(count), {0, 0});
        for (auto& s : sizes)
            s = {size(rng), size(rng)};
        // A stable sort keeps rectangles of equal area in the order drawn, so a seed gives the
        // same list with every library. Even the largest, 64 + 8 = 72, fits the narrowest usable
        // width, 200 - 8 = 192.
        std::stable_sort(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) {
            return a.first * a.second > b.first * b.second;
        });
        if (!placesAsTheNaivePacker(sheet, 4, 8, sizes, seed))
            break;
    }
}

// The lowest free place among the packer's own candidates, each tested against every
// rectangle below index at its present place: what one placement must give, whatever
// came before it.
std::pair<int, int> lowestFreeCandidate(const BLF& p, int index, int width, int height)
{
    const double tol = 0.001, far = 3.4028234663852886e38;
    const double w = width + p.shapePadding, h = height + p.shapePadding;
    double bx = far, by = far;
    // Entries past candidateCount may be left over from dropped trials and must not be read.
    for (int j = 0; j < p.candidateCount; ++j) {
        const auto u = std::size_t(j);
        const double cx = p.candX[u], cy = p.candY[u];
        if (!(w > p.candMinW[u] + tol && h > p.candMinH[u] + tol) || cx < 0 ||
            cx + w > p.usableWidth || cy < 0)
            continue;
        bool hit = false;
        // Only rectangles below index block. When an earlier one is placed again, those after it
        // are ignored, though they are still there.
        for (int i = 0; i < index && !hit; ++i) {
            const auto v = std::size_t(i);
            hit = p.rectX[v] + p.rectW[v] - tol > cx && cx + w > p.rectX[v] + tol &&
                  cy + h > p.rectY[v] + tol && p.rectY[v] + p.rectH[v] - tol > cy;
        }
        if (!hit && (cy < by || (cy < by + tol && cx < bx)))
            bx = cx, by = cy;
    }
    // The same answer the packer gives for a rectangle with no place.
    if (bx >= far)
        return {-1, -1};
    return {int(bx + p.borderPadding), int(by + p.borderPadding)};
}

TEST(BlfPacker, EveryPlacementIsTheLowestFreeCandidateWhateverCameBefore)
{
    // Trials whose candidates are dropped, earlier rectangles placed again (which frees
    // what they covered), and copies into a larger packer, in random order.
    for (unsigned seed = 0; seed < 40; ++seed) {
        std::mt19937 rng(seed);
        // Of ten equal chances, 0 places an earlier rectangle again, 1 copies the packer into a
        // larger one first, 2 drops the candidates afterwards, and the others place normally.
        std::uniform_int_distribution<int> size(4, 70), pick(0, 9);
        auto packer = std::make_unique<BLF>(makeBlf(320, 120, 2, 4));
        int placed = 0;
        for (int step = 0; step < 160 && placed < 100; ++step) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " step " << step);
            const int w = size(rng), h = size(rng);
            const int what = pick(rng);
            int index = placed;
            if (what == 0 && placed > 1)
                index = std::uniform_int_distribution<int>(0, placed - 1)(rng);
            if (what == 1 && placed > 0) {
                auto larger = std::make_unique<BLF>(makeBlf(320, 240, 2, 4));
                larger->copyStateFrom(*packer);
                packer = std::move(larger);
            }
            // Worked out before SetRect, which changes the candidates this reads.
            const auto expected = lowestFreeCandidate(*packer, index, w, h);
            const int saved = packer->candidateCount;
            packer->SetRect(index, w, h);
            ASSERT_EQ(positionOf(*packer, index), expected) << "rectangle " << index;
            // Putting the old count back forgets the candidates just added. placed does not move
            // either, so the next step overwrites this rectangle. One that was placed again does
            // not add to placed.
            if (what == 2)
                packer->candidateCount = saved;
            else if (index == placed)
                ++placed;
        }
    }
}

TEST(BlfPacker, RetrialsAtOneIndexMatchTheNaiveRoad)
{
    // The optimiser's road: a trial placement whose candidates are dropped, a failed one
    // that the next rectangle overwrites.
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> size(4, 90);
    BLF packer = makeBlf(256, 200, 2, 2);
    int placed = 0;
    for (int step = 0; step < 200 && placed < 200; ++step) {
        const int w = size(rng), h = size(rng);
        const int saved = packer.candidateCount;
        // Clears what an earlier step left at this index, so an old position cannot pass for the
        // new one.
        packer.rectX[std::size_t(placed)] = packer.rectY[std::size_t(placed)] = -1;
        packer.SetRect(placed, w, h);
        const auto trial = positionOf(packer, placed);
        // Only the trial's candidates are dropped; the second call must then find the same place
        // again. Its own candidates stay, even if the rectangle is rejected below.
        packer.candidateCount = saved;
        packer.SetRect(placed, w, h);
        EXPECT_EQ(positionOf(packer, placed), trial);
        // A rectangle that would reach y 256 is not kept, and the next one takes its index.
        if (trial.second + h < 256)
            ++placed;
    }
    // Makes sure that the loop did more than retry one index.
    EXPECT_GT(placed, 5);
}

TEST(BlfPacker, FiveThousandRectanglesStayBelowTwoHundredMegabytes)
{
    // The arrays only grow, so their capacity at the end is the peak.
    for (const auto& [low, high] : {std::pair{8, 512}}) {
        std::mt19937 rng(11);
        std::uniform_int_distribution<int> size(low, high);
        BLF packer = makeBlf(4096, 5000, 4, 8);
        for (int i = 0; i < 5000; ++i)
            packer.SetRect(i, size(rng), size(rng));
        // Per candidate: four coordinates, two marks with their stamps, a list entry.
        const std::size_t bytes = packer.candidateCapacity() * (4 * sizeof(double) + 20) +
                                  5000 * (4 * sizeof(double) + 4);
        EXPECT_LT(bytes, std::size_t(200) << 20) << high;
        // Shows that the candidates were really kept, so the figure above is not small merely
        // because the list stayed empty.
        EXPECT_GT(packer.candidateCount, 5000);
    }
}

// Expected places are listed in the order given, not by index. Heights follow the index, so each
// row's height shows which rectangle set it.
struct RowCase {
    const char* what;
    int width;
    std::vector<std::pair<int, int>> given; // index, width; height 10 + index
    std::vector<std::pair<int, int>> expected;
};

TEST(MinMaxFillPacker, LaysOutRowsInTheOrderGiven)
{
    // In the first case 30 + 30 + 50 passes 100, so the third starts a row at y 11, the taller of
    // 10 and 11. In the second the rectangles of height 12, 10 and 11 come in that order, so row
    // two starts at 12.
    const std::vector<RowCase> cases = {
        {"two rows", 100, {{0, 30}, {1, 30}, {2, 50}}, {{0, 0}, {30, 0}, {0, 11}}},
        {"order given, not index", 100, {{2, 30}, {0, 80}, {1, 10}}, {{0, 0}, {0, 12}, {80, 12}}},
        {"wider than the sheet gets a row of its own", 100, {{0, 40}, {1, 150}, {2, 40}},
         {{0, 0}, {0, 10}, {0, 21}}},
        {"first wider than the sheet at the origin", 100, {{0, 150}}, {{0, 0}}},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.what);
        MinMaxFill packer;
        packer.Init(c.width, c.width, int(c.given.size()));
        for (const auto& [index, width] : c.given)
            packer.SetRect(index, width, 10 + index);
        // The layout is made here in one go, so it has to follow the last SetRect and come before
        // any position is read.
        packer.Calc();
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            // No layout gives -9, so a position that was never written shows up as a failure.
            int x = -9, y = -9;
            // The number passed is the place in the order of the SetRect calls: in the second
            // case, 0 asks for the rectangle with index 2.
            packer.GetRectPosisiton(int(i), x, y);
            EXPECT_EQ(std::make_pair(x, y), c.expected[i]) << "given " << i;
        }
    }
}

TEST(MinMaxFillPacker, PaddingsShiftAndGrowTheRectangles)
{
    MinMaxFill packer;
    packer.setBorderPadding(3);
    packer.setShapePadding(5);
    packer.Init(106, 106, 3);
    for (int i = 0; i < 3; ++i)
        packer.SetRect(i, 35, 10);
    packer.Calc();
    // usable 100, padded 40: two per row.
    const std::vector<std::pair<int, int>> expected = {{3, 3}, {43, 3}, {3, 18}};
    for (int i = 0; i < 3; ++i) {
        int x = 0, y = 0;
        packer.GetRectPosisiton(i, x, y);
        EXPECT_EQ(std::make_pair(x, y), expected[std::size_t(i)]);
    }
}

} // namespace

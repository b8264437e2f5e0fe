/*
 * Places rectangles on a sheet in two ways. BLF keeps a list of candidate corners; each placement
 * takes the free one with the lowest y, then the lowest x, and adds new corners around the
 * rectangle. A grid of cells narrows the overlap search, and placement stamps tell whether
 * something remembered about a rectangle still holds. MinMaxFill collects its rectangles first and
 * lays them out in rows in Calc. Both need their paddings before Init, and Init before SetRect.
 */
#include "edit/optimiser/packers.h"

#include <algorithm>
#include <cmath>

namespace {
// Slack for comparing edges, so that rectangles that merely touch do not count as overlapping.
constexpr double kTol = 0.001;
constexpr double kFar = 3.4028234663852886e38;

// Whether rectangle (x, y, w, h) covers a candidate for every size the candidate admits
// (wider than minW and taller than minH by more than the tolerance).
bool coversForGood(double x, double y, double w, double h, double cx, double cy, double minW,
                   double minH)
{
    // A rectangle at x 20 covers a candidate at cx 5 with minW 15: 5 + 15 reaches 20, and whatever
    // the candidate admits is wider than 15, so it must cross that edge. The y axis works alike,
    // and both axes have to hold.
    return x + w - kTol > cx && y + h - kTol > cy && cx + minW >= x && cy + minH >= y;
}
} // namespace

// Positions are kept relative to the area inside the border, which is why the border comes off
// both sides here and is added back in GetRectPosisiton. A stamp of 0 means not placed.
void BLF::Init(int width, int height, int count)
{
    rectCount = std::max(count, 0);
    usableWidth = double(width) - 2 * borderPadding;
    usableHeight = double(height) - 2 * borderPadding;
    const auto n = std::size_t(rectCount);
    rectW.assign(n, 0);
    rectH.assign(n, 0);
    rectX.assign(n, 0);
    rectY.assign(n, 0);
    rectStamp.assign(n, 0);
    nextStamp = 0;
    // A usable width of 4088 gives a step of 63 and 65 columns; narrow sheets keep the minimum
    // step of 16.
    gridStep = std::max(16.0, std::floor(usableWidth / 64));
    gridColumns = std::max(1, int(std::max(usableWidth, 0.0) / gridStep) + 1);
    gridRows.clear();
    rectCells.assign(n, CellRange());
    candX.clear();
    candY.clear();
    candMinW.clear();
    candMinH.clear();
    candBlocker.clear();
    candBlockerStamp.clear();
    candLastHit.clear();
    candLastHitStamp.clear();
    resetLive_();
    highestPlaced = -1;
    candidateCount = 0;
    // The first candidate is the corner itself, open to every size. The count must already be 0,
    // since addCandidate_ cuts the arrays to it before appending.
    addCandidate_(0, 0, 0, 0, 0);
}

void BLF::SetRect(int index, int width, int height)
{
    if (index < 0 || index >= rectCount)
        return;
    // The padding is added once per axis, so a width of 30 with padding 8 is placed and tested as
    // 38, and the gap lies on the far side.
    rectW[std::size_t(index)] = width + shapePadding;
    rectH[std::size_t(index)] = height + shapePadding;
    bottom_left_fill(index);
}

void BLF::GetRectPosisiton(int index, int& x, int& y)
{
    if (index < 0 || index >= rectCount) {
        x = y = -1;
        return;
    }
    x = int(rectX[std::size_t(index)] + borderPadding);
    y = int(rectY[std::size_t(index)] + borderPadding);
}

// Init must have run on this packer first, as it sizes the arrays written here. Stamps and
// nextStamp come along with the positions, so the copied cover marks can still be checked and
// later placements get fresh numbers. The grid is rebuilt because its step follows this packer's
// own width.
void BLF::copyStateFrom(const BLF& other)
{
    const auto n = std::size_t(std::min(rectCount, other.rectCount));
    std::copy_n(other.rectW.begin(), n, rectW.begin());
    std::copy_n(other.rectH.begin(), n, rectH.begin());
    std::copy_n(other.rectX.begin(), n, rectX.begin());
    std::copy_n(other.rectY.begin(), n, rectY.begin());
    std::copy_n(other.rectStamp.begin(), n, rectStamp.begin());
    nextStamp = other.nextStamp;
    rebuildGrid_();
    const auto c = std::size_t(other.candidateCount);
    candX.assign(other.candX.begin(), other.candX.begin() + long(c));
    candY.assign(other.candY.begin(), other.candY.begin() + long(c));
    candMinW.assign(other.candMinW.begin(), other.candMinW.begin() + long(c));
    candMinH.assign(other.candMinH.begin(), other.candMinH.begin() + long(c));
    const std::size_t marks = std::min(c, other.candBlocker.size());
    candBlocker.assign(other.candBlocker.begin(), other.candBlocker.begin() + long(marks));
    candBlockerStamp.assign(other.candBlockerStamp.begin(),
                            other.candBlockerStamp.begin() + long(marks));
    candBlocker.resize(c, -1);
    candBlockerStamp.resize(c, 0);
    // The last hit is only a shortcut for the overlap test, so clearing it costs time and changes
    // no result.
    candLastHit.assign(c, -1);
    candLastHitStamp.assign(c, 0);
    // Cover marks of rectangles this packer has no room for do not hold here.
    for (std::size_t j = 0; j < c; ++j)
        if (candBlocker[j] >= rectCount)
            candBlocker[j] = -1;
    candidateCount = other.candidateCount;
    resetLive_();
    highestPlaced = -1;
    for (int i = 0; i < rectCount; ++i)
        if (rectStamp[std::size_t(i)] != 0)
            highestPlaced = i;
}

void BLF::resetLive_()
{
    liveList.clear();
    liveUpTo = 0;
}

void BLF::addCandidate_(int k, double x, double y, double minW, double minH)
{
    // A candidate an earlier rectangle covers for good can never be taken: it is not kept.
    // The rectangles a placement adds candidates around are close together, so the one
    // that covered the last is tried first.
    const int last = lastCover;
    if (last >= 0 && last < k && rectStamp[std::size_t(last)] != 0) {
        const auto u = std::size_t(last);
        if (coversForGood(rectX[u], rectY[u], rectW[u], rectH[u], x, y, minW, minH))
            return;
    }
    // A covering rectangle starts no later than the candidate plus its minimum size and ends
    // beyond the candidate, so it shares a cell with this area.
    const CellRange near = cellsOf_(x, y, std::max(minW, 0.0), std::max(minH, 0.0));
    if (anyNear_(near, [&](int i) {
            const auto u = std::size_t(i);
            if (i < k && coversForGood(rectX[u], rectY[u], rectW[u], rectH[u], x, y, minW, minH)) {
                lastCover = i;
                return true;
            }
            return false;
        }))
        return;
    syncCandidates_();
    candX.push_back(x);
    candY.push_back(y);
    candMinW.push_back(minW);
    candMinH.push_back(minH);
    candBlocker.push_back(-1);
    candBlockerStamp.push_back(0);
    candLastHit.push_back(-1);
    candLastHitStamp.push_back(0);
    ++candidateCount;
}

void BLF::syncCandidates_()
{
    // The callers drop candidates by lowering candidateCount; the arrays follow it here.
    const auto n = std::size_t(candidateCount);
    candX.resize(n);
    candY.resize(n);
    candMinW.resize(n);
    candMinH.resize(n);
    candBlocker.resize(n, -1);
    candBlockerStamp.resize(n, 0);
    candLastHit.resize(n, -1);
    candLastHitStamp.resize(n, 0);
}

// A rectangle from 0 to 10 does not overlap one that starts at 10, because the tolerance is taken
// off the edges.
bool BLF::overlapsOne_(int i, double cx, double cy, double w, double h) const
{
    const auto u = std::size_t(i);
    const double xi = rectX[u], yi = rectY[u], wi = rectW[u], hi = rectH[u];
    return xi + wi - kTol > cx && cx + w > xi + kTol && cy + h > yi + kTol && yi + hi - kTol > cy;
}

// Only rectangles with an index below k count as obstacles. blocker is written only on true, with
// the first hit of the walk, not the nearest.
bool BLF::overlaps_(int k, double cx, double cy, double w, double h, int* blocker) const
{
    return anyNear_(cellsOf_(cx, cy, w, h), [&](int i) {
        if (i < k && overlapsOne_(i, cx, cy, w, h)) {
            *blocker = i;
            return true;
        }
        return false;
    });
}

// Rectangles and queries are clamped in the same way, so two that overlap still share a cell when
// they lie outside the grid. The clamp works on the double, before the conversion to int could
// overflow. With step 63, x 100 and width 38 span columns 1 to 2.
BLF::CellRange BLF::cellsOf_(double x, double y, double w, double h) const
{
    auto cell = [this](double v, int last) {
        const double c = std::floor(v / gridStep);
        return c < 0 ? 0 : c > last ? last : int(c);
    };
    constexpr int kRowLimit = 1 << 20;
    CellRange r;
    r.c0 = cell(x, gridColumns - 1);
    r.c1 = cell(x + std::max(w, 0.0), gridColumns - 1);
    r.r0 = cell(y, kRowLimit);
    r.r1 = cell(y + std::max(h, 0.0), kRowLimit);
    return r;
}

// A rectangle that spans several cells can reach fn more than once, so fn must tolerate repeats.
// Rows not yet created hold nothing and are skipped.
template <class Fn>
bool BLF::anyNear_(const CellRange& range, Fn fn) const
{
    const int lastRow = std::min(range.r1, int(gridRows.size()) - 1);
    for (int r = range.r0; r <= lastRow; ++r)
        for (int c = range.c0; c <= range.c1; ++c)
            for (int i : gridRows[std::size_t(r)][std::size_t(c)])
                if (fn(i))
                    return true;
    return false;
}

void BLF::gridInsert_(int index)
{
    const auto u = std::size_t(index);
    const CellRange r = cellsOf_(rectX[u], rectY[u], rectW[u], rectH[u]);
    if (int(gridRows.size()) <= r.r1)
        gridRows.resize(std::size_t(r.r1) + 1,
                        std::vector<std::vector<int>>(std::size_t(gridColumns)));
    for (int row = r.r0; row <= r.r1; ++row)
        for (int c = r.c0; c <= r.c1; ++c)
            gridRows[std::size_t(row)][std::size_t(c)].push_back(index);
    // gridRemove_ uses this stored range, because the position may have changed by then.
    rectCells[u] = r;
}

// The default range ends before it starts, so removing an index that was not inserted does
// nothing.
void BLF::gridRemove_(int index)
{
    CellRange& r = rectCells[std::size_t(index)];
    for (int row = r.r0; row <= r.r1 && row < int(gridRows.size()); ++row)
        for (int c = r.c0; c <= r.c1; ++c) {
            std::vector<int>& in = gridRows[std::size_t(row)][std::size_t(c)];
            in.erase(std::remove(in.begin(), in.end(), index), in.end());
        }
    r = CellRange();
}

void BLF::rebuildGrid_()
{
    gridRows.clear();
    std::fill(rectCells.begin(), rectCells.end(), CellRange());
    for (int i = 0; i < rectCount; ++i)
        if (rectStamp[std::size_t(i)] != 0)
            gridInsert_(i);
}

// The index must be in range and its padded size already stored, as SetRect ensures. The scan
// finds the best corner, the rectangle moves there, and new corners are added for later ones.
void BLF::bottom_left_fill(int k)
{
    const auto uk = std::size_t(k);
    const double w = rectW[uk], h = rectH[uk];
    syncCandidates_();
    if (k < highestPlaced)
        resetLive_();
    highestPlaced = std::max(highestPlaced, k);
    // Candidates the caller dropped leave the list.
    while (!liveList.empty() && liveList.back() >= candidateCount)
        liveList.pop_back();
    liveUpTo = std::min(liveUpTo, candidateCount);

    // Each scan looks for candidates the rectangle placed before this one covers for good,
    // so the list holds only live candidates after the first scan.
    const auto up = std::size_t(std::max(k - 1, 0));
    const bool hasPrevious = k > 0 && rectStamp[up] != 0;
    const double px = rectX[up], py = rectY[up], pw = rectW[up], ph = rectH[up];

    double bestX = kFar, bestY = kFar;
    // Tests candidate j in index order, as a scan of every candidate would; false when it
    // is dead.
    auto consider = [&](int j) {
        const auto u = std::size_t(j);
        const double cx = candX[u], cy = candY[u];
        if (!(cx >= 0 && cy >= 0))
            return false;
        if (hasPrevious && coversForGood(px, py, pw, ph, cx, cy, candMinW[u], candMinH[u]))
            return false;
        // The mark counts only while the blocker still has the stamp it had when it covered the
        // candidate; a new placement of it voids the mark.
        const int b = candBlocker[u];
        if (b >= 0 && b < k && candBlockerStamp[u] == rectStamp[std::size_t(b)])
            return false;
        // Too small or too wide for this candidate is no reason to drop it: a later rectangle of
        // another size may still take it, so it stays live.
        if (!(w > candMinW[u] + kTol && h > candMinH[u] + kTol))
            return true;
        // Only the width limits the choice; y is not compared with usableHeight.
        if (!(cx + w <= usableWidth))
            return true;
        // Only a candidate that would win is worth the overlap test.
        if (!(cy < bestY || (cy < bestY + kTol && cx < bestX)))
            return true;
        // A rectangle still where it was when it last overlapped is in the grid, so this
        // answers as the grid walk would.
        const int last = candLastHit[u];
        if (last >= 0 && last < k && candLastHitStamp[u] == rectStamp[std::size_t(last)] &&
            overlapsOne_(last, cx, cy, w, h))
            return true;
        int hit = -1;
        if (overlaps_(k, cx, cy, w, h, &hit)) {
            const auto uh = std::size_t(hit);
            candLastHit[u] = hit;
            candLastHitStamp[u] = rectStamp[uh];
            if (coversForGood(rectX[uh], rectY[uh], rectW[uh], rectH[uh], cx, cy, candMinW[u],
                              candMinH[u])) {
                candBlocker[u] = hit;
                candBlockerStamp[u] = rectStamp[uh];
                return false;
            }
            return true;
        }
        // Candidates are tried in rising index order, which matters because ties within the
        // tolerance depend on it: after (40, 20), a candidate at (0, 20.0005) still wins by its
        // smaller x.
        bestX = cx;
        bestY = cy;
        return true;
    };
    // The listed candidates, then the ones added since; the live ones are written back in
    // place, never ahead of the one being read.
    const std::size_t listed = liveList.size();
    // With liveList 0, 2, 3, liveUpTo 5 and 7 candidates, total is 5 and the scan reads 0, 2, 3,
    // 5, 6.
    const std::size_t total = listed + std::size_t(candidateCount - liveUpTo);
    liveList.resize(total);
    std::size_t kept = 0;
    for (std::size_t n = 0; n < total; ++n) {
        const int j = n < listed ? liveList[n] : liveUpTo + int(n - listed);
        if (consider(j))
            liveList[kept++] = j;
    }
    liveList.resize(kept);
    liveUpTo = candidateCount;
    double x, y;
    if (bestX < kFar && bestY < kFar) {
        x = bestX;
        y = bestY;
    } else {
        // With a border of 4 this stores -5, and GetRectPosisiton adds the 4 back to report -1.
        x = y = -(borderPadding + 1);
    }
    // The old cells must be left before gridInsert_ overwrites the range that names them.
    gridRemove_(k);
    rectX[uk] = x;
    rectY[uk] = y;
    // The new stamp voids the cover and last-hit marks that name this rectangle at its former
    // place. Counting starts at 1, which keeps 0 for unplaced.
    rectStamp[uk] = ++nextStamp;
    gridInsert_(k);

    // Most candidates are covered by the rectangle that covered the one before: that test
    // is made here, on copies, before the call.
    bool coverKnown = false;
    double lx = 0, ly = 0, lw = 0, lh = 0;
    auto readCover = [&] {
        const int c = lastCover;
        coverKnown = c >= 0 && c < k && rectStamp[std::size_t(c)] != 0;
        if (coverKnown) {
            const auto u = std::size_t(c);
            lx = rectX[u], ly = rectY[u], lw = rectW[u], lh = rectH[u];
        }
    };
    auto add = [&](double cx, double cy, double minW, double minH) {
        if (coverKnown && coversForGood(lx, ly, lw, lh, cx, cy, minW, minH))
            return;
        addCandidate_(k, cx, cy, minW, minH);
        // The call may have changed lastCover, so the copies are taken again.
        readCover();
    };
    readCover();
    // A rectangle placed at (10, 20) with size 30 by 15 adds (40, 0) for heights above 20 and (0,
    // 35) for widths above 10. Anything smaller could slide past it to a better corner.
    add(x + w, 0, 0, y);
    add(0, y + h, x, 0);
    // Each pair can add a corner between one rectangle's right edge and the other's far edge in y.
    // The minimum size is the gap between the two, as a piece that fits through the gap is not
    // held at that corner.
    for (int i = 0; i < k; ++i) {
        const auto u = std::size_t(i);
        const double xi = rectX[u], yi = rectY[u], wi = rectW[u], hi = rectH[u];
        // With k at (0, 0) sized 10 by 30 and i at (14, 0) sized 10 by 10, this adds (10, 10) for
        // widths above 4.
        if (xi + kTol > x + w && y + h > yi + hi + kTol)
            add(x + w, yi + hi, xi - (x + w), yi + hi < y ? y - (yi + hi) : 0);
        // The mirrored case: i lies to the left and reaches further in y, so the corner is at i's
        // right edge and k's far edge.
        if (x + kTol > xi + wi && yi + hi > y + h + kTol)
            add(xi + wi, y + h, x - (xi + wi), y + h < yi ? yi - (y + h) : 0);
        // Here i starts where k has ended in y and k reaches further right, so the gap in y sets
        // the minimum height.
        if (yi + kTol > y + h && x + w > xi + wi + kTol)
            add(xi + wi, y + h, xi + wi < x ? x - (xi + wi) : 0, yi - (y + h));
        // The same with the roles exchanged: i ends before k starts in y and reaches further
        // right.
        if (y + kTol > yi + hi && xi + wi > x + w + kTol)
            add(x + w, yi + hi, x + w < xi ? xi - (x + w) : 0, y - (yi + hi));
    }
}

void MinMaxFill::Init(int width, int height, int count)
{
    rectCount = std::max(count, 0);
    usableWidth = double(width) - 2 * borderPadding;
    usableHeight = double(height) - 2 * borderPadding;
    records.assign(std::size_t(rectCount), Record());
    // order points into records, and the assignment above may have moved or reset them, so the old
    // pointers have to go.
    order.clear();
}

void MinMaxFill::SetRect(int index, int width, int height)
{
    if (index < 0 || index >= rectCount)
        return;
    Record& r = records[std::size_t(index)];
    r.w = int32_t(width + shapePadding);
    r.h = int32_t(height + shapePadding);
    order.push_back(&r);
}

// With a usable width of 100, sizes 60x20, 50x10 and 30x40 land at (0, 0), (0, 20) and (50, 20):
// 60 + 50 is too wide, so y grows by the row height of 20. A rectangle wider than the sheet still
// gets a place, at x 0. All sums start at zero, so a repeated call gives the same layout.
void MinMaxFill::Calc()
{
    int32_t x = 0, y = 0, rowHeight = 0;
    for (Record* r : order) {
        if (double(x + r->w) > usableWidth) {
            y += rowHeight;
            x = 0;
            rowHeight = 0;
        }
        r->x = x;
        r->y = y;
        rowHeight = std::max(rowHeight, r->h);
        x += r->w;
    }
}

void MinMaxFill::GetRectPosisiton(int index, int& x, int& y)
{
    // Out of range gives 0 here, where BLF gives -1. Before Calc, a rectangle given since Init
    // reads as the border corner.
    if (index < 0 || index >= int(order.size())) {
        x = y = 0;
        return;
    }
    x = int(order[std::size_t(index)]->x + borderPadding);
    y = int(order[std::size_t(index)]->y + borderPadding);
}

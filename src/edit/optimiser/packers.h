#pragma once
// Rectangle packers: they place a known number of rectangles (grown by a padding) on a sheet
// of fixed width and report each one's position. They know numbers only, run on their
// caller's thread and are not shared between threads.
//
//   BLF packer;
//   packer.setBorderPadding(4);
//   packer.setShapePadding(8);
//   packer.Init(4096, 4096, n);
//   packer.SetRect(0, 30, 20);           // placed at once
//   int x, y;
//   packer.GetRectPosisiton(0, x, y);    // (-1, -1) when it fits nowhere

#include <cstdint>
#include <vector>

class FillAlgorithm {
public:
    virtual ~FillAlgorithm() = default;
    virtual void Init(int width, int height, int count) { (void)width, (void)height, (void)count; }
    virtual void SetRect(int index, int width, int height)
    {
        (void)index, (void)width, (void)height;
    }
    virtual void Calc() {}
    virtual void GetRectPosisiton(int index, int& x, int& y)
    {
        (void)index;
        x = y = 0;
    }

    // Set before Init, which uses the border padding.
    void setBorderPadding(int padding) { borderPadding = padding; }
    void setShapePadding(int padding) { shapePadding = padding; }

    double borderPadding = 0;
    double shapePadding = 0;
};

// Bottom-left fill. Its fields are open: the callers mark a rectangle unplaced before
// SetRect, read the stored position and padded size, and save and restore candidateCount
// around a trial placement to drop its candidates.
class BLF : public FillAlgorithm {
public:
    void Init(int width, int height, int count) override;
    void SetRect(int index, int width, int height) override;
    void GetRectPosisiton(int index, int& x, int& y) override;
    void bottom_left_fill(int index);

    // Takes other's rectangles and its candidates in use, the first min(other's, own)
    // rectangle entries; the usable size stays this packer's. Used when a sheet grows.
    void copyStateFrom(const BLF& other);
    // Entries allocated for candidates; grows on demand.
    std::size_t candidateCapacity() const { return candX.capacity(); }

    int rectCount = 0;
    double usableWidth = 0;
    double usableHeight = 0;
    int candidateCount = 0;
    std::vector<double> rectW, rectH, rectX, rectY;
    std::vector<double> candX, candY, candMinW, candMinH;

private:
    void syncCandidates_();
    void addCandidate_(int k, double x, double y, double minW, double minH);
    bool overlaps_(int k, double cx, double cy, double w, double h, int* blocker) const;
    bool overlapsOne_(int i, double cx, double cy, double w, double h) const;

    // A grid of the placed rectangles, so that the overlap and cover tests look only at
    // rectangles near a candidate. Coordinates beyond the grid fall into its edge cells.
    struct CellRange {
        int c0 = 0, c1 = -1, r0 = 0, r1 = -1;
    };
    CellRange cellsOf_(double x, double y, double w, double h) const;
    void gridInsert_(int index);
    void gridRemove_(int index);
    template <class Fn>
    bool anyNear_(const CellRange& range, Fn fn) const;
    void rebuildGrid_();
    double gridStep = 16;
    int gridColumns = 1;
    std::vector<std::vector<std::vector<int>>> gridRows;
    std::vector<CellRange> rectCells;

    // A candidate that an earlier rectangle covers for every size it admits stays covered
    // while that rectangle keeps its place: its index and the placement that covered it.
    std::vector<int> candBlocker;
    std::vector<uint32_t> candBlockerStamp;
    // The rectangle that last overlapped a candidate, tried first at the next test: the
    // next rectangle is of much the same size, so it mostly overlaps again.
    std::vector<int> candLastHit;
    std::vector<uint32_t> candLastHitStamp;
    int lastCover = -1;
    // The candidates below liveUpTo that are not yet known to be dead, in index order, so
    // that the scan skips the dead ones. A dead one stays dead while its blocker keeps
    // its place, and a blocker is always below the highest index placed: placing a lower
    // index may move one, and the list starts again.
    std::vector<int> liveList;
    int liveUpTo = 0;
    int highestPlaced = -1;
    void resetLive_();
    std::vector<uint32_t> rectStamp;
    uint32_t nextStamp = 0;
};

// Row packing: rectangles in the order given, left to right, a new row when one does not
// fit. Never fails; the height is not tested.
class MinMaxFill : public FillAlgorithm {
public:
    struct Record {
        int32_t w = 0, h = 0, x = 0, y = 0;
    };

    void Init(int width, int height, int count) override;
    void SetRect(int index, int width, int height) override;
    void Calc() override;
    // The index-th rectangle given to SetRect, not record index.
    void GetRectPosisiton(int index, int& x, int& y) override;

    int rectCount = 0;
    std::vector<Record*> order;
    double usableWidth = 0;
    double usableHeight = 0;
    std::vector<Record> records;
};

/*
 * Packs cells onto sheets by repeated whole attempts. In each, place tries a cell, accept or
 * refuse records the outcome in its placement, and measure turns the result into used extents and
 * positions. From these reshape proposes another size and normalise fits it to the options; a
 * failed later attempt falls back to the one before. PackCellMap works on one sheet, while
 * PackCombined opens sheets as needed and may run its second attempt ahead on another thread. Both
 * take the sorted list from its end; contained cells are skipped and follow their container.
 */
#include "edit/optimiser/sheetpacking.h"

#include "foundation/log/log.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <exception>
#include <functional>
#include <future>
#include <system_error>

// Sizes up to 2, zero and negatives included, give 2; 300 gives 512 and 512 stays 512. The
// doubling stops at 32768, so a larger size comes back as 32768.
int AdjustSafeSize(int size)
{
    int v = 2;
    while (v < size && v < 32768)
        v *= 2;
    return v;
}

namespace {

struct Packing {
    const KvProjectOptimizerOption& option;
    const std::string& projectName;
    int capacity = 0;

    void prepare(OptimizerSheet& s) const
    {
        s.packer = std::make_unique<BLF>();
        s.packer->setBorderPadding(option.borderPadding);
        s.packer->setShapePadding(option.shapePadding);
        s.packer->Init(s.width, s.height, capacity);
    }

    // Steps 1 to 3 of placing one cell: true when it fits.
    bool place(OptimizerSheet& s, const CellInfo& info) const
    {
        BLF& p = *s.packer;
        // The cell is tried in the slot after the accepted ones. count grows only in accept, so a
        // refused cell's slot is used again.
        const int index = s.count;
        if (index >= p.rectCount)
            return false;
        // Clears what an earlier refused trial may have left in this slot: a rect that SetRect
        // leaves without a position keeps -1 and is refused below.
        p.rectX[std::size_t(index)] = p.rectY[std::size_t(index)] = -1;
        const KvCellMap* map = info.cell->getSrcMap();
        if (map && map->useCellMapOptOption)
            p.setShapePadding(map->cellMapOptOption.shapePadding);
        p.SetRect(index, info.cell->size.x, info.cell->size.y);
        p.setShapePadding(option.shapePadding);
        if (int(p.rectX[std::size_t(index)]) < 0 || int(p.rectY[std::size_t(index)]) < 0)
            return false;
        int x = 0, y = 0;
        p.GetRectPosisiton(index, x, y);
        const double b = option.borderPadding;
        return s.width >= int(x + p.rectW[std::size_t(index)] + b) &&
               s.height >= int(y + p.rectH[std::size_t(index)] + b);
    }

    void accept(OptimizerSheet& s, int sheetNumber, CellInfo& info) const
    {
        const BLF& p = *s.packer;
        const auto u = std::size_t(s.count);
        info.placement.sheet = sheetNumber;
        info.placement.index = s.count;
        const double b = option.borderPadding;
        // A cell that takes more than half of either side, border included, rules out further
        // reshaping: on a width of 1024, a rect of 520 with a border of 2 gives 2 * 522 = 1044.
        if (!s.bigCell && (s.width < 2 * int(p.rectW[u] + b) || s.height < 2 * int(p.rectH[u] + b)))
            s.bigCell = true;
        ++s.count;
        s.area += info.area;
    }

    // Only a refusal in the first attempt is logged, for a later failed attempt is dropped in
    // favour of the one before it.
    void refuse(CellInfo& info, bool firstAttempt) const
    {
        info.placement.sheet = -1;
        info.placement.index = -1;
        if (firstAttempt)
            KvLogId(ERR, "ProjectOptimizeErrorRelocate", projectName.c_str(),
                    info.cell->name().c_str());
    }

    // The used extent of every sheet and the positions of all records.
    void measure(std::vector<OptimizerSheet*> sheets, const std::vector<CellInfo*>& records) const
    {
        const double b = option.borderPadding;
        // From here width and height mean the used extent, no longer the size the attempt was
        // given; a sheet without cells stays 0 by 0.
        for (OptimizerSheet* s : sheets)
            s->width = s->height = 0;
        for (CellInfo* r : records) {
            CellPlacement& at = r->placement;
            if (r->container)
                continue;
            if (at.sheet < 0 || at.sheet >= int(sheets.size())) {
                at.x = at.y = 0;
                continue;
            }
            OptimizerSheet& s = *sheets[std::size_t(at.sheet)];
            s.packer->GetRectPosisiton(at.index, at.x, at.y);
            const auto u = std::size_t(at.index);
            s.width = std::max(s.width, int(at.x + s.packer->rectW[u] + b));
            s.height = std::max(s.height, int(at.y + s.packer->rectH[u] + b));
        }
        for (CellInfo* r : records)
            resolveContained(r, 0);
    }

    // Keeps the cell's offset within its container: with the container at source position 100, 50
    // and placed at 10, 20, a cell at 130, 60 lands at 40, 30. The container is resolved first, so
    // chains work. The depth limit ends the recursion should containers form a ring.
    static void resolveContained(CellInfo* r, int depth)
    {
        CellInfo* c = r->container;
        if (!c || depth > 64)
            return;
        resolveContained(c, depth + 1);
        r->placement.x = r->cell->pos.x + c->placement.x - c->cell->pos.x;
        r->placement.y = r->cell->pos.y + c->placement.y - c->cell->pos.y;
        r->placement.sheet = c->placement.sheet;
        r->placement.index = c->placement.index;
    }

    // The limit comes after the rounding and wins over it: 700 rounds up to 1024, and a limit of
    // 1000 brings it to 1000. Squaring takes the longer side, already within the limit.
    void normalise(int& w, int& h) const
    {
        if (option.adjustSafeSize) {
            w = AdjustSafeSize(w);
            h = AdjustSafeSize(h);
        }
        w = std::min(w, option.limitSize);
        h = std::min(h, option.limitSize);
        if (option.keepSquare)
            w = h = std::max(w, h);
    }
};

// The reshape rule; true with the new size in w, h.
bool reshape(int W, int H, int& w, int& h, bool& narrowing, bool& flattening)
{
    // Halves the long side and doubles the short one: 1024 by 300 becomes 512 by 600. Each
    // direction, once taken, blocks the other; otherwise 1024 by 512 would become 512 by 1024 and
    // then turn back again.
    if (W >= 2 * H) {
        if (flattening)
            return false;
        w = W / 2;
        h = 2 * H;
        narrowing = true;
        return true;
    }
    if (H >= 2 * W) {
        if (narrowing)
            return false;
        w = 2 * W;
        h = H / 2;
        flattening = true;
        return true;
    }
    return false;
}

// The second attempt on one sheet, run on a thread of its own beside the first: a first
// attempt with many cells fills its sheet's width, so the second is half as wide. Where a
// cell lands does not depend on the sheet's height, so the guess runs without one; it is
// taken only when the second attempt has its width and every cell fits the height that
// attempt gets, for then that attempt makes the same placements one by one.
struct SecondGuess {
    int width = 0;
    std::unique_ptr<BLF> packer;
    int bottom = 0;
    bool whole = false;
};

constexpr int kGuessFrom = 256;

// Runs while the first attempt writes placements into the same records, so it only reads them, and
// only fields that attempt leaves alone. It goes through the list in the order of the placement
// loop, which makes the rect indexes agree.
SecondGuess guessSecond(const Packing& packing, CellInfo* const* list, int count, int width,
                        const std::atomic<bool>& cancel)
{
    SecondGuess guess;
    guess.width = width;
    OptimizerSheet s;
    s.width = width;
    s.height = INT_MAX;
    packing.prepare(s);
    const double b = packing.option.borderPadding;
    for (int i = count - 1; i >= 0; --i) {
        const CellInfo& r = *list[i];
        if (r.container)
            continue;
        // One refused cell already spoils the guess, so it stops at once and whole stays false.
        if (cancel.load(std::memory_order_relaxed) || !packing.place(s, r))
            return guess;
        int x = 0, y = 0;
        s.packer->GetRectPosisiton(s.count, x, y);
        guess.bottom = std::max(guess.bottom, int(y + s.packer->rectH[std::size_t(s.count)] + b));
        // Counted here and not through accept, which would write the shared record's placement.
        ++s.count;
    }
    guess.packer = std::move(s.packer);
    guess.whole = true;
    return guess;
}

// There is one saved slot per record, so only the latest saved attempt can be brought back.
void savePlacements(const std::vector<CellInfo*>& records)
{
    for (CellInfo* r : records)
        r->savedPlacement = r->placement;
}

void restorePlacements(const std::vector<CellInfo*>& records)
{
    for (CellInfo* r : records)
        r->placement = r->savedPlacement;
}

} // namespace

OptimizerSheet PackCellMap(const KvProjectOptimizerOption& option, CellMapInfo& info,
                           const std::string& projectName, SheetPackingStats* stats)
{
    Packing packing{option, projectName, 2 * std::max(info.sortedCount, 1)};
    std::vector<CellInfo*> records(info.sortedList, info.sortedList + info.sortedCount);
    auto current = std::make_unique<OptimizerSheet>();
    current->width = current->height = option.limitSize;
    packing.prepare(*current);
    std::unique_ptr<OptimizerSheet> previous;
    bool narrowing = false, flattening = false;
    for (;;) {
        if (stats) {
            ++stats->attempts;
            stats->sheetSizes.emplace_back(current->width, current->height);
        }
        bool failed = false;
        for (int i = info.sortedCount - 1; i >= 0; --i) {
            CellInfo& r = *info.sortedList[i];
            if (r.container)
                continue;
            if (packing.place(*current, r)) {
                packing.accept(*current, 0, r);
            } else {
                packing.refuse(r, !previous);
                failed = true;
            }
        }
        packing.measure({current.get()}, records);
        const int W = current->width, H = current->height;
        const int PW = current->previousWidth, PH = current->previousHeight;
        current->previousWidth = W;
        current->previousHeight = H;
        // A failure in the first attempt has nothing to fall back to, so the cells that did fit
        // keep their places. A big cell without a failure only ends the reshaping.
        if (failed || current->bigCell) {
            if (failed && previous) {
                restorePlacements(records);
                current = std::move(previous);
                current->width = current->previousWidth;
                current->height = current->previousHeight;
            }
            break;
        }
        // The same extent as in the attempt before means nothing was gained. An empty list ends
        // here as well, as 0 by 0 equals the initial previous size.
        if (W == PW && H == PH)
            break;
        int w = 0, h = 0;
        if (!reshape(W, H, w, h, narrowing, flattening))
            break;
        packing.normalise(w, h);
        savePlacements(records);
        previous = std::move(current);
        current = std::make_unique<OptimizerSheet>();
        current->width = w;
        current->height = h;
        current->previousWidth = W;
        current->previousHeight = H;
        packing.prepare(*current);
    }
    packing.normalise(current->width, current->height);
    OptimizerSheet result = std::move(*current);
    return result;
}

std::vector<OptimizerSheet> PackCombined(const KvProjectOptimizerOption& option,
                                         CellInventory& inventory, CellInfo** list, int count,
                                         const std::string& projectName,
                                         SheetPackingStats* stats)
{
    Packing packing{option, projectName, 2 * std::max(count, 1)};
    const int sheetCount = 4 * std::max(int(inventory.size()), 1);
    std::vector<CellInfo*> records(list, list + count);
    auto makeSheets = [&](const std::vector<OptimizerSheet>* from) {
        std::vector<OptimizerSheet> sheets(static_cast<std::size_t>(sheetCount));
        for (std::size_t i = 0; i < sheets.size(); ++i) {
            sheets[i].width = from ? (*from)[i].width : option.limitSize;
            sheets[i].height = from ? (*from)[i].height : option.limitSize;
            if (from) {
                sheets[i].previousWidth = (*from)[i].previousWidth;
                sheets[i].previousHeight = (*from)[i].previousHeight;
            }
        }
        // Only the first sheet is opened here; each further one is opened when the one before it
        // gets its first cell.
        packing.prepare(sheets[0]);
        return sheets;
    };
    std::vector<OptimizerSheet> current = makeSheets(nullptr), previous;
    int inUse = 0, previousInUse = -1;
    bool hasPrevious = false, narrowing = false, flattening = false;

    std::atomic<bool> cancelGuess{false};
    std::future<SecondGuess> guess;
    // Predicts the width normalise will give after halving a nearly full sheet: with a limit of
    // 2048 and safe sizes, a used width of 2040 halves to 1020, which rounds to 1024, the same as
    // the guess.
    int guessWidth = option.limitSize / 2;
    if (option.adjustSafeSize)
        guessWidth = AdjustSafeSize(guessWidth);
    guessWidth = std::min(guessWidth, option.limitSize);
    if (count >= kGuessFrom && !option.keepSquare && (!stats || stats->allowGuess)) {
        try {
            guess = std::async(std::launch::async, guessSecond, std::cref(packing), list, count,
                               guessWidth, std::cref(cancelGuess));
        } catch (const std::system_error&) {
        }
    }
    // Declared after the locals the thread refers to, so it is destroyed before them and waits for
    // the thread on every way out, an exception included.
    struct GuessScope {
        std::atomic<bool>& cancel;
        std::future<SecondGuess>& guess;
        ~GuessScope()
        {
            cancel = true;
            if (guess.valid())
                guess.wait();
        }
    } guessScope{cancelGuess, guess};
    // The guess, when the second attempt can take it.
    auto takeGuess = [&]() -> std::unique_ptr<BLF> {
        if (!guess.valid())
            return nullptr;
        if (current[0].width != guessWidth) {
            cancelGuess = true;
            return nullptr;
        }
        SecondGuess g;
        try {
            g = guess.get();
        } catch (const std::exception&) {
            return nullptr;
        }
        if (!g.whole || g.width != current[0].width || g.bottom > current[0].height)
            return nullptr;
        // The guess was set up with INT_MAX as its height. Its packer now gets the real sheet's
        // usable height: 1024 with a border of 2 gives 1020.
        g.packer->usableHeight = double(current[0].height) - 2 * packing.option.borderPadding;
        return std::move(g.packer);
    };

    for (int attempt = 0;; ++attempt) {
        if (stats) {
            ++stats->attempts;
            stats->sheetSizes.emplace_back(current[0].width, current[0].height);
        }
        bool failed = false;
        std::unique_ptr<BLF> guessed = attempt == 1 ? takeGuess() : nullptr;
        const bool placed = guessed != nullptr;
        if (placed) {
            if (stats)
                stats->secondAttemptGuessed = true;
            // Every cell goes on the first sheet, as the placement loop would put them.
            current[0].packer = std::move(guessed);
            // The indexes count up in the order the guess set its rects, so this must skip and
            // order cells exactly as guessSecond does.
            for (int i = count - 1; i >= 0; --i) {
                CellInfo& r = *list[i];
                if (r.container)
                    continue;
                if (inUse == 0) {
                    inUse = 1;
                    if (inUse < sheetCount)
                        packing.prepare(current[std::size_t(inUse)]);
                }
                packing.accept(current[0], 0, r);
            }
        }
        for (int i = placed ? -1 : count - 1; i >= 0; --i) {
            CellInfo& r = *list[i];
            if (r.container)
                continue;
            int taken = -1;
            for (int j = 0; j < sheetCount && j <= inUse && current[std::size_t(j)].packer; ++j) {
                OptimizerSheet& s = current[std::size_t(j)];
                const int saved = s.packer->candidateCount;
                // A trial that fits is the placement itself: placing again from the same
                // state gives the same place, so only a refused trial is undone.
                if (packing.place(s, r)) {
                    taken = j;
                    break;
                }
                s.packer->candidateCount = saved;
            }
            if (taken < 0) {
                packing.refuse(r, !hasPrevious);
                failed = true;
                continue;
            }
            if (taken >= inUse) {
                inUse = taken + 1;
                if (inUse < sheetCount)
                    packing.prepare(current[std::size_t(inUse)]);
                // Needing more sheets than the attempt before is a failure even if every cell
                // fits: with previousInUse 1, a cell on sheet 1 is enough.
                if (hasPrevious && previousInUse > 0 && previousInUse <= taken)
                    failed = true;
            }
            packing.accept(current[std::size_t(taken)], taken, r);
        }
        std::vector<OptimizerSheet*> used;
        for (int j = 0; j < inUse; ++j)
            used.push_back(&current[std::size_t(j)]);
        packing.measure(used, records);
        bool reshaped = false;
        // narrowing and flattening are shared by the sheets: once one has been narrowed, none is
        // flattened in this or a later attempt.
        for (OptimizerSheet* s : used) {
            const int W = s->width, H = s->height;
            const int PW = s->previousWidth, PH = s->previousHeight;
            s->previousWidth = W;
            s->previousHeight = H;
            int w = W, h = H;
            bool got = false;
            if (!failed && !s->bigCell && (W != PW || H != PH))
                got = reshape(W, H, w, h, narrowing, flattening);
            // Sheets before the first reshaped one go on with their used extent; that one and
            // those after it get a normalised size.
            if (got || reshaped) {
                packing.normalise(w, h);
                s->width = w;
                s->height = h;
            }
            reshaped = reshaped || got;
        }
        if (reshaped) {
            savePlacements(records);
            previous = std::move(current);
            previousInUse = inUse;
            hasPrevious = true;
            current = makeSheets(&previous);
            inUse = 0;
            continue;
        }
        if (failed && hasPrevious) {
            restorePlacements(records);
            current = std::move(previous);
            // width and height hold the sizes meant for the failed attempt, so the used extents
            // come back from previousWidth and previousHeight.
            for (OptimizerSheet& s : current) {
                s.width = s.previousWidth;
                s.height = s.previousHeight;
            }
            inUse = previousInUse;
        }
        break;
    }
    // Drops the sheets without cells, so the result is empty when no cell was placed.
    current.resize(std::size_t(inUse));
    for (OptimizerSheet& s : current)
        packing.normalise(s.width, s.height);
    return current;
}

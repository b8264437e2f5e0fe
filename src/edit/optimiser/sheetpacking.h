#pragma once
// Where every used cell goes: the sheet, its position, and each sheet's final size. A first
// packing on sheets of the full size is followed by attempts on sheets whose long side is
// halved and short side doubled, while the used area keeps changing and nothing fails.

#include "edit/optimiser/cellinventory.h"
#include "edit/optimiser/packers.h"
#include "model/options/projectoptimizeroption.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct OptimizerSheet {
    std::unique_ptr<BLF> packer;
    int count = 0;
    int width = 0;
    int height = 0;
    int previousWidth = 0;
    int previousHeight = 0;
    int area = 0;
    bool bigCell = false;
};

// What the attempts were, for tests and measurements: the size of sheet 0 in each attempt,
// and whether the combined packing's second attempt was the one guessed beside the first
// (which a test may forbid, to compare).
struct SheetPackingStats {
    int attempts = 0;
    std::vector<std::pair<int, int>> sheetSizes;
    bool allowGuess = true;
    bool secondAttemptGuessed = false;
};

// The smallest power of two at least size, from 2 to 32768.
int AdjustSafeSize(int size);

// Packs one cell map's records (sorted by CalcSortedCellInfoList) on a sheet of its own;
// returns the final sheet size.
OptimizerSheet PackCellMap(const KvProjectOptimizerOption& option, CellMapInfo& info,
                           const std::string& projectName, SheetPackingStats* stats = nullptr);
// Packs the list of CalcSortedCellInfoAllList on shared sheets; returns the sheets in use
// with their final sizes.
std::vector<OptimizerSheet> PackCombined(const KvProjectOptimizerOption& option,
                                         CellInventory& inventory, CellInfo** list, int count,
                                         const std::string& projectName,
                                         SheetPackingStats* stats = nullptr);

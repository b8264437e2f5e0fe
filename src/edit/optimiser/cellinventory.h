#pragma once
// The optimiser's stock of the cells a project really shows: one record per used cell (the
// kept one of identical copies), grouped by cell map, with the area-sorted lists and the
// cells that lie inside another cell's cut-out. The sheet packing writes its placements here.

#include "model/attr/attributekind.h"
#include "model/options/projectoptimizeroption.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class KvCell;
class KvCellMap;
class KvEffectBehavior;
class KvKeyframe;
class KvPartAnime;
class KvProject;
class KvProjectOptimizer;
struct CellMapInfo;

struct CellPlacement {
    int sheet = 0;
    int index = 0;
    int x = 0;
    int y = 0;
};

struct CellInfo {
    KvCell* cell = nullptr;
    // Holds this cell's rectangle; a contained cell is not packed and keeps its offset.
    CellInfo* container = nullptr;
    bool isContainer = false;
    int area = 0;
    int references = 0;
    CellPlacement placement;
    CellPlacement savedPlacement;
    CellMapInfo* owner = nullptr;
};

struct CellMapInfo {
    KvCellMap* cellMap = nullptr;
    std::map<std::string, CellInfo*> cells;
    int sortedCount = 0;
    CellInfo** sortedList = nullptr;
};

using CellInventory = std::map<std::string, CellMapInfo*>;

// Builds the inventory: the number of records, or -1 (after "ProjectOptimizeErrorCellSize")
// when a cell does not fit the sheet size.
int GetAllCellInfo(KvProjectOptimizer& optimizer, CellInventory& inventory, KvProject* project,
                   const KvProjectOptimizerOption& option);
void CalcSortedCellInfoList(CellInventory& inventory);
// One list of every record; the caller deletes it with delete[].
CellInfo** CalcSortedCellInfoAllList(CellInventory& inventory, int& count);
void DeleteSortedCellInfoList(CellInventory& inventory);
void DeleteAllCellInfo(CellInventory& inventory);
void ClearCellMapInfo(CellInventory& inventory);
void ToPrev(CellInventory& inventory);
void FromPrev(CellInventory& inventory);
bool IsInclude(const KvCell* outer, const KvCell* inner);
bool HasNotDefaultValueKey(const KvPartAnime* partAnime, KvAttributeKind kind,
                           float defaultValue);

// The sorting and containment steps on a list laid out in map order; sameOwner restricts
// containment to records of one cell map.
void SortCellInfoByArea(CellInfo** list, int count);
void FindContainers(CellInfo** list, int count, bool sameOwner);

// One reference of an animation key to a cell: the key, and for a "SHDR" key which of its
// two cells.
struct CellReference {
    KvPartAnime* partAnime = nullptr;
    KvKeyframe* key = nullptr;
    int time = 0;
    int slot = -1; // -1 for a "CELL" key
    KvCell* cell = nullptr;
    void setCell(KvCell* to) const;
};

// The cell references of the project's animations in the inventory's order: packs by path,
// animations by name, part animations by part name; "CELL" keys in time order, then the two
// cells of each "SHDR" key. onPart, when set, sees each part animation first.
void CollectCellReferences(KvProject* project, std::vector<CellReference>& out,
                           void (*onPart)(KvPartAnime*, void*) = nullptr, void* context = nullptr);

// Every effect node of the project that names a cell map and a cell, in effect order and
// node order, each effect's node list rebuilt first.
void ForEachEffectCell(KvProject* project, const std::function<void(KvEffectBehavior&)>& fn);

#pragma once
// The undo objects of the cell edits. The cell and cell map undo fills them; an edit whose
// object is not there does nothing.

#include <functional>
#include <list>

class KvCell;
class KvCellMap;
class KvImage;
class KvUndoObject;

struct KvCellUndoFactories {
    // The cell's settings replaced by a copy of settings'.
    std::function<KvUndoObject*(KvCell* cell, const KvCell* settings)> changeInfo;
    // The new cell (a copy of templ, or a default one, with a free name) is made at once and
    // written to newCell; performing enters it before to, or at the end.
    std::function<KvUndoObject*(KvCellMap* map, const KvCell* templ, KvCell* to, KvCell** newCell)>
        addCell;
    // nextCurrent, or the cell's neighbour, becomes current afterwards.
    std::function<KvUndoObject*(KvCellMap* map, KvCell* cell, KvCell* nextCurrent)> removeCell;
    // The cells move before to (null: to the end).
    std::function<KvUndoObject*(KvCellMap* map, const std::list<KvCell*>& cells, KvCell* to)>
        moveCellIndex;
    std::function<KvUndoObject*(KvCellMap* map, bool (*less)(const KvCell*, const KvCell*))>
        sortCellList;
    // adjust scales the cells to the new image size.
    std::function<KvUndoObject*(KvCellMap* map, KvImage* image, bool adjust)> changeImage;
};

// Not owned; null brings the empty set back. Returns the previous one.
const KvCellUndoFactories* KvSetCellUndoFactories(const KvCellUndoFactories* factories);
const KvCellUndoFactories& KvGetCellUndoFactories();

// The default order of SortCellList: the names' bytes as unsigned characters, a prefix first.
bool KvCellNameLess(const KvCell* a, const KvCell* b);

// The CELL key of the time line's selected parts and frames set to the cell.
void changeAttributeCellValueOnTime(KvCell* cell);

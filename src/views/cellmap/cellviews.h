#pragma once
// The cell list and the cell map view as the rest of the editor reaches them: the window
// calls of the commands by window and operation name, the views port's cell list and cell
// map groups, and the cell selection the list hands to the view. Each does nothing while its
// panel does not exist.

#include <string>
#include <vector>

class KvCell;
class KvCellMap;
class KvTag;

// True when the window ("celllistWidget", "cellmapWidget" or "CellEditorDialog") exists and
// ran the operation.
bool KvCallCellView(const std::string& window, const std::string& operation);
// The cells selected in the list, shown by the cell map view.
void KvSetCellViewSelection(const std::vector<KvCell*>& cells);

// The port's cell list and cell map groups.
void KvCellListRebuild(KvCellMap* map);
void KvCellListSetCurrentCell(KvCell* cell, bool clearSelectionFirst);
std::vector<KvCell*> KvCellListSelectedCells();
void KvCellListSetSelection(const std::vector<KvCell*>& cells);
void KvCellListUpdateCell(KvCell* cell);
void KvCellListRefreshItemHeight();
void KvCellListCurrentAnimationChange();
void KvCellListUpdateTagFilter(const std::vector<KvTag>* tags);
void KvCellMapViewRebuild(KvCellMap* map);
void KvCellMapViewSetCurrentCell(KvCell* cell);
// Empty clears the outlines.
void KvCellMapViewSetCellSelectionSub(const std::vector<KvCell*>& cells);
// The UV frame of the current part at the current frame, computed again.
void KvCellMapViewUVAnimeChange();
void KvCellMapViewCellUpdate(KvCell* cell);
// The cell editor shows its cell's data again.
void KvCellEditorUpdate();

#pragma once
// What the time line panel has selected, as one plain record, and the rules over it and the
// row tree that do not need the widget: the exchange with KvFrameControlSelection, the one-cell
// chart moves and toggles, the play range and the leftmost chart column. The panel keeps one
// record; the rules call back into it only to repaint and to activate rows.

#include "edit/controllers/framecontrolselection.h"
#include "model/attr/attributekind.h"

#include <functional>
#include <list>
#include <set>
#include <utility>

class TKVItem;
class KvPart;

struct KvTimelineSelection {
    using PartCells = std::set<std::pair<TKVItem*, int>>;
    using AttrCells = std::set<std::pair<KvAttributeKind, int>>;

    TKVItem* active = nullptr;
    // Start of a Shift range.
    TKVItem* anchor = nullptr;
    // The attribute lines of the active row are selected instead of rows.
    bool attrLineMode = false;
    std::set<KvAttributeKind> treeAttrs;
    int activeAttr = -1;
    int anchorAttr = -1;
    // On: the chart's selection is attrCells on the owner row's lines; off: partCells.
    bool chartAttrMode = false;
    TKVItem* owner = nullptr;
    PartCells partCells, boxPartCells;
    AttrCells attrCells, boxAttrCells;
    bool playAreaEnabled = false;
    int playAreaStart = 0;
    int playAreaEnd = 0;

    void endAttrLineMode()
    {
        attrLineMode = false;
        treeAttrs.clear();
        activeAttr = anchorAttr = -1;
    }
};

// What the rules need of the panel.
struct KvTimelineSelectionHooks {
    // The row of a part; null when it has none.
    std::function<TKVItem*(const KvPart*)> rowOf;
    // The panel's SetActiveItem.
    std::function<void(bool exclusive, TKVItem* row, int kind)> setActiveItem;
    // Rows were unfolded: lay the content out again.
    std::function<void()> unfolded;
    // Chart only (false) or everything (true) is redrawn and repainted.
    std::function<void(bool all)> repaint;
};

// Folds or unfolds the row and mirrors it into its part, so that a rebuild keeps it.
void KvTimelineSetChildrenFolded(TKVItem& row, bool folded);
void KvTimelineSetLinesFolded(TKVItem& row, bool folded);

// The parts of the selected rows, parent before children.
void KvTimelineSelectedParts(const TKVItem* root, std::list<KvPart*>& parts);

// Fills the record from the panel's selection; the attribute sets are lent, not copied.
bool KvTimelineGetSelection(KvTimelineSelection& state, const TKVItem* root,
                            KvFrameControlSelection& out);
// Applies a record. False, with nothing repainted, when it holds neither a chart nor a tree
// selection. Parts of the record without a row are skipped.
bool KvTimelineSetSelection(KvTimelineSelection& state, TKVItem* root,
                            const KvFrameControlSelection& in, const KvTimelineSelectionHooks& hooks);

// The chart selection becomes the one cell at the frame (unless force is off and it was empty).
void KvTimelineMoveChartSelection(KvTimelineSelection& state, int frame, bool force);
// Toggles the active row's (or current attribute line's) cell at the frame.
void KvTimelineToggleChartSelection(KvTimelineSelection& state, int frame);

// The play range's length, 0 while none is set; the ends go to the outputs given.
int KvTimelineGetPlayArea(const KvTimelineSelection& state, int* start, int* end);
// The leftmost chart column and how many pixels of it are scrolled away.
std::pair<int, int> KvTimelineChartLeftTime(int scroll, int columnWidth);

// The rows from one to the other in tree order, both included, rows under folded rows left
// out; empty when either is not in the tree.
void KvTimelineRowsBetween(TKVItem* root, TKVItem* a, TKVItem* b, std::set<TKVItem*>& out);

// A click on a row of the tree as the selection sees it.
struct KvTimelineClick {
    bool left = true;
    bool control = false;
    bool shift = false;
    // "extraRenameTrigger" is "singleClick".
    bool renameOnSingleClick = false;
};

struct KvTimelineClickResult {
    // The active row's part is to be made current (with no current attribute).
    bool makeCurrent = false;
    // No row is active any more: nothing is to be current.
    bool clearCurrent = false;
    // The active row changed (an attribute-line click makes its part current).
    bool activeChanged = false;
    bool armRename = false;
    bool stopRename = false;
    bool rowsChanged = false;
};

// A click on the part row itself; lastClickOnPartRow is read and updated.
KvTimelineClickResult KvTimelineRowClick(KvTimelineSelection& state, TKVItem* root, TKVItem* row,
                                         const KvTimelineClick& click, bool& lastClickOnPartRow);
// A click on one of the row's attribute lines.
KvTimelineClickResult KvTimelineAttrLineClick(KvTimelineSelection& state, TKVItem* root,
                                              TKVItem* row, KvAttributeKind kind,
                                              const KvTimelineClick& click, bool& lastClickOnPartRow);

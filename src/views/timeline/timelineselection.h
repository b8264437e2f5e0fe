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

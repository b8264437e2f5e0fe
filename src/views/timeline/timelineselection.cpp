/*
 * Holds the time line's selection rules, applied to a tree of TKVItem rows and a
 * KvTimelineSelection. Chart cells sit in partCells or attrCells, with chartAttrMode telling which
 * is in use; selected rows carry their own flag, and selected attribute lines are kinds in
 * treeAttrs. One function fills a KvFrameControlSelection from this state and another restores the
 * state from it, reaching rows and the panel through hooks. The click functions call no hooks:
 * they change the state and return flags for what the caller still has to do.
 */
#include "views/timeline/timelineselection.h"

#include "views/timeline/kvitem.h"

#include "model/part/part.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {


void widen(KvFrameControlSelection& out, int frame)
{
    out.minTime = std::min(out.minTime, frame);
    out.maxTime = std::max(out.maxTime, frame);
}

void finishRange(KvFrameControlSelection& out)
{
    // Both ends count, so frames 4 to 9 give 6. With no cells, minTime is still INT_MAX and
    // maxTime INT_MIN; the test then gives 0 and avoids an overflowing subtraction.
    out.timeLength = out.minTime <= out.maxTime ? out.maxTime - out.minTime + 1 : 0;
}

void repaint(const KvTimelineSelectionHooks& hooks, bool all)
{
    if (hooks.repaint)
        hooks.repaint(all);
}

} // namespace

// The fold is stored twice, on the row and inverted on the part, so change it through here to keep
// both in step.
void KvTimelineSetChildrenFolded(TKVItem& row, bool folded)
{
    row.childrenFolded = folded;
    if (row.Part)
        row.Part->expandChildren = !folded;
}

void KvTimelineSetLinesFolded(TKVItem& row, bool folded)
{
    row.attributeLinesFolded = folded;
    if (row.Part)
        row.Part->expandAttribute = !folded;
}

// Appends to the list without clearing it. A selected row that has no part adds a null, which
// KvTimelineSetSelection skips on restore.
void KvTimelineSelectedParts(const TKVItem* root, std::list<KvPart*>& parts)
{
    KvTimelineEachRow(root, [&](const TKVItem& row) {
        if (row.selected)
            parts.push_back(row.Part);
    });
}

// Fills the record partly by lending: the attribute pointers aim into state and follow its later
// changes, while the part pointers aim at the record's own stores. Pointers with nothing to show
// are null, and the range covers only the chart cells.
bool KvTimelineGetSelection(KvTimelineSelection& state, const TKVItem* root,
                            KvFrameControlSelection& out)
{
    out.chartAttrKinds.clear();
    // Inverted limits, so that the first frame passed to widen becomes both minimum and maximum.
    out.minTime = INT_MAX;
    out.maxTime = INT_MIN;
    out.timeLength = 0;
    out.treePartSelection = nullptr;
    out.treeAttrSelection = nullptr;
    out.chartPartSelection = nullptr;
    out.chartAttrSelection = nullptr;
    // Attribute mode with no attribute cells falls through to the part cells.
    if (state.chartAttrMode && !state.attrCells.empty()) {
        out.chartAttrSelection = &state.attrCells;
        for (const auto& [kind, frame] : state.attrCells) {
            widen(out, frame);
            const int k = static_cast<int>(kind);
            if (std::find(out.chartAttrKinds.begin(), out.chartAttrKinds.end(), k) ==
                out.chartAttrKinds.end())
                out.chartAttrKinds.push_back(k);
        }
        std::sort(out.chartAttrKinds.begin(), out.chartAttrKinds.end());
        finishRange(out);
    } else if (!state.partCells.empty()) {
        out.sortedChartParts.clear();
        out.sortedChartCells.clear();
        // A record read again mostly finds the cells it holds: the store is written only when
        // they changed, so its nodes are not freed and made again.
        thread_local std::vector<KvFrameControlSelection::PartCell> cells;
        // The vector lives on between calls to keep its capacity, so the cells of the last call
        // must go first.
        cells.clear();
        for (const auto& [row, frame] : state.partCells) {
            cells.emplace_back(row->Part, frame);
            widen(out, frame);
        }
        // partCells is keyed by row, the store by part and frame; sorting puts both in the same
        // order so that the element by element comparison means something.
        std::sort(cells.begin(), cells.end());
        if (!std::equal(cells.begin(), cells.end(), out.chartPartStore.begin(),
                        out.chartPartStore.end())) {
            out.chartPartStore.clear();
            out.chartPartStore.insert(cells.begin(), cells.end());
        }
        finishRange(out);
        out.chartPartSelection = &out.chartPartStore;
    }
    out.treePartStore.clear();
    // Selected attribute lines take the place of selected rows: treePartSelection then stays null
    // and the part store empty.
    if (!state.treeAttrs.empty()) {
        out.treeAttrSelection = &state.treeAttrs;
    } else {
        KvTimelineSelectedParts(root, out.treePartStore);
        out.treePartSelection = &out.treePartStore;
    }
    out.ownsTreePartSelection = false;
    out.ownsTreeAttrSelection = false;
    out.activePart = state.active ? state.active->Part : nullptr;
    return true;
}

// Restores a record, turning its parts into rows through hooks.rowOf. Returns false when the
// record holds neither chart cells nor a tree selection; by then the active row has been replaced
// and the chart cells emptied, and no repaint is asked for.
bool KvTimelineSetSelection(KvTimelineSelection& state, TKVItem* root,
                            const KvFrameControlSelection& in, const KvTimelineSelectionHooks& hooks)
{
    auto rowOf = [&](const KvPart* part) { return part && hooks.rowOf ? hooks.rowOf(part) : nullptr; };
    TKVItem* active = rowOf(in.activePart);
    state.active = active;
    const bool tree = in.treePartSelection || in.treeAttrSelection;
    bool restoreTree = false;
    if (in.chartAttrSelection) {
        state.chartAttrMode = true;
        state.owner = active;
        // A record filled by KvTimelineGetSelection may point at this very set, in which case
        // there is nothing to copy.
        if (in.chartAttrSelection != &state.attrCells)
            state.attrCells = *in.chartAttrSelection;
        state.partCells.clear();
        restoreTree = in.restoreTreeSelection && tree;
    } else {
        state.chartAttrMode = false;
        state.owner = nullptr;
        state.partCells.clear();
        state.attrCells.clear();
        if (!in.chartPartSelection) {
            if (!tree)
                return false;
            // With no chart cells the tree is all the record holds, so it is restored even if
            // restoreTreeSelection is off.
            restoreTree = true;
        } else {
            // A copy: the record may be lent from this panel.
            const std::set<KvFrameControlSelection::PartCell> cells = *in.chartPartSelection;
            // Cells whose part has no row now are dropped.
            for (const auto& [part, frame] : cells)
                if (TKVItem* row = rowOf(part))
                    state.partCells.emplace(row, frame);
            restoreTree = in.restoreTreeSelection && tree;
        }
    }
    if (restoreTree) {
        KvTimelineEachRow(root, [](TKVItem& row) { row.selected = false; });
        std::list<KvPart*> parts;
        // An empty or absent part list falls back to the active part; if that is null too, rowOf
        // gives no row and the loop passes over it.
        if (in.treePartSelection && !in.treePartSelection->empty())
            parts = *in.treePartSelection;
        else
            parts.push_back(in.activePart);
        bool unfolded = false;
        for (KvPart* part : parts) {
            TKVItem* row = rowOf(part);
            if (!row)
                continue;
            row->selected = true;
            // Opens each folded ancestor up to the root, since one closed level is enough to hide
            // the selected row.
            for (TKVItem* up = row->parent; up; up = up->parent)
                if (up->childrenFolded) {
                    KvTimelineSetChildrenFolded(*up, false);
                    unfolded = true;
                }
        }
        TKVItem* last = parts.empty() ? nullptr : rowOf(parts.back());
        // Just the first selected kind is passed on, with the row of the last part. The other
        // branch passes -1, the value for no attribute.
        if (last && in.treeAttrSelection && !in.treeAttrSelection->empty()) {
            if (hooks.setActiveItem)
                hooks.setActiveItem(false, last, static_cast<int>(*in.treeAttrSelection->begin()));
        } else if (state.active && hooks.setActiveItem) {
            hooks.setActiveItem(false, state.active, -1);
        }
        // Called once after the whole loop, however many rows were opened.
        if (unfolded && hooks.unfolded)
            hooks.unfolded();
    }
    repaint(hooks, true);
    return true;
}

// Collapses the chart selection to one cell of the active row or attribute at the given frame:
// cells at 3 and 7 moved to 10 leave just the one at 10. An empty selection stays empty unless
// force is set, and with nothing active the result is empty.
void KvTimelineMoveChartSelection(KvTimelineSelection& state, int frame, bool force)
{
    if (state.chartAttrMode) {
        if (!force && state.attrCells.empty())
            return;
        state.attrCells.clear();
        if (state.activeAttr != -1)
            state.attrCells.emplace(static_cast<KvAttributeKind>(state.activeAttr), frame);
        return;
    }
    if (!force && state.partCells.empty())
        return;
    state.partCells.clear();
    if (state.active)
        state.partCells.emplace(state.active, frame);
}

void KvTimelineToggleChartSelection(KvTimelineSelection& state, int frame)
{
    auto toggle = [](auto& set, const auto& cell) {
        // erase returns how many cells it removed, so 0 means the cell was absent and has to be
        // added.
        if (!set.erase(cell))
            set.insert(cell);
    };
    if (state.chartAttrMode) {
        if (state.activeAttr != -1)
            toggle(state.attrCells, std::make_pair(static_cast<KvAttributeKind>(state.activeAttr), frame));
    } else if (state.active) {
        toggle(state.partCells, std::make_pair(state.active, frame));
    }
}

// Returns the length with both ends counted, so 10 to 14 gives 5, or 0 while the area is disabled.
// The ends are written even then; either pointer may be null.
int KvTimelineGetPlayArea(const KvTimelineSelection& state, int* start, int* end)
{
    if (start)
        *start = state.playAreaStart;
    if (end)
        *end = state.playAreaEnd;
    return state.playAreaEnabled ? state.playAreaEnd - state.playAreaStart + 1 : 0;
}

std::pair<int, int> KvTimelineChartLeftTime(int scroll, int columnWidth)
{
    if (columnWidth <= 0)
        return {0, 0};
    // The first column at the left edge and the pixels of it scrolled away: scroll 130 with width
    // 20 gives 6 and 10.
    return {scroll / columnWidth, scroll % columnWidth};
}

// Collects the rows from a to b inclusive, in depth-first order and whichever comes first: in A,
// B, C, D the ends C and A give A, B, C. Hidden rows are left out, yet a hidden end still opens or
// closes the range.
void KvTimelineRowsBetween(TKVItem* root, TKVItem* a, TKVItem* b, std::set<TKVItem*>& out)
{
    bool inRange = false;
    bool done = false;
    std::set<TKVItem*> found;
    std::function<void(TKVItem&)> walk = [&](TKVItem& row) {
        // The loops of the callers above still go on to their remaining children after the range
        // closes; this makes those calls return at once.
        if (done)
            return;
        const bool end = &row == a || &row == b;
        if (inRange || end) {
            if (!row.hidden)
                found.insert(&row);
            if (inRange && end) {
                done = true;
                return;
            }
            if (!inRange) {
                inRange = true;
                // With equal ends no second end will be met, so the range closes on the first.
                if (a == b) {
                    done = true;
                    return;
                }
            }
        }
        for (auto& child : row.children)
            walk(*child);
    };
    if (root && a && b)
        walk(*root);
    // If an end is null or not in the tree, the walk never completes and out stays untouched.
    if (done)
        out.insert(found.begin(), found.end());
}

namespace {

bool setSelected(TKVItem& row, bool on)
{
    const bool changed = row.selected != on;
    row.selected = on;
    return changed;
}

bool selectOnly(TKVItem* root, const std::set<TKVItem*>& rows)
{
    bool changed = false;
    // setSelected stands left of the || so that it runs for every row; the other way round, the
    // first change would stop later rows from being updated.
    KvTimelineEachRow(root, [&](TKVItem& r) { changed = setSelected(r, rows.count(&r) != 0) || changed; });
    return changed;
}

TKVItem* firstSelected(TKVItem* root)
{
    TKVItem* first = nullptr;
    KvTimelineEachRow(root, [&](TKVItem& r) {
        if (!first && r.selected)
            first = &r;
    });
    return first;
}

} // namespace

// Applies a click on a part row, which must not be null. Control toggles the row, shift selects a
// range, and a plain click selects the row alone. The former active row is kept in previous,
// because state.active is overwritten before the cases are told apart.
KvTimelineClickResult KvTimelineRowClick(KvTimelineSelection& state, TKVItem* root, TKVItem* row,
                                         const KvTimelineClick& click, bool& lastClickOnPartRow)
{
    KvTimelineClickResult result;
    TKVItem* previous = state.active;
    result.activeChanged = row != previous;
    state.active = row;
    bool endedLines = false;
    if (state.attrLineMode) {
        state.endAttrLineMode();
        endedLines = true;
        result.rowsChanged = true;
    }
    if (click.left && click.control) {
        // When attribute lines were selected on this same row, the control click just ends that
        // mode and leaves the row's flag alone.
        if (!(endedLines && !result.activeChanged)) {
            row->selected = !row->selected;
            result.rowsChanged = true;
        }
        if (row->selected) {
            state.anchor = row;
        } else if (!result.activeChanged) {
            state.anchor = row;
            // The active row was switched off, so the first row still selected takes over; if none
            // is left, active becomes null and clearCurrent is set.
            state.active = firstSelected(root);
        } else {
            // Switching off another row leaves the former active row active, though the anchor
            // still moves to the clicked one.
            state.active = previous;
            state.anchor = row;
        }
        lastClickOnPartRow = true;
        result.activeChanged = state.active != previous;
        result.makeCurrent = state.active != nullptr;
        result.clearCurrent = state.active == nullptr;
        return result;
    }
    if (click.shift) {
        // state.active is already the clicked row here, so without an anchor the range is that row
        // alone.
        TKVItem* start = state.anchor ? state.anchor : state.active ? state.active : root;
        std::set<TKVItem*> rows;
        if (start == row)
            rows.insert(row);
        else
            KvTimelineRowsBetween(root, start, row, rows);
        // selectOnly comes first in the || because it must run even when rowsChanged is already
        // true.
        result.rowsChanged = selectOnly(root, rows) || result.rowsChanged;
    } else if (!(!click.left && row->selected)) {
        const bool was = row->selected;
        result.rowsChanged = selectOnly(root, {row}) || result.rowsChanged;
        if (was && click.renameOnSingleClick) {
            // Renaming is armed by a left click on a row already selected, and only if the click
            // before was on a part row too; otherwise a pending one is stopped.
            if (!click.left || !lastClickOnPartRow)
                result.stopRename = true;
            else
                result.armRename = true;
        }
    }
    state.anchor = row;
    lastClickOnPartRow = true;
    // Leaving the attribute lines needs the row made current again even if the active row is the
    // same.
    result.makeCurrent = result.activeChanged || endedLines;
    return result;
}

// Applies a click on an attribute line of row: the row becomes the only selected one, and
// treeAttrs takes the kinds. Control toggles a kind, shift stretches from the anchor, a plain
// click keeps the one kind.
KvTimelineClickResult KvTimelineAttrLineClick(KvTimelineSelection& state, TKVItem* root,
                                              TKVItem* row, KvAttributeKind kind,
                                              const KvTimelineClick& click, bool& lastClickOnPartRow)
{
    KvTimelineClickResult result;
    result.rowsChanged = selectOnly(root, {row});
    if (row != state.active) {
        state.endAttrLineMode();
        state.active = row;
        result.activeChanged = true;
    }
    row->selected = true;
    state.attrLineMode = true;
    const int k = static_cast<int>(kind);
    if (click.control) {
        if (!state.treeAttrs.erase(kind))
            state.treeAttrs.insert(kind);
        // The clicked line becomes active and anchor even when the toggle has just removed it, so
        // a later shift click measures from here.
        state.activeAttr = state.anchorAttr = k;
    } else if (click.shift && state.activeAttr == -1) {
        if (!state.treeAttrs.count(kind))
            state.treeAttrs = {kind};
        state.activeAttr = state.anchorAttr = k;
    } else if (click.shift) {
        // Visits the kinds the row has in AttrsMerged whose numeric value lies between x and y,
        // given in either order; kinds the row lacks are never added.
        auto between = [&](int x, int y, auto fn) {
            const int lo = std::min(x, y), hi = std::max(x, y);
            for (const auto& line : row->AttrsMerged)
                if (static_cast<int>(line.first) >= lo && static_cast<int>(line.first) <= hi)
                    fn(line.first);
        };
        // The old range goes before the new one is added, with the anchor fixed. With anchor 2 and
        // active 5, a shift click on 3 removes 2 to 5 and puts back 2 and 3; a kind 6 picked
        // earlier stays.
        between(state.activeAttr, state.anchorAttr, [&](KvAttributeKind x) { state.treeAttrs.erase(x); });
        between(k, state.anchorAttr, [&](KvAttributeKind x) { state.treeAttrs.insert(x); });
        state.activeAttr = k;
    } else {
        state.treeAttrs = {kind};
        state.activeAttr = state.anchorAttr = k;
    }
    // Keeps the next click on the part row from arming a rename.
    lastClickOnPartRow = false;
    result.rowsChanged = true;
    return result;
}

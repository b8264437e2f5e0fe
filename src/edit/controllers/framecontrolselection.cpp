/*
 * Holds what is selected in the time line: parts or attributes in the tree, and cells pairing a
 * part or attribute with a frame in the chart. Each of the four containers is reached through a
 * pointer with an ownership flag, so it can be lent from elsewhere, point at a reusable store, or
 * belong to the object. The Add methods fill the containers and widen the time range, and the Get
 * methods derive ordered parts, cells and frames from them. A noted list of chart parts saves
 * repeated scans, and methods that change the part cells must drop it.
 */
#include "edit/controllers/framecontrolselection.h"

#include "edit/controllers/editorviewport.h"
#include "model/part/part.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

// Deletes only what is owned; a lent container is merely forgotten. Both variables end up cleared,
// so a second call does nothing.
template <class T> void release(T*& container, bool& owned)
{
    if (owned)
        delete container;
    container = nullptr;
    owned = false;
}

// container becomes an owned copy of source, or none: a container it owns takes the copy in
// place, reusing its nodes.
template <class T> void assignCopy(T*& container, bool& owned, const T* source)
{
    if (!source) {
        release(container, owned);
    } else if (owned) {
        *container = *source;
    } else {
        // Reached when there was no container or a lent one. The lent one is left untouched and
        // only the pointer changes.
        container = new T(*source);
        owned = true;
    }
}

// A container of its own in place of container: store's contents moved out when it points
// at store, a copy when it is lent.
template <class T> void own(T*& container, bool& owned, T* store)
{
    if (!container || owned)
        return;
    // The store is a member that gets reused, so its contents can be moved out cheaply. A
    // container lent from elsewhere belongs to someone else and has to be copied.
    container = container == store ? new T(std::move(*store)) : new T(*container);
    owned = true;
}

// For containers without a store. Null never equals an existing container, so this form copies.
template <class T> void own(T*& container, bool& owned)
{
    own(container, owned, static_cast<T*>(nullptr));
}

// Both absent, or both present and equal.
template <class T> bool sameContainer(const T* a, const T* b)
{
    // An absent container and an empty one are not equal here.
    return a == b || (a && b && *a == *b);
}

} // namespace

KvFrameControlSelection::KvFrameControlSelection() { Clear(true, true); }

KvFrameControlSelection::~KvFrameControlSelection() { Clear(true, true); }

void KvFrameControlSelection::resetRange_()
{
    // An inverted range stands for "nothing yet": the first frame then sets both ends. Frame 12
    // gives 12 to 12 and a length of 1.
    minTime = INT_MAX;
    maxTime = INT_MIN;
    timeLength = 0;
}

void KvFrameControlSelection::Clear(bool tree, bool chart)
{
    drop_(tree, chart);
    treePartStore.clear();
    chartPartStore.clear();
}

// Lets go of the containers but leaves the two stores filled, which is what Reset relies on. The
// pointers, not the stores, tell what is selected.
void KvFrameControlSelection::drop_(bool tree, bool chart)
{
    if (tree) {
        release(treePartSelection, ownsTreePartSelection);
        release(treeAttrSelection, ownsTreeAttrSelection);
    }
    if (chart) {
        release(chartPartSelection, ownsChartPartSelection);
        release(chartAttrSelection, ownsChartAttrSelection);
        resetRange_();
        sortedChartParts.clear();
        chartAttrKinds.clear();
        sortedChartCells.clear();
        m_notedSet = nullptr;
    }
}

KvFrameControlSelection* KvFrameControlSelection::Duplicate() const
{
    // The caller owns the result. The sorted lists are copied after AssignCopy because that call
    // empties them.
    auto* copy = new KvFrameControlSelection;
    copy->AssignCopy(*this);
    copy->sortedChartParts = sortedChartParts;
    copy->sortedChartCells = sortedChartCells;
    return copy;
}

// Makes deep copies, so this object does not depend on the lifetime of the other's containers. The
// sorted lists and the note are derived from the old contents and are dropped.
void KvFrameControlSelection::AssignCopy(const KvFrameControlSelection& other)
{
    if (this == &other)
        return;
    activePart = other.activePart;
    assignCopy(treePartSelection, ownsTreePartSelection, other.treePartSelection);
    assignCopy(treeAttrSelection, ownsTreeAttrSelection, other.treeAttrSelection);
    assignCopy(chartPartSelection, ownsChartPartSelection, other.chartPartSelection);
    assignCopy(chartAttrSelection, ownsChartAttrSelection, other.chartAttrSelection);
    minTime = other.minTime;
    maxTime = other.maxTime;
    timeLength = other.timeLength;
    chartAttrKinds = other.chartAttrKinds;
    sortedChartParts.clear();
    sortedChartCells.clear();
    m_notedSet = nullptr;
    restoreTreeSelection = other.restoreTreeSelection;
    keepViewSelections = other.keepViewSelections;
    // Cleared last: until the copies above were made, this object's own pointers could still refer
    // to the stores.
    treePartStore.clear();
    chartPartStore.clear();
}

// Compares single values before containers, so most differences are found without walking a set.
// The restoreTreeSelection flag and the derived lists take no part.
bool KvFrameControlSelection::HoldsCopyOf(const KvFrameControlSelection& other) const
{
    return activePart == other.activePart && minTime == other.minTime &&
           maxTime == other.maxTime && timeLength == other.timeLength &&
           keepViewSelections == other.keepViewSelections &&
           sameContainer(chartPartSelection, other.chartPartSelection) &&
           sameContainer(chartAttrSelection, other.chartAttrSelection) &&
           sameContainer(treePartSelection, other.treePartSelection) &&
           sameContainer(treeAttrSelection, other.treeAttrSelection) &&
           chartAttrKinds == other.chartAttrKinds;
}

void KvFrameControlSelection::Reset()
{
    // The next fill mostly writes the same cells: the stores keep theirs, nodes and all.
    drop_(true, true);
    activePart = nullptr;
    restoreTreeSelection = false;
    keepViewSelections = false;
}

// Makes every container present the object's own, so it can be changed or kept without touching a
// lender. Absent containers stay absent.
void KvFrameControlSelection::OwnContainers()
{
    own(treePartSelection, ownsTreePartSelection, &treePartStore);
    own(treeAttrSelection, ownsTreeAttrSelection);
    own(chartPartSelection, ownsChartPartSelection, &chartPartStore);
    own(chartAttrSelection, ownsChartAttrSelection);
    treePartStore.clear();
    chartPartStore.clear();
}

const std::vector<KvFrameControlSelection::PartCell>&
KvFrameControlSelection::GetSortedChartParts(std::vector<int>* rowIndexes) const
{
    sortedChartParts.clear();
    sortedChartCells.clear();
    if (!chartPartSelection || chartPartSelection->empty())
        return sortedChartCells;
    IModelFrameControl* timeLine = KvGetEditorViewPort().frameControl();
    // Without a time line there are no rows to order by, so the answer is empty even if cells are
    // selected.
    if (!timeLine)
        return sortedChartCells;
    // The set holds each part's cells together, frames ascending. An edit sorts the selection
    // several times: the working lists keep their storage between calls on one thread.
    thread_local std::vector<KvPart*> parts;
    thread_local std::vector<int> rows;
    thread_local std::vector<PartCell> cells;
    // One pass over the set; one part's cells, as most edits have them, need no ordering.
    KvPart* const first = chartPartSelection->begin()->first;
    bool onePart = true;
    for (const PartCell& cell : *chartPartSelection) {
        onePart = onePart && cell.first == first;
        sortedChartCells.push_back(cell);
    }
    if (onePart) {
        parts.assign(1, first);
        timeLine->visibleRowsOf(parts, rows);
        // A negative row means that the part is not visible, and its cells are left out.
        if (rows.empty() || rows[0] < 0) {
            sortedChartCells.clear();
            return sortedChartCells;
        }
        sortedChartParts.push_back(first);
        if (rowIndexes)
            rowIndexes->push_back(rows[0]);
        return sortedChartCells;
    }
    // The set-ordered cells are put aside, because the member list is now rebuilt in row order.
    cells.assign(sortedChartCells.begin(), sortedChartCells.end());
    sortedChartCells.clear();
    thread_local std::vector<std::pair<size_t, size_t>> cellsOf; // first cell and count, per part
    thread_local std::vector<size_t> order;
    parts.clear();
    cellsOf.clear();
    order.clear();
    for (size_t i = 0; i < cells.size(); ++i) {
        if (parts.empty() || parts.back() != cells[i].first) {
            parts.push_back(cells[i].first);
            // Starts a run with count 0, raised just below for this cell as well. Cells A, A, B
            // give the runs (0, 2) and (2, 1).
            cellsOf.emplace_back(i, 0);
        }
        ++cellsOf.back().second;
    }
    // Only the selected parts' rows are asked for, so the cost follows the selection, not the
    // rows of the time line.
    timeLine->visibleRowsOf(parts, rows);
    for (size_t i = 0; i < parts.size(); ++i)
        if (i < rows.size() && rows[i] >= 0)
            order.push_back(i);
    // Sorts indexes instead of parts, so that parts, rows and cellsOf keep matching positions.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return rows[a] < rows[b]; });
    sortedChartParts.reserve(order.size());
    sortedChartCells.reserve(cells.size());
    for (size_t i : order) {
        sortedChartParts.push_back(parts[i]);
        if (rowIndexes)
            rowIndexes->push_back(rows[i]);
        // A run is copied as it stands, which keeps the frames of a part ascending.
        for (size_t c = 0; c < cellsOf[i].second; ++c)
            sortedChartCells.push_back(cells[cellsOf[i].first + c]);
    }
    return sortedChartCells;
}

const std::vector<KvPart*>& KvFrameControlSelection::GetChartParts() const
{
    // Called for its side effect of filling sortedChartParts; its result is not needed.
    GetSortedChartParts(nullptr);
    return sortedChartParts;
}

// Lists each selected part once, in the order of the set, which follows the pointers and not the
// rows on screen.
void KvFrameControlSelection::findChartParts_() const
{
    m_setOrderParts.clear();
    if (!chartPartSelection)
        return;
    // The set holds each part's cells together: a part is new where it differs from the last.
    // A few steps through the part's cells, then a jump past the rest: the cost follows the
    // parts, not every cell.
    constexpr int kStepsInARun = 8;
    const std::set<PartCell>& cells = *chartPartSelection;
    for (auto it = cells.begin(); it != cells.end();) {
        KvPart* part = it->first;
        m_setOrderParts.push_back(part);
        // A part with 3 cells is passed in 3 steps; one with 500 takes 8 steps and then a single
        // search.
        for (int step = 0; it != cells.end() && it->first == part && step < kStepsInARun; ++step)
            ++it;
        if (it != cells.end() && it->first == part)
            it = cells.upper_bound({part, INT_MAX});
    }
}

bool KvFrameControlSelection::notedStands_() const
{
    // Address and size are cheap to compare but miss a change that keeps the number of cells, such
    // as shifting 4 cells to 4 other frames. Methods that alter the part cells therefore clear
    // m_notedSet themselves.
    return m_notedSet && m_notedSet == chartPartSelection && m_notedCells == m_notedSet->size();
}

const std::vector<KvPart*>& KvFrameControlSelection::ChartPartsInSetOrder() const
{
    if (!notedStands_()) {
        // The scan overwrites m_setOrderParts, so the older note, with its separate list, must not
        // count as current any more.
        m_notedSet = nullptr;
        findChartParts_();
    }
    return m_setOrderParts;
}

void KvFrameControlSelection::NoteChartParts()
{
    findChartParts_();
    // With no part cells this becomes null, and the note does not stand.
    m_notedSet = chartPartSelection;
    m_notedCells = chartPartSelection ? chartPartSelection->size() : 0;
    // Made now, with the snapshot, so that the undo it restores allocates nothing per part.
    m_notedPartList.assign(m_setOrderParts.begin(), m_setOrderParts.end());
}

const std::list<KvPart*>* KvFrameControlSelection::NotedChartPartList() const
{
    return notedStands_() ? &m_notedPartList : nullptr;
}

void KvFrameControlSelection::GetTimesInPartSelection(std::vector<int>* out,
                                                      const KvPart* part) const
{
    out->clear();
    if (!chartPartSelection)
        return;
    // Goes through the sorted cells, so a part without a visible row yields no frames. The call
    // also refills the sorted lists.
    for (const auto& [p, frame] : GetSortedChartParts(nullptr))
        if (p == part)
            out->push_back(frame);
}

void KvFrameControlSelection::GetTimesInAttrSelection(std::vector<int>* out,
                                                      KvAttributeKind kind) const
{
    out->clear();
    if (!chartAttrSelection)
        return;
    // Reads the set directly, without asking about rows. Its order gives the frames ascending.
    for (const auto& [k, frame] : *chartAttrSelection)
        if (k == kind)
            out->push_back(frame);
}

namespace {

template <class Cell>
void moveCells(std::set<Cell>& cells, int offset, int lastFrame, int& minTime, int& maxTime)
{
    // The old cells are taken out whole, so a moved cell cannot meet one that has yet to move:
    // shifting frames 3 and 4 by one gives 4 and 5.
    const std::set<Cell> before = std::move(cells);
    cells.clear();
    for (const auto& [key, frame] : before) {
        const int moved = frame + offset;
        // Cells pushed off either end are dropped, not held at the edge. With lastFrame 10 and an
        // offset of 3, frame 5 becomes 8 and frame 9 disappears.
        if (moved < 0 || moved > lastFrame)
            continue;
        cells.emplace(key, moved);
        minTime = std::min(minTime, moved);
        maxTime = std::max(maxTime, moved);
    }
}

} // namespace

void KvFrameControlSelection::MoveTimes(int offset, int lastFrame)
{
    if (!chartPartSelection && !chartAttrSelection)
        return;
    resetRange_();
    m_notedSet = nullptr;
    // Part cells take precedence; attribute cells are moved only when there is no part set.
    if (chartPartSelection)
        moveCells(*chartPartSelection, offset, lastFrame, minTime, maxTime);
    else
        moveCells(*chartAttrSelection, offset, lastFrame, minTime, maxTime);
    // If no cell survived, the range is still inverted and the length is 0. Frames 4 to 9 give 6.
    timeLength = minTime <= maxTime ? maxTime - minTime + 1 : 0;
}

void KvFrameControlSelection::AddTreePartSelection(KvPart* part)
{
    if (!treePartSelection) {
        treePartSelection = new std::list<KvPart*>;
        ownsTreePartSelection = true;
    }
    // Parts and attributes in the tree exclude each other, so adding a part drops the attributes.
    release(treeAttrSelection, ownsTreeAttrSelection);
    treePartSelection->push_back(part);
}

void KvFrameControlSelection::AddPartSelection(KvPart* part, int frame)
{
    if (!chartPartSelection) {
        chartPartSelection = new std::set<PartCell>;
        ownsChartPartSelection = true;
    }
    // A cell that is already there is not added twice. An existing set is written in place, even a
    // lent one, so OwnContainers has to come first if the lender must not see the change.
    chartPartSelection->emplace(part, frame);
    m_notedSet = nullptr;
    UpdateTimeRange(frame);
}

void KvFrameControlSelection::AddAttrSelection(KvAttributeKind kind, int frame)
{
    if (!chartAttrSelection) {
        chartAttrSelection = new std::set<AttrCell>;
        ownsChartAttrSelection = true;
    }
    chartAttrSelection->emplace(kind, frame);
    UpdateTimeRange(frame);
}

namespace {
// Sorted first, each cell goes in at the end of the set: no search down the tree for any.
template <typename Cell>
void addCells(std::set<Cell>*& set, bool& owns, std::vector<Cell>& cells, KvFrameControlSelection& range)
{
    // An empty batch creates no set, so an absent selection stays absent.
    if (cells.empty())
        return;
    if (!set) {
        set = new std::set<Cell>;
        owns = true;
    }
    // Reorders the caller's vector.
    std::sort(cells.begin(), cells.end());
    for (const Cell& cell : cells) {
        // The end is only a hint: if the set already holds greater cells, the insert falls back to
        // a search and the result is the same.
        set->insert(set->end(), cell);
        range.UpdateTimeRange(cell.second);
    }
}
} // namespace

void KvFrameControlSelection::AddPartSelections(std::vector<PartCell>& cells)
{
    m_notedSet = nullptr;
    addCells(chartPartSelection, ownsChartPartSelection, cells, *this);
}

void KvFrameControlSelection::AddAttrSelections(std::vector<AttrCell>& cells)
{
    addCells(chartAttrSelection, ownsChartAttrSelection, cells, *this);
}

void KvFrameControlSelection::UpdateTimeRange(int frame)
{
    minTime = std::min(minTime, frame);
    maxTime = std::max(maxTime, frame);
    // Both ends are included, hence the 1.
    timeLength = maxTime - minTime + 1;
}

void KvFrameControlSelection::RemoveChartSelectionExceptPart(KvPart* part)
{
    if (!chartPartSelection)
        return;
    m_notedSet = nullptr;
    // May leave an empty set instead of null, so readers have to check for both.
    std::erase_if(*chartPartSelection, [part](const PartCell& cell) { return cell.first != part; });
}

void KvFrameControlSelection::GetRulerTimes(std::vector<int>* out, bool includeCurrent) const
{
    KvEditorViewPort& views = KvGetEditorViewPort();
    IModelFrameControl* timeLine = views.frameControl();
    const int current = timeLine ? timeLine->getCurrentTime() : 0;
    const KvPlayRange range = views.playbackPlayRange();
    int end = range.end;
    if (range.on && end - range.start + 1 > 0) {
        // Cuts a range that runs past the last frame: with 100 frames, an end of 120 becomes 99.
        if (range.frameCount > 0 && end >= range.frameCount)
            end = range.frameCount - 1;
        // Keeps the frames ascending with the current one in its place. For a range of 10 to 12, a
        // current frame of 5 gives 5, 10, 11, 12, while 11 is already inside and is not repeated.
        if (includeCurrent && current < range.start) {
            out->push_back(current);
            includeCurrent = false;
        }
        for (int frame = range.start; frame <= end; ++frame) {
            out->push_back(frame);
            if (frame == current)
                includeCurrent = false;
        }
    } else {
        out->clear();
    }
    // Still set when the current frame lies after the range or no range applies, so it goes last
    // or stands alone.
    if (includeCurrent)
        out->push_back(current);
}

// Tells only which pointers are set, as in "ActivePart:exists TreePartSelection:null "; an empty
// container also reads "exists".
std::string KvFrameControlSelection::ToString() const
{
    std::string text;
    const auto entry = [&text](const char* label, const void* value) {
        text += label;
        text += value ? "exists" : "null";
        text += ' ';
    };
    entry("ActivePart:", activePart);
    entry("TreePartSelection:", treePartSelection);
    entry("TreeAttrSelection:", treeAttrSelection);
    entry("ChartPartSelection:", chartPartSelection);
    entry("ChartAttrSelection:", chartAttrSelection);
    return text;
}

namespace {
// One pointer per thread, so a selection lent on one thread is not seen by another. It does not
// own the selection.
thread_local const KvFrameControlSelection* tLentSelection = nullptr;
} // namespace

const KvFrameControlSelection* KvLendTimeLineSelection(const KvFrameControlSelection* read)
{
    // Returning the previous pointer lets lends nest: the caller passes it back when done, before
    // its own selection goes away.
    return std::exchange(tLentSelection, read);
}

const KvFrameControlSelection* KvLentTimeLineSelection() { return tLentSelection; }

// Chooses the attributes to change by what is selected, in the order part cells, attribute cells,
// the current attribute alone. An empty set counts as no selection, and with nothing to go by the
// choice is the same as for part cells.
KvChangeAttributeParams KvInterpolationChangeParams(const KvFrameControlSelection& selection,
                                                    KvAttributeKind current)
{
    KvChangeAttributeParams params;
    if (selection.chartPartSelection && !selection.chartPartSelection->empty()) {
        params.attrTarget = InterpolatableAttrs;
    } else if (selection.chartAttrSelection && !selection.chartAttrSelection->empty()) {
        params.attrTarget = SelectedAttrs;
    } else if (current != KvAttributeKind::invalid) {
        params.attrTarget = ListedAttrs;
        params.attrs = {current};
    } else {
        params.attrTarget = InterpolatableAttrs;
    }
    params.partTarget = AutoParts;
    params.timeTarget = SelectedTimes;
    return params;
}

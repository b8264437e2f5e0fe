#pragma once
// What is selected in the time line: the active part, the tree's part or attribute rows, the
// chart's key cells and the frame range they span. A plain value passed between the time line,
// the controllers and undo objects. Container pointers may point at containers this selection
// owns, at its own stores (filled by the time line) or at containers lent for its lifetime;
// an absent container and an empty one are different states.

#include "edit/controllers/changeattributeparams.h"
#include "model/attr/attributekind.h"

#include <climits>
#include <list>
#include <set>
#include <string>
#include <utility>
#include <vector>

class KvPart;

class IKvFrameControlSelection {
public:
    virtual ~IKvFrameControlSelection() = default;
};

class KvFrameControlSelection : public IKvFrameControlSelection {
public:
    using PartCell = std::pair<KvPart*, int>;
    using AttrCell = std::pair<KvAttributeKind, int>;

    KvFrameControlSelection();
    KvFrameControlSelection(const KvFrameControlSelection&) = delete;
    KvFrameControlSelection& operator=(const KvFrameControlSelection&) = delete;
    ~KvFrameControlSelection() override;

    void Clear(bool tree, bool chart);
    // The copy owns all its containers.
    KvFrameControlSelection* Duplicate() const;
    // Makes it what Duplicate() would give but for the sorted lists, left empty; the containers
    // it owns already take the copy and keep their nodes.
    void AssignCopy(const KvFrameControlSelection& other);
    // As a new one, but the lists keep their storage and the stores their contents, which no
    // container points at until a fill writes them again.
    void Reset();
    // Makes it what Duplicate() would give, in place: the stores' contents move into
    // containers it owns, lent containers are copied, owned ones stay.
    void OwnContainers();
    // Whether AssignCopy(other) would give what this holds: the same active part, containers
    // present and equal, range, attribute kinds and view flag. The sorted lists, the stores
    // and restoreTreeSelection are not compared.
    bool HoldsCopyOf(const KvFrameControlSelection& other) const;

    // The chart cells of visible parts in the time line's display order; rowIndexes, when
    // given, receives the display row of each part with cells.
    const std::vector<PartCell>& GetSortedChartParts(std::vector<int>* rowIndexes) const;
    const std::vector<KvPart*>& GetChartParts() const;
    // The parts with chart cells, each once, in the set's order: those NoteChartParts() noted,
    // while the set is the one it noted with as many cells, else found now.
    const std::vector<KvPart*>& ChartPartsInSetOrder() const;
    // Notes them for a selection kept as it is (an undo step's snapshot), so that applying it
    // again does not search the set.
    void NoteChartParts();
    // The same parts as the list the part views take, made when they were noted; null while
    // none are noted for the set as it stands.
    const std::list<KvPart*>* NotedChartPartList() const;
    void GetTimesInPartSelection(std::vector<int>* out, const KvPart* part) const;
    void GetTimesInAttrSelection(std::vector<int>* out, KvAttributeKind kind) const;
    // Moves the part cells (or, without them, the attribute cells); cells that leave
    // 0..lastFrame are dropped.
    void MoveTimes(int offset, int lastFrame);

    void AddTreePartSelection(KvPart* part);
    void AddPartSelection(KvPart* part, int frame);
    void AddAttrSelection(KvAttributeKind kind, int frame);
    // Add many cells at once; the lists are sorted in place.
    void AddPartSelections(std::vector<PartCell>& cells);
    void AddAttrSelections(std::vector<AttrCell>& cells);
    void UpdateTimeRange(int frame);
    void RemoveChartSelectionExceptPart(KvPart* part);

    // The frames marked on the time ruler: the play range, and the current frame once when
    // includeCurrent. Appends to out in the play-range case.
    void GetRulerTimes(std::vector<int>* out, bool includeCurrent) const;

    // Which of the five entries are present, for the undo debug log.
    std::string ToString() const;

    KvPart* activePart = nullptr;
    std::list<KvPart*>* treePartSelection = nullptr;
    std::set<KvAttributeKind>* treeAttrSelection = nullptr;
    std::set<PartCell>* chartPartSelection = nullptr;
    std::set<AttrCell>* chartAttrSelection = nullptr;
    int minTime = INT_MAX;
    int maxTime = INT_MIN;
    int timeLength = 0;
    std::vector<int> chartAttrKinds;
    bool restoreTreeSelection = false;
    bool keepViewSelections = false;
    bool ownsTreePartSelection = false;
    bool ownsTreeAttrSelection = false;
    bool ownsChartPartSelection = false;
    bool ownsChartAttrSelection = false;
    mutable std::vector<KvPart*> sortedChartParts;
    mutable std::vector<PartCell> sortedChartCells;
    std::list<KvPart*> treePartStore;
    std::set<PartCell> chartPartStore;

private:
    void resetRange_();
    void findChartParts_() const;
    mutable std::vector<KvPart*> m_setOrderParts;
    mutable const std::set<PartCell>* m_notedSet = nullptr;
    size_t m_notedCells = 0;
    std::list<KvPart*> m_notedPartList;
    bool notedStands_() const;
    // Clear but for the stores.
    void drop_(bool tree, bool chart);
};

// The time line's selection as an edit under way read it, before the edit changed anything:
// a snapshot taken meanwhile copies it instead of reading the time line again. Null when
// none; lending returns the one lent before.
const KvFrameControlSelection* KvLendTimeLineSelection(const KvFrameControlSelection* read);
const KvFrameControlSelection* KvLentTimeLineSelection();

// The keys an interpolation change reaches: the chart's part cells (every kind that
// interpolates), else its attribute cells, else the current attribute's (every kind without
// one), on the parts and frames of the time-line selection.
KvChangeAttributeParams KvInterpolationChangeParams(const KvFrameControlSelection& selection,
                                                    KvAttributeKind current);

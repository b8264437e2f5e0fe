/*
 * Gathers what undo steps want shown and carries it out later in one pass. The request functions
 * record in the shared gRequests: sets merge repeats, flags add up, and single slots keep the last
 * request. updateAll then runs updateView, which rebuilds and redraws, respondChangeRequests,
 * which restores what is current or selected, and updateDirty. Some slots hold borrowed pointers,
 * so their owners must withdraw them before they die. initUndoUpdeter connects the updater and the
 * context factory to the undo classes, and KvUndoRequestsAside sets the pending requests apart for
 * its own lifetime.
 */
#include "edit/undo/undoupdater.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/previewrequest.h"
#include "edit/controllers/viewcontroller.h"
#include "edit/undo/undocontext.h"
#include "foundation/log/log.h"
#include "foundation/thread/criticalsection.h"
#include "model/anim/animation.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/partanime.h"
#include "foundation/log/assert.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/object/atomgone.h"
#include "model/object/object.h"
#include "model/options/option.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "model/sequence/sequence.h"
#include "model/undo/undoobject.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// A set of pending requests kept as a vector, in the order std::set gives, that keeps its
// capacity from one pass to the next: nearly every step asks again for a part. Requests out
// of order wait at the end and are sorted in at once when read, so that asking for many
// parts costs what the set cost.
template <class T> class RequestSet {
public:
    // The repeat of the last request, the usual case, costs a compare: the rest stays out of
    // line.
    void insert(T value)
    {
        // Compares with the last item stored, which need not be the last request: a repeat that
        // add_ finds elsewhere leaves the back as it was.
        if (!m_items.empty() && m_items.back() == value)
            return;
        add_(value);
    }
    bool empty() const { return m_items.empty(); }
    size_t size()
    {
        // Sorted in first, so that repeats waiting at the end are not counted.
        settle_();
        return m_items.size();
    }
    // In order, each once.
    const std::vector<T>& items()
    {
        settle_();
        return m_items;
    }
    // Hands the items, in order and each once, to f, leaving none pending. What f asks for
    // meanwhile stays pending; the capacity is kept.
    template <class F> void handOver(F&& f)
    {
        settle_();
        std::vector<T> handed;
        // The items move to a local vector before f runs, so that f may insert again without
        // disturbing the list it is reading.
        handed.swap(m_items);
        m_sorted = 0;
        f(std::as_const(handed));
        handed.clear();
        // Gives the old capacity back only if f asked for nothing; otherwise the new requests stay
        // and the old vector is freed.
        if (m_items.empty())
            m_items.swap(handed);
    }
    void clear()
    {
        m_items.clear();
        m_sorted = 0;
    }

    // As iterating a std::set: a request added by a callee is visited when it sorts after
    // the one being handled.
    template <class F> void forEach(F&& f)
    {
        settle_();
        for (size_t at = 0; at < m_items.size();) {
            // A copy, not a reference: f may insert and make the vector move its items.
            const T value = m_items[at];
            f(value);
            settle_();
            // The position is searched anew because the insertions may have shifted it. With 2 and
            // 5 pending, if handling 2 adds 1 and 3, the list becomes 1, 2, 3, 5 and the loop goes
            // on at 3; the 1 is not visited.
            at = size_t(std::upper_bound(m_items.begin(), m_items.end(), value, std::less<T>()) -
                        m_items.begin());
        }
    }

private:
    [[gnu::noinline]] void add_(T value)
    {
        // The cheap case: the vector is wholly sorted and the value belongs after its last item,
        // so it is appended without breaking the order. std::less is used because it orders
        // unrelated pointers, which the plain operator does not promise.
        if (m_items.empty() || (m_sorted == m_items.size() && std::less<T>()(m_items.back(), value))) {
            // Counts the new item as sorted. In an empty vector m_sorted is 0 and becomes 1, so a
            // first item is sorted by itself.
            m_sorted += m_sorted == m_items.size();
            m_items.push_back(value);
            return;
        }
        // An undo asks again for what its children asked for, in the same order: a repeat of
        // the first request, or of the one after the repeat found last, is kept once as it
        // comes, in order or not.
        size_t at = m_repeat + 1;
        // m_repeat is only a guess and survives clear(), so it is checked against the size and the
        // value before use. The vector is not empty here, which makes index 0 valid as the
        // fallback.
        if (at >= m_items.size() || m_items[at] != value)
            at = 0;
        // A search is possible only while no unsorted items wait. It cannot run off the end: the
        // value is neither equal to the last item nor above it, so lower_bound stops at that item
        // or before it.
        if (m_items[at] != value && m_sorted == m_items.size())
            at = size_t(std::lower_bound(m_items.begin(), m_items.end(), value, std::less<T>()) -
                        m_items.begin());
        if (m_items[at] == value) {
            m_repeat = at;
            return;
        }
        // Leaves m_sorted behind the size, which tells settle_ that there is work. The value may
        // repeat one not found above; sortIn_ removes it.
        m_items.push_back(value);
    }
    // Inline only the test: the sorting would be copied into every loop that reads.
    void settle_()
    {
        if (m_sorted != m_items.size())
            sortIn_();
    }
    [[gnu::noinline]] void sortIn_()
    {
        // Splits the vector into the sorted head and the items that came out of order. With 3, 7
        // sorted and 5, 3 waiting, the tail runs downwards and is reversed to 3, 5, the merge
        // gives 3, 3, 5, 7, and unique leaves 3, 5, 7 with m_sorted at 3.
        const auto middle = m_items.begin() + ptrdiff_t(m_sorted);
        // Objects made one after another are often asked for from the last made back.
        if (std::is_sorted(middle, m_items.end(), std::greater<T>()))
            std::reverse(middle, m_items.end());
        else
            std::sort(middle, m_items.end(), std::less<T>());
        std::inplace_merge(m_items.begin(), middle, m_items.end(), std::less<T>());
        // unique needs equal items side by side, so it has to follow the merge.
        m_items.erase(std::unique(m_items.begin(), m_items.end()), m_items.end());
        m_sorted = m_items.size();
    }

    std::vector<T> m_items;
    size_t m_sorted = 0; // the items before this are in order, without repeats
    size_t m_repeat = 0; // where the last repeat was found
};

// Pending requests, shared by every caller until a pass consumes them.
struct Requests {
    // INT_MIN stands for no request, which leaves negative frames usable.
    int time = INT_MIN;
    // Separate flags mark a request where null is itself a valid wish, such as having no current
    // part.
    bool hasPart = false;
    KvPart* part = nullptr;
    // -1 stands for no request.
    int attribute = -1;
    unsigned attributeFlags = 0;
    bool hasAnimation = false;
    KvAnimation* animation = nullptr;
    bool hasCell = false;
    KvCell* cell = nullptr;
    bool hasCellMap = false;
    KvCellMap* cellMap = nullptr;
    // Borrowed from whoever asked; it must stay valid until the pass applies it or it is
    // withdrawn.
    const KvFrameControlSelection* selection = nullptr;
    // Who asked for selection, to withdraw it.
    const void* selectionBy = nullptr;
    bool hasSetupMode = false;
    bool setupMode = false;
    bool rebuildModel = false;
    // Flags of several requests add up: 1 from one caller and 4 from another give 5, and the pass
    // honours both.
    unsigned rebuildModelFlags = 0;
    bool redrawAnime = false;
    unsigned redrawAnimeFlags = 0;
    RequestSet<KvPart*> redrawParts;
    std::set<KvAttrKeyList*> updateKeyLists;
    // After a pass the set keeps the lists it handed to the views, as none pending: the next
    // step nearly always asks for the same list again, and then the set stands as it is.
    bool updateKeyListsHanded = false;
    KvAttrKeyList* lastUpdateKeyList = nullptr; // pending in updateKeyLists, or null
    RequestSet<KvAttrKeyList*> invalidateKeyLists;
    RequestSet<KvPart*> redrawPartAnimes;
    RequestSet<KvPartAnime*> invalidatePartAnimes;
    bool rebuildAnimeSettings = false;
    unsigned rebuildAnimeSettingsFlags = 0;
    bool hasPlayRange = false;
    // A copy, so the caller's range may go before the pass runs.
    KvAnimationSettings::PlayArea playRange;
    // In the order asked for, sorted and made unique when answered: a paste asks for a key at a
    // time, and a tree node for each would cost more than the key itself.
    std::vector<std::tuple<KvPart*, KvAttributeKind, int>> keySelection;
    bool replaceKeySelection = false;
    RequestSet<KvCell*> redrawCells;
    const std::vector<KvTag>* cellTagList = nullptr;
    bool hasCellTagList = false;
    bool updateProjectSettings = false;
    KvObject* projectItem = nullptr;
    // Single slots: a second add or removal before the pass replaces the first.
    KvObject* addParent = nullptr;
    KvObject* added = nullptr;
    KvObject* removeParent = nullptr;
    KvObject* removed = nullptr;
    RequestSet<KvPartAnime*> validatePartAnimes;
    KvCellMap* redrawCellMap = nullptr;
    KvCellMap* rebuildCellList = nullptr;
    bool hasAutoWeight = false;
    bool autoWeight = false;
    // Borrowed like selection, with null for no request; an empty vector is a real request to
    // select no cells.
    const std::vector<KvCell*>* cellListSelection = nullptr;
    KvAttrKeyList* curveEditorKeyList = nullptr;
    const CurveEditorContext* curveEditorContext = nullptr;
    bool hasProjectItem = false;
    KvObject* selectedItem = nullptr;
    bool hasSequence = false;
    KvSequence* sequence = nullptr;
    KvProject* projectTree = nullptr;
    // Set by the requests a step seldom makes, which the pass then looks for: a superset,
    // never cleared while one may be pending.
    bool seldom = false;
    // Set by every request that respondChangeRequests answers: a superset, as seldom.
    bool changes = false;
};

Requests gRequests;

Requests& pending() { return gRequests; }

// The pending requests, for one of the kinds the pass looks at only when this was called.
Requests& pendingSeldom()
{
    // A request answered in updateProjectViews, updateAnimeSettingsViews or updateCellViews has to
    // be recorded through here. Recorded through pending() alone, it would wait until some other
    // seldom request made the pass look.
    gRequests.seldom = true;
    return gRequests;
}

// The pending requests, for a change of what is current or selected.
Requests& pendingChange()
{
    // The counterpart for respondChangeRequests, which returns at once when this mark is not set.
    gRequests.changes = true;
    return gRequests;
}

// The nodes of the key-list set a pass emptied, for the next step's requests: nearly every
// step asks again for a key list, and the set is handed to the views as it is.
template <class T> std::vector<typename std::set<T>::node_type>& spareNodes()
{
    // One list for each element type, kept for the life of the program; clearRequests bounds its
    // length.
    static std::vector<typename std::set<T>::node_type> nodes;
    return nodes;
}

// The bound on spare nodes, and also the size up to which updateView leaves a handed set standing.
constexpr size_t kMostSpareNodes = 64;

template <class T> void insertRequest(std::set<T>& set, T value)
{
    auto& spare = spareNodes<T>();
    // Finds the first entry not below the value. If the value is not below that entry either, the
    // two are equal and the request is already pending; otherwise the position serves as the hint
    // for the insert.
    const auto at = set.lower_bound(value);
    if (at != set.end() && !(value < *at))
        return;
    if (spare.empty()) {
        set.insert(at, value);
        return;
    }
    auto node = std::move(spare.back());
    spare.pop_back();
    // The node is outside a set at this moment, so its key may be changed without harming an
    // order.
    node.value() = value;
    set.insert(at, std::move(node));
}

template <class T> void clearRequests(std::set<T>& set)
{
    auto& spare = spareNodes<T>();
    // With 100 entries and no spares yet, 64 nodes are set aside and the clear below frees the
    // other 36.
    while (!set.empty() && spare.size() < kMostSpareNodes)
        spare.push_back(set.extract(set.begin()));
    set.clear();
}

bool sDebug = false;
std::unique_ptr<KvUndoUpdater> sUpdater;

unsigned long long addr(const void* p) { return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)); }

const char* tagOf(int kind)
{
    if (kind < 0 || kind > 48)
        return "none";
    return KvToString(static_cast<KvAttributeKind>(kind)).c_str();
}

void debugLineOn(const char* operation, const char* format, ...) __attribute__((format(printf, 2, 3)));
void debugLineOn(const char* operation, const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    // The size given to vsnprintf cuts a long line at 511 characters and its terminator instead of
    // overrunning the buffer.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    KvLog(DBG, "%s() %s", operation, text);
}

// Every request of every step passes here: with the log off (as nearly always) its values
// are neither computed nor passed.
#define KV_UNDO_DEBUG_LINE(...)                                                                             \
    do {                                                                                           \
        if (sDebug)                                                                                \
            debugLineOn(__VA_ARGS__);                                                              \
    } while (0)

} // namespace

void KvUndoUpdater::requestRebuildModel(KvModel* model, unsigned flags)
{
    KV_UNDO_DEBUG_LINE(__func__, "model:%llx flags:%x", addr(model), flags);
    pending().rebuildModel = true;
    // Added to the flags already pending, so a later request cannot take back what an earlier one
    // asked for.
    pending().rebuildModelFlags |= flags;
}

void KvUndoUpdater::requestRedrawPart(KvPart* part)
{
    KV_UNDO_DEBUG_LINE(__func__, "%llx", addr(part));
    pending().redrawParts.insert(part);
}

void KvUndoUpdater::requestRedrawAnime(unsigned flags)
{
    KV_UNDO_DEBUG_LINE(__func__, "%x", flags);
    pending().redrawAnime = true;
    pending().redrawAnimeFlags |= flags;
}

void KvUndoUpdater::requestRedrawPartAnime(KvPart* part)
{
    KV_UNDO_DEBUG_LINE(__func__, "%llx", addr(part));
    pending().redrawPartAnimes.insert(part);
}

void KvUndoUpdater::requestRebuidAnimeSettings(unsigned flags)
{
    KV_UNDO_DEBUG_LINE(__func__, "%x", flags);
    pendingSeldom().rebuildAnimeSettings = true;
    pendingSeldom().rebuildAnimeSettingsFlags |= flags;
}

void KvUndoUpdater::requestUpdatePlaybackRange(const KvAnimationSettings::PlayArea* info)
{
    KV_MUST_EXIST(info);
    KV_UNDO_DEBUG_LINE(__func__, "range:%llx {on:%d start:%d end:%d}", addr(info), info->isON ? 1 : 0,
              info->start, info->end);
    pendingSeldom().hasPlayRange = true;
    // Copied here, unlike the selection requests, which keep the caller's pointer.
    pendingSeldom().playRange = *info;
}

void KvUndoUpdater::requestInvalidatePartAnime(KvPartAnime* partAnime)
{
    KV_UNDO_DEBUG_LINE(__func__, "%llx", addr(partAnime));
    pendingSeldom().invalidatePartAnimes.insert(partAnime);
}

void KvUndoUpdater::requestValidatePartAnime(KvPartAnime* partAnime)
{
    KV_UNDO_DEBUG_LINE(__func__, "%llx", addr(partAnime));
    pendingSeldom().validatePartAnimes.insert(partAnime);
}

void KvUndoUpdater::requestRedrawCellMap(KvCellMap* cellMap)
{
    KV_UNDO_DEBUG_LINE(__func__, "%llx", addr(cellMap));
    pendingSeldom().redrawCellMap = cellMap;
}

void KvUndoUpdater::requestRebuildCellList(KvCellMap* cellMap)
{
    KV_UNDO_DEBUG_LINE(__func__, "%llx", addr(cellMap));
    pendingSeldom().rebuildCellList = cellMap;
}

void KvUndoUpdater::requestChangeAutoWeightMode(bool on)
{
    KV_UNDO_DEBUG_LINE(__func__, "%d", on ? 1 : 0);
    pendingChange().hasAutoWeight = true;
    pendingChange().autoWeight = on;
}

// Keeps the pointer, not the cells. KvUndoContext passes the address of its own list and withdraws
// it in its destructor.
void KvUndoUpdater::requestChangeCellListSelection(const std::vector<KvCell*>* cells)
{
    KV_UNDO_DEBUG_LINE(__func__, "%llx", addr(cells));
    pendingChange().cellListSelection = cells;
}

// Clears the request only if it is still this one; a newer request from another context has
// replaced the pointer and must stay.
void KvUndoUpdater::withdrawCellListSelection(const std::vector<KvCell*>* cells)
{
    if (pending().cellListSelection == cells)
        pending().cellListSelection = nullptr;
}

void KvUndoUpdater::requestChangeCurveEditorKeyList(KvAttrKeyList* list)
{
    KV_UNDO_DEBUG_LINE(__func__, "%llx", addr(list));
    pendingChange().curveEditorKeyList = list;
}

void KvUndoUpdater::requestRedrawCell(KvCell* cell)
{
    KV_UNDO_DEBUG_LINE(__func__, "%llx", addr(cell));
    pendingSeldom().redrawCells.insert(cell);
}

void KvUndoUpdater::requestUpdateCellTagList(const std::vector<KvTag>* tags)
{
    // The flag, not the pointer, marks the request, so a null list also reaches the view.
    pendingSeldom().hasCellTagList = true;
    pendingSeldom().cellTagList = tags;
}

void KvUndoUpdater::requestUpdateProjectSettings()
{
    KV_UNDO_DEBUG_LINE(__func__, "%s", "");
    pendingSeldom().updateProjectSettings = true;
}

void KvUndoUpdater::requestAddProjectItem(KvObject* parent, KvObject* added)
{
    KV_UNDO_DEBUG_LINE(__func__, "parent:%llx added:%llx", addr(parent), addr(added));
    pendingSeldom().addParent = parent;
    pendingSeldom().added = added;
}

void KvUndoUpdater::requestRemoveProjectItem(KvObject* removed)
{
    KV_UNDO_DEBUG_LINE(__func__, "removed:%llx", addr(removed));
    pendingSeldom().removed = removed;
}

void KvUndoUpdater::requestRemoveProjectItem(KvObject* parent, KvObject* removed)
{
    KV_UNDO_DEBUG_LINE(__func__, "parent:%llx removed:%llx", addr(parent), addr(removed));
    pendingSeldom().removeParent = parent;
    pendingSeldom().removed = removed;
}

void KvUndoUpdater::requestUpdateProjectTree(KvProject* project)
{
    KV_UNDO_DEBUG_LINE(__func__, "%llx", addr(project));
    pendingSeldom().projectTree = project;
}

void KvUndoUpdater::requestUpdateProjectItem(KvObject* item)
{
    KV_UNDO_DEBUG_LINE(__func__, "%llx", addr(item));
    pendingSeldom().projectItem = item;
}

void KvUndoUpdater::requestChangeCurrentSequence(KvSequence* sequence)
{
    KV_UNDO_DEBUG_LINE(__func__, "%llx", addr(sequence));
    pendingChange().hasSequence = true;
    pendingChange().sequence = sequence;
}

void KvUndoUpdater::requestAddKeySelection(KvPart* part, KvAttributeKind kind, int frame,
                                           bool replace)
{
    KV_UNDO_DEBUG_LINE(__func__, "%llx kind=%s time=%d", addr(part), tagOf(static_cast<int>(kind)), frame);
    pendingChange().keySelection.emplace_back(part, kind, frame);
    // The last request decides for the whole batch: if the first key asks to replace and the
    // second does not, nothing is replaced in the time line.
    pendingChange().replaceKeySelection = replace;
}

namespace {

// A step asks for the same key list many times: the last list found alive, and how many atoms
// had gone then. While none has gone since, it is still alive.
const KvAttrKeyList* sLastAliveKeyList = nullptr;
uint64_t sGoneThen = 0;

// An unchanged count of gone atoms proves that the remembered list still exists, which saves the
// lookup. Once the count has moved, the lookup runs again, even if the address is the same, since
// a different object could live there by now.
bool keyListAlive(const KvAttrKeyList* list)
{
    const uint64_t gone = KvGoneAtomCount();
    if (list == sLastAliveKeyList && gone == sGoneThen)
        return true;
    if (!KvAtom::isAlive(list))
        return false;
    sLastAliveKeyList = list;
    sGoneThen = gone;
    return true;
}

[[gnu::noinline]] void updateKeyList(KvAttrKeyList* list)
{
    // Liveness first: a deleted list must not be read.
    if (!keyListAlive(list)) {
        KvLog(WRN, "The key list requested is already deleted, so transfer to invalidate.");
        // The views have to drop such a list rather than read it, so the request changes its kind
        // instead of being lost.
        KvUndoUpdater::requestInvalidateKeyList(list);
    } else if (list->isDeleting()) {
        KvLog(WRN, "The key list requested is deleting, so transfer to invalidate.");
        KvUndoUpdater::requestInvalidateKeyList(list);
    } else {
        Requests& r = pending();
        // A handed set is left over from the last pass and not pending. Clearing the mark here
        // makes whatever is in the set count as pending from now on, so each way out must leave
        // just the right lists in it.
        if (std::exchange(r.updateKeyListsHanded, false)) {
            // The common case: the leftover is exactly the list asked for, so it becomes pending
            // again without touching the set.
            if (r.updateKeyLists.size() == 1 && *r.updateKeyLists.begin() == list) {
                r.lastUpdateKeyList = list;
                return;
            }
            // The leftovers were shown in the last pass and would be updated again for nothing;
            // their nodes go to the spares that insertRequest draws on next.
            clearRequests(r.updateKeyLists);
        }
        insertRequest(r.updateKeyLists, list);
        r.lastUpdateKeyList = list;
    }
}

} // namespace

void KvUndoUpdater::requestUpdateKeyList(KvAttrKeyList* list)
{
    KV_UNDO_DEBUG_LINE(__func__, "%llx", addr(list));
    // Nearly always the list asked for last, still alive and already pending.
    if (list == pending().lastUpdateKeyList && list == sLastAliveKeyList &&
        KvGoneAtomCount() == sGoneThen && !list->isDeleting())
        return;
    updateKeyList(list);
}

void KvUndoUpdater::requestInvalidateKeyList(KvAttrKeyList* list)
{
    KV_UNDO_DEBUG_LINE(__func__, "%llx", addr(list));
    // Invalidation wins over a pending update, because the curve editor must not be told to
    // refresh a list it is about to drop. The steps below remove each trace of the update request.
    Requests& r = pendingSeldom();
    r.invalidateKeyLists.insert(list);
    // Without this the short way in requestUpdateKeyList would take a later request for the list
    // as already pending and skip it.
    if (r.lastUpdateKeyList == list)
        r.lastUpdateKeyList = nullptr;
    // Lists left from the last pass are not pending. They are dropped whole, so that the erase
    // below finds only real requests and no pointer to this list stays behind.
    if (std::exchange(r.updateKeyListsHanded, false))
        clearRequests(r.updateKeyLists);
    if (r.updateKeyLists.erase(list))
        KV_UNDO_DEBUG_LINE(__func__, "%s",
                  "The key list requested update is invalidated, so the update will be ignored.");
}

void KvUndoUpdater::requestChangeCurrentTime(int frame)
{
    KV_UNDO_DEBUG_LINE(__func__, "%d", frame);
    pendingChange().time = frame;
}

int KvUndoUpdater::getRequestedChangeCurrentTime() { return pending().time; }

void KvUndoUpdater::requestChangeCurrentPart(KvPart* part)
{
    KV_UNDO_DEBUG_LINE(__func__, "%llx", addr(part));
    pendingChange().hasPart = true;
    pendingChange().part = part;
}

// Bits 1 and 2 of the flags become the second and third arguments of SetCurrentAttribute.
// KvUndoContext passes 2, which gives false and true, as in its own restoreToCurrent. A later
// request replaces the flags and does not add to them.
void KvUndoUpdater::requestChangeCurrentAttribute(KvAttributeKind kind, unsigned flags)
{
    KV_UNDO_DEBUG_LINE(__func__, "attr:%s flags:%x", tagOf(static_cast<int>(kind)), flags);
    pendingChange().attribute = static_cast<int>(kind);
    pendingChange().attributeFlags = flags;
}

void KvUndoUpdater::requestChangeCurrentAnime(KvAnimation* animation)
{
    KV_UNDO_DEBUG_LINE(__func__, "%llx", addr(animation));
    pendingChange().hasAnimation = true;
    pendingChange().animation = animation;
}

void KvUndoUpdater::requestChangeCurrentCell(KvCell* cell)
{
    KV_UNDO_DEBUG_LINE(__func__, "%llx", addr(cell));
    pendingChange().hasCell = true;
    pendingChange().cell = cell;
}

void KvUndoUpdater::requestChangeCurrentCellMap(KvCellMap* cellMap)
{
    KV_UNDO_DEBUG_LINE(__func__, "%llx", addr(cellMap));
    pendingChange().hasCellMap = true;
    pendingChange().cellMap = cellMap;
}

void KvUndoUpdater::requestChangeProjectItem(KvObject* item)
{
    KV_UNDO_DEBUG_LINE(__func__, "%llx", addr(item));
    pendingChange().hasProjectItem = true;
    pendingChange().selectedItem = item;
}

void KvUndoUpdater::requestChangeFlameControlSelection(const KvFrameControlSelection* selection,
                                                       const void* by)
{
    KV_UNDO_DEBUG_LINE(__func__, "%llx", addr(selection));
    // Nothing picked (cell-map or mesh work) is no fault; picked parts without the active one
    // are.
    const auto picked = [](const auto* set) { return set && !set->empty(); };
    // Only reported: the selection is still recorded and applied below.
    if (selection && !selection->activePart &&
        (picked(selection->treePartSelection) || picked(selection->chartPartSelection) ||
         picked(selection->chartAttrSelection)))
        KvLog(ERR, "fcSelection.ActivePart = null");
    Requests& r = pendingChange();
    r.selection = selection;
    // Contexts may share one snapshot, so the pointer to the selection does not tell who asked.
    // With the asking context noted, a dying context cannot withdraw a request that another one
    // made for the same snapshot. Without a name the selection stands for itself.
    r.selectionBy = by ? by : selection;
}

void KvUndoUpdater::requestChangeSetupMode(bool on)
{
    KV_UNDO_DEBUG_LINE(__func__, "%d", on ? 1 : 0);
    pendingChange().hasSetupMode = true;
    pendingChange().setupMode = on;
}

void KvUndoUpdater::requestChangeCurveEditorContext(const CurveEditorContext* context)
{
    KV_UNDO_DEBUG_LINE(__func__, "%llx", addr(context));
    pendingChange().curveEditorContext = context;
}

void KvUndoUpdater::withdrawCurveEditorContext(const CurveEditorContext* context)
{
    if (pending().curveEditorContext == context)
        pending().curveEditorContext = nullptr;
}

void KvUndoUpdater::withdrawFrameControlSelection(const void* by)
{
    Requests& r = pending();
    // Compares the asker, not the selection, and leaves a request made since by someone else in
    // place.
    if (r.selection && r.selectionBy == by) {
        r.selection = nullptr;
        r.selectionBy = nullptr;
    }
}

void KvUndoUpdater::withdrawSequence(const KvSequence* sequence)
{
    // A sequence can wait in three slots: as the one to make current, as the tree item to rename
    // and as the item just added. Each is compared by itself, so requests for other objects stay.
    Requests& r = pending();
    if (r.hasSequence && r.sequence == sequence) {
        r.hasSequence = false;
        r.sequence = nullptr;
    }
    if (r.projectItem == sequence)
        r.projectItem = nullptr;
    if (r.added == sequence)
        r.addParent = r.added = nullptr;
}

// Returns the former setting, so that a caller can put it back afterwards.
bool KvUndoUpdater::setDebugLogEnabled(bool on) { return std::exchange(sDebug, on); }
bool KvUndoUpdater::debugLogEnabled() { return sDebug; }

namespace {

// The kinds a step seldom asks for, out of the pass's way: the pass that finds none
// runs through compact code. Their debug lines name the pass.
[[gnu::noinline]] void rebuildModelViews(Requests& r, KvEditorViewPort& views, bool& recreateTree,
                                         bool& keepFold, bool& keepChart)
{
    // Takes the three bits apart for the time line, which updateView rebuilds later: 5 means a new
    // tree and a kept chart selection, while the fold state is not kept.
    recreateTree = r.rebuildModelFlags & 1;
    keepFold = r.rebuildModelFlags & 2;
    keepChart = r.rebuildModelFlags & 4;
    // Reset before the views are called, so a rebuild asked for by one of them stays pending for
    // the next pass.
    r.rebuildModel = false;
    r.rebuildModelFlags = 0;
    KV_UNDO_DEBUG_LINE("updateView",
                       "hasRequestRebuildModel recreateTree:%d keepCloseState:%d keepChartSelection:%d",
                       recreateTree, keepFold, keepChart);
    KV_UNDO_DEBUG_LINE("updateView", "%s", "rebuildAnimeState");
    views.playbackRebuild();
    KvRequestPreviewRebuild();
    views.weightDialogUpdate();
}

[[gnu::noinline]] void updateProjectViews(Requests& r, KvEditorViewPort& views, KvProject* project)
{
    // A settings update stands in for the tree and item requests, which are dropped below
    // unanswered. Without a project only the visibility in the main window is brought up to date.
    if (r.updateProjectSettings) {
        KV_UNDO_DEBUG_LINE("updateView", "updateProjectSettings project:%llx", addr(project));
        if (project)
            views.updateProjectSettings(project);
        views.mainWindowUpdateVisibility();
        r.updateProjectSettings = false;
        r.projectTree = nullptr;
        r.projectItem = nullptr;
    } else {
        if (r.projectTree) {
            KV_UNDO_DEBUG_LINE("updateView", "%s", "updateProject");
            views.projectTreeRebuild(r.projectTree, true);
            r.projectTree = nullptr;
        }
        // An object deleted since the request has no entry left.
        KvObject* item = std::exchange(r.projectItem, nullptr);
        // The slot may outlive its object, so liveness is asked before the cast and the name read
        // from it.
        if (item && KvAtom::isAlive(item)) {
            KV_UNDO_DEBUG_LINE("updateView", "updateProjectItem %llx", addr(item));
            if (auto* sequence = dynamic_cast<KvSequence*>(item)) {
                KV_UNDO_DEBUG_LINE("updateView", "%s", "  SetCurrentSequence");
                // A sequence is made current as well, before its entry in the tree gets the name.
                gController.SetCurrentSequence(sequence);
            }
            views.projectTreeRenameObject(item, item->name());
        }
    }
    // Tested on both fields, since a step that adds a top-level item passes a null parent. The
    // addition comes before the removal, so a pass holding both shows the new entry first.
    if (r.addParent || r.added) {
        KV_UNDO_DEBUG_LINE("updateView", "addProjectItem parent:%llx add:%llx", addr(r.addParent), addr(r.added));
        views.projectTreeAddObject(r.addParent, r.added);
        r.addParent = r.added = nullptr;
    }
    if (r.removed) {
        KV_UNDO_DEBUG_LINE("updateView", "removeProjectItem parent:%llx remove:%llx", addr(r.removeParent),
                  addr(r.removed));
        views.projectTreeRemoveObject(r.removeParent, r.removed);
        r.removeParent = r.removed = nullptr;
    }
    // Cleared after the view has been told, together with the borrowed pointer, so that no later
    // pass can follow it.
    if (r.hasCellTagList) {
        KV_UNDO_DEBUG_LINE("updateView", "updateCellTagList %llx", addr(r.cellTagList));
        views.updateCellTagList(r.cellTagList);
        r.hasCellTagList = false;
        r.cellTagList = nullptr;
    }
}

// Invalidated key lists or part animations: each named in the debug log, then handed on.
template <class T, class Hand> void handInvalidated(const char* what, RequestSet<T*>& items, Hand hand)
{
    KV_UNDO_DEBUG_LINE("updateView", "%s count:%d", what, int(items.size()));
    if (sDebug)
        for (T* item : items.items())
            KV_UNDO_DEBUG_LINE("updateView", "  0x%llx", addr(item));
    // The request set is emptied before the view runs, so an invalidation asked for from inside
    // the view is kept for later.
    items.handOver(hand);
}

[[gnu::noinline]] void updateAnimeSettingsViews(Requests& r, KvEditorViewPort& views,
                                                KvAnimation* animation, bool& keepFold,
                                                bool& recreateTree)
{
    if (r.rebuildAnimeSettings) {
        KV_UNDO_DEBUG_LINE("updateView", "rebuidAnimeSettings curAnime:%llx", addr(animation));
        views.layoutInfoRebuild(animation);
        // Bit 1 asks for the attribute panel too; the layout information is rebuilt either way.
        if (r.rebuildAnimeSettingsFlags & 1) {
            KV_UNDO_DEBUG_LINE("updateView", "%s", "  updateAttr");
            views.attributePanelUpdateAvailability();
        }
        if (animation) {
            views.playbackSetLoop(animation->settings.loop);
            views.setCommandChecked("AnimeToggleLoop", animation->settings.loop);
        }
        r.rebuildAnimeSettings = false;
        r.rebuildAnimeSettingsFlags = 0;
        // Only notes what the time line needs. updateView rebuilds it once, after the other
        // requests have had their say.
        keepFold = true;
        recreateTree = true;
    }
    if (r.hasPlayRange) {
        KV_UNDO_DEBUG_LINE("updateView", "updatePlaybackRange isON:%d", r.playRange.isON ? 1 : 0);
        r.hasPlayRange = false;
        // Playback and the time line's play area alike.
        if (r.playRange.isON)
            gController.SetPlayRange(r.playRange.start, r.playRange.end);
        else
            gController.ClearPlayRange();
    }
    // Comes before updateView hands over the updated lists, so the curve editor has let go of
    // dropped lists by then.
    if (!r.invalidateKeyLists.empty())
        handInvalidated("invalidateKeyLists", r.invalidateKeyLists,
                        [&](const auto& lists) { views.curveEditorInvalidateKeyLists(lists); });
}

[[gnu::noinline]] void updateCellViews(Requests& r, KvEditorViewPort& views, KvProject* project)
{
    if (!r.validatePartAnimes.empty()) {
        KV_UNDO_DEBUG_LINE("updateView", "ValidatePartAnime count:%d", int(r.validatePartAnimes.size()));
        r.validatePartAnimes.clear();
    }
    if (!r.invalidatePartAnimes.empty())
        handInvalidated("invalidatePartAnime", r.invalidatePartAnimes,
                        [&](const auto& animes) { views.curveEditorInvalidatePartAnimes(animes); });
    // Taken out of its slot before the work, so a request made meanwhile is not wiped. A map that
    // is not current is passed over, as the views rebuilt here show the current one.
    if (KvCellMap* map = std::exchange(r.redrawCellMap, nullptr)) {
        KV_UNDO_DEBUG_LINE("updateView", "redrawCellMap %llx", addr(map));
        if (project && map == project->currentCellMap()) {
            KV_UNDO_DEBUG_LINE("updateView", "%s", "  Current cellMap");
            views.cellMapViewRebuild(map);
            views.cellListRebuild(map);
            views.instanceListRebuild(map);
            std::vector<KvAnimation*> referring;
            // Animations can show cells of this map, so they are told as well; the instance list
            // is rebuilt a second time only if there are such animations.
            map->getAnimeReferences(&referring);
            for (KvAnimation* anime : referring)
                gModelController.OnAnimationUpdated(anime);
            if (!referring.empty()) {
                KV_UNDO_DEBUG_LINE("updateView", "%s", "    Rebuild animation refered");
                views.instanceListRebuildAnimeList();
            }
        } else {
            KV_UNDO_DEBUG_LINE("updateView", "%s", "  Not current cellMap.");
        }
    }
    // The narrower request: the two lists are rebuilt, while the map view and the animations that
    // use the map are left alone.
    if (KvCellMap* map = std::exchange(r.rebuildCellList, nullptr)) {
        KV_UNDO_DEBUG_LINE("updateView", "rebuildCellList %llx", addr(map));
        if (project && map == project->currentCellMap()) {
            KV_UNDO_DEBUG_LINE("updateView", "%s", "  Current cellMap");
            views.cellListRebuild(map);
            views.instanceListRebuild(map);
        } else {
            KV_UNDO_DEBUG_LINE("updateView", "%s", "  Not current cellMap");
        }
    }
    if (!r.redrawCells.empty()) {
        KV_UNDO_DEBUG_LINE("updateView", "redrawCellList count:%d", int(r.redrawCells.size()));
        // The cell's entries first (a renamed cell shows its new name in the list), then the
        // cell editor and the cell map view.
        r.redrawCells.forEach([&](KvCell* cell) {
            gViewController.UpdateCell(cell, true);
            views.updateCell(cell);
        });
        r.redrawCells.clear();
    }
}

} // namespace

void KvUndoUpdater::updateView()
{
    // Held to the end of the pass.
    KvCriticalSection scope;
    Requests& r = pending();
    KvEditorViewPort& views = KvGetEditorViewPort();
    KvProject* project = gController.getProject();
    KvAnimation* animation = project ? project->currentAnimation() : nullptr;
    bool recreateTree = false, keepFold = false, keepChart = false;
    // These flags collect wishes from the whole pass, so that the time line, the layout and the
    // attribute views are each updated once near the end, however many requests led there.
    bool updateAttribute = false, updateLayout = false;

    if (r.rebuildModel) {
        rebuildModelViews(r, views, recreateTree, keepFold, keepChart);
        updateLayout = true;
    }
    // Most steps ask for none of the seldom kinds; a request made during the pass counts.
    const bool seldom = std::exchange(r.seldom, false);
    // The local copy is the mark as it stood before the exchange, r.seldom a request made since
    // then. The test is repeated before each of the three groups, so a request raised by an
    // earlier group can still be answered; its mark also stays set for the next pass.
    if (seldom || r.seldom)
        updateProjectViews(r, views, project);
    if (r.redrawAnime) {
        // Bit 1 adds the attribute views. The fold state is kept because a redraw should not
        // change which rows are open.
        updateAttribute = r.redrawAnimeFlags & 1;
        keepFold = true;
        updateLayout = true;
        KV_UNDO_DEBUG_LINE(__func__, "requestRedrawAnime updateAttribte:%d", updateAttribute);
        r.redrawAnime = false;
        r.redrawAnimeFlags = 0;
    }
    bool redrawnRows = false;
    if (!r.redrawPartAnimes.empty()) {
        KV_UNDO_DEBUG_LINE(__func__, "requestRedrawPartAnime count:%d", int(r.redrawPartAnimes.size()));
        // forEach tolerates requests made by the time line while it updates a row: a part sorting
        // later is still handled here, and the clear below drops the rest.
        r.redrawPartAnimes.forEach([&](KvPart* part) { views.timeLineUpdatePartAnime(part); });
        r.redrawPartAnimes.clear();
        redrawnRows = true;
        keepFold = true;
        updateAttribute = true;
        updateLayout = true;
    }
    if (seldom || r.seldom)
        updateAnimeSettingsViews(r, views, animation, keepFold, recreateTree);
    // A set marked as handed was shown by an earlier pass and must not be shown again.
    if (!r.updateKeyListsHanded && !r.updateKeyLists.empty()) {
        KV_UNDO_DEBUG_LINE(__func__, "updateKeyLists count:%d", int(r.updateKeyLists.size()));
        views.curveEditorUpdateKeyLists(r.updateKeyLists);
        // Nothing is pending now, so the next request for the same list must go through
        // updateKeyList again and not take the short way.
        r.lastUpdateKeyList = nullptr;
        // More lists than a step asks for again go now, while their nodes are in the cache,
        // not at the next step's first request.
        if (r.updateKeyLists.size() > kMostSpareNodes)
            clearRequests(r.updateKeyLists);
        else
            r.updateKeyListsHanded = true;
        updateAttribute = true;
    }
    if (seldom || r.seldom)
        updateCellViews(r, views, project);
    // One update of the time line for the whole pass. Redrawn rows alone give recreateTree false
    // and keepFold true; rebuilt animation settings give true for both.
    if (recreateTree || keepFold || keepChart) {
        KV_UNDO_DEBUG_LINE(__func__, "FC UpdateContent recreateTree:%d keepCloseState:%d keepChartSelection:%d",
                  recreateTree, keepFold, keepChart);
        views.timeLineUpdateContent(recreateTree, keepFold, keepChart);
    }
    if (redrawnRows) {
        KV_UNDO_DEBUG_LINE(__func__, "%s", "FC redrawTree");
        KV_UNDO_DEBUG_LINE(__func__, "%s", "FC redrawChart");
    }
    if (updateLayout) {
        KV_UNDO_DEBUG_LINE(__func__, "%s", "requestLayoutUpdate");
        // Asked for once, whether a model rebuild, a redraw of the animation or redrawn rows
        // called for it.
        views.layoutRequestUpdate();
        if (animation)
            gModelController.OnAnimationUpdated(animation);
    }
    if (updateAttribute) {
        KV_UNDO_DEBUG_LINE(__func__, "%s", "updateAttribute");
        views.attributePanelUpdate();
        views.attrDialogsUpdate();
    }
    if (!r.redrawParts.empty()) {
        KV_UNDO_DEBUG_LINE(__func__, "redrawPart count:%d", int(r.redrawParts.size()));
        // A return inside this function skips one part and does not end the pass.
        r.redrawParts.forEach([&](KvPart* part) {
            // Only parts of the animation on screen; gone ones are skipped.
            if (!KvAtom::isAlive(part) || part->isDeleting() || !part->model())
                return;
            // The model must belong to the pack of the current animation. Without a current
            // animation this test is left out, and each live part with a model is updated.
            if (animation && part->model()->owner() != animation->pack())
                return;
            views.updatePart(part);
        });
        r.redrawParts.clear();
    }
}

namespace {

// Seldom asked for, and the most code of the answers: out of the way of the usual pass.
[[gnu::noinline]] void answerKeySelection(Requests& r, KvProject* project)
{
    KV_UNDO_DEBUG_LINE("respondChangeRequests", "%s", "Change key selection");
    // The keys were stored as they came, so equal ones are brought together and removed first:
    // frames 10, 5 and 10 of one part and attribute become 5 and 10.
    std::sort(r.keySelection.begin(), r.keySelection.end());
    r.keySelection.erase(std::unique(r.keySelection.begin(), r.keySelection.end()), r.keySelection.end());
    KvPart* current = project ? project->currentPart() : nullptr;
    // The time line's selection is built from the current part's keys alone, while parts counts
    // the parts of all keys, to find out whether another one is involved.
    if (r.replaceKeySelection) {
        KvFrameControlSelection selection;
        selection.activePart = current;
        std::set<KvPart*> parts;
        std::set<int> kinds;
        for (const auto& [part, kind, frame] : r.keySelection) {
            parts.insert(part);
            if (part == current) {
                selection.AddAttrSelection(kind, frame);
                kinds.insert(static_cast<int>(kind));
            }
        }
        // One part and at least one kind together mean that the keys all belong to the current
        // part. With keys on two parts, or only on a part that is not current, the time line keeps
        // its selection.
        if (parts.size() == 1 && !kinds.empty()) {
            // The set gives each attribute kind once and in order, even if many keys share it.
            selection.chartAttrKinds.insert(selection.chartAttrKinds.end(), kinds.begin(),
                                            kinds.end());
            if (IModelFrameControl* timeLine = KvGetEditorViewPort().frameControl())
                timeLine->SetFrameControlSelection(selection);
        }
    }
    // The curve editor gets the whole list in both cases, keys of other parts included.
    KvGetEditorViewPort().curveEditorSetKeySelection(r.keySelection);
    r.keySelection.clear();
}

} // namespace

void KvUndoUpdater::respondChangeRequests()
{
    Requests& r = pending();
    // Nothing runs before the first answer: with none pending there is nothing to do.
    if (!std::exchange(r.changes, false))
        return;
    // The answers run from container to content: the map before its cell, the animation before its
    // part, and the selections after both. Slots are mostly emptied before the controller is
    // called, so a request the call makes is not lost.
    KvProject* project = gController.getProject();
    if (r.hasCellMap) {
        r.hasCellMap = false;
        // Without a project there is nothing to compare with, and the map is set regardless; the
        // other answers that compare with the project are skipped then.
        if (!project || r.cellMap != project->currentCellMap()) {
            KV_UNDO_DEBUG_LINE(__func__, "%s", "Change current cellMap");
            gController.SetCurrentCellMap(r.cellMap, true);
        }
    }
    if (r.hasAnimation) {
        r.hasAnimation = false;
        if (project && r.animation != project->currentAnimation()) {
            KV_UNDO_DEBUG_LINE(__func__, "%s", "Change current animation");
            gController.SetCurrentAnimation(r.animation);
        }
    }
    if (r.hasSequence) {
        r.hasSequence = false;
        // The slot is emptied even when the sequence turns out to be current already, so no stale
        // pointer is left in it.
        KvSequence* sequence = std::exchange(r.sequence, nullptr);
        if (project && sequence != project->currentSequence()) {
            KV_UNDO_DEBUG_LINE(__func__, "%s", "Change current sequence");
            gController.SetCurrentSequence(sequence);
        }
    }
    if (r.hasPart) {
        r.hasPart = false;
        if (project && r.part != project->currentPart()) {
            KV_UNDO_DEBUG_LINE(__func__, "%s", "Change current part");
            gController.SetCurrentPart(r.part, -1, true);
        }
    }
    if (r.attribute != -1) {
        if (project && static_cast<KvAttributeKind>(r.attribute) != project->currentAttribute()) {
            KV_UNDO_DEBUG_LINE(__func__, "%s", "Change current attribute");
            // The masks turn bits 1 and 2 into two booleans: flags 2 gives false, true.
            gController.SetCurrentAttribute(static_cast<KvAttributeKind>(r.attribute),
                                            r.attributeFlags & 1, r.attributeFlags & 2, false);
        }
        r.attribute = -1;
        r.attributeFlags = 0;
    }
    if (r.time != INT_MIN) {
        // Playback is moved along with the controller, and neither is touched if the frame is
        // already right.
        if (r.time != gController.getTime_()) {
            KV_UNDO_DEBUG_LINE(__func__, "%s", "Change current time");
            gController.SetCurrentTime(r.time);
            KvGetEditorViewPort().playbackSetFrame(r.time);
        }
        r.time = INT_MIN;
    }
    if (r.hasCell) {
        r.hasCell = false;
        // Read after the cell map was answered above, so it is the map now current. A cell of
        // another map is ignored; a null cell is passed on and clears the choice.
        KvCellMap* map = project ? project->currentCellMap() : nullptr;
        if (!r.cell || (r.cell->getSrcMap() == map)) {
            KV_UNDO_DEBUG_LINE(__func__, "%s", "Change current cell");
            gController.SetCurrentCell(r.cell, true, true, true);
        }
    }
    if (r.hasProjectItem) {
        r.hasProjectItem = false;
        KvObject* item = std::exchange(r.selectedItem, nullptr);
        std::string type;
        // Compared with what the source list shows now, which earlier answers may have changed.
        if (item != gController.GetSourceListSelection(type, nullptr)) {
            KV_UNDO_DEBUG_LINE(__func__, "%s", "Change current object (project item)");
            gController.SetCurrentObject(item);
        }
    }
    if (KvAttrKeyList* list = std::exchange(r.curveEditorKeyList, nullptr)) {
        if (list != KvGetEditorViewPort().curveEditorKeyList()) {
            KV_UNDO_DEBUG_LINE(__func__, "%s", "Change CE key list");
            KvGetEditorViewPort().curveEditorShowKeyList(list);
        }
    }
    if (r.selection) {
        KV_UNDO_DEBUG_LINE(__func__, "%s", "Change FC selection");
        const KvFrameControlSelection* selection = r.selection;
        // Emptied before the controller runs; the local pointer keeps the selection within reach
        // for the call.
        r.selection = nullptr;
        gController.SetFrameControlSelection(*selection);
    }
    if (const CurveEditorContext* context = std::exchange(r.curveEditorContext, nullptr)) {
        KV_UNDO_DEBUG_LINE(__func__, "%s", "Change CE context");
        KvGetEditorViewPort().curveEditorSetContext(*context);
    }
    // After the time line selection above, so that keys asked for one by one, as by a paste, have
    // the last word over a restored selection.
    if (!r.keySelection.empty())
        answerKeySelection(r, project);
    if (const std::vector<KvCell*>* cells = std::exchange(r.cellListSelection, nullptr)) {
        KV_UNDO_DEBUG_LINE(__func__, "%s", "Change CL animation");
        KvGetEditorViewPort().cellListSetSelection(*cells);
    }
    if (r.hasSetupMode) {
        r.hasSetupMode = false;
        KV_UNDO_DEBUG_LINE(__func__, "%s", "Change Setup mode");
        // Not compared with the present mode: KvUndoContext asks only when the mode differed at
        // the time of the request.
        gController.ChangeSetupMode(r.setupMode);
    }
    if (r.hasAutoWeight) {
        r.hasAutoWeight = false;
        KV_UNDO_DEBUG_LINE(__func__, "%s", "Change Auto weight mode");
        // The option and the check mark of its command are set together, or the menu would show
        // the wrong state.
        KvOption::getInstance()->layoutViewSettings.autoWeight = r.autoWeight;
        KvGetEditorViewPort().setCommandChecked("LoToggleAutoWeight", r.autoWeight);
    }
}

void KvUndoUpdater::updateDirty()
{
    // What SetDirtyObject does without a file.
    gViewController.UpdateProject(gController.getProject());
}

void KvUndoUpdater::updateAll()
{
    // Called directly, not through the table: one indirect call a step instead of three.
    KvUndoUpdater::updateView();
    // After updateView, because rebuilding a view could undo a selection set in it earlier.
    KvUndoUpdater::respondChangeRequests();
    KvUndoUpdater::updateDirty();
}

void KvUndoBuffer_clearAllRequests()
{
    KV_UNDO_DEBUG_LINE(__func__, "%s", "");
    Requests& r = pending();
    // What a temporary undo leaves for the next pass.
    Requests kept;
    // Listed one by one: a field of Requests not named here falls back to its default and its
    // request is lost. That holds for the current part, animation, time and cell, the frame
    // control selection and the key lists to update.
    kept.hasSetupMode = r.hasSetupMode;
    kept.setupMode = r.setupMode;
    kept.hasPlayRange = r.hasPlayRange;
    kept.playRange = r.playRange;
    kept.keySelection = std::move(r.keySelection);
    kept.hasCellTagList = r.hasCellTagList;
    kept.cellTagList = r.cellTagList;
    kept.updateProjectSettings = r.updateProjectSettings;
    kept.addParent = r.addParent;
    kept.added = r.added;
    kept.removeParent = r.removeParent;
    kept.removed = r.removed;
    kept.replaceKeySelection = r.replaceKeySelection;
    kept.validatePartAnimes = std::move(r.validatePartAnimes);
    kept.cellListSelection = r.cellListSelection;
    // The marks must go with the requests kept, or the next pass would not look for them.
    kept.seldom = r.seldom;
    kept.changes = r.changes;
    // The dropped sets keep their capacity.
    const auto reuse = [](auto& to, auto& from) {
        // Cleared before the move, so that only the empty vector with its memory is carried over
        // and none of the dropped requests.
        from.clear();
        to = std::move(from);
    };
    reuse(kept.redrawParts, r.redrawParts);
    reuse(kept.redrawPartAnimes, r.redrawPartAnimes);
    reuse(kept.redrawCells, r.redrawCells);
    reuse(kept.invalidateKeyLists, r.invalidateKeyLists);
    reuse(kept.invalidatePartAnimes, r.invalidatePartAnimes);
    r = std::move(kept);
}

// Wraps Requests, which is private to the code here, so the class can hold it through a pointer to
// a type that stays incomplete elsewhere.
struct KvUndoRequestsAside::Kept {
    Requests requests;
};

KvUndoRequestsAside::KvUndoRequestsAside() : m_kept(std::make_unique<Kept>())
{
    // Leaves an empty set of requests pending and holds the former ones until the destructor.
    std::swap(m_kept->requests, pending());
}

// Puts the former requests back over whatever was asked for meanwhile; anything not answered by
// then is dropped.
KvUndoRequestsAside::~KvUndoRequestsAside() { pending() = std::move(m_kept->requests); }

void initUndoUpdeter()
{
    auto updater = std::make_unique<KvUndoUpdater>();
    // The buffers get the new updater before sUpdater takes it over. On a second call the
    // assignment below deletes the old updater, and by then the buffers no longer point to it.
    KvUndoBuffer::setUpdater(updater.get());
    sUpdater = std::move(updater);
    // From here on undo objects can get a KvUndoContext without the model code knowing that class.
    KvUndoObject::setContextFactory(&KvUndoContextFacyory);
}

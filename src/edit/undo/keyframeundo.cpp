/*
 * Makes undoable steps of replacing one key, pasting copied keys, and removing or moving the keys
 * of a selection. The larger objects work everything out in their constructors, from the current
 * animation, and store it as child undo objects; perform and deperform then run these children,
 * and the destructors delete them. The children are made for the model as it stood at
 * construction, so that is the state perform has to find. Paste replaces existing keys through the
 * single-key object and collects new ones per list. Selections are handed to KvUndoUpdater as
 * pointers into the undo object, which withdraws them before it dies.
 */
#include "edit/undo/keyframeundo.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/undo/animationlistundo.h"
#include "edit/undo/animationundo.h"
#include "edit/undo/attrkeylistundo.h"
#include "edit/undo/partanimeundo.h"
#include "edit/undo/undochildren.h"
#include "edit/undo/undoupdater.h"
#include "foundation/log/assert.h"
#include "foundation/log/log.h"
#include "model/anim/animation.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/deformattr.h"
#include "model/cell/cell.h"
#include "model/clipboard/keyframeandtimelist.h"
#include "model/options/option.h"
#include "model/part/part.h"
#include "model/project/project.h"

#include <algorithm>

namespace {

// Inclusive end of the loops over attribute kinds, which visit 0 to 48; keys of a kind above it
// would not be moved.
constexpr int kLastKind = 48;

KvProject* project() { return gController.getProject(); }

// Null without a project or without a current animation; the constructors below check for it and
// then stay without children.
KvAnimation* currentAnimation()
{
    KvProject* p = project();
    return p ? p->currentAnimation() : nullptr;
}

// Gives the left key the end handle that a pasted key carried from its own left neighbour.
class curveChangeUndo : public KvUndoObject {
public:
    curveChangeUndo(KvAttrKeyList* list, KvKeyframe* left, const KvCurve& carried)
        : m_list(list), m_left(left), m_new(left->curve), m_old(left->curve)
    {
        // The carried handle described the end of the segment left of the copied key; in this list
        // that segment begins at the left key, so it becomes that key's end handle.
        m_new.endTime = carried.prevEndTime;
        m_new.endValue = carried.prevEndValue;
    }
    void onPerform() override
    {
        // Only the two end fields are written. The same paste may already have replaced the left
        // key, and the rest of its new curve has to stay.
        m_left->curve.endTime = m_new.endTime;
        m_left->curve.endValue = m_new.endValue;
    }
    void onDeperform() override { m_left->curve = m_old; }
    void onRequestUpdates() override { KvUndoUpdater::requestUpdateKeyList(m_list); }

private:
    KvAttrKeyList* m_list;
    KvKeyframe* m_left;
    KvCurve m_new;
    KvCurve m_old;
};

} // namespace

// ---- one key

KvKeyframeUndoImp::KvKeyframeUndoImp(KvAttrKeyList* list, KvKeyframe* target,
                                     const KvKeyframe* source)
    : m_partAnime(list->partAnime()), m_list(list), m_target(target)
{
    // Applying overwrites the whole key, its time included, while the list is not told of a
    // change, so both times have to be equal.
    KV_ASSERT_MSG(target->time == source->time, "%s", "target->time == src->time");
    // Both states are copies owned here, so the caller may delete source right after construction,
    // as the paste does.
    m_old = target->duplicate();
    m_new = source->duplicate();
    if (s_enabledDebugLogger_)
        debugLogger()
            .add("target", static_cast<const KvAtom*>(target))
            .add("keyList", static_cast<const KvAtom*>(list))
            .add("src", static_cast<const KvAtom*>(source));
}

KvKeyframeUndoImp::~KvKeyframeUndoImp()
{
    delete m_old;
    delete m_new;
}

void KvKeyframeUndoImp::apply_(const KvKeyframe& from)
{
    // The assignment replaces the value, so the cells the old value refers to are released before
    // it and those of the new value are added after it. The key object itself stays in the list,
    // which keeps other pointers to it valid.
    const KvAttributeKind kind = m_list->attrKind();
    KvAttrKeyList::forEachReferencedCell(
        kind, m_target->value, [&](KvCell* cell) { cell->releaseAnimeReference(m_partAnime); });
    *m_target = from;
    KvAttrKeyList::forEachReferencedCell(
        kind, m_target->value, [&](KvCell* cell) { cell->addAnimeReference(m_partAnime); });
}

void KvKeyframeUndoImp::onRequestUpdates()
{
    KvUndoUpdater::requestRedrawAnime(1);
    KvUndoUpdater::requestUpdateKeyList(m_list);
}

// ---- pasting

KvPasteKeyframeUndo::KvPasteKeyframeUndo(const KvKeyframeAndTimeList& list, bool insert,
                                         KvPart* part, int destTime,
                                         KvKeyframeUndo::Handler* handler)
    : m_insert(insert), m_destTime(destTime), m_animation(currentAnimation()),
      m_multiRow(!list.rows.empty()), m_handler(handler)
{
    if (s_enabledDebugLogger_)
        debugLogger()
            .add("list", static_cast<const void*>(&list))
            .add("insert", insert)
            .add("part", static_cast<const KvAtom*>(part))
            .add("destTime", int32_t(destTime))
            .add("aHandler", static_cast<const void*>(handler));
    const KvFrameControlViewSettings& view = KvOption::getInstance()->frameControlViewSettings;
    m_copyFolded = view.copyFoldedKeyframes;
    m_copyNotFolded = view.copyNotFoldedKeyframes;
    m_selection.activePart = part;
    // Without an animation or a destination part no child objects are made and the selection holds
    // no cells.
    if (!m_animation || !part)
        return;

    // The cells the paste writes, as (part, kind, frame); of rows, a frame once.
    std::vector<std::tuple<KvPart*, KvAttributeKind, int>> cells;
    std::vector<NewKeys> newKeys;

    if (!m_multiRow) {
        // A copy without rows holds the keys of one part and goes to the given part alone.
        createUndos_(part, list.keys, cells, newKeys);
        m_pastedParts.push_back(part);
    } else if (IModelFrameControl* timeLine = KvGetEditorViewPort().frameControl()) {
        const std::vector<KvPart*> visible = timeLine->visibleParts();
        auto at = std::find(visible.begin(), visible.end(), part);
        if (at == visible.end()) {
            KvLog(WRN, "Destination part is not found in visible parts list.");
        } else {
            // Either option makes the steps count through the part tree; with both off they count
            // through the visible parts only.
            const bool treeOrder = m_copyFolded || m_copyNotFolded;
            KvPart* target = part;
            for (size_t row = 0; row < list.rows.size() && target; ++row) {
                // The steps lead from the previous row's part to this row's. With visible parts A
                // B C D, a paste at B and steps 0 and 2, the first row goes to B and the second to
                // D. A missing entry counts as 0.
                const int steps = row < list.rowSteps.size() ? list.rowSteps[row] : 0;
                for (int step = 0; step < steps && target; ++step) {
                    if (treeOrder) {
                        target = static_cast<KvPart*>(target->nextNode(true));
                    } else {
                        ++at;
                        target = at == visible.end() ? nullptr : *at;
                    }
                }
                // Past the last part the remaining rows are dropped.
                if (!target)
                    break;
                createUndos_(target, list.rows[row], cells, newKeys);
                m_pastedParts.push_back(target);
            }
        }
    }
    // Runs after all rows, when every new key is known.
    createAddUndos_(newKeys);
    // The frame insertion gets the list of pasted parts, so it can only be made once the rows have
    // filled it.
    if (m_insert)
        m_insertFrames =
            KvAnimationUndo::insertAnimeFrameUndo(m_animation, destTime, list.frameLength,
                                                  &m_pastedParts);
    selectPasted_(cells);
}

// Made one after another, after every key: the objects an undo walks lie together in memory,
// not each among the keys of its row.
void KvPasteKeyframeUndo::createAddUndos_(std::vector<NewKeys>& newKeys)
{
    size_t lists = 0;
    for (NewKeys& each : newKeys) {
        lists += each.added.size();
        // The part had no part animation, so one is made here and told its animation and part
        // before any object is built on it. It is not filed in the animation until perform.
        if (each.created) {
            each.partAnime = new KvPartAnime();
            each.partAnime->reserveKeyLists(each.added.size());
            each.partAnime->setAnimation_(m_animation);
            each.partAnime->setPart_(each.created);
        }
    }
    m_adds.reserve(m_adds.size() + lists);
    for (NewKeys& each : newKeys)
        for (auto& [kind, keys] : each.added)
            m_adds.push_back(
                KvPartAnimeUndo::createAddKeyframesUndo(each.partAnime, kind, std::move(keys)));
    // Only part animations made above need filing; the others are already in the animation.
    for (const NewKeys& each : newKeys)
        if (each.created)
            m_partAnimes.push_back(
                KvAnimationUndo::createAddPartAnimeUndo(m_animation, each.created, each.partAnime));
}

// The written cells become the selection, added all at once, as the set takes them fastest.
void KvPasteKeyframeUndo::selectPasted_(const std::vector<std::tuple<KvPart*, KvAttributeKind, int>>& cells)
{
    // Rows span several parts and are selected by part and frame; a single row is selected by
    // attribute kind and frame.
    if (m_multiRow) {
        std::vector<KvFrameControlSelection::PartCell> partCells;
        partCells.reserve(cells.size());
        for (const auto& [part, kind, time] : cells)
            partCells.emplace_back(part, time);
        m_selection.AddPartSelections(partCells);
    } else {
        std::vector<KvFrameControlSelection::AttrCell> attrCells;
        attrCells.reserve(cells.size());
        for (const auto& [part, kind, time] : cells)
            attrCells.emplace_back(kind, time);
        m_selection.AddAttrSelections(attrCells);
    }
}

void KvPasteKeyframeUndo::createUndos_(KvPart* part, const std::vector<KvKeyframeAndTime>& row,
                                       std::vector<std::tuple<KvPart*, KvAttributeKind, int>>& cells,
                                       std::vector<NewKeys>& newKeys)
{
    // Without one, the part animation is made with the objects that file it.
    KvPartAnime* partAnime = m_animation->anime(part);
    const bool created = partAnime == nullptr;
    // The new keys of each kind, in the row's order: one object a list, whose keys leave it
    // together on undo.
    std::vector<std::pair<KvAttributeKind, std::vector<KvKeyframe*>>> added;
    // A set, since a frame may be empty in several entries and is to be cleared once.
    std::set<int> framesToClear;
    const int frameCount = m_animation->settings.frameCount;

    for (const KvKeyframeAndTime& entry : row) {
        // Times in the copy are relative to the paste position: an entry at 3 pasted at 10 goes to
        // frame 13.
        const int t = entry.time + m_destTime;
        const bool empty = static_cast<int>(entry.kind) == -1;
        bool record = false;
        // A key stands in the cell after the paste.
        bool keyed = false;
        // When overwriting, keys past the end are dropped: with 100 frames, 99 is the last one
        // taken. An insert paste drops none here.
        if (!m_insert && t >= frameCount)
            continue;
        // Kind -1 stands for an empty frame. Overwriting clears that frame, inserting has nothing
        // to clear, and both select it.
        if (empty) {
            if (!m_insert)
                framesToClear.insert(t);
            record = true;
        } else {
            const KvAttributeKind kind = entry.kind;
            if (!KvCanSetAttribute(part->type, kind) || part->locked)
                continue;
            // A null keyframe means the copied cell had no key of this kind; when overwriting, a
            // key standing there is removed further down.
            KvKeyframe* copy = entry.keyframe ? entry.keyframe->duplicate() : nullptr;
            keyed = copy != nullptr;
            if (kind == KvAttributeKind::DEFM) {
                // A deform value refers to the points of a mesh, so without a setup mesh the entry
                // is dropped and its copy deleted.
                KvCell* mesh = m_animation->getSetupMesh(part, 0);
                if (!mesh) {
                    delete copy;
                    continue;
                }
                if (copy && copy->value && copy->value->valueType == KvValueType::deform) {
                    KvDeformAttr& deform = static_cast<KvTAttrValue<KvDeformAttr>*>(copy->value)->value;
                    if (deform.getMesh() != mesh) {
                        // One entry for each point of the destination mesh: 6 entries pasted onto
                        // a mesh of 4 points keep the first 4.
                        deform.verticeChgList.resize(mesh->meshPointList.size());
                        KvLogId(WRN, "WarningPastedDeformValueToDifferentMesh");
                    }
                }
            }
            // An insert paste gets fresh frames and a new part animation holds no keys, so in both
            // cases the key counts as new.
            KvKeyframe* existing = m_insert || created ? nullptr : partAnime->keyframe(kind, t);
            if (existing) {
                KvAttrKeyList* keys = partAnime->keyframes(kind);
                if (copy) {
                    // KvKeyframeUndoImp requires equal times.
                    copy->time = existing->time;
                    // Without a left key there is no segment for the carried handle and it is
                    // dropped.
                    if (copy->curve.hasPrevEndHandle)
                        if (KvKeyframe* left = keys->leftKey(t))
                            m_changes.push_back(new curveChangeUndo(keys, left, copy->curve));
                    // The carried handle is spent on the left key; the key keeps none.
                    copy->curve.hasPrevEndHandle = false;
                    copy->curve.prevEndTime = 0;
                    copy->curve.prevEndValue = 0;
                    // With a key to the right, the segment between the two already has an end
                    // handle fitting that neighbour, and it is kept. For the last key the copied
                    // handle stays.
                    if (keys->rightKey(t)) {
                        copy->curve.endTime = existing->curve.endTime;
                        copy->curve.endValue = existing->curve.endValue;
                    }
                    // The handler may alter the copy, so it is called before createChangeUndo
                    // duplicates it.
                    if (m_handler)
                        m_handler->onPasteKey(copy);
                    m_changes.push_back(KvKeyframeUndo::createChangeUndo(keys, existing, copy));
                    delete copy;
                } else {
                    m_changes.push_back(
                        KvPartAnimeUndo::createRemoveKeyframeUndo(partAnime, kind, t, -1));
                }
            } else if (copy) {
                // A new key is not duplicated again: the object made from the added list takes
                // this copy. Its carried left handle is left on it.
                copy->time = t;
                if (m_handler)
                    m_handler->onPasteKey(copy);
                // Finds the list for this kind or starts one, so kinds stay in the order they
                // first appear.
                auto of = std::find_if(added.begin(), added.end(),
                                       [kind](const auto& keys) { return keys.first == kind; });
                if (of == added.end())
                    of = added.insert(added.end(), {kind, {}});
                of->second.push_back(copy);
            }
            record = true;
        }
        if (!record)
            continue;
        // A copy holds every kind of each frame it took, one after the other: rows select a
        // frame once.
        if (!m_multiRow || cells.empty() || std::get<0>(cells.back()) != part ||
            std::get<2>(cells.back()) != t)
            cells.emplace_back(part, entry.kind, t);
        // The curve editor selects only keys: the cells a paste leaves without one go to the
        // time line alone.
        if (keyed)
            m_keyRecords.emplace_back(part, entry.kind, t);
    }

    // The part is passed on only when a part animation has to be made for it. A row without new
    // keys makes none.
    if (!added.empty())
        newKeys.push_back({partAnime, created ? part : nullptr, std::move(added)});
    // A part animation made by this paste has nothing to clear.
    if (!created && !m_insert) {
        for (int frame : framesToClear)
            m_changes.push_back(
                KvPartAnimeUndo::createRemoveKeyframesOfAllAttrsUndo(partAnime, frame, -1));
    }
}

KvPasteKeyframeUndo::~KvPasteKeyframeUndo()
{
    // The selection is a member and goes with this object, so a request still pointing to it has
    // to be withdrawn first.
    KvUndoUpdater::withdrawFrameControlSelection(&m_selection);
    KvDeleteAll(m_adds);
    KvDeleteAll(m_partAnimes);
    KvDeleteAll(m_changes);
    delete m_insertFrames;
}

void KvPasteKeyframeUndo::onPerform()
{
    // Order matters: the frames are opened first, existing keys change next, then new part
    // animations are filed, and last the keys go into them. Inserting and changing exclude each
    // other, as m_changes is filled only when overwriting.
    if (m_insertFrames)
        m_insertFrames->perform();
    KvPerformAll(m_changes);
    KvPerformAll(m_partAnimes);
    KvPerformAll(m_adds);
    KvUndoUpdater::requestChangeFlameControlSelection(&m_selection);
    for (const auto& [part, kind, time] : m_keyRecords)
        KvUndoUpdater::requestAddKeySelection(part, kind, time, false);
}

void KvPasteKeyframeUndo::onDeperform()
{
    // Backwards by group: the added keys leave before the part animations that hold them, and
    // inserted frames are closed last.
    KvDeperformAll(m_adds);
    KvDeperformAll(m_partAnimes);
    KvDeperformAll(m_changes);
    if (m_insertFrames)
        m_insertFrames->deperform();
}

void KvPasteKeyframeUndo::onRequestUpdates() { KvUndoUpdater::requestRedrawAnime(1); }

// ---- removing the keys of a selection

KvRemoveKeyframesInSelectionUndo::KvRemoveKeyframesInSelectionUndo(
    const KvFrameControlSelection& selection, const std::vector<std::pair<KvPart*, int>>* pairs)
{
    if (s_enabledDebugLogger_)
        debugLogger()
            .add("selection", selection.ToString())
            .add("partValueList", static_cast<const void*>(pairs));
    KvAnimation* animation = currentAnimation();
    if (!animation)
        return;
    // Locked parts are left alone, and a part without a part animation has no keys to remove.
    auto clearCell = [&](KvPart* part, int frame) {
        if (part->locked)
            return;
        if (KvPartAnime* partAnime = animation->anime(part))
            m_children.push_back(
                KvPartAnimeUndo::createRemoveKeyframesOfAllAttrsUndo(partAnime, frame, -1));
    };
    // Explicit pairs win over the selection, even when the list is empty. Next comes a selection
    // of parts, and only without one the selected attributes of the current part.
    if (pairs) {
        for (const auto& [part, frame] : *pairs)
            clearCell(part, frame);
    } else if (selection.chartPartSelection && !selection.chartPartSelection->empty()) {
        for (const auto& [part, frame] : *selection.chartPartSelection)
            clearCell(part, frame);
    } else if (selection.chartAttrSelection) {
        // project() cannot be null here, since an animation was found through it.
        KvPart* part = project()->currentPart();
        KvPartAnime* partAnime = part ? animation->anime(part) : nullptr;
        if (!partAnime || part->locked)
            return;
        // Selected cells without a key are skipped, so no child is made for nothing.
        for (const auto& [kind, frame] : *selection.chartAttrSelection)
            if (partAnime->keyframe(kind, frame))
                m_children.push_back(
                    KvPartAnimeUndo::createRemoveKeyframeUndo(partAnime, kind, frame, -1));
    }
}

KvRemoveKeyframesInSelectionUndo::~KvRemoveKeyframesInSelectionUndo() { KvDeleteAll(m_children); }

void KvRemoveKeyframesInSelectionUndo::onPerform() { KvPerformAll(m_children); }

void KvRemoveKeyframesInSelectionUndo::onDeperform() { KvDeperformAll(m_children); }

void KvRemoveKeyframesInSelectionUndo::onRequestUpdates() { KvUndoUpdater::requestRedrawAnime(1); }

// ---- moving the keys of a selection

KvMoveKeyframesInSelectionUndo::KvMoveKeyframesInSelectionUndo(
    const KvFrameControlSelection& selection, int orgTime, int destTime, bool shiftLeft,
    bool shiftRight)
    : m_minTime(selection.minTime), m_maxTime(selection.maxTime), m_orgTime(orgTime),
      m_destTime(destTime), m_shiftLeft(shiftLeft), m_shiftRight(shiftRight),
      m_moved(selection.Duplicate()), m_animation(currentAnimation())
{
    if (s_enabledDebugLogger_)
        debugLogger()
            .add("selection", selection.ToString())
            .add("_orgTime", int32_t(orgTime))
            .add("_destTime", int32_t(destTime))
            .add("_shiftLeft", shiftLeft)
            .add("_shiftRight", shiftRight);
    if (!m_animation)
        return;
    // The copy becomes the selection after the move; the caller's selection is not touched.
    m_moved->MoveTimes(destTime - orgTime, m_animation->settings.frameCount - 1);
    if (selection.chartPartSelection && !selection.chartPartSelection->empty()) {
        // One sort for all parts, in the time line's order.
        std::map<KvPart*, std::vector<int>> framesOf;
        // Keeps the sorted order, as framesOf goes by pointer value.
        std::vector<KvPart*> parts;
        for (const auto& [part, frame] : selection.GetSortedChartParts(nullptr)) {
            if (!framesOf.count(part))
                parts.push_back(part);
            framesOf[part].push_back(frame);
        }
        // A part's row stands for all its attributes, so shifting also has to take along keys in
        // lists where no selected frame has one.
        std::vector<int> allKinds;
        for (int kind = 0; kind <= kLastKind; ++kind)
            allKinds.push_back(kind);
        for (KvPart* part : parts) {
            KvPartAnime* partAnime = m_animation->anime(part);
            if (!partAnime)
                continue;
            // Every list is paired with every selected frame; createUndos_ sorts out the pairs
            // without a key.
            std::set<std::pair<KvAttributeKind, int>> pairs;
            for (int frame : framesOf[part])
                for (const auto& [kind, list] : partAnime->attrKeyListDic())
                    pairs.emplace(kind, frame);
            createUndos_(partAnime, allKinds, pairs);
        }
    } else if (selection.chartAttrSelection) {
        KvPart* part = project()->currentPart();
        if (KvPartAnime* partAnime = part ? m_animation->anime(part) : nullptr)
            createUndos_(partAnime, selection.chartAttrKinds, *selection.chartAttrSelection);
    }
}

void KvMoveKeyframesInSelectionUndo::createUndos_(
    KvPartAnime* partAnime, const std::vector<int>& kinds,
    const std::set<std::pair<KvAttributeKind, int>>& pairs)
{
    std::map<int, std::set<int>> framesOf;
    const int last = m_animation->settings.frameCount - 1;
    for (int k : kinds) {
        const KvAttrKeyList* list = partAnime->keyframes(static_cast<KvAttributeKind>(k));
        if (!list)
            continue;
        // Shifting takes along the keys outside the selection. With 10 to 20 selected, shifting
        // right and the last key at 30, keys from 21 to 30 move by the same offset. The conditions
        // keep the ranges from running backwards, such as 0 to -1.
        std::vector<int> times;
        if (m_shiftLeft && m_minTime > 0)
            list->enumKeyTimes(&times, 0, m_minTime - 1);
        if (m_shiftRight && m_maxTime < last && list->lastKeyTime() > m_maxTime)
            list->enumKeyTimes(&times, m_maxTime + 1, list->lastKeyTime());
        framesOf[k].insert(times.begin(), times.end());
    }
    // Only frames with a key get in, and the set merges them with the shifted ones, so no key is
    // listed twice.
    for (const auto& [kind, frame] : pairs)
        if (partAnime->keyframe(kind, frame))
            framesOf[static_cast<int>(kind)].insert(frame);
    // One offset for all: dragging from 10 to 14 takes a key at 12 to 16.
    const int offset = m_destTime - m_orgTime;
    for (int k = 0; k <= kLastKind; ++k) {
        const auto it = framesOf.find(k);
        if (it == framesOf.end() || it->second.empty())
            continue;
        KvAttrKeyList* list = partAnime->keyframes(static_cast<KvAttributeKind>(k));
        // Every frame collected came from an existing list, so the list has to be there.
        KV_ASSERT_MSG(list, "must exist->%s", "keyList");
        const std::vector<int> frames(it->second.begin(), it->second.end());
        // One object per list moves all its frames together, so a moving key does not meet one
        // that is itself about to leave.
        m_children.push_back(KvAttrKeyListUndo::createMoveKeyUndo(list, &frames, offset));
    }
}

KvMoveKeyframesInSelectionUndo::~KvMoveKeyframesInSelectionUndo()
{
    // m_moved is owned here; the updater has to let go of it before it is deleted.
    KvUndoUpdater::withdrawFrameControlSelection(m_moved);
    delete m_moved;
    KvDeleteAll(m_children);
}

void KvMoveKeyframesInSelectionUndo::onPerform()
{
    // The keys move first, then the selection and the current time are asked to follow. Undo moves
    // only the keys back and makes neither request.
    KvPerformAll(m_children);
    KvUndoUpdater::requestChangeFlameControlSelection(m_moved);
    KvUndoUpdater::requestChangeCurrentTime(m_destTime);
}

void KvMoveKeyframesInSelectionUndo::onDeperform() { KvDeperformAll(m_children); }

void KvMoveKeyframesInSelectionUndo::onRequestUpdates() { KvUndoUpdater::requestRedrawAnime(1); }

// ---- factories

KvKeyframeUndoImp* KvKeyframeUndo::createChangeUndo(KvAttrKeyList* list, KvKeyframe* target,
                                                    const KvKeyframe* source)
{
    return new KvKeyframeUndoImp(list, target, source);
}

KvUndoObject* KvKeyframeUndo::pasteKeyframeUndo(const KvKeyframeAndTimeList& list, bool insert,
                                                KvPart* part, int destTime, Handler* handler)
{
    return new KvPasteKeyframeUndo(list, insert, part, destTime, handler);
}

KvUndoObject* KvKeyframeUndo::removeKeyframesInSelectionUndo(
    const KvFrameControlSelection& selection, const std::vector<std::pair<KvPart*, int>>* pairs)
{
    return new KvRemoveKeyframesInSelectionUndo(selection, pairs);
}

KvUndoObject* KvKeyframeUndo::moveKeyframesInSelectionUndo(
    const KvFrameControlSelection& selection, int orgTime, int destTime, bool shiftLeft,
    bool shiftRight)
{
    return new KvMoveKeyframesInSelectionUndo(selection, orgTime, destTime, shiftLeft,
                                              shiftRight);
}

// Key edits over many part animations at once: interpolation of the selected keys, an
// attribute over listed part animations, position keys moved in each part's own space, and a
// cell's pivot moved while the parts that show it keep their place.

#include "edit/controllers/controller.h"

#include "edit/controllers/changeattributeparams.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/controllers/viewcontroller.h"
#include "edit/undo/keyframeundo.h"
#include "edit/undo/undobuffermanager.h"
#include "edit/undo/undoupdater.h"
#include "foundation/math/openglmatrix.h"
#include "foundation/thread/criticalsection.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/attributekind.h"
#include "model/attr/value/attrvalue.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/options/option.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "model/undo/globalundobuffer.h"
#include "model/undo/undobuffer.h"
#include "model/undo/undoobject.h"
#include "playback/state/animestate.h"
#include "playback/state/partstate.h"

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

// Finds keys only in lists whose kind carries an interpolation type.
class KvKeyframeFinderLeftEqualInterpolatable final : public KvKeyframeFinder {
public:
    // Kinds without traits, or whose traits rule interpolation out, give null before the list is
    // searched, so the frame plays no part for them.
    KvKeyframe* operator()(const KvAttrKeyList& list, int frame) const override
    {
        const KvAttributeTraits* traits = KvAttributeConst::get(list.attrKind());
        if (!traits || !traits->interpolatable)
            return nullptr;
        return list.leftEqualKey(frame);
    }
};

class SetInterpolation final : public KvKeyPredicate {
public:
    SetInterpolation(KvInterpolationType type, float rate) : m_type(type), m_rate(rate) {}
    void operator()(KvKeyframe* newKey, const KvKeyframe*,
                    const KvChangeAttributeParams&) const override
    {
        // The type is written before the default curve is requested, so that the call works on a
        // key that already has its new type. The rate comes last, where the defaults cannot
        // overwrite it.
        newKey->ipType = m_type;
        newKey->SetDefaultCurveParameter();
        newKey->easingRate = m_rate;
    }

private:
    KvInterpolationType m_type;
    float m_rate;
};

// Restores sDoActionNow_ on every way out.
class DoActionNowScope {
public:
    // The old value is saved before the body replaces it, so nested scopes unwind to whatever the
    // outer one had set.
    explicit DoActionNowScope(bool now) : m_previous(KvModelController::sDoActionNow_)
    {
        KvModelController::sDoActionNow_ = now;
    }
    ~DoActionNowScope() { KvModelController::sDoActionNow_ = m_previous; }
    DoActionNowScope(const DoActionNowScope&) = delete;
    DoActionNowScope& operator=(const DoActionNowScope&) = delete;

private:
    bool m_previous;
};

// The queued steps of every noted pack, performed pack by pack in address order.
void performQueued(const std::set<KvAnimePack*>& packs)
{
    // Both callers leave their DoActionNowScope block first, so the flag has its former value
    // again while the steps run. A pack without a buffer is passed over.
    for (KvAnimePack* pack : packs)
        if (KvUndoBuffer* buffer = KvUndoBufferManager::getBuffer(pack))
            buffer->doActions();
}

// The key duplicated, rewritten by the predicate and queued as a change of the key.
void rewriteKey(KvAttrKeyList* list, KvKeyframe* key, const KvKeyPredicate& predicate,
                KvAnimePack* pack)
{
    // The duplicate is freed when this function returns, even if its step is still queued, so
    // createChangeUndo has to take what it needs from it during the call.
    std::unique_ptr<KvKeyframe> copy(key->duplicate());
    // The predicate gets default parameters, not the caller's, and can compare against the
    // untouched original key.
    predicate(copy.get(), key, KvChangeAttributeParams());
    gModelController.performAction_(pack, KvKeyframeUndo::createChangeUndo(list, key, copy.get()));
}

// The engine's record for one kind with a value predicate and an operand.
KvChangeAttributeParams valueRecord(KvAttributeKind kind, KvAttrValuePredicate predicate,
                                    KvChangeAttributeParams::Value value)
{
    KvChangeAttributeParams record;
    // Names one kind and sets no part or time target: the callers hand the part animation and the
    // frame straight to changeAttributeEx_.
    record.attrTarget = ListedAttrs;
    record.attrs = {kind};
    record.valuePredicate = predicate;
    record.value = value;
    return record;
}

// The frames of the list's keys, taken before anything changes.
std::vector<int> keyFrames(const KvAttrKeyList* list)
{
    // Plain frame numbers stay usable whatever happens to the keys; the loops below look a key up
    // again by its frame.
    std::vector<int> frames;
    for (const auto& [frame, key] : list->keyframeDic())
        frames.push_back(frame);
    return frames;
}

KvAnimePack* packOf(KvPartAnime* partAnime)
{
    KvAnimation* animation = partAnime->animation();
    return animation ? animation->pack() : nullptr;
}

// ---- the cell pivot

KvController::CellPivotChange& cellPivotChange()
{
    // Built on first use and shared by changeCurrentCellPivot, which reads it, and
    // setCellPivotChangeHook, which replaces it.
    static KvController::CellPivotChange change;
    return change;
}

class CellPivotUndo : public KvUndoObject {
public:
    // The old pivot is read from the cell here, so the object has to be created before the pivot
    // changes.
    CellPivotUndo(KvCell* cell, const KvVector2& pivot)
        : m_cell(cell), m_new(pivot), m_old(cell->pivot)
    {
        description = "Change cell pivot";
    }
    void onPerform() override { m_cell->pivot = m_new; }
    void onDeperform() override { m_cell->pivot = m_old; }
    void onRequestUpdates() override
    {
        KvUndoUpdater::requestRedrawCell(m_cell);
        KvUndoUpdater::requestRedrawAnime(1);
    }

private:
    // Not owned: the cell has to live as long as the undo object that may write to it.
    KvCell* m_cell;
    KvVector2 m_new;
    KvVector2 m_old;
};

// The current cell's pivot as one step on its map.
void changeCurrentCellPivot(const KvVector2& pivot)
{
    // An installed hook takes over the whole change. The project isn't consulted and no step is
    // recorded here.
    if (const KvController::CellPivotChange& change = cellPivotChange()) {
        change(pivot);
        return;
    }
    KvProject* project = gController.getProject();
    // The target is the project's current cell. Without one, or when it has no map to own the
    // step, nothing happens.
    KvCell* cell = project ? project->currentCell() : nullptr;
    if (!cell || !cell->map)
        return;
    gModelController.performAction_(cell->map, new CellPivotUndo(cell, pivot));
}

bool passesLock(const KvPart* part, bool evenLocked) { return evenLocked || !part->locked; }

bool hasPositionKeys(const KvPartAnime* partAnime)
{
    // Keys on one axis are enough. Null is accepted and gives false, which the child lookup in
    // ChangeCellPivot relies on.
    return partAnime && (partAnime->hasKeyframe(KvAttributeKind::POSX) ||
                         partAnime->hasKeyframe(KvAttributeKind::POSY));
}

} // namespace

KvInterpolationType KvController::ChangeInterpolationType(const KvChangeAttributeParams* params,
                                                          KvInterpolationType type, float rate,
                                                          bool ask)
{
    // Linear is thus both the preselected type when asking and the type applied when not.
    if (type == KvInterpolationType::invalid)
        type = KvInterpolationType::linear;
    if (ask) {
        std::vector<KvInterpolationType> allowed;
        if (m_project)
            for (KvInterpolationType t : m_project->supportedInterpolationTypes_) {
                // An invalid entry ends the list of supported types; whatever follows it is not
                // offered. Without a project the list stays empty.
                if (t == KvInterpolationType::invalid)
                    break;
                allowed.push_back(t);
            }
        type = static_cast<KvInterpolationType>(
            KvGetEditorViewPort().openInterpolationSelector(allowed, type));
    }
    return ChangeInterpolationType_(params, type, rate);
}

KvInterpolationType KvController::ChangeInterpolationType_(const KvChangeAttributeParams* params,
                                                           KvInterpolationType type, float rate)
{
    // Can still happen after the check in ChangeInterpolationType, since the selector's answer is
    // taken as it comes. No key is touched then.
    if (type == KvInterpolationType::invalid)
        return type;
    KvChangeAttributeParams record;
    if (params) {
        // Copied, so that setting the finder and predicate below leaves the caller's record as it
        // was. Any finder or predicate it carried is replaced.
        record = *params;
    } else {
        const bool noAttribute =
            !m_project || m_project->currentAttribute() == static_cast<KvAttributeKind>(-1);
        // With no project or no current attribute the change covers the interpolatable attributes,
        // otherwise just the current one.
        record.attrTarget = noAttribute ? InterpolatableAttrs : CurrentAttr;
        record.partTarget = AutoParts;
        record.timeTarget = SelectedTimes;
        record.auxFlag = true;
    }
    const KvKeyframeFinderLeftEqualInterpolatable finder;
    const SetInterpolation predicate(type, rate);
    // Finder and predicate are locals, so the record must not be used beyond this method.
    record.keyFinder = &finder;
    record.keyPredicate = &predicate;
    gModelController.ChangeAttributeEx(record, true);
    return type;
}

void KvController::ChangeAttributeWithPartAnimes(const KvChangeAttributeWithPartAnimesParams& params)
{
    std::set<KvAnimePack*> packs;
    {
        // While this scope lasts, performed actions are queued, not run. The inner block ends it
        // before performQueued runs them pack by pack.
        DoActionNowScope queue(false);
        const KvAttributeKind first =
            params.attrs.empty() ? static_cast<KvAttributeKind>(-1) : params.attrs.front();
        for (KvPartAnime* partAnime : params.partAnimes) {
            KvAnimePack* pack = packOf(partAnime);
            for (KvAttributeKind kind : params.attrs) {
                KvAttrKeyList* list = partAnime->keyframes(kind);
                if (!list)
                    continue;
                for (int frame : keyFrames(list)) {
                    // Both predicates may be set; the rewritten key is then queued ahead of the
                    // value change at the same frame.
                    if (params.keyPredicate)
                        if (KvKeyframe* key = list->equalKey(frame))
                            rewriteKey(list, key, *params.keyPredicate, pack);
                    if (params.valuePredicate)
                        changeAttributeEx_(partAnime, frame,
                                           valueRecord(first, params.valuePredicate, params.value));
                }
            }
            // A set, so a pack shared by several part animations has its queue run once.
            if (pack)
                packs.insert(pack);
        }
    }
    performQueued(packs);
}

void KvController::ChangePositionWithPartAnimes(const KvChangePositionWithPartAnimesParams& params)
{
    KvMainCriticalSection lock;
    std::set<KvAnimePack*> packs;
    std::map<KvAnimation*, std::unique_ptr<KvAnimeState>> states;
    {
        DoActionNowScope queue(false);
        for (KvPartAnime* partAnime : params.partAnimes) {
            KvAnimation* animation = partAnime->animation();
            KvPart* part = partAnime->part();
            if (!animation || !part)
                continue;
            // The lookup inserts an empty pointer for a new animation and the reference lets it be
            // filled in place. Further part animations of the same animation reuse that state.
            std::unique_ptr<KvAnimeState>& state = states[animation];
            if (!state) {
                state = std::make_unique<KvAnimeState>();
                state->initialize(animation);
            }
            KvAnimePack* pack = animation->pack();
            // Each axis is changed at the frames of its own keys, so a frame keyed in X alone gets
            // no change in Y.
            for (const KvAttributeKind kind : {KvAttributeKind::POSX, KvAttributeKind::POSY}) {
                KvAttrKeyList* list = partAnime->keyframes(kind);
                if (!list)
                    continue;
                for (int frame : keyFrames(list)) {
                    // Positions are evaluated from the model as it stands: every change of
                    // this call is only queued.
                    state->currentFrame = static_cast<float>(frame);
                    // Has to follow the new currentFrame, since the matrix read below belongs to
                    // the frame last evaluated.
                    state->update();
                    // Stays the plain delta when the state has no entry for the part.
                    KvVector3 moved(params.delta.x, params.delta.y, 0.0f);
                    if (KvPartState* ps = state->partState(part)) {
                        KvOpenGLMatrix m;
                        m.pushMatrix(ps->drawMatrix);
                        float rotationScale[16];
                        // Read back into a local array, so that clearing the translation doesn't
                        // alter the state's own matrix.
                        m.popMatrix(rotationScale);
                        // Elements 12 to 14 hold the translation in OpenGL's layout. The delta is
                        // a displacement, not a point: with a translation of 100 left in, a delta
                        // of 5 would come out as 105.
                        rotationScale[12] = rotationScale[13] = rotationScale[14] = 0.0f;
                        m.pushMatrix(rotationScale);
                        // A separate input keeps TransformVector3 from reading a vector it is
                        // writing to.
                        const KvVector3 in = moved;
                        m.TransformVector3(in, moved);
                    }
                    if (params.keyPredicate)
                        if (KvKeyframe* key = list->equalKey(frame))
                            rewriteKey(list, key, *params.keyPredicate, pack);
                    if (params.valuePredicate) {
                        KvChangeAttributeParams::Value operand{};
                        operand.f = kind == KvAttributeKind::POSX ? moved.x : moved.y;
                        changeAttributeEx_(partAnime, frame,
                                           valueRecord(kind, params.valuePredicate, operand));
                    }
                }
            }
            if (pack)
                packs.insert(pack);
        }
        // The states were evaluated from the unchanged model, so they are dropped before the
        // queued steps change it.
        states.clear();
    }
    performQueued(packs);
}

void KvController::ChangeCellPivot(KvCell* cell, const KvVector2& pivot)
{
    if (!cell || (cell->pivot.x == pivot.x && cell->pivot.y == pivot.y))
        return;
    // Puts the pivot change and the position edits that follow into one undo group, across packs.
    KvGlobalUndoGroupScope history;
    const KvOption* option = KvOption::getInstance();
    const bool adjust = option->adjustXYPosAfterCellPivotChange;
    const bool evenLocked = option->adjustXYPosEvenIfPartsAreLocked;
    // View updates are held back only when positions will be adjusted, so the early return below
    // has nothing to restore.
    const bool previousUpdate = adjust ? KvUndoBuffer::setUpdateViewEnabled(false) : true;
    // Copied first, because the change below may overwrite the cell's pivot at once.
    const KvVector2 oldPivot = cell->pivot;
    changeCurrentCellPivot(pivot);
    if (!adjust)
        return;
    // Read back from the cell instead of taken from the argument, so the offset follows what was
    // really applied. If the pivot did not move, the offset is zero.
    const KvVector2 newPivot = cell->pivot;
    KvUndoBuffer::resetGroup();

    // The part animations showing the cell; in a setup animation the same part's animations
    // in the pack's other animations follow, since they take the cell from it.
    std::vector<KvPartAnime*> users;
    cell->getPartAnimeReferences(&users);
    std::vector<KvPartAnime*> ordered;
    std::set<KvPartAnime*> seen;
    // The set filters out duplicates and null is ignored, while the vector keeps the order in
    // which part animations were first met.
    auto add = [&](KvPartAnime* partAnime) {
        if (partAnime && seen.insert(partAnime).second)
            ordered.push_back(partAnime);
    };
    for (KvPartAnime* partAnime : users) {
        add(partAnime);
        KvAnimation* animation = partAnime->animation();
        if (!animation || !animation->isSetup || !animation->pack())
            continue;
        for (const auto& [name, other] : animation->pack()->animes())
            if (other && other != animation && !other->isSetup)
                add(other->anime(partAnime->part()));
    }
    // Sorted by pack because undo groups are opened pack by pack below. Part animations without a
    // pack drop out here.
    std::map<KvAnimePack*, std::vector<KvPartAnime*>> byPack;
    for (KvPartAnime* partAnime : ordered)
        if (KvAnimePack* pack = packOf(partAnime))
            byPack[pack].push_back(partAnime);

    // The pivot counts in fractions of the cell size: going from 0 to 0.25 on a cell 64 wide gives
    // an offset of 16.
    const KvVector2 offset((newPivot.x - oldPivot.x) * static_cast<float>(cell->size.x),
                           (newPivot.y - oldPivot.y) * static_cast<float>(cell->size.y));
    for (const auto& [pack, partAnimes] : byPack) {
        KvUndoBuffer::setGroup(true);
        KvChangePositionWithPartAnimesParams moved;
        KvChangePositionWithPartAnimesParams children;
        // Keeps a child animation from being listed twice, which would take the offset off it
        // twice.
        std::set<KvPartAnime*> compensated;
        for (KvPartAnime* partAnime : partAnimes) {
            KvPart* part = partAnime->part();
            // Without position keys there is nothing to add the offset to, and the children of
            // such a part need no correction either.
            if (!part || !passesLock(part, evenLocked) || !hasPositionKeys(partAnime))
                continue;
            moved.partAnimes.push_back(partAnime);
            // Direct children inherit the move of their parent and get the opposite offset to stay
            // in place. Deeper descendants follow those children, so they are not visited.
            for (KvNode* node = part->firstChild(); node; node = node->nextSibling()) {
                auto* child = static_cast<KvPart*>(node);
                KvPartAnime* childAnime = partAnime->animation()->anime(child);
                if (passesLock(child, evenLocked) && hasPositionKeys(childAnime) &&
                    compensated.insert(childAnime).second)
                    children.partAnimes.push_back(childAnime);
            }
        }
        if (!moved.partAnimes.empty()) {
            // Key edits pass locked parts over; the option asks for them to move too.
            std::vector<KvPart*> unlocked;
            if (evenLocked)
                for (const auto* list : {&moved.partAnimes, &children.partAnimes})
                    for (KvPartAnime* partAnime : *list)
                        if (KvPart* part = partAnime->part(); part->locked) {
                            part->locked = false;
                            unlocked.push_back(part);
                        }
            // The destructor locks the noted parts again when the block is left, by an exception
            // too. It refers to the vector declared before it, which therefore outlives it.
            struct Relock {
                std::vector<KvPart*>& parts;
                ~Relock()
                {
                    for (KvPart* part : parts)
                        part->locked = true;
                }
            } relock{unlocked};
            moved.valuePredicate = &KvAttrValuePredicate_add;
            moved.delta = offset;
            ChangePositionWithPartAnimes(moved);
            children.valuePredicate = &KvAttrValuePredicate_add;
            children.delta = KvVector2(-offset.x, -offset.y);
            // Runs after the parents' steps have been performed, so its fresh states evaluate the
            // children under the moved parents. An offset of 16 is added here as -16.
            ChangePositionWithPartAnimes(children);
        }
        KvUndoBuffer::setGroup(false);
    }
    // Goes back to the former setting, not simply to on, so a caller that had already switched
    // updates off keeps them off.
    KvUndoBuffer::setUpdateViewEnabled(previousUpdate);
    KvUndoBuffer::updateView();
    gViewController.UpdateProject(m_project);
}

KvController::CellPivotChange KvController::setCellPivotChangeHook(CellPivotChange change)
{
    // Hands back the former hook, so a caller can reinstate it later. An empty one brings back the
    // built-in undo step.
    return std::exchange(cellPivotChange(), std::move(change));
}

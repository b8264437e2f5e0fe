/*
 * Builds and runs the undoable edits of a model's part tree: create, delete, move, paste,
 * duplicate and change settings. The constructors do the planning, recording placements and making
 * copies against the tree as it stands, so an object has to be performed on that same tree.
 * onPerform and onDeperform then replay the plan in opposite directions, and new parts are made
 * once so that a redo puts back the same pointers. Whoever holds a detached part changes with the
 * state: the model while it is in the tree, the undo object while it is out, which the delete and
 * paste destructors rely on.
 */
#include "edit/undo/partundo.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/undo/animationundo.h"
#include "edit/undo/modelundo.h"
#include "edit/undo/undocontext.h"
#include "edit/undo/undoupdater.h"
#include "foundation/log/assert.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partandanime.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/cell/cell.h"
#include "model/options/option.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "playback/state/partstate.h"

#include <algorithm>
#include <cstddef>

namespace {

// True for a value outside the range from prev to cbtm, such as -1, which callers replace with a
// default of their own.
bool isOpenOffset(KvNodeOffset offset)
{
    return offset < KvNodeOffset::prev || offset > KvNodeOffset::cbtm;
}

const KvAtom* atom(const KvAtom* object) { return object; }

constexpr std::array<KvAttributeKind, 3> kPositionKinds = {
    KvAttributeKind::POSX, KvAttributeKind::POSY, KvAttributeKind::POSZ};

// The previous sibling is null for a first child; undo reads that null as "first child of the
// parent" and inserts with ctop.
KvPartPlacement placementOf(KvPart* part)
{
    return {part, part->parentPart(), static_cast<KvPart*>(part->prevSibling())};
}

// Puts a part back after its recorded previous sibling, else as its parent's first child.
void moveBack(KvModel* model, const KvPartPlacement& placement)
{
    const auto& [part, parent, previous] = placement;
    if (previous)
        model->movePart(previous, part, KvNodeOffset::next);
    else
        model->movePart(parent, part, KvNodeOffset::ctop);
}

void deleteAll(std::vector<KvUndoObject*>& objects)
{
    for (KvUndoObject* object : objects)
        delete object;
    objects.clear();
}

} // namespace

// ---- creating

KvCreatePartUndo::KvCreatePartUndo(KvModel* model, const std::string& name, KvPartType type,
                                   KvPart* parent, KvNodeOffset offset, KvCell* cell,
                                   bool select_, bool keepFreeName)
    : select(select_)
{
    if (s_enabledDebugLogger_)
        debugLogger()
            .add("model", atom(model))
            .add("name", name)
            .add("model", atom(model))
            .add("type", KvToString(type))
            .add("dest", atom(parent))
            .add("ofs", KvNodeOffsetName(offset))
            .add("cell", atom(cell));
    newPart = new KvPart;
    newPart->type = type;
    // An explicit name wins, then the cell's name, then "part".
    std::string wanted = name;
    if (wanted.empty())
        wanted = cell ? cell->name() : "part";
    // A part named after a cell, or by a drop, keeps its name while it is free; other new
    // parts are always numbered.
    newPart->setName(model->getUniquePartName(wanted, cell == nullptr && !keepFreeName));
    // An open offset or a missing parent becomes cbtm. The root takes no siblings, so prev or next
    // beside it turns into ctop, which makes the part the root's first child.
    if (isOpenOffset(offset) || !parent)
        offset = KvNodeOffset::cbtm;
    else if (parent == model->rootPart() &&
             (offset == KvNodeOffset::prev || offset == KvNodeOffset::next))
        offset = KvNodeOffset::ctop;
    // The part is not in the tree yet; running this child undo in onPerform attaches it.
    children.push_back(KvModelUndo::createAddPartUndo(model, parent, newPart, offset));
}

KvCreatePartUndo::~KvCreatePartUndo() { deleteAll(children); }

void KvCreatePartUndo::onPerform()
{
    for (KvUndoObject* child : children)
        child->perform();
    // The request comes after the children have run, so the part is already in the model when it
    // is named as current.
    if (select)
        KvUndoUpdater::requestChangeCurrentPart(newPart);
}

void KvCreatePartUndo::onDeperform()
{
    // Children are undone last to first, so each one meets the state it left behind.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        (*it)->deperform();
}

void KvCreatePartUndo::onRequestUpdates() { KvUndoUpdater::requestRebuildModel(nullptr, 7); }

// ---- deleting

KvPartDeleteUndo::KvPartDeleteUndo(const std::vector<KvPart*>& parts, KvAnimation* animation_)
    : animation(animation_)
{
    if (s_enabledDebugLogger_)
        debugLogger()
            .add("objs.size()", static_cast<int32_t>(parts.size()))
            .add("_anime", atom(animation));
    // Keys are recorded for the whole pack, not just the given animation, because a part can have
    // keys in several animations and undo must return them to the right ones.
    KvAnimePack* pack = animation ? animation->pack() : nullptr;
    for (KvPart* part : parts) {
        if (pack)
            for (const auto& [name, each] : pack->animes())
                if (KvPartAnime* keys = each->anime(part))
                    partAnimes.emplace_back(keys, each);
        // The root is never removed, so it gets no placement.
        if (!part->isRoot())
            placements.push_back(placementOf(part));
    }
    // With no part but the root, model stays null, and onPerform returns before it would use it.
    if (!placements.empty())
        model = std::get<0>(placements.front())->model();
}

// Deletes what the last perform detached. After an undo both lists are empty, since the model and
// the animations hold those objects again, so nothing in use is deleted here.
KvPartDeleteUndo::~KvPartDeleteUndo()
{
    for (KvPartAnime* keys : removedPartAnimes)
        delete keys;
    for (KvPart* part : removedParts)
        part->del();
}

void KvPartDeleteUndo::onPerform()
{
    // Both lists must have been emptied by onDeperform; leftovers would mean a second perform
    // without an undo between, and would mix two removals.
    KV_ASSERT_MSG(removedParts.empty(), "%s", "parts.empty()");
    KV_ASSERT_MSG(removedPartAnimes.empty(), "%s", "partAnimes.empty()");
    if (placements.empty())
        return;
    // The neighbours are looked up while the parts are still linked, since a removed part no
    // longer leads to them. This relies on the placements being in tree order: the first and last
    // mark the ends of the deleted range.
    KvPart* before = std::get<0>(placements.front())->prevPart(true);
    KvPart* after = std::get<0>(placements.back())->nextPart(true);
    // Removal runs backwards so that descendants leave before their parents. For part A with child
    // B the placements are A, B; B is removed first, then A.
    for (auto it = placements.rbegin(); it != placements.rend(); ++it) {
        KvPart* part = std::get<0>(*it);
        model->removePart(part, false, &removedPartAnimes, true);
        removedParts.push_back(part);
    }
    // The part after the deleted ones is preferred, then the one before, then the root, so there
    // is a current part even when neither neighbour exists.
    KvUndoUpdater::requestChangeCurrentPart(after ? after : before ? before : model->rootPart());
}

void KvPartDeleteUndo::onDeperform()
{
    // Forward order is required, because a recorded parent or sibling may itself be a deleted
    // part. With siblings X, A, B and both A and B deleted, A returns after X, and then B after A.
    for (const KvPartPlacement& placement : placements) {
        const auto& [part, parent, previous] = placement;
        if (previous)
            model->addPart(previous, part, KvNodeOffset::next);
        else
            model->addPart(parent, part, KvNodeOffset::ctop);
    }
    // Clearing the list without deleting hands the parts back to the model; otherwise the
    // destructor would delete parts that are in the tree.
    removedParts.clear();
    // The recorded pairs are used here, not removedPartAnimes, because they also say which
    // animation the keys belong to. The parts have to be back in the model by now.
    for (const auto& [keys, each] : partAnimes)
        each->addPartAnime(keys->part(), keys);
    removedPartAnimes.clear();
}

void KvPartDeleteUndo::onRequestUpdates() { KvUndoUpdater::requestRebuildModel(model, 7); }

// ---- moving

KvPartMoveUndo::KvPartMoveUndo(const std::list<KvPart*>& parts, KvPart* target_,
                               KvNodeOffset offset_, bool parentalRelation_)
    : target(target_), offset(offset_), parentalRelation(parentalRelation_)
{
    if (s_enabledDebugLogger_)
        debugLogger()
            .add("objs.size()", static_cast<int32_t>(parts.size()))
            .add("_dest", atom(target))
            .add("_ofs", KvNodeOffsetName(offset))
            .add("_parentalRelation", parentalRelation);
    // The move works on the animation that is current at construction and keeps it, so a later
    // redo adjusts the same keys even if another animation has become current.
    KvProject* project = getCurrentKvProject();
    KvAnimation* anime = project ? project->currentAnimation() : nullptr;
    KV_MUST_EXIST(anime);
    animation = anime;
    model = animation->animeModel();
    KV_MUST_EXIST(model);
    animeState.initialize(animation);
    // No target, or the root itself, means appending at the end of the root's children, whatever
    // offset was given.
    if (!target || target == model->rootPart()) {
        target = model->rootPart();
        offset = KvNodeOffset::cbtm;
    }
    for (KvPart* part : parts)
        if (!part->isRoot())
            placements.push_back(placementOf(part));
    // This order has to be read before anything moves, as it describes the tree that undo must
    // rebuild.
    const std::vector<KvPart*>& order = model->partArray();
    auto indexOf = [&](const KvPartPlacement& p) {
        return std::find(order.begin(), order.end(), std::get<0>(p)) - order.begin();
    };
    // Example: siblings A, B, C with C and B moved, given in that order. Undoing C first would put
    // it after B where B is now, and B would then leave for its place after A without it. Sorted,
    // B goes back after A and then C after B.
    restoreOrder = placements;
    std::stable_sort(restoreOrder.begin(), restoreOrder.end(),
                     [&](const KvPartPlacement& a, const KvPartPlacement& b) {
                         return indexOf(a) < indexOf(b);
                     });
}

// The part must have keys in the animation, which onPerform checks first. The result has one entry
// per key in time order, so two calls with different parents can be subtracted index by index.
KvPartMoveUndo::Differences KvPartMoveUndo::parentPositions_(KvPart* part, KvPart* parent)
{
    Differences out;
    const KvPartAnime* keys = animation->anime(part);
    // With this option on, the parent is sampled at frame 0 for all keys, so each key of an axis
    // gets the same difference instead of one that follows the parent's motion.
    const bool atTop = KvOption::getInstance()->addPosDiffAtTopToAllKeysWhenPartMoved;
    for (size_t axis = 0; axis < kPositionKinds.size(); ++axis) {
        if (!keys->hasKeyframe(kPositionKinds[axis]))
            continue;
        const KvAttrKeyList* list = keys->keyframes(kPositionKinds[axis]);
        for (const auto& [time, key] : list->keyframeDic()) {
            const int frame = atTop ? 0 : time;
            // Updating the state is skipped while the frame stays the same. cachedFrame must be
            // reset whenever the state is rebuilt, or positions from the old tree would be
            // returned.
            if (frame != cachedFrame) {
                animeState.currentFrame = static_cast<float>(frame);
                animeState.update();
                cachedFrame = frame;
            }
            // A parent without a state counts as a default vector, so an entry is still pushed and
            // the indices stay aligned with the keys.
            const KvPartState* state = animeState.partState(parent);
            const KvVector3 at = state ? state->layoutPos() : KvVector3();
            out[axis].push_back(axis == 0 ? at.x : axis == 1 ? at.y : at.z);
        }
    }
    return out;
}

namespace {
// Each float key of the part's position lists, list by list in time order.
template <class Fn> void forPositionKeys(const KvPartAnime* keys, Fn fn)
{
    for (size_t axis = 0; axis < kPositionKinds.size(); ++axis) {
        if (!keys->hasKeyframe(kPositionKinds[axis]))
            continue;
        // The index counts skipped keys as well, so it matches the entries of parentPositions_,
        // which has one for each key whatever its value type.
        size_t i = 0;
        for (const auto& [time, key] : keys->keyframes(kPositionKinds[axis])->keyframeDic()) {
            // The value type is tested before the cast, since the cast itself checks nothing.
            if (key->value && key->value->valueType == KvValueType::decimal)
                fn(axis, i, static_cast<KvTAttrValue<float>*>(key->value)->value);
            ++i;
        }
    }
}
} // namespace

// Needs an entry in compensation for the part; at() throws if there is none.
void KvPartMoveUndo::addDifferences_(KvPart* part)
{
    const Differences& d = compensation.at(part);
    Differences& kept = valuesBefore[part];
    // Values kept from an earlier perform are dropped, so the lists hold just what this pass
    // finds.
    kept = Differences();
    forPositionKeys(animation->anime(part), [&](size_t axis, size_t i, float& value) {
        kept[axis].push_back(value);
        // A key beyond the end of the recorded differences keeps its value.
        if (i < d[axis].size())
            value += d[axis][i];
    });
}

void KvPartMoveUndo::restoreValues_(KvPart* part)
{
    const auto found = valuesBefore.find(part);
    // Nothing is kept for a part whose parent did not change, so its keys are left alone.
    if (found == valuesBefore.end())
        return;
    const Differences& kept = found->second;
    // The kept lists hold float keys alone, so they need their own counters and not the key index.
    // For the keys float, other, float the key index gives 0 and 2, while the kept values sit at 0
    // and 1.
    std::array<size_t, 3> next{};
    forPositionKeys(animation->anime(part), [&](size_t axis, size_t, float& value) {
        if (next[axis] < kept[axis].size())
            value = kept[axis][next[axis]++];
    });
    // Forgetting the values makes a second restore do nothing until the next perform stores them
    // again.
    valuesBefore.erase(found);
}

void KvPartMoveUndo::onPerform()
{
    // The anchor the next part is placed against; it moves along below so that the parts keep
    // their order.
    KvPart* running = target;
    for (const KvPartPlacement& placement : placements) {
        KvPart* part = std::get<0>(placement);
        const bool compensate = parentalRelation && animation->anime(part);
        // The differences are worked out on the first perform and reused on redo, so a redo gives
        // the same keys.
        const bool known = compensation.count(part) != 0;
        Differences before;
        // The old parent has to be sampled before the move, because the rebuilt state afterwards
        // reflects the new tree.
        if (compensate && !known)
            before = parentPositions_(part, part->parentPart());
        KV_ASSERT_MSG(model == part->model(), "%s", "model == part->model");
        KvPart* oldParent = part->parentPart();
        model->movePart(running, part, offset);
        // The states follow the tree as it is now.
        animeState.rebuild();
        cachedFrame = -1;
        if (compensate) {
            KvPart* newParent = part->parentPart();
            KV_MUST_EXIST(newParent);
            // A move among the same parent's children does not change what the keys are relative
            // to, so they need no correction.
            if (newParent != oldParent) {
                if (!known) {
                    const Differences after = parentPositions_(part, newParent);
                    Differences& d = compensation[part];
                    // Old position minus new keeps the part in place on screen, leaving rotation
                    // and scale aside. With the old parent at x 30 and the new one at 10 the
                    // difference is 20; a key of 5 becomes 25, and 10 + 25 equals the former 30 +
                    // 5.
                    for (size_t axis = 0; axis < d.size(); ++axis)
                        for (size_t i = 0; i < before[axis].size(); ++i)
                            d[axis].push_back(before[axis][i] - after[axis][i]);
                }
                addDifferences_(part);
            }
        }
        // With next, the following part must go after this one: target T and parts A, B give T, A,
        // B. With prev the anchor stays T, and each part lands directly before it, giving A, B, T.
        if (running->nextSibling() == part)
            running = part;
    }
}

void KvPartMoveUndo::onDeperform()
{
    for (const KvPartPlacement& placement : restoreOrder) {
        moveBack(model, placement);
        KvPart* part = std::get<0>(placement);
        // The same conditions as in onPerform, so values are restored just where they can have
        // been changed.
        if (parentalRelation && animation->anime(part) && compensation.count(part))
            restoreValues_(part);
    }
    // The state must match the restored tree before a redo samples from it.
    animeState.rebuild();
    cachedFrame = -1;
}

void KvPartMoveUndo::onRequestUpdates()
{
    KvUndoUpdater::requestRebuildModel(model, 7);
    KvUndoUpdater::requestRedrawAnime(1);
}

// ---- pasting

KvPartPasteUndo::KvPartPasteUndo(KvPart* sourceActivePart_,
                                 const std::vector<KvPartAndAnime*>& records,
                                 KvAnimation* destAnimation_, KvPart* destPart_,
                                 KvNodeOffset offset_, bool copyAnime_,
                                 KvPartUndoHandler* handler)
    : sourceActivePart(sourceActivePart_), destPart(destPart_), destAnimation(destAnimation_),
      offset(offset_), copyAnime(copyAnime_)
{
    if (s_enabledDebugLogger_)
        debugLogger()
            .add("srcActivePart", atom(sourceActivePart))
            .add("_srcParts.size()", static_cast<int32_t>(records.size()))
            .add("_destAnime", atom(destAnimation))
            .add("_destPart", atom(destPart))
            .add("_ofs", KvNodeOffsetName(offset))
            .add("_copyAnime", copyAnime)
            .add("_handler", static_cast<const void*>(handler));
    if (isOpenOffset(offset))
        offset = KvNodeOffset::cbtm;
    KV_MUST_EXIST(destPart);
    destModel = destPart->model();
    KV_MUST_EXIST(destModel);
    // Decides how onPerform names the copies: numbered when pasted into their own model, otherwise
    // keeping their name while it is free.
    sameModel = sourceActivePart && destModel == sourceActivePart->model();

    KvAnimation* setup = destAnimation && destAnimation->pack()
                             ? destAnimation->pack()->getSetupAnimation()
                             : nullptr;
    // Maps source parts to their copies, so that a pasted subtree is rebuilt among the copies. It
    // requires parents to come before their children in records; a child met first would be placed
    // as a separate top-level part.
    std::map<const KvPart*, KvPart*> copies;
    KvPart* running = destPart;
    for (KvPartAndAnime* record : records) {
        if (!record || !record->part)
            continue;
        auto* copy = new KvPart(*record->part);
        copies[record->part] = copy;
        // Bones are filed under the source's bone index, which the mesh bindings still use. The
        // rebinding waits until after the loop, since a mesh may come before its bones.
        if (copy->type == KvPartType::armature)
            boneMap[record->part->boneIndex] = copy;
        else if (copy->type == KvPartType::mesh)
            newMeshParts.push_back(copy);

        Entry entry;
        entry.part = copy;
        if (copyAnime && record->partAnime && destAnimation) {
            entry.partAnime = new KvPartAnime(*record->partAnime, destAnimation, copy);
            // The kinds are collected first and removed afterwards, because removing from the key
            // list dictionary while walking it could invalidate the iteration.
            std::vector<KvAttributeKind> refused;
            for (const auto& [kind, list] : entry.partAnime->attrKeyListDic())
                if (!KvCanSetAttribute(copy->type, kind))
                    refused.push_back(kind);
            for (KvAttributeKind kind : refused)
                entry.partAnime->removeAllKeyframesNonUndo(kind);
        }
        if (record->part == sourceActivePart)
            newCurrentPart = copy;

        // With offset next, destination D and records A, its child B and A's sibling C, the copy
        // of A goes after D, that of B under A's copy, and that of C after A's copy.
        const auto parent = copies.find(record->part->parentPart());
        if (parent != copies.end()) {
            entry.target = parent->second;
            entry.offset = KvNodeOffset::cbtm;
        } else {
            entry.target = running;
            entry.offset = offset;
            // The root stays the anchor when it is the destination, so further top-level copies
            // are added to it and not to the copy before them.
            if (running != destModel->rootPart())
                running = copy;
        }
        // The source name is stored apart from the part, because onPerform renames the part and
        // each redo must start again from the original name.
        entry.name = copy->name();
        entries.push_back(entry);
        newParts.push_back(copy);
        if (handler)
            handler->onPartPasted(copy, record->part, entry.partAnime, record->partAnime);

        // The setup keys go to the pack's setup animation, unless that is the destination
        // itself and the part already takes keys there.
        if (copyAnime && record->setupPartAnime && setup &&
            !(setup == destAnimation && entry.partAnime)) {
            auto* keys = new KvPartAnime(*record->setupPartAnime, setup, copy);
            children.push_back(KvAnimationUndo::createAddPartAnimeUndo(setup, copy, keys));
        }
    }
    destModel->partArray();
    const int firstBone = destModel->getLastBoneID() + 1;
    // When the bones cannot be replaced, the mesh loses its bindings instead of keeping references
    // to the source's bones.
    for (KvPart* mesh : newMeshParts)
        if (!mesh->meshBind.replaceBoundBoneParts(boneMap, firstBone))
            mesh->meshBind.meshVerticesBindArray.clear();
}

KvPartPasteUndo::~KvPartPasteUndo()
{
    // The updater was given the address of a member, so the request must be withdrawn before that
    // member goes away.
    KvUndoUpdater::withdrawFrameControlSelection(&selection);
    deleteAll(children);
    // While not performed, the copies and their keys belong to this object; once performed, they
    // are in the model and the animation and must not be deleted here.
    if (!isPerformed()) {
        for (Entry& entry : entries) {
            delete entry.partAnime;
            delete entry.part;
        }
    }
}

void KvPartPasteUndo::onPerform()
{
    for (Entry& entry : entries) {
        // Uniqueness is settled at perform time, one part at a time, so names already given to
        // earlier copies and changes made to the model before a redo are taken into account.
        entry.part->setName(destModel->getUniquePartName(entry.name, sameModel));
        destModel->addPart(entry.target, entry.part, entry.offset);
        if (entry.partAnime)
            destAnimation->addPartAnime(entry.part, entry.partAnime);
    }
    // The setup keys refer to the copies, so they are added after all the copies are in the model.
    for (KvUndoObject* child : children)
        child->perform();
    KvUndoUpdater::requestChangeCurrentPart(newCurrentPart);
    selection.Clear(true, true);
    selection.activePart = newCurrentPart;
    selection.treePartStore = newParts;
    // The selection points at its own store, a member of this object, and therefore stays valid
    // only as long as the undo object does.
    selection.treePartSelection = &selection.treePartStore;
    KvUndoUpdater::requestChangeFlameControlSelection(&selection);
}

void KvPartPasteUndo::onDeperform()
{
    // Setup keys were added last and go first, while their parts are still in the model.
    for (KvUndoObject* child : children)
        child->deperform();
    // Walking backwards removes child copies before their parents. The entries keep their
    // pointers, so a redo can add the same objects again.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->partAnime)
            destAnimation->removePartAnime(it->part, false);
        destModel->removePart(it->part, false, nullptr, false);
    }
}

void KvPartPasteUndo::onRequestUpdates() { KvUndoUpdater::requestRebuildModel(destModel, 7); }

// ---- duplicating

KvPartDuplicateUndo::KvPartDuplicateUndo(KvAnimation* animation,
                                         const std::vector<KvPart*>& parts, bool copyAnime,
                                         KvPartUndoHandler* handler)
{
    if (s_enabledDebugLogger_)
        debugLogger()
            .add("anime", atom(animation))
            .add("_parts.size()", static_cast<int32_t>(parts.size()))
            .add("copyAnime", copyAnime)
            .add("handler", static_cast<const void*>(handler));
    KvPart* current = nullptr;
    // A recorded context takes precedence over the project's current part, which may have changed
    // since the context was recorded.
    if (const auto* recorded = dynamic_cast<const KvUndoContext*>(context()))
        current = recorded->part;
    else if (const KvProject* project = getCurrentKvProject())
        current = project->currentPart();
    // Fills records, which this object then owns, and returns the part treated as active. Null
    // animations are passed when keys are not to be copied.
    KvPart* active = KvPartAndAnime::createList(
        records, parts, current, copyAnime ? animation : nullptr,
        copyAnime && animation ? animation->getMySetupAnimation() : nullptr);

    KvFrameControlSelection selection;
    gController.ExcludeChildSelection(&selection);
    // The tree selection is preferred over the chart selection; with neither, the list stays empty
    // and the fallback below decides.
    std::list<KvPart*> selected;
    if (selection.treePartSelection)
        selected = *selection.treePartSelection;
    else if (selection.chartPartSelection)
        selected.assign(selection.GetChartParts().begin(), selection.GetChartParts().end());
    KvPart* destination = gController.GetPartAtLowestLayer(selected);
    // Without a time-line selection the copies follow the lowest of the duplicated parts.
    if (!destination)
        destination = gController.GetPartAtLowestLayer(std::list<KvPart*>(parts.begin(),
                                                                          parts.end()));
    paste = new KvPartPasteUndo(active, records, animation, destination, KvNodeOffset::next,
                                copyAnime, handler);
}

KvPartDuplicateUndo::~KvPartDuplicateUndo()
{
    // The paste undo goes first, as it was built from the records.
    delete paste;
    for (KvPartAndAnime* record : records)
        delete record;
}

void KvPartDuplicateUndo::onPerform() { paste->perform(); }

void KvPartDuplicateUndo::onDeperform() { paste->deperform(); }

// ---- settings

KvPartChangeInfoUndo::KvPartChangeInfoUndo(KvPart* part_, const KvPart& settings)
    : part(part_), newSettings(new KvPart(settings)), oldSettings(new KvPart(*part_))
{
    if (s_enabledDebugLogger_)
        debugLogger().add("destPart", atom(part)).add("srcPart", atom(&settings));
}

KvPartChangeInfoUndo::~KvPartChangeInfoUndo()
{
    delete newSettings;
    delete oldSettings;
}

// Shared by both directions, which differ just in the settings copy they pass. The rename runs
// through changeName before the assignment, since the assignment would otherwise overwrite the
// name without the model hearing of it.
void KvPartChangeInfoUndo::apply_(const KvPart& settings)
{
    KvUndoUpdater::requestRedrawAnime(1);
    if (settings.name() != part->name())
        part->changeName(settings.name());
    // A refused rename keeps the name the model knows the part by.
    const std::string kept = part->name();
    *part = settings;
    // The assignment has just overwritten the name. If a change from "arm" to "leg" was refused,
    // kept is "arm" and is put back here, while the other settings stay applied.
    part->setName(kept);
}

void KvPartChangeInfoUndo::onPerform() { apply_(*newSettings); }

void KvPartChangeInfoUndo::onDeperform() { apply_(*oldSettings); }

void KvPartChangeInfoUndo::onRequestUpdates()
{
    KvUndoUpdater::requestRebuildModel(part->model(), 7);
    KvUndoUpdater::requestRedrawPart(part);
}

// ---- factories

KvCreatePartUndo* KvPartUndo::createPart(KvModel* model, const std::string& name,
                                         KvPartType type, KvPart* parent, KvNodeOffset offset,
                                         KvCell* cell, bool select, KvPart** newPart,
                                         bool keepFreeName)
{
    auto* undo = new KvCreatePartUndo(model, name, type, parent, offset, cell, select, keepFreeName);
    // The caller gets the part before the undo is performed, when it is not yet in the model.
    if (newPart)
        *newPart = undo->newPart;
    return undo;
}

KvPartDeleteUndo* KvPartUndo::createDelete(const std::vector<KvPart*>& parts,
                                           KvAnimation* animation)
{
    return new KvPartDeleteUndo(parts, animation);
}

KvPartMoveUndo* KvPartUndo::createMove(const std::list<KvPart*>& parts, KvPart* target,
                                       KvNodeOffset offset, bool parentalRelation)
{
    return new KvPartMoveUndo(parts, target, offset, parentalRelation);
}

// The handler is called during this call and not kept, and neither is the list of records.
KvPartPasteUndo* KvPartUndo::createPaste(KvPart* sourceActivePart,
                                         const std::vector<KvPartAndAnime*>& records,
                                         KvAnimation* destAnimation, KvPart* destPart,
                                         KvNodeOffset offset, bool copyAnime,
                                         KvPartUndoHandler* handler)
{
    return new KvPartPasteUndo(sourceActivePart, records, destAnimation, destPart, offset,
                               copyAnime, handler);
}

KvPartDuplicateUndo* KvPartUndo::createDuplicate(KvAnimation* animation,
                                                 const std::vector<KvPart*>& parts,
                                                 bool copyAnime, KvPartUndoHandler* handler)
{
    return new KvPartDuplicateUndo(animation, parts, copyAnime, handler);
}

KvPartChangeInfoUndo* KvPartUndo::createChangeInfo(KvPart* part, const KvPart* settings)
{
    // settings must not be null. It is copied, so the caller may change or free it afterwards.
    return new KvPartChangeInfoUndo(part, *settings);
}

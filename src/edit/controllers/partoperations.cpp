// Creating, deleting, moving, duplicating, copying and pasting parts. The structural work is
// done by the part undo objects; here is decided what they get, what is checked first and
// which keys and bindings follow.

#include "edit/controllers/controller.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/meshweightsetundo.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/controllers/partability.h"
#include "edit/controllers/partduplicatehandler.h"
#include "edit/undo/animationlistundo.h"
#include "edit/undo/animationundo.h"
#include "edit/undo/partanimeundo.h"
#include "edit/undo/partundo.h"
#include "edit/undo/undoupdater.h"
#include "foundation/log/assert.h"
#include "foundation/log/log.h"
#include "foundation/platform/os.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/meshbind.h"
#include "model/anim/partandanime.h"
#include "model/anim/partanime.h"
#include "model/attr/attrgroup.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/cellanime.h"
#include "model/cell/cell.h"
#include "model/clipboard/clipboard.h"
#include "model/message/messagedisplay.h"
#include "model/options/option.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "playback/animecontroller.h"
#include "playback/ik/ccdik.h"
#include "playback/state/animestate.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <set>
#include <utility>

namespace {

// Handed out by reference so that setScreenToWorldHook can swap the one installed hook in place.
KvModelController::ScreenToWorld& screenToWorldHook()
{
    static KvModelController::ScreenToWorld hook;
    return hook;
}

KvVector2 screenToWorld(const KvVector2& screen)
{
    // The hook writes into a copy, so a missing hook or one that returns false gives back the
    // screen point untouched, whatever the hook wrote.
    KvVector2 world = screen;
    if (screenToWorldHook() && screenToWorldHook()(screen, world))
        return world;
    return screen;
}

constexpr unsigned bitOf(KvPartType type) { return 1u << static_cast<unsigned>(type); }

// Bone, Mesh, Constraint, Joint and BonePoint keep their keys in the setup animation.
bool isSetupPartType(KvPartType type)
{
    // The mask has bits 6, 8, 10, 12 and 13 set, so it depends on the numeric values of
    // KvPartType: renumbering the enumerators silently changes which types match. Values below
    // null are turned away before the shift.
    return type >= KvPartType::null && (bitOf(type) & 0x3540u) != 0;
}

// Bone, Constraint, Joint and BonePoint.
bool isBoneFamilyType(KvPartType type)
{
    // The mask above without bit 8, the mesh: whether a mesh counts with the bones depends on its
    // binding, which DeleteParts tests separately.
    return type >= KvPartType::null && (bitOf(type) & 0x3440u) != 0;
}

// The stored binding names a bone, or the last binding pass found one.
bool isBoundToBone(const KvPart* part)
{
    if (part->meshBind.isBoneBinded())
        return true;
    for (const KvMeshBindInfo& info : part->meshBind.meshVerticesBindArray)
        if (!info.binddata.empty())
            return true;
    return false;
}

// Recalculates at most once, however many parts need it, since performRecalcMeshWeights takes no
// part. The operations here call it after their action has run and while their undo group is still
// open.
void refreshMeshWeights(const std::vector<KvPart*>& parts)
{
    if (!gController.needsModeRecalcMeshWeights())
        return;
    for (const KvPart* part : parts)
        if (part && gController.needsPartRecalcMeshWeights(part)) {
            gController.performRecalcMeshWeights();
            return;
        }
}

bool isAncestorIn(const KvPart* part, const std::set<const KvPart*>& taken)
{
    for (const KvNode* up = part->parent(); up; up = up->parent())
        if (taken.count(static_cast<const KvPart*>(up)))
            return true;
    return false;
}

// The time line's tree selection in its order: each part once, below no part taken before,
// the root only when asked for, with its subtree when asked for.
void collectSelectedTreeParts(std::vector<KvPart*>& out, bool withDescendants, bool includeRoot)
{
    KvFrameControlSelection selection;
    gController.GetFrameControlSelection(selection);
    if (!selection.treePartSelection)
        return;
    std::set<const KvPart*> taken;
    for (KvPart* part : *selection.treePartSelection) {
        // The root is turned away before it enters taken, so when it is selected but not wanted,
        // its selected children still pass the ancestor test.
        if (!part || (!part->parent() && !includeRoot) || isAncestorIn(part, taken))
            continue;
        if (!taken.insert(part).second)
            continue;
        if (!withDescendants) {
            out.push_back(part);
            continue;
        }
        // A descendant selected before its ancestor comes again with the ancestor's subtree.
        std::erase_if(out, [part](const KvPart* earlier) {
            std::set<const KvPart*> one{part};
            return isAncestorIn(earlier, one);
        });
        // With P the parent of C and both selected in the order C, P: C's subtree goes out first,
        // is erased when P comes, and returns inside P's subtree. In the order P, C the ancestor
        // test drops C.
        std::vector<KvNode*> subtree;
        part->makeArray(&subtree);
        for (KvNode* node : subtree)
            out.push_back(static_cast<KvPart*>(node));
    }
}

std::vector<KvPart*> partsOf(const std::vector<KvObject*>& objects)
{
    // Null entries and objects that are no parts drop out, as dynamic_cast gives null for both;
    // order and repeats stay.
    std::vector<KvPart*> parts;
    for (KvObject* object : objects)
        if (auto* part = dynamic_cast<KvPart*>(object))
            parts.push_back(part);
    return parts;
}

void addDecimalKey(KvPartAnime* partAnime, KvAttributeKind kind, int frame, float value)
{
    const KvTAttrValue<float> v(value);
    KvPartAnimeUndo::addKeyframe(partAnime, kind, frame, &v);
}

void addCellKey(KvPartAnime* partAnime, int frame, KvCell* cell)
{
    // DuplicateParts casts the values of CELL keys to this type without a check, so the two have
    // to change together.
    const KvTAttrValue<KvCellAnime> v{KvCellAnime(cell)};
    KvPartAnimeUndo::addKeyframe(partAnime, KvAttributeKind::CELL, frame, &v);
}

bool integerPositions(const KvProject* project)
{
    return project && (project->settings().restrictXYAsInteger ||
                       project->settings().intergerizeAttrXYPosValue);
}

void truncatePosition(const KvProject* project, KvVector2& p)
{
    if (!integerPositions(project))
        return;
    // The cast cuts towards zero rather than rounding down: 3.9 becomes 3 and -3.9 becomes -3.
    p.x = static_cast<float>(static_cast<int>(p.x));
    p.y = static_cast<float>(static_cast<int>(p.y));
}

// Every other animation of the pack that is neither current nor setup gets the part's
// starting keys at frame 0.
void setDefaultKeysForOtherAnimations(KvAnimePack* pack, KvPart* part, KvCell* cell,
                                      const KvVector2* dropPosition,
                                      const std::deque<KvAttributeKind>& attributes,
                                      KvAnimation* current)
{
    for (const auto& [name, animation] : pack->animes()) {
        if (animation == current || animation->isSetup)
            continue;
        KvPartAnime* partAnime = KvModelController::getOrCreatePartAnime_(animation, part);
        if (cell)
            addCellKey(partAnime, 0, cell);
        // Only the fact of a drop counts here: the other animations get 0 on both axes, not the
        // dropped coordinates.
        if (dropPosition) {
            addDecimalKey(partAnime, KvAttributeKind::POSX, 0, 0.0f);
            addDecimalKey(partAnime, KvAttributeKind::POSY, 0, 0.0f);
        }
        // attributes serves only as a test; setDefaultKeys is given the part's type and not this
        // list.
        if (!attributes.empty())
            KvPartAnimeUndo::setDefaultKeys(partAnime, 0, part->type);
    }
}

// The position of a drop, local to the part the new part will hang under.
KvVector2 dropLocalPosition(KvPart* parent, KvNodeOffset placement, KvModel* model,
                            const KvVector2& drop)
{
    // With ctop or cbtm the new part hangs under the reference itself; with other placements it
    // becomes a sibling, so the reference moves up to its parent. Dropping next to part B under A
    // thus gives coordinates local to A. The root has no parent and stays its own reference.
    KvPart* reference = parent ? parent : model->rootPart();
    if (placement != KvNodeOffset::ctop && placement != KvNodeOffset::cbtm && reference->parent())
        reference = static_cast<KvPart*>(reference->parent());
    KvAnimeController* player = KvAnimeController::instance();
    KvAnimeState* animeState = player ? player->animeState() : nullptr;
    KV_MUST_EXIST(animeState);
    KvPartState* partState = animeState->partState(reference);
    KV_MUST_EXIST(partState);
    KvVector2 local;
    ConvertWorldposToPartLocalPos(reference, screenToWorld(drop), local);
    return local;
}

// Restores the key creation hook when the keys of a new part are in.
class OnCreateKeyScope {
public:
    // Replaces the hook even when handler is null; the destructor puts the previous one back, also
    // when the block is left early.
    explicit OnCreateKeyScope(KvPartAnime::OnCreateKeyHander* handler)
        : m_previous(KvPartAnime::setOnCreateKeyHook(handler))
    {
    }
    ~OnCreateKeyScope() { KvPartAnime::setOnCreateKeyHook(m_previous); }
    OnCreateKeyScope(const OnCreateKeyScope&) = delete;
    OnCreateKeyScope& operator=(const OnCreateKeyScope&) = delete;

private:
    KvPartAnime::OnCreateKeyHander* m_previous;
};

} // namespace

KvModelController::ScreenToWorld KvModelController::setScreenToWorldHook(ScreenToWorld hook)
{
    return std::exchange(screenToWorldHook(), std::move(hook));
}

bool HasPart(const std::vector<KvPartAndAnime*>* records, const KvPart* part)
{
    if (!records || !part)
        return false;
    return std::any_of(records->begin(), records->end(),
                       [part](const KvPartAndAnime* r) { return r && r->part == part; });
}

KvPart* KvModelController::CreatePart(const std::string& name, KvPartType type, KvPart* parent,
                                      KvNodeOffset placement, KvCell* cell,
                                      const KvVector2* dropPosition, int reservedNumber,
                                      const KvVector2* initialPosition)
{
    // Fields without an argument here, among them select and keepFreeName, keep the defaults of
    // KvCreatePartParams.
    KvCreatePartParams params;
    params.name = name;
    params.type = type;
    params.parent = parent;
    params.placement = placement;
    params.cell = cell;
    params.dropPosition = dropPosition;
    params.reservedNumber = reservedNumber;
    params.initialPosition = initialPosition;
    return CreatePart(params);
}

// Creates the part through an undo object, then writes its starting keys: cell, position and
// default attributes. The keys go to target, which is the current animation or, for types that
// keep their keys in setup, the pack's setup animation. Null when there is no current animation
// with a pack and model, or when no part was made.
KvPart* KvModelController::CreatePart(const KvCreatePartParams& params)
{
    KvProject* project = getProject_();
    KvAnimation* current = project ? project->currentAnimation() : nullptr;
    KvAnimePack* pack = current ? current->pack() : nullptr;
    if (!pack || !pack->model())
        return nullptr;

    KvUndoGroupScope group;
    KvAnimation* target = current;
    // A joint added while a normal animation is current gets its keys in the setup animation; if
    // the pack has none, target stays the current animation.
    if (!current->isSetup && isSetupPartType(params.type))
        if (KvAnimation* setup = pack->getSetupAnimation())
            target = setup;

    KvPart* part = nullptr;
    performAction_(pack, KvPartUndo::createPart(pack->model(), params.name, params.type,
                                                params.parent, params.placement, params.cell,
                                                params.select, &part, params.keepFreeName));
    if (!part)
        return nullptr;
    refreshMeshWeights({part});

    if (params.cell && !params.cell->tags().empty())
        part->refCellTag = *params.cell->tags().begin();
    if (params.type == KvPartType::kvaudio)
        return part;

    std::deque<KvAttributeKind> attributes;
    KvOmitUnavailableAttrs(project, params.type, &attributes);
    if (!params.cell && !params.dropPosition && attributes.empty())
        return part;

    {
        // The inner block ends the hook's scope before the other animations get their keys;
        // forceIpTypeNone applies only while the target is the setup animation.
        OnCreateKeyScope keyHook(target->isSetup ? &KvPartAnime::forceIpTypeNone : nullptr);
        KvPartAnime* partAnime = getOrCreatePartAnime_(target, part);
        // Control held (the command key) puts the key at the current frame.
        const bool atCurrent = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
        const int frame = atCurrent ? gController.getTime_() : 0;
        if (params.cell)
            addCellKey(partAnime, frame, params.cell);
        // A drop wins over initialPosition and writes both axes, even at 0. initialPosition writes
        // only the axes that are not 0 after truncation: (0.6, 12.7) with integer positions
        // becomes (0, 12) and gives a single POSY key.
        if (params.dropPosition) {
            KvVector2 local =
                dropLocalPosition(params.parent, params.placement, pack->model(), *params.dropPosition);
            truncatePosition(project, local);
            addDecimalKey(partAnime, KvAttributeKind::POSX, frame, local.x);
            addDecimalKey(partAnime, KvAttributeKind::POSY, frame, local.y);
        } else if (params.initialPosition) {
            KvVector2 start = *params.initialPosition;
            truncatePosition(project, start);
            if (start.x != 0.0f)
                addDecimalKey(partAnime, KvAttributeKind::POSX, frame, start.x);
            if (start.y != 0.0f)
                addDecimalKey(partAnime, KvAttributeKind::POSY, frame, start.y);
        }
        if (!attributes.empty())
            KvPartAnimeUndo::setDefaultKeys(partAnime, frame, params.type);
    }
    // When the keys went to the setup animation, the other animations get none, whatever the
    // option says.
    if (!target->isSetup &&
        KvOption::getInstance()->boolValue("edit.SetDefaultKeysForOtherAnimesWhenAddingPart"))
        setDefaultKeysForOtherAnimations(pack, part, params.cell, params.dropPosition, attributes,
                                         target);
    KvUndoUpdater::requestChangeCurrentAttribute(KvAttributeKind::invalid, 2);
    return part;
}

// Deletes the given objects as they stand, or without a list the time line's selection with
// subtrees and without the root. It runs in three steps whose order matters: refuse, find the
// bound meshes, then change.
void KvModelController::DeleteParts(const std::vector<KvObject*>* objects, KvAnimation* animation)
{
    std::vector<KvPart*> parts;
    if (objects)
        parts = partsOf(*objects);
    else
        collectSelectedTreeParts(parts, true, false);
    if (parts.empty())
        return;

    // One such part refuses the whole deletion: four plain parts and a joint outside setup mode
    // bring the message and all five stay.
    if (!gController.IsModeSetup()) {
        for (const KvPart* part : parts) {
            if (isBoneFamilyType(part->type) ||
                (part->type == KvPartType::mesh && isBoundToBone(part))) {
                KvShowMessageDirect_("Message_WarningJointPartDelete", KvMsgDlgType_Warning,
                                     KvMsgDlgBtn_Ok, KvMsgDlgBtn_Ok);
                return;
            }
        }
    }

    if (!animation) {
        KvProject* project = getProject_();
        animation = project ? project->currentAnimation() : nullptr;
    }
    KvAnimePack* pack = animation ? animation->pack() : nullptr;
    if (!pack || !pack->model())
        return;

    // The meshes bound to a deleted bone, found while the bone still has its number.
    std::vector<KvPart*> boundMeshes;
    std::vector<KvNode*> all;
    if (KvPart* root = pack->model()->rootPart())
        root->makeArray(&all);
    for (const KvPart* part : parts) {
        if (part->type != KvPartType::armature)
            continue;
        for (KvNode* node : all) {
            auto* mesh = static_cast<KvPart*>(node);
            if (mesh->type == KvPartType::mesh && mesh->meshBind.isBoneBinded(part->boneIndex))
                boundMeshes.push_back(mesh);
        }
    }
    // A mesh bound to two deleted bones was added twice. unique drops only equal neighbours, so
    // the sort has to come first; what is left is one entry per mesh and so one unbinding action
    // each.
    std::sort(boundMeshes.begin(), boundMeshes.end());
    boundMeshes.erase(std::unique(boundMeshes.begin(), boundMeshes.end()), boundMeshes.end());

    KvUndoGroupScope group;
    performAction_(pack, KvPartUndo::createDelete(parts, animation));
    for (KvPart* mesh : boundMeshes)
        removeBindInfo(pack, mesh);
    // The deleted parts are read again here, so they must outlive the delete action.
    refreshMeshWeights(parts);
}

void KvModelController::removeBindInfo(KvAnimePack* pack, KvPart* meshPart)
{
    KvMeshBind empty;
    performAction_(pack, new KvMeshWeightSetUndo(empty, &meshPart->meshBind));
}

void KvModelController::setMeshBind(KvAnimePack* pack, KvMeshBind* source, KvMeshBind* target)
{
    performAction_(pack, new KvMeshWeightSetUndo(*source, target));
}

void KvModelController::MoveParts(KvPart* target, KvNodeOffset placement, bool parentalRelation,
                                  const std::list<KvPart*>& parts)
{
    KvProject* project = getProject_();
    KvAnimation* animation = project ? project->currentAnimation() : nullptr;
    if (!animation || !animation->pack())
        return;
    KvUndoGroupScope group;
    performAction_(animation->pack(),
                   KvPartUndo::createMove(parts, target, placement, parentalRelation));
    refreshMeshWeights(std::vector<KvPart*>(parts.begin(), parts.end()));
}

void KvModelController::DuplicateParts(bool copyAnime)
{
    KvProject* project = getProject_();
    KvAnimation* animation = project ? project->currentAnimation() : nullptr;
    if (!project || !project->currentPart() || !animation || !animation->pack())
        return;
    std::vector<KvPart*> parts;
    collectSelectedTreeParts(parts, true, false);
    if (parts.empty())
        return;
    KvAnimePack* pack = animation->pack();
    KvUndoGroupScope group;
    // Handed over by address, filled while the action runs and read in the loop below.
    kvtmp::KvPartDuplicateHandler handler;
    performAction_(pack, KvPartUndo::createDuplicate(animation, parts, copyAnime, &handler));
    refreshMeshWeights(parts);
    if (animation->isSetup ||
        !KvOption::getInstance()->boolValue("edit.SetDefaultKeysForOtherAnimesWhenAddingPart"))
        return;
    for (const kvtmp::KvPartDuplicateHandler::Record& record : handler.records) {
        if (!record.newPart)
            continue;
        std::deque<KvAttributeKind> attributes;
        KvOmitUnavailableAttrs(project, record.newPart->type, &attributes);
        // The other animations start with the cell of the duplicate's first CELL key. Without a
        // part anime or such a key, cell stays null and no CELL key is written.
        KvCell* cell = nullptr;
        if (record.newPartAnime)
            if (const KvAttrKeyList* keys = record.newPartAnime->keyframes(KvAttributeKind::CELL))
                if (const KvKeyframe* first = keys->topKey())
                    cell = static_cast<const KvTAttrValue<KvCellAnime>*>(first->value)
                               ->value.cell();
        setDefaultKeysForOtherAnimations(pack, record.newPart, cell, nullptr, attributes,
                                         animation);
    }
}

// Fills two clipboards: CopyObjects takes the part objects, which a cut reads back to delete them,
// and gClipboard takes the records that PasteParts works from.
void KvModelController::CopyParts(bool cut, bool withAnimes, bool withDescendants)
{
    KvProject* project = getProject_();
    KvAnimation* animation = project ? project->currentAnimation() : nullptr;
    KvPart* current = project ? project->currentPart() : nullptr;
    if (!animation) {
        KvLog(ERR, "Not found current anime at copying parts");
        return;
    }
    if (!current) {
        KvLog(ERR, "Not found current part at copying parts");
        return;
    }
    std::vector<KvPart*> parts;
    // !cut is the includeRoot argument: the root can be copied but not cut.
    collectSelectedTreeParts(parts, withDescendants, !cut);
    CopyObjects(std::vector<KvObject*>(parts.begin(), parts.end()));
    if (parts.empty())
        return;

    std::vector<KvPartAndAnime*> records;
    KvPart* copyOfCurrent = KvPartAndAnime::createList(
        records, parts, current, withAnimes ? animation : nullptr,
        withAnimes ? animation->getMySetupAnimation() : nullptr);
    // Called for its side effect alone, ahead of the unchecked uses of gClipboard.
    KvClipboard::instance();
    gClipboard->clear();
    for (KvPartAndAnime* record : records)
        gClipboard->add(record);
    // PasteParts passes this on as the active source part when it pastes from the clipboard.
    gClipboard->part = copyOfCurrent;
    void* buffer = nullptr;
    int length = 0;
    // On success the buffer belongs to this function and goes back with std::free, so Encode has
    // to allocate it with malloc or a relative.
    if (gClipboard->Encode(buffer, length)) {
        gClipboard->WriteSharedBuffer(buffer, length);
        std::free(buffer);
    }
    // The cut comes last, when the records are already made. If DeleteParts refuses, as for a
    // joint outside setup mode, the parts stay and the clipboard still holds the copy.
    if (cut) {
        const KvObjectClipboard& copied = KvGetObjectClipboard();
        DeleteParts(&copied.objects, copied.animation);
    }
}

// Works in two halves: the first settles source, destination and placement and checks each record,
// the second changes the project. One failing record beeps and ends the whole paste with nothing
// changed.
void KvModelController::PasteParts(const std::vector<KvPartAndAnime*>* given, KvAnimation* animation,
                                   KvPart* destination, int placementValue, bool copyAnime,
                                   KvPartUndoHandler* handler)
{
    std::vector<KvPartAndAnime*> records;
    if (given) {
        for (KvPartAndAnime* record : *given)
            if (record)
                records.push_back(record);
    } else {
        if (!gClipboard || gClipboard->isEmpty() ||
            gClipboard->type() != KvClipboard::classHashOf<KvPartAndAnime>())
            return;
        for (KvClipboardObject* object : gClipboard->get())
            if (auto* record = dynamic_cast<KvPartAndAnime*>(object))
                records.push_back(record);
    }
    if (records.empty())
        return;

    KvProject* project = getProject_();
    if (!animation)
        animation = project ? project->currentAnimation() : nullptr;
    if (!animation)
        return;
    // A negative value stands for next; others are cast unchecked, so callers must pass a valid
    // KvNodeOffset.
    KvNodeOffset placement =
        placementValue < 0 ? KvNodeOffset::next : static_cast<KvNodeOffset>(placementValue);
    if (!destination)
        destination = project ? project->currentPart() : nullptr;
    // With neither a given destination nor a current part, the records go under the root of the
    // animation's pack.
    if (!destination) {
        KvAnimePack* pack = animation->pack();
        KvPart* destPart = pack && pack->model() ? pack->model()->rootPart() : nullptr;
        KV_MUST_EXIST(destPart);
        destination = destPart;
        placement = KvNodeOffset::cbtm;
    }
    KvPart* destPart = destination;
    KvModel* model = destPart->model();
    KV_MUST_EXIST(destPart->model());
    // The root can have no siblings, so placing beside it turns into placing under it.
    if (!destination->parent() &&
        (placement == KvNodeOffset::prev || placement == KvNodeOffset::next))
        placement = KvNodeOffset::cbtm;

    // Gathered before the checks, because a record may come ahead of the one that holds its
    // parent.
    std::set<const KvPart*> pastedParts;
    for (const KvPartAndAnime* record : records)
        pastedParts.insert(record->part);
    KvAnimePack* destPack = model->owner();
    int lastFrame = -1;
    for (const KvPartAndAnime* record : records) {
        KvPart* part = record->part;
        if (!part) {
            KvBeep();
            return;
        }
        if (part->type == KvPartType::instance) {
            KvAnimation* referenced = part->getRefAnime_();
            if (!referenced)
                referenced = FindAnimation(part->refAnimePack, part->refAnime);
            KvAnimePack* refPack = referenced ? referenced->pack() : nullptr;
            // Keeps a pack from playing itself through instances: an instance of pack A cannot go
            // into A, nor into B when A already holds an instance of B. A reference that leads to
            // no pack passes.
            if (refPack && (destPack == refPack || refPack->checkExistInstancePart(destPack))) {
                KvBeep();
                return;
            }
        }
        // The parent the part will have decides. Pasting P with its child C at D checks C against
        // P and, for ctop and cbtm, P against D; for other placements P is checked against D's
        // parent.
        KvPart* newParent = nullptr;
        auto* ownParent = static_cast<KvPart*>(part->parent());
        if (ownParent && pastedParts.count(ownParent))
            newParent = ownParent;
        else if (placement == KvNodeOffset::ctop || placement == KvNodeOffset::cbtm)
            newParent = destination;
        else
            newParent = static_cast<KvPart*>(destination->parent());
        if (!newParent || !canPartPaste(newParent, part->type)) {
            KvBeep();
            return;
        }
        if (record->partAnime)
            lastFrame = std::max(lastFrame, record->partAnime->lastKeyTime());
    }

    // Up to here nothing has been changed, so an early return leaves no undo step. Frames count
    // from 0: a last key at 30 in an animation of 30 frames makes it 31 long.
    KvUndoGroupScope group;
    // Lengthening keeps the keys on the last frame where they are.
    if (!animation->isSetup && lastFrame >= animation->settings.frameCount)
        performAction_(animation->pack(),
                       KvAnimationUndo::changeAnimeFrameLengthUndo(animation, lastFrame + 1,
                                                                   KvFrameScalingType::toEnd));
    // For a given list the destination serves as the active source, since the clipboard's part
    // does not belong to that list.
    KvPart* sourceActive = given ? destination : (gClipboard ? gClipboard->part : nullptr);
    performAction_(destPack, KvPartUndo::createPaste(sourceActive, records, animation, destination,
                                                     placement, copyAnime, handler));
    std::vector<KvPart*> parts;
    for (const KvPartAndAnime* record : records)
        parts.push_back(record->part);
    refreshMeshWeights(parts);
}

// Part creation and part clipboard commands: where a new part goes, which part's abilities
// allow it, its name, type and first placement; the creation itself is the operations'.

#include "app/commands/commandfamilies.h"
#include "app/commands/commandoperations.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/controllers/partability.h"
#include "edit/undo/partanimeundo.h"
#include "edit/undo/partundo.h"
#include "foundation/platform/os.h"
#include "foundation/values/vector.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/partanime.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "playback/animecontroller.h"
#include "playback/state/animestate.h"
#include "playback/state/partstate.h"

#include <cstdint>
#include <optional>
#include <string>

namespace {

using Result = KvCommandResult;
// Handlers here return this also when an ability refuses the command or something needed is
// absent, so a completed result does not tell that a part was made or changed.
constexpr Result kDone = Result::completed;

// Bone colour labels, one per new bone in turn; the counter lives for the process.
constexpr uint32_t kBoneColors[16] = {
    0xFFFF0000, 0xFFFF007F, 0xFFFF00FF, 0xFFBF00FF, 0xFF5F00FF, 0xFF0000FF,
    0xFF005FFF, 0xFF00BFFF, 0xFF00FFFF, 0xFF00FFBF, 0xFF00FF7F, 0xFF7FFF00,
    0xFFBFFF00, 0xFFFFFF00, 0xFFFFBF00, 0xFFFF5F00};
// Stays within 0 to 15 and is shared by all projects opened in the process. It is no part of any
// undo object, so undoing a new bone does not give its colour back to the next one.
int sBoneColorCounter = 0;

KvAnimation* currentAnimation(const KvCommandContext& c)
{
    return c.project ? c.project->currentAnimation() : nullptr;
}

KvPart* currentPart(const KvCommandContext& c)
{
    return c.project ? c.project->currentPart() : nullptr;
}

// Null for a part without a parent, so callers have to test the result.
KvPart* parentPart(KvPart* part) { return static_cast<KvPart*>(part->parent()); }

// A new sibling goes under the current part's parent, so that parent's abilities decide.
KvPart* containerOf(KvPart* part)
{
    // A part at the top has no parent and answers for itself. The part passed in must not be null.
    KvPart* parent = parentPart(part);
    return parent ? parent : part;
}

// The answer depends on the editor mode at the time of the call, so it is asked when a command
// runs and not when its handler is built.
bool allows(KvPart* part, const char* operation)
{
    return isEnablePartFunction(part, operation, kvPartAbilityCurrentMode);
}

KvPart* create(const char* name, KvPartType type, KvPart* reference, KvNodeOffset placement,
               const KvVector2* initialPosition = nullptr)
{
    // The result may be null, and callers that go on to edit the new part test it first. A null
    // initial position means that the caller asks for no particular place.
    return KvGetCommandOperations().CreatePart(name, type, reference, placement, initialPosition);
}

KvCommandHandler simpleCreation(const char* ability, const char* name, KvPartType type,
                                KvNodeOffset placement)
{
    // The lambda keeps copies of the two character pointers, not of the text, so ability and name
    // must outlive the handler. The table passes string literals, which do. The ability need not
    // match the command's name: AddEmptyInstancePart asks for "AddPart".
    return [=](KvCommandContext& c) {
        KvPart* current = currentPart(c);
        if (current && allows(containerOf(current), ability))
            create(name, type, current, placement);
        return kDone;
    };
}

Result addAudioPart(KvCommandContext& c)
{
    KvAnimation* animation = currentAnimation(c);
    if (!currentPart(c) || !animation || !animation->pack() || !animation->pack()->model())
        return kDone;
    // Audio goes under the model's root wherever the current part is, so the root's abilities are
    // asked and not those of the current part's parent.
    KvPart* root = animation->pack()->model()->rootPart();
    if (allows(root, "AddAudioPart"))
        create("audio", KvPartType::kvaudio, root, KvNodeOffset::ctop);
    return kDone;
}

float valueAtFrame0(KvAnimation* animation, KvPart* part, KvAttributeKind kind)
{
    KvPartAnime* partAnime = animation->anime(part);
    KvAttrKeyList* list = partAnime ? partAnime->keyframes(kind) : nullptr;
    // Stays 0 when the part has no anime in this animation or no key list for the kind, so a part
    // that was never keyed counts as resting at the origin.
    float value = 0.0f;
    if (list)
        list->value(0, &value);
    return value;
}

Result addJointPart(KvCommandContext& c)
{
    KvPart* current = currentPart(c);
    if (!allows(current, "AddJointPart"))
        return kDone;
    std::optional<KvVector2> initial;
    KvAnimation* animation = currentAnimation(c);
    // Only in setup mode does the joint get a starting position, copied from the current part's
    // own values at frame 0. If those are POSX 40 and POSY -12, the joint is made at (40, -12); in
    // other modes no position is passed.
    if (gController.IsModeSetup() && animation && current)
        initial = KvVector2(valueAtFrame0(animation, current, KvAttributeKind::POSX),
                            valueAtFrame0(animation, current, KvAttributeKind::POSY));
    create("joint", KvPartType::joint, current, KvNodeOffset::next, initial ? &*initial : nullptr);
    return kDone;
}

float boneLengthOf(KvPart* part)
{
    // Only an armature has a length that counts. For a null part or another type the result is 0,
    // which puts whatever is placed by it at the parent's origin.
    return part && part->type == KvPartType::armature ? part->boneLength : 0.0f;
}

void removeFrame0Keys(KvPart* part, std::initializer_list<KvAttributeKind> kinds)
{
    // Each kind is removed by a separate call, so callers keep an undo group open around this.
    for (KvAttributeKind kind : kinds)
        gModelController.RemoveKeyframe(0, kind, part);
}

// A bone starts at the end of its parent bone and takes that place from its bone parameters,
// not from keys.
Result addBonePart(KvCommandContext& c)
{
    KvPart* current = currentPart(c);
    if (!allows(current, "AddBonePart"))
        return kDone;
    // Opened before the creation so that the new bone, the removed keys and the changed settings
    // undo together.
    KvUndoGroupScope group;
    KvPart* bone = create("bone", KvPartType::armature, current, KvNodeOffset::ctop);
    if (!bone)
        return kDone;
    // The new settings are gathered in a copy and applied in one change at the end. Writing to the
    // bone directly would leave the undo step without a difference to record.
    KvPart settings(*bone);
    if (KvPart* parent = parentPart(bone)) {
        // The offset runs along the parent's x axis: under a bone of length 50 the new one sits at
        // (50, 0), and under a parent that is no bone at (0, 0). The keys at frame 0 are then
        // removed, so that they do not compete with this position.
        settings.bonePosition = KvVector2(boneLengthOf(parent), 0.0f);
        removeFrame0Keys(bone, {KvAttributeKind::POSX, KvAttributeKind::POSY, KvAttributeKind::ROTZ});
    }
    // Also a bone without a parent takes the next colour.
    settings.colorLabel = kBoneColors[sBoneColorCounter];
    // Wraps after the last entry: the bone made at index 15 gets 0xFFFF5F00 and the next one
    // starts again at 0xFFFF0000. The counter moves only once a bone exists, so a failed creation
    // uses up no colour.
    sBoneColorCounter = (sBoneColorCounter + 1) % 16;
    gModelController.performAction_(bone->model()->owner(),
                                    KvPartUndo::createChangeInfo(bone, &settings));
    return kDone;
}

// A part made under the current one that is placed by POSX and POSY keys in place of the
// keys it was made with; where comes from the new part's parent.
template <class Where>
void createPlaced(KvCommandContext& c, const char* operation, const char* name, KvPartType type,
                  std::initializer_list<KvAttributeKind> cleared, Where where)
{
    KvPart* current = currentPart(c);
    if (!allows(current, operation))
        return;
    KvUndoGroupScope group;
    KvPart* part = create(name, type, current, KvNodeOffset::ctop);
    KvPart* parent = part ? parentPart(part) : nullptr;
    // Without a parent there is nothing to measure from, so a part that was created keeps the keys
    // it was made with.
    if (!parent)
        return;
    // The place is worked out before any key of the new part is touched. The old keys are then
    // cleared first and the new values written after, since the reverse order would remove what
    // was just set.
    const KvVector2 position = where(parent);
    removeFrame0Keys(part, cleared);
    gModelController.ChangeAttribute(KvAttributeKind::POSX, position.x, true, part, -1);
    gModelController.ChangeAttribute(KvAttributeKind::POSY, position.y, true, part, -1);
}

// A bone point sits at the end of its bone.
Result addBonePointPart(KvCommandContext& c)
{
    // Under a bone of length 80 the point is keyed at POSX 80, POSY 0. Unlike a new bone, it holds
    // its place in keys, so ROTZ is left alone.
    createPlaced(c, "AddBonePointPart", "bonepoint", KvPartType::bonepoint,
                 {KvAttributeKind::POSX, KvAttributeKind::POSY},
                 [](KvPart* parent) { return KvVector2(boneLengthOf(parent), 0.0f); });
    return kDone;
}

// A constraint starts where its parent is drawn now.
Result addConstPart(KvCommandContext& c)
{
    // ROTZ is cleared as well but not written again, because only a position is taken from the
    // parent.
    createPlaced(c, "AddConstPart", "constraint", KvPartType::constraint,
                 {KvAttributeKind::POSX, KvAttributeKind::POSY, KvAttributeKind::ROTZ},
                 [](KvPart* parent) {
                     // The pointer is loaded once into a local, so the null test and the use see
                     // the same controller. When there is no player, no state or no state for the
                     // parent, the default vector is used instead.
                     KvAnimeController* player = gAnimeController.load();
                     KvAnimeState* state = player ? player->animeState() : nullptr;
                     KvPartState* parentState = state ? state->partState(parent) : nullptr;
                     return parentState
                                ? KvVector2(parentState->position.x, parentState->position.y)
                                : KvVector2();
                 });
    return kDone;
}

Result deletePart(KvCommandContext& c)
{
    // The current part's ability decides whether the command runs; the operation is handed no part
    // and works out itself what to delete.
    if (allows(currentPart(c), "DeletePart"))
        KvGetCommandOperations().DeleteParts();
    return kDone;
}

bool treePartsMayBeCopied(KvCommandContext& c)
{
    // One refusing part blocks the whole command, so a selection is never copied in part. An empty
    // selection passes, as nothing in it refuses.
    for (KvPart* part : c.treeParts())
        if (!allows(part, "DuplicatePart"))
            return false;
    return true;
}

Result cutOrCopyPart(KvCommandContext& c)
{
    if (!treePartsMayBeCopied(c)) {
        KvBeep();
        return kDone;
    }
    // Cut and copy share this handler and differ only in the first argument, which is true for
    // CutPart and false for CopyPart. Registering it under a third name would make that command
    // copy.
    KvGetCommandOperations().CopyParts(c.command == QLatin1String("CutPart"), true, true);
    return kDone;
}

Result duplicatePart(KvCommandContext& c)
{
    if (!treePartsMayBeCopied(c)) {
        KvBeep();
        return kDone;
    }
    KvGetCommandOperations().DuplicateParts(true);
    // The time line is refreshed after the duplication, so that it is rebuilt with the new parts
    // already in place.
    KvGetEditorViewPort().timeLineUpdateContent(true, false, false);
    return kDone;
}

// A setup animation holds only resting values, so a paste into it keeps frame 0 alone, on
// every part of the model; the paste and the stripping undo in one step.
Result pastePart(KvCommandContext& c)
{
    KvAnimation* animation = currentAnimation(c);
    KvUndoGroupScope group;
    // The paste comes first because the stripping below has to see the keys it brought in. In an
    // animation that is not a setup one, the command ends after this.
    KvGetCommandOperations().PasteParts(animation, currentPart(c));
    if (!animation || !animation->isSetup || !animation->pack() || !animation->pack()->model())
        return kDone;
    for (KvPart* part : animation->pack()->model()->partArray()) {
        KvPartAnime* partAnime = animation->anime(part);
        if (!partAnime)
            continue;
        // With a last key at 12 the call gets 1 and 13, which takes in frame 12 itself. With a
        // last key at 0 there is nothing past the resting frame, so no undo object is made.
        const int last = partAnime->lastKeyTime();
        if (last >= 1)
            KvPartAnimeUndo::removeKeyframesOfAllAttrs(partAnime, 1, last + 1);
    }
    return kDone;
}

Result renameByInputBox(KvCommandContext& c)
{
    // Passes on the name the command was called by, which lets RenamePart and RenameObject share
    // one handler and still open their own input box.
    qtliblayer::KvCommandProcessor::getInstance()->InputBoxCommand(c.command);
    return kDone;
}

} // namespace

const KvCommandTable& KvPartCreationCommandHandlers()
{
    using T = KvPartType;
    using O = KvNodeOffset;
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid and later calls get the same table.
    static const KvCommandTable table = {
        {"AddPart", KvNeedsProject(simpleCreation("AddPart", "", T::null, O::next))},
        {"AddShapePart", KvNeedsProject(simpleCreation("AddShapePart", "shape", T::shape, O::next))},
        {"AddTextPart", KvNeedsProject(simpleCreation("AddTextPart", "text", T::text, O::next))},
        {"AddNinesPart",
         KvNeedsProject(simpleCreation("AddNinesPart", "nineslice", T::nines, O::next))},
        {"AddEmitterPart",
         KvNeedsProject(simpleCreation("AddEmitterPart", "effect", T::effect, O::next))},
        {"AddCameraPart",
         KvNeedsProject(simpleCreation("AddCameraPart", "camera", T::camera, O::ctop))},
        {"AddEmptyInstancePart",
         KvNeedsProject(simpleCreation("AddPart", "instance", T::instance, O::ctop))},
        {"AddAudioPart", KvNeedsProject(&addAudioPart)},
        {"AddJointPart", KvNeedsProject(&addJointPart)},
        {"AddBonePart", KvNeedsProject(&addBonePart)},
        {"AddBonePointPart", KvNeedsProject(&addBonePointPart)},
        {"AddConstPart", KvNeedsProject(&addConstPart)},
        {"DeletePart", KvNeedsProject(&deletePart)},
        {"CutPart", KvNeedsProject(&cutOrCopyPart)},
        {"CopyPart", KvNeedsProject(&cutOrCopyPart)},
        {"DuplicatePart", KvNeedsProject(&duplicatePart)},
        {"PastePart", KvNeedsProject(&pastePart)},
        {"RenamePart", KvNeedsProject(&renameByInputBox)},
        {"RenameObject", KvNeedsProject(&renameByInputBox)},
    };
    return table;
}

// Key operations on one part: defaults, bone and setup keys, one key moved or replaced.

#include "edit/controllers/modelcontroller.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/undo/animationundo.h"
#include "edit/undo/attrkeylistundo.h"
#include "edit/undo/keyframeundo.h"
#include "edit/undo/partanimeundo.h"
#include "foundation/log/assert.h"
#include "foundation/thread/criticalsection.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/audioattr.h"
#include "model/attr/value/cellanime.h"
#include "model/attr/value/coloranime.h"
#include "model/attr/value/deformattr.h"
#include "model/attr/value/effectattr.h"
#include "model/attr/value/instanceattr.h"
#include "model/attr/value/shaderanime.h"
#include "model/attr/value/signalattr.h"
#include "model/attr/value/texchangeattr.h"
#include "model/attr/value/useranime.h"
#include "model/attr/value/vertexanime.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"

#include <memory>

namespace {

// Copies values between an animation and its setup, keys bone poses, and moves, replaces or
// toggles single keys. Most value writes meet in changeTo, which picks the typed ChangeAttribute
// call from the value's own type. The copies in both directions take the lists of one part
// animation and write each usable kind into the other animation inside one undo group. Moving and
// replacing a key bypass changeTo and run an undo action on the animation's pack. Most methods
// fall back to, or work on, the project's current animation and return quietly when something they
// need is missing.
template <class T>
const T& held(const KvAttrValue& value)
{
    return static_cast<const KvTAttrValue<T>&>(value).value;
}

// The typed change of the value's own type; false for the value types outside withAll
// (audio and texture change are kept out of the setup copies).
bool changeTo(KvAttributeKind kind, const KvAttrValue& v, bool addKey, KvPart* part, int frame,
              KvAnimation* animation, bool withAll)
{
    KvModelController& mc = gModelController;
    // Switching on valueType is what makes the unchecked cast in held valid: each case names the
    // type that its tag stands for.
    switch (v.valueType) {
    case KvValueType::boolean: mc.ChangeAttribute(kind, held<bool>(v), addKey, part, frame, nullptr, animation); break;
    case KvValueType::integer: mc.ChangeAttribute(kind, held<int32_t>(v), addKey, part, frame, nullptr, animation); break;
    case KvValueType::decimal: mc.ChangeAttribute(kind, held<float>(v), addKey, part, frame, nullptr, animation); break;
    case KvValueType::cell: mc.ChangeAttribute(kind, held<KvCellAnime>(v), addKey, part, frame, nullptr, animation); break;
    case KvValueType::partsColor: mc.ChangeAttribute(kind, held<KvPartsColorAnime>(v), addKey, part, frame, nullptr, animation); break;
    case KvValueType::color: mc.ChangeAttribute(kind, held<KvColorAnime>(v), addKey, part, frame, nullptr, animation); break;
    case KvValueType::shader: mc.ChangeAttribute(kind, held<KvShaderAnime>(v), addKey, part, frame, nullptr, animation); break;
    case KvValueType::vertex: mc.ChangeAttribute(kind, held<KvVertexAnime>(v), addKey, part, frame, nullptr, animation); break;
    case KvValueType::user: mc.ChangeAttribute(kind, held<KvUserAnime>(v), addKey, part, frame, nullptr, animation); break;
    case KvValueType::signal: mc.ChangeAttribute(kind, held<KvSignalAttr>(v), addKey, part, frame, nullptr, animation); break;
    case KvValueType::instance: mc.ChangeAttribute(kind, held<KvInstanceAttr>(v), addKey, part, frame, nullptr, animation); break;
    case KvValueType::effect: mc.ChangeAttribute(kind, held<KvEffectAttr>(v), addKey, part, frame, nullptr, animation); break;
    case KvValueType::deform: mc.ChangeAttribute(kind, held<KvDeformAttr>(v), addKey, part, frame, nullptr, animation); break;
    case KvValueType::audio:
        // Returning before the change leaves the target untouched, so a setup copy skips this kind
        // and goes on with the next.
        if (!withAll)
            return false;
        mc.ChangeAttribute(kind, held<KvAudioAttr>(v), addKey, part, frame, nullptr, animation);
        break;
    case KvValueType::texchange:
        if (!withAll)
            return false;
        mc.ChangeAttribute(kind, held<KvTexChangeAttr>(v), addKey, part, frame, nullptr, animation);
        break;
    default:
        // A value type without a case ends here, so adding a new type means adding a case above.
        KV_ASSERT_MSG(false, "%s", "no implement");
    }
    return true;
}

} // namespace

// Passes withAll as true, so audio and texture change are written here too, unlike in the setup
// copies.
bool KvChangeAttributeToValue(KvAttributeKind kind, const KvAttrValue& value, bool addKey,
                              KvPart* part, int frame, KvAnimation* animation)
{
    return changeTo(kind, value, addKey, part, frame, animation, true);
}

// The result follows the order of the project's supported attributes, not the order of the part's
// lists. Without a part animation it is empty.
std::vector<KvAttributeKind> KvModelController::GetAvailablePartAnimeList(KvPart* part,
                                                                          KvAnimation* animation)
{
    KvProject* project = getProject_();
    if (!part)
        part = project ? project->currentPart() : nullptr;
    if (!animation)
        animation = project ? project->currentAnimation() : nullptr;
    std::vector<KvAttributeKind> kinds;
    const KvPartAnime* partAnime = animation && part ? animation->anime(part) : nullptr;
    if (!partAnime || !project)
        return kinds;
    for (KvAttributeKind kind : project->supportedAttributes_) {
        // An entry of -1 ends the table; entries behind it are not looked at.
        if (static_cast<int>(kind) == -1)
            break;
        // Tests only that a list exists for the kind, not that it holds a key.
        if (partAnime->keyframes(kind))
            kinds.push_back(kind);
    }
    return kinds;
}

// Writes the kind's default value. The kind must be one that KvAttrValue::create can make a value
// for, as the result is dereferenced at once. The null animation is handed on to ChangeAttribute.
void KvModelController::InitAttribute(KvAttributeKind kind, bool addKey, KvPart* part, int frame)
{
    const std::unique_ptr<KvAttrValue> value(KvAttrValue::create(kind));
    changeTo(kind, *value, addKey, part, frame, nullptr, true);
}

void KvModelController::BoneParamAddKeyframe(int frame, KvPart* part, KvPartAnime** outPartAnime)
{
    KvProject* project = getProject_();
    if (!part)
        part = project ? project->currentPart() : nullptr;
    KvAnimation* animation = project ? project->currentAnimation() : nullptr;
    // Only unlocked bones pass. On this return outPartAnime is left as the caller set it.
    if (!part || part->locked || part->type != KvPartType::armature || !animation)
        return;
    KvCriticalSection marker;
    KvUndoGroupScope group;
    // Made before the five changes, so that the pointer for the caller is known and the creation
    // falls in the same undo group.
    KvPartAnime* partAnime = KvModelController::getOrCreatePartAnime_(animation, part);
    ChangeAttribute(KvAttributeKind::POSX, part->bonePosition.x, true, part, frame);
    ChangeAttribute(KvAttributeKind::POSY, part->bonePosition.y, true, part, frame);
    ChangeAttribute(KvAttributeKind::ROTZ, part->boneRotation, true, part, frame);
    // The part supplies position and rotation for the pose; scale is keyed at the neutral 1.
    ChangeAttribute(KvAttributeKind::SCLX, 1.0f, true, part, frame);
    ChangeAttribute(KvAttributeKind::SCLY, 1.0f, true, part, frame);
    if (outPartAnime)
        *outPartAnime = partAnime;
}

// Keys the setup values at the given frame of the current animation. Kinds that the part's type
// cannot have are skipped, as are lists whose first key is missing or has no value. The part
// animation is created even when there is no setup data to copy.
void KvModelController::SetupAttributeAddKeyframe(int frame, KvPart* part,
                                                  KvPartAnime** outPartAnime)
{
    KvProject* project = getProject_();
    if (!part)
        part = project ? project->currentPart() : nullptr;
    KvAnimation* animation = project ? project->currentAnimation() : nullptr;
    if (!part || part->locked || !animation)
        return;
    KvCriticalSection marker;
    KvUndoGroupScope group;
    KvPartAnime* partAnime = KvModelController::getOrCreatePartAnime_(animation, part);
    KvAnimation* setup = animation->getMySetupAnimation();
    const KvPartAnime* setupAnime = setup ? setup->anime(part) : nullptr;
    if (setupAnime) {
        // A copy of the map, so keys added during the loop cannot disturb the iteration. The lists
        // it points to are still the live ones.
        const KvPartAnime::AttrKeyListDic lists = setupAnime->attrKeyListDic();
        for (const auto& [kind, list] : lists) {
            const KvKeyframe* first = list->topKey();
            if (!first || !first->value || !KvCanSetAttribute(part->type, kind))
                continue;
            const std::unique_ptr<KvAttrValue> scratch(KvAttrValue::create(kind));
            // The result is either a key's own value or scratch, so scratch has to stay alive
            // until the change is made.
            const KvAttrValue* value = list->wrappedValue(0, scratch.get());
            changeTo(kind, *value, true, part, frame, animation, false);
        }
    }
    if (outPartAnime)
        *outPartAnime = partAnime;
}

// The opposite direction: the first key of each kind becomes the setup value at frame 0, whatever
// frame it stands on. POSX keys of 10 at frame 5 and 30 at frame 20 give a setup key of 10.
void KvModelController::AnimationToSetupKey()
{
    KvProject* project = getProject_();
    KvAnimation* animation = project ? project->currentAnimation() : nullptr;
    KvAnimation* setup = animation ? animation->getMySetupAnimation() : nullptr;
    if (!setup || !animation->animeModel())
        return;
    KvCriticalSection marker;
    KvUndoGroupScope group;
    for (KvPart* part : animation->animeModel()->partArray()) {
        // Bones are left out, so their setup keys stay as they are.
        if (part->type == KvPartType::armature)
            continue;
        const KvPartAnime* partAnime = animation->anime(part);
        if (!partAnime)
            continue;
        // Ensures that the part has an animation in the setup before its kinds are written there.
        KvModelController::getOrCreatePartAnime_(setup, part);
        const KvPartAnime::AttrKeyListDic lists = partAnime->attrKeyListDic();
        for (const auto& [kind, list] : lists) {
            const KvKeyframe* first = list->topKey();
            if (!first || !first->value || !KvCanSetAttribute(part->type, kind))
                continue;
            // The false keeps audio and texture change out of the setup, as in the copy the other
            // way.
            changeTo(kind, *first->value, true, part, 0, setup, false);
        }
    }
}

void KvModelController::MoveKeyframe(KvAnimation* animation, KvPart* part, KvAttributeKind kind,
                                     int from, int to, bool, bool)
{
    KvPartAnime* partAnime = animation && part ? animation->anime(part) : nullptr;
    KvAttrKeyList* list = partAnime ? partAnime->keyframes(kind) : nullptr;
    if (!list)
        return;
    // The undo action takes a distance, not a target frame: moving from 12 to 20 passes 8, and
    // moving back passes -8.
    KvPerformOnAnimePack(animation, KvAttrKeyListUndo::createMoveKeyUndo(list, from, to - from));
}

// Replaces the content of an existing key of the current part. A key must already stand at the
// frame; a missing list returns quietly, but a missing key fails the check.
void KvModelController::ChangeKeyframe(int frame, KvAttributeKind kind, const KvKeyframe& key)
{
    KvProject* project = getProject_();
    KvAnimation* animation = project ? project->currentAnimation() : nullptr;
    KvPart* part = project ? project->currentPart() : nullptr;
    KvPartAnime* partAnime = animation && part ? animation->anime(part) : nullptr;
    KvAttrKeyList* list = partAnime ? partAnime->keyframes(kind) : nullptr;
    if (!list)
        return;
    KvKeyframe* curKey = list->equalKey(frame);
    KV_MUST_EXIST(curKey);
    const std::unique_ptr<KvKeyframe> copy(key.duplicate());
    // The given key may carry another time. Keeping the current one holds the key at its frame, so
    // the order of the list does not change.
    copy->time = curKey->time;
    KvPerformOnAnimePack(animation, KvKeyframeUndo::createChangeUndo(list, curKey, copy.get()));
}

// A key at the frame has its value inverted; without one a key is added first, with the start
// value AddKeyframe chooses. On a frame without a key the first call therefore adds and the second
// inverts.
void KvModelController::ToggleHideAttr(KvPart* part, int frame)
{
    KvProject* project = getProject_();
    KvAnimation* animation = project ? project->currentAnimation() : nullptr;
    KvPartAnime* partAnime = animation && part ? animation->anime(part) : nullptr;
    if (!partAnime)
        return;
    const KvAttrKeyList* hide = partAnime->keyframes(KvAttributeKind::HIDE);
    const KvKeyframe* key = hide ? hide->equalKey(frame) : nullptr;
    // No key needs adding, because one was just found at this frame, so addKey is false.
    if (key)
        ChangeAttribute(KvAttributeKind::HIDE, !held<bool>(*key->value), false, part, frame, nullptr,
                        animation);
    else
        AddKeyframe(frame, KvAttributeKind::HIDE, part);
}

bool KvModelController::ChangeIpTypeAfterFunc(void*)
{
    KvFrameControlSelection selection;
    gController.GetFrameControlSelection(selection);
    KvChangeAttributeParams params;
    // Cells picked in the part chart name no kind, so the change covers the interpolatable
    // attributes; otherwise it goes to the selected ones.
    params.attrTarget = selection.chartPartSelection && !selection.chartPartSelection->empty()
                            ? InterpolatableAttrs
                            : SelectedAttrs;
    params.partTarget = AutoParts;
    params.timeTarget = SelectedTimes;
    // Sets the selected times to linear. The pointer argument is not read, and the result is
    // always true.
    gController.ChangeInterpolationType(&params, KvInterpolationType::linear, 1.0f, false);
    return true;
}

void KvModelController::OnAnimationUpdated(KvAnimation* animation)
{
    // The viewport is told even when the animation is null; only the thumbnail needs a real one.
    KvGetEditorViewPort().previewAnimationChanged(animation);
    if (animation)
        animation->RedrawThumbnail();
}

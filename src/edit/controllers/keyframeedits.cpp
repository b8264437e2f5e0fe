// Adding and removing the keys of one part at one frame.

#include "edit/controllers/modelcontroller.h"

#include "edit/undo/animationundo.h"
#include "edit/undo/partanimeundo.h"
#include "foundation/thread/criticalsection.h"
#include "model/anim/animation.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/cellanime.h"
#include "model/cell/cell.h"
#include "model/part/part.h"
#include "model/project/findanimation.h"
#include "model/project/project.h"

#include <memory>

namespace {

// Installed for one call only.
class CreateKeyHandler {
public:
    // Adds and removes the keys of one part at a frame, creating the part animation when it is
    // missing. AddKeyframe settles part and animation, then either sets a whole group of default
    // keys under a temporary creation hook or adds one key through addKeyframeIn_. A single key's
    // start value is chosen by initialValue, and null there leaves the choice to the key list. The
    // edits go through the undo classes within an undo group opened by the public calls.
    explicit CreateKeyHandler(KvPartAnime::OnCreateKeyHander* handler)
        : m_previous(KvPartAnime::setOnCreateKeyHook(handler))
    {
    }
    // Puts back the hook that was there before instead of clearing it, so nested handlers unwind
    // correctly.
    ~CreateKeyHandler() { KvPartAnime::setOnCreateKeyHook(m_previous); }
    // A copy would restore the previous hook a second time, possibly while another handler is
    // installed.
    CreateKeyHandler(const CreateKeyHandler&) = delete;
    CreateKeyHandler& operator=(const CreateKeyHandler&) = delete;

private:
    KvPartAnime::OnCreateKeyHander* m_previous;
};

// The value is written only if the kind really is decimal; otherwise the kind's default comes back
// unchanged, or null when none could be created.
std::unique_ptr<KvAttrValue> decimal(KvAttributeKind kind, float value)
{
    std::unique_ptr<KvAttrValue> v(KvAttrValue::create(kind));
    if (v && v->valueType == KvValueType::decimal)
        static_cast<KvTAttrValue<float>*>(v.get())->value = value;
    return v;
}

// The value a new key starts from, when it does not take what the list shows at the frame.
std::unique_ptr<KvAttrValue> initialValue(KvAnimation* animation, KvPart* part,
                                          KvPartAnime* partAnime, KvAttributeKind kind, int frame)
{
    // Each special start value applies only to the first key of a kind. Later keys fall through to
    // null and continue what the list shows.
    const bool hasKind = partAnime->hasKeyframe(kind);
    // A first size key takes the size of the cell shown at the frame: a 64 by 32 cell gives 64 for
    // SIZX and 32 for SIZY. Without a shown cell the later rules are tried.
    if ((kind == KvAttributeKind::SIZX || kind == KvAttributeKind::SIZY) && !hasKind) {
        const KvAttrKeyList* cells = partAnime->keyframes(KvAttributeKind::CELL);
        KvCellAnime shown;
        if (cells && !cells->empty() && cells->value(frame, &shown) && shown.cell()) {
            const KvPoint2& size = shown.cell()->size;
            return decimal(kind, static_cast<float>(kind == KvAttributeKind::SIZX ? size.x : size.y));
        }
    }
    // Bones start from the pose stored on the part, which is why this comes before the setup
    // lookup.
    if (part->type == KvPartType::armature && !hasKind) {
        if (kind == KvAttributeKind::POSX)
            return decimal(kind, part->bonePosition.x);
        if (kind == KvAttributeKind::POSY)
            return decimal(kind, part->bonePosition.y);
        if (kind == KvAttributeKind::ROTZ)
            return decimal(kind, part->boneRotation);
    }
    // Otherwise the first setup key of the kind is cloned, and the caller owns the clone. A setup
    // animation skips this, being the source itself.
    if (!animation->isSetup && !hasKind) {
        KvAnimation* setup = animation->getMySetupAnimation();
        const KvPartAnime* setupAnime = setup ? setup->anime(part) : nullptr;
        const KvAttrKeyList* list = setupAnime ? setupAnime->keyframes(kind) : nullptr;
        const KvKeyframe* first = list ? list->topKey() : nullptr;
        if (first && first->value)
            return std::unique_ptr<KvAttrValue>(first->value->clone());
    }
    return nullptr;
}

} // namespace

KvPartAnime* KvModelController::getOrCreatePartAnime_(KvAnimation* animation, KvPart* part)
{
    if (KvPartAnime* existing = animation->anime(part))
        return existing;
    KvPartAnime* partAnime = KvAnimationUndo::createPartAnime(animation, part, -1);
    // A deferred add has not filed it yet; the key actions need to know where it goes.
    if (!partAnime->animation())
        partAnime->setAnimation_(animation);
    if (!partAnime->part())
        partAnime->setPart_(part);
    return partAnime;
}

// Returns the new key, or null when there is no part, the part is locked or no animation is found.
// The group key also returns null although it sets keys, so null alone does not mean that nothing
// changed.
KvKeyframe* KvModelController::AddKeyframe(int frame, KvAttributeKind kind, KvPart* part,
                                           KvPartAnime** outPartAnime, KvAnimation* animation)
{
    KvProject* project = getProject_();
    if (!part)
        part = project ? project->currentPart() : nullptr;
    if (!part || part->locked)
        return nullptr;
    KvCriticalSection marker;
    // Opened before the part animation is created, so that its creation and the new key belong to
    // the same undo group.
    KvUndoGroupScope group;
    if (!animation)
        animation = project ? project->currentAnimation() : nullptr;
    if (!animation)
        return nullptr;
    KvPartAnime* partAnime = getOrCreatePartAnime_(animation, part);
    if (outPartAnime)
        *outPartAnime = partAnime;
    // Kind -1 asks for the part type's default keys. The hook lives just for this block: in a
    // setup animation it forces interpolation to none, elsewhere it takes the setup values.
    if (static_cast<int>(kind) == -1) {
        CreateKeyHandler handler(animation->isSetup
                                     ? static_cast<KvPartAnime::OnCreateKeyHander*>(
                                           &KvPartAnime::forceIpTypeNone)
                                     : &KvPartAnime::takeSetupAttrValue);
        KvPartAnimeUndo::setDefaultKeys(partAnime, frame, part->type);
        return nullptr;
    }
    return addKeyframeIn_(animation, part, partAnime, kind, frame);
}

KvKeyframe* KvModelController::addKeyframeIn_(KvAnimation* animation, KvPart* part,
                                              KvPartAnime*& partAnime, KvAttributeKind kind,
                                              int frame)
{
    KvCriticalSection marker;
    // partAnime is a reference, so a part animation created here also reaches the caller's
    // pointer.
    if (!partAnime)
        partAnime = getOrCreatePartAnime_(animation, part);
    const std::unique_ptr<KvAttrValue> value = initialValue(animation, part, partAnime, kind, frame);
    KvKeyframe* key = KvPartAnimeUndo::addKeyframe(partAnime, kind, frame, value.get());
    // Keys of a setup animation do not interpolate; this matches the hook used for the default
    // keys.
    if (key && animation->isSetup)
        key->ipType = KvInterpolationType::none;
    return key;
}

// Works on the project's current animation only, and unlike adding never creates a part animation:
// without one there is nothing to remove.
void KvModelController::RemoveKeyframe(int frame, KvAttributeKind kind, KvPart* part)
{
    KvProject* project = getProject_();
    if (!part)
        part = project ? project->currentPart() : nullptr;
    if (!part || part->locked)
        return;
    KvCriticalSection marker;
    KvUndoGroupScope group;
    KvAnimation* animation = project ? project->currentAnimation() : nullptr;
    KvPartAnime* partAnime = animation ? animation->anime(part) : nullptr;
    if (!partAnime)
        return;
    // Kind -1 stands for the keys of all kinds at this frame, the counterpart of the group case in
    // AddKeyframe.
    if (static_cast<int>(kind) == -1)
        KvPartAnimeUndo::removeAllKeysByTime(partAnime, frame);
    else
        KvPartAnimeUndo::removeKeyframe(partAnime, kind, frame, -1);
}

KvAnimation* KvModelController::FindAnimation(const std::string& packName,
                                              const std::string& animeName)
{
    return KvFindAnimation(packName, animeName);
}

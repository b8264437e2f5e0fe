// Storing the bone bindings that the playing animation state computes into the mesh parts,
// emptying them, and recomputing every binding of a project after loading.
#include "edit/controllers/modelcontroller.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/meshweightsetundo.h"
#include "edit/undo/undobuffermanager.h"
#include "edit/undo/undoupdater.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/options/option.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "model/undo/globalundobuffer.h"
#include "model/undo/undobuffer.h"
#include "playback/animecontroller.h"
#include "playback/mesh/meshanimator.h"
#include "playback/mesh/meshpart.h"
#include "playback/state/animestate.h"
#include "playback/state/partstate.h"

#include <list>
#include <string>

namespace {
// Whether the part passes an ignore condition ("invisible", "locked", "invisibleOrLocked";
// anything else lets every part pass).
bool passesIgnoreCondition(const KvPartState* state, const std::string& optionKey)
{
    const std::string& condition = KvOption::getInstance()->strValue(optionKey);
    const KvPart* part = state ? state->part() : nullptr;
    // A state without a part cannot be hidden or locked, so it passes whatever the option says.
    if (!part)
        return true;
    // The combined condition sets both flags. With "invisibleOrLocked" a shown but locked part
    // fails; with "invisible" the same part passes.
    const bool byVisibility = condition == "invisible" || condition == "invisibleOrLocked";
    const bool byLock = condition == "locked" || condition == "invisibleOrLocked";
    if (!part->show && byVisibility)
        return false;
    if (part->locked && byLock)
        return false;
    return true;
}
} // namespace

bool isBindableBone(KvPartState* bone)
{
    return passesIgnoreCondition(bone, "layout.conditionToIgnoreBinding");
}

bool KvTakesPartInAutoWeight(KvPartState* mesh)
{
    return passesIgnoreCondition(mesh, "layout.conditionToIgnoreMeshWhenAutoWeight");
}

namespace {
KvAnimeState* playedState()
{
    // The pointer is loaded once and tested, because there may be no animation controller yet;
    // callers must accept null.
    KvAnimeController* controller = gAnimeController.load();
    return controller ? controller->animeState() : nullptr;
}

// The pack whose undo buffer takes the binding edits: the current animation's.
KvAnimePack* currentPack()
{
    KvProject* project = gController.getProject();
    KvAnimation* animation = project ? project->currentAnimation() : nullptr;
    return animation ? animation->pack() : nullptr;
}

bool modelHasBones(const KvPart* part)
{
    return part && part->model() && !part->model()->boneList().empty();
}

// Closes the undo group also when an exception passes.
struct UndoGroup {
    // The destructor closes the group on the early exits of a function too, which a plain closing
    // call at its end would miss.
    UndoGroup() { KvUndoBuffer::setGroup(true); }
    ~UndoGroup() { KvUndoBuffer::setGroup(false); }
    UndoGroup(const UndoGroup&) = delete;
    UndoGroup& operator=(const UndoGroup&) = delete;
};

// Binds the mesh part's state and stores the result (or an empty binding) through undo.
void storeBinding(KvModelController& controller, KvAnimeState& state, KvPartState* ps,
                  const KvBindPredicate& filter, bool empty)
{
    KvPart* part = ps->part();
    // The order matters: bindMesh runs before the bone test, so the played state is bound even
    // when the part's model has no bones and nothing gets stored.
    if (!state.meshAnimator->bindMesh(ps, filter) || !modelHasBones(part))
        return;
    // Stays empty for a reset, and also when the state has no mesh part; storing it then clears
    // the part's binding.
    KvMeshBind source;
    if (!empty && ps->meshPart)
        source.copyFromKvMeshPart(ps, ps->meshPart, part->model()->boneList());
    KvAnimePack* pack = currentPack();
    if (!pack)
        return;
    // The undo object copies source in its constructor, so the local may go out of scope here. It
    // keeps the address of part->meshBind, which is what perform and undo write to.
    controller.performAction_(pack, new KvMeshWeightSetUndo(source, &part->meshBind));
}

void storeSelection(KvModelController& controller, const std::vector<KvPart*>& parts, bool reset)
{
    KvAnimeState* state = playedState();
    if (!state || !state->meshAnimator)
        return;
    // The state is brought up to date before any mesh is bound, so the bindings are computed from
    // it as updated.
    state->update();
    UndoGroup group;
    // A reset discards the computed binding, so it needs no bone filter; only a real apply leaves
    // out the bones that the ignore option names.
    const KvBindPredicate filter = reset ? KvBindPredicate() : KvBindPredicate(&isBindableBone);
    for (KvPart* part : parts) {
        if (!part || part->type != KvPartType::mesh)
            continue;
        KvPartState* ps = state->partState(part);
        if (ps)
            storeBinding(controller, *state, ps, filter, reset);
    }
}
} // namespace

void KvModelController::applyMeshWeightSelection(const std::vector<KvPart*>& parts)
{
    storeSelection(*this, parts, false);
}

void KvModelController::resetMeshWeightSelection(const std::vector<KvPart*>& parts)
{
    // A copy: the undo updater may rebuild what the caller's list came from.
    const std::vector<KvPart*> copy = parts;
    storeSelection(*this, copy, true);
}

void KvModelController::resetMeshWeightAll()
{
    KvAnimeState* state = playedState();
    if (!state || !state->meshAnimator)
        return;
    // Rebuild and update come before the mesh list is read, so the loop works on the list of the
    // rebuilt state.
    state->rebuild();
    state->update();
    UndoGroup group;
    // A copy, so the loop does not walk the animator's own list while edits are being performed.
    const std::vector<KvPartState*> meshes = state->meshAnimator->meshStateList;
    for (KvPartState* ps : meshes)
        storeBinding(*this, *state, ps, KvBindPredicate(), true);
}

void KvModelController::applyMeshWeightForceAll()
{
    KvProject* project = gController.getProject();
    if (!project)
        return;
    // The mode and the played animation are noted before the loop changes them, and both are put
    // back at the end.
    const bool setup = gController.IsModeSetup();
    KvAnimeController* played = gAnimeController.load();
    KvAnimation* previous = played ? played->anime() : nullptr;
    bool changed = false;
    gController.ChangeSetupMode(true);
    for (const auto& entry : project->animePacks()) {
        auto* pack = dynamic_cast<KvAnimePack*>(entry.second);
        if (!pack)
            continue;
        // Starts as null for each pack, so a pack without a setup animation does not pick up the
        // state of the pack before it.
        KvAnimeState* state = nullptr;
        if (KvAnimation* setupAnimation = pack->getSetupAnimation()) {
            KvAnimeController* controller = KvAnimeController::instance();
            controller->change(setupAnimation);
            changed = true;
            state = controller->animeState();
        }
        bool listed = false;
        if (state && state->meshAnimator) {
            state->update();
            for (KvPartState* ps : state->meshAnimator->meshStateList) {
                // Set for a listed mesh even if its binding then fails or its model has no bones,
                // so one listed mesh is enough to mark the pack dirty.
                listed = true;
                KvPart* part = ps->part();
                if (state->meshAnimator->bindMesh(ps, KvBindPredicate()) && modelHasBones(part) &&
                    ps->meshPart)
                    part->meshBind.copyFromKvMeshPart(ps, ps->meshPart, part->model()->boneList());
            }
        }
        // A pack whose model reports a binding error counts as changed even when no mesh was
        // listed, for instance because it has no setup animation.
        const bool dirty = listed || (pack->model() && pack->model()->meshBindingError());
        if (dirty)
            if (KvUndoBuffer* buffer = KvUndoBufferManager::getBuffer(pack))
                buffer->setDirtyUntilSave();
    }
    // The user goes on with what was playing before.
    if (changed)
        KvAnimeController::instance()->change(previous);
    gController.ChangeSetupMode(setup);
}

int KvModelController::GetManualWeightViewFilterBoneId() const
{
    // The dialog's filter counts only while manual weighting is on; otherwise the answer is -1
    // whatever the dialog holds.
    if (!KvOption::getInstance()->layoutViewSettings.manualWeight)
        return -1;
    return KvGetEditorViewPort().weightDialogViewFilterBoneId();
}

namespace {
// A bone's setup position; undo puts the old one back.
class KvBonePositionUndo : public KvUndoObject {
public:
    KvBonePositionUndo(KvPart* bone, KvVector2 position)
        : m_bone(bone), m_new(position), m_old(bone->bonePosition)
    {
    }
    void onPerform() override { m_bone->bonePosition = m_new; }
    void onDeperform() override { m_bone->bonePosition = m_old; }
    void onRequestUpdates() override
    {
        KvUndoUpdater::requestRebuildModel(m_bone->model(), 7);
        KvUndoUpdater::requestRedrawPart(m_bone);
    }

private:
    KvPart* m_bone;
    KvVector2 m_new;
    KvVector2 m_old;
};

} // namespace

void KvModelController::SetCurrentBoneToParentPosition()
{
    KvFrameControlSelection selection;
    gController.GetFrameControlSelection(selection);
    // The list is copied, so the loop does not depend on the selection staying the same while the
    // edits run.
    const std::list<KvPart*> parts =
        selection.treePartSelection ? *selection.treePartSelection : std::list<KvPart*>();
    KvAnimePack* pack = currentPack();
    if (!pack)
        return;
    // Gathers the edits of all selected bones into one entry of the cross-file history.
    KvGlobalUndoGroupScope group;
    for (KvPart* part : parts) {
        if (!part || part->type != KvPartType::armature)
            continue;
        // A bone without a parent part is placed as under a part that is not a bone.
        const KvPart* parent = part->parentPart();
        // The x axis runs along the parent bone: a parent of length 50 gives (50, 0). Only the
        // parent's length is read, which these edits leave alone, so the order of the selected
        // bones does not matter.
        const float x = parent && parent->type == KvPartType::armature ? parent->boneLength : 0;
        performAction_(pack, new KvBonePositionUndo(part, KvVector2(x, 0)));
    }
}

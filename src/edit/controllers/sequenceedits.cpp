// Sequence edits and the current sequence.

#include "edit/controllers/controller.h"
#include "edit/controllers/controllerundo.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/modelcontroller.h"
#include "foundation/thread/criticalsection.h"
#include "model/project/project.h"
#include "model/sequence/sequence.h"
#include "model/sequence/sequencepack.h"

// Switches the current sequence and carries out sequence edits, the latter as undo objects
// recorded on the owning sequence pack. Each edit first finds its pack and does nothing without
// one. Functions that create a sequence return the one held by the undo object.
void KvController::SetCurrentSequence(KvSequence* sequence)
{
    if (!m_project)
        return;
    KvCriticalSection marker;
    KvEditorViewPort& views = KvGetEditorViewPort();
    // Playback lets go of its animation before the project's current objects are exchanged.
    views.playbackChange(nullptr);
    if (sequence) {
        // Has to run before animation() is read below. A null sequence skips this block, so the
        // current pack stays while sequence, animation, part, cell and cell map are cleared.
        sequence->updateAnimation();
        m_project->setCurrentSequencePack(sequence->pack());
    }
    m_project->setCurrentSequence(sequence);
    SetCurrentAnimation(sequence ? sequence->animation() : nullptr);
    SetCurrentPart(nullptr, -1, false);
    SetCurrentCell(nullptr, true, true, true);
    SetCurrentCellMap(nullptr, true);
    views.projectTreeSetCurrentSequence(sequence);
}

KvSequence* KvModelController::AddSequence(const std::string& name)
{
    KvProject* project = getProject_();
    KvSequencePack* pack = project ? project->currentSequencePack() : nullptr;
    if (!pack)
        return nullptr;
    auto* undo = new KvAddSequenceUndo(pack, name);
    // Taken before performAction_ receives the undo object, which is not touched here afterwards.
    KvSequence* sequence = undo->sequence;
    performAction_(pack, undo);
    return sequence;
}

bool KvModelController::DeleteSequence(KvSequence* sequence)
{
    KvSequencePack* pack = sequence ? sequence->pack() : nullptr;
    if (!pack)
        return false;
    KvUndoGroupScope group;
    performAction_(pack, new KvDeleteSequenceUndo(pack, sequence));
    return true;
}

KvSequence* KvModelController::DuplicateSequence(KvSequence* sequence)
{
    KvSequencePack* pack = sequence ? sequence->pack() : nullptr;
    if (!pack)
        return nullptr;
    auto* undo = new KvDuplicateSequenceUndo(pack, sequence);
    KvSequence* copy = undo->copy;
    performAction_(pack, undo);
    return copy;
}

// Passes the new contents to the undo object instead of writing to target here; a null target or
// one without a pack is ignored.
void KvModelController::UpdateSequence(KvSequence* target, const KvSequence& contents)
{
    if (KvSequencePack* pack = target ? target->pack() : nullptr)
        performAction_(pack, new KvUpdateSequenceUndo(pack, target, contents));
}

void KvModelController::UpdateSequencePack(KvSequencePack* pack,
                                           const std::list<KvSequence*>& sequences, int index)
{
    if (pack)
        performAction_(pack, new KvUpdateSequencePackUndo(pack, getProject_(), sequences, index));
}

void KvModelController::UpdateAttibuteWindowsRequest(KvObject* object)
{
    if (object)
        performAction_(object, new AttributeUpdateSetUndo);
}

/*
 * Turns edits of a pack's sequences into undo steps: each object takes its sequences or value
 * copies when built, moves them in and out of the pack when performed or undone, and leaves the
 * views to requests queued on the undo updater. Sequences change hands rather than being copied
 * again, so an object owns exactly those that stand outside the pack, and its destructor uses the
 * performed state to tell which these are. Adding and duplicating share one pair of helpers, and
 * every sequence freed here goes through one function that first detaches it from the editing
 * state.
 */
#include "edit/controllers/controllerundo.h"

#include "edit/controllers/controller.h"
#include "edit/undo/undoupdater.h"
#include "model/project/project.h"
#include "model/sequence/sequencepack.h"
#include "model/undo/undobuffer.h"

#include <set>
#include <string>

namespace {

KvProject* project() { return gController.getProject(); }

// A sequence the editing state still shows must not outlive its pack entry unnoticed: the
// next pass moves to what replaced it.
void leaveSequence(KvSequence* removed, KvSequence* replacement)
{
    // Removing a sequence that is not the current one leaves the selection alone.
    KvProject* p = project();
    if (p && p->currentSequence() == removed)
        KvUndoUpdater::requestChangeCurrentSequence(replacement);
}

// Frees a sequence that is out of its pack; the editing state lets go of it first.
void destroySequence(KvSequence* sequence)
{
    if (!sequence)
        return;
    KvProject* p = project();
    // The null test matters: a sequence without an animation would otherwise match a project that
    // has no current animation, and what is shown would be cleared for nothing. The current
    // animation is compared as well because it can be the sequence's own playback animation.
    if (p && (p->currentSequence() == sequence ||
              (sequence->animation() && p->currentAnimation() == sequence->animation())))
        gController.SetCurrentSequence(nullptr);
    // Queued requests hold bare pointers, so those naming this sequence have to go before it is
    // freed.
    KvUndoUpdater::withdrawSequence(sequence);
    delete sequence;
}

// Performing an add or a duplication, and undoing it.
void enterSequence(KvSequencePack* pack, KvSequence* sequence)
{
    // The guard lasts to the end of the function, so the pack's changes are not recorded as
    // further steps while this one is being carried out.
    KvUndoBuffer::RecordingOff off;
    pack->addSequence(sequence);
    KvUndoUpdater::requestAddProjectItem(pack, sequence);
    KvUndoUpdater::requestChangeCurrentSequence(sequence);
}

void takeOutSequence(KvSequencePack* pack, KvSequence* sequence)
{
    KvUndoBuffer::RecordingOff off;
    // With false the pack lets go of the sequence without freeing it; the lines below still use
    // it, and a redo puts the same object back.
    KvSequence* neighbour = pack->deleteSequence(sequence, false);
    KvUndoUpdater::requestRemoveProjectItem(sequence);
    leaveSequence(sequence, neighbour);
}

} // namespace

// ---- add

KvAddSequenceUndo::KvAddSequenceUndo(KvSequencePack* pack_, const std::string& name_)
    : pack(pack_), name(name_)
{
    KvUndoBuffer::RecordingOff off;
    sequence = pack->createSequence(name, 0, true);
}

KvAddSequenceUndo::~KvAddSequenceUndo()
{
    // While the step is performed the pack owns the sequence.
    if (isPerformed())
        return;
    // Never performed: it still stands in the pack where the constructor put it.
    if (sequence->pack() == pack)
        pack->deleteSequence(sequence, false);
    destroySequence(sequence);
}

void KvAddSequenceUndo::onPerform() { enterSequence(pack, sequence); }

void KvAddSequenceUndo::onDeperform() { takeOutSequence(pack, sequence); }

// ---- delete

KvDeleteSequenceUndo::KvDeleteSequenceUndo(KvSequencePack* pack_, KvSequence* sequence_)
    : pack(pack_), sequence(sequence_)
{
}

KvDeleteSequenceUndo::~KvDeleteSequenceUndo()
{
    // The reverse of adding: here the performed state is the one that has the sequence out of the
    // pack.
    if (isPerformed())
        destroySequence(sequence);
}

void KvDeleteSequenceUndo::onPerform()
{
    KvUndoBuffer::RecordingOff off;
    KvSequence* neighbour = pack->deleteSequence(sequence, false);
    KvUndoUpdater::requestRemoveProjectItem(sequence);
    // Requested even when the deleted sequence was not the current one, unlike the undoing of an
    // add.
    KvUndoUpdater::requestChangeCurrentSequence(neighbour);
}

void KvDeleteSequenceUndo::onDeperform()
{
    KvUndoBuffer::RecordingOff off;
    pack->addSequence(sequence);
    KvUndoUpdater::requestAddProjectItem(pack, sequence);
}

// ---- duplicate

KvDuplicateSequenceUndo::KvDuplicateSequenceUndo(KvSequencePack* pack_, KvSequence* sequence)
    : pack(pack_), copy(new KvSequence(*sequence))
{
    // The copy starts with the source's name and index, both of which the pack already holds, so
    // each is made unique before the copy can enter it.
    copy->setName(pack->getUniqueSequenceName(sequence->name(), false, std::string()));
    copy->index = pack->getUniqueSequenceIndex(sequence->index, -1, false);
}

KvDuplicateSequenceUndo::~KvDuplicateSequenceUndo()
{
    // Covers a step never performed as well as one undone, since the copy enters the pack only on
    // performing.
    if (!isPerformed())
        destroySequence(copy);
}

void KvDuplicateSequenceUndo::onPerform() { enterSequence(pack, copy); }

void KvDuplicateSequenceUndo::onDeperform() { takeOutSequence(pack, copy); }

// ---- update one sequence

KvUpdateSequenceUndo::KvUpdateSequenceUndo(KvSequencePack* pack_, KvSequence* sequence_,
                                           const KvSequence& values)
    : pack(pack_), sequence(sequence_), newValues(values), oldValues(*sequence_)
{
}

void KvUpdateSequenceUndo::onPerform()
{
    KvUndoBuffer::RecordingOff off;
    // Values are written into the existing object, so pointers to the sequence stay good and
    // nothing here has to be freed.
    pack->updateSequence(sequence, newValues);
    KvUndoUpdater::requestChangeCurrentSequence(sequence);
}

void KvUpdateSequenceUndo::onDeperform()
{
    KvUndoBuffer::RecordingOff off;
    pack->updateSequence(sequence, oldValues);
    KvUndoUpdater::requestChangeCurrentSequence(sequence);
}

void KvUpdateSequenceUndo::onRequestUpdates() { KvUndoUpdater::requestUpdateProjectItem(sequence); }

// ---- replace the whole list

KvUpdateSequencePackUndo::KvUpdateSequencePackUndo(KvSequencePack* pack_, KvProject* project_,
                                                   const std::list<KvSequence*>& sequences,
                                                   int index_)
    : pack(pack_), project(project_), index(index_)
{
    // The pack would refuse a second sequence of one name and leave it to no one.
    std::set<std::string> names;
    // The first of each name wins: for A, B, A two copies are made, and the second A is skipped.
    for (const KvSequence* s : sequences)
        if (names.insert(s->name()).second)
            newSequences.push_back(new KvSequence(*s));
    for (const auto& [name, s] : pack->sequences())
        oldSequences.push_back(s);
}

KvUpdateSequencePackUndo::~KvUpdateSequencePackUndo()
{
    // Performed, the old sequences are outside the pack; otherwise the new copies are.
    for (KvSequence* s : isPerformed() ? oldSequences : newSequences)
        destroySequence(s);
}

void KvUpdateSequencePackUndo::onPerform()
{
    KvUndoBuffer::RecordingOff off;
    // The old ones leave first, because a new sequence may bear the name of an old one and the
    // pack would refuse it.
    for (KvSequence* s : oldSequences)
        pack->deleteSequence(s, false);
    KvSequence* current = nullptr;
    for (KvSequence* s : newSequences) {
        pack->addSequence(s);
        // The first match is taken: with index 3 and new sequences numbered 1, 3, 3 the second
        // becomes current. Without a match null is requested, so none is current.
        if (!current && s->index == index)
            current = s;
    }
    KvUndoUpdater::requestChangeCurrentSequence(current);
}

void KvUpdateSequencePackUndo::onDeperform()
{
    KvUndoBuffer::RecordingOff off;
    KvProject* p = gController.getProject();
    // Read before the pack changes; the object stays alive throughout, so its name can still be
    // compared below.
    KvSequence* shown = p ? p->currentSequence() : nullptr;
    KvSequence* replacement = nullptr;
    bool leaving = false;
    for (KvSequence* s : newSequences) {
        leaving = leaving || s == shown;
        pack->deleteSequence(s, false);
    }
    for (KvSequence* s : oldSequences) {
        pack->addSequence(s);
        if (leaving && !replacement && shown && s->name() == shown->name())
            replacement = s;
    }
    // The new sequences are out of the pack now; the one shown gives way to the old
    // sequence of its name, or to none.
    if (leaving)
        KvUndoUpdater::requestChangeCurrentSequence(replacement);
}

void KvUpdateSequencePackUndo::onRequestUpdates() { KvUndoUpdater::requestUpdateProjectTree(project); }

// ---- mesh weights

// ---- attribute views

void AttributeUpdateSetUndo::onRequestUpdates()
{
    // Performing and undoing change nothing, so these redraw requests are the step's whole effect
    // in both directions.
    KvUndoUpdater::requestRedrawAnime(1);
    KvProject* p = gController.getProject();
    if (p && p->currentPart())
        KvUndoUpdater::requestRedrawPart(p->currentPart());
}

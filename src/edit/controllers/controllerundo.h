#pragma once
// The model controller's own undo objects: sequence edits, a mesh part's stored bone
// weights, and a step that only refreshes the attribute views. An object that has a
// sequence out of its pack owns it and frees it with itself.

#include "model/anim/meshbind.h"
#include "model/sequence/sequence.h"
#include "model/undo/undoobject.h"

#include <list>
#include <string>
#include <vector>

class KvProject;
class KvSequencePack;

class KvAddSequenceUndo : public KvUndoObject {
public:
    // Makes the sequence at once, named from name ("sequence" when empty) and unique in the
    // pack, and enters it there.
    KvAddSequenceUndo(KvSequencePack* pack, const std::string& name);
    ~KvAddSequenceUndo() override;
    void onPerform() override;
    void onDeperform() override;

    KvSequencePack* pack = nullptr;
    std::string name;
    KvSequence* sequence = nullptr;
};

class KvDeleteSequenceUndo : public KvUndoObject {
public:
    KvDeleteSequenceUndo(KvSequencePack* pack, KvSequence* sequence);
    ~KvDeleteSequenceUndo() override;
    void onPerform() override;
    void onDeperform() override;

    KvSequencePack* pack = nullptr;
    KvSequence* sequence = nullptr;
};

class KvDuplicateSequenceUndo : public KvUndoObject {
public:
    KvDuplicateSequenceUndo(KvSequencePack* pack, KvSequence* sequence);
    ~KvDuplicateSequenceUndo() override;
    void onPerform() override;
    void onDeperform() override;

    KvSequencePack* pack = nullptr;
    KvSequence* copy = nullptr;
};

class KvUpdateSequenceUndo : public KvUndoObject {
public:
    KvUpdateSequenceUndo(KvSequencePack* pack, KvSequence* sequence, const KvSequence& values);
    void onPerform() override;
    void onDeperform() override;
    void onRequestUpdates() override;

    KvSequencePack* pack = nullptr;
    KvSequence* sequence = nullptr;
    KvSequence newValues;
    KvSequence oldValues;
};

class KvUpdateSequencePackUndo : public KvUndoObject {
public:
    KvUpdateSequencePackUndo(KvSequencePack* pack, KvProject* project,
                             const std::list<KvSequence*>& sequences, int index);
    ~KvUpdateSequencePackUndo() override;
    void onPerform() override;
    void onDeperform() override;
    void onRequestUpdates() override;

    KvSequencePack* pack = nullptr;
    KvProject* project = nullptr;
    std::list<KvSequence*> newSequences; // owned copies while out of the pack
    std::list<KvSequence*> oldSequences;
    int32_t index = 0;
};

class AttributeUpdateSetUndo : public KvUndoObject {
public:
    void onPerform() override {}
    void onDeperform() override {}
    void onRequestUpdates() override;
};

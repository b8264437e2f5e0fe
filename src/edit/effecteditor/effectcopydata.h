#pragma once
// The effect editor's widget-free records: one copied emitter with everything beneath it
// (the copy and duplicate buffers, and the node data of an undo snapshot), one snapshot of
// the editor, and the tree limits new emitters obey. The window keeps the tree view's part of
// a snapshot; everything here works on models built in code.
//
//   COPYDATA copy;
//   copyEffectNodeData(&copy, emitter);
//   KvEffectNode* again = KvPasteCopyData(&copy, model.root(), model, KvCopyNaming::unique);

#include "foundation/values/color.h"

#include <deque>
#include <string>
#include <vector>

class KvCell;
class KvEffectElementBase;
class KvEffectModel;
class KvEffectNode;

struct COPYDATA {
    // Builds the element set (one element per emitter element kind) and resets.
    COPYDATA();
    ~COPYDATA();
    COPYDATA(const COPYDATA&) = delete;
    COPYDATA& operator=(const COPYDATA&) = delete;

    std::deque<KvEffectElementBase*> elements;
    KvCell* cell = nullptr;
    std::string cellName;
    std::string cellMapName;
    unsigned blendType = 0;
    bool isEmitter = false;
    std::string nodeName;
    std::string particleName;
    // The emitter's particle draws with a behaviour of its own; kept so a copy or an undo
    // does not wipe what the file holds.
    KvCell* particleCell = nullptr;
    std::string particleCellName;
    std::string particleCellMapName;
    unsigned particleBlendType = 0;
    std::vector<COPYDATA*> children;
};

void resetCopyData(COPYDATA* data);
// Fills data from an emitter (or the root) and, as children, the emitters beneath it.
void copyEffectNodeData(COPYDATA* data, KvEffectNode* node);
bool isEqualCopyData(const COPYDATA* a, const COPYDATA* b);

// Whether node may get one more emitter: fewer than 5 nodes from it up to the root and
// fewer than 10 children. A refusal shows "Message_InfoEffectEditorPasteRestriction".
bool addEmitterCheck(KvEffectNode* node);

enum class KvCopyNaming {
    // The stored names, free or not: an undo gives nodes back what they were called.
    stored,
    // A name the tree does not hold yet, numbered on from the stored one.
    unique,
};
// Builds the nodes of data under parent; the new emitter, or null when the limits refuse.
// Children the limits refuse are skipped, each with its message.
KvEffectNode* KvPasteCopyData(const COPYDATA* data, KvEffectNode* parent, KvEffectModel& model,
                              KvCopyNaming naming);

// One snapshot of the effect editor. The tree-view fields are the window's to fill.
struct EFFECTUNDODATA {
    bool isLockRandSeed = false;
    unsigned lockRandSeed = 0;
    int layoutScaleX = 100;
    int layoutScaleY = 100;
    COPYDATA nodeData;
    std::vector<bool> expanded;
    std::vector<std::string> itemTexts;
    int elementRow = -1;
    std::string currentItemText;
    float fps = 30.0f;
    KvTColor<unsigned char> bgcolor{0, 0, 0, 255};
};

void resetUndoData(EFFECTUNDODATA* data);
// The effect's fields and node data; the view fields are left reset.
void fillUndoData(EFFECTUNDODATA* data, KvEffectModel& model);
// What an undo step compares: seed, layout scales and nodes.
bool isEqualUndoStep(const EFFECTUNDODATA& a, const EFFECTUNDODATA& b);
// What the modified mark compares: the step's fields, frame rate and background colour.
bool isEqualUndoState(const EFFECTUNDODATA& a, const EFFECTUNDODATA& b);

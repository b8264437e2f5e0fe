#pragma once
// Cyclic coordinate descent on the part states of the animation the editor's controller
// plays: the joints of a chain, from the effector towards the root, turn about z so that a
// point on the effector swings toward a target, up to 15 degrees a step, until the point is
// within 1 unit or 100 passes ran. Constraint parts solve their parent's chain toward their
// own position. The turned rotations stay in the part states until they are evaluated
// again; what becomes of them is up to the caller.

#include "foundation/values/vector.h"
#include "model/attr/attributekind.h"
#include "model/part/parttype.h"

#include <functional>
#include <vector>

class KvAnimeState;
class KvOpenGLMatrix;
class KvPart;
class KvPartState;

class KVPartCcdIK {
public:
    // Solves at once; chain receives the chain, effector first. With useOffset the point is
    // offset in the effector's space, else the effector's position.
    KVPartCcdIK(KvPart* effector, KvVector2 target, int depth, std::vector<KvPart*>& chain,
                bool useOffset, KvVector2 offset, IkRotationArrow arrow);
    virtual ~KVPartCcdIK() = default;

    // The effector and its ancestors, at most depth parts; empty without a played state.
    void makeJointList();
    // The world position of the part's played state.
    KvVector3 GetJointPos(KvPart* part) const;
    // The step on joint and every step after it.
    void Solver(KvPart* joint, KvPart* effector, KvVector3& target, int passesLeft,
                int jointsLeft, int chainLength, IkRotationArrow arrow);

    KvPart* effector = nullptr;
    KvVector3 target;
    int depth = 0;
    std::vector<KvPart*> chainParts;
    bool useOffset = false;
    KvVector3 offset;
};

// The played state of part, null without one.
KvPartState* KvPlayedPartState(const KvPart* part);
// The matrices of part, its following siblings and all their descendants; constraint parts
// keep theirs.
void KvPart_UpdateChild(KvPart* part, bool);
// The product of the scales of the part and its ancestors.
KvVector2 KvPart_GetWorldScale(KvPart* part);
// Adds amount to the attribute of the part and its following siblings, as one edit of the
// editor's model controller; nothing for a null part. The bool is not used.
void KvPart_ChangeAttributeChild(KvAttributeKind kind, float amount, bool, KvPart* part);
// Where the editor carries that edit out; until it registers, nothing is changed. Returns
// the previous one; an empty one brings nothing back.
using KvChangeAttributeChildHook = std::function<void(KvAttributeKind, float, KvPart*)>;
KvChangeAttributeChildHook KvSetChangeAttributeChildHook(KvChangeAttributeChildHook hook);

// Solves every constraint below start (the state's root when null); moved receives the
// chains of all solves in solve order.
void KvPartUpdateConstraint(KvAnimeState* state, std::vector<KvPart*>& moved,
                            KvPartState* start);
// The world matrix of the parent state, the identity without one.
void GetKvAnimeParentMatrix(KvPart* part, KvOpenGLMatrix& out);
void ConvertWorldposToPartLocalPos(KvPart* part, const KvVector2& world, KvVector2& local);

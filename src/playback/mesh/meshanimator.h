#pragma once
// The mesh, bone and joint part states of one animation state, and what binds the meshes to
// the bones: it numbers new bones, loads every mesh's saved binding, deforms the meshes once
// per frame and binds meshes to the bones under their nearest joint automatically.
//
// Binding takes the bones' part states from the animation state the editor's controller
// plays when there is a controller, and from the animator's own state otherwise.

#include <functional>
#include <vector>

class KvAnimeState;
class KvPart;
class KvPartState;

// Whether a bone takes part in a binding; an empty one lets every bone pass.
using KvBindPredicate = std::function<bool(KvPartState*)>;

class KvMeshAnimator {
public:
    KvMeshAnimator() = default;
    virtual ~KvMeshAnimator() = default;

    void setAnimeState(KvAnimeState* state) { meshAnimeState = state; }
    // The three lists in draw order; numbers bones that have no id and refills the model's
    // bone list.
    void makeMeshBoneList();
    // Every mesh rebuilt and given its saved binding.
    void modelLoad();
    // The bone update of every mesh.
    void update();
    // The highest bone id among the state's armature part states, -1 when none.
    int getMaxBoneID() const;
    // The nearest joint above part, stopping at the root.
    static KvPart* getParentJoint(KvPart* part);
    // Appends the bones a mesh may bind to; false without a state.
    bool getBindableBoneList(KvPartState* mesh, std::vector<KvPartState*>& out);
    // Binds one mesh to the bones under its joint that pass the predicate; false without a
    // state.
    bool bindMesh(KvPartState* mesh, const KvBindPredicate& predicate);
    void bindAll();

    KvAnimeState* meshAnimeState = nullptr;
    std::vector<KvPartState*> meshStateList;
    std::vector<KvPartState*> boneStateList;
    std::vector<KvPartState*> jointStateList;
};

// The parts down the first-child chain from part whose world position lies inside the
// mesh's world outline, whatever their type.
void getBoneList(KvPartState* mesh, KvPart* part, std::vector<KvPartState*>& out);
// The armature parts inside the mesh's world outline, pre-order from part (from the mesh
// part's first child when null) and its following siblings.
void getBoneList2(KvPartState* mesh, KvPart* part, std::vector<KvPartState*>& out);
// The bones under part by the bindable-bone walk.
void getBoneList3(KvPartState* mesh, KvPart* part, std::vector<KvPartState*>& out);

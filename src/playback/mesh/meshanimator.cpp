/*
 * Sorts the parts an animation draws into meshes, bones and joints, and binds meshes to the bones
 * under their nearest joint. makeMeshBoneList fills the lists that modelLoad, update and bindAll
 * walk, so it has to run first, and again whenever the draw list changes, as the lists hold plain
 * pointers to its states. Bones for binding are not taken from those lists but found by walking
 * the part tree, and their states come from the played animation when a controller exists.
 */
#include "playback/mesh/meshanimator.h"

#include "model/anim/animation.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "playback/mesh/meshpart.h"
#include "playback/playbackhost.h"
#include "playback/state/animestate.h"

#include <algorithm>

namespace {
constexpr size_t kMaxBindableBones = 128;

KvPart* firstChild(const KvPart* part) { return static_cast<KvPart*>(part->firstChild()); }
KvPart* nextSibling(const KvPart* part) { return static_cast<KvPart*>(part->nextSibling()); }

// The part state binding works with: the controller's played state decides while there is a
// controller (none when it plays nothing), else own.
KvPartState* boneSource(KvAnimeState* own, const KvPart* part)
{
    const IKvPlaybackHost& host = KvPlaybackHost();
    KvAnimeState* state = own;
    if (host.hasAnimeController())
        // The controller owns the state it plays; binding and posing change its part states.
        state = const_cast<KvAnimeState*>(host.playedAnimeState());
    return state && part ? state->partState(part) : nullptr;
}

void visitBindable(KvAnimeState* own, const KvPart* part, std::vector<KvPartState*>& out)
{
    if (part->type == KvPartType::joint)
        return; // a nested joint keeps its bones
    if (part->type == KvPartType::armature) {
        if (out.size() > kMaxBindableBones)
            return;
        if (KvPartState* state = boneSource(own, part))
            out.push_back(state);
    }
    for (const KvPart* c = firstChild(part); c; c = nextSibling(c))
        visitBindable(own, c, out);
}

void collectBindable(KvAnimeState* own, const KvPart* joint, std::vector<KvPartState*>& out)
{
    // Starting at the children matters: visitBindable returns at once on a joint, so passing the
    // joint itself would find nothing.
    for (const KvPart* c = firstChild(joint); c; c = nextSibling(c))
        visitBindable(own, c, out);
}

bool insideMesh(const KvPartState* mesh, const KvPartState* state)
{
    // The bone's origin alone decides; a bone that starts outside and reaches into the mesh does
    // not count.
    const KvVector3 p = state->layoutPos();
    return mesh->meshPart && mesh->meshPart->isInPoint(p.x, p.y);
}

void collectArmaturesInside(KvPartState* mesh, const KvPart* part, std::vector<KvPartState*>& out)
{
    for (; part; part = nextSibling(part)) {
        if (part->type == KvPartType::armature)
            if (KvPartState* state = boneSource(mesh->animeState, part))
                if (insideMesh(mesh, state))
                    out.push_back(state);
        collectArmaturesInside(mesh, firstChild(part), out);
    }
}
} // namespace

void KvMeshAnimator::makeMeshBoneList()
{
    if (!meshAnimeState)
        return;
    meshStateList.clear();
    boneStateList.clear();
    jointStateList.clear();
    // Taken before any number is given out, so new bones cannot clash with numbered ones: with 0,
    // 2, -1 and -1 the two new bones get 3 and 4. With no numbered bone the highest is -1 and
    // numbering starts at 0.
    int next = getMaxBoneID();
    for (KvPartState* ps : meshAnimeState->drawList) {
        KvPart* part = ps->part();
        if (!part)
            continue;
        switch (part->type) {
        case KvPartType::mesh:
            meshStateList.push_back(ps);
            break;
        case KvPartType::armature:
            if (part->boneIndex == -1)
                part->boneIndex = ++next;
            boneStateList.push_back(ps);
            break;
        case KvPartType::joint:
            jointStateList.push_back(ps);
            break;
        default:
            break;
        }
    }
    KvModel* model = meshAnimeState->animation ? meshAnimeState->animation->animeModel() : nullptr;
    if (!model)
        return;
    model->boneList().clear();
    // Of bones that share a name, the last in draw order stays.
    for (const KvPartState* bone : boneStateList)
        model->boneList()[bone->part()->name()] = bone->part()->boneIndex;
}

void KvMeshAnimator::modelLoad()
{
    if (!meshAnimeState || !meshAnimeState->animation)
        return;
    const std::vector<KvPartStateBase*> bones(boneStateList.begin(), boneStateList.end());
    const int filter = KvPlaybackHost().GetManualWeightViewFilterBoneId();
    for (KvPartState* ps : meshStateList) {
        KvMeshPart* mesh = ps->meshPart;
        if (!mesh || !ps->part())
            continue;
        mesh->makeMesh();
        ps->part()->meshBind.copyToKvMeshPart(mesh, bones);
        mesh->verticesWeightColorCalc(filter);
    }
}

void KvMeshAnimator::update()
{
    if (!meshAnimeState)
        return;
    for (KvPartState* ps : meshStateList)
        if (ps->meshPart)
            ps->meshPart->updateTransformMesh();
}

int KvMeshAnimator::getMaxBoneID() const
{
    int highest = -1;
    if (!meshAnimeState)
        return highest;
    for (const KvPartState* ps : meshAnimeState->drawList) {
        const KvPart* part = ps->part();
        if (part && part->type == KvPartType::armature)
            highest = std::max(highest, static_cast<int>(part->boneIndex));
    }
    return highest;
}

KvPart* KvMeshAnimator::getParentJoint(KvPart* part)
{
    // The search starts above part and stops before the root, so neither part itself nor a root of
    // joint type is returned.
    for (KvPart* p = part ? part->parentPart() : nullptr; p && !p->isRoot(); p = p->parentPart())
        if (p->type == KvPartType::joint)
            return p;
    return nullptr;
}

bool KvMeshAnimator::getBindableBoneList(KvPartState* mesh, std::vector<KvPartState*>& out)
{
    // False means there is no animation state; a missing mesh or joint gives true with out
    // unchanged. Bones found are appended to what out holds.
    if (!meshAnimeState)
        return false;
    if (!mesh || !mesh->meshPart)
        return true;
    if (const KvPart* joint = getParentJoint(mesh->part()))
        collectBindable(meshAnimeState, joint, out);
    return true;
}

bool KvMeshAnimator::bindMesh(KvPartState* mesh, const KvBindPredicate& predicate)
{
    if (!meshAnimeState)
        return false;
    if (!mesh || !mesh->meshPart)
        return true;
    const KvPart* joint = getParentJoint(mesh->part());
    // With no joint above it the mesh keeps its present binding, while a joint without usable
    // bones clears it below. That also happens when a controller plays nothing, as boneSource then
    // finds no state.
    if (!joint)
        return true;
    std::vector<KvPartState*> bones;
    collectBindable(meshAnimeState, joint, bones);
    KvMeshPart& part = *mesh->meshPart;
    if (bones.empty()) {
        part.bindBoneClear();
        return true;
    }
    // Runs after the empty test, so a predicate that rejects every bone passes an empty list to
    // bindBoneSmoth instead of clearing the binding above. An empty predicate keeps all bones.
    if (predicate)
        bones.erase(std::remove_if(bones.begin(), bones.end(),
                                   [&](KvPartState* bone) { return !predicate(bone); }),
                    bones.end());
    part.updateTransformMesh();
    part.bindBoneSmoth(bones);
    return true;
}

void KvMeshAnimator::bindAll()
{
    if (!meshAnimeState)
        return;
    const std::vector<KvPartState*> meshes = meshStateList;
    for (KvPartState* mesh : meshes)
        bindMesh(mesh, {});
}

void getBoneList(KvPartState* mesh, KvPart* part, std::vector<KvPartState*>& out)
{
    // Follows first children only, a single chain without siblings, and takes parts of any type
    // whose origin is inside the mesh.
    for (; part; part = firstChild(part))
        if (KvPartState* state = boneSource(mesh->animeState, part))
            if (insideMesh(mesh, state))
                out.push_back(state);
}

void getBoneList2(KvPartState* mesh, KvPart* part, std::vector<KvPartState*>& out)
{
    // Without part the search starts at the mesh's first child; a given part is searched together
    // with its following siblings.
    if (!part) {
        part = mesh->part() ? firstChild(mesh->part()) : nullptr;
        if (!part)
            return;
    }
    collectArmaturesInside(mesh, part, out);
}

void getBoneList3(KvPartState* mesh, KvPart* part, std::vector<KvPartState*>& out)
{
    if (!part)
        return;
    // There is no inside test here, so a null mesh is allowed; states are then found only through
    // a controller.
    collectBindable(mesh ? mesh->animeState : nullptr, part, out);
}

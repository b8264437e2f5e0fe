/*
 * Checks how mesh vertices get their bones and weights, and how they then follow those bones. A
 * test sets up the mesh, its joint and the bones, hands over the cell and starts the scene, which
 * builds the state; binding then fills one weight record per vertex, with a count and bone slots.
 * Other tests save the binding from the state into the part and load it again through a rebuild.
 * The rest covers which bones a mesh may use, how bones are numbered, and the walks that look for
 * bones inside the outline.
 */
#include "meshtestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using K = KvAttributeKind;
using meshtest::cellPoint;
using meshtest::makeMeshCell;
using meshtest::MeshScene;

namespace {
struct BonePlace {
    float x, y;
};
} // namespace

// A bone at distance d weighs 1/d^(strength + 1), and the weights are then turned into whole
// percents. At distances 10 and 20, strength 2 gives 8 to 1, so 88.9 and 11.1 become 89 and 11;
// strength 3 gives 16 to 1, so 94 and 6. Three equal bones round to 33 each, and the missing 1
// goes to the first slot.
TEST(MeshBind, WeightsFallOffWithTheStrengthAndSumTo100)
{
    struct Case {
        const char* name;
        int strength;
        std::vector<BonePlace> bones;
        std::vector<int> percents;
    };
    // The vertex lies at the world origin; bones of length 0 have all three points at their
    // position.
    const Case cases[] = {
        {"two at equal distance", 3, {{10, 0}, {-10, 0}}, {50, 50}},
        {"three at equal distance", 3, {{10, 0}, {-10, 0}, {0, 10}}, {34, 33, 33}},
        {"strength 2 weighs 1/d^3", 2, {{10, 0}, {20, 0}}, {89, 11}},
        {"strength 0 weighs 1/d", 0, {{10, 0}, {20, 0}}, {67, 33}},
        {"strength 3 weighs 1/d^4", 3, {{10, 0}, {20, 0}}, {94, 6}},
        {"a vertex on a bone point", 3, {{0, 0}, {10, 0}}, {100, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KvCell cell;
        makeMeshCell(cell, 100, 100, {cellPoint(100, 100, 0, 0)});
        MeshScene s;
        s.mesh->meshWeightStrong = c.strength;
        std::vector<KvPart*> bones;
        for (size_t i = 0; i < c.bones.size(); ++i)
            bones.push_back(s.bone("b" + std::to_string(i), c.bones[i].x, c.bones[i].y));
        // The cell and the bones have to be in place before the start, which builds the state from
        // them.
        s.useCell(cell);
        s.start();
        ASSERT_TRUE(s.meshState().IsMeshInitOK());
        EXPECT_FALSE(s.meshPart().isBound());
        ASSERT_TRUE(s.bind());
        EXPECT_TRUE(s.meshPart().isBound());
        const StBoneWeight& w = s.meshPart().boneWeights[0];
        // A bone whose share rounds to 0 still counts: the vertex on a bone point keeps two slots,
        // 100 and 0.
        ASSERT_EQ(w.count, static_cast<int>(c.percents.size()));
        for (size_t k = 0; k < c.percents.size(); ++k) {
            EXPECT_EQ(w.boneSlots[k].weight, c.percents[k]) << k;
            // No table row puts a nearer bone after a farther one, so slot k holds bone k.
            EXPECT_EQ(w.boneSlots[k].bone, s.state->partState(bones[k])) << k;
        }
    }
}

TEST(MeshBind, ADistanceBelowTheMinimumCountsAsTheMinimum)
{
    // The minimum is 0.001. It keeps a vertex that lies on a bone from dividing by zero; with
    // strength 3 the magnitude stops at 0.001^-4, about 1e12.
    for (const float d : {0.0f, 0.0005f, 0.000999f})
        EXPECT_EQ(boneWeightMagnitude(d, 3), std::pow(0.001f, -4.0f)) << d;
    // Strength 2 means the third power: 1 / 2³.
    EXPECT_EQ(boneWeightMagnitude(2, 2), 0.125f);

    KvCell cell;
    makeMeshCell(cell, 100, 100, {cellPoint(100, 100, 0, 0)});
    MeshScene s;
    s.mesh->meshWeightStrong = 0; // 1/d, so that the weight stays below the clamp
    s.bone("on", 0, 0);
    s.bone("off", 10, 0);
    s.useCell(cell);
    s.start();
    ASSERT_TRUE(s.bind());
    const KvBoneWeightDetail& detail = s.meshPart().boneWeightDetails[0];
    // Distance 0 counts as 0.001 and weighs 1000, distance 10 weighs 0.1. The first bone's share
    // of 0.9999 becomes 100 percent.
    EXPECT_EQ(detail.rawWeight[0], std::pow(0.001f, -1.0f));
    EXPECT_FLOAT_EQ(detail.rawWeight[1], 0.1f);
    EXPECT_FLOAT_EQ(detail.weightRatio[0], 1000 / 1000.1f);
    EXPECT_EQ(s.meshPart().boneWeights[0].boneSlots[0].weight, 100);
}

TEST(MeshBind, APredicateThatRejectsEveryBoneLeavesEveryVertexWholeAndUnbound)
{
    KvCell cell;
    makeMeshCell(cell, 100, 100, {cellPoint(100, 100, 0, 0), cellPoint(100, 100, 20, 0)});
    MeshScene s;
    s.bone("b0", 10, 0);
    s.bone("b1", -10, 0);
    s.useCell(cell);
    s.start();
    const auto none = [](KvPartState*) { return false; };
    // The order matters: the first pass needs a mesh that was never bound, and the second binds it
    // to real bones before the predicate rejects them.
    for (const bool boundBefore : {false, true}) {
        SCOPED_TRACE(boundBefore);
        if (boundBefore) {
            ASSERT_TRUE(s.bind());
        }
        ASSERT_TRUE(s.bind(none));
        for (const StBoneWeight& w : s.meshPart().boneWeights) {
            EXPECT_EQ(w.count, 0);
            // The first slot carries the full 100 although no bone is in it, so count, not the
            // weight, tells whether a vertex has bones.
            EXPECT_EQ(w.boneSlots[0].weight, 100);
        }
        EXPECT_EQ(s.meshPart().isBound(), boundBefore) << "binding to no bone keeps the flag";
    }
    // A predicate keeps the order of the bones it lets through.
    KvPartState* second = s.state->partState(s.model()->findPart("b1"));
    // The only bone let through moves up to slot 0 and takes the whole weight, although it was the
    // second in the scene.
    ASSERT_TRUE(s.bind([&](KvPartState* b) { return b == second; }));
    EXPECT_EQ(s.meshPart().boneWeights[0].count, 1);
    EXPECT_EQ(s.meshPart().boneWeights[0].boneSlots[0].bone, second);
    EXPECT_EQ(s.meshPart().boneWeights[0].boneSlots[0].weight, 100);
}

TEST(MeshBind, OnlyBonesUnderTheNearestJointAndOutsideNestedJointsAreBindable)
{
    KvCell cell;
    makeMeshCell(cell, 100, 100, {cellPoint(100, 100, 0, 0)});
    MeshScene s;
    KvPart* top = s.bone("top", 5, 0);
    KvPart* below = s.bone("below", 6, 0, 0, top); // a bone below a bone counts
    KvPart* nested = s.add("nested", KvPartType::joint, s.joint);
    s.bone("hidden", 7, 0, 0, nested);
    s.add("outside", KvPartType::armature); // under the root, not the joint
    s.useCell(cell);
    s.start();
    std::vector<KvPartState*> bones;
    ASSERT_TRUE(s.state->meshAnimator->getBindableBoneList(&s.meshState(), bones));
    // The walk goes down from the mesh's joint in tree order and stops at the nested joint, so
    // "hidden" is left out.
    EXPECT_EQ(bones, (std::vector<KvPartState*>{s.state->partState(top),
                                                s.state->partState(below)}));
    EXPECT_EQ(KvMeshAnimator::getParentJoint(s.mesh), s.joint);
    // The search begins above the given part, so a joint does not count as its own parent joint.
    EXPECT_EQ(KvMeshAnimator::getParentJoint(s.joint), nullptr);
    EXPECT_EQ(KvMeshAnimator::getParentJoint(nullptr), nullptr);
}

TEST(MeshBind, AMeshWithoutJointIsLeftAloneAndAJointWithoutBonesClearsIt)
{
    KvCell cell;
    makeMeshCell(cell, 100, 100, {cellPoint(100, 100, 0, 0)});
    {
        // A plain scene, so the mesh has no joint above it.
        statetest::Scene s;
        KvPart* mesh = s.add("mesh", KvPartType::mesh);
        s.add("b", KvPartType::armature);
        s.key(s.setup, mesh, K::CELL, 0, KvCellAnime(&cell));
        s.play();
        KvPartState& ps = s.at(0, mesh);
        ps.meshPart->boneWeights[0].count = 1; // stands for an earlier binding
        ps.meshPart->boneWeights[0].boneSlots[0].weight = 100;
        // The call reports success although it does nothing: without a joint, the earlier record
        // stays as it was.
        ASSERT_TRUE(s.state->meshAnimator->bindMesh(&ps, {}));
        EXPECT_EQ(ps.meshPart->boneWeights[0].count, 1);
    }
    {
        MeshScene s;
        // The only bone lies under the nested joint, so the mesh's own joint has nothing to offer.
        KvPart* nested = s.add("nested", KvPartType::joint, s.joint);
        s.bone("hidden", 7, 0, 0, nested);
        s.useCell(cell);
        s.start();
        s.meshPart().boneWeights[0].count = 1;
        s.meshPart().boneBound = true;
        ASSERT_TRUE(s.bind());
        EXPECT_EQ(s.meshPart().boneWeights[0].count, 0);
        // Here the slot's weight is cleared too, unlike a predicate that rejects every bone, which
        // leaves 100 in it.
        EXPECT_EQ(s.meshPart().boneWeights[0].boneSlots[0].weight, 0);
        EXPECT_TRUE(s.meshPart().isBound()) << "clearing keeps the flag";
    }
}

TEST(MeshBind, BonesComeFromThePlayedStateWhileTheEditorHasAController)
{
    meshtest::OneBoneScene s(10, 0);
    KvPart* bone = s.b;
    s.start();
    // A second state of the same animation has its own part state for the bone, so the pointer in
    // the list shows which state it came from.
    KvAnimeState played;
    played.initialize(s.walk);
    played.update();

    statetest::ClockHost host;
    statetest::SlotScope<IKvPlaybackHost> scope(KvSetPlaybackHost, &host);
    std::vector<KvPartState*> bones;
    // Nothing played is not an error: the call succeeds and leaves the list empty, without falling
    // back on the mesh's own state.
    ASSERT_TRUE(s.state->meshAnimator->getBindableBoneList(&s.meshState(), bones));
    EXPECT_TRUE(bones.empty()) << "a controller that plays nothing gives no bones";

    host.played = &played;
    ASSERT_TRUE(s.state->meshAnimator->getBindableBoneList(&s.meshState(), bones));
    EXPECT_EQ(bones, std::vector<KvPartState*>{played.partState(bone)});
}

TEST(MeshAnimator, NewBonesAreNumberedAfterTheHighestAndTheModelListIsRefilled)
{
    KvCell cell;
    makeMeshCell(cell, 100, 100, {cellPoint(100, 100, 0, 0)});
    MeshScene s;
    KvPart* numbered = s.bone("numbered", 0, 0);
    // Set before the scene plays, because building the state numbers the bones that have none yet.
    numbered->boneIndex = 4;
    KvPart* fresh = s.bone("fresh", 0, 0);
    s.model()->boneList()["stale"] = 9;
    s.useCell(cell);
    KvAnimeState& state = s.play();
    ASSERT_NE(state.meshAnimator, nullptr);
    // The highest number is 4, so the new bone gets 5; 4 itself is kept.
    EXPECT_EQ(fresh->boneIndex, 5);
    EXPECT_EQ(state.meshAnimator->getMaxBoneID(), 5);
    // "stale" is gone, so the list is filled anew and not added to.
    EXPECT_EQ(s.model()->boneList(), (std::map<std::string, int32_t>{{"fresh", 5}, {"numbered", 4}}));
    EXPECT_EQ(state.meshAnimator->meshStateList, std::vector<KvPartState*>{state.partState(s.mesh)});
    EXPECT_EQ(state.meshAnimator->jointStateList,
              std::vector<KvPartState*>{state.partState(s.joint)});
    EXPECT_EQ(state.meshAnimator->boneStateList.size(), 2u);
}

TEST(MeshAnimator, ABindingSurvivesTheRoundTripThroughThePartAndARebuild)
{
    KvCell cell;
    makeMeshCell(cell, 100, 100, {cellPoint(100, 100, 0, 0), cellPoint(100, 100, 10, 0)});
    MeshScene s;
    KvPart* left = s.bone("left", -10, 0);
    s.bone("right", 10, 0);
    s.useCell(cell);
    s.start();
    ASSERT_TRUE(s.bind());
    // A copy, because the rebuild replaces the part states. Its bone pointers belong to the old
    // ones, so only its weights are compared later.
    const std::vector<StBoneWeight> bound = s.meshPart().boneWeights;
    // Writes the state's binding into the part, one entry per vertex; the part outlives the
    // rebuild, the part states do not.
    s.state->MeshBindArrayRebuild();
    ASSERT_EQ(s.mesh->meshBind.meshVerticesBindArray.size(), 2u);

    s.state->rebuild(); // new part states load the saved binding
    const KvMeshPart& loaded = s.meshPart();
    EXPECT_TRUE(loaded.isBound());
    ASSERT_EQ(loaded.boneWeights.size(), bound.size());
    EXPECT_EQ(loaded.boneWeights[0].count, 2);
    EXPECT_EQ(loaded.boneWeights[0].boneSlots[0].weight, bound[0].boneSlots[0].weight);
    // The loaded record points at the new part state of the same bone.
    EXPECT_EQ(loaded.boneWeights[0].boneSlots[0].bone, s.state->partState(left));
    EXPECT_EQ(loaded.boneWeights[1].boneSlots[1].weight, bound[1].boneSlots[1].weight);
}

TEST(MeshBind, TheOutlineWalksFindPartsWhosePositionLiesInsideTheMesh)
{
    KvCell cell;
    meshtest::makeSquareCell(cell, 20);
    MeshScene s;
    // Bones and a plain part below the mesh; first children chain down from the mesh.
    KvPart* inside = s.bone("inside", 5, 5, 0, s.mesh);
    KvPart* deeper = s.bone("deeper", 5, 0, 0, inside); // at (10, 5)
    KvPart* far = s.bone("far", 100, 0, 0, s.mesh);     // a sibling of inside
    KvPart* plain = s.add("plain", KvPartType::normal, far);
    KvPart* farChild = s.bone("farChild", -100, 0, 0, plain); // back at (0, 0)
    s.useCell(cell);
    s.start();
    s.at(0, s.mesh);
    KvAnimeState& st = *s.state;
    std::vector<KvPartState*> found;
    getBoneList(&s.meshState(), inside, found);
    // Starting at "inside", the walk takes it and its child but not its sibling "far".
    EXPECT_EQ(found, (std::vector<KvPartState*>{st.partState(inside), st.partState(deeper)}));
    found.clear();
    getBoneList2(&s.meshState(), nullptr, found);
    // "far" and "plain" lie at x = 100, outside the mesh, yet the walk goes on below them and
    // finds "farChild" back at the origin.
    EXPECT_EQ(found, (std::vector<KvPartState*>{st.partState(inside), st.partState(deeper),
                                                st.partState(farChild)}));
    found.clear();
    getBoneList3(&s.meshState(), s.mesh, found);
    // The four are "inside", "deeper", "far" and "farChild"; "plain" is no bone.
    EXPECT_EQ(found.size(), 4u) << "the joint walk takes every bone below, inside or not";
}

TEST(MeshAnimator, AMeshUpdateAloneFollowsBonesMovedByHand)
{
    meshtest::OneBoneScene s(0, 0);
    KvPart* bone = s.b;
    s.start();
    ASSERT_TRUE(s.bind());
    KvPartState& b = *s.state->partState(bone);
    b.keyPosition.x = 12; // what the matrices place the bone by
    // The bone's matrix has to be current before the mesh update, which places the vertices by it.
    // No full state update runs in between.
    b.update_matrix();
    s.state->meshUpdate();
    EXPECT_NEAR(s.meshPart().worldVertices[0].x, 12, 1e-4f);
    s.state->meshAnimator->bindAll();
    EXPECT_EQ(s.meshPart().boneWeights[0].count, 1);
}

// A saved binding shorter than its mesh, as a user's file may hold: the vertices it names
// follow their bone, the others are drawn where the mesh alone puts them.
TEST(MeshAnimator, VerticesPastAShortSavedBindingAreDrawnUnbound)
{
    KvCell cell;
    makeMeshCell(cell, 100, 100,
                 {cellPoint(100, 100, 0, 0), cellPoint(100, 100, 10, 0), cellPoint(100, 100, 0, 10)});
    MeshScene s;
    KvPart* bone = s.bone("b", 0, 0);
    s.useCell(cell);
    s.start();
    ASSERT_TRUE(s.bind());
    s.state->MeshBindArrayRebuild();
    ASSERT_EQ(s.mesh->meshBind.meshVerticesBindArray.size(), 3u);
    // Keeps the entry of vertex 0 and drops those of vertices 1 and 2.
    s.mesh->meshBind.meshVerticesBindArray.resize(1);

    s.state->rebuild(); // new part states load the short binding
    // Taken after the rebuild, as a reference from before it would belong to a replaced part
    // state.
    const KvMeshPart& loaded = s.meshPart();
    ASSERT_EQ(loaded.boneWeights.size(), 3u);
    EXPECT_TRUE(loaded.isBound());
    EXPECT_EQ(loaded.boneWeights[0].count, 1);
    // A vertex without a saved entry gets an empty record, while the mesh as a whole still counts
    // as bound.
    EXPECT_EQ(loaded.boneWeights[1].count, 0);
    EXPECT_EQ(loaded.boneWeights[2].count, 0);
    s.at(0, s.mesh);
    ASSERT_EQ(loaded.worldVertices.size(), 3u);
    // A copy, since the reference shows the vertices after they have moved.
    const std::vector<KvVector3> before = loaded.worldVertices;

    KvPartState& b = *s.state->partState(bone);
    b.keyPosition.x = 12;
    b.update_matrix();
    s.state->meshUpdate();
    ASSERT_EQ(loaded.worldVertices.size(), 3u);
    EXPECT_NEAR(loaded.worldVertices[0].x, before[0].x + 12, 1e-4f) << "bound: follows the bone";
    for (size_t v : {size_t(1), size_t(2)}) {
        EXPECT_NEAR(loaded.worldVertices[v].x, before[v].x, 1e-4f) << v;
        EXPECT_NEAR(loaded.worldVertices[v].y, before[v].y, 1e-4f) << v;
    }
    // The saved binding is read as it is, never past its end.
    EXPECT_EQ(s.mesh->meshBind.meshVerticesBindArray.size(), 1u);
}

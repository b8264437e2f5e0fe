/*
 * Checks how the bone weights of a mesh's vertices move between three forms: text in an XML node,
 * the records of KvMeshBind, and the weights a mesh part holds for playback. save and load handle
 * the text. copyToKvMeshPart turns bone indices into pointers to bone states, and
 * copyFromKvMeshPart turns those back into indices and names. The mesh needs its vertex count
 * before anything is applied, and a vertex left without a bone clears the binding on both sides.
 * The other tests cover renumbering pasted bones, ending an edit, copying, and the limits of one
 * weight record.
 */
#include "model/anim/meshbind.h"

#include "model/part/part.h"
#include "model/part/partstatebase.h"
#include "parttestsupport.h"
#include "support/hookscope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using parttest::readText;

namespace {
using Param = KvMeshBindInfo::VerticesParam;

// z defaults to 0 because the text form does not carry it, so most entries need only x and y.
Param entry(int bone, int weight, float x, float y, float z = 0)
{
    Param p;
    p.boneIndex = bone;
    p.weight = weight;
    p.offset = {x, y, z};
    return p;
}

KvMeshBindInfo vertex(std::vector<Param> entries)
{
    KvMeshBindInfo info;
    info.binddata = std::move(entries);
    // Counted from the member, since entries has just been moved from and its size can no longer
    // be relied on.
    info.boneCount = static_cast<int32_t>(info.binddata.size());
    return info;
}

std::string saved(const KvMeshBind& bind)
{
    return parttest::childrenAt(xmltest::writeRoot([&](KvXmlOArchive& ar) {
               // pushNode_ returns the node that was current before, and popNode_ needs it to step
               // back out of the value element.
               const KvXmlNodeHandle previous = KvXmlOArchive::pushNode_(ar, "value");
               EXPECT_TRUE(bind.save(ar, 0));
               KvXmlOArchive::popNode_(ar, previous);
           }))
        .at(0)
        .second;
}

KvMeshBind loaded(const std::string& text)
{
    KvMeshBind bind;
    readText(parttest::doc("<value>" + text + "</value>"), [&](KvXmlIArchive& ar) {
        const KvXmlNodeHandle previous = ar.pushNode("value");
        EXPECT_TRUE(bind.load(ar, 0));
        ar.popNode(previous);
    });
    return bind;
}

// A bone part with its playback state.
struct Bone {
    // The state is attached to the part beside it by address, so a Bone has to stay where it was
    // built. The test with 130 of them holds each through a unique_ptr, which keeps the addresses
    // steady while the vector grows.
    explicit Bone(const std::string& name, int index)
    {
        part.setName(name);
        part.type = KvPartType::armature;
        part.boneIndex = index;
        state.attachPart(&part);
    }
    KvPart part;
    KvPartStateBase state;
};
} // namespace

TEST(MeshBind, SavedTextForm)
{
    KvMeshBind bind;
    // Each vertex is written as its bone count, then index, weight, x and y for each bone, then a
    // comma, the last vertex included. The second one here gives 2, then 3 60 1.00 2.00, then 4 40
    // 0.00 0.00.
    bind.meshVerticesBindArray = {vertex({entry(3, 100, 12.5f, -3)}),
                                  vertex({entry(3, 60, 1, 2), entry(4, 40, 0, 0)})};
    EXPECT_EQ(saved(bind), "1 3 100 12.50 -3.00,2 3 60 1.00 2.00 4 40 0.00 0.00,");

    // Zero weights are not written; offsets keep two decimals and lose z.
    KvMeshBind rounded;
    rounded.meshVerticesBindArray = {vertex({entry(1, 0, 5, 5), entry(2, 100, 12.345f, 7, 9)}),
                                     vertex({entry(1, 0, 0, 0)})};
    // The count covers the entries written, not those held: the first vertex has two but writes 1.
    // The second has nothing left to write and still puts out a 0, which keeps its place in the
    // list.
    EXPECT_EQ(saved(rounded), "1 2 100 12.35 7.00,0,");
    const KvMeshBind back = loaded(saved(rounded));
    ASSERT_EQ(back.meshVerticesBindArray.size(), 2u);
    EXPECT_EQ(back.meshVerticesBindArray[0].binddata.size(), 1u);
    EXPECT_EQ(back.meshVerticesBindArray[0].binddata[0].offset.z, 0.0f);
    EXPECT_TRUE(back.meshVerticesBindArray[1].binddata.empty());
}

TEST(MeshBind, BindingsSurviveTheirTextForm)
{
    KvMeshBind bind;
    // These offsets have at most two decimals and are exact in binary, such as 1.25 and 20.75, so
    // they can be compared for equality after the trip through text.
    bind.meshVerticesBindArray = {
        vertex({entry(0, 100, 1.25f, -2.5f)}),
        vertex({entry(2, 30, 0.5f, 0), entry(0, 70, -10, 20.75f)}),
        vertex({entry(7, 1, 100, 200), entry(6, 49, 0, 0), entry(5, 50, -1, -1)})};
    const std::string text = saved(bind);
    const KvMeshBind read = loaded(text);
    ASSERT_EQ(read.meshVerticesBindArray.size(), 3u);
    for (size_t v = 0; v < 3; ++v) {
        const auto& want = bind.meshVerticesBindArray[v].binddata;
        const auto& got = read.meshVerticesBindArray[v].binddata;
        ASSERT_EQ(got.size(), want.size()) << v;
        EXPECT_EQ(read.meshVerticesBindArray[v].boneCount, static_cast<int>(want.size()));
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].boneIndex, want[i].boneIndex);
            EXPECT_EQ(got[i].weight, want[i].weight);
            EXPECT_EQ(got[i].offset.x, want[i].offset.x);
            EXPECT_EQ(got[i].offset.y, want[i].offset.y);
            // The text holds bone indices and no names, so names are empty after loading.
            EXPECT_TRUE(got[i].boneName.empty());
        }
    }
    EXPECT_EQ(saved(read), text);
}

TEST(MeshBind, EmptyBindingWritesAndReadsNothing)
{
    kvtest::LogLines log;
    KvMeshBind empty;
    EXPECT_EQ(saved(empty), "");
    EXPECT_TRUE(loaded("").meshVerticesBindArray.empty());
    // Bare commas make no vertices at all, unlike a 0 between commas, which makes an empty one.
    EXPECT_EQ(loaded(",,").meshVerticesBindArray.size(), 0u);
    EXPECT_TRUE(log.lines.empty());
}

TEST(MeshBind, ReadingOneVertex)
{
    struct Case {
        std::string text;
        bool ok;
        int boneCount;
        std::vector<Param> entries;
    };
    // The stored count follows the entries found, not the number announced: 2 followed by data for
    // one bone ends as 1. From the first value that cannot be read, the rest of the entry stays
    // zero, so a weight of abc also loses the offsets 1 and 2 behind it. A negative count is kept
    // as read and gives no entries. The empty text is the one case here that fails.
    for (const Case& c : std::vector<Case>{
             {"1 5 100 1.5 2.5", true, 1, {entry(5, 100, 1.5f, 2.5f)}},
             {"2  5 100 1.5 2.5", true, 1, {entry(5, 100, 1.5f, 2.5f)}},
             {"1 5 100 x 2", true, 1, {entry(5, 100, 0, 0)}},
             {"1 5 abc 1 2", true, 1, {entry(5, 0, 0, 0)}},
             {"0", true, 0, {}},
             {"-2", true, -2, {}},
             {"2 5", true, 1, {entry(5, 0, 0, 0)}},
             {"", false, 0, {}}}) {
        KvMeshBindInfo info;
        EXPECT_EQ(info.fromString(c.text), c.ok) << c.text;
        EXPECT_EQ(info.boneCount, c.boneCount) << c.text;
        ASSERT_EQ(info.binddata.size(), c.entries.size()) << c.text;
        for (size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(info.binddata[i].boneIndex, c.entries[i].boneIndex) << c.text;
            EXPECT_EQ(info.binddata[i].weight, c.entries[i].weight) << c.text;
            EXPECT_EQ(info.binddata[i].offset.x, c.entries[i].offset.x) << c.text;
            EXPECT_EQ(info.binddata[i].offset.y, c.entries[i].offset.y) << c.text;
        }
    }
}

TEST(MeshBind, UnreadableVertexKeepsItsPlace)
{
    kvtest::LogLines log;
    const KvMeshBind bind = loaded("1 3 100 0 0,abc,1 4 50 0 0,");
    ASSERT_EQ(bind.meshVerticesBindArray.size(), 3u);
    // Records are matched to mesh vertices by position. Dropping the unreadable one would move the
    // weights for bone 4 from the third vertex to the second.
    EXPECT_TRUE(bind.meshVerticesBindArray[1].binddata.empty());
    EXPECT_EQ(bind.meshVerticesBindArray[2].binddata.at(0).boneIndex, 4);
    EXPECT_EQ(log.lines,
              std::vector<std::string>{"3:Failed to bind bones due to invalid value in <meshList>."});
}

TEST(MeshBind, OldFilesStoreWeightsAsFractions)
{
    parttest::LinksScope links;
    int version = 0x20000;
    kvtest::editLinks(&KvGetAnimeLinks, &KvSetAnimeLinks, [&](KvAnimeLinks& edited) {
        // The hook captures version by reference, so the assignment further down changes what
        // later loads see without setting the links again.
        edited.loadingFileVersion = [&] { return version; };
    });
    // At 0x20000 a weight is a fraction and is scaled to percent: 0.5 becomes 50, 0.333 becomes 33
    // and 1 becomes 100.
    const KvMeshBind old = loaded("1 2 0.5 1 1,1 2 0.333 0 0,1 2 1 0 0,");
    ASSERT_EQ(old.meshVerticesBindArray.size(), 3u);
    EXPECT_EQ(old.meshVerticesBindArray[0].binddata[0].weight, 50);
    EXPECT_EQ(old.meshVerticesBindArray[1].binddata[0].weight, 33);
    EXPECT_EQ(old.meshVerticesBindArray[2].binddata[0].weight, 100);
    // From this version on, the weight is read as a whole number. The text 0.5, which gave 50
    // above, now gives 0, and 50 stays 50.
    version = 0x20001;
    EXPECT_EQ(loaded("1 2 0.5 1 1,").meshVerticesBindArray[0].binddata[0].weight, 0);
    EXPECT_EQ(loaded("1 2 50 1 1,").meshVerticesBindArray[0].binddata[0].weight, 50);
}

TEST(MeshBind, ApplyingToAndTakingFromPlayback)
{
    Bone arm("arm", 3), hand("hand", 4);
    KvPart skin;
    skin.setName("skin");
    KvPartStateBase skinState;
    skinState.attachPart(&skin);
    const std::vector<KvPartStateBase*> bones = {&arm.state, &hand.state};

    KvMeshBind bind;
    // Bones are matched by the boneIndex of their part, not by their position in the list: index 4
    // finds hand, which is the second of two. Index 9 matches no bone.
    bind.meshVerticesBindArray = {vertex({entry(3, 100, 12.5f, -3, 1)}),
                                  vertex({entry(9, 20, 5, 5), entry(4, 40, 1, 2), entry(3, 40, 0, 0)})};
    KvMeshPartBase mesh;
    // The vertex count has to be set first, as the copy fills one weight record for each vertex of
    // the mesh.
    mesh.setVertexCount(2);
    bind.copyToKvMeshPart(&mesh, bones);
    EXPECT_TRUE(mesh.boneBound);
    EXPECT_TRUE(bind.isBoneBinded());
    ASSERT_EQ(mesh.boneWeights[0].count, 1);
    EXPECT_EQ(mesh.boneWeights[0].boneSlots[0].bone, &arm.state);
    EXPECT_EQ(mesh.boneWeights[0].boneSlots[0].weight, 100);
    // Unlike the text form, the playback form keeps z.
    EXPECT_TRUE(mesh.boneWeights[0].boneSlots[0].offset == KvVector3(12.5f, -3, 1));
    // The bone that is not there takes no slot: the found ones fill the first slots.
    ASSERT_EQ(mesh.boneWeights[1].count, 2);
    EXPECT_EQ(mesh.boneWeights[1].boneSlots[0].bone, &hand.state);
    // The weight of 20 that belonged to the missing bone is not shared out; hand keeps its own 40.
    EXPECT_EQ(mesh.boneWeights[1].boneSlots[0].weight, 40);
    EXPECT_EQ(mesh.boneWeights[1].boneSlots[1].bone, &arm.state);

    KvMeshBind taken;
    // The part name comes from the part attached to the state, and bone names and indices from the
    // parts of the bones. The entry for bone 9 never reached the mesh, so it does not come back.
    taken.copyFromKvMeshPart(&skinState, &mesh, {});
    EXPECT_EQ(taken.partName, "skin");
    ASSERT_EQ(taken.meshVerticesBindArray.size(), 2u);
    const auto& second = taken.meshVerticesBindArray[1];
    EXPECT_EQ(second.boneCount, 2);
    EXPECT_EQ(second.binddata[0].boneName, "hand");
    EXPECT_EQ(second.binddata[0].boneIndex, 4);
    EXPECT_EQ(second.binddata[1].boneName, "arm");
    EXPECT_TRUE(taken.meshVerticesBindArray[0].binddata[0].offset == KvVector3(12.5f, -3, 1));

    // Records beyond the mesh's vertices are not applied.
    KvMeshPartBase small;
    small.setVertexCount(1);
    bind.copyToKvMeshPart(&small, bones);
    // A mesh with fewer vertices does not count as a failed binding, and the surplus record stays
    // in the source.
    EXPECT_EQ(bind.meshVerticesBindArray.size(), 2u);
    EXPECT_EQ(small.boneWeights[0].count, 1);
}

TEST(MeshBind, AVertexWithoutBonesClearsTheBinding)
{
    Bone arm("arm", 3);
    const std::vector<KvPartStateBase*> bones = {&arm.state};
    KvMeshBind bind;
    bind.meshVerticesBindArray = {vertex({entry(3, 100, 0, 0)}), vertex({entry(8, 100, 0, 0)})};
    KvMeshPartBase mesh;
    mesh.setVertexCount(2);
    // A stale count is planted here to show that clearing resets it.
    mesh.boneWeights[1].count = 5;
    bind.copyToKvMeshPart(&mesh, bones);
    // One vertex without a known bone is enough to undo the whole binding. The first vertex did
    // find arm, yet its record in the mesh is emptied as well, and the source loses its records
    // too.
    EXPECT_TRUE(bind.meshVerticesBindArray.empty());
    EXPECT_FALSE(mesh.boneBound);
    for (const StBoneWeight& w : mesh.boneWeights) {
        EXPECT_EQ(w.count, 0);
        EXPECT_EQ(w.boneSlots[0].bone, nullptr);
    }

    // An all-zero vertex reads back empty, and applying then clears too.
    KvMeshBind zero = loaded("1 3 100 0 0,0,");
    zero.copyToKvMeshPart(&mesh, bones);
    EXPECT_TRUE(zero.meshVerticesBindArray.empty());

    // Taking from a state where one vertex has no bone keeps nothing.
    KvMeshPartBase state;
    state.setVertexCount(2);
    state.boneBound = true;
    state.boneWeights[0].count = 1;
    state.boneWeights[0].boneSlots[0].bone = &arm.state;
    state.boneWeights[0].boneSlots[0].weight = 100;
    KvMeshBind taken;
    // Filled beforehand, so that an empty result shows the old records were thrown away and not
    // merely left unset.
    taken.meshVerticesBindArray.resize(4);
    taken.copyFromKvMeshPart(nullptr, &state, {});
    EXPECT_TRUE(taken.meshVerticesBindArray.empty());
    // Taking can change the mesh it reads from: when a vertex has no bone, the flag and the
    // weights there are cleared too.
    EXPECT_FALSE(state.boneBound);
    EXPECT_EQ(state.boneWeights[0].count, 0);
    taken.copyFromKvMeshPart(nullptr, nullptr, {}); // nothing to take from
}

TEST(MeshBind, AVertexHoldsAtMostTheRecordsSlots)
{
    std::vector<std::unique_ptr<Bone>> bones;
    std::vector<KvPartStateBase*> states;
    std::vector<Param> entries;
    // More entries than a record has slots. The surplus is dropped with a line in the log, and the
    // entries that fit keep their order, so slot 127 holds bone 127.
    for (int i = 0; i < 130; ++i) {
        bones.push_back(std::make_unique<Bone>("b" + std::to_string(i), i));
        states.push_back(&bones.back()->state);
        entries.push_back(entry(i, 1, 0, 0));
    }
    KvMeshBindInfo info = vertex(entries);
    StBoneWeight record;
    kvtest::LogLines log;
    info.putBoneWeight(&record, states);
    EXPECT_EQ(record.count, StBoneWeight::kSlots);
    EXPECT_EQ(record.boneSlots[127].bone, &bones[127]->state);
    ASSERT_EQ(log.lines.size(), 1u);
    // rfind with position 0 can match only at the start, which makes this a test for a prefix.
    EXPECT_EQ(log.lines[0].rfind("2:", 0), 0u);

    // A damaged record count reads no further than the slots.
    record.count = 1000;
    KvMeshBindInfo back;
    back.setBoneWeight(&record, {});
    EXPECT_EQ(back.boneCount, StBoneWeight::kSlots);
    info.putBoneWeight(nullptr, states);
    // With no record to fill, the vertex counts as not bound.
    EXPECT_FALSE(info.bound);
}

TEST(MeshBind, RenumberingPastedBones)
{
    KvPart copyA, copyB, copyC;
    // The keys are the old bone indices, and the values are the pasted parts that get new ones.
    const std::map<int, KvPart*> boneMap = {{7, &copyB}, {2, &copyA}, {9, &copyC}};
    KvMeshBind bind;
    bind.meshVerticesBindArray = {vertex({entry(7, 50, 0, 0), entry(2, 50, 0, 0)}),
                                  vertex({entry(9, 100, 0, 0)})};
    EXPECT_TRUE(bind.isBoneBinded(7));
    EXPECT_FALSE(bind.isBoneBinded(11));
    // Numbers are given out from 11 in the key order of the map, not in the order the vertices use
    // the bones: 2 becomes 11, 7 becomes 12 and 9 becomes 13. The entries are then rewritten to
    // match, so the first vertex changes from 7, 2 to 12, 11.
    ASSERT_TRUE(bind.replaceBoundBoneParts(boneMap, 11));
    EXPECT_EQ(copyA.boneIndex, 11);
    EXPECT_EQ(copyB.boneIndex, 12);
    EXPECT_EQ(copyC.boneIndex, 13);
    EXPECT_EQ(bind.meshVerticesBindArray[0].binddata[0].boneIndex, 12);
    EXPECT_EQ(bind.meshVerticesBindArray[0].binddata[1].boneIndex, 11);
    EXPECT_EQ(bind.meshVerticesBindArray[1].binddata[0].boneIndex, 13);

    KvMeshBind missing;
    missing.meshVerticesBindArray = {vertex({entry(2, 50, 0, 0), entry(5, 50, 0, 0)})};
    // Bone 5 is not in the map, so the call fails and leaves the entries as they were. The parts
    // in the map do not keep their former numbers: each one checked here goes back to -1, even
    // copyB, which this binding does not use.
    EXPECT_FALSE(missing.replaceBoundBoneParts(boneMap, 20));
    EXPECT_EQ(copyA.boneIndex, -1);
    EXPECT_EQ(copyB.boneIndex, -1);
    EXPECT_EQ(missing.meshVerticesBindArray[0].binddata[0].boneIndex, 2);
    EXPECT_FALSE(KvMeshBind().isBoneBinded(0));
    EXPECT_FALSE(KvMeshBind().isBoneBinded());
}

TEST(MeshBind, EndingAManualEditPutsWeightsBack)
{
    KvMeshBind bind;
    bind.meshVerticesBindArray = {vertex({entry(1, 80, 0, 0), entry(2, 20, 0, 0)}),
                                  vertex({entry(1, 10, 0, 0)})};
    auto& edited = bind.meshVerticesBindArray[0];
    edited.editMark = true;
    edited.binddata[0].editMark = true;
    edited.binddata[0].startWeight = 60;
    edited.binddata[1].startWeight = 40; // not edited: stays 20
    bind.meshVerticesBindArray[1].binddata[0].editMark = true; // vertex not marked
    bind.meshVerticesBindArray[1].binddata[0].startWeight = 99;

    bind.resetEdit(); // no edit under way
    EXPECT_EQ(edited.binddata[0].weight, 80);
    bind.editMark = true;
    // A weight goes back only if the binding, the vertex and the entry are all marked. Here 80
    // returns to 60, while the unmarked entry keeps 20 and the entry in the unmarked vertex keeps
    // 10 despite its start weight of 99.
    bind.resetEdit();
    EXPECT_FALSE(bind.editMark);
    EXPECT_FALSE(edited.editMark);
    EXPECT_EQ(edited.binddata[0].weight, 60);
    EXPECT_FALSE(edited.binddata[0].editMark);
    EXPECT_EQ(edited.binddata[1].weight, 20);
    EXPECT_EQ(bind.meshVerticesBindArray[1].binddata[0].weight, 10);
}

TEST(MeshBind, CopiesAndAssignment)
{
    KvMeshBind bind;
    bind.setName("source");
    bind.partName = "skin";
    bind.editMark = true;
    bind.meshVerticesBindArray = {vertex({entry(1, 100, 0, 0)})};
    // Copy construction takes the name along, whereas the assignment below leaves the target its
    // own name and takes over the part name and the records.
    KvMeshBind copy(bind);
    EXPECT_EQ(copy.name(), "source");
    EXPECT_EQ(copy.partName, "skin");
    EXPECT_TRUE(copy.editMark);
    EXPECT_EQ(copy.meshVerticesBindArray.size(), 1u);

    KvMeshBind target;
    target.setName("target");
    target = bind;
    EXPECT_EQ(target.name(), "target");
    EXPECT_EQ(target.partName, "skin");
    EXPECT_EQ(target.meshVerticesBindArray.size(), 1u);
    // Assigning to itself must not empty the records before they are read.
    target = target;
    EXPECT_EQ(target.meshVerticesBindArray.size(), 1u);
}

TEST(MeshBind, ARecordHoldsEverySlotItWasGivenAndReadsTheOthersEmpty)
{
    // The first slots live in the record, later ones beside it: each keeps what was
    // written, copies and clears carry all of them, and slots never written read empty.
    Bone bone("b", 1);
    StBoneWeight record;
    const std::vector<size_t> written = {0, 3, 4, 9, 127};
    for (size_t i : written) {
        record.boneSlots[i].bone = &bone.state;
        // The weight is the index plus one, so that even slot 0 differs from an empty slot.
        record.boneSlots[i].weight = int32_t(i) + 1;
        record.boneSlots[i].offset = KvVector3(float(i), -float(i), 0.5f);
    }
    record.count = StBoneWeight::kSlots;
    const StBoneWeight copy = record;
    for (size_t i = 0; i < size_t(StBoneWeight::kSlots); ++i) {
        SCOPED_TRACE(i);
        const bool set = std::find(written.begin(), written.end(), i) != written.end();
        const StBoneWeight::Slot& slot = copy.boneSlots[i];
        EXPECT_EQ(slot.bone, set ? &bone.state : nullptr);
        EXPECT_EQ(slot.weight, set ? int32_t(i) + 1 : 0);
        EXPECT_TRUE(slot.offset == (set ? KvVector3(float(i), -float(i), 0.5f) : KvVector3()));
    }
    // Binding the temporary to a const reference keeps it alive until the end of the test.
    const StBoneWeight& unwritten = StBoneWeight{};
    EXPECT_EQ(unwritten.boneSlots[100].bone, nullptr);
    // Assigning a fresh record has to clear the later slots as well as the first ones, so both
    // ends are checked.
    record = StBoneWeight{};
    EXPECT_EQ(static_cast<const StBoneWeight&>(record).boneSlots[127].bone, nullptr);
    EXPECT_EQ(record.boneSlots[0].weight, 0);
}

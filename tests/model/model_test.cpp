/*
 * Drives KvModel through adding, moving, renaming and removing parts, and through writing and
 * reading its "Model" element. The parent links, the part array in tree order and the name
 * dictionary describe the same parts and have to agree, so many tests change the tree by one route
 * and check it by another. Calls that leave the model for its pack or animations go through the
 * replaceable functions of KvAnimeLinks. The pointers made by fake stand for packs and animations
 * and are only compared here.
 */
#include "model/part/model.h"

#include "model/object/fileobject.h"
#include "model/part/part.h"
#include "parttestsupport.h"
#include "support/hookscope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using parttest::Children;
using parttest::childrenAt;
using parttest::doc;
using parttest::fake;
using parttest::readText;
using parttest::writeFor;
using Id = KvEditorVersionId;

namespace {
// The caller owns the new part until addPart hands it to a model. A part taken out again without
// deletion is the caller's once more.
KvPart* newPart(const std::string& name, KvPartType type = KvPartType::normal)
{
    auto* part = new KvPart;
    part->setName(name);
    part->type = type;
    return part;
}

std::vector<std::string> arrayNames(const KvModel& model)
{
    std::vector<std::string> out;
    for (const KvPart* part : model.partArray())
        out.push_back(part->name());
    return out;
}

std::string writeModel(const KvModel& model, Id id)
{
    return parttest::writeElement(id, "Model", model);
}

bool readModel(const std::string& xml, KvModel& model)
{
    return parttest::readElement(xml, "Model", model);
}

// One part element of a "partList".
std::string partValue(const std::string& name, const std::string& type, int parent)
{
    // Each part carries arrayIndex 0, so the tree rests on parentIndex alone, which is the place
    // of the parent's element in the list, or -1 for the root.
    return "<value><name>" + name + "</name><arrayIndex>0</arrayIndex><parentIndex>" +
           std::to_string(parent) + "</parentIndex><type>" + type +
           "</type><boundsType>none</boundsType><inheritType>parent</inheritType>"
           "<alphaBlendType>mix</alphaBlendType><show>1</show><locked>0</locked></value>";
}

// The rest argument holds sibling elements of the part list, such as "boneList" and "meshList".
std::string modelDoc(const std::string& parts, const std::string& rest = "")
{
    return doc("<Model><partList>" + parts + "</partList>" + rest + "</Model>");
}
} // namespace

TEST(Model, NewModelHoldsOnlyItsRoot)
{
    KvModel model;
    KvPart* root = model.rootPart();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "root");
    EXPECT_EQ(root->type, KvPartType::null);
    // The root has no parent to inherit from.
    EXPECT_EQ(root->inheritType, KvInheritType::self);
    EXPECT_EQ(root->model(), &model);
    EXPECT_TRUE(root->isRoot());
    EXPECT_EQ(model.partsCount(), 1);
    EXPECT_EQ(model.findPart("root"), root);
    EXPECT_EQ(model.findPart("arm"), nullptr);
    // With no bones the last id is -1.
    EXPECT_EQ(model.getLastBoneID(), -1);
    EXPECT_FALSE(root->modifiedInheritance());
    EXPECT_FALSE(model.isMeshPartBinded("root"));
}

TEST(Model, UniquePartNames)
{
    struct Case {
        std::vector<std::string> taken;
        std::string name;
        bool numberAlways;
        std::string expected;
    };
    // A free name is returned as it is unless numberAlways asks for a number. A taken name gets
    // the first free suffix, and an existing number is counted up at its own width: with "arm_07"
    // and "arm_08" taken, the answer is "arm_09", not "arm_9" or "arm_07_1".
    for (const Case& c : std::vector<Case>{{{}, "arm", false, "arm"},
                                           {{"arm"}, "arm", false, "arm_1"},
                                           {{"arm", "arm_1"}, "arm", false, "arm_2"},
                                           {{"arm_07"}, "arm_07", false, "arm_08"},
                                           {{"arm_07", "arm_08"}, "arm_07", false, "arm_09"},
                                           {{}, "arm", true, "arm_1"},
                                           {{}, std::string(130, 'x'), false,
                                            std::string(130, 'x')}}) {
        KvModel model;
        for (const std::string& name : c.taken)
            model.addPart(nullptr, newPart(name), KvNodeOffset::cbtm);
        EXPECT_EQ(model.getUniquePartName(c.name, c.numberAlways), c.expected) << c.name;
    }
    KvModel model;
    const std::string longName(130, 'x');
    model.addPart(nullptr, newPart(longName), KvNodeOffset::cbtm);
    const std::string unique = model.getUniquePartName(longName, false);
    // The limit of 128 includes the suffix: 126 characters of the long name are kept and "_1"
    // fills the last two. The table above shows that a free name of 130 characters is not cut.
    EXPECT_EQ(unique.size(), 128u);
    EXPECT_EQ(unique.substr(126), "_1");
}

TEST(Model, RenamingGoesThroughTheDictionary)
{
    KvModel model;
    KvPart* arm = newPart("arm");
    model.addPart(nullptr, arm, KvNodeOffset::cbtm);
    model.addPart(nullptr, newPart("leg"), KvNodeOffset::cbtm);

    std::string suggestion;
    // A part's own name counts as taken too, so renaming to the same name is refused and still
    // yields a suggestion.
    EXPECT_FALSE(arm->changeName("arm", &suggestion));
    EXPECT_EQ(suggestion, "arm_1");
    EXPECT_FALSE(arm->changeName("leg", &suggestion));
    EXPECT_EQ(suggestion, "leg_1");
    // The suggestion pointer may be null.
    EXPECT_FALSE(model.changePartName(arm, "leg", nullptr));
    EXPECT_EQ(arm->name(), "arm");

    EXPECT_TRUE(arm->changeName("hand", &suggestion));
    EXPECT_EQ(arm->name(), "hand");
    EXPECT_EQ(model.findPart("hand"), arm);
    EXPECT_EQ(model.findPart("arm"), nullptr);
    // The old key has to go, or "arm" would stay taken and would still find the renamed part.
    EXPECT_EQ(model.nameDic().count("arm"), 0u);
    EXPECT_EQ(model.nameDic().at("hand"), arm);

    // A part in no model has no dictionary to clash with, so the rename goes through.
    KvPart loose;
    EXPECT_TRUE(loose.changeName("anything"));
    EXPECT_EQ(loose.name(), "anything");
}

TEST(Model, PlacingAndMovingParts)
{
    KvModel model;
    KvPart* root = model.rootPart();
    KvPart* a = newPart("a");
    KvPart* b = newPart("b");
    KvPart* c = newPart("c");
    // A null target stands for the root. Placing a part before the root would create a second
    // top-level part, so it becomes a child instead.
    model.addPart(nullptr, a, KvNodeOffset::prev); // never a sibling of the root
    EXPECT_EQ(a->parentPart(), root);
    model.addPart(a, b, static_cast<KvNodeOffset>(-1)); // -1: last child
    EXPECT_EQ(b->parentPart(), a);
    // Puts c before a under the same parent. The array lists each parent ahead of its children, so
    // b still follows a.
    model.addPart(a, c, KvNodeOffset::prev);
    EXPECT_EQ(arrayNames(model), (std::vector<std::string>{"root", "c", "a", "b"}));
    EXPECT_TRUE(model.hasPart(b));
    EXPECT_EQ(model.partsCount(), 4);

    // Moving a part relative to itself changes nothing.
    model.movePart(b, b, KvNodeOffset::prev);
    EXPECT_EQ(arrayNames(model), (std::vector<std::string>{"root", "c", "a", "b"}));
    // With a null target the part goes last under the root, even for ctop: on top, the array would
    // read root, b, c, a. The order looks the same as before because b already stood last as a
    // child of a, so only the parent check shows the move.
    model.movePart(nullptr, b, KvNodeOffset::ctop);
    EXPECT_EQ(arrayNames(model), (std::vector<std::string>{"root", "c", "a", "b"}));
    EXPECT_EQ(b->parentPart(), root);
    model.movePart(c, b, KvNodeOffset::ctop);
    EXPECT_EQ(arrayNames(model), (std::vector<std::string>{"root", "c", "b", "a"}));
    EXPECT_EQ(b->parentPart(), c);
    // Here too the array order stays the same while the parent changes: a becomes the last child
    // of c, behind b.
    model.movePart(c, a, static_cast<KvNodeOffset>(-1));
    EXPECT_EQ(arrayNames(model), (std::vector<std::string>{"root", "c", "b", "a"}));
    EXPECT_EQ(a->parentPart(), c);
}

TEST(Model, RemovingForUndoAndDeleting)
{
    parttest::LinksScope links;
    struct Call {
        // What one call of the removePartAnimes hook was given. The field collecting tells whether
        // the caller passed a list to receive the removed animations.
        KvPart* part;
        bool deleteAnimes;
        bool collecting;
    };
    std::vector<Call> calls;
    kvtest::editLinks(&KvGetAnimeLinks, &KvSetAnimeLinks, [&](KvAnimeLinks& edited) {
        edited.removePartAnimes = [&](KvAnimePack* pack, KvPart* part, bool del,
                                      std::vector<KvPartAnime*>* removed) {
            EXPECT_EQ(pack, fake<KvAnimePack>(5));
            calls.push_back({part, del, removed != nullptr});
            // The list is null when the animations are not to be kept. The number of calls so far
            // makes each pushed pointer different.
            if (removed)
                removed->push_back(fake<KvPartAnime>(static_cast<int>(calls.size())));
        };
    });
    // Declared after links and calls so that it is destroyed before them: its destructor runs the
    // hook for the parts still in it, and the hook writes to calls.
    KvModel model;
    model.setOwner(fake<KvAnimePack>(5));
    KvPart* arm = newPart("arm");
    KvPart* hand = newPart("hand");
    KvPart* finger = newPart("finger");
    model.addPart(nullptr, arm, KvNodeOffset::cbtm);
    model.addPart(arm, hand, KvNodeOffset::cbtm);
    model.addPart(arm, finger, KvNodeOffset::cbtm);

    // The undoable deletion removes each listed part, last first, keeping the objects.
    std::vector<KvPartAnime*> removed;
    // In this order no part has children left when its turn comes, so each removal covers one part
    // and runs the hook once, three times in all.
    for (KvPart* part : {finger, hand, arm})
        model.removePart(part, false, &removed, true);
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_EQ(removed.size(), 3u);
    for (const Call& call : calls) {
        // Undo needs the animations again, so they are collected rather than deleted.
        EXPECT_FALSE(call.deleteAnimes);
        EXPECT_TRUE(call.collecting);
    }
    EXPECT_EQ(arrayNames(model), std::vector<std::string>{"root"});
    EXPECT_EQ(model.nameDic().size(), 1u);
    // A removed part has no model or parent and is marked as deleting. Adding it back has to clear
    // that mark, as checked further down.
    EXPECT_EQ(arm->model(), nullptr);
    EXPECT_TRUE(arm->isDeleting());
    EXPECT_EQ(hand->parentPart(), nullptr);

    // Its undo puts them back under their names.
    calls.clear();
    model.addPart(nullptr, arm, KvNodeOffset::cbtm);
    model.addPart(arm, hand, KvNodeOffset::cbtm);
    model.addPart(arm, finger, KvNodeOffset::cbtm);
    EXPECT_FALSE(arm->isDeleting());
    EXPECT_EQ(arrayNames(model), (std::vector<std::string>{"root", "arm", "hand", "finger"}));

    // Undoing an add removes without touching the part animations.
    model.removePart(finger, false, nullptr, false);
    EXPECT_TRUE(calls.empty());
    // The removal left the object alive and outside the model, so it has to be freed here.
    delete finger;

    model.removePart(arm, true, nullptr, true);
    // Removing arm takes its whole subtree along. Only hand is still under it, since finger is
    // gone, which makes two calls. Neither pointer is used after this.
    EXPECT_EQ(calls.size(), 2u);
    for (const Call& call : calls) {
        EXPECT_TRUE(call.deleteAnimes);
        EXPECT_FALSE(call.collecting);
    }
    EXPECT_EQ(arrayNames(model), std::vector<std::string>{"root"});
    EXPECT_EQ(model.nameDic().size(), 1u);
}

TEST(Model, DirtyModelMarksItsPack)
{
    parttest::LinksScope links;
    KvFileObject pack;
    kvtest::editLinks(&KvGetAnimeLinks, &KvSetAnimeLinks, [&](KvAnimeLinks& edited) {
        edited.packFile = [&](KvAnimePack* p) {
            EXPECT_EQ(p, fake<KvAnimePack>(1));
            return &pack;
        };
    });
    KvModel model;
    model.setOwner(fake<KvAnimePack>(1));
    pack.setDirty_(false);
    // A new model starts out dirty, so this call changes nothing and the pack is not told.
    model.setDirty_(true); // already dirty
    EXPECT_FALSE(pack.isDirty());
    model.setDirty_(false);
    EXPECT_FALSE(pack.isDirty());
    // Only the step from clean to dirty reaches the pack. Skipping the setDirty_(false) above
    // would leave the pack clean here.
    model.setDirty_(true);
    EXPECT_TRUE(pack.isDirty());
    EXPECT_TRUE(model.isDirty());
}

TEST(Model, WritesPartsBonesAndMeshes)
{
    KvModel model;
    KvPart* arm = newPart("arm", KvPartType::armature);
    arm->boneIndex = 0;
    model.addPart(nullptr, arm, KvNodeOffset::cbtm);
    // The bone list is filled by hand and has to match the boneIndex set on the part, as addPart
    // is given neither.
    model.boneList()["arm"] = 0;

    const std::string xml = writeModel(model, Id::v7_5_0);
    const Children top = childrenAt(xml, {"Model"});
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].first, "partList");
    // The mesh list is written even when no part is a mesh, as an empty element.
    EXPECT_EQ(top[2], (std::pair<std::string, std::string>{"meshList", ""}));
    EXPECT_EQ(childrenAt(xml, {"Model", "meshList"}).size(), 0u);
    const Children list = childrenAt(xml, {"Model", "partList"});
    ASSERT_EQ(list.size(), 2u);
    readText(xml, [](KvXmlIArchive& ar) {
        ar.pushNode("Model");
        ar.pushNode("boneList");
        ASSERT_EQ(ar.childCount(), 1);
        // Each bone is an "item" with the part name in its "key" attribute and the bone index as
        // its value.
        EXPECT_EQ(ar.childName(0), "item");
        EXPECT_EQ(std::string(ar.childAttribute(0, "key")), "arm");
        EXPECT_EQ(std::string(ar.childValue(0)), "0");
    });
    // Positions after the write: the root is at 0 with parent -1, and arm is at 1 with parent 0.
    EXPECT_EQ(arm->arrayIndex, 1);
    EXPECT_EQ(arm->parentIndex, 0);
    EXPECT_EQ(model.rootPart()->parentIndex, -1);

    // For this older format only the part list is written, although the model has a bone.
    const Children old = childrenAt(writeModel(model, Id::v5_8), {"Model"});
    ASSERT_EQ(old.size(), 1u);
    EXPECT_EQ(old[0].first, "partList");
}

TEST(Model, TreeSurvivesItsElement)
{
    KvModel model;
    KvPart* body = newPart("body");
    KvPart* arm = newPart("arm", KvPartType::armature);
    KvPart* leg = newPart("leg", KvPartType::armature);
    KvPart* skin = newPart("skin", KvPartType::mesh);
    KvPart* cloak = newPart("cloak", KvPartType::mesh);
    model.addPart(nullptr, body, KvNodeOffset::cbtm);
    model.addPart(body, arm, KvNodeOffset::cbtm);
    model.addPart(nullptr, leg, KvNodeOffset::cbtm);
    model.addPart(arm, skin, KvNodeOffset::cbtm);
    // Added after leg but placed under body, so tree order is root, body, arm, skin, cloak, leg.
    // Order of adding and order of writing differ on purpose here.
    model.addPart(body, cloak, KvNodeOffset::cbtm);
    model.boneList() = {{"arm", 0}, {"leg", 1}};
    arm->boneIndex = 0;
    leg->boneIndex = 1;
    // The two meshes get one and two records with different bones, so bindings that landed on the
    // wrong part would show. The second number of a record is its bone index.
    skin->meshBind.meshVerticesBindArray.resize(1);
    ASSERT_TRUE(skin->meshBind.meshVerticesBindArray[0].fromString("1 0 100 1 2"));
    cloak->meshBind.meshVerticesBindArray.resize(2);
    ASSERT_TRUE(cloak->meshBind.meshVerticesBindArray[0].fromString("1 1 100 0 0"));
    ASSERT_TRUE(cloak->meshBind.meshVerticesBindArray[1].fromString("1 0 100 0 0"));

    KvModel read;
    ASSERT_TRUE(readModel(writeModel(model, Id::v7_5_0), read));
    EXPECT_EQ(arrayNames(read), arrayNames(model));
    EXPECT_EQ(read.findPart("skin")->parentPart(), read.findPart("arm"));
    EXPECT_EQ(read.findPart("leg")->parentPart(), read.rootPart());
    EXPECT_EQ(read.findPart("arm")->boneIndex, 0);
    EXPECT_EQ(read.findPart("leg")->boneIndex, 1);
    EXPECT_EQ(read.getLastBoneID(), 1);
    EXPECT_EQ(read.boneList(), model.boneList());
    EXPECT_FALSE(read.meshBindingError());
    // The root and the five added parts.
    EXPECT_EQ(read.nameDic().size(), 6u);
    // Each part has to point to the model it was read into, not to the one that was written.
    for (const KvPart* part : read.partArray())
        EXPECT_EQ(part->model(), &read);
    // Tree order: skin (under arm) comes before cloak, so their bindings stay theirs.
    EXPECT_EQ(read.findPart("skin")->meshBind.meshVerticesBindArray.size(), 1u);
    const auto& cloakRecords = read.findPart("cloak")->meshBind.meshVerticesBindArray;
    ASSERT_EQ(cloakRecords.size(), 2u);
    EXPECT_EQ(cloakRecords[0].binddata[0].boneIndex, 1);
    EXPECT_EQ(cloakRecords[1].binddata[0].boneIndex, 0);
}

TEST(Model, ReadingAPartListWhoseOnlyPartIsAMesh)
{
    kvtest::LogLines log;
    KvModel model;
    // The root is passed over when bones and mesh bindings are handed out: both lists hold an
    // entry that would fit "skin", yet its boneIndex stays -1 and it gets no binding.
    ASSERT_TRUE(readModel(modelDoc(partValue("skin", "mesh", -1),
                                   "<boneList><item key=\"skin\">4</item></boneList>"
                                   "<meshList><value>1 4 100 0 0,</value></meshList>"),
                          model));
    KvPart* root = model.rootPart();
    EXPECT_EQ(root->name(), "skin");
    EXPECT_EQ(model.partsCount(), 1);
    EXPECT_EQ(root->boneIndex, -1);
    EXPECT_TRUE(root->meshBind.meshVerticesBindArray.empty());
    // A root of another type is only reported, and the read still succeeds.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "2:The type of root part must be null part. name: skin");
}

TEST(Model, MeshBindingsGoToMeshPartsByPosition)
{
    KvModel model;
    // Bindings are dealt out in list order to mesh parts alone. The normal part n uses none up, so
    // b gets the second value with bone 2; counting every part below the root would give it bone
    // 3. The third value is left over and does no harm.
    ASSERT_TRUE(readModel(
        modelDoc(partValue("root", "null", -1) + partValue("a", "mesh", 0) +
                     partValue("n", "normal", 0) + partValue("b", "mesh", 0),
                 "<meshList><value>1 1 100 0 0,</value><value>1 2 100 0 0,</value>"
                 "<value>1 3 100 0 0,</value></meshList>"),
        model));
    const auto& a = model.findPart("a")->meshBind.meshVerticesBindArray;
    const auto& b = model.findPart("b")->meshBind.meshVerticesBindArray;
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0].binddata[0].boneIndex, 1);
    EXPECT_EQ(b[0].binddata[0].boneIndex, 2);

    // Mesh parts beyond the bindings keep empty ones; an empty list reads nothing else.
    KvModel few;
    ASSERT_TRUE(readModel(modelDoc(partValue("root", "null", -1) + partValue("a", "mesh", 0) +
                                       partValue("b", "mesh", 0),
                                   "<meshList><value>1 1 100 0 0,</value></meshList>"),
                          few));
    EXPECT_TRUE(few.findPart("b")->meshBind.meshVerticesBindArray.empty());
    KvModel empty;
    // An empty part list is accepted and the model keeps the root it was created with, whereas a
    // missing list is refused, as a later test shows.
    ASSERT_TRUE(readModel(modelDoc(""), empty));
    EXPECT_EQ(empty.rootPart()->name(), "root");
    EXPECT_EQ(empty.partsCount(), 1);
}

TEST(Model, BoneListNamingAMissingPartIsAMeshBindingError)
{
    KvModel model;
    // Only the item naming "gone" is the error, and it stays in the bone list all the same. The
    // item without a key and the one without a value are dropped.
    ASSERT_TRUE(readModel(modelDoc(partValue("root", "null", -1) + partValue("arm", "armature", 0),
                                   "<boneList><item key=\"arm\">3</item><item key=\"gone\">4</item>"
                                   "<item>5</item><item key=\"empty\"/></boneList>"),
                          model));
    EXPECT_TRUE(model.meshBindingError());
    EXPECT_EQ(model.findPart("arm")->boneIndex, 3);
    EXPECT_EQ(model.boneList(), (std::map<std::string, int32_t>{{"arm", 3}, {"gone", 4}}));
    EXPECT_TRUE(isMeshBindingError(&model));

    KvModel clean;
    // An empty bone list names nothing and is no error.
    ASSERT_TRUE(readModel(modelDoc(partValue("root", "null", -1), "<boneList/>"), clean));
    EXPECT_FALSE(clean.meshBindingError());
}

TEST(Model, PartListsThatMakeNoTreeAreRefused)
{
    struct Case {
        std::string what;
        std::string xml;
    };
    const std::string root = partValue("root", "null", -1);
    // Apart from the root, a part's parent has to stand earlier in the list. In these documents a
    // is at place 1, so 0 is the only parent it can have: 1 is a itself, 2 comes later, and -1
    // belongs to the root alone. One unreadable part refuses the whole list, even with a good one
    // behind it.
    for (const Case& c : std::vector<Case>{
             {"repeated name", modelDoc(root + partValue("a", "normal", 0) +
                                        partValue("a", "normal", 0))},
             {"root name again", modelDoc(root + partValue("root", "normal", 0))},
             {"parent after the part", modelDoc(root + partValue("a", "normal", 2) +
                                                partValue("b", "normal", 0))},
             {"parent is the part", modelDoc(root + partValue("a", "normal", 1))},
             {"negative parent", modelDoc(root + partValue("a", "normal", -1))},
             {"parent beyond the list", modelDoc(root + partValue("a", "normal", 9))},
             {"part that can't be read",
              modelDoc(root + "<value><name>x</name></value>" + partValue("b", "normal", 0))},
             {"no part list", doc("<Model/>")}}) {
        kvtest::LogLines log;
        KvModel model;
        EXPECT_FALSE(readModel(c.xml, model)) << c.what;
        ASSERT_FALSE(log.lines.empty()) << c.what;
        // Only the last line is compared, since a more specific message may come before it.
        EXPECT_EQ(log.lines.back(), "3:Failed to read part structure.") << c.what;
        // A refused read must not leave half a tree behind: both the array and the dictionary are
        // back to the root alone.
        EXPECT_EQ(arrayNames(model), std::vector<std::string>{"root"}) << c.what;
        EXPECT_EQ(model.nameDic().size(), 1u) << c.what;
    }
}

TEST(Model, InstanceQueries)
{
    parttest::LinksScope links;
    kvtest::editLinks(&KvGetAnimeLinks, &KvSetAnimeLinks, [&](KvAnimeLinks& edited) {
        edited.animationPack = [](const KvAnimation* a) {
            // Animation 1 belongs to the model's own pack and animation 2 to a foreign one.
            return a == fake<KvAnimation>(1) ? fake<KvAnimePack>(1) : fake<KvAnimePack>(2);
        };
    });
    KvModel model;
    model.setOwner(fake<KvAnimePack>(1));
    KvPart* other = newPart("other", KvPartType::instance);
    // The check by name compares this text, while the enumeration below goes by the animation
    // pointer, so both are set.
    other->refAnimePack = "enemy";
    other->setRefAnime_(fake<KvAnimation>(2));
    model.addPart(nullptr, other, KvNodeOffset::cbtm);
    EXPECT_TRUE(model.IsUsedCheckInstancePartsByName("enemy"));
    EXPECT_FALSE(model.IsUsedCheckInstancePartsByName("hero"));

    std::vector<KvAnimation*> used;
    // The result tells whether the walk went through, and is not a count: further down it is 0
    // with one animation in the list.
    EXPECT_EQ(model.EnumUsedInstancename(used), 1);
    EXPECT_EQ(used, std::vector<KvAnimation*>{fake<KvAnimation>(2)});

    KvPart* unresolved = newPart("unresolved", KvPartType::instance);
    model.addPart(nullptr, unresolved, KvNodeOffset::cbtm);
    used.clear();
    // An instance part without an animation ends the walk with 0.
    EXPECT_EQ(model.EnumUsedInstancename(used), 0);
    EXPECT_EQ(used.size(), 1u); // what came before the stop stays

    // An instance of the model's own pack ends the walk too, so a 0 can mean either case.
    unresolved->setRefAnime_(fake<KvAnimation>(1)); // of this model's own pack
    used.clear();
    EXPECT_EQ(model.EnumUsedInstancename(used), 0);
}

TEST(Model, DestroyingTheModelTakesThePartAnimationsWithIt)
{
    parttest::LinksScope links;
    std::vector<std::string> removed;
    kvtest::editLinks(&KvGetAnimeLinks, &KvSetAnimeLinks, [&](KvAnimeLinks& edited) {
        edited.removePartAnimes = [&](KvAnimePack*, KvPart* part, bool del,
                                      std::vector<KvPartAnime*>* collected) {
            EXPECT_TRUE(del);
            EXPECT_EQ(collected, nullptr);
            removed.push_back(part->name());
        };
    });
    {
        // The inner block makes the destructor run before the list is checked.
        KvModel model;
        model.setOwner(fake<KvAnimePack>(1));
        KvPart* a = newPart("a");
        model.addPart(nullptr, a, KvNodeOffset::cbtm);
        model.addPart(a, newPart("a1"), KvNodeOffset::cbtm);
        model.addPart(nullptr, newPart("b"), KvNodeOffset::cbtm);
    }
    // Parts go in reverse tree order: the tree is root, a, a1, b, so a1 goes before its parent a
    // and the root goes last. The hook reads the part's name, so it has to run while the part
    // still exists.
    EXPECT_EQ(removed, (std::vector<std::string>{"b", "a1", "a", "root"}));
}

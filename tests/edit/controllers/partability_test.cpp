#include "edit/controllers/partability.h"

#include "model/anim/animation.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"

#include "support/testenv.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Names = std::set<std::string>;

const std::vector<std::string> kAll = {
    "DeletePart",      "DuplicatePart",    "PastePart",         "AddPart",
    "AddMesh",         "AddMask",          "AddEmitterPart",    "AddJointPart",
    "AddBonePart",     "AddInstancePart",  "AddConstPart",      "AddBonePointPart",
    "AddCameraPart",   "AddAudioPart",     "AddShapePart",      "AddTextPart",
    "AddNinesPart",    "AddEmptyInstancePart", "JumpToSourceAnime"};

const Names kEdit = {"DeletePart", "DuplicatePart", "PastePart"};
const Names kAdds = {"AddPart", "AddShapePart", "AddTextPart", "AddNinesPart", "AddMesh",
                     "AddMask", "AddInstancePart", "AddEmitterPart"};

Names joined(Names a, const Names& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

// The allowed operations of each table row, written out by name.
Names setupRow(KvPartType row)
{
    switch (row) {
    case KvPartType::normal:
    case KvPartType::mesh: return joined(joined(kEdit, kAdds), {"AddJointPart", "AddCameraPart"});
    case KvPartType::joint:
        return joined(joined(kEdit, kAdds), {"AddJointPart", "AddBonePart", "AddCameraPart"});
    case KvPartType::armature:
        return joined(joined(kEdit, kAdds), {"AddJointPart", "AddBonePart", "AddCameraPart",
                                            "AddConstPart", "AddBonePointPart"});
    default: return kEdit;
    }
}

Names normalRow(KvPartType row)
{
    if (row == KvPartType::normal || row == KvPartType::mesh)
        return joined(joined(kEdit, kAdds), {"AddCameraPart"});
    return kEdit;
}

// The row a type is served by; invalid for none.
KvPartType rowFor(int type)
{
    switch (type) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 7: case 11: case 15:
        return KvPartType::normal;
    case 6: case 8: case 10: case 12: case 13: return static_cast<KvPartType>(type);
    default: return KvPartType::invalid;
    }
}

struct Situation {
    int type;
    bool root;
    bool setupMode;
    int table;
    std::set<std::string> missingFeatures;
};

// What the map must say, step by step as the rules read.
std::map<std::string, bool> expected(const Situation& s)
{
    Names on = {"AddAudioPart"};
    const KvPartType row = rowFor(s.type);
    if (row != KvPartType::invalid) {
        const bool setup = s.table == 1 || (s.table != 2 && s.setupMode);
        Names fromRow = setup ? setupRow(row) : normalRow(row);
        on = fromRow;
        on.insert("AddAudioPart"); // no column touches it
    }
    if (s.type == 5)
        on.insert("JumpToSourceAnime");
    if (s.type == 16)
        on.insert(kEdit.begin(), kEdit.end());
    if (s.root) {
        on.erase("DeletePart");
        on.erase("DuplicatePart");
    }
    const std::map<std::string, Names> takes = {
        {"bone", {"AddBonePart", "AddJointPart", "AddConstPart", "AddBonePointPart"}},
        {"mesh", {"AddMesh"}},       {"effect", {"AddEmitterPart"}}, {"text", {"AddTextPart"}},
        {"sound", {"AddAudioPart"}}, {"shape", {"AddShapePart"}},   {"nines", {"AddNinesPart"}}};
    for (const std::string& feature : s.missingFeatures)
        for (const std::string& name : takes.at(feature))
            on.erase(name);
    if (!s.root)
        on.erase("AddAudioPart");
    on.erase("AddCameraPart");
    std::map<std::string, bool> map;
    for (const std::string& name : kAll)
        map[name] = on.count(name) != 0;
    return map;
}

class PartAbility : public ::testing::Test {
protected:
    void SetUp() override
    {
        project = std::make_unique<KvProject>(kvtest::makeTempDir("ability"), "game");
        setCurrentKvProject(project.get());
        child->setName("child");
        model.addPart(nullptr, child, KvNodeOffset::cbtm);
    }
    void TearDown() override
    {
        project->setCurrentAnimation(nullptr);
        setCurrentKvProject(nullptr);
    }

    std::map<std::string, bool> ask(const Situation& s)
    {
        project->setSetupmode(s.setupMode);
        project->settings().availableFeatures = {"bone",  "effect", "mesh",     "nines",
                                                 "shape", "sound",  "text", "mask"};
        for (const std::string& feature : s.missingFeatures)
            project->settings().availableFeatures.erase(feature);
        KvPart* part = s.root ? model.rootPart() : child;
        part->type = static_cast<KvPartType>(s.type);
        return enablePartFunction(part, s.table);
    }

    std::unique_ptr<KvProject> project;
    KvModel model;
    KvPart* child = new KvPart;
};

TEST_F(PartAbility, TheMapFollowsTheTablesForEveryTypeModeAndTableType)
{
    const std::vector<std::set<std::string>> featureSets = {
        {}, {"bone"}, {"mesh"}, {"effect"}, {"text"}, {"sound"}, {"shape"}, {"nines"},
        {"bone", "mesh", "effect", "text", "sound", "shape", "nines"}};
    int checked = 0;
    for (int type = -1; type <= 17; ++type)
        for (bool root : {false, true})
            for (bool setupMode : {false, true})
                for (int table : {0, 1, 2, 7})
                    for (const std::set<std::string>& missing : featureSets) {
                        const Situation s{type, root, setupMode, table, missing};
                        const std::map<std::string, bool> got = ask(s);
                        ASSERT_EQ(got.size(), 19u);
                        ASSERT_EQ(got, expected(s))
                            << "type " << type << " root " << root << " setup " << setupMode
                            << " table " << table << " missing " << missing.size();
                        ++checked;
                    }
    EXPECT_EQ(checked, 19 * 2 * 2 * 4 * 9);
}

TEST_F(PartAbility, NamedCases)
{
    // The root of a normal-type model in setup mode, every feature there.
    auto root = ask({1, true, true, 0, {}});
    EXPECT_FALSE(root["DeletePart"]);
    EXPECT_FALSE(root["DuplicatePart"]);
    EXPECT_TRUE(root["PastePart"]);
    EXPECT_TRUE(root["AddAudioPart"]);
    EXPECT_TRUE(root["AddJointPart"]);
    EXPECT_FALSE(root["AddBonePart"]);
    EXPECT_FALSE(root["AddCameraPart"]);

    // A joint with a parent outside setup mode: only the edits; table 1 gives the setup row.
    auto joint = ask({12, false, false, 0, {}});
    for (const auto& [name, on] : joint)
        EXPECT_EQ(on, kEdit.count(name) != 0) << name;
    EXPECT_TRUE(ask({12, false, false, 1, {}})["AddBonePart"]);

    // A sound part with a parent: the edits and nothing to add.
    auto sound = ask({16, false, false, 0, {}});
    for (const auto& [name, on] : sound)
        EXPECT_EQ(on, kEdit.count(name) != 0) << name;

    // A movenode at the root: only the sound part may be added.
    auto movenode = ask({9, true, true, 0, {}});
    for (const auto& [name, on] : movenode)
        EXPECT_EQ(on, name == "AddAudioPart") << name;
}

TEST_F(PartAbility, ASequencesAnimationAllowsOnlyTheSoundPart)
{
    KvAnimation played;
    played.setSequence(true, 0);
    project->setCurrentAnimation(&played);
    for (bool root : {false, true}) {
        const auto map = ask({1, root, true, 1, {}});
        for (const auto& [name, on] : map)
            EXPECT_EQ(on, name == "AddAudioPart") << name << " root " << root;
    }
}

TEST_F(PartAbility, WithoutAProjectThePlayersFeaturesTakeNothingAway)
{
    setCurrentKvProject(nullptr);
    child->type = KvPartType::normal;
    const auto map = enablePartFunction(child, kvPartAbilityNormal);
    EXPECT_TRUE(map.at("AddMesh"));
    EXPECT_TRUE(map.at("AddTextPart"));
    EXPECT_TRUE(map.at("AddEmitterPart"));
    EXPECT_FALSE(map.at("AddCameraPart"));
    EXPECT_FALSE(map.at("AddJointPart")) << "the normal table, not setup mode";
    EXPECT_FALSE(enablePartFunction(child, kvPartAbilityCurrentMode).at("AddJointPart"));
    setCurrentKvProject(project.get());
}

TEST_F(PartAbility, PredicatesAskTheMap)
{
    project->setSetupmode(false);
    child->type = KvPartType::normal;
    EXPECT_TRUE(isEnablePartFunction(child, "AddMesh", 0));
    EXPECT_FALSE(isEnablePartFunction(child, "NoSuchOperation", 0));
    EXPECT_FALSE(isEnablePartFunction(nullptr, "AddMesh", 0));

    EXPECT_TRUE(isEnablePartDropFunction(child, KvPartType::mesh));
    EXPECT_FALSE(isEnablePartDropFunction(child, KvPartType::joint)) << "not outside setup";
    EXPECT_TRUE(canPartPaste(child, KvPartType::joint)) << "the paste check uses the setup table";
    EXPECT_FALSE(isEnablePartDropFunction(nullptr, KvPartType::mesh));
    EXPECT_FALSE(canPartPaste(nullptr, KvPartType::mesh));
    project->setSetupmode(true);
    child->type = KvPartType::armature;
    for (int type = -1; type <= 17; ++type) {
        const auto dropped = static_cast<KvPartType>(type);
        const bool never = type == -1 || type == 9 || type == 14 || type > 16;
        if (never) {
            EXPECT_FALSE(isEnablePartDropFunction(child, dropped)) << type;
            EXPECT_FALSE(canPartPaste(child, dropped)) << type;
        }
    }
    EXPECT_EQ(KvPartAddOperationName(static_cast<KvPartType>(9)), "**NOIMPL**");
    EXPECT_EQ(KvPartAddOperationName(static_cast<KvPartType>(17)), "");
    EXPECT_EQ(KvPartAddOperationName(KvPartType::kvaudio), "AddAudioPart");

    for (int type = -1; type <= 17; ++type)
        EXPECT_EQ(canPartTypeUseAsMask(static_cast<KvPartType>(type)), type == 1 || type == 8)
            << type;
}

} // namespace

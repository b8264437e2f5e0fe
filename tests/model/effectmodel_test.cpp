/*
 * Checks how an effect model builds, edits, loads and saves its tree of nodes, by flattening the
 * tree into comparable rows. The helpers wrap XML text in an effectData element for loading and
 * return the saved text for inspection, so a test can go from XML to model and back without
 * touching a disk file. Expected trees are written in walk order, parents before their children,
 * with parentIndex giving the parent's position in that same list. Loading replaces whatever tree
 * the model held, so several tests depend on the default tree being gone afterwards.
 */
#include "model/effect/effectbehavior.h"
#include "model/effect/effectmodel.h"

#include "effecttestsupport.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace effecttest;

namespace {

// A copied snapshot of one node, holding just what the tree comparisons need. The defaulted
// equality lets EXPECT_EQ compare whole vectors of rows.
struct Row {
    std::string name;
    std::string type;
    int arrayIndex;
    int parentIndex;
    bool operator==(const Row&) const = default;
};

// GoogleTest uses this operator to print rows when a comparison fails, for example
// Emitter_1/Emitter/1/0; without it the output would be raw bytes.
std::ostream& operator<<(std::ostream& out, const Row& row)
{
    return out << row.name << "/" << row.type << "/" << row.arrayIndex << "/" << row.parentIndex;
}

// Takes the model by non-const reference because it refreshes the flat node list first; arrayIndex
// and parentIndex are then read as that refresh left them. The names are copied, so the result
// stays valid after nodes are deleted or the model is reloaded.
std::vector<Row> rows(KvEffectModel& model)
{
    model.updateNodeList();
    std::vector<Row> out;
    for (const KvEffectNode* node : model.nodeList())
        out.push_back({node->name(), node->typeName(), node->arrayIndex, node->parentIndex});
    return out;
}

// Builds one stored node under a chosen element name. Text is inserted without XML escaping, so
// names and types must not contain markup characters.
std::string nodeXml(const char* element, const char* name, const char* type, int arrayIndex,
                    int parentIndex)
{
    return "<" + std::string(element) + "><name>" + name + "</name><type>" + type +
           "</type><arrayIndex>" + std::to_string(arrayIndex) + "</arrayIndex><parentIndex>" +
           std::to_string(parentIndex) + "</parentIndex></" + element + ">";
}

// Reads effectData made of the given settings and node list.
bool loadModel(KvEffectModel& model, const std::string& body, std::string* error = nullptr)
{
    // The archive exists only inside the callback, so the result of the load is carried out
    // through this captured variable. It stays false if the callback is never run.
    bool ok = false;
    readXml("<effectData>" + body + "</effectData>", [&](KvXmlIArchive& ar) {
        const KvXmlNodeHandle previous = ar.pushNode("effectData");
        ok = model.load(ar, 0, error);
        ar.popNode(previous);
    });
    return ok;
}

// Although the model is const here, saving does change its nodes: it renumbers them and resets the
// root's name, which SavingRenumbersAndNamesTheRoot relies on.
std::string saveModel(const KvEffectModel& model)
{
    return writeXml([&](KvXmlOArchive& ar) {
        const KvXmlNodeHandle previous = KvXmlOArchive::pushNode_(ar, "effectData");
        model.save(ar, 0);
        KvXmlOArchive::popNode_(ar, previous);
    });
}

const std::vector<Row> kDefaultTree = {{"", "Root", 0, -1},
                                       {"Emitter_1", "Emitter", 1, 0},
                                       {"Particle_1", "Particle", 2, 1}};

// GoogleTest creates a new fixture for each test, so every test starts with its own untouched
// model. The member is constructed before SetUp runs.
class EffectModelTest : public ::testing::Test {
protected:
    void SetUp() override { expectFactories(); }
    KvEffectModel model;
};

} // namespace

TEST_F(EffectModelTest, ANewModelHasTheDefaultTree)
{
    // Besides comparing, rows() refreshes the node list that the indexed checks below use.
    EXPECT_EQ(rows(model), kDefaultTree);
    EXPECT_EQ(model.root()->owner(), model.root());
    for (const KvEffectNode* node : model.nodeList())
        EXPECT_EQ(node->owner(), model.root());
    EXPECT_EQ(model.fps, 30);
    EXPECT_EQ(model.renderVersion, 2);
    EXPECT_EQ(model.bgcolor, KvTColor<unsigned char>(0, 0, 0, 255));
    // The root has no behavior at all, while a particle has one with an empty module list, so code
    // walking the nodes must test for null before asking for modules.
    EXPECT_EQ(model.root()->behavior(), nullptr);
    EXPECT_EQ(model.nodeList()[1]->behavior()->getModules().size(), 17u);
    EXPECT_EQ(model.nodeList()[2]->behavior()->getModules().size(), 0u);
}

TEST_F(EffectModelTest, AddedNodesTakeTheLowestFreeNumber)
{
    KvEffectEmitterPart* second = KvEffectModelController::AddEmmiterNode(model.root());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->name(), "Emitter_2");
    ASSERT_NE(second->firstChild(), nullptr);
    EXPECT_EQ(second->firstChild()->name(), "Particle_2");

    // The list is refreshed before it is indexed. In walk order it is Root, Emitter_1, Particle_1,
    // Emitter_2, Particle_2, which puts Particle_1 at position 2.
    model.updateNodeList();
    model.nodeList()[2]->del(); // Particle_1
    // Number 1 is free again while 2 is still taken, so the new particle becomes Particle_1 even
    // though it hangs under Emitter_2. Numbers are thus unique across the tree, not counted per
    // emitter, and the rows below show it after its older sibling Particle_2.
    KvEffectParticlePart* again = KvEffectModelController::AddParticleNode(second);
    EXPECT_EQ(again->name(), "Particle_1");
    EXPECT_EQ(KvEffectModelController::AddParticleNode(nullptr), nullptr);
    EXPECT_EQ(KvEffectModelController::AddEmmiterNode(nullptr), nullptr);
    EXPECT_EQ(rows(model), (std::vector<Row>{{"", "Root", 0, -1},
                                             {"Emitter_1", "Emitter", 1, 0},
                                             {"Emitter_2", "Emitter", 2, 0},
                                             {"Particle_2", "Particle", 3, 2},
                                             {"Particle_1", "Particle", 4, 2}}));
}

TEST_F(EffectModelTest, SavingRenumbersAndNamesTheRoot)
{
    KvEffectEmitterPart* second = KvEffectModelController::AddEmmiterNode(model.root());
    // Moving the second emitter to the top of the root's children makes the walk order differ from
    // the order of creation, so the renumbering on save becomes visible: Emitter_2 gets index 1.
    second->moveTo(model.root(), KvNodeOffset::ctop);
    model.root()->setName("whatever");
    const std::string xml = saveModel(model);
    EXPECT_EQ(model.root()->name(), "Root");
    EXPECT_EQ(second->arrayIndex, 1);
    EXPECT_EQ(kvtest::childNames(xml, "effectData"),
              (std::vector<std::string>{"lockRandSeed", "isLockRandSeed", "fps", "bgcolor",
                                        "renderVersion", "layoutScaleX", "layoutScaleY",
                                        "nodeList"}));
    EXPECT_EQ(kvtest::childNames(xml, "node"),
              (std::vector<std::string>{"name", "type", "arrayIndex", "parentIndex", "visible"}));

    KvEffectModel read;
    // loadModel adds its own effectData element, so only the inner part is cut out, from the first
    // setting up to the closing tag. This needs lockRandSeed to remain the first element written.
    ASSERT_TRUE(loadModel(read, xml.substr(xml.find("<lockRandSeed>"),
                                           xml.find("</effectData>") - xml.find("<lockRandSeed>"))));
    EXPECT_EQ(rows(read), (std::vector<Row>{{"Root", "Root", 0, -1},
                                            {"Emitter_2", "Emitter", 1, 0},
                                            {"Particle_2", "Particle", 2, 1},
                                            {"Emitter_1", "Emitter", 3, 0},
                                            {"Particle_1", "Particle", 4, 3}}));
}

// Nodes are placed by their arrayIndex, not by their position in the text, and an entry called
// item is read just like one called node. The stored type is spelled Emmiter, while typeName()
// gives Emitter.
TEST_F(EffectModelTest, DocumentOrderDoesNotMatter)
{
    const std::string ordered = nodeXml("node", "Root", "Root", 0, -1) +
                                nodeXml("node", "E", "Emmiter", 1, 0) +
                                nodeXml("node", "P", "Particle", 2, 1);
    const std::string shuffled = nodeXml("node", "P", "Particle", 2, 1) +
                                 nodeXml("node", "Root", "Root", 0, -1) +
                                 nodeXml("item", "E", "Emmiter", 1, 0);
    KvEffectModel a, b;
    ASSERT_TRUE(loadModel(a, "<nodeList>" + ordered + "</nodeList>"));
    ASSERT_TRUE(loadModel(b, "<nodeList>" + shuffled + "</nodeList>"));
    EXPECT_EQ(rows(a), rows(b));
    EXPECT_EQ(rows(a), (std::vector<Row>{{"Root", "Root", 0, -1},
                                         {"E", "Emitter", 1, 0},
                                         {"P", "Particle", 2, 1}}));
    for (const KvEffectNode* node : b.nodeList())
        EXPECT_EQ(node->owner(), b.root());
}

TEST_F(EffectModelTest, UnknownTypesAndDetachedNodesAreLeftOut)
{
    kvtest::LogLines log;
    ASSERT_TRUE(loadModel(model, "<nodeList>" + nodeXml("node", "Root", "Root", 0, -1) +
                                     nodeXml("node", "E", "Emitter", 1, 0) +
                                     nodeXml("node", "Self", "Emmiter", 1, 1) +
                                     nodeXml("node", "Under", "Particle", 2, 1) +
                                     "<node><name>V</name><type>Particle</type>"
                                     "<arrayIndex>3</arrayIndex><parentIndex>0</parentIndex>"
                                     "<visible>0</visible></node></nodeList>"));
    // "Emitter" is not a stored type; a node that is its own parent hangs nowhere, nor do
    // its children.
    EXPECT_EQ(rows(model), (std::vector<Row>{{"Root", "Root", 0, -1}, {"V", "Particle", 1, 0}}));
    EXPECT_TRUE(model.nodeList()[1]->visible) << "visible is not read";
    // Counts the lines that begin with this text, since rfind with position 0 matches only at the
    // start. The two expected are for Self and its child Under; E is dropped because of its type
    // instead.
    EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                            [](const std::string& line) {
                                return line.rfind("2:Effect node without a parent", 0) == 0;
                            }),
              2);
}

TEST_F(EffectModelTest, SettingsAndTheirRepairs)
{
    // A zero fps or scale is replaced by its default, 30 or 100, while the valid scale 40 is kept.
    // The color text is hexadecimal with alpha first: 80102030 gives alpha 0x80, red 0x10, green
    // 0x20 and blue 0x30.
    ASSERT_TRUE(loadModel(model, "<fps>0</fps><layoutScaleX>0</layoutScaleX>"
                                 "<layoutScaleY>40</layoutScaleY><bgcolor>80102030</bgcolor>"
                                 "<isLockRandSeed>1</isLockRandSeed><lockRandSeed>-9</lockRandSeed>"));
    EXPECT_EQ(model.fps, 30);
    EXPECT_EQ(model.renderVersion, 2);
    EXPECT_EQ(model.layoutScaleX, 100);
    EXPECT_EQ(model.layoutScaleY, 40);
    EXPECT_EQ(model.bgcolor, KvTColor<unsigned char>(0x10, 0x20, 0x30, 0x80));
    EXPECT_TRUE(model.isLockRandSeed);
    EXPECT_EQ(model.lockRandSeed, -9);
    EXPECT_EQ(model.root(), nullptr) << "no node list, no tree";
    EXPECT_TRUE(model.nodeList().empty());
    // A model without a root can still be saved and writes no node entries.
    EXPECT_EQ(kvtest::childNames(saveModel(model), "nodeList"), std::vector<std::string>{});

    // Set to something other than the default, so the check shows that loading resets a missing
    // setting rather than leaving the old value.
    model.renderVersion = 1;
    ASSERT_TRUE(loadModel(model, "<nodeList/>"));
    EXPECT_EQ(model.renderVersion, 2) << "missing: the version-3 renderer";
    model.resetToDefault();
    EXPECT_EQ(rows(model), kDefaultTree);
}

// A refused load returns false, fills in the error text and leaves no tree, not even the default
// one the model started with. The first node by index must have type Root and parent -1. In the
// loop case A's parent is 2 (B), B's is 3 (C) and C's is 1 (A), so none of them reaches the root.
// An entry with no arrayIndex ends up ahead of Root's 0 and so fails the first-node rule.
TEST_F(EffectModelTest, BrokenNodeListsAreRefused)
{
    struct Case {
        const char* what;
        std::string nodes;
        const char* error;
    };
    const Case cases[] = {
        {"parent outside the list",
         nodeXml("node", "Root", "Root", 0, -1) + nodeXml("node", "E", "Emmiter", 1, 5),
         "the parent index 5 of node \"E\" is outside the list"},
        {"a loop",
         nodeXml("node", "Root", "Root", 0, -1) + nodeXml("node", "A", "Emmiter", 1, 2) +
             nodeXml("node", "B", "Emmiter", 2, 3) + nodeXml("node", "C", "Emmiter", 3, 1),
         "the parents of node \"A\" form a loop"},
        {"a root under a node",
         nodeXml("node", "Root", "Root", 0, 1) + nodeXml("node", "E", "Emmiter", 1, 0),
         "the first node \"Root\" is not a root"},
        {"a first node that is no root",
         nodeXml("node", "E", "Emmiter", 0, -1) + nodeXml("node", "Root", "Root", 1, -1),
         "the first node \"E\" is not a root"},
        {"no index at all",
         nodeXml("node", "Root", "Root", 0, -1) + "<node><type>Emmiter</type></node>",
         "the first node \"\" is not a root"},
    };
    for (const Case& c : cases) {
        KvEffectModel broken;
        std::string error;
        EXPECT_FALSE(loadModel(broken, "<nodeList>" + c.nodes + "</nodeList>", &error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(broken.root(), nullptr) << c.what;
        EXPECT_TRUE(broken.nodeList().empty()) << c.what;
    }
}

TEST_F(EffectModelTest, ADeepChainIsWalkedWithoutRecursion)
{
    // Each particle under the one before: deeper than a recursive walk's stack would allow.
    const int depth = 30000;
    std::string nodes = nodeXml("node", "Root", "Root", 0, -1);
    // Node i has index i and parent i - 1, so with the root there are 30001 nodes and the last
    // one's parent is 29999.
    for (int i = 1; i <= depth; ++i)
        nodes += nodeXml("node", "P", "Particle", i, i - 1);
    ASSERT_TRUE(loadModel(model, "<nodeList>" + nodes + "</nodeList>"));
    ASSERT_EQ(model.nodeList().size(), static_cast<size_t>(depth) + 1);
    EXPECT_EQ(model.nodeList().back()->parentIndex, depth - 1);
    const std::string xml = saveModel(model);
    EXPECT_NE(xml.find("<arrayIndex>30000</arrayIndex>"), std::string::npos);
}

// Parent indexes refer to the stored numbering, so they must be resolved before unknown nodes are
// dropped and the rest renumbered. In the first case P has parent 2, meaning E; once Smoke is gone
// E is 1 and P is 2, so a late lookup would make P its own parent. In the second case X takes its
// child Q with it, and F and P move from 5 and 6 to 2 and 3.
TEST_F(EffectModelTest, ANodeOfAnUnknownTypeIsReportedAndTheOthersKeepTheirParents)
{
    struct Case {
        const char* what;
        std::string nodes;
        std::vector<Row> tree;
        std::vector<std::string> unknown;
    };
    const Case cases[] = {
        {"an unknown node before an emitter and its particle",
         nodeXml("node", "Root", "Root", 0, -1) + nodeXml("node", "Smoke", "Emitter", 1, 0) +
             nodeXml("node", "E", "Emmiter", 2, 0) + nodeXml("node", "P", "Particle", 3, 2),
         {{"Root", "Root", 0, -1}, {"E", "Emitter", 1, 0}, {"P", "Particle", 2, 1}},
         {"Smoke"}},
        {"two unknown nodes, one with a child of its own",
         nodeXml("node", "Root", "Root", 0, -1) + nodeXml("node", "E", "Emmiter", 1, 0) +
             nodeXml("node", "X", "Bogus", 2, 0) + nodeXml("node", "Q", "Particle", 3, 2) +
             nodeXml("node", "Y", "", 4, 1) + nodeXml("node", "F", "Emmiter", 5, 1) +
             nodeXml("node", "P", "Particle", 6, 5),
         {{"Root", "Root", 0, -1},
          {"E", "Emitter", 1, 0},
          {"F", "Emitter", 2, 1},
          {"P", "Particle", 3, 2}},
         {"X", "Y"}},
    };
    for (const Case& c : cases) {
        // Created anew for each case, so lines logged by an earlier case cannot affect the exact
        // count of one per unknown node.
        kvtest::LogLines log;
        KvEffectModel loaded;
        ASSERT_TRUE(loadModel(loaded, "<nodeList>" + c.nodes + "</nodeList>")) << c.what;
        EXPECT_EQ(rows(loaded), c.tree) << c.what;
        for (const std::string& name : c.unknown)
            EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(),
                                 "2:Effect node of an unknown type is left out: " + name),
                      1)
                << c.what << ": " << name;
    }
}

// The cell questions of the consistency checks: users among part animations and effect
// emitters, and the mesh state changes they allow.

#include "cellprojectfixture.h"
#include "model/anim/animation.h"
#include "model/anim/partanime.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "restricttestsupport.h"
#include "support/hookscope.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

namespace {
using namespace restricttest;
using Node = KvProjectConsistency::EffectNode;

// A cell map "sheet.kvce" in a current project with effect files whose nodes the test
// gives, and a pack whose part animations can be made users of its cells.
class CellUsers : public ::testing::Test {
protected:
    CellUsers()
        : m_cellProject(kvtest::makeTempDir("cells")), m_pack(1, "hero"),
          m_names(&KvCellMap::setEmitterCellMapNamesHook,
                  [this](KvFileObject* effect) {
                      std::vector<std::string> names;
                      for (const Node& node : m_nodes[effect])
                          names.push_back(node.cellMapName);
                      return names;
                  }),
          m_effectNodes(&KvProjectConsistency::setEffectNodesHook, [this](KvFileObject* effect) {
              ++refreshes;
              return m_nodes[effect];
          })
    {
        map.filePath = "maps/sheet.kvce";
        m_animation.setName("walk");
        m_animation.setPack(m_pack.pack);
        m_animation.setAnimeModel(&m_pack.model);
    }

    KvCell* cell(const std::string& name)
    {
        auto* cell = new KvCell;
        cell->setName(name);
        map.addCell(cell);
        return cell;
    }
    // A part of that type whose part animation shows the cell.
    KvPart* usedBy(KvCell* cell, KvPartType type)
    {
        KvPart* part = m_pack.add("part" + std::to_string(++m_parts), type);
        cell->addAnimeReference(m_animation.createPartAnime(part, -1));
        return part;
    }
    // An effect file of the project with these nodes.
    void effect(std::vector<Node> nodes)
    {
        m_effects.push_back(std::make_unique<KvFileObject>());
        m_cellProject.effects.push_back(m_effects.back().get());
        m_nodes[m_effects.back().get()] = std::move(nodes);
    }

private:
    kvtest::CellProject m_cellProject;

protected:
    Project project;
    KvCellMap map;
    int refreshes = 0;

private:
    Pack m_pack;
    KvAnimation m_animation; // goes before the map and its cells
    std::vector<std::unique_ptr<KvFileObject>> m_effects;
    std::map<KvFileObject*, std::vector<Node>> m_nodes;
    int m_parts = 0;
    kvtest::HookScopeOf<&KvCellMap::setEmitterCellMapNamesHook> m_names;
    kvtest::HookScopeOf<&KvProjectConsistency::setEffectNodesHook> m_effectNodes;
};

TEST_F(CellUsers, NullAndUnusedCellsAllowEverything)
{
    KvCell* unused = cell("unused");
    std::string message = "kept";
    EXPECT_TRUE(project.chackDeleteUseCell(nullptr));
    EXPECT_TRUE(project.chackCellEnableMesh(nullptr, &message));
    EXPECT_TRUE(project.chackCellDisenabledMesh(nullptr));
    EXPECT_FALSE(project.isCellBinded(nullptr));
    EXPECT_TRUE(project.chackDeleteUseCell(unused));
    EXPECT_TRUE(project.chackCellEnableMesh(unused, &message));
    EXPECT_EQ(message, "kept");
}

TEST_F(CellUsers, ACellOfAnEmitterIsInUse)
{
    KvCell* spark = cell("spark");
    KvCell* smoke = cell("smoke");
    effect({{"Node", "sheet.kvce", smoke}, {"Emitter", "sheet.kvce", spark}});

    std::string message;
    EXPECT_FALSE(project.chackDeleteUseCell(spark));
    EXPECT_FALSE(project.chackCellEnableMesh(spark, &message));
    EXPECT_EQ(message, "Message_InfoCellEnableMesh");
    EXPECT_FALSE(project.chackCellEnableMesh(spark, nullptr));
    EXPECT_GT(refreshes, 0);
    // A node that is no emitter uses nothing.
    EXPECT_TRUE(project.chackDeleteUseCell(smoke));
}

TEST_F(CellUsers, EmittersCountOnlyWithTheCellsMapByName)
{
    KvCell* spark = cell("spark");
    for (const char* name : {"", "sheet", "other.kvce", "maps/sheet.kvce", "Sheet.kvce"}) {
        effect({{"Emitter", name, spark}});
    }
    EXPECT_TRUE(project.chackDeleteUseCell(spark));
    KvCell* other = cell("other");
    effect({{"Emitter", "sheet.kvce", other}});
    EXPECT_TRUE(project.chackDeleteUseCell(spark));
    EXPECT_FALSE(project.chackDeleteUseCell(other));

    // An emitter without a cell map name never counts, even for a map without a file name.
    map.filePath.clear();
    effect({{"Emitter", "", spark}});
    EXPECT_TRUE(project.chackDeleteUseCell(spark));
}

TEST_F(CellUsers, ARotatedCellNeverBecomesAMesh)
{
    KvCell* rotated = cell("rotated");
    rotated->rotated = true;
    effect({{"Emitter", "sheet.kvce", rotated}});
    std::string message;
    EXPECT_FALSE(project.chackCellEnableMesh(rotated, &message));
    EXPECT_EQ(message, "Message_InfoRotatedCellCanNotConvertMesh");
}

TEST_F(CellUsers, PartAnimationsBlockDeletionButNotTheMeshSwitchOn)
{
    KvCell* used = cell("used");
    usedBy(used, KvPartType::mesh);
    std::string message;
    EXPECT_FALSE(project.chackDeleteUseCell(used));
    EXPECT_TRUE(project.chackCellEnableMesh(used, &message));
    EXPECT_TRUE(message.empty());
}

TEST_F(CellUsers, AMeshCellOfAMeshPartStaysAMesh)
{
    KvCell* normal = cell("normal");
    normal->ismesh = true;
    usedBy(normal, KvPartType::normal);
    EXPECT_TRUE(project.chackCellDisenabledMesh(normal));

    usedBy(normal, KvPartType::mesh);
    EXPECT_FALSE(project.chackCellDisenabledMesh(normal));
    normal->ismesh = false;
    EXPECT_TRUE(project.chackCellDisenabledMesh(normal));
}

TEST_F(CellUsers, BoundMeshPartsMarkTheirCell)
{
    KvCell* body = cell("body");
    usedBy(body, KvPartType::mesh);
    KvPart* bound = usedBy(body, KvPartType::mesh);
    KvMeshBindInfo vertex;
    vertex.bound = true;
    bound->meshBind.meshVerticesBindArray = {KvMeshBindInfo(), vertex};

    EXPECT_FALSE(project.isCellBinded(body)); // not a mesh cell
    body->ismesh = true;
    EXPECT_TRUE(project.isCellBinded(body));
    bound->meshBind.meshVerticesBindArray[1].bound = false;
    EXPECT_FALSE(project.isCellBinded(body));
}

} // namespace

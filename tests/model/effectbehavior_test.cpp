#include "model/effect/effectbehavior.h"
#include "model/effect/effectelements.h"
#include "model/effect/effectfile.h"

#include "foundation/text/pseudonym.h"
#include "foundation/xml/xmlexception.h"

#include "effecttestsupport.h"
#include "projecttestsupport.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace effecttest;
using namespace projecttest;

namespace {

KvEffectBehavior* newEmitterBehavior()
{
    auto* behavior = new KvEffectBehavior;
    behavior->initializeAllModule(EmitterFuncFactory::myInst);
    return behavior;
}

std::vector<std::string> inUse(const KvEffectBehavior& behavior)
{
    std::vector<std::string> names;
    for (const KvEffectElementBase* module : behavior.getModules())
        if (module->inUse)
            names.push_back(module->name());
    return names;
}

void load(KvEffectBehavior& behavior, const std::string& body)
{
    readXml("<behavior>" + body + "</behavior>", [&](KvXmlIArchive& ar) {
        const KvXmlNodeHandle previous = ar.pushNode("behavior");
        EXPECT_TRUE(behavior.load(ar, 0));
        ar.popNode(previous);
    });
}

std::string saved(const KvEffectBehavior& behavior)
{
    return writeXml([&](KvXmlOArchive& ar) {
        const KvXmlNodeHandle previous = KvXmlOArchive::pushNode_(ar, "behavior");
        behavior.save(ar, 0);
        KvXmlOArchive::popNode_(ar, previous);
    });
}

class EffectBehaviorTest : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        expectFactories();
    }
    void TearDown() override
    {
        KvPseudonym::getInstance()->clear();
        SetCurrentLoadEffectFile(nullptr);
        ProjectTest::TearDown();
    }
    std::unique_ptr<KvEffectBehavior> emitter{newEmitterBehavior()};
};

} // namespace

TEST_F(EffectBehaviorTest, EmittersHoldEveryKindParticlesNone)
{
    ASSERT_EQ(emitter->getModules().size(), 17u);
    EXPECT_EQ(inUse(*emitter), std::vector<std::string>{"Basic"});
    EXPECT_EQ(emitter->getBasicData(), emitter->getModuleDataByIndex(0));
    EXPECT_EQ(emitter->getModuleDataByName("trans_size"), emitter->getModuleDataByIndex(13));
    EXPECT_EQ(emitter->getModuleDataByName("basic"), nullptr) << "names compare exactly";
    EXPECT_EQ(emitter->blendType, 1);
    EXPECT_EQ(emitter->refCell(), nullptr);

    KvEffectBehavior particle;
    particle.initializeAllModule(ParticleFuncFactory::myInst);
    EXPECT_TRUE(particle.getModules().empty());
    EXPECT_EQ(particle.getBasicData(), nullptr);

    kvtest::LogLines log;
    KvEffectBehavior orphan;
    orphan.initializeAllModule(nullptr);
    EXPECT_TRUE(orphan.getModules().empty());
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "3:KvEffectBehavior Factory == 0\n"),
              log.lines.end());
}

TEST_F(EffectBehaviorTest, AListChildNamesItsElement)
{
    load(*emitter, "<CellName>dot</CellName><CellMapName>fx.kvce</CellMapName>"
                   "<BlendType>Mix</BlendType><list>"
                   "<value name=\"Gravity\"><Gravity>0 -1</Gravity></value>"
                   "<init_size><SizeX value=\"2\" subvalue=\"3\"/></init_size>"
                   "<value name=\"Unknown\"><Seed>4</Seed></value>"
                   "<value><Seed>5</Seed></value>"
                   "<!-- a comment --><Delay><DelayTime>3</DelayTime></Delay>"
                   "<Delay><DelayTime>8</DelayTime></Delay>"
                   "</list>");
    EXPECT_EQ(inUse(*emitter),
              (std::vector<std::string>{"Basic", "Delay", "Gravity", "init_size"}));
    EXPECT_EQ(emitter->cellName, "dot");
    EXPECT_EQ(emitter->cellMapName, "fx.kvce");
    EXPECT_EQ(emitter->blendType, 0);
    auto* size = static_cast<ParticleElementSize*>(emitter->getModuleDataByName("init_size"));
    EXPECT_EQ(size->sizeX.value, 2.0f);
    EXPECT_EQ(size->sizeX.subvalue, 3.0f);
    auto* delay = static_cast<ParticleElementDelay*>(emitter->getModuleDataByName("Delay"));
    EXPECT_EQ(delay->delayTime, 8) << "the later child wins";
    auto* seed = static_cast<ParticleElementRndSeedChange*>(emitter->getModuleDataByIndex(1));
    EXPECT_EQ(seed->seed, 0);

    // An element takes the name its "name" child gives it, and goes by it from then on.
    load(*emitter, "<list><value name=\"Delay\"><name>Wait</name></value></list>");
    EXPECT_EQ(emitter->getModuleDataByName("Delay"), nullptr);
    EXPECT_EQ(emitter->getModuleDataByName("Wait"), delay);

    // A legacy child fills the element as a "value" child does.
    std::unique_ptr<KvEffectBehavior> legacy(newEmitterBehavior());
    std::unique_ptr<KvEffectBehavior> current(newEmitterBehavior());
    load(*legacy, "<list><Basic><priority>5</priority></Basic></list>");
    load(*current, "<list><value name=\"Basic\"><priority>5</priority></value></list>");
    EXPECT_TRUE(*legacy->getBasicData() == *current->getBasicData());
}

TEST_F(EffectBehaviorTest, CellAndBlendType)
{
    struct Case {
        const char* body;
        int blendType;
    };
    const Case cases[] = {{"<CellName/><BlendType>Add</BlendType>", 1},
                          {"<CellName/><BlendType>ADD</BlendType>", 0},
                          {"<CellName/><BlendType>add</BlendType>", 0},
                          {"<CellName/>", 0},
                          {"<BlendType>Mix</BlendType>", 1}};
    for (const Case& c : cases) {
        std::unique_ptr<KvEffectBehavior> behavior(newEmitterBehavior());
        load(*behavior, c.body);
        EXPECT_EQ(behavior->blendType, c.blendType) << c.body;
    }

    // Older files keep the cell inside the list.
    load(*emitter, "<list><CellName>old</CellName><CellMapName>old.kvce</CellMapName>"
                   "<BlendType>Mix</BlendType></list>");
    EXPECT_EQ(emitter->cellName, "old");
    EXPECT_EQ(emitter->cellMapName, "old.kvce");
    EXPECT_EQ(emitter->blendType, 0);
    EXPECT_EQ(inUse(*emitter), std::vector<std::string>{"Basic"});
}

TEST_F(EffectBehaviorTest, ARenamedCellMapMarksTheFileBeingRead)
{
    KvPseudonym::getInstance()->set("gone.kvce", "found.kvce");
    KvEffectFile file;
    file.changedWhileLoading = false;
    SetCurrentLoadEffectFile(&file);
    load(*emitter, "<CellName>dot</CellName><CellMapName>gone.kvce</CellMapName>");
    EXPECT_EQ(emitter->cellMapName, "found.kvce");
    EXPECT_TRUE(file.changedWhileLoading);

    file.changedWhileLoading = false;
    load(*emitter, "<CellName>dot</CellName><CellMapName>kept.kvce</CellMapName>"
                   "<list><CellName>dot</CellName><CellMapName>gone.kvce</CellMapName></list>");
    EXPECT_EQ(emitter->cellMapName, "gone.kvce") << "the older layout is not renamed";
    EXPECT_FALSE(file.changedWhileLoading);
}

TEST_F(EffectBehaviorTest, ARangeThatIsNotANumberRefusesTheRead)
{
    readXml("<behavior><list><value name=\"Basic\"><lifespan value=\"20\"/></value></list>"
            "</behavior>",
            [&](KvXmlIArchive& ar) {
                const bool before = ar.logReadFailures;
                const KvXmlNodeHandle previous = ar.pushNode("behavior");
                EXPECT_THROW(emitter->load(ar, 0), KvXmlArchiveException);
                EXPECT_EQ(ar.logReadFailures, before);
            });
}

TEST_F(EffectBehaviorTest, WritesOnlyElementsInUseAndTheBoundCell)
{
    emitter->getModuleDataByName("trans_colorfade")->inUse = true;
    emitter->cellName = "dot";
    emitter->cellMapName = "a.kvce";
    emitter->blendType = 0;
    std::string xml = saved(*emitter);
    EXPECT_EQ(kvtest::childNames(xml, "behavior"),
              (std::vector<std::string>{"CellName", "CellMapName", "BlendType", "list"}));
    EXPECT_EQ(kvtest::childNames(xml, "list"), (std::vector<std::string>{"value", "value"}));
    EXPECT_NE(xml.find("<value name=\"trans_colorfade\">"), std::string::npos);
    EXPECT_NE(xml.find("<BlendType>Mix</BlendType>"), std::string::npos);

    KvProject project(dir, "p");
    KvCellMap* map = newCellMap("a.kvce");
    KvCell* dot = newCell("dot");
    map->addCell(dot);
    project.addResource(map);
    setCurrentKvProject(&project);
    emitter->setup();
    ASSERT_EQ(emitter->refCell(), dot);
    map->filePath = "maps/b.kvce";
    xml = saved(*emitter);
    EXPECT_NE(xml.find("<CellMapName>maps/b.kvce</CellMapName>"), std::string::npos);

    map->removeCell(dot);
    delete dot;
    EXPECT_EQ(emitter->refCell(), nullptr) << "a deleted cell is let go";
    xml = saved(*emitter);
    EXPECT_NE(xml.find("<CellMapName>a.kvce</CellMapName>"), std::string::npos);

    emitter->cellMapName = "elsewhere.kvce";
    emitter->setup();
    EXPECT_EQ(emitter->refCell(), nullptr);
    map->filePath = "a.kvce";
}

TEST(EffectFrand, UpperBitsMakeTheFraction)
{
    EXPECT_EQ(frand(0), 0.0f);
    EXPECT_EQ(frand(511), 0.0f);
    EXPECT_EQ(frand(0xFFFFFFFFu), 1.0f - 1.0f / 8388608.0f);
    EXPECT_EQ(frand(0x80000000u), 0.5f);
}

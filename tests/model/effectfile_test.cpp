#include "model/effect/effectfile.h"

#include "model/project/project.h"

#include "projecttestsupport.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

using namespace projecttest;

namespace {
const char kEffect[] = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n"
                       "<KelvoraEffect version=\"2.00.01\" editorVersion=\"7.5.0\">\n"
                       "\t<name>spark</name>\n"
                       "\t<exportPath></exportPath>\n"
                       "\t<effectData>\n"
                       "\t\t<fps>60</fps>\n"
                       "\t\t<nodeList>\n"
                       "\t\t\t<node>\n"
                       "\t\t\t\t<name>Root</name>\n"
                       "\t\t\t\t<type>Root</type>\n"
                       "\t\t\t</node>\n"
                       "\t\t</nodeList>\n"
                       "\t</effectData>\n"
                       "</KelvoraEffect>\n";

using EffectFileTest = ProjectTest;
} // namespace

TEST_F(EffectFileTest, NamesItsFiles)
{
    KvEffectFile effect;
    EXPECT_EQ(KvEffectFile::defaultFileExtension(), "kvee");
    EXPECT_EQ(effect.getDefaultFileExtension(), "kvee");
    EXPECT_EQ(KvEffectFile::fileFilter(), "Effect files (*.kvee)");
    EXPECT_EQ(effect.getFileFilter(), "Effect files (*.kvee)");

    effect.filePath = "a/spark.kvee";
    EXPECT_EQ(effect.projRelPath(), "a/spark.kvee") << "no project";
    KvProject project(dir, "p");
    project.settings().effectBaseDirectory = "fx";
    setCurrentKvProject(&project);
    EXPECT_EQ(effect.projRelPath(), "fx/a/spark.kvee");
}

TEST_F(EffectFileTest, ContentSurvivesASave)
{
    const std::string path = dir + "/spark.kvee";
    kvtest::writeFile(path, kEffect);
    std::unique_ptr<KvEffectFile> effect(KvEffectFile::createFromFile(path, KvFileIoOption()));
    EXPECT_FALSE(effect->missing);
    EXPECT_EQ(effect->name(), "spark");

    const std::string copy = dir + "/copy/spark.kvee";
    KvPath::createDirectoryForFile(copy);
    ASSERT_TRUE(effect->saveToFile(copy, KvFileIoOption(), true));
    std::string written = kvtest::readFile(copy);
    const size_t at = written.find("editorVersion=\"");
    ASSERT_NE(at, std::string::npos);
    written.replace(at, written.find('"', at + 15) - at + 1, "editorVersion=\"7.5.0\"");
    EXPECT_EQ(written, kEffect);

    KvEffectFile fresh;
    fresh.setName("new");
    KvSetEditorVersionToSave(KvEditorVersionId::v6_0);
    ASSERT_TRUE(fresh.saveToFile(dir + "/new.kvee", KvFileIoOption(), true));
    EXPECT_EQ(rootChildren(dir + "/new.kvee"), (std::vector<std::string>{"name", "exportPath"}));
    EXPECT_NE(kvtest::readFile(dir + "/new.kvee").find("<KelvoraEffect version=\"2.00.00\""),
              std::string::npos);
}

TEST_F(EffectFileTest, UnreadableFilesComeBackMissingAndClean)
{
    std::unique_ptr<KvEffectFile> absent(
        KvEffectFile::createFromFile(dir + "/absent.kvee", KvFileIoOption()));
    EXPECT_TRUE(absent->missing);
    EXPECT_FALSE(absent->isDirty());
    EXPECT_EQ(absent->filePath, dir + "/absent.kvee");

    const std::string other = dir + "/other.kvee";
    kvtest::writeFile(other,
                      "<KelvoraCellMap version=\"2.02.00\"><name>other</name></KelvoraCellMap>");
    std::unique_ptr<KvEffectFile> wrong(KvEffectFile::createFromFile(other, KvFileIoOption()));
    EXPECT_TRUE(wrong->missing);
    EXPECT_FALSE(wrong->isDirty());
    EXPECT_TRUE(wrong->content.empty());
}

TEST_F(EffectFileTest, ANewerFileWarnsAndLoads)
{
    const std::string path = dir + "/spark.kvee";
    std::string text = kEffect;
    text.replace(text.find("2.00.01"), 7, "3.00.00");
    kvtest::writeFile(path, text);
    kvtest::LogLines log;
    std::unique_ptr<KvEffectFile> effect(KvEffectFile::createFromFile(path, KvFileIoOption()));
    EXPECT_FALSE(effect->missing);
    EXPECT_FALSE(effect->content.empty());
    EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                            [](const std::string& line) {
                                return line.find("WarningUnknownFileVersion") != std::string::npos;
                            }),
              1);
}

TEST_F(EffectFileTest, EmittersNameTheirCells)
{
    const std::string path = dir + "/fx.kvee";
    kvtest::writeFile(path,
                      "<KelvoraEffect version=\"2.00.01\"><name>fx</name><effectData><nodeList>"
                      "<node><name>Root</name><type>Root</type></node>"
                      "<node><name>E1</name><type>Emmiter</type><behavior><CellName>dot</CellName>"
                      "<CellMapName>a.kvce</CellMapName><BlendType>Add</BlendType></behavior>"
                      "</node>"
                      "<node><name>P1</name><type>Particle</type><behavior><CellName>p</CellName>"
                      "<CellMapName>p.kvce</CellMapName></behavior></node>"
                      "<node><name>E2</name><type>Emmiter</type><behavior><CellMapName>x.kvce"
                      "</CellMapName><list><CellName>old</CellName><CellMapName>b.kvce"
                      "</CellMapName></list></behavior></node>"
                      "<node><name>E3</name><type>Emitter</type></node>"
                      "<node><name>E4</name><type>Emmiter</type></node>"
                      "</nodeList></effectData></KelvoraEffect>");
    auto* effect = KvEffectFile::createFromFile(path, KvFileIoOption());
    const std::vector<KvEffectEmitterRef> emitters = effect->emitters();
    ASSERT_EQ(emitters.size(), 3u);
    EXPECT_EQ(emitters[0].nodeName, "E1");
    EXPECT_EQ(emitters[0].cellMapName, "a.kvce");
    EXPECT_EQ(emitters[0].cellName, "dot");
    EXPECT_EQ(emitters[1].cellMapName, "b.kvce") << "an older layout keeps them in its list";
    EXPECT_EQ(emitters[1].cellName, "old");
    EXPECT_EQ(emitters[2].cellMapName, "");
    EXPECT_EQ(KvEffectFile::emitterCellMapNames(effect),
              (std::vector<std::string>{"a.kvce", "b.kvce", ""}));

    KvProject project(dir, "p");
    effect->filePath = "fx.kvee";
    project.addResource(effect);
    KvCellMap* map = newCellMap("maps/a.kvce");
    project.addResource(map);
    setCurrentKvProject(&project);
    // The model's install links the effect files' answers.
    std::vector<KvFileObject*> users;
    EXPECT_EQ(map->getEffectReferences(&users), 1);
    EXPECT_EQ(users, std::vector<KvFileObject*>{effect});

    KvCellMap* named = newCellMap("b.kvce");
    KvCell* old = newCell("old");
    named->addCell(old);
    project.addResource(named);
    const std::vector<KvProjectConsistency::EffectNode> nodes = KvEffectFile::effectNodes(effect);
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0].kindName, "Emitter");
    EXPECT_EQ(nodes[0].cellMapName, "a.kvce");
    EXPECT_EQ(nodes[0].cell, nullptr) << "no map a.kvce at that path";
    EXPECT_EQ(nodes[1].cell, old);
    EXPECT_EQ(nodes[2].cell, nullptr);
    KvEffectFile other;
    EXPECT_TRUE(KvEffectFile::effectNodes(&other).empty());
}

// With nothing but the model's install, an emitter's cell is a used cell: the project's cell
// checks and the cell map's search of its effects both see it.
TEST_F(EffectFileTest, EmittersCellsAreUsedThroughTheInstalledLinks)
{
    const std::string path = dir + "/fx.kvee";
    kvtest::writeFile(path,
                      "<KelvoraEffect version=\"2.00.01\"><name>fx</name><effectData><nodeList>"
                      "<node><name>Root</name><type>Root</type></node>"
                      "<node><name>E1</name><type>Emmiter</type><behavior><CellName>dot</CellName>"
                      "<CellMapName>a.kvce</CellMapName></behavior></node>"
                      "</nodeList></effectData></KelvoraEffect>");
    KvProject project(dir, "p");
    auto* effect = KvEffectFile::createFromFile(path, KvFileIoOption());
    effect->filePath = "fx.kvee";
    project.addResource(effect);
    KvCellMap* map = newCellMap("a.kvce");
    KvCell* dot = newCell("dot");
    KvCell* free = newCell("free");
    map->addCell(dot);
    map->addCell(free);
    project.addResource(map);
    setCurrentKvProject(&project);

    std::vector<KvFileObject*> users;
    EXPECT_EQ(map->getEffectReferences(&users), 1);
    EXPECT_EQ(users, std::vector<KvFileObject*>{effect});
    EXPECT_FALSE(project.chackDeleteUseCell(dot));
    EXPECT_TRUE(project.chackDeleteUseCell(free));
    EXPECT_FALSE(project.chackCellEnableMesh(dot, nullptr));
    EXPECT_TRUE(project.chackCellEnableMesh(free, nullptr));
}

TEST_F(EffectFileTest, ACellMapKnowsTheProjectThatListsIt)
{
    KvProject project(dir, "p");
    KvCellMap* map = newCellMap("a.kvce");
    EXPECT_EQ(map->getParentProject(), nullptr);
    project.addResource(map);
    EXPECT_EQ(map->getParentProject(), &project);
}

/*
 * Checks that effect files are read, written and linked to the rest of a project as the editor
 * expects. Effects come from fixtures or from small XML texts assembled here, go through
 * KvEffectFile::createFromFile, and are then examined through their model, the captured log or a
 * second save. In the project tests, reading an effect also looks up the cell maps its emitters
 * name, so the project has to be current before the effect is read. Later tests go the other way,
 * from a cell, cell map or anime pack back to the effects that use it.
 */
#include "model/effect/effectbehavior.h"
#include "model/effect/effectelements.h"
#include "model/effect/effectfile.h"

#include "foundation/qtsupport/stringresource.h"
#include "foundation/qtsupport/translations.h"
#include "foundation/xml/xmlexception.h"
#include "model/anim/animepack.h"
#include "model/options/option.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"

#include "englishtexts.h"

#include "effecttestsupport.h"
#include "projecttestsupport.h"
#include "support/hookscope.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

#include <QTranslator>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

using namespace projecttest;

namespace {
// A small effect of the current file version with just a root node. The test for newer files swaps
// its version text and reads the fps of 60 back.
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

// The writer's own version in place of the one a file was written by.
std::string withEditorVersion(std::string text, const std::string& version)
{
    // The searched text is 15 characters long, so the closing quote is looked for from at + 15.
    // For editorVersion="7.5.0" that quote is at + 20 and 21 characters are replaced. Text without
    // the attribute is returned unchanged.
    const size_t at = text.find("editorVersion=\"");
    if (at != std::string::npos)
        text.replace(at, text.find('"', at + 15) - at + 1, "editorVersion=\"" + version + "\"");
    return text;
}

// Returns what stands between the quotes: for "7.5.0" the closing quote is at + 20, and 20 - 15
// leaves 5 characters. Without the attribute the result is empty.
std::string editorVersionOf(const std::string& text)
{
    const size_t at = text.find("editorVersion=\"");
    return at == std::string::npos ? std::string()
                                   : text.substr(at + 15, text.find('"', at + 15) - at - 15);
}

// Counts lines that contain the part anywhere, and a line holding it twice counts once. Captured
// lines begin with their level, so a part such as "3:There is" ties the message to its level.
size_t countLines(const kvtest::LogLines& log, const std::string& part)
{
    return static_cast<size_t>(
        std::count_if(log.lines.begin(), log.lines.end(),
                      [&](const std::string& line) { return line.find(part) != std::string::npos; }));
}

// Builds one emitter under the root. The type is spelled "Emmiter" because that is the spelling in
// the file. The values go in unescaped, so they must not contain markup characters.
std::string emitterNode(int index, const std::string& name, const std::string& map,
                        const std::string& cell)
{
    return "<node><name>" + name + "</name><type>Emmiter</type><arrayIndex>" +
           std::to_string(index) + "</arrayIndex><parentIndex>0</parentIndex><behavior>"
           "<CellName>" + cell + "</CellName><CellMapName>" + map + "</CellMapName></behavior>"
           "</node>";
}

// The root takes index 0 and parent -1, so added nodes number from 1 and name 0 or an earlier node
// as their parent. The root element is closed here, which makes the result a complete file.
std::string effectWith(const std::string& nodes)
{
    return "<KelvoraEffect version=\"2.00.01\"><name>fx</name><exportPath/><effectData>"
           "<nodeList><node><name>Root</name><type>Root</type><arrayIndex>0</arrayIndex>"
           "<parentIndex>-1</parentIndex></node>" +
           nodes + "</nodeList></effectData></KelvoraEffect>";
}

class EffectFileTest : public ProjectTest {
protected:
    // The lookup is process-wide and outlives the test, which is why each test installs it again
    // instead of trusting what an earlier one left.
    void SetUp() override
    {
        ProjectTest::SetUp();
        effecttest::expectFactories();
        // The messages read from the catalogue, as start-up leaves the lookup (a test run
        // earlier in the process may have emptied it).
        qtliblayer::KvLoadTextTranslations(1);
        qtliblayer::qtlStringResource::setLookup(
            [](const std::string& context, const std::string& id) {
                // Tries the current language first and falls back to English when that gives an
                // empty text. The -1 is Qt's value for a text without a plural count.
                QString text = kvTranslator.translate(context.c_str(), id.c_str(), nullptr, -1);
                return text.isEmpty()
                           ? kvTranslator_en.translate(context.c_str(), id.c_str(), nullptr, -1)
                           : text;
            });
    }
};

// A project in dir with the cell maps in "maps" and the effects in "fx".
class EffectInProjectTest : public EffectFileTest {
protected:
    // The base directories are relative to the project's own directory, so a map named "a.kvce" is
    // looked for at maps/a.kvce. The project is made current last, once its settings and folders
    // are in place.
    void SetUp() override
    {
        EffectFileTest::SetUp();
        project = std::make_unique<KvProject>(dir, "p");
        project->settings().cellMapBaseDirectory = "maps";
        project->settings().effectBaseDirectory = "fx";
        std::filesystem::create_directories(dir + "/maps");
        std::filesystem::create_directories(dir + "/fx");
        setCurrentKvProject(project.get());
    }
    // The auto-load option belongs to a process-wide object, so the value seen before the test is
    // put back. The current project is cleared before the project is destroyed, so that the global
    // does not point at a freed object while the base class tears down.
    void TearDown() override
    {
        KvOption::getInstance()->cellMapAutoLoad = m_autoLoad;
        setCurrentKvProject(nullptr);
        project.reset();
        EffectFileTest::TearDown();
    }

    // Reads the effect of those emitter nodes from the effect folder.
    KvEffectFile* load(const std::string& nodes)
    {
        // The cell maps are looked up during createFromFile, when the effect still carries its
        // full path; that is why the expected messages show dir + "/fx/fx.kvee". Afterwards the
        // path is shortened to the name the project lists it under. The project takes the effect
        // over, so callers must not delete the returned pointer.
        kvtest::writeFile(dir + "/fx/fx.kvee", effectWith(nodes));
        auto* effect = KvEffectFile::createFromFile(dir + "/fx/fx.kvee", KvFileIoOption());
        effect->filePath = "fx.kvee";
        project->addResource(effect);
        return effect;
    }

    std::unique_ptr<KvProject> project;
    // Read when the fixture object is constructed, before the test body can change the option.
    // gtest makes a new fixture object for each test.
    const bool m_autoLoad = KvOption::getInstance()->cellMapAutoLoad;
};
} // namespace

TEST_F(EffectFileTest, NamesItsFiles)
{
    KvEffectFile effect;
    EXPECT_EQ(KvEffectFile::defaultFileExtension(), "kvee");
    EXPECT_EQ(effect.getDefaultFileExtension(), "kvee");
    EXPECT_EQ(KvEffectFile::fileFilter(), "Effect files (*.kvee)");
    EXPECT_EQ(effect.getFileFilter(), "Effect files (*.kvee)");

    effect.filePath = "a/spark.kvee";
    // Without a current project there is no base directory to put in front, and the file path
    // comes back as it is. Once "fx" is configured, the same path gives "fx/a/spark.kvee".
    EXPECT_EQ(effect.projRelPath(), "a/spark.kvee") << "no project";
    KvProject project(dir, "p");
    project.settings().effectBaseDirectory = "fx";
    setCurrentKvProject(&project);
    EXPECT_EQ(effect.projRelPath(), "fx/a/spark.kvee");
}

TEST_F(EffectFileTest, TheEffectLinksAreInstalledAtStartUp)
{
    using Names = std::vector<std::string> (*)(KvFileObject*);
    using Nodes = std::vector<KvProjectConsistency::EffectNode> (*)(KvFileObject*);
    // Each scope reads what the slot held and puts it back.
    const kvtest::HookScope namesSlot(&KvCellMap::setEmitterCellMapNamesHook, nullptr);
    const kvtest::HookScope nodesSlot(&KvProjectConsistency::setEffectNodesHook, nullptr);
    // target returns a pointer only when the stored callable has exactly the type asked for, hence
    // the two aliases with the hooks' full signatures. A null result means the hook is empty or
    // holds something else.
    const Names* names = namesSlot.previous().target<Names>();
    const Nodes* nodes = nodesSlot.previous().target<Nodes>();
    ASSERT_NE(names, nullptr);
    ASSERT_NE(nodes, nullptr);
    EXPECT_EQ(*names, &KvEffectFile::emitterCellMapNames);
    EXPECT_EQ(*nodes, &KvEffectFile::effectNodes);
}

TEST_F(EffectFileTest, ANewEffectRoundTrips)
{
    KvEffectFile fresh;
    fresh.setName("new");
    const std::string path = dir + "/new.kvee";
    ASSERT_TRUE(fresh.saveToFile(path, KvFileIoOption(), true));
    const std::string text = kvtest::readFile(path);
    EXPECT_EQ(rootChildren(path), (std::vector<std::string>{"name", "exportPath", "effectData"}));
    // The file keeps the spelling "Emmiter" while the node's typeName() says "Emitter". Writing
    // the second form would change the format, so both are checked.
    EXPECT_NE(text.find("<type>Emmiter</type>"), std::string::npos);
    EXPECT_EQ(text.find("<type>Emitter</type>"), std::string::npos);
    // A new effect is the default fixture under another name.
    std::string expected = kvtest::readFile(kvtest::fixture("effect/default.kvee"));
    // "<name>default</name>" is 20 characters long. After the swap, the editor version is the one
    // remaining difference allowed, and the next line evens it out.
    expected.replace(expected.find("<name>default</name>"), 20, "<name>new</name>");
    EXPECT_EQ(withEditorVersion(text, editorVersionOf(expected)), expected);

    std::unique_ptr<KvEffectFile> read(KvEffectFile::createFromFile(path, KvFileIoOption()));
    ASSERT_FALSE(read->missing);
    const std::vector<KvEffectNode*>& nodes = read->model().nodeList();
    ASSERT_EQ(nodes.size(), 3u);
    const char* names[] = {"Root", "Emitter_1", "Particle_1"};
    const char* kinds[] = {"Root", "Emitter", "Particle"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(nodes[i]->name(), names[i]);
        EXPECT_EQ(nodes[i]->typeName(), kinds[i]);
        EXPECT_EQ(nodes[i]->arrayIndex, i);
        // The default nodes form a chain: Root has parent -1, the emitter has parent 0 and the
        // particle has parent 1.
        EXPECT_EQ(nodes[i]->parentIndex, i - 1);
    }
    EXPECT_EQ(nodes[1]->type, "Emmiter");

    // The editor version chosen for saving also decides the file version: for v6_0 the writer puts
    // 2.00.00 in the root element instead of 2.00.01.
    KvSetEditorVersionToSave(KvEditorVersionId::v6_0);
    ASSERT_TRUE(fresh.saveToFile(dir + "/old.kvee", KvFileIoOption(), true));
    EXPECT_NE(kvtest::readFile(dir + "/old.kvee").find("<KelvoraEffect version=\"2.00.00\""),
              std::string::npos);
}

TEST_F(EffectFileTest, EveryFixtureSavesBackByteIdentical)
{
    int checked = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(kvtest::fixture(""))) {
        const std::filesystem::path& file = entry.path();
        // Reviewed exports for older editors are not in the current file version.
        if (file.extension() != ".kvee" || file.parent_path().filename() == "damaged" ||
            file.string().find("/golden/") != std::string::npos)
            continue;
        const std::string original = kvtest::readFile(file.string());
        std::unique_ptr<KvEffectFile> effect(
            KvEffectFile::createFromFile(file.string(), KvFileIoOption()));
        // An unreadable effect would come back with the default model and could still be saved, so
        // missing is ruled out before the texts are compared.
        ASSERT_FALSE(effect->missing) << file;
        EXPECT_FALSE(effect->changedWhileLoading) << file;
        // Fixtures in different folders may share a file name. Each copy is compared directly
        // after it is written, so a later one may overwrite it.
        const std::string copy = dir + "/" + file.filename().string();
        ASSERT_TRUE(effect->saveToFileIndependently(copy)) << file;
        EXPECT_EQ(effect->filePath, file.string()) << "saved independently";
        // The saved copy carries the running editor's version. It is replaced by the one from the
        // fixture, and everything else has to match byte for byte.
        EXPECT_EQ(withEditorVersion(kvtest::readFile(copy), editorVersionOf(original)), original)
            << file;
        ++checked;
    }
    // Keeps the test from passing on an empty or misplaced fixture folder, where the loop would
    // compare nothing.
    EXPECT_GE(checked, 3);
}

TEST_F(EffectFileTest, WhatAFixtureHolds)
{
    std::unique_ptr<KvEffectFile> effect(KvEffectFile::createFromFile(
        kvtest::fixture("effect/spark.kvee"), KvFileIoOption()));
    ASSERT_FALSE(effect->missing);
    const KvEffectModel& model = effect->model();
    EXPECT_EQ(model.fps, 60);
    EXPECT_EQ(model.renderVersion, 1);
    EXPECT_TRUE(model.isLockRandSeed);
    EXPECT_EQ(model.lockRandSeed, 1234);
    EXPECT_EQ(model.layoutScaleX, 150);
    EXPECT_EQ(effect->order(), 3);
    EXPECT_EQ(effect->exportPath, "out/spark");
    const std::vector<KvEffectEmitterRef> emitters = effect->emitters();
    ASSERT_EQ(emitters.size(), 2u);
    EXPECT_EQ(emitters[1].nodeName, "Smoke");
    EXPECT_EQ(emitters[1].cellMapName, "maps/smoke.kvce");
    KvEffectBehavior* smoke = model.nodeList()[3]->behavior();
    EXPECT_EQ(smoke->blendType, 1);
    // The cast is unchecked and rests on the name: "OverWriteSeed" has to be the name of this
    // element class.
    auto* seed = static_cast<ParticleElementRndSeedChange*>(smoke->getModuleDataByName("OverWriteSeed"));
    EXPECT_TRUE(seed->inUse);
    EXPECT_EQ(seed->seed, -42);
    auto* fire = static_cast<ParticleElementBasic*>(model.nodeList()[1]->behavior()->getBasicData());
    // A parameter with a spread holds two numbers; subvalue is the second one of the pair.
    EXPECT_EQ(fire->speed.subvalue, 7.25f);
    EXPECT_EQ(fire->angle, -15.5f);
    EXPECT_EQ(model.nodeList()[3]->parent(), model.nodeList()[1]) << "an emitter under an emitter";
}

TEST_F(EffectFileTest, DamagedFilesFailCleanly)
{
    // These four come back as objects marked missing, holding the default three-node model instead
    // of a half-read one. The log is created inside the loop, so the counts belong to one file.
    // The truncated file is left out of the message check because that message concerns the node
    // list.
    for (const char* name : {"truncated", "cyclic", "outofrange", "notroot"}) {
        kvtest::LogLines log;
        const std::string path = kvtest::fixture(std::string("effect/damaged/") + name + ".kvee");
        std::unique_ptr<KvEffectFile> effect(KvEffectFile::createFromFile(path, KvFileIoOption()));
        EXPECT_TRUE(effect->missing) << name;
        EXPECT_FALSE(effect->isDirty()) << name;
        EXPECT_EQ(effect->model().nodeList().size(), 3u) << name << ": the default model";
        if (std::string(name) != "truncated") {
            EXPECT_EQ(countLines(log, "3:Failed to read the node list of effect " + path), 1u)
                << name;
        }
    }
    // In contrast to the files above, a bad value inside a readable structure raises an exception,
    // and no effect is returned.
    for (const char* name : {"notanumber", "nosubvalue"}) {
        const std::string path = kvtest::fixture(std::string("effect/damaged/") + name + ".kvee");
        EXPECT_THROW(KvEffectFile::createFromFile(path, KvFileIoOption()), KvXmlArchiveException)
            << name;
        // The static pointer to the effect being read has to be cleared on the way out of the
        // exception too; otherwise it would still name an effect that the caller never received.
        EXPECT_EQ(KvEffectFile::s_currentEffectFile, nullptr) << name;
    }
}

TEST_F(EffectFileTest, UnreadableFilesComeBackMissingAndClean)
{
    // A file that does not exist still yields an object with the requested path, so the caller can
    // list it and tell by missing that nothing was read.
    std::unique_ptr<KvEffectFile> absent(
        KvEffectFile::createFromFile(dir + "/absent.kvee", KvFileIoOption()));
    EXPECT_TRUE(absent->missing);
    EXPECT_FALSE(absent->isDirty());
    EXPECT_EQ(absent->filePath, dir + "/absent.kvee");
    EXPECT_EQ(absent->model().nodeList().size(), 3u);

    const std::string other = dir + "/other.kvee";
    // Well-formed XML with another root element, which must be refused because of its kind and not
    // because of a syntax error.
    kvtest::writeFile(other,
                      "<KelvoraCellMap version=\"2.02.00\"><name>other</name></KelvoraCellMap>");
    std::unique_ptr<KvEffectFile> wrong(KvEffectFile::createFromFile(other, KvFileIoOption()));
    EXPECT_TRUE(wrong->missing);
    EXPECT_FALSE(wrong->isDirty());
    EXPECT_EQ(wrong->model().nodeList().size(), 3u);

    const std::string bare = dir + "/bare.kvee";
    // The root element is right but the effect data is absent. That counts as a successful read,
    // so missing stays false although the model is the same default one as in the two cases above.
    kvtest::writeFile(bare, "<KelvoraEffect version=\"2.00.01\"><name>bare</name></KelvoraEffect>");
    std::unique_ptr<KvEffectFile> loaded(KvEffectFile::createFromFile(bare, KvFileIoOption()));
    EXPECT_FALSE(loaded->missing);
    EXPECT_EQ(loaded->model().nodeList().size(), 3u) << "no effectData: the default model";
}

TEST_F(EffectFileTest, ANewerFileWarnsAndLoads)
{
    const std::string path = dir + "/spark.kvee";
    std::string text = kEffect;
    // Both version texts have 7 characters. The first match is the root element's version
    // attribute, as the XML declaration holds only "1.0".
    text.replace(text.find("2.00.01"), 7, "3.00.00");
    kvtest::writeFile(path, text);
    kvtest::LogLines log;
    std::unique_ptr<KvEffectFile> effect(KvEffectFile::createFromFile(path, KvFileIoOption()));
    EXPECT_FALSE(effect->missing);
    EXPECT_EQ(effect->model().fps, 60);
    const std::string expected = "2:" + kvtest::unknownVersionText(path);
    // The expected text is compared at the start of the line, level included, so exactly one level
    // 2 message for this path is allowed.
    EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                            [&](const std::string& line) { return line.rfind(expected, 0) == 0; }),
              1);
}

TEST_F(EffectInProjectTest, OneMissingMapIsTriedOnceAndItsEmittersReportedTogether)
{
    kvtest::LogLines log;
    const std::string folder = KvPath::currentDirectory();
    // A and B share one absent map, Quiet names none, and the last node is a particle with a map
    // name of its own. Only A and B may cause messages.
    load(emitterNode(1, "A", "gone.kvce", "dot") + emitterNode(2, "B", "gone.kvce", "dot") +
         emitterNode(3, "Quiet", "", "dot") +
         "<node><name>P</name><type>Particle</type><arrayIndex>4</arrayIndex>"
         "<parentIndex>1</parentIndex><behavior><CellName>x</CellName>"
         "<CellMapName>nowhere.kvce</CellMapName></behavior></node>");
    // Looking for maps must leave the process's current folder as it was, even when the map is not
    // found.
    EXPECT_EQ(KvPath::currentDirectory(), folder);
    EXPECT_EQ(countLines(log, "2:CellMap is not found so try to load it: gone.kvce in Effect " +
                                  dir + "/fx/fx.kvee"),
              1u);
    EXPECT_EQ(countLines(log, "CellMap is not found"), 1u);
    // The two emitters are joined into one text, so a single level 3 line has to carry both; one
    // line per emitter would fail the counts below.
    const std::string report = " File: " + dir + "/fx/fx.kvee Emitter: A CellMap: gone.kvce Cell:dot"
                               " File: " + dir + "/fx/fx.kvee Emitter: B CellMap: gone.kvce Cell:dot";
    EXPECT_EQ(countLines(log, "3:There is no cellmap file referenced from the effect. " + report),
              1u);
    EXPECT_EQ(countLines(log, "3:"), 1u);
    KvFileObject* tried = project->getResource("gone.kvce");
    ASSERT_NE(tried, nullptr) << "the map that was tried is listed";
    EXPECT_TRUE(tried->missing);
    // Listing the map that was tried adds a resource to the project, so the project differs from
    // what was loaded.
    EXPECT_TRUE(project->changedWhileLoading);
}

TEST_F(EffectInProjectTest, AMapNameTheProjectRefusesIsReportedAndTheTriedMapFreed)
{
    // A name whose extension belongs to another kind: the map tried is refused by the
    // project and must not stay behind unowned.
    KvOption::getInstance()->cellMapAutoLoad = true;
    kvtest::LogLines log;
    load(emitterNode(1, "A", "sprite.kvae", "dot"));
    EXPECT_EQ(project->getResource("sprite.kvae"), nullptr);
    EXPECT_EQ(countLines(log, "3:There is no cellmap file referenced from the effect.  File: " +
                                  dir + "/fx/fx.kvee Emitter: A CellMap: sprite.kvae Cell:dot"),
              1u);
    // Nothing was added to the project this time, so it must not count as changed, unlike in the
    // test before.
    EXPECT_FALSE(project->changedWhileLoading);
}

TEST_F(EffectInProjectTest, MissingMapsLoadFromTheCellMapFolder)
{
    std::filesystem::copy_file(kvtest::fixture("cellmap/roundtrip.kvce"), dir + "/maps/have.kvce");
    // A decoy: an empty map of the same name beside the effect. With the current folder set to fx
    // below, a lookup relative to that folder would find this file instead of the one in maps.
    kvtest::writeFile(dir + "/fx/have.kvce", "<KelvoraCellMap version=\"2.02.00\"/>");
    // Already listed by the project, with the cell the second emitter wants, so it needs no file
    // on disk and must cause no report.
    KvCellMap* listed = newCellMap("listed.kvce");
    listed->addCell(newCell("star"));
    project->addResource(listed);
    kvtest::LogLines log;
    const std::string folder = KvPath::currentDirectory();
    KvPath::setCurrentDirectory(dir + "/fx");
    load(emitterNode(1, "A", "have.kvce", "body") + emitterNode(2, "B", "listed.kvce", "star"));
    EXPECT_EQ(KvPath::currentDirectory(), dir + "/fx");
    // The current folder belongs to the process, so it is put back for later tests, after checking
    // that the load itself did not move it.
    KvPath::setCurrentDirectory(folder);
    auto* map = dynamic_cast<KvCellMap*>(project->getResource("have.kvce"));
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->missing);
    // The map is read from maps/have.kvce but keeps the name the effect uses, relative to the cell
    // map folder; under another name the emitter would not find it again.
    EXPECT_EQ(map->filePath, "have.kvce");
    EXPECT_NE(map->findCellByName("body"), nullptr) << "from maps/, not from the current folder";
    EXPECT_EQ(countLines(log, "There is no cellmap file"), 0u);
}

TEST_F(EffectInProjectTest, WithoutAutoLoadEveryEmitterIsReported)
{
    KvOption::getInstance()->cellMapAutoLoad = false;
    kvtest::LogLines log;
    load(emitterNode(1, "A", "gone.kvce", "dot") + emitterNode(2, "B", "gone.kvce", "dot"));
    // With the option off there is no attempt to load, so no level 2 line appears and no
    // placeholder is listed. The missing map still has to be reported for both emitters.
    EXPECT_EQ(countLines(log, "CellMap is not found"), 0u);
    EXPECT_EQ(project->getResource("gone.kvce"), nullptr);
    EXPECT_EQ(countLines(log, "Emitter: A CellMap: gone.kvce"), 1u);
    EXPECT_EQ(countLines(log, "Emitter: B CellMap: gone.kvce"), 1u);
}

TEST_F(EffectInProjectTest, NamesThatLeaveTheProjectAreRefused)
{
    std::filesystem::create_directories(dir + "/../outside");
    kvtest::writeFile(dir + "/../outside/x.kvce", "<KelvoraCellMap version=\"2.02.00\"/>");
    kvtest::LogLines log;
    // Names are judged by where they lead, not by whether they contain "..". Up resolves from maps
    // to the folder beside the project and is refused, as is the absolute path of Abs. Inside
    // comes back to maps/in.kvce and is tried, but that file does not exist, so all three end up
    // in the report.
    load(emitterNode(1, "Abs", dir + "/../outside/x.kvce", "dot") +
         emitterNode(2, "Up", "../../outside/x.kvce", "dot") +
         emitterNode(3, "Inside", "../maps/../maps/in.kvce", "dot"));
    EXPECT_EQ(countLines(log, "2:CellMap name leaves the project, not loaded: "), 2u);
    EXPECT_EQ(countLines(log, "CellMap is not found so try to load it: ../maps/../maps/in.kvce"),
              1u);
    for (const char* emitter : {"Emitter: Abs", "Emitter: Up", "Emitter: Inside"})
        EXPECT_EQ(countLines(log, emitter), 1u) << emitter;
    for (const auto& [path, resource] : project->getResources())
        EXPECT_EQ(path.find("outside"), std::string::npos) << path;
}

TEST_F(EffectInProjectTest, EmittersNameTheirCells)
{
    KvEffectFile* effect =
        load(emitterNode(1, "E1", "a.kvce", "dot") + emitterNode(2, "E2", "b.kvce", "old") +
             "<node><name>P</name><type>Particle</type><arrayIndex>3</arrayIndex>"
             "<parentIndex>2</parentIndex><behavior><CellName>p</CellName>"
             "<CellMapName>p.kvce</CellMapName></behavior></node>" +
             emitterNode(4, "E3", "", ""));
    // One entry per emitter in node order, empty names included; the particle's p.kvce is left
    // out. A new effect has one emitter without a map, hence the single empty string below.
    EXPECT_EQ(KvEffectFile::emitterCellMapNames(effect),
              (std::vector<std::string>{"a.kvce", "b.kvce", ""}));
    KvEffectFile plain;
    EXPECT_EQ(KvEffectFile::emitterCellMapNames(&plain), std::vector<std::string>{""});

    // The emitter says "a.kvce" and the map is listed as "maps2/a.kvce", yet it counts as used, so
    // the folder part does not have to match.
    KvCellMap* map = newCellMap("maps2/a.kvce");
    project->addResource(map);
    std::vector<KvFileObject*> users;
    EXPECT_EQ(map->getEffectReferences(&users), 1) << "through the installed link";
    EXPECT_EQ(users, std::vector<KvFileObject*>{effect});

    auto* named = dynamic_cast<KvCellMap*>(project->getResource("b.kvce"));
    ASSERT_NE(named, nullptr) << "tried when the effect was read";
    KvCell* old = newCell("old");
    // The map was listed as missing and had no cells. The cell added now is found by effectNodes
    // below, so the cell is looked up at the time of the call and not kept from loading.
    named->addCell(old);
    const std::vector<KvProjectConsistency::EffectNode> nodes = KvEffectFile::effectNodes(effect);
    // Root, E1, E2, P and E3. Unlike the list of map names, this one covers nodes of each kind,
    // and a cell that cannot be found is null, as for E1.
    ASSERT_EQ(nodes.size(), 5u);
    EXPECT_EQ(nodes[0].kindName, "Root");
    EXPECT_EQ(nodes[1].kindName, "Emitter");
    EXPECT_EQ(nodes[1].cellMapName, "a.kvce");
    EXPECT_EQ(nodes[1].cell, nullptr);
    EXPECT_EQ(nodes[2].cell, old);
    EXPECT_EQ(nodes[3].kindName, "Particle");
    EXPECT_EQ(nodes[4].cellMapName, "");
    // Belongs to no map, so the test owns it. true from the check means the cell may be deleted,
    // and false that something still uses it.
    const std::unique_ptr<KvCell> unused(newCell("unused"));
    EXPECT_TRUE(project->chackDeleteUseCell(unused.get()));
    EXPECT_FALSE(project->chackDeleteUseCell(old)) << "an emitter draws it";
    // The hook takes a general file object, so one that is not an effect has to give an empty
    // list.
    EXPECT_TRUE(KvEffectFile::effectNodes(map).empty());
}

namespace {
// Adds a part under the given one, or at the top level for null. The pack's model takes it over,
// so the returned pointer is for comparison and must not be deleted.
KvPart* addPart(KvAnimePack* pack, KvPart* under, const char* name, KvPartType type,
                const char* effect = "")
{
    auto* part = new KvPart;
    part->setName(name);
    part->type = type;
    part->refEffectName = effect;
    pack->model()->addPart(under, part, KvNodeOffset::cbtm);
    return part;
}
} // namespace

TEST_F(EffectInProjectTest, PartsAndPacksThatPlayTheEffect)
{
    KvEffectFile* effect = load("");
    ASSERT_EQ(effect->name(), "fx");
    auto* b = new KvAnimePack;
    b->filePath = "b.kvae";
    auto* a = new KvAnimePack;
    a->filePath = "a.kvae";
    auto* none = new KvAnimePack;
    none->filePath = "c.kvae";
    KvPart* group = addPart(b, nullptr, "group", KvPartType::null);
    KvPart* first = addPart(b, group, "first", KvPartType::effect, "fx");
    // Three near misses follow from here: "FX" differs in case, "plain" names fx but is not an
    // effect part, and "elsewhere" plays another effect.
    addPart(b, group, "other", KvPartType::effect, "FX");
    addPart(b, nullptr, "plain", KvPartType::normal, "fx");
    KvPart* second = addPart(b, nullptr, "second", KvPartType::effect, "fx");
    addPart(a, nullptr, "only", KvPartType::effect, "fx");
    addPart(none, nullptr, "elsewhere", KvPartType::effect, "smoke");
    for (KvAnimePack* pack : {b, a, none})
        project->addResource(pack);

    // Starts with one entry to show that matches are appended and the list is not cleared. The 3
    // returned is the length of the list, the null included, although the pack has two matching
    // parts.
    std::vector<KvPart*> parts{nullptr};
    EXPECT_EQ(effect->getPartReferences(b, parts), 3);
    EXPECT_EQ(parts, (std::vector<KvPart*>{nullptr, first, second}));
    std::vector<KvAnimePack*> packs;
    EXPECT_EQ(effect->getAnimePackReferences(packs), 2);
    // Pack b holds two matching parts but appears once. The order is that of the file paths, a
    // before b, although b was added first.
    EXPECT_EQ(packs, (std::vector<KvAnimePack*>{a, b}));
}

// With nothing but the model's install, an emitter's cell is a used cell: the project's cell
// checks and the cell map's search of its effects both see it.
TEST_F(EffectFileTest, EmittersCellsAreUsedThroughTheInstalledLinks)
{
    const std::string path = dir + "/fx.kvee";
    kvtest::writeFile(path,
                      "<KelvoraEffect version=\"2.00.01\"><name>fx</name><effectData><nodeList>"
                      "<node><name>Root</name><type>Root</type><arrayIndex>0</arrayIndex>"
                      "<parentIndex>-1</parentIndex></node>"
                      "<node><name>E1</name><type>Emmiter</type><arrayIndex>1</arrayIndex>"
                      "<parentIndex>0</parentIndex><behavior><CellName>dot</CellName>"
                      "<CellMapName>a.kvce</CellMapName></behavior></node>"
                      "</nodeList></effectData></KelvoraEffect>");
    KvProject project(dir, "p");
    // No project is current at this point, unlike in the project tests above. The effect and the
    // map are put together afterwards, and the links have to work from that alone.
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
    // A cell drawn by an emitter may not be turned into a mesh, and false is the refusal. The cell
    // named "free" lies in the same map, so the answer depends on the cell and not on the map.
    EXPECT_FALSE(project.chackCellEnableMesh(dot, nullptr));
    EXPECT_TRUE(project.chackCellEnableMesh(free, nullptr));
}

TEST_F(EffectFileTest, ACellMapKnowsTheProjectThatListsIt)
{
    KvProject project(dir, "p");
    KvCellMap* map = newCellMap("a.kvce");
    // A map outside a project has no parent. addResource sets the link, so the map can be asked
    // for its project without that project being current.
    EXPECT_EQ(map->getParentProject(), nullptr);
    project.addResource(map);
    EXPECT_EQ(map->getParentProject(), &project);
}

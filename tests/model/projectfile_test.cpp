/*
 * Checks how a project's own XML file is written and read back. For writing, the fixture's save
 * sets the target editor version, writes the file and returns its path, and the tests then look at
 * the names of the root's children or at the raw text. For reading, projectXml or a literal
 * supplies a document, a project loads it, and the resulting lists, settings and captured log
 * lines are compared. Since the target version decides which elements appear, the expected lists
 * are pieced together from shared groups of names.
 */
#include "model/project/project.h"

#include "englishtexts.h"

#include "foundation/text/pseudonym.h"
#include "foundation/values/versionvalue.h"

#include "projecttestsupport.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

using namespace projecttest;
using Id = KvEditorVersionId;
using Names = std::vector<std::string>;

namespace {
// The children an untagged project with order 0 starts with, for the targets from v4_2 to v7_5_0
// used here. With tags and an order set, those two come between name and exportPath, so such tests
// spell the list out instead.
const Names kHead = {"name", "exportPath", "settings", "animeSettings", "texPackSettings"};
// Written as a whole for v6_0, v6_6_3 and v7_5_0, even with nothing selected. For v5_8 and v4_2
// only the members that belong to a set selection appear.
const Names kSelections = {"lastAnimeFile", "lastAnimeName", "lastPart",
                           "lastCellMapFile", "lastCell", "lastCharMapFile",
                           "lastEffectFile", "setupmode", "expandAnimation"};

// Keeps the order of the parts, which matters because the result is compared element by element
// with the order in the file.
Names join(std::initializer_list<Names> parts)
{
    Names all;
    for (const Names& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Counts log lines, not occurrences: a text found twice in one line counts once. Log lines start
// with a level such as "2:", so a text that includes it checks the level too.
size_t countOf(const kvtest::LogLines& log, const std::string& text)
{
    return std::count_if(log.lines.begin(), log.lines.end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    });
}

// A project file by hand: the root with its version and the given children.
std::string projectXml(const std::string& children, const std::string& version = "2.04.00",
                       const std::string& root = "KelvoraProject")
{
    // The five elements of kHead are all present, most of them empty, so a test only adds the
    // children it is about. Version and root can be replaced to imitate a newer file or another
    // kind of document.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<" + root + " version=\"" + version +
           "\">\n<name>game</name>\n<exportPath/>\n<settings/>\n<animeSettings/>\n"
           "<texPackSettings/>\n" +
           children + "\n</" + root + ">\n";
}

class ProjectFileTest : public ProjectTest {
protected:
    std::string save(KvProject& project, Id target)
    {
        // The save call takes no version, so the target has to be set before it.
        KvSetEditorVersionToSave(target);
        // The file is named after the project, so a second save of the same project overwrites the
        // first. Read the result before saving again.
        const std::string path = dir + "/" + project.name() + ".kvpj";
        EXPECT_TRUE(project.saveToFileIndependently(path, &project.serializerCache()));
        return path;
    }
};
} // namespace

TEST_F(ProjectFileTest, ANewProjectWritesTheCurrentForm)
{
    KvProject project(dir, "game");
    project.serializerCache().cellmapNames = {"maps/a.kvce", "b.kvce"};
    const std::string path = save(project, Id::v7_5_0);
    // Of the resource lists only the filled one is written, while ExternalTextures appears
    // although no texture was added.
    EXPECT_EQ(rootChildren(path),
              join({kHead, {"cellmapNames", "ExternalTextures"}, kSelections, {"expandSequence"}}));

    const std::string text = kvtest::readFile(path);
    // Searching backwards from position 0 can match only at the very start, so this means "begins
    // with".
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"", 0), 0u) << text;
    EXPECT_NE(text.find("<KelvoraProject version=\"2.04.00\" editorVersion=\""),
              std::string::npos)
        << text;
    // One tab per level: a child of the root has one, a list entry two.
    EXPECT_NE(text.find("\n\t<name>game</name>\n"), std::string::npos) << text;
    EXPECT_NE(
        text.find("<cellmapNames>\n\t\t<value>maps/a.kvce</value>\n\t\t<value>b.kvce</value>"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("<ExternalTextures>\n\t\t<files"), std::string::npos) << text;
    EXPECT_NE(text.find("<setupmode>0</setupmode>"), std::string::npos) << text;
}

TEST_F(ProjectFileTest, OlderTargetsLeaveOutWhatTheyLack)
{
    KvProject project(dir, "game");
    KvProject::SerializerCache& cache = project.serializerCache();
    cache.sequencepackNames = {"a.kvqe"};
    cache.audiopackNames = {"a.kvse"};
    KvTextureList& textures = project.textureList();
    textures.addTextureInfo(textures.newTextureInfo(dir + "/t.png", nullptr));
    project.tags().insert("hero");
    project.setOrder(3);

    // This target still has sequencepackNames and expandSequence, but audiopackNames and
    // ExternalTextures are left out although both hold an entry.
    EXPECT_EQ(rootChildren(save(project, Id::v6_6_3)),
              join({{"name", "tags", "order", "exportPath", "settings", "animeSettings",
                     "texPackSettings", "sequencepackNames"},
                    kSelections,
                    {"expandSequence"}}));
    // Going down to v6_0 also drops sequencepackNames and expandSequence.
    EXPECT_EQ(rootChildren(save(project, Id::v6_0)),
              join({{"name", "tags", "order", "exportPath", "settings", "animeSettings",
                     "texPackSettings"},
                    kSelections}));

    project.tags().clear();
    project.setOrder(0);
    EXPECT_EQ(rootChildren(save(project, Id::v5_8)), kHead) << "nothing selected";
    // A selected file brings its companions along: only lastAnimeFile is set here, yet
    // lastAnimeName and lastPart are written with it. The effect file stands alone.
    cache.lastAnimeFile = "walk.kvae";
    cache.lastEffectFile = "spark.kvee";
    EXPECT_EQ(rootChildren(save(project, Id::v5_8)),
              join({kHead, {"lastAnimeFile", "lastAnimeName", "lastPart", "lastEffectFile"}}));
    // Clearing the file name removes all three animation elements. In the same way lastCellMapFile
    // now brings lastCell, while lastCharMapFile has no companion.
    cache.lastAnimeFile.clear();
    cache.lastCellMapFile = "a.kvce";
    cache.lastCharMapFile = "a.fnt";
    EXPECT_EQ(rootChildren(save(project, Id::v4_2)),
              join({kHead, {"lastCellMapFile", "lastCell", "lastCharMapFile", "lastEffectFile"}}));

    // The root's version follows the target as well: 2.04.00 for v7_4_0, but 2.00.00 for v6_0.
    const std::string text = kvtest::readFile(save(project, Id::v7_4_0));
    EXPECT_NE(text.find("version=\"2.04.00\""), std::string::npos);
    EXPECT_NE(kvtest::readFile(save(project, Id::v6_0)).find("<KelvoraProject version=\"2.00.00\""),
              std::string::npos);
    // The entry is deleted while the list still holds its pointer, then the list is emptied so
    // that no freed pointer is left in it when the project is destroyed.
    delete project.textureList().files.front();
    project.textureList().files.clear();
}

TEST_F(ProjectFileTest, WhatIsWrittenReadsBack)
{
    KvProject source(dir, "game");
    KvProject::SerializerCache& cache = source.serializerCache();
    // Filled by position, so adding or moving a field of SerializerCache shifts these values and
    // this line must change with it.
    cache = {{"a.kvce"}, {"a.fnt"}, {"walk.kvae", "run.kvae"}, {"spark.kvee"}, {"a.kvqe"},
             {"a.kvse"}, "walk.kvae", "idle", "arm", "a.kvce", "a.fnt", "cell_1", "spark.kvee"};
    source.setSetupmode(true);
    source.expandAnimation() = {"walk"};
    source.expandSequence() = {"seq"};
    source.exportPath = "out";
    source.settings().exportBaseDirectory = "Shipping";
    source.texPackSettings().padding = 4;
    KvTextureList& textures = source.textureList();
    textures.addTextureInfo(textures.newTextureInfo(dir + "/t/a.png", nullptr));
    const std::string path = save(source, Id::v7_5_0);

    KvProject copy(path);
    kvtest::LogLines log;
    ASSERT_TRUE(copy.loadFromFileIndependently(path, nullptr));
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    EXPECT_EQ(copy.serializerCache(), cache);
    EXPECT_TRUE(copy.setupmode());
    EXPECT_EQ(copy.expandAnimation(), Names{"walk"});
    EXPECT_EQ(copy.expandSequence(), Names{"seq"});
    EXPECT_EQ(copy.exportPath, "out");
    EXPECT_EQ(copy.settings(), source.settings());
    EXPECT_EQ(copy.texPackSettings().padding, 4);
    ASSERT_EQ(copy.textureList().files.size(), 1u);
    // The texture was added with an absolute path and comes back relative to the project's folder.
    EXPECT_EQ(copy.textureList().files[0]->pathName, "t/a.png");
    EXPECT_FALSE(copy.changedWhileLoading);
}

TEST_F(ProjectFileTest, AnotherRootIsNoProject)
{
    const std::string path = dir + "/cells.kvpj";
    // The children are those of a valid project, so the root's name alone causes the refusal.
    kvtest::writeFile(path, projectXml("", "2.02.00", "KelvoraCellMap"));
    KvProject project(path);
    EXPECT_FALSE(project.loadFromFile(path, KvFileIoOption()));
    EXPECT_EQ(KvProject::createFromFile(path, KvFileIoOption()), nullptr);

    kvtest::writeFile(path, "this is no XML");
    EXPECT_FALSE(project.loadFromFile(path, KvFileIoOption()));
    EXPECT_EQ(KvProject::createFromFile(dir + "/absent.kvpj", KvFileIoOption()), nullptr);
}

TEST_F(ProjectFileTest, ANewerFileWarnsAndLoads)
{
    const std::string path = dir + "/game.kvpj";
    // 2.05.00 is one step above the 2.04.00 that a current save writes, which is enough for the
    // warning but does not stop the load.
    kvtest::writeFile(path, projectXml("<animepackNames><value>walk.kvae</value></animepackNames>",
                               "2.05.00"));
    kvtest::EnglishTexts english;
    kvtest::LogLines log;
    KvProject* project = KvProject::createFromFile(path, KvFileIoOption());
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(countOf(log, "2:" + kvtest::unknownVersionText(path)), 1u);
    EXPECT_EQ(project->serializerCache().animepackNames, Names{"walk.kvae"});
    EXPECT_EQ(project->filePath, path);
    // The project made by createFromFile belongs to the caller.
    delete project;
}

TEST_F(ProjectFileTest, MissingSettingsWarnOnceAndKeepTheirValues)
{
    const std::string path = dir + "/game.kvpj";
    // Both settings and animeSettings are absent, yet a single warning is expected for the two.
    kvtest::writeFile(path, "<KelvoraProject version=\"2.04.00\"><name>game</name><exportPath/>"
                    "<texPackSettings><padding>9</padding></texPackSettings></KelvoraProject>");
    KvProject project(path);
    // Set before the load, so a reset of the settings record would be noticed afterwards.
    project.settings().exportBaseDirectory = "Kept";
    kvtest::EnglishTexts english;
    kvtest::LogLines log;
    ASSERT_TRUE(project.loadFromFile(path, KvFileIoOption()));
    EXPECT_EQ(countOf(log, "2:Default settings were used because the setting info was insufficient."),
              1u);
    EXPECT_EQ(countOf(log, "lastAnimeFile"), 0u) << "missing selections are silent";
    EXPECT_EQ(project.settings().exportBaseDirectory, "Kept");
    EXPECT_EQ(project.texPackSettings().padding, 9);
}

TEST_F(ProjectFileTest, ListsReadByPositionWhateverTheirChildren)
{
    const std::string path = dir + "/game.kvpj";
    // An item, a value and an x element are all taken as entries, and an empty list element gives
    // an empty list.
    kvtest::writeFile(path, projectXml("<cellmapNames><item>a.kvce</item><value>b.kvce</value>"
                               "</cellmapNames><effectFileNames/>"
                               "<expandAnimation><x>walk</x></expandAnimation>"));
    KvProject project(path);
    ASSERT_TRUE(project.loadFromFile(path, KvFileIoOption()));
    EXPECT_EQ(project.serializerCache().cellmapNames, (Names{"a.kvce", "b.kvce"}));
    EXPECT_TRUE(project.serializerCache().effectFileNames.empty());
    EXPECT_EQ(project.expandAnimation(), Names{"walk"});
}

TEST_F(ProjectFileTest, RelinkedFilesTakeTheirNewNames)
{
    const std::string path = dir + "/game.kvpj";
    kvtest::writeFile(path, projectXml("<cellmapNames><value>old.kvce</value></cellmapNames>"
                               "<animepackNames><value>lost.kvae</value><value>kept.kvae</value>"
                               "</animepackNames>"
                               "<effectFileNames><value>lost.kvae</value></effectFileNames>"));
    // The table of new names is one shared instance and is consulted during the load, so it must
    // be filled first.
    KvPseudonym::getInstance()->set("lost.kvae", "found/walk.kvae");
    KvProject project(path);
    // The result is kept rather than asserted at once: a failing ASSERT leaves the test, and the
    // shared table would then stay filled for the tests after it.
    const bool loaded = project.loadFromFile(path, KvFileIoOption());
    KvPseudonym::getInstance()->clear();
    ASSERT_TRUE(loaded);
    const KvProject::SerializerCache& cache = project.serializerCache();
    // Only the name with an entry in the table changes; kept.kvae has none and passes through in
    // its place.
    EXPECT_EQ(cache.animepackNames, (Names{"found/walk.kvae", "kept.kvae"}));
    EXPECT_EQ(cache.cellmapNames, Names{"old.kvce"});
    EXPECT_EQ(cache.effectFileNames, Names{"lost.kvae"}) << "only maps and packs are relinked";
    // The names in memory now differ from those on disk, and this flag records it.
    EXPECT_TRUE(project.changedWhileLoading);
}

TEST_F(ProjectFileTest, EmptyNamesInResourceListsAreSkipped)
{
    const std::string path = dir + "/game.kvpj";
    // Covers both spellings of an empty entry, the self-closing one and the pair with nothing
    // between.
    kvtest::writeFile(path, projectXml("<cellmapNames><value>a.kvce</value><value/><value></value>"
                               "</cellmapNames><audiopackNames><value/></audiopackNames>"));
    KvProject project(path);
    kvtest::LogLines log;
    ASSERT_TRUE(project.loadFromFile(path, KvFileIoOption()));
    EXPECT_EQ(project.serializerCache().cellmapNames, Names{"a.kvce"});
    EXPECT_TRUE(project.serializerCache().audiopackNames.empty());
    Names skipped;
    // Other messages of the load are filtered out, so the comparison below fixes the number and
    // order of these lines only.
    std::copy_if(log.lines.begin(), log.lines.end(), std::back_inserter(skipped),
                 [](const std::string& line) { return line.find("empty name") != line.npos; });
    // Three entries are skipped but two lines appear: the two in cellmapNames share one warning.
    EXPECT_EQ(skipped, (Names{"2:Skipped an empty name in cellmapNames: " + path,
                              "2:Skipped an empty name in audiopackNames: " + path}));
}

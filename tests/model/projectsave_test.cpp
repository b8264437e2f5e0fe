/*
 * Checks what saving a project puts on disk and what it does to the dirty flags of the project and
 * its resources. The tests work in one folder: they fill a project by hand or load one made of
 * fixture files, save it, then compare the folder listing, file text, flags and log with what is
 * expected. A name cache stands in for real resources where a project file is needed before
 * anything is loaded. Load tests make their project the current one before loading it.
 */
#include "model/project/project.h"

#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/partanime.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/cellanime.h"
#include "model/cell/cellmap.h"
#include "model/effect/effectfile.h"
#include "foundation/values/tag.h"

#include "filesettestsupport.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

using namespace filesettest;
using projecttest::newCellMap;

namespace {
namespace fs = std::filesystem;

// Lists folders as well as files, so an empty folder would show up too. Sorting is needed because
// directory iteration has no fixed order, and generic_string gives forward slashes on each
// platform, as in "cells/hero.kvce".
std::vector<std::string> filesBelow(const std::string& dir)
{
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        out.push_back(fs::relative(entry.path(), dir).generic_string());
    std::sort(out.begin(), out.end());
    return out;
}

class ProjectSave : public FileSetTest {
protected:
    // A project with a dirty cell map, effect file and sound list and a missing cell map.
    void fill(KvProject& project)
    {
        project.addResource(newCellMap("hero.kvce"));
        KvCellMap* gone = newCellMap("gone.kvce");
        // The flag alone makes this map count as missing. It stays in the project with no file
        // behind it, so a full save has to pass over it.
        gone->missing = true;
        project.addResource(gone);
        auto* effect = new KvEffectFile;
        effect->filePath = "spark.kvee";
        effect->setName("spark");
        project.addResource(effect);
        auto* list = new KvAudioPack;
        list->filePath = "voice.kvse";
        project.addResource(list);
    }
};
} // namespace

TEST_F(ProjectSave, SavingTheProjectAloneWritesOnlyTheProjectFile)
{
    KvProject project(dir, "game");
    fill(project);
    ASSERT_TRUE(project.saveProject(false));
    EXPECT_EQ(filesBelow(dir), (std::vector<std::string>{"game.kvpj"}));
    EXPECT_FALSE(project.isDirty());
    // Saving with false clears the project's own flag but not those of its resources, so their
    // unsaved changes are still known to a later full save.
    EXPECT_TRUE(project.cellMaps().at("hero.kvce")->isDirty());
}

TEST_F(ProjectSave, SavingEverythingWritesTheDirtyResourcesAtTheirPathsAndNothingElse)
{
    KvProject project(dir, "game");
    project.settings().cellMapBaseDirectory = "cells";
    project.createBaseDirectories();
    fill(project);
    ASSERT_TRUE(project.saveProject(true));
    // Only the cell map has a folder set, so it lands in cells while the effect and the sound list
    // go beside the project file. gone.kvce must not appear.
    EXPECT_EQ(filesBelow(dir),
              (std::vector<std::string>{"cells", "cells/hero.kvce", "game.kvpj", "spark.kvee",
                                        "voice.kvse"}));
    // One comparison covers both cases: a written resource is neither dirty nor missing, while
    // gone.kvce is both, because nothing was saved for it.
    for (const auto& [path, obj] : project.getResources())
        EXPECT_EQ(obj->isDirty(), obj->missing) << path;
    const std::string text = readText(dir + "/game.kvpj");
    EXPECT_NE(text.find("<value>gone.kvce</value>"), std::string::npos) << "still listed";
    EXPECT_NE(text.find("<value>voice.kvse</value>"), std::string::npos);
    EXPECT_FALSE(project.saveAllModifiedFilesWhenSaveProject());
}

TEST_F(ProjectSave, APathThatCannotBeWrittenFails)
{
    KvProject project(dir, "game");
    EXPECT_FALSE(project.saveToFile(dir + "/no/such/folder/game.kvpj", KvFileIoOption(), true));
}

TEST_F(ProjectSave, AResourceThatCannotBeWrittenFailsTheSaveAndIsNamed)
{
    KvProject project(dir, "game");
    // A file where the folder would be: the save that would make the folder cannot.
    project.settings().cellMapBaseDirectory = "cells";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the save runs into it.
    std::ofstream(dir + "/cells") << "not a folder";
    project.addResource(newCellMap("hero.kvce"));
    kvtest::LogLines log;
    EXPECT_FALSE(project.saveProject(true));
    EXPECT_TRUE(KvFile::exists(dir + "/game.kvpj")) << "the project file is still written";
    // The failed resource is listed by its path on a line after the heading, in a single log entry
    // for the whole save.
    EXPECT_EQ(countOf(log, "3:Failed to save the project's files:\nhero.kvce"), 1u);
    // A resource that failed to save stays dirty, so its changes are not taken for stored.
    EXPECT_TRUE(project.cellMaps().at("hero.kvce")->isDirty());
    EXPECT_FALSE(project.saveResource(project.cellMaps().at("hero.kvce")));
}

TEST_F(ProjectSave, TheProjectFileAloneFromACacheLeavesTheDirtyStateAsItWas)
{
    KvProject project(dir, "game");
    // This brings the project to a clean state first, so that the check after the independent save
    // can tell whether that save touched the flag.
    project.saveProject(false);
    ASSERT_FALSE(project.isDirty());
    KvProject::SerializerCache cache;
    // The project holds no such pack. The name can reach the copy only through the cache, which
    // shows that the list is taken from there and not from the resources.
    cache.animepackNames = {"walk.kvae"};
    ASSERT_TRUE(project.saveToFileIndependently(dir + "/copy.kvpj", &cache));
    EXPECT_FALSE(project.isDirty());
    EXPECT_NE(readText(dir + "/copy.kvpj").find("<value>walk.kvae</value>"), std::string::npos);

    KvProject::SerializerCache read;
    KvProject other(dir + "/copy.kvpj");
    ASSERT_TRUE(other.loadFromFileIndependently(dir + "/copy.kvpj", &read));
    EXPECT_EQ(read.animepackNames, cache.animepackNames);
    // Reading into a cache collects names only; no resource is created, and walk.kvae need not
    // exist on disk.
    EXPECT_TRUE(other.getResources().empty());
}

TEST_F(ProjectSave, SavingOneResourceUsesTheFolderOfItsKind)
{
    KvProject project(dir, "game");
    project.settings().effectBaseDirectory = "effects";
    project.createBaseDirectories();
    auto* effect = new KvEffectFile;
    effect->filePath = "spark.kvee";
    project.addResource(effect);
    // Saving into a kind's folder must not leave the process in another working directory, since
    // relative paths used later would then resolve elsewhere.
    const std::string before = KvPath::currentDirectory();
    EXPECT_TRUE(project.saveResource(effect));
    EXPECT_TRUE(KvFile::exists(dir + "/effects/spark.kvee"));
    EXPECT_EQ(KvPath::currentDirectory(), before);
}

TEST_F(ProjectSave, AFixtureProjectLoadsAndSavesBackByteIdentical)
{
    KvProject::setSaveLoadProgressBarVisibility(false);
    const std::string fixtures = fixtureDir();
    for (const char* name : {"hero.kvce", "ui.kvce", "sheet.png"})
        fs::copy_file(fixtures + "/" + name, dir + "/" + name);
    writeSoundList(dir + "/voice.kvse", 7);
    {
        KvEffectFile effect;
        effect.setName("spark");
        ASSERT_TRUE(effect.saveToFile(dir + "/spark.kvee", KvFileIoOption(), true));
    }
    KvProject::SerializerCache cache;
    cache.cellmapNames = {"hero.kvce", "ui.kvce"};
    cache.effectFileNames = {"spark.kvee"};
    cache.audiopackNames = {"voice.kvse"};
    // The second map is picked so that the check on the current map cannot pass just because the
    // first one was chosen.
    cache.lastCellMapFile = "ui.kvce";
    {
        KvProject source(dir, "game");
        KvTag limb;
        limb.name = "limb"; // the cell maps' tag, which the project learns from them
        // Loading the maps adds their tag to the settings. If the first project file lacked it,
        // the file saved later would hold one tag more and the bytes would differ.
        source.settings().cellTags.push_back(limb);
        ASSERT_TRUE(source.saveToFileIndependently(source.filePath, &cache));
    }
    // The cell map fixtures carry no editor version, which changes with every release:
    // stamp them with the one this editor writes.
    const std::string projectText = readText(dir + "/game.kvpj");
    const size_t at = projectText.find(" editorVersion=\"");
    ASSERT_NE(at, std::string::npos);
    // The searched text is 16 characters long, so the search for the closing quote starts at the
    // value. With a value of 1.2 the quote is at offset 19 and the stamp is 20 characters, leading
    // space and both quotes included.
    const std::string stamp = projectText.substr(at, projectText.find('"', at + 16) + 1 - at);
    for (const char* name : {"hero.kvce", "ui.kvce"}) {
        std::string text = readText(dir + "/" + name);
        const std::string root = "<KelvoraCellMap version=\"2.02.00\"";
        text.insert(text.find(root) + root.size(), stamp);
        writeText(dir + "/" + name, text);
    }
    std::map<std::string, std::string> before;
    for (const std::string& name : filesBelow(dir))
        before[name] = readText(dir + "/" + name);

    KvProject project(dir + "/game.kvpj");
    setCurrentKvProject(&project);
    kvtest::LogLines log;
    ASSERT_TRUE(project.loadFromFile(dir + "/game.kvpj", KvFileIoOption()));
    EXPECT_EQ(countOf(log, "3:"), 0u) << log.lines.front();
    EXPECT_EQ(project.getNumOfResources(), 5) << "two maps, their image, an effect, a sound list";
    EXPECT_EQ(project.currentCellMap(), project.cellMaps().at("ui.kvce"));
    EXPECT_FALSE(project.isDirty());
    // Loaded resources are clean and a full save writes the dirty ones. Without this the files
    // would stay untouched and the comparison below would prove nothing.
    for (const auto& [path, obj] : project.getResources())
        obj->setDirty_(true);
    ASSERT_TRUE(project.saveProject(true));
    for (const auto& [name, text] : before)
        EXPECT_EQ(readText(dir + "/" + name), text) << name;
    EXPECT_EQ(filesBelow(dir).size(), before.size());
}

// The cell keys of a loaded project find their cells through the cell model that the model's
// install registers: every key of the fixture pack is bound and the load reports no error.
TEST_F(ProjectSave, EveryCellKeyOfAFixtureProjectIsBound)
{
    KvProject::setSaveLoadProgressBarVisibility(false);
    const std::string fixtures = fixtureDir();
    for (const char* name : {"hero.kvce", "ui.kvce", "sheet.png", "hero.kvae"})
        fs::copy_file(fixtures + "/" + name, dir + "/" + name);
    KvProject::SerializerCache cache;
    cache.cellmapNames = {"hero.kvce", "ui.kvce"};
    cache.animepackNames = {"hero.kvae"};
    {
        KvProject source(dir, "game");
        ASSERT_TRUE(source.saveToFileIndependently(source.filePath, &cache));
    }
    // The text is kept before loading, because the save at the end overwrites this same file.
    const std::string packText = readText(dir + "/hero.kvae");

    KvProject project(dir + "/game.kvpj");
    setCurrentKvProject(&project);
    kvtest::LogLines log;
    ASSERT_TRUE(project.loadFromFile(dir + "/game.kvpj", KvFileIoOption()));
    EXPECT_EQ(countOf(log, "3:"), 0u) << log.lines.front();
    ASSERT_EQ(project.animePacks().count("hero.kvae"), 1u);
    auto* pack = dynamic_cast<KvAnimePack*>(project.animePacks().at("hero.kvae"));
    ASSERT_NE(pack, nullptr);
    int keys = 0;
    for (const auto& [animeName, animation] : pack->animes()) {
        for (const auto& [part, partAnime] : animation->partAnimeDic()) {
            // A part without cell keys gives null here and is skipped.
            const KvAttrKeyList* list = partAnime->keyframes(KvAttributeKind::CELL);
            if (!list)
                continue;
            for (const auto& [time, key] : list->keyframeDic()) {
                ++keys;
                // The cast is unchecked. It relies on the list having been asked for by the CELL
                // kind, whose values hold a KvCellAnime.
                const auto* value = static_cast<const KvTAttrValue<KvCellAnime>*>(key->value);
                EXPECT_NE(value->value.cell(), nullptr) << animeName << " " << time;
            }
        }
    }
    // The count keeps the loops from passing with nothing visited, for example if the pack loaded
    // empty.
    EXPECT_EQ(keys, 5);

    // Bound keys are written back as they were read.
    pack->setDirty_(true);
    ASSERT_TRUE(project.saveProject(true));
    // The saved pack carries the version of the running editor, so that attribute is cut from both
    // texts before they are compared.
    const auto withoutEditorVersion = [](const std::string& text) {
        return std::regex_replace(text, std::regex(" editorVersion=\"[^\"]*\""), "");
    };
    EXPECT_EQ(withoutEditorVersion(readText(dir + "/hero.kvae")), withoutEditorVersion(packText));
    setCurrentKvProject(nullptr);
}

// Damaged and hostile project files: each case is refused or reported, nothing crashes and
// nothing the user had is lost.
#include "model/project/project.h"

#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "model/cell/cellmap.h"
#include "model/effect/effectfile.h"
#include "model/font/charmap.h"
#include "model/font/charmappage.h"
#include "model/image/image.h"

#include "filesettestsupport.h"
#include "support/hookscope.h"
#include "support/wholefile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using namespace filesettest;

namespace {
namespace fs = std::filesystem;

class HostileFiles : public FileSetTest {
protected:
    std::string writeProject(const KvProject::SerializerCache& cache)
    {
        KvProject source(dir, "game");
        EXPECT_TRUE(source.saveToFileIndependently(source.filePath, &cache));
        return source.filePath;
    }
    void copyFixture(const std::string& from, const std::string& to) const
    {
        fs::create_directories(fs::path(dir + "/" + to).parent_path());
        fs::copy_file(kvtest::fixture(from), dir + "/" + to,
                      fs::copy_options::overwrite_existing);
    }
    // A project file with those lists, loaded by a project made current while it loads, as
    // the editor does.
    std::unique_ptr<KvProject> load(const KvProject::SerializerCache& cache)
    {
        path = writeProject(cache);
        auto project = std::make_unique<KvProject>(path);
        setCurrentKvProject(project.get());
        EXPECT_TRUE(project->loadFromFile(path, KvFileIoOption()));
        return project;
    }
    // The lists of the project file after the project saved itself.
    KvProject::SerializerCache savedLists(KvProject& project)
    {
        EXPECT_TRUE(project.saveProject(false));
        KvProject::SerializerCache saved;
        KvProject reread(path);
        EXPECT_TRUE(reread.loadFromFileIndependently(path, &saved));
        return saved;
    }
    // A cell map file of that name in the project folder.
    void writeCellMap(const std::string& file, const std::string& name,
                      const std::string& imagePath) const
    {
        KvCellMap map;
        map.setName(name);
        map.imagePath = imagePath;
        ASSERT_TRUE(map.saveToFile(dir + "/" + file, KvFileIoOption(), true));
    }
    std::string path;
    // Every registered object is found again under its key and listed in its kind.
    static void expectConsistent(const KvProject& project)
    {
        size_t kinds = project.images().size() + project.cellMaps().size() +
                       project.charMaps().size() + project.animePacks().size() +
                       project.effects().size() + project.sequencePacks().size() +
                       project.audioPacks().size();
        EXPECT_EQ(kinds, project.getResources().size());
        for (const auto& [path, obj] : project.getResources())
            EXPECT_EQ(obj->filePath, path);
        for (const auto& [path, image] : project.images())
            EXPECT_EQ(project.getResources().at(path), image);
    }
};
} // namespace

TEST_F(HostileFiles, FontPagesWithoutAUsableFileAreReportedAndSkipped)
{
    copyFixture("hostile/pages.fnt", "pages.fnt");
    KvProject::SerializerCache cache;
    cache.charmapNames = {"pages.fnt"};
    kvtest::LogLines log;
    auto project = load(cache);
    ASSERT_EQ(project->charMaps().count("pages.fnt"), 1u);
    KvCharMap* font = project->charMaps().at("pages.fnt");
    // "a" and "b" name no file, but could be one: they are kept as missing images; the
    // pages without a file name get none.
    EXPECT_EQ(countOf(log, "names no image file; the page is skipped."), 2u);
    expectConsistent(*project);
    EXPECT_EQ(project->images().count("."), 0u);
    for (int32_t id : {0, 1}) {
        KvImage* image = font->getPages()->getImage(id);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(project->images().at(image->filePath), image);
    }
    // Releasing the pages one by one (what a reload does) finds every image again.
    font->getPages()->page(0)->setImage(nullptr, nullptr, false);
    font->getPages()->page(1)->setImage(nullptr, nullptr, false);
    EXPECT_TRUE(project->images().empty());
    expectConsistent(*project);
}

TEST_F(HostileFiles, APageNamingTheFontFileIsSkippedAndTheFontStays)
{
    copyFixture("hostile/self.fnt", "self.fnt");
    KvProject::SerializerCache cache;
    cache.charmapNames = {"self.fnt"};
    auto project = load(cache);
    ASSERT_EQ(project->charMaps().count("self.fnt"), 1u);
    EXPECT_TRUE(project->images().empty());
    EXPECT_EQ(project->charMaps().at("self.fnt")->getPages()->getImage(0), nullptr);
    expectConsistent(*project);
}

TEST_F(HostileFiles, AResourceListedUnderTheWrongKindIsSkippedAndTheRealOneStays)
{
    copyFixture("animepack/hero.kvae", "hero.kvae");
    KvProject::SerializerCache cache;
    cache.cellmapNames = {"hero.kvae"};
    cache.animepackNames = {"hero.kvae"};
    kvtest::LogLines log;
    auto project = load(cache);
    EXPECT_EQ(project->cellMaps().count("hero.kvae"), 0u);
    ASSERT_EQ(project->animePacks().count("hero.kvae"), 1u);
    EXPECT_EQ(countOf(log, "hero.kvae is listed among the resources of another kind than its "
                           "file's: it is skipped."),
              1u);
    expectConsistent(*project);

    // The next save keeps the pack list.
    const KvProject::SerializerCache saved = savedLists(*project);
    EXPECT_EQ(saved.animepackNames, std::vector<std::string>{"hero.kvae"});
    EXPECT_EQ(std::count(saved.cellmapNames.begin(), saved.cellmapNames.end(), "hero.kvae"), 0);
}

TEST_F(HostileFiles, ACellMapWhoseImageIsItsOwnFileIsReportedAndKept)
{
    copyFixture("hostile/selfimage.kvce", "selfimage.kvce");
    KvProject::SerializerCache cache;
    cache.cellmapNames = {"selfimage.kvce"};
    kvtest::LogLines log;
    auto project = load(cache);
    ASSERT_EQ(project->cellMaps().count("selfimage.kvce"), 1u);
    KvCellMap* map = project->cellMaps().at("selfimage.kvce");
    EXPECT_EQ(map->getImage(), nullptr);
    EXPECT_EQ(map->imagePath, "selfimage.kvce");
    EXPECT_TRUE(project->images().empty());
    EXPECT_EQ(countOf(log, "The image of the cell map selfimage.kvce, selfimage.kvce, is not loaded."),
              1u);
    expectConsistent(*project);

    const KvProject::SerializerCache saved = savedLists(*project);
    EXPECT_EQ(saved.cellmapNames, std::vector<std::string>{"selfimage.kvce"});
}

TEST_F(HostileFiles, DuplicatesAreRefusedAndGiveBackWhatTheyTook)
{
    // Two maps share an image whose name has no known extension, and one is listed twice.
    writeCellMap("a.kvce", "a", "sheet");
    writeCellMap("b.kvce", "b", "sheet");
    KvProject::SerializerCache cache;
    cache.cellmapNames = {"a.kvce", "b.kvce", "a.kvce"};
    kvtest::LogLines log;
    auto project = load(cache);
    ASSERT_EQ(project->cellMaps().size(), 2u);
    ASSERT_EQ(project->images().size(), 1u);
    KvImage* image = project->images().at("sheet");
    EXPECT_EQ(project->cellMaps().at("a.kvce")->getImage(), image);
    EXPECT_EQ(project->cellMaps().at("b.kvce")->getImage(), image);
    // The refused second "a.kvce" gave its hold back.
    EXPECT_EQ(image->refCount(), 2);
    EXPECT_EQ(countOf(log, "Already added resource: a.kvce"), 1u);
    expectConsistent(*project);
}

TEST_F(HostileFiles, ANameReconciledOnLoadIsSavedWithTheProject)
{
    writeCellMap("hero.kvce", "villain", "");
    KvProject::SerializerCache cache;
    cache.cellmapNames = {"hero.kvce"};
    // What the undo buffer manager does when a file has loaded.
    std::unique_ptr<KvProject> project;
    {
        const kvtest::HookScope dirty(&KvFileObject::setDirtyWhileLoadingHook,
                                      [](KvFileObject* obj, bool changed) { obj->setDirty_(changed); });
        project = load(cache);
    }
    KvCellMap* loaded = project->cellMaps().at("hero.kvce");
    EXPECT_EQ(loaded->name(), "hero");
    EXPECT_TRUE(loaded->isDirty());
    EXPECT_EQ(project->numOfModifiedResource(false), 1);
    ASSERT_TRUE(project->saveProject(true));

    // The file now holds the name it is known by.
    KvCellMap reread;
    ASSERT_TRUE(reread.loadFromFile(dir + "/hero.kvce", KvFileIoOption()));
    EXPECT_EQ(reread.name(), "hero");
    EXPECT_FALSE(reread.changedWhileLoading);
}

TEST_F(HostileFiles, ResourcesThatAreNoRegularFilesCountAsMissing)
{
    // Reading a FIFO would wait for a writer forever.
    ASSERT_EQ(::mkfifo((dir + "/pipe.kvce").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir + "/pipe.fnt").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir + "/pipe.png").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir + "/pipe.bmp").c_str(), 0600), 0);
    fs::create_directories(dir + "/folder.kvae");
    writeCellMap("a.kvce", "a", "pipe.png");
    writeCellMap("b.kvce", "b", "pipe.bmp");
    KvProject::SerializerCache cache;
    cache.cellmapNames = {"pipe.kvce", "a.kvce", "b.kvce"};
    cache.charmapNames = {"pipe.fnt"};
    cache.animepackNames = {"folder.kvae"};
    kvtest::LogLines log;
    auto project = load(cache);
    EXPECT_TRUE(project->cellMaps().at("pipe.kvce")->missing);
    EXPECT_TRUE(project->charMaps().at("pipe.fnt")->missing);
    EXPECT_TRUE(project->animePacks().at("folder.kvae")->missing);
    for (const char* image : {"pipe.png", "pipe.bmp"})
        EXPECT_TRUE(project->images().at(image)->missing) << image;
    EXPECT_EQ(countOf(log, KvGetMessage_(KvMessageId::ErrorFileLoadFailed,
                                         "pipe.kvce\npipe.fnt\nfolder.kvae")),
              1u);
}

TEST_F(HostileFiles, AnEffectWithAValueThatIsNoNumberFailsAloneAndTheRestOpens)
{
    // Each bad value is one file; the good effect and the cell map beside them still load.
    const std::string good = kvtest::readFile(kvtest::fixture("effect/default.kvee"));
    const struct {
        const char* file;
        const char* speed;
    } cases[] = {
        {"letters.kvee", R"(<speed value="5" subvalue="abc" />)"},
        {"huge.kvee", R"(<speed value="1e308" subvalue="5" />)"},
        {"empty.kvee", R"(<speed value="" subvalue="5" />)"},
    };
    KvProject::SerializerCache cache;
    for (const auto& c : cases) {
        std::string text = good;
        const std::string speed = R"(<speed value="5" subvalue="5" />)";
        text.replace(text.find(speed), speed.size(), c.speed);
        kvtest::writeFile(dir + "/" + c.file, text);
        cache.effectFileNames.push_back(c.file);
    }
    copyFixture("effect/damaged/nosubvalue.kvee", "nosubvalue.kvee");
    copyFixture("effect/default.kvee", "default.kvee");
    writeCellMap("a.kvce", "a", "");
    cache.effectFileNames.push_back("nosubvalue.kvee");
    cache.effectFileNames.push_back("default.kvee");
    cache.cellmapNames = {"a.kvce"};

    kvtest::LogLines log;
    auto project = load(cache);
    ASSERT_EQ(project->effects().count("default.kvee"), 1u);
    EXPECT_FALSE(project->effects().at("default.kvee")->missing);
    EXPECT_EQ(project->cellMaps().count("a.kvce"), 1u);
    EXPECT_EQ(countOf(log, KvGetMessage_(KvMessageId::ErrorFileLoadFailed,
                                         "letters.kvee\nhuge.kvee\nempty.kvee\nnosubvalue.kvee")),
              1u);
    for (const char* file : {"letters.kvee", "huge.kvee", "empty.kvee", "nosubvalue.kvee"}) {
        // Kept in the project as an unread file, so a save neither drops nor rewrites it.
        ASSERT_EQ(project->effects().count(file), 1u) << file;
        EXPECT_TRUE(project->effects().at(file)->missing) << file;
        EXPECT_EQ(countOf(log, std::string("Failed to read ") + file), 1u) << file;
    }
    expectConsistent(*project);
    const std::string before = kvtest::readFile(dir + "/letters.kvee");
    const KvProject::SerializerCache saved = savedLists(*project);
    EXPECT_EQ(saved.effectFileNames.size(), 5u);
    EXPECT_EQ(kvtest::readFile(dir + "/letters.kvee"), before);

    // One resource read on its own fails the same way, without leaving the caller.
    kvtest::writeFile(dir + "/alone.kvee", before);
    KvFileObject* alone = nullptr;
    EXPECT_NO_THROW(alone = project->loadResource(dir + "/alone.kvee"));
    ASSERT_NE(alone, nullptr);
    EXPECT_TRUE(alone->missing);
}

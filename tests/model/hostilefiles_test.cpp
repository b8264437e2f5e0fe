// Damaged and hostile project files: each case is refused or reported, nothing crashes and
// nothing the user had is lost.
#include "model/project/project.h"

#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "model/cell/cellmap.h"
#include "model/font/charmap.h"
#include "model/font/charmappage.h"
#include "model/image/image.h"

#include "filesettestsupport.h"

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
    // A project made current while it loads, as the editor does.
    std::unique_ptr<KvProject> load(const std::string& path)
    {
        auto project = std::make_unique<KvProject>(path);
        setCurrentKvProject(project.get());
        EXPECT_TRUE(project->loadFromFile(path, KvFileIoOption()));
        return project;
    }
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
    const std::string path = writeProject(cache);
    kvtest::LogLines log;
    auto project = load(path);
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
    const std::string path = writeProject(cache);
    auto project = load(path);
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
    const std::string path = writeProject(cache);
    kvtest::LogLines log;
    auto project = load(path);
    EXPECT_EQ(project->cellMaps().count("hero.kvae"), 0u);
    ASSERT_EQ(project->animePacks().count("hero.kvae"), 1u);
    EXPECT_EQ(countOf(log, "hero.kvae is listed as a cell map but is the file of a animation "
                           "pack: it is skipped."),
              1u);
    expectConsistent(*project);

    // The next save keeps the pack list.
    ASSERT_TRUE(project->saveProject(false));
    KvProject::SerializerCache saved;
    KvProject reread(path);
    ASSERT_TRUE(reread.loadFromFileIndependently(path, &saved));
    EXPECT_EQ(saved.animepackNames, std::vector<std::string>{"hero.kvae"});
    EXPECT_EQ(std::count(saved.cellmapNames.begin(), saved.cellmapNames.end(), "hero.kvae"), 0);
}

TEST_F(HostileFiles, ACellMapWhoseImageIsItsOwnFileIsReportedAndKept)
{
    copyFixture("hostile/selfimage.kvce", "selfimage.kvce");
    KvProject::SerializerCache cache;
    cache.cellmapNames = {"selfimage.kvce"};
    const std::string path = writeProject(cache);
    kvtest::LogLines log;
    auto project = load(path);
    ASSERT_EQ(project->cellMaps().count("selfimage.kvce"), 1u);
    KvCellMap* map = project->cellMaps().at("selfimage.kvce");
    EXPECT_EQ(map->getImage(), nullptr);
    EXPECT_EQ(map->imagePath, "selfimage.kvce");
    EXPECT_TRUE(project->images().empty());
    EXPECT_EQ(countOf(log, "The image of the cell map selfimage.kvce, selfimage.kvce, is not loaded."),
              1u);
    expectConsistent(*project);

    ASSERT_TRUE(project->saveProject(false));
    KvProject::SerializerCache saved;
    KvProject reread(path);
    ASSERT_TRUE(reread.loadFromFileIndependently(path, &saved));
    EXPECT_EQ(saved.cellmapNames, std::vector<std::string>{"selfimage.kvce"});
}

TEST_F(HostileFiles, DuplicatesAreRefusedAndGiveBackWhatTheyTook)
{
    // Two maps share an image whose name has no known extension, and one is listed twice.
    for (const char* name : {"a.kvce", "b.kvce"}) {
        KvCellMap map;
        map.setName(KvPath::getFilenameOnly(name));
        map.imagePath = "sheet";
        ASSERT_TRUE(map.saveToFile(dir + "/" + name, KvFileIoOption(), true));
    }
    KvProject::SerializerCache cache;
    cache.cellmapNames = {"a.kvce", "b.kvce", "a.kvce"};
    const std::string path = writeProject(cache);
    kvtest::LogLines log;
    auto project = load(path);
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

TEST_F(HostileFiles, ANameReconciledOnLoadLeavesTheFileClean)
{
    KvCellMap map;
    map.setName("villain");
    ASSERT_TRUE(map.saveToFile(dir + "/hero.kvce", KvFileIoOption(), true));
    const auto before = fs::last_write_time(dir + "/hero.kvce");
    KvProject::SerializerCache cache;
    cache.cellmapNames = {"hero.kvce"};
    const std::string path = writeProject(cache);
    // What the undo buffer manager does when a file has loaded.
    const auto previous = KvFileObject::setDirtyWhileLoadingCallback_;
    KvFileObject::setDirtyWhileLoadingCallback_ = [](KvFileObject* obj, bool changed) {
        obj->setDirty_(changed);
    };
    auto project = load(path);
    KvFileObject::setDirtyWhileLoadingCallback_ = previous;
    KvCellMap* loaded = project->cellMaps().at("hero.kvce");
    EXPECT_EQ(loaded->name(), "hero");
    EXPECT_FALSE(loaded->isDirty());
    EXPECT_EQ(project->numOfModifiedResource(false), 0);
    ASSERT_TRUE(project->saveProject(true));
    EXPECT_EQ(fs::last_write_time(dir + "/hero.kvce"), before);
}

TEST_F(HostileFiles, ResourcesThatAreNoRegularFilesCountAsMissing)
{
    // Reading a FIFO would wait for a writer forever.
    ASSERT_EQ(::mkfifo((dir + "/pipe.kvce").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir + "/pipe.fnt").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir + "/pipe.png").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir + "/pipe.bmp").c_str(), 0600), 0);
    fs::create_directories(dir + "/folder.kvae");
    for (const char* name : {"a.kvce", "b.kvce"}) {
        KvCellMap map;
        map.setName(KvPath::getFilenameOnly(name));
        map.imagePath = name[0] == 'a' ? "pipe.png" : "pipe.bmp";
        ASSERT_TRUE(map.saveToFile(dir + "/" + name, KvFileIoOption(), true));
    }
    KvProject::SerializerCache cache;
    cache.cellmapNames = {"pipe.kvce", "a.kvce", "b.kvce"};
    cache.charmapNames = {"pipe.fnt"};
    cache.animepackNames = {"folder.kvae"};
    const std::string path = writeProject(cache);
    kvtest::LogLines log;
    auto project = load(path);
    EXPECT_TRUE(project->cellMaps().at("pipe.kvce")->missing);
    EXPECT_TRUE(project->charMaps().at("pipe.fnt")->missing);
    EXPECT_TRUE(project->animePacks().at("folder.kvae")->missing);
    for (const char* image : {"pipe.png", "pipe.bmp"})
        EXPECT_TRUE(project->images().at(image)->missing) << image;
    EXPECT_EQ(countOf(log, KvGetMessage_(KvMessageId::ErrorFileLoadFailed,
                                         "pipe.kvce\npipe.fnt\nfolder.kvae")),
              1u);
}

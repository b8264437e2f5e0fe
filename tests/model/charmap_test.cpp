// Fonts as project resources: reading a font file with its page images, sharing those
// images, copying a font elsewhere and reloading it.
#include "cellprojectfixture.h"
#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "model/font/charmap.h"
#include "model/font/charmappage.h"
#include "model/object/sourcetreehook.h"
#include "model/image/image.h"
#include "model/project/project.h"
#include "support/hookscope.h"
#include "support/loglines.h"
#include "support/testenv.h"
#include "support/wholefile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {
namespace fs = std::filesystem;

std::string slurp(const std::string& path) { return kvtest::readFile(path); }

// Each test gets its own temporary folder holding a font with two page images, with that folder
// current and a project rooted in it.
class CharMapTest : public ::testing::Test {
protected:
    CharMapTest()
    {
        fs::create_directories(root + "/fonts");
        for (const char* name : {"sample.fnt", "sample_0.png", "sample_1.png"})
            fs::copy_file(kvtest::fixture(std::string("fonts/") + name),
                          root + "/fonts/" + name);
        // Callers read resources with the project folder current.
        KvPath::setCurrentDirectory(root);
    }
    ~CharMapTest() override { KvPath::setCurrentDirectory(previousDir); }

    // Parent folders are made first because a file stream does not create them; binary mode keeps
    // the newlines as given.
    void write(const std::string& relative, const std::string& text) const
    {
        fs::create_directories(fs::path(root + "/" + relative).parent_path());
        std::ofstream(root + "/" + relative, std::ios::binary) << text;
    }
    void writePng(const std::string& relative, int width, int height) const
    {
        fs::create_directories(fs::path(root + "/" + relative).parent_path());
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(qRgba(10, 20, 30, 255));
        // A failed assertion here leaves this helper, not the test that called it; the test runs
        // on with the failure recorded.
        ASSERT_TRUE(image.save(QString::fromStdString(root + "/" + relative), "png"));
    }
    std::unique_ptr<KvCharMap> open(const std::string& relative) const
    {
        return std::unique_ptr<KvCharMap>(
            KvCharMap::createFromFile(relative, KvFileObject::s_defaultFileIoOption));
    }
    // Null means either that the path is not listed or that the entry is not an image, since the
    // cast of a null pointer is null too.
    KvImage* registered(const std::string& path) const
    {
        return dynamic_cast<KvImage*>(project.getResource(path));
    }

    // Initialised before the constructor body changes the current folder, so it holds the folder
    // to go back to.
    const std::string previousDir = KvPath::currentDirectory();
    const std::string root = kvtest::makeTempDir("charmap");
    // Declared after root, which it is built from. Fonts local to a test body end before this
    // member does, so the images listed here outlive the fonts pointing at them.
    kvtest::CellProject project{root};
};

TEST_F(CharMapTest, AFontFileReadsWithItsPageImages)
{
    auto font = open("fonts/sample.fnt");
    ASSERT_FALSE(font->missing);
    EXPECT_FALSE(font->isDirty());
    EXPECT_TRUE(font->isReadOnly());
    EXPECT_EQ(font->getFileName(), "fonts/sample.fnt");
    EXPECT_EQ(font->getDir().path().toStdString(), root + "/fonts");
    EXPECT_EQ(font->projRelPath(), "fonts/sample.fnt");
    EXPECT_EQ(KvCharMap::defaultFileExtension(), "fnt");
    EXPECT_EQ(KvCharMap::fileFilter(), "BMFont files (*.fnt)");

    EXPECT_EQ(font->getInfo()->getFace(), "Sample Sans");
    EXPECT_EQ(font->getCommon()->getLineHeight(), 19);
    EXPECT_EQ(font->getChars()->getCount(), 3);
    EXPECT_EQ(font->getChars()->getPage(u'B'), 1);
    EXPECT_EQ(*font->getChars()->getSrcRect(u'A'), QRect(1, 1, 9, 11));
    EXPECT_EQ(font->getChars()->getOffset(), QPoint(-1, 4));
    EXPECT_EQ(font->getKernings()->getCount(), 1);

    ASSERT_EQ(font->getPages()->getCount(), 2);
    KvImage* first = font->getPages()->getImage(0);
    KvImage* second = font->getPages()->getImage(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first, registered("fonts/sample_0.png"));
    EXPECT_EQ(second, registered("fonts/sample_1.png"));
    EXPECT_EQ(first->getSize(), KvPoint2(16, 16));
    EXPECT_EQ(second->getSize(), KvPoint2(8, 4));
    // One page holds the image. The project's listing does not add to the count, which is why it
    // is 1 and not 2.
    EXPECT_EQ(first->refCount(), 1);
    EXPECT_EQ(font->getPages()->page(1)->getSize(), KvPoint2(8, 4));
    EXPECT_EQ(font->getPages()->page(1)->getImagePath(), "fonts/sample_1.png");
    EXPECT_EQ(font->getPages()->getTexture(0), first->getTexture());

    // An absolute file path gives the same project-relative form.
    font->filePath = root + "/fonts/sample.fnt";
    EXPECT_EQ(font->projRelPath(), "fonts/sample.fnt");
}

TEST_F(CharMapTest, AMissingFontFileGivesAMissingCleanMap)
{
    // A file that cannot be read still gives an object, not null; callers have to look at missing.
    // The path asked for stays in filePath, while getFileName is empty.
    auto font = open("fonts/none.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->missing);
    EXPECT_FALSE(font->isDirty());
    EXPECT_EQ(font->filePath, "fonts/none.fnt");
    EXPECT_TRUE(font->getFileName().isEmpty());
    EXPECT_EQ(font->getPages()->getCount(), 0);
    EXPECT_TRUE(project.resources.empty());
}

TEST_F(CharMapTest, WithoutAProjectAFontWithPagesFailsCleanly)
{
    kvtest::LogLines log;
    std::unique_ptr<KvCharMap> font;
    {
        // The font loads inside these braces with no current project. The checks follow once the
        // fixture's project is back, and its empty list shows that nothing was registered there.
        kvtest::HookScope noProject(&KvSetCurrentProjectAccess, nullptr);
        font = open("fonts/sample.fnt");
    }
    EXPECT_TRUE(font->missing);
    EXPECT_FALSE(font->isDirty());
    EXPECT_EQ(font->getPages()->getImage(0), nullptr);
    EXPECT_TRUE(project.resources.empty());
    // An assertion, not an expectation, because back() on an empty vector is undefined.
    ASSERT_FALSE(log.lines.empty());
    EXPECT_NE(log.lines.back().find("fonts/sample.fnt"), std::string::npos);
}

TEST_F(CharMapTest, FontsNamingOnePageImageShareIt)
{
    // The copy lies in the same folder and names the same pages, so both fonts arrive at the same
    // resource paths.
    fs::copy_file(root + "/fonts/sample.fnt", root + "/fonts/other.fnt");
    auto a = open("fonts/sample.fnt");
    auto b = open("fonts/other.fnt");
    KvImage* image = a->getPages()->getImage(0);
    EXPECT_EQ(b->getPages()->getImage(0), image);
    EXPECT_EQ(image->refCount(), 2);
    // Two fonts with two pages each make four page entries, but just two images are listed.
    EXPECT_EQ(project.resources.size(), 2u);

    // Found in the project, the image is not read again: its file may be gone.
    fs::remove(root + "/fonts/sample_0.png");
    KvCharMapPage page;
    page.setDir(QDir(QString::fromStdString(root + "/fonts")));
    page.setFile("sample_0.png");
    EXPECT_TRUE(page.loadImage(&project));
    EXPECT_EQ(page.getImage(), image);
    // The third reference is this page's own, on top of one from each font.
    EXPECT_EQ(image->refCount(), 3);
    EXPECT_EQ(page.getSize(), KvPoint2(16, 16));
}

TEST_F(CharMapTest, AMissingPageImageGetsARegisteredBlankImage)
{
    kvtest::LogLines log;
    KvCharMapPage page;
    page.setDir(QDir(QString::fromStdString(root + "/fonts")));
    page.setFile("gone.png");
    // The load reports failure and still leaves the page with an image: an 8 by 8 one, marked
    // missing and listed under the path that was asked for. Users of the page therefore need no
    // null check after a failed load.
    EXPECT_FALSE(page.loadImage(&project));
    KvImage* image = page.getImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image, registered("fonts/gone.png"));
    EXPECT_TRUE(image->missing);
    EXPECT_EQ(image->getSize(), KvPoint2(8, 8));
    EXPECT_EQ(image->refCount(), 1);
    EXPECT_EQ(KvPath::currentDirectory(), root);
    EXPECT_FALSE(log.lines.empty());
}

TEST_F(CharMapTest, APageNameWithAFolderIsReadAndCopiedWithIt)
{
    // The page name is taken relative to the font's folder, so "sub/p0.png" in fonts/deep.fnt is
    // listed as "fonts/sub/p0.png".
    write("fonts/deep.fnt", "page id=0 file=\"sub/p0.png\"\nchar id=65 page=0\n");
    writePng("fonts/sub/p0.png", 4, 2);
    auto font = open("fonts/deep.fnt");
    ASSERT_FALSE(font->missing);
    KvImage* image = font->getPages()->getImage(0);
    EXPECT_EQ(image, registered("fonts/sub/p0.png"));
    EXPECT_EQ(image->getSize(), KvPoint2(4, 2));

    // The target folder must exist, as for any save; none is made.
    EXPECT_FALSE(font->saveToFile(root + "/out/deep.fnt", KvFileObject::s_defaultFileIoOption,
                                  true));
    EXPECT_FALSE(fs::exists(root + "/out"));
    fs::create_directories(root + "/out");
    EXPECT_TRUE(font->saveToFile(root + "/out/deep.fnt", KvFileObject::s_defaultFileIoOption,
                                 true));
    EXPECT_EQ(slurp(root + "/out/deep.fnt"), slurp(root + "/fonts/deep.fnt"));
    // The test made out but not out/sub, so the save creates folders below the target folder even
    // though it refuses to create the target folder itself.
    EXPECT_EQ(slurp(root + "/out/sub/p0.png"), slurp(root + "/fonts/sub/p0.png"));
}

TEST_F(CharMapTest, SavingElsewhereCopiesTheFontAndItsPages)
{
    auto font = open("fonts/sample.fnt");
    std::vector<std::pair<KvFileObject*, bool>> cleaned;
    bool ok = false;
    {
        // Records each clean or dirty notice sent during the save, to show which objects the save
        // touches.
        kvtest::HookScope cleanDirty(&KvFileObject::setCleanDirtyHook,
                                     [&](KvFileObject* o, bool clean) {
                                         cleaned.emplace_back(o, clean);
                                     });
        fs::create_directories(root + "/copy");
        ok = font->saveToFile(root + "/copy/renamed.fnt", KvFileObject::s_defaultFileIoOption,
                              true);
    }
    EXPECT_TRUE(ok);
    // The font's text is copied byte for byte under its new name, so the page images must keep
    // their old names to be found beside it.
    EXPECT_EQ(slurp(root + "/copy/renamed.fnt"), slurp(root + "/fonts/sample.fnt"));
    EXPECT_EQ(slurp(root + "/copy/sample_0.png"), slurp(root + "/fonts/sample_0.png"));
    EXPECT_EQ(slurp(root + "/copy/sample_1.png"), slurp(root + "/fonts/sample_1.png"));
    // One notice, for the font and with the clean flag set; copying the page images sends none.
    ASSERT_EQ(cleaned.size(), 1u);
    EXPECT_EQ(cleaned[0].first, font.get());
    EXPECT_TRUE(cleaned[0].second);
    // The map still stands for its own file.
    EXPECT_EQ(font->filePath, "fonts/sample.fnt");
}

TEST_F(CharMapTest, SavingOntoItselfCopiesNothing)
{
    auto font = open("fonts/sample.fnt");
    const auto before = fs::last_write_time(root + "/fonts/sample_0.png");
    // The default path stands for the font's own file, and the second path reaches that same file
    // once "./" and "fonts/.." are resolved. Both saves must succeed without writing.
    EXPECT_TRUE(font->saveToFile(KvFileObject::s_defaultFilePath,
                                 KvFileObject::s_defaultFileIoOption, false));
    EXPECT_TRUE(font->saveToFile("./fonts/../fonts/sample.fnt",
                                 KvFileObject::s_defaultFileIoOption, false));
    EXPECT_EQ(fs::last_write_time(root + "/fonts/sample_0.png"), before);
    // Counts the folder's entries: the font and its two images. A fourth would be a stray copy.
    EXPECT_EQ(std::distance(fs::directory_iterator(root + "/fonts"), fs::directory_iterator()),
              3);
}

TEST_F(CharMapTest, PageNamesThatLeaveTheFolderAreNotCopied)
{
    writePng("a/p.png", 2, 2);
    writePng("abs/q.png", 2, 2);
    // Three ways out of the folder a/b: "../p.png" is a/p.png, the second is absolute, and
    // "sub/../../p.png" is a/p.png again, because "sub/.." cancels out. All may be read, but
    // copied to out/x the first would land in out/p.png, outside the target folder.
    write("a/b/f.fnt", "page id=0 file=\"../p.png\"\npage id=1 file=\"" + root +
                           "/abs/q.png\"\npage id=2 file=\"sub/../../p.png\"\n");
    auto font = open("a/b/f.fnt");
    ASSERT_FALSE(font->missing);
    EXPECT_EQ(font->getPages()->getImage(0), registered("a/p.png"));

    fs::create_directories(root + "/out/x");
    kvtest::LogLines log;
    // The result is false because pages were left out, yet the font file itself is written.
    EXPECT_FALSE(
        font->saveToFile(root + "/out/x/f.fnt", KvFileObject::s_defaultFileIoOption, true));
    EXPECT_TRUE(fs::exists(root + "/out/x/f.fnt"));
    EXPECT_FALSE(fs::exists(root + "/out/p.png"));
    // The recursive walk counts folders too, so the two entries are out/x and out/x/f.fnt.
    EXPECT_EQ(std::distance(fs::recursive_directory_iterator(root + "/out"),
                            fs::recursive_directory_iterator()),
              2);
    int warnings = 0;
    // rfind with position 0 matches at the start of the line only, and the comparison adds 0 or 1.
    // One warning is expected for each of the three pages.
    for (const std::string& line : log.lines)
        warnings += line.rfind("2:Page image", 0) == 0;
    EXPECT_EQ(warnings, 3);
}

TEST_F(CharMapTest, AFailedCopyIsReported)
{
    // The image lost.png is never written, so there is nothing to copy for page 0 when the font is
    // saved.
    write("fonts/lost.fnt", "page id=0 file=\"lost.png\"\n");
    auto font = open("fonts/lost.fnt");
    fs::create_directories(root + "/out");
    // Starts after the font is opened, so the lines it collects come from the save and not from
    // the failed image load.
    kvtest::LogLines log;
    EXPECT_FALSE(font->saveToFile(root + "/out/lost.fnt", KvFileObject::s_defaultFileIoOption,
                                  true));
    EXPECT_TRUE(fs::exists(root + "/out/lost.fnt"));
    EXPECT_FALSE(log.lines.empty());

    auto gone = open("fonts/lost.fnt");
    // Removed after opening, so the map is loaded but its source file is gone by the time of the
    // save.
    fs::remove(root + "/fonts/lost.fnt");
    EXPECT_FALSE(gone->saveToFile(root + "/out/again.fnt", KvFileObject::s_defaultFileIoOption,
                                  true));
}

TEST_F(CharMapTest, ReloadTellsWhetherTheFileStillReads)
{
    auto font = open("fonts/sample.fnt");
    KvImage* image = font->getPages()->getImage(0);
    EXPECT_TRUE(font->reload(nullptr));

    fs::remove(root + "/fonts/sample.fnt");
    // Moves away from the project folder to show that reload leaves the current folder as the
    // caller had it, rather than setting it to the project's.
    KvPath::setCurrentDirectory(root + "/fonts");
    EXPECT_FALSE(font->reload(nullptr));
    EXPECT_EQ(KvPath::currentDirectory(), root + "/fonts");
    EXPECT_FALSE(font->reloading);
    // A failed reload keeps the earlier contents whole: face, characters, pages and even the same
    // image object. The map is not marked missing either, so the return value is the sign that the
    // file did not read.
    EXPECT_EQ(font->getInfo()->getFace(), "Sample Sans");
    EXPECT_EQ(font->getChars()->getCount(), 3);
    EXPECT_EQ(font->getPages()->getCount(), 2);
    EXPECT_EQ(font->getPages()->getImage(0), image);
    EXPECT_FALSE(font->missing);
}

TEST_F(CharMapTest, PagesAreMadeByIdOnDemand)
{
    auto font = open("fonts/sample.fnt");
    // Asking for an unknown id makes an empty page for it, so even a getter changes the count.
    EXPECT_EQ(font->getPages()->getImage(5), nullptr);
    EXPECT_EQ(font->getPages()->getTexture(5), nullptr);
    // The font has pages 0 and 1, and page 5 makes three. Ids between are not filled in, and the
    // second request for 5 found the page made by the first.
    EXPECT_EQ(font->getPages()->getCount(), 3);
    // Page 5 names no file, and that does not count as a failed reload.
    EXPECT_TRUE(font->getPages()->reload());
}

TEST_F(CharMapTest, AFontNamingAPageTwiceKeepsItsImage)
{
    // Both lines name page 0, so the second load finds the page already holding this image.
    // Letting go before taking it again would drop the count to zero and make the project remove
    // it.
    write("fonts/twice.fnt", "page id=0 file=\"sample_0.png\"\npage id=0 file=\"sample_0.png\"\n");
    auto font = open("fonts/twice.fnt");
    KvImage* image = font->getPages()->getImage(0);
    ASSERT_EQ(image, registered("fonts/sample_0.png"));
    // Taken once, not once per line.
    EXPECT_EQ(image->refCount(), 1);
    EXPECT_EQ(project.removed, 0);
}

TEST_F(CharMapTest, ClearingPagesLeavesTheirImagesInTheProject)
{
    auto font = open("fonts/sample.fnt");
    KvImage* image = font->getPages()->getImage(0);
    // Clearing drops the pages without giving back their references: the count stays at 1 and the
    // project goes on listing the image.
    font->clearPages();
    EXPECT_EQ(font->getPages()->getCount(), 0);
    EXPECT_EQ(registered("fonts/sample_0.png"), image);
    EXPECT_EQ(image->refCount(), 1);
}

TEST_F(CharMapTest, LettingGoOfTheLastReferenceRemovesTheImage)
{
    std::vector<KvObject*> dropped;
    KvSetRemoveObjectFromSourceTreeHook([&](KvObject* o) { dropped.push_back(o); });
    KvCharMapPage page;
    page.setDir(QDir(QString::fromStdString(root + "/fonts")));
    page.setFile("sample_1.png");
    ASSERT_TRUE(page.loadImage(&project));
    KvImage* image = page.getImage();

    // This page holds the sole reference, so setting null takes the count to zero, which removes
    // the image from the project and from the source tree.
    page.setImage(nullptr, nullptr, true);
    KvSetRemoveObjectFromSourceTreeHook(nullptr);
    EXPECT_EQ(page.getImage(), nullptr);
    EXPECT_EQ(registered("fonts/sample_1.png"), nullptr);
    EXPECT_EQ(project.removed, 1);
    // Compares addresses only. The project no longer lists the image, so nothing from here on may
    // read through the pointer.
    EXPECT_EQ(dropped, std::vector<KvObject*>{image});
    // Size and path are kept by the page itself and outlast the image; the texture goes with it.
    EXPECT_EQ(page.getSize(), KvPoint2(8, 4));
    EXPECT_EQ(page.getImagePath(), "fonts/sample_1.png");
    EXPECT_EQ(page.getTexture(), nullptr);
}

TEST_F(CharMapTest, ANewImageOfAnotherSizeIsReported)
{
    auto* small = new KvImage("fonts/sample_1.png");
    ASSERT_TRUE(small->load());
    // From here the project owns the image and deletes it if it is still listed at the end.
    project.addResource(small);
    auto* large = new KvImage("fonts/sample_0.png");
    ASSERT_TRUE(large->load());
    project.addResource(large);

    std::vector<std::pair<KvPoint2, KvPoint2>> changes;
    auto onSize = [&](KvCharMapPage*, KvPoint2& before, KvPoint2& after, bool* flag) {
        EXPECT_EQ(flag, nullptr);
        changes.emplace_back(before, after);
    };
    KvCharMapPage page;
    page.setImage(small, onSize, false);
    // The first image a page receives has no predecessor to differ from, so its size is not
    // reported as a change.
    EXPECT_TRUE(changes.empty());
    page.setImage(large, onSize, false);
    // Guards the indexing below. The callback gets the old size first and the new one second, here
    // 8 by 4 and then 16 by 16.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first, KvPoint2(8, 4));
    EXPECT_EQ(changes[0].second, KvPoint2(16, 16));
    EXPECT_EQ(page.getSize(), KvPoint2(16, 16));
    // Nobody held the small image any more.
    EXPECT_EQ(registered("fonts/sample_1.png"), nullptr);
}

// The page gives its image back to the project that lists it, whichever project is current.
TEST(CharMapPage, ReleasesItsImageIntoTheProjectThatListsIt)
{
    // Uses two real projects over one folder instead of the fixture, since the point is which of
    // them the image goes back to.
    const std::string dir = kvtest::makeTempDir("pages");
    KvProject owner(dir, "owner");
    KvProject other(dir, "other");
    auto* image = new KvImage("sample_1.png");
    owner.addResource(image);
    KvCharMapPage page;
    page.setImage(image, nullptr, false);
    page.setImage(image, nullptr, false); // the image it holds already: nothing changes
    EXPECT_EQ(image->refCount(), 1);

    // With the other project current, a release aimed at the current project would miss the owner
    // and leave the image listed there.
    setCurrentKvProject(&other);
    kvtest::LogLines log;
    page.setImage(nullptr, nullptr, false);
    // Cleared before the checks, so no pointer to a local project stays current after the test.
    setCurrentKvProject(nullptr);
    EXPECT_TRUE(owner.images().empty());
    EXPECT_EQ(owner.getNumOfResources(), 0);
    // The streamed front() is evaluated only when the check fails, that is, when there is a line
    // to show.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}
} // namespace

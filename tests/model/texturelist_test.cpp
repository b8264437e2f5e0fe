/*
 * Checks the texture list of a project, both inside the project and as a file of its own.
 * newTextureInfo only builds an entry with a path relative to the project, and addTextureInfo puts
 * it into the list. Removing takes an entry out without deleting it. The list holds plain
 * pointers, so the tests free the entries themselves, mostly through an Entries guard. Saving
 * numbers the entries by position, while loading appends them with the numbers found in the file.
 */
#include "model/project/texturelist.h"

#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"
#include "model/project/project.h"

#include "projecttestsupport.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace projecttest;

namespace {
// Deletes what a list still holds, as the undo records would.
struct Entries {
    explicit Entries(KvTextureList& list_) : list(list_) {}
    ~Entries()
    {
        for (TextureInfo* info : list.files)
            delete info;
        // The project's list outlives the guard, so it must not be left with pointers to deleted
        // entries.
        list.files.clear();
    }
    KvTextureList& list;
};

std::vector<std::string> pathNames(const KvTextureList& list)
{
    std::vector<std::string> names;
    for (const TextureInfo* info : list.files)
        names.push_back(info->pathName);
    return names;
}

// Reads a "files" element held by a root of any name.
void readInto(KvTextureList& list, const std::string& path)
{
    KvXmlIArchive ar;
    // A failing ASSERT leaves only this helper; the calling test goes on with the list as it is.
    ASSERT_TRUE(ar.loadFromFile(path));
    ASSERT_TRUE(ar.getRootTag());
    EXPECT_TRUE(list.load(ar, 0));
}

class TextureListTest : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        // The base class provides the directory, so its SetUp has to run before the project is
        // built on it.
        project = std::make_unique<KvProject>(dir, "p");
    }
    KvTextureList& list() { return project->textureList(); }
    TextureInfo* add(const std::string& rel)
    {
        TextureInfo* info = list().newTextureInfo(dir + "/" + rel, nullptr);
        list().addTextureInfo(info);
        return info;
    }

    std::unique_ptr<KvProject> project;
};
} // namespace

TEST_F(TextureListTest, SavingNumbersTheEntriesFromZero)
{
    const std::string path = dir + "/list.kvte";
    {
        KvXmlOArchive ar(path);
        ar.createRootTag("KelvoraTextureList", "", "2.02.00");
        EXPECT_TRUE(list().save(ar, 0));
        ASSERT_TRUE(ar.saveToFile());
    }
    const std::string empty = kvtest::readFile(path);
    // An empty list still writes its element, and reading that element back is no error.
    EXPECT_NE(empty.find("<files />"), std::string::npos) << empty;
    KvTextureList none;
    readInto(none, path);
    EXPECT_TRUE(none.files.empty());

    TextureInfo* first = add("images/a.png");
    TextureInfo* second = add("images/b.png");
    TextureInfo* third = add("c.png");
    // Once removed, the entry belongs to the caller, who has to delete it.
    EXPECT_TRUE(list().removeTextureInfo(first));
    delete first;
    {
        KvXmlOArchive ar(path);
        ar.createRootTag("KelvoraTextureList", "", "2.02.00");
        list().save(ar, 0);
        ASSERT_TRUE(ar.saveToFile());
    }
    // Saving stores the new numbers in the entries as well as in the file: with a.png gone, b.png
    // becomes 0 and c.png becomes 1.
    EXPECT_EQ(second->index, 0);
    EXPECT_EQ(third->index, 1);
    const std::string text = kvtest::readFile(path);
    EXPECT_NE(text.find("<files>\n\t\t<value>\n\t\t\t<PathName>images/b.png</PathName>\n"
                        "\t\t\t<index>0</index>\n\t\t\t<flags>0</flags>\n\t\t</value>\n"
                        "\t\t<value>\n\t\t\t<PathName>c.png</PathName>\n\t\t\t<index>1</index>\n"),
              std::string::npos)
        << text;
    Entries cleanup(list());
}

TEST_F(TextureListTest, EntriesMatchWithoutTheirExtension)
{
    Entries cleanup(list());
    add("images/a.png");
    EXPECT_TRUE(list().exists(dir + "/images/a.png"));
    // Only the extension is left out of the comparison. The folder still counts, so a.png in
    // another folder or directly in the project directory does not match.
    EXPECT_TRUE(list().exists(dir + "/images/a.jpg"));
    EXPECT_FALSE(list().exists(dir + "/other/a.png"));
    EXPECT_FALSE(list().exists(dir + "/images/b.png"));
    EXPECT_FALSE(list().exists(dir + "/a.png"));
}

TEST_F(TextureListTest, NewEntriesAreNamedAfterTheirFile)
{
    // An entry that was not added to the list belongs to the caller, hence the unique_ptr.
    std::unique_ptr<TextureInfo> plain(list().newTextureInfo(dir + "/images/tex", nullptr));
    // The dot is put in even when the file has no extension, which leaves the name with a dot at
    // its end.
    EXPECT_EQ(plain->name(), "tex.");
    EXPECT_EQ(plain->pathName, "images/tex");
    EXPECT_EQ(plain->fullPathName, dir + "/images/tex");
    EXPECT_EQ(plain->index, 0);
    EXPECT_EQ(plain->flags, 0);
    EXPECT_FALSE(plain->isDirty());
    EXPECT_EQ(plain->fullPath(), dir + "/images/tex");
    EXPECT_TRUE(list().files.empty());

    std::unique_ptr<TextureInfo> dotted(list().newTextureInfo(dir + "/a.b.png", nullptr));
    EXPECT_EQ(dotted->name(), "a.b.png");

    // An entry made directly starts with index -1, whereas newTextureInfo has set 0 above.
    TextureInfo fresh;
    EXPECT_FALSE(fresh.isDirty());
    EXPECT_EQ(fresh.index, -1);
    EXPECT_EQ(fresh.pathName, "");
}

TEST_F(TextureListTest, RemovingGoesByPathName)
{
    Entries cleanup(list());
    add("a.png");
    TextureInfo* listed = add("b.png");
    // A different object with the same path is enough to remove the listed entry. That entry
    // leaves the list but stays allocated, so the test deletes it through its own pointer.
    TextureInfo lookalike;
    lookalike.pathName = "b.png";
    EXPECT_TRUE(list().removeTextureInfo(&lookalike));
    EXPECT_EQ(pathNames(list()), std::vector<std::string>{"a.png"});
    delete listed;
    // With no such path left, removing returns false and the list stays as it is.
    EXPECT_FALSE(list().removeTextureInfo(&lookalike));
    EXPECT_EQ(pathNames(list()), std::vector<std::string>{"a.png"});
}

TEST_F(TextureListTest, LoadingAppendsWhateverTheChildrenAreNamed)
{
    Entries cleanup(list());
    add("x.png");
    add("y.png");
    const std::string path = dir + "/in.xml";
    kvtest::writeFile(path,
                      "<Any><files>"
                      "<value><PathName>img/a.b.png</PathName><index>4</index><flags>2</flags>"
                      "</value><entry><PathName>c.png</PathName><index>1</index><flags>0</flags>"
                      "</entry><value/></files></Any>");
    kvtest::LogLines log;
    readInto(list(), path);
    ASSERT_EQ(pathNames(list()),
              (std::vector<std::string>{"x.png", "y.png", "img/a.b.png", "c.png", ""}));
    const TextureInfo* first = list().files[2];
    EXPECT_EQ(first->name(), "a.b.png");
    // The number comes from the file as it stands: 4, although the entry sits at position 2.
    // Loading does not renumber.
    EXPECT_EQ(first->index, 4);
    EXPECT_EQ(first->flags, 2);
    // The file holds only the path name, index and flags, so the image and the full path stay
    // unset after loading.
    EXPECT_EQ(first->image, nullptr);
    EXPECT_EQ(first->fullPathName, "");
    // The empty child still becomes an entry, with the defaults of a new TextureInfo. Its missing
    // PathName, index and flags account for the three warnings.
    const TextureInfo* bare = list().files[4];
    EXPECT_EQ(bare->index, -1);
    EXPECT_EQ(bare->flags, 0);
    EXPECT_EQ(log.lines.size(), 3u) << "one warning per missing element";

    // A root without a files element loads successfully and adds nothing; readInto expects true
    // from load here too.
    kvtest::writeFile(path, "<Any><other/></Any>");
    readInto(list(), path);
    EXPECT_EQ(list().files.size(), 5u);
}

TEST_F(TextureListTest, AFileOfItsOwn)
{
    EXPECT_EQ(KvTextureList::defaultFileExtension(), "kvte");
    EXPECT_EQ(list().getDefaultFileExtension(), "kvte");
    EXPECT_EQ(KvTextureList::fileFilter(), "texture List files (*.kvte)");
    EXPECT_EQ(list().getFileFilter(), "texture List files (*.kvte)");

    KvTextureList own;
    // The parent project supplies the directory that projRelPath cuts off the file path. A path
    // that is already relative comes back unchanged.
    own.parent = project.get();
    own.filePath = dir + "/lists/own.kvte";
    EXPECT_EQ(own.projRelPath(), "lists/own.kvte");
    own.filePath = "lists/rel.kvte";
    EXPECT_EQ(own.projRelPath(), "lists/rel.kvte");
    own.filePath = dir + "/own.kvte";
    Entries cleanup(own);
    own.addTextureInfo(own.newTextureInfo(dir + "/t/a.png", nullptr));

    KvSetEditorVersionToSave(KvEditorVersionId::v6_0);
    // With the default path constant the list is written to its own filePath, which the next line
    // reads.
    ASSERT_TRUE(own.saveToFile(KvFileObject::s_defaultFilePath, KvFileIoOption(), true));
    const std::string text = kvtest::readFile(own.filePath);
    EXPECT_NE(text.find("<KelvoraTextureList version=\"2.00.00\" editorVersion=\""),
              std::string::npos)
        << text;
    EXPECT_EQ(rootChildren(own.filePath), std::vector<std::string>{"files"});

    std::unique_ptr<KvTextureList> read(
        KvTextureList::createFromFile(own.filePath, KvFileIoOption()));
    // Declared after the list it cleans, so it is destroyed first and finds the list still alive.
    Entries readCleanup(*read);
    EXPECT_EQ(pathNames(*read), std::vector<std::string>{"t/a.png"});
    EXPECT_FALSE(read->missing);

    // createFromFile returns an object, owned by the caller, even when it cannot load. Failure
    // shows in the missing flag, both for a file that does not exist and for one that is not XML,
    // and such a list is not dirty.
    std::unique_ptr<KvTextureList> absent(
        KvTextureList::createFromFile(dir + "/absent.kvte", KvFileIoOption()));
    EXPECT_TRUE(absent->missing);
    EXPECT_FALSE(absent->isDirty());
    EXPECT_TRUE(absent->files.empty());

    kvtest::writeFile(dir + "/broken.kvte", "not XML");
    std::unique_ptr<KvTextureList> broken(
        KvTextureList::createFromFile(dir + "/broken.kvte", KvFileIoOption()));
    EXPECT_TRUE(broken->missing);
    EXPECT_FALSE(broken->isDirty());
}

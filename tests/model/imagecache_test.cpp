/*
 * Follows images from file to shared bitmap and texture and back to release. Loading takes a
 * counted hold on an entry of the one KvBitmapCacheMng, and asks the installed texture manager, if
 * there is one, for a texture; releasing gives the hold back. FakeTextureManager plays the OpenGL
 * side, and its upload() ends the wait of images whose texture is new. The cache, the installed
 * manager and the load option are global, so tests install the manager before loading and the
 * fixture resets the option afterwards.
 */
#include "model/image/bgimage.h"
#include "model/image/bitmap.h"
#include "model/image/bitmapcache.h"
#include "model/image/image.h"
#include "model/image/imagetexture.h"

#include "foundation/qtsupport/translations.h"

#include "cellprojectfixture.h"
#include "support/loglines.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {
// Records which images use it and counts its own deletion in an int of the creator, which must
// outlive the texture.
class FakeTexture : public KvImageTexture {
public:
    explicit FakeTexture(int* deleted) : m_deleted(deleted) {}
    ~FakeTexture() override { ++*m_deleted; }
    void addImage(KvBgImage* image) override { users.push_back(image); }
    void removeImage(KvBgImage* image) override
    {
        users.erase(std::remove(users.begin(), users.end(), image), users.end());
    }
    KvPoint2 getTexSize() const override { return KvPoint2(64, 32); }

    std::vector<KvBgImage*> users;

private:
    int* m_deleted;
};

// Makes textures and "uploads" them when asked, as the OpenGL layer's next run would.
class FakeTextureManager : public KvImageTextureManager {
public:
    // Construction installs the manager globally and destruction leaves none installed, rather
    // than the previous one, so only one may exist at a time. Tests declare it before their
    // images, which are therefore destroyed while it is still there.
    FakeTextureManager() { KvSetImageTextureManager(this); }
    ~FakeTextureManager() override { KvSetImageTextureManager(nullptr); }

    // The asking image is registered here as the first user, which is how upload() later reaches
    // it. A refusal returns null and leaves nothing pending.
    KvImageTexture* newTexture(KvBgImage* image) override
    {
        if (refuse)
            return nullptr;
        auto* texture = new FakeTexture(&deleted);
        texture->addImage(image);
        pending.push_back(texture);
        return texture;
    }
    void deleteTexture(KvImageTexture* texture) override
    {
        // Taken off the list before the delete, or upload() would walk into a freed texture.
        pending.erase(std::remove(pending.begin(), pending.end(), texture), pending.end());
        delete texture;
    }
    // Tells the users of each pending texture that it is ready, then forgets the textures so that
    // a second call notifies no one twice. The callback must not change the user list, which is
    // being iterated.
    void upload()
    {
        for (FakeTexture* texture : pending)
            for (KvBgImage* user : texture->users)
                user->OnTextureLoadFinished();
        pending.clear();
    }

    bool refuse = false;
    int deleted = 0;
    std::vector<FakeTexture*> pending;
};

class ImageCache : public ::testing::Test {
protected:
    // Message texts are loaded once for the suite; the test of a missing file compares one of
    // them.
    static void SetUpTestSuite() { qtliblayer::KvLoadTextTranslations(1); }
    // The option is static, so a test that sets it to 1 would otherwise switch off textures for
    // the tests after it.
    void TearDown() override { KvBgImage::m_iLoadOption = 0; }

    std::string writePng(const std::string& name, QColor colour, int width = 4, int height = 2)
    {
        QImage image(width, height, QImage::Format_RGBA8888);
        image.fill(colour);
        const std::string file = dir + "/" + name;
        EXPECT_TRUE(image.save(QString::fromStdString(file), "png"));
        return file;
    }

    // Only sets the path; the file is not read before load().
    static std::unique_ptr<KvBgImage> background(const std::string& path)
    {
        auto image = std::make_unique<KvBgImage>();
        image->filePath = path;
        return image;
    }

    // One cache serves the whole process, so a hold that is never released stays visible to later
    // tests.
    KvBitmapCacheMng& cache = KvBitmapCacheMng::GetSelf();
    std::string dir = kvtest::makeTempDir("imagecache");
};
} // namespace

TEST_F(ImageCache, ImagesOfOneFileShareBitmapAndTextureUntilTheLastRelease)
{
    FakeTextureManager manager;
    const std::string file = writePng("shared.png", Qt::red);
    auto first = background(file);
    auto second = background(file);

    EXPECT_TRUE(first->load());
    EXPECT_TRUE(first->isBusy()); // the new texture waits for its upload
    EXPECT_TRUE(second->load());
    // The second image joins a texture that already exists, so it does not wait, even though
    // upload() has not run yet.
    EXPECT_FALSE(second->isBusy());
    manager.upload();
    EXPECT_FALSE(first->isBusy());

    ASSERT_NE(first->getBitmap(), nullptr);
    EXPECT_EQ(first->getBitmap(), second->getBitmap());
    EXPECT_EQ(first->getTexture(), second->getTexture());
    KvBitmapCache* entry = cache.find(first->getBitmapName());
    ASSERT_NE(entry, nullptr);
    // One hold per loaded image; the texture adds none.
    EXPECT_EQ(entry->referenceCount, 2);
    const auto* texture = static_cast<FakeTexture*>(first->getTexture());
    EXPECT_EQ(texture->users.size(), 2u);

    // Copied while the image is loaded, to look the entry up after the releases.
    const std::string name = first->getBitmapName();
    first->release();
    EXPECT_FALSE(first->isValid());
    EXPECT_EQ(first->getBitmap(), nullptr);
    ASSERT_NE(cache.find(name), nullptr);
    EXPECT_EQ(cache.find(name)->referenceCount, 1);
    EXPECT_EQ(manager.deleted, 0);
    // The remaining holder still reads the shared bitmap.
    EXPECT_EQ(second->getWidth(), 4);

    second->release();
    EXPECT_EQ(cache.find(name), nullptr);
    // The last release drops the entry and hands its texture to the manager, which deletes it.
    EXPECT_EQ(manager.deleted, 1);
}

TEST_F(ImageCache, WithoutTextureManagerAGoodBitmapIsAGoodLoad)
{
    auto image = background(writePng("nogui.png", Qt::blue));
    EXPECT_TRUE(image->load());
    EXPECT_TRUE(image->isValid());
    EXPECT_FALSE(image->isBusy());
    EXPECT_FALSE(image->missing);
    EXPECT_EQ(image->getTexture(), nullptr);
    EXPECT_EQ(image->getSize(), KvPoint2(4, 2));
    EXPECT_EQ(image->getBPP(), 32);
    EXPECT_EQ(image->getSourceFileBPP(), 32);
    // 4 pixels of 4 bytes make a row of 16 bytes. In RGBA order the byte at index 2 is blue, hence
    // 255 below.
    EXPECT_EQ(image->getpitch(), 16);
    EXPECT_EQ(image->mapbits()[2], 255);
}

// A font page's loader and the texture upload ask one image for its size at once; under the
// thread checker a write behind the asking is a race.
TEST_F(ImageCache, TwoThreadsAskTheSizeAtOnce)
{
    auto image = background(writePng("twothreads.png", Qt::blue));
    // Loaded before the second thread starts, so both threads only ask.
    ASSERT_TRUE(image->load());
    const auto ask = [&image] {
        for (int i = 0; i < 2000; ++i)
            if (!(image->getSize() == KvPoint2(4, 2)))
                return false;
        return true;
    };
    bool otherSaw = false;
    std::thread other([&] { otherSaw = ask(); });
    const bool thisSaw = ask();
    // otherSaw is written by the other thread and may be read only after the join.
    other.join();
    EXPECT_TRUE(otherSaw);
    EXPECT_TRUE(thisSaw);
}

TEST_F(ImageCache, RefusedTextureFailsTheLoadButKeepsTheBitmap)
{
    FakeTextureManager manager;
    manager.refuse = true;
    auto image = background(writePng("refused.png", Qt::blue));
    // The load reports failure for want of a texture, yet the bitmap is usable. The image is not
    // busy either, since no upload will ever come to end the wait.
    EXPECT_FALSE(image->load());
    EXPECT_TRUE(image->isValid());
    EXPECT_FALSE(image->isBusy());
}

TEST_F(ImageCache, BitmapsOnlyMakeNoTexture)
{
    FakeTextureManager manager;
    // With option 1 the manager is installed but never asked, so nothing becomes pending.
    KvBgImage::m_iLoadOption = 1;
    auto image = background(writePng("only.png", Qt::blue));
    EXPECT_TRUE(image->load());
    EXPECT_EQ(image->getTexture(), nullptr);
    EXPECT_TRUE(manager.pending.empty());
}

TEST_F(ImageCache, MissingFileGivesAPlaceholderOfTheBaseSize)
{
    kvtest::LogLines log;
    auto image = background(dir + "/absent.png");
    // A zero in the base size falls back to 8 while the other side is kept: (0, 32) gives a
    // placeholder of 8 x 32, filled with opaque magenta.
    image->setLoadBaseSize(KvPoint2(0, 32));
    EXPECT_FALSE(image->load());
    EXPECT_TRUE(image->missing);
    EXPECT_FALSE(image->isValid());
    EXPECT_FALSE(image->isBusy());
    EXPECT_EQ(image->getSize(), KvPoint2(8, 32));
    const uint8_t* p = image->mapbits();
    EXPECT_TRUE(p[0] == 255 && p[1] == 0 && p[2] == 255 && p[3] == 255);
    const std::string expected = "3:File could not be found.";
    EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [&](const std::string& line) {
        // rfind at position 0 tests for a prefix; the file name may stand anywhere in the same
        // line.
        return line.rfind(expected, 0) == 0 && line.find("absent.png") != std::string::npos;
    }));
}

TEST_F(ImageCache, FailedNameStaysFailedForTheNextImage)
{
    kvtest::LogLines log;
    const std::string file = dir + "/broken.png";
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the load.
    std::ofstream(file, std::ios::binary) << "not a png";
    auto first = background(file);
    auto second = background(file);
    EXPECT_FALSE(first->load());
    // The file exists but cannot be decoded, so the load fails without marking the image missing.
    EXPECT_FALSE(first->missing);
    EXPECT_FALSE(second->load());
    EXPECT_FALSE(second->isValid());
    EXPECT_FALSE(second->missing);
    // Both images hold the same placeholder, which is 8 x 8 when no base size was set.
    EXPECT_EQ(first->getBitmap(), second->getBitmap());
    EXPECT_EQ(second->getSize(), KvPoint2(8, 8));
    // The failure is reported once, by the load that found it.
    EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                            [](const std::string& line) { return line.rfind("3:", 0) == 0; }),
              1);
}

TEST_F(ImageCache, PremultipliedUseHasAnEntryOfItsOwn)
{
    kvtest::CellProject project(dir);
    project.projectSettings.convertImageToPMA = true;
    writePng("sheet.png", QColor(200, 100, 50, 128));
    KvImage texture("sheet.png");
    auto plain = background(dir + "/sheet.png");
    EXPECT_TRUE(texture.load());
    EXPECT_TRUE(plain->load());
    // Premultiplying changes pixels in place, so the project image needs a separate entry; with a
    // shared one, plain would darken too.
    EXPECT_EQ(texture.getBitmapName(), plain->getBitmapName() + "@PreBlendAlpha");
    EXPECT_TRUE(KvBgImage::m_bLoadUsePreMult);
    EXPECT_NE(texture.getBitmap(), plain->getBitmap());

    texture.MultipliedAlpha();
    // The second call must do nothing. 200 * 128 / 255 gives 100, and applying it again would give
    // about 50.
    texture.MultipliedAlpha();
    const uint8_t* p = texture.mapbits();
    EXPECT_EQ(std::vector<int>(p, p + 4), (std::vector<int>{100, 50, 25, 128}));
    p = plain->mapbits();
    EXPECT_EQ(std::vector<int>(p, p + 4), (std::vector<int>{200, 100, 50, 128}));

    // Released first, so that the next load picks its entry anew under the changed option.
    texture.release();
    KvBgImage::m_iLoadOption = 1;
    EXPECT_TRUE(texture.load());
    EXPECT_EQ(texture.getBitmapName(), plain->getBitmapName() + "@BaseImageOnly");
    texture.MultipliedAlpha();
    // Under the bitmap-only option the call leaves the image unpremultiplied.
    EXPECT_FALSE(texture.isPremultiplied());
}

TEST_F(ImageCache, ImageResolvesItsPathInTheProjectsImageFolder)
{
    kvtest::CellProject project(dir);
    project.imageDir = "images";
    ASSERT_TRUE(KvPath::createDirectory(dir + "/images"));
    writePng("images/a.png", Qt::green);
    KvImage image("a.png");
    EXPECT_EQ(image.GetFullPath(), dir + "/images/a.png");
    EXPECT_EQ(image.projRelPath(), "images/a.png");
    EXPECT_TRUE(image.load());
    EXPECT_EQ(image.getWidth(), 4);

    // An absolute path is taken as it is; the image folder is not put in front of it again.
    KvImage absolute(dir + "/images/a.png");
    EXPECT_EQ(absolute.GetFullPath(), dir + "/images/a.png");
}

TEST_F(ImageCache, ReloadReadsTheFileAgainOnlyWhenNoOneElseHoldsIt)
{
    const std::string file = writePng("changing.png", Qt::red);
    auto image = background(file);
    auto other = background(file);
    image->load();
    other->load();
    writePng("changing.png", Qt::blue, 6, 6);

    EXPECT_TRUE(image->reload(nullptr));
    // The other image still holds the entry, so the reload succeeds with the old 4 pixel wide
    // bitmap. Once that hold is gone, the same call drops the entry and reads the new 6 x 6 file.
    EXPECT_EQ(image->getWidth(), 4);
    other->release();
    EXPECT_TRUE(image->reload(nullptr));
    EXPECT_EQ(image->getWidth(), 6);
}

TEST_F(ImageCache, PowersOfTwo)
{
    // The last two arguments bound the exponent: 131072 is 2^17 and exceeds 16, while 1 is 2^0 and
    // falls below a lower bound of 1. An upper value of 0 does not refuse 65536.
    EXPECT_TRUE(KvIsPowerOfTwo(1, 0, 16));
    EXPECT_TRUE(KvIsPowerOfTwo(65536, 0, 0));
    EXPECT_FALSE(KvIsPowerOfTwo(131072, 0, 16));
    EXPECT_FALSE(KvIsPowerOfTwo(0, 0, 16));
    EXPECT_FALSE(KvIsPowerOfTwo(1, 1, 16));
    EXPECT_FALSE(KvIsPowerOfTwo(12, 0, 16));

    KvImage released;
    // An image that was never loaded answers false here, whereas getWidth() ends the process.
    EXPECT_FALSE(released.isPowerOfTwo());
    KvImage square(writePng("pot.png", Qt::red, 4, 8));
    square.load();
    // Each side is judged by itself, so 4 x 8 passes without being square and 3 x 8 fails on its
    // width.
    EXPECT_TRUE(square.isPowerOfTwo());
    KvImage odd(writePng("npot.png", Qt::red, 3, 8));
    odd.load();
    EXPECT_FALSE(odd.isPowerOfTwo());
}

TEST_F(ImageCache, ImageObjectsStartCleanAndReadOnly)
{
    KvBgImage image;
    EXPECT_FALSE(image.isDirty());
    EXPECT_TRUE(image.isReadOnly());
    EXPECT_EQ(image.getDefaultFileExtension(), "png");
    EXPECT_EQ(image.getFileFilter(), KvBitmap::fileFilter());
}

// GoogleTest runs suites whose name ends in DeathTest first, and the block runs in a child
// process, so the abort does not touch the other tests.
TEST(ImageCacheDeathTest, SizeWithoutBitmapIsAProgrammingError)
{
    EXPECT_DEATH(
        {
            kvtest::LogLines log;
            KvBgImage image;
            image.getWidth();
        },
        "must exist->bitmap");
}

// Works on the cache directly, without images or a manager. An unknown name gives null or false
// and creates no entry.
TEST(BitmapCacheEntries, CountsAndTextures)
{
    KvBitmapCacheMng& cache = KvBitmapCacheMng::GetSelf();
    const std::string name = "entry-test";
    EXPECT_EQ(cache.GetBitmap(name), nullptr);
    EXPECT_FALSE(cache.RemoveBitmap(name));
    EXPECT_FALSE(cache.SetTexture(name, nullptr));

    auto* bitmap = new KvBitmap(1, 1);
    EXPECT_TRUE(cache.AddBitmap(name, bitmap));
    // False means the name was already there, not that the call had no effect: the count still
    // rises to 2, so two removals are needed.
    EXPECT_FALSE(cache.AddBitmap(name, bitmap));
    EXPECT_EQ(cache.GetBitmap(name), bitmap);
    EXPECT_EQ(cache.find(name)->referenceCount, 2);

    int deleted = 0;
    auto* texture = new FakeTexture(&deleted);
    EXPECT_TRUE(cache.SetTexture(name, texture));
    // A second texture for the entry is refused, and setting one never changes the count.
    EXPECT_FALSE(cache.SetTexture(name, texture));
    EXPECT_EQ(cache.GetTexture(name), texture);
    EXPECT_EQ(cache.find(name)->referenceCount, 2);

    // The count goes from 2 to 1, so the texture stays; the next removal takes the last hold and
    // the entry with it. The test itself deletes neither bitmap nor texture.
    EXPECT_TRUE(cache.RemoveBitmap(name));
    EXPECT_EQ(deleted, 0);
    EXPECT_TRUE(cache.RemoveBitmap(name));
    // Without a texture manager the entry deletes its texture itself.
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(cache.find(name), nullptr);
}

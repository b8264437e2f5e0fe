/*
 * Drives the manager that turns images into GL textures, and reads the results back from GL.
 * newTexture registers a texture for an image and queues it, from whichever thread asks; run, send
 * and resend then do the upload on the thread that has the GL context. Delete calls remove both
 * the registration and the GL texture, while invalidating drops registrations and leaves textures
 * of in-memory images to the caller. The manager is one shared instance, so the fixture destroys
 * it after each of its tests and the counts checked here start from nothing.
 */
#include <GL/glew.h>

#include "playback/opengl/opengltexture.h"
#include "playback/opengl/glcurrent.h"

#include "foundation/hooks/hookmanager.h"
#include "model/image/bgimage.h"
#include "model/image/bitmapcache.h"
#include "model/image/imagetexture.h"
#include "model/project/project.h"
#include "model/settings/projectsettings.h"
#include "support/gltest.h"
#include "support/loglines.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {
class OpenGLTexture : public kvtest::GlTest {
protected:
    void TearDown() override
    {
        // Goes before the base class teardown, so the manager's textures are deleted while the GL
        // fixture is still up. The bitmap cache test has already destroyed the manager by then, so
        // a second destroy must do no harm.
        KvOpenGLTextureManager::destroy();
        GlTest::TearDown();
    }
    KvOpenGLTextureManager& mng() { return *KvOpenGLTextureManager::instance(); }
};

// Every texel different, alpha from the column.
QImage pattern(int w, int h)
{
    QImage image(w, h, QImage::Format_RGBA8888);
    // Alpha falls from 255 to 128 and starts over every 128 columns; column 130 gives 255 - 2 =
    // 253. It never reaches 0, which keeps image texels distinct from the zero padding that
    // allZero looks for.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(x & 0xff, y & 0xff, (x + y) & 0xff, 255 - (x & 0x7f)));
    return image;
}

bool allZero(const QImage& image, QRect area)
{
    // QRect's bottom() and right() are the last row and column inside the area, hence <=.
    // QRect(300, 0, 212, 256) ends at column 511 and row 255.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != 0)
                return false;
    return true;
}
} // namespace

TEST_F(OpenGLTexture, SidesArePaddedToPowersOfTwo)
{
    // Each side is rounded up on its own: 300 becomes 512 and 200 becomes 256, while in 256x3 only
    // the height grows, to 4. pot holds only when both sides need no padding, and a side of 1
    // counts as a power of two.
    struct Case {
        int w, h, texW, texH;
        bool pot;
    } cases[] = {{300, 200, 512, 256, false}, {256, 256, 256, 256, true}, {1, 1, 1, 1, true},
                 {256, 3, 256, 4, false}};
    for (const Case& c : cases) {
        QImage pixels = pattern(c.w, c.h);
        KvOpenGLImage image(&pixels);
        KvOpenGLTexture* t = mng().newTexture(&image);
        EXPECT_EQ(t->getTexWidth(), c.texW);
        EXPECT_EQ(t->getTexHeight(), c.texH);
        EXPECT_EQ(t->isPOT(), c.pot) << c.w << "x" << c.h;
        EXPECT_EQ(t->getImgWidth(), c.w);
        // Registering makes no GL name; that waits for the upload.
        EXPECT_EQ(t->glTexName(), KvOpenGLTexture::kNoName);
        EXPECT_TRUE(mng().deleteTexture(t));
    }
}

TEST_F(OpenGLTexture, RunUploadsTheImageTopLeftWithZerosAroundIt)
{
    QImage pixels = pattern(300, 200);
    KvOpenGLImage image(&pixels);
    KvOpenGLTexture* t = mng().newTexture(&image);
    EXPECT_EQ(mng().queuedCount(), 1u);
    // Asking again for a registered image returns the same texture and does not queue it twice.
    EXPECT_EQ(mng().newTexture(&image), t);
    EXPECT_EQ(mng().queuedCount(), 1u);
    EXPECT_EQ(mng().getTexture(&image), t);

    // One run empties the queue, gives the texture its GL name and clears the image's busy state.
    EXPECT_TRUE(mng().run());
    EXPECT_EQ(mng().queuedCount(), 0u);
    ASSERT_NE(t->glTexName(), KvOpenGLTexture::kNoName);
    EXPECT_TRUE(t->isValid());
    EXPECT_FALSE(image.isBusy());

    const QImage tex = kvtest::readTexture(t->glTexName(), 512, 256);
    EXPECT_EQ(tex.copy(0, 0, 300, 200), pixels);
    // The strip to the right is 512 - 300 = 212 wide over the full height, and the one below the
    // image is 256 - 200 = 56 high. Together with the image they cover the whole texture.
    EXPECT_TRUE(allZero(tex, QRect(300, 0, 212, 256)));
    EXPECT_TRUE(allZero(tex, QRect(0, 200, 300, 56)));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // Uploading again refills the same padded copy from the image as it is now.
    const uint8_t* copy = t->paddedCopy();
    // The image was given the address of pixels, so assigning to pixels changes what the next
    // upload reads. Mirroring left to right makes stale texels show up in the comparison.
    pixels = pattern(300, 200).mirrored(true, false);
    mng().resend(t);
    EXPECT_EQ(t->paddedCopy(), copy);
    const QImage again = kvtest::readTexture(t->glTexName(), 512, 256);
    EXPECT_EQ(again.copy(0, 0, 300, 200), pixels);
    EXPECT_TRUE(allZero(again, QRect(300, 0, 212, 256)));
}

TEST_F(OpenGLTexture, AnErrorLeftByEarlierDrawingDoesNotFailTheUpload)
{
    QImage pixels = pattern(8, 8);
    KvOpenGLImage image(&pixels);
    KvOpenGLTexture* t = mng().newTexture(&image);
    glEnable(0x1234); // no such capability
    // Proves that the bad glEnable does raise an error. Reading the error also clears it, so the
    // call is repeated to leave one pending for run.
    ASSERT_NE(glGetError(), GLenum(GL_NO_ERROR));
    glEnable(0x1234);
    kvtest::LogLines log;
    mng().run();
    // The streamed front() is evaluated only if the expectation fails, that is, when there is a
    // line to show.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    EXPECT_TRUE(t->isValid());
    EXPECT_EQ(kvtest::readTexture(t->glTexName(), 8, 8), pixels);
}

TEST_F(OpenGLTexture, SendUploadsOnceAndResendAgain)
{
    QImage pixels(4, 4, QImage::Format_RGBA8888);
    pixels.fill(QColor(10, 20, 30, 255));
    KvOpenGLImage image(&pixels);
    KvOpenGLTexture* t = mng().newTexture(&image);
    t->setGroup(1);
    mng().send(t);
    const unsigned name = t->glTexName();
    pixels.fill(QColor(40, 50, 60, 255));
    // The pixels have changed, but a texture that was already sent is left alone: same name, old
    // colour. Only the resend below picks up the new colour.
    mng().send(t);
    EXPECT_EQ(t->glTexName(), name);
    EXPECT_EQ(kvtest::readTexture(name, 4, 4).pixel(1, 1), qRgba(10, 20, 30, 255));
    mng().resend(t);
    EXPECT_EQ(kvtest::readTexture(name, 4, 4).pixel(1, 1), qRgba(40, 50, 60, 255));
    // Group 1 keeps no padded copy.
    EXPECT_EQ(t->paddedCopy(), nullptr);
}

TEST_F(OpenGLTexture, ProgramImagesOfOtherSidesAreRefusedNotReadPast)
{
    QImage pixels = pattern(30, 20);
    KvOpenGLImage image(&pixels);
    KvOpenGLTexture* t = mng().newTexture(&image);
    // Group 1 uploads without a padded copy, so the 30x20 image cannot supply the 32x32 texels its
    // texture would need.
    t->setGroup(1);
    kvtest::LogLines log;
    mng().send(t);
    ASSERT_EQ(log.lines.size(), 1u);
    // rfind from position 0 can match only at the start, so this tests the prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(log.lines[0].rfind("3:Texture image is not power of two", 0), 0u) << log.lines[0];
    GLint width = -1;
    glBindTexture(GL_TEXTURE_2D, t->glTexName());
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    // A width of 0 means that level 0 was never given an image, though the texture name exists.
    // The start value of -1 shows that GL did answer.
    EXPECT_EQ(width, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

TEST_F(OpenGLTexture, ProjectImagesPremultiplyWhenTheProjectAsks)
{
    QImage pixels(2, 1, QImage::Format_RGBA8888);
    pixels.setPixel(0, 0, qRgba(200, 100, 50, 128));
    pixels.setPixel(1, 0, qRgba(9, 9, 9, 0));
    KvOpenGLImage image(&pixels);

    KvProject project;
    project.settings().convertImageToPMA = true;
    // The current project is global and the one set here is a local object, so the previous one is
    // put back before any check. It stays set across both newTexture and run, so the setting holds
    // for the whole upload.
    KvProject* previous = getCurrentKvProject();
    setCurrentKvProject(&project);
    KvOpenGLTexture* t = mng().newTexture(&image);
    mng().run();
    setCurrentKvProject(previous);

    const QImage tex = kvtest::readTexture(t->glTexName(), 2, 1);
    // Each colour is scaled by alpha / 255: 200 * 128 / 255 is 100.4, stored as 100, and 100 and
    // 50 become 50 and 25. Alpha itself stays 128, and a texel of alpha 0 becomes 0 throughout.
    EXPECT_EQ(tex.pixel(0, 0), qRgba(100, 50, 25, 128));
    EXPECT_EQ(tex.pixel(1, 0), 0u);
}

TEST_F(OpenGLTexture, DeletingForgetsAndInvalidatingKeepsOtherGroupsAlive)
{
    QImage a = pattern(8, 8), b = pattern(8, 8);
    KvOpenGLImage imageA(&a), imageB(&b);
    KvOpenGLTexture* never = mng().newTexture(&imageA);
    // This texture was never uploaded and has no GL name; deleting it still succeeds and also
    // takes it off the queue.
    EXPECT_TRUE(mng().deleteTexture(never));
    EXPECT_EQ(mng().getTexture(&imageA), nullptr);
    EXPECT_EQ(mng().queuedCount(), 0u);

    KvOpenGLTexture* own = mng().newTexture(&imageB);
    own->setGroup(1);
    mng().run();
    // Only group 0 is named, yet the group 1 texture leaves the registry too. Its GL texture and
    // texels stay intact, unlike with deleteTextureByGroup, which keeps other groups registered.
    mng().invalidateTextureByGroup(0);
    EXPECT_EQ(mng().getTexture(&imageB), nullptr);
    EXPECT_TRUE(glIsTexture(own->glTexName()));
    EXPECT_EQ(kvtest::readTexture(own->glTexName(), 8, 8), b);
    // Still the caller's to delete.
    EXPECT_TRUE(mng().deleteTexture(own));

    // A name GL no longer knows fails with the two lines.
    KvOpenGLTexture* gone = mng().newTexture(&imageA);
    mng().run();
    const unsigned name = gone->glTexName();
    glDeleteTextures(1, &name);
    kvtest::LogLines log;
    EXPECT_FALSE(mng().deleteTexture(gone));
    // An image made from memory has no path, so the second line ends at the colon.
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "3:Failed to glIsTexture() for texName:" + std::to_string(name),
                             "3:  failed texture image path:"}));
    // The failed delete has still removed the registration.
    EXPECT_EQ(mng().registeredCount(), 0u);
}

TEST_F(OpenGLTexture, ATextureDeletedWithNoContextCurrentIsForgottenWithoutAnError)
{
    QImage a = pattern(8, 8);
    KvOpenGLImage image(&a);
    KvOpenGLTexture* texture = mng().newTexture(&image);
    mng().run();
    // Together with the next check, this makes sure there is a real GL texture and a current
    // context to lose; otherwise the delete below would prove nothing.
    ASSERT_NE(texture->glTexName(), KvOpenGLTexture::kNoName);
    ASSERT_TRUE(KvIsOpenGLContextCurrent());
    kvtest::doneGlCurrent();
    kvtest::LogLines log;
    EXPECT_TRUE(mng().deleteTexture(texture));
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    EXPECT_EQ(mng().registeredCount(), 0u);
    // The context is made current again for the teardown that follows.
    ASSERT_TRUE(kvtest::makeGlCurrent());
}

TEST_F(OpenGLTexture, ARunRequestIsOneHookThatEndsAfterTheRun)
{
    mng().requestRun();
    mng().requestRun();
    EXPECT_TRUE(KvOpenGLTextureManager::isRunRequested());
    KvHookManager::MyInstance()->Execute();
    // Executing the hook does not end the request. run does, and the next Execute then lets the
    // hook finish.
    EXPECT_TRUE(KvOpenGLTextureManager::isRunRequested());
    mng().run();
    EXPECT_FALSE(KvOpenGLTextureManager::isRunRequested());
    KvHookManager::MyInstance()->Execute();
    // The hook finished and was dropped: a new request registers a new one.
    mng().requestRun();
    mng().run();
    KvHookManager::MyInstance()->Execute();
    EXPECT_FALSE(KvOpenGLTextureManager::isRunRequested());
}

TEST_F(OpenGLTexture, FourThreadsRegisterWhileTheGlThreadUploads)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 40;
    std::vector<QImage> pixels;
    // Each image keeps the address of its element in this vector. Without the reserve, growth
    // would move the elements and leave those addresses dangling.
    pixels.reserve(kThreads * kPerThread);
    std::vector<std::unique_ptr<KvOpenGLImage>> images;
    for (int i = 0; i < kThreads * kPerThread; ++i) {
        // Widths go from 16 to 20, so one image in five needs no padding and the others are padded
        // to 32.
        pixels.push_back(pattern(16 + i % 5, 16));
        images.push_back(std::make_unique<KvOpenGLImage>(&pixels.back()));
    }
    std::atomic<int> done{0};
    // Sized up front, and each thread writes only its own 40 slots, so no lock is needed; the
    // slots are read after the join.
    std::vector<KvOpenGLTexture*> made(images.size(), nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Thread 1 registers images 40 to 79 and also asks for 80 to 119; thread 3 wraps round
            // to 0 to 39. Every image is thus requested by two threads, and both requests must end
            // in one texture.
            for (int i = t * kPerThread; i < (t + 1) * kPerThread; ++i) {
                made[i] = mng().newTexture(images[i].get());
                // Every thread also asks for a neighbour's image.
                mng().newTexture(images[(i + kPerThread) % images.size()].get());
            }
            // Counted after the thread's last registration, so the GL thread keeps uploading for
            // as long as any thread may still add to the queue.
            ++done;
        });
    while (done.load() < kThreads)
        mng().run();
    for (std::thread& t : threads)
        t.join();
    // Uploads whatever was queued after the loop's last pass.
    mng().run();
    EXPECT_EQ(mng().registeredCount(), images.size());
    EXPECT_EQ(mng().queuedCount(), 0u);
    for (size_t i = 0; i < images.size(); ++i) {
        EXPECT_EQ(mng().getTexture(images[i].get()), made[i]);
        EXPECT_TRUE(made[i]->isValid());
        EXPECT_FALSE(images[i]->isBusy());
    }
}

TEST(PlaybackInstall, ImagesMakeTheirTexturesThroughTheOpenGLManager)
{
    // Nothing in this test installs the manager; the slot is expected to hold it already.
    EXPECT_EQ(KvGetImageTextureManager(), KvOpenGLImageTextureManager());
}

TEST_F(OpenGLTexture, AnImageFileGetsItsTextureThroughTheModelSlot)
{
    ASSERT_EQ(KvGetImageTextureManager(), KvOpenGLImageTextureManager());
    {
        KvBgImage image;
        image.filePath = kvtest::fixture("png/suite/basn6a08.png");
        ASSERT_TRUE(image.load());
        // Loading alone registers the texture, and the image stays busy until run has uploaded it.
        EXPECT_TRUE(image.isBusy());
        ASSERT_NE(image.getTexture(), nullptr);
        // The cast relies on the slot holding the OpenGL manager, as asserted at the top.
        auto* t = static_cast<KvOpenGLTexture*>(image.getTexture());
        EXPECT_EQ(mng().getTexture(&image), t);
        mng().run();
        EXPECT_FALSE(image.isBusy());
        EXPECT_TRUE(glIsTexture(t->glTexName()));
    }
    // The last image of the bitmap gave the texture back.
    EXPECT_EQ(mng().registeredCount(), 0u);
}

TEST_F(OpenGLTexture, GroupsAreDeletedAndInvalidatedAsWholes)
{
    QImage a = pattern(8, 8), b = pattern(4, 4), c = pattern(2, 2);
    KvOpenGLImage imageA(&a), imageB(&b), imageC(&c);
    // Never given a group, so it belongs to group 0, which the delete below shows.
    KvOpenGLTexture* project = mng().newTexture(&imageA);
    KvOpenGLTexture* own = mng().newTexture(&imageB);
    own->setGroup(1);
    mng().run();
    // Saved because the texture object is gone after the group is deleted.
    const unsigned projectName = project->glTexName();
    mng().newTexture(&imageC);
    mng().deleteTextureByGroup(0);
    // Both of group 0 went, the queued one too; group 1 stays registered.
    EXPECT_FALSE(glIsTexture(projectName));
    EXPECT_EQ(mng().getTexture(&imageA), nullptr);
    EXPECT_EQ(mng().getTexture(&imageC), nullptr);
    EXPECT_EQ(mng().getTexture(&imageB), own);
    EXPECT_EQ(mng().queuedCount(), 0u);

    // Invalidating every group forgets all; images of memory keep their textures.
    mng().invalidateAllTextures();
    EXPECT_EQ(mng().registeredCount(), 0u);
    EXPECT_TRUE(glIsTexture(own->glTexName()));
    EXPECT_TRUE(mng().deleteTexture(own));

    KvOpenGLTexture* again = mng().newTexture(&imageA);
    mng().run();
    const unsigned againName = again->glTexName();
    // Unlike invalidateAllTextures, this deletes the GL textures as well.
    mng().deleteAllTextures();
    EXPECT_FALSE(glIsTexture(againName));
    EXPECT_EQ(mng().registeredCount(), 0u);
}

TEST_F(OpenGLTexture, InvalidatingReloadsImageFilesIntoFreshTextures)
{
    KvBgImage image;
    image.filePath = kvtest::fixture("png/suite/basn6a08.png");
    ASSERT_TRUE(image.load());
    mng().run();
    auto* before = static_cast<KvOpenGLTexture*>(image.getTexture());
    // Taken before invalidating, which deletes the texture behind before; that pointer must not be
    // used afterwards.
    const unsigned oldName = before->glTexName();
    mng().invalidateTextureByGroup(0);
    // The reload gave the old texture back and asked for a new one, queued.
    EXPECT_FALSE(glIsTexture(oldName));
    auto* after = static_cast<KvOpenGLTexture*>(image.getTexture());
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(mng().getTexture(&image), after);
    EXPECT_EQ(mng().queuedCount(), 1u);
    mng().run();
    EXPECT_TRUE(glIsTexture(after->glTexName()));
    EXPECT_FALSE(image.isBusy());
}

namespace {

TEST_F(OpenGLTexture, TheBitmapCacheForgetsTexturesTheGoingManagerDeletes)
{
    QImage pixels = pattern(4, 4);
    KvOpenGLImage image(&pixels);
    KvBitmapCacheMng& cache = KvBitmapCacheMng::GetSelf();
    const std::string name = "cache-forgets-texture";
    // The entry has no bitmap, only a texture that the manager owns. Destroying the manager must
    // therefore clear the cache's pointer, or GetTexture would return a dangling one.
    ASSERT_TRUE(cache.AddBitmap(name, nullptr));
    ASSERT_TRUE(cache.SetTexture(name, mng().newTexture(&image)));
    KvOpenGLTextureManager::destroy();
    EXPECT_EQ(cache.GetTexture(name), nullptr);
    // Dropping the entry afterwards touches no deleted texture (ASan would say so).
    EXPECT_TRUE(cache.RemoveBitmap(name));
}

} // namespace

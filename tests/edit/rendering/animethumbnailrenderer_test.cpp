// The instance list's pictures: their sizes, that they are the first frame as a private
// state draws it, that a second run draws nothing new, and that the user's animation and
// frame come back.
#include "edit/rendering/animethumbnailrenderer.h"

#include "../controllers/currentpack.h"

#include "foundation/hooks/hookmanager.h"
#include "playback/animecontroller.h"
#include "model/anim/partanime.h"
#include "playback/opengl/opengltexture.h"
#include "playback/state/animestate.h"
#include "playback/drawtestsupport.h"
#include "support/gltest.h"

#include <QImage>
#include <QOpenGLContext>

#include <gtest/gtest.h>

#include <map>

using namespace edittest;

namespace {

TEST(AnimeThumbnailSize, FollowsTheMaximumAndKeepsEverySideWithinBounds)
{
    struct Case {
        KvPoint2 canvas, max, expected;
    };
    const Case cases[] = {
        {{640, 480}, {0, 256}, {341, 256}},
        {{16, 2048}, {0, 256}, {16, 256}},     // 2 becomes 16
        {{10, 10}, {0, 256}, {256, 256}},      // enlarged up to the height
        {{640, 480}, {0, 0}, {640, 480}},      // the canvas's own size
        {{8, 5000}, {0, 0}, {16, 4096}},       // both bounds
        {{300, 100}, {120, 60}, {120, 40}},    // the width rules when it is the larger
        {{0, 0}, {0, 256}, {16, 256}},         // no canvas: no division by zero
        {{0, 100}, {256, 0}, {256, 4096}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.canvas.x << "x" << c.canvas.y << " max " << c.max.x
                                        << "x" << c.max.y);
        const KvPoint2 size = KvAnimeThumbnailRenderer::PictureSize(c.canvas, c.max);
        EXPECT_EQ(size.x, c.expected.x);
        EXPECT_EQ(size.y, c.expected.y);
    }
}

// The fixture project with a second pack whose animation "idle" is current: the hero pack's
// animations are the ones it may show.
class AnimeThumbnails : public kvtest::GlTest {
protected:
    AnimeThumbnails()
    {
        other = new KvAnimePack;
        other->filePath = "other.kvae";
        other->setName("other");
        EXPECT_TRUE(p.project->addResource(other));
        idle = other->createAnimeNonUndo("idle", true, false);
        idle->settings.frameCount = 30;
        p.project->setCurrentAnimation(idle);
        controller = KvAnimeController::instance();
        controller->change(idle);
        controller->setFrame(17);
        renderer.SetAutoDelete(false);
        renderer.maxSize = KvPoint2(0, 256);
        // A red block shown by the arm of both listed animations from frame 0 on.
        KvCell* red = map.cell("red", KvPoint2(8, 8), KvPoint2(10, 10));
        for (const char* name : {"run", "walk"}) {
            KvAnimation* animation = p.pack->anime(name);
            if (!animation)
                continue;
            KvPart* arm = p.part("arm");
            KvTAttrValue<KvCellAnime> cell{KvCellAnime(red)};
            KvTAttrValue<bool> shown{false};
            animation->createPartAnime(arm, -1)->addKeyframeNonUndo(KvAttributeKind::CELL, 0,
                                                                     &cell);
            animation->createPartAnime(arm, -1)->addKeyframeNonUndo(KvAttributeKind::HIDE, 0,
                                                                     &shown);
        }
    }
    ~AnimeThumbnails() override
    {
        KvHookManager::UnresistFunction(&renderer);
        if (KvAnimeController* c = gAnimeController.load())
            c->deleteBuffer();
        KvAnimeController::destroy();
    }

    // One update of the hook manager, as one OpenGL paint runs it after the uploads.
    void run()
    {
        if (QOpenGLContext::currentContext())
            KvOpenGLTextureManager::instance()->run();
        KvHookManager::ResistFunction(&renderer);
        KvHookManager::MyInstance()->Execute();
    }

    // Frame 0 of the animation as a private state draws it at the picture's size.
    static QImage reference(KvAnimation* animation, KvPoint2 size)
    {
        KvAnimeState state;
        state.initialize(animation);
        KvAnimeCapture capture;
        capture.outputWidth = size.x;
        capture.outputHeight = size.y;
        capture.animeState = &state;
        capture.CurrentAnimeFramebufferSetup(animation);
        capture.MakePicture(0);
        capture.CreateTBitmap();
        return capture.image ? *capture.image : QImage();
    }

    drawtest::TexturedMap map;
    EditScope scope;
    CurrentPack p;
    KvAnimePack* other = nullptr;
    KvAnimation* idle = nullptr;
    KvAnimeController* controller = nullptr;
    KvAnimeThumbnailRenderer renderer;
};

TEST_F(AnimeThumbnails, EachListedAnimationGetsItsFirstFrameAsAPrivateStateDrawsIt)
{
    ASSERT_TRUE(p.loaded);
    run();
    EXPECT_TRUE(renderer.IsFinished());
    EXPECT_FALSE(KvHookManager::isLive(&renderer)) << "finished, off the list, not deleted";
    // The setup animation is listed by the project but gets no picture.
    ASSERT_EQ(renderer.thumbnails.size(), 2u);
    EXPECT_EQ(renderer.thumbnails[0].first, p.pack->anime("run"));
    EXPECT_EQ(renderer.thumbnails[1].first, p.pack->anime("walk"));
    for (const auto& [animation, image] : renderer.thumbnails) {
        SCOPED_TRACE(animation->name());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image, animation->thumbnail()) << "the picture stays with the animation";
        const KvPoint2 size = KvAnimeThumbnailRenderer::PictureSize(
            animation->settings.canvasSize, renderer.maxSize);
        EXPECT_EQ(image->size(), QSize(size.x, size.y));
        const QImage expected = reference(animation, size);
        EXPECT_TRUE(*image == expected);
        // The red block shows: the picture is not the bare grey background.
        const QRgb background = image->pixel(0, 0);
        bool drawn = false;
        for (int y = 0; y < image->height() && !drawn; ++y)
            for (int x = 0; x < image->width() && !drawn; ++x)
                drawn = image->pixel(x, y) != background;
        EXPECT_TRUE(drawn);
    }
    EXPECT_EQ(controller->anime(), idle);
    EXPECT_EQ(static_cast<int>(controller->currentFrame()), 17);
}

TEST_F(AnimeThumbnails, ASecondRunDrawsNothingNewAndHandsBackTheSamePictures)
{
    ASSERT_TRUE(p.loaded);
    run();
    ASSERT_EQ(renderer.thumbnails.size(), 2u);
    const auto first = renderer.thumbnails;
    controller->setFrame(4);
    run();
    EXPECT_TRUE(renderer.IsFinished());
    EXPECT_EQ(renderer.thumbnails, first) << "the same images, none drawn again";
    EXPECT_EQ(static_cast<int>(controller->currentFrame()), 4);

    // An animation that dropped its picture is drawn again, alone.
    p.pack->anime("walk")->RedrawThumbnail();
    run();
    ASSERT_EQ(renderer.thumbnails.size(), 2u);
    EXPECT_EQ(renderer.thumbnails[0].second, first[0].second);
    ASSERT_NE(renderer.thumbnails[1].second, nullptr);
    EXPECT_EQ(renderer.thumbnails[1].second, p.pack->anime("walk")->thumbnail());

    renderer.ThunbnailClear();
    EXPECT_TRUE(renderer.thumbnails.empty());
    EXPECT_NE(p.pack->anime("run")->thumbnail(), nullptr) << "pictures stay with animations";
}

TEST_F(AnimeThumbnails, AProjectWithOnlyTheSetupAnimationToShowGivesNoPicturesAndStillFinishes)
{
    ASSERT_TRUE(p.loaded);
    // With only a setup animation to show, the list is empty.
    for (const char* name : {"run", "walk"})
        p.pack->deleteAnime(p.pack->anime(name), true);
    run();
    EXPECT_TRUE(renderer.IsFinished());
    EXPECT_TRUE(renderer.thumbnails.empty());
    EXPECT_EQ(controller->anime(), idle);
}

TEST_F(AnimeThumbnails, WithoutAContextTheRowsComeWithoutPicturesAndNothingChanges)
{
    ASSERT_TRUE(p.loaded);
    QOpenGLContext* context = QOpenGLContext::currentContext();
    ASSERT_NE(context, nullptr);
    QSurface* surface = context->surface();
    context->doneCurrent();
    run();
    ASSERT_TRUE(context->makeCurrent(surface));
    EXPECT_TRUE(renderer.IsFinished());
    ASSERT_EQ(renderer.thumbnails.size(), 2u);
    for (const auto& [animation, image] : renderer.thumbnails)
        EXPECT_EQ(image, nullptr);
    EXPECT_EQ(controller->anime(), idle);
    EXPECT_EQ(static_cast<int>(controller->currentFrame()), 17);
}

} // namespace

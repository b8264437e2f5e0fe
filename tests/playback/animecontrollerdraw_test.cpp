// The playback controller's drawing: the picture it copies to a capture target, pixel-art
// simulation, mirroring, the background and the buffers that follow the viewport.
// Set KV_WRITE_GOLDENS=1 to write the reviewed picture anew (then look at it).
#include <GL/glew.h>

#include "model/options/option.h"
#include "playback/animecontroller.h"
#include "playback/opengl/offscreen.h"
#include "playback/opengl/openglfbo.h"

#include "drawtestsupport.h"
#include "statetestsupport.h"
#include "support/gltest.h"
#include "support/testenv.h"

#include <QDir>

#include <cstdlib>
#include <set>
#include <string>

using K = KvAttributeKind;

namespace {

class ControllerDraw : public kvtest::GlTest {
protected:
    ControllerDraw()
        : a(map.cell("a", KvPoint2(8, 8), KvPoint2(40, 24))),
          b(map.cell("b", KvPoint2(26, 20), KvPoint2(20, 28)))
    {
        KvLayoutViewSettings& view = KvOption::getInstance()->layoutViewSettings;
        savedBg = view.bgColor;
        view.bgColor = KvTColor<unsigned char>(40, 60, 80, 255);
        // Two parts, off centre, each cell crossing quadrant edges.
        KvPart* p = s.add("p");
        s.show(p);
        s.key(s.walk, p, K::CELL, 0, KvCellAnime(a));
        s.key(s.walk, p, K::POSX, 0, 5.0f);
        s.key(s.walk, p, K::POSY, 0, 6.0f);
        KvPart* q = s.add("q");
        s.show(q);
        s.key(s.walk, q, K::CELL, 0, KvCellAnime(b));
        s.key(s.walk, q, K::POSX, 0, -17.0f);
        s.key(s.walk, q, K::POSY, 0, -9.0f);
        controller = KvAnimeController::instance();
    }
    ~ControllerDraw() override
    {
        if (KvAnimeController* c = gAnimeController.load())
            c->deleteBuffer();
        KvAnimeController::destroy();
        KvOption::getInstance()->layoutViewSettings.bgColor = savedBg;
    }

    // What redraw copies into a capture target of w x h, top row first.
    QImage capture(int w, int h, bool pixelArt = false, KvVector2 scale = KvVector2(1, 1),
                   bool clearBackground = false)
    {
        KvOpenGLFBO fbo;
        fbo.transparent = true;
        fbo.CreateFrameBuffer(0, 0, w, h, 0, 0);
        fbo.Begin();
        controller->SetFrameBuffer(fbo.offscreenFrameBuffer);
        EXPECT_FALSE(controller->redraw(clearBackground, pixelArt, scale));
        fbo.End();
        fbo.CreateTBitmap();
        return fbo.image ? fbo.image->convertToFormat(QImage::Format_RGBA8888) : QImage();
    }

    drawtest::TexturedMap map;
    KvCell* a;
    KvCell* b;
    statetest::Scene s;
    KvAnimeController* controller = nullptr;
    KvTColor<unsigned char> savedBg;
};

int distinctColours(const QImage& image)
{
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

} // namespace

TEST_F(ControllerDraw, RedrawCopiesTheFrameToTheCaptureTargetAsReviewed)
{
    ASSERT_TRUE(map.ok);
    controller->change(s.walk);
    controller->update();
    // As the renderer captures: y downwards, so that the picture comes out upright.
    controller->SetCameraStatus(0, 0, 1, 0, 0, 1, true);
    const QImage picture = capture(64, 48);
    ASSERT_EQ(picture.size(), QSize(64, 48));

    const std::string golden = kvtest::fixture("playback/golden/controller_redraw.png");
    if (std::getenv("KV_WRITE_GOLDENS")) {
        QDir().mkpath(QString::fromStdString(kvtest::fixture("playback/golden")));
        picture.save(QString::fromStdString(golden));
        GTEST_SKIP() << "wrote " << golden;
    }
    const QImage expected =
        QImage(QString::fromStdString(golden)).convertToFormat(QImage::Format_RGBA8888);
    ASSERT_FALSE(expected.isNull()) << golden;
    // Exact: the copy samples texel centres with nearest filtering, and Mesa's software
    // renderer draws the same pixels on every run.
    EXPECT_EQ(picture, expected);

    // The corners show the layout background, opaque.
    EXPECT_EQ(picture.pixel(0, 0), qRgba(40, 60, 80, 255));
    EXPECT_EQ(picture.pixel(63, 47), qRgba(40, 60, 80, 255));
    EXPECT_FALSE(controller->isDrawing());
    // The next picture starts from cleared buffers: the same again.
    EXPECT_EQ(capture(64, 48), picture);
}

TEST_F(ControllerDraw, ACameraWithYDownwardsDrawsAsTheStateDrawsIntoTheTargetDirectly)
{
    // Into the transparent colour buffer the controller draws what the state draws into a
    // transparent capture target; the copy changes no pixel.
    KvOption::getInstance()->layoutViewSettings.bgColor = KvTColor<unsigned char>(0, 0, 0, 0);
    controller->change(s.walk);
    controller->update();
    controller->SetCameraStatus(0, 0, 1, 0, 0, 1, true);
    const QImage viaController = capture(64, 48);
    const QImage direct =
        drawtest::capture(*controller->animeState(), 64, 48).convertToFormat(
            QImage::Format_RGBA8888);
    EXPECT_EQ(viaController, direct);
    // The layout canvas's camera has y upwards: the picture in GL rows turns over, and a
    // capture, which lists the bottom row first, shows it upside down.
    controller->SetCameraStatus(1, 0, 0);
    EXPECT_EQ(capture(64, 48), viaController.mirrored(false, true));
    EXPECT_GT(distinctColours(direct), 3);
}

TEST_F(ControllerDraw, PixelArtAtFourGivesUniformFourByFourBlocks)
{
    controller->change(s.walk);
    controller->update();
    const QImage plain = capture(64, 48);
    {
        const QImage art = capture(64, 48, true, KvVector2(4, 4));
        ASSERT_EQ(art.size(), QSize(64, 48));
        int blocksWithEdges = 0;
        for (int y = 0; y < 48; y += 4)
            for (int x = 0; x < 64; x += 4) {
                const QRgb first = art.pixel(x, y);
                bool plainEdge = false;
                for (int dy = 0; dy < 4; ++dy)
                    for (int dx = 0; dx < 4; ++dx) {
                        ASSERT_EQ(art.pixel(x + dx, y + dy), first)
                            << "block at " << x << "," << y;
                        plainEdge |= plain.pixel(x + dx, y + dy) != plain.pixel(x, y);
                    }
                // Each block takes one pixel of the full picture.
                bool fromPicture = false;
                for (int dy = 0; dy < 4; ++dy)
                    for (int dx = 0; dx < 4; ++dx)
                        fromPicture |= plain.pixel(x + dx, y + dy) == first;
                EXPECT_TRUE(fromPicture) << "block at " << x << "," << y;
                blocksWithEdges += plainEdge;
            }
        // The full picture has edges inside blocks, so the blocks did real work.
        EXPECT_GT(blocksWithEdges, 4);
        EXPECT_NE(art, plain);
    }
    // Scale components below 1 behave as 1: the picture is the plain one.
    EXPECT_EQ(capture(64, 48, true, KvVector2(0.25f, 0.5f)), plain);
}

TEST_F(ControllerDraw, FlipMirrorsTheFinalCopyOnly)
{
    controller->change(s.walk);
    controller->update();
    const QImage plain = capture(64, 48);
    const QImage art = capture(64, 48, true, KvVector2(4, 4));
    struct Row {
        bool x, y;
    };
    for (const Row row : {Row{true, false}, Row{false, true}, Row{true, true}}) {
        SCOPED_TRACE(std::to_string(row.x) + std::to_string(row.y));
        controller->SetFlip(row.x, row.y);
        EXPECT_EQ(capture(64, 48), plain.mirrored(row.x, row.y));
        // The reduction pass is not mirrored, so the blocks mirror whole.
        EXPECT_EQ(capture(64, 48, true, KvVector2(4, 4)), art.mirrored(row.x, row.y));
    }
    controller->SetFlip(false, false);
    EXPECT_EQ(capture(64, 48), plain);
}

TEST_F(ControllerDraw, WithoutAStateTheTargetIsClearedToOpaqueBlack)
{
    for (const bool clear : {false, true}) {
        const QImage picture = capture(32, 16, false, KvVector2(1, 1), clear);
        ASSERT_FALSE(picture.isNull());
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                ASSERT_EQ(picture.pixel(x, y), qRgba(0, 0, 0, 255)) << x << "," << y;
    }
    // draw, too, and without touching any buffer.
    KvOpenGLFBO fbo;
    fbo.transparent = true;
    fbo.CreateFrameBuffer(0, 0, 16, 16, 0, 0);
    fbo.Begin();
    controller->draw(true, false, KvVector2(1, 1));
    EXPECT_FALSE(controller->draw_clearbg());
    fbo.End();
    fbo.CreateTBitmap();
    EXPECT_EQ(fbo.image->pixel(3, 5), qRgba(0, 0, 0, 255));
    EXPECT_EQ(controller->colorBufferId(), -1);
    EXPECT_EQ(controller->getColorBufferName(), 0u);
}

TEST_F(ControllerDraw, BuffersAreTheViewportPlusAMarginAndFollowIt)
{
    controller->change(s.walk);
    controller->update();
    struct Row {
        int w, h;
    };
    for (const Row row : {Row{800, 600}, Row{64, 48}, Row{800, 600}}) {
        SCOPED_TRACE(std::to_string(row.w));
        capture(row.w, row.h);
        for (const int id : {controller->colorBufferId(), controller->alphaBufferId()}) {
            KvVector2 bitmap, texture;
            KvOpenGLOffscreenMng::GetSelf()->GetSize(id, &bitmap, &texture);
            EXPECT_EQ(bitmap, KvVector2(float(row.w + 256), float(row.h + 256)));
        }
        KvVector2 bitmap, texture;
        KvOpenGLOffscreenMng::GetSelf()->GetSize(controller->colorBufferId(), &bitmap, &texture);
        EXPECT_EQ(controller->getColorBufferScale(),
                  KvVector2(bitmap.x / texture.x, bitmap.y / texture.y));
        EXPECT_NE(controller->getColorBufferName(), 0u);
    }
    const int colour = controller->colorBufferId();
    controller->deleteBuffer();
    EXPECT_EQ(controller->colorBufferId(), -1);
    EXPECT_EQ(controller->alphaBufferId(), -1);
    EXPECT_EQ(KvOpenGLOffscreenMng::GetSelf()->textureBuffer(colour), nullptr);
}

TEST_F(ControllerDraw, PreviewModeClearsWithThePreviewColourAndPartDrawingSeesIt)
{
    controller->change(s.walk);
    controller->update();
    controller->SetPreviewMode(true);
    controller->SetPreviewBgColor(KvTColor<unsigned char>(200, 10, 20, 255));
    // The post-draw hook runs inside the draw: the registered target is the controller's.
    struct Seen {
        bool preview = false;
        unsigned colourName = 0;
        int calls = 0;
    } seen;
    controller->setPostDrawHook(
        [](KvAnimeController* c, void* user) {
            auto* s = static_cast<Seen*>(user);
            s->preview = KvDrawTarget().IsPreviewMode();
            s->colourName = KvDrawTarget().getColorBufferName();
            s->calls += c == gAnimeController.load();
        },
        &seen);
    const QImage picture = capture(64, 48, false, KvVector2(1, 1), true);
    EXPECT_EQ(picture.pixel(0, 0), qRgba(200, 10, 20, 255));
    EXPECT_EQ(seen.calls, 1);
    EXPECT_TRUE(seen.preview);
    EXPECT_EQ(seen.colourName, controller->getColorBufferName());
    // Outside a draw the registered target answers as if there were no buffers.
    EXPECT_FALSE(KvDrawTarget().IsPreviewMode());
    EXPECT_EQ(KvDrawTarget().getColorBufferName(), 0u);
    controller->setPostDrawHook(nullptr, nullptr);
    controller->SetPreviewMode(false);
}

TEST_F(ControllerDraw, IndexedTextureBuffersFollowTheViewportOrTheCanvas)
{
    controller->change(s.walk);
    controller->ChangeAnimationCanvasSize(KvPoint2(100, 60));
    KvOpenGLFBO fbo;
    fbo.CreateFrameBuffer(0, 0, 64, 48, 0, 0);
    fbo.Begin();
    controller->SetFrameBuffer(fbo.offscreenFrameBuffer);
    controller->AttachTextureBufferIndex(0, false);
    const int first = controller->textureBufferId(0, false);
    controller->AttachTextureBufferIndex(0, false); // the same: nothing
    EXPECT_EQ(controller->textureBufferId(0, false), first);
    controller->AttachTextureBufferIndex(2, true);
    controller->AttachTextureBufferIndex(7, false); // outside 0 to 4: nothing
    controller->DetachTextureBuffer();
    fbo.End();

    KvVector2 bitmap, texture;
    controller->GetTextureBufferSize(0, &bitmap, &texture);
    EXPECT_EQ(bitmap, KvVector2(64 + 256, 48 + 256));
    EXPECT_EQ(texture, KvVector2(512, 512));
    KvOpenGLOffscreenMng::GetSelf()->GetSize(controller->textureBufferId(2, true), &bitmap,
                                             &texture);
    EXPECT_EQ(bitmap, KvVector2(100, 60));
    EXPECT_EQ(controller->textureBufferId(2, false), -1);
    // Binding a first-set buffer not yet made makes and clears it first.
    fbo.Begin();
    controller->BindTextureBufferIndex(3);
    fbo.End();
    EXPECT_GE(controller->textureBufferId(3, false), 0);
    for (int set = 0; set < 2; ++set)
        for (int i = 0; i < 5; ++i) {
            KvOpenGLOffscreenMng::GetSelf()->DeleteTextureBuffer(
                controller->textureBufferId(i, set == 1));
        }
    glBindTexture(GL_TEXTURE_2D, 0);
}

TEST_F(ControllerDraw, DrawAppliesThePlaybackClockAndRedrawMovesNoFrame)
{
    s.walk->settings.fps = 30;
    controller->change(s.walk);
    controller->play();
    controller->reset(1000);
    controller->needsUpdate(1100); // 100 ms at 30 fps: three frames
    KvOpenGLFBO fbo;
    fbo.CreateFrameBuffer(0, 0, 32, 32, 0, 0);
    fbo.Begin();
    controller->SetFrameBuffer(fbo.offscreenFrameBuffer);
    controller->redraw(false, false, KvVector2(1, 1));
    EXPECT_FLOAT_EQ(controller->currentFrame(), 0);
    EXPECT_FLOAT_EQ(controller->pending(), 3);
    controller->draw(true, false, KvVector2(1, 1));
    fbo.End();
    EXPECT_FLOAT_EQ(controller->currentFrame(), 3);
    EXPECT_FLOAT_EQ(controller->pending(), 0);
    EXPECT_FALSE(controller->isDirty());
    controller->stop();
}

TEST_F(ControllerDraw, ACaptureEventReceivesAnIndexedBuffersPixelsWhenItIsDetached)
{
    controller->change(s.walk);
    KvOpenGLFBO fbo;
    fbo.CreateFrameBuffer(0, 0, 16, 16, 0, 0);
    fbo.Begin();
    controller->SetFrameBuffer(fbo.offscreenFrameBuffer);
    controller->AttachTextureBufferIndex(0, false); // made: 16 + 256 wide
    controller->DetachTextureBuffer();
    struct Seen {
        int width = 0, height = 0;
        unsigned char first[4] = {};
    } seen;
    controller->SetCaptureEvent(
        0, &seen, [](void* user, const char* pixels, int width, int height) {
            auto* s = static_cast<Seen*>(user);
            s->width = width;
            s->height = height;
            for (int i = 0; i < 4; ++i)
                s->first[i] = static_cast<unsigned char>(pixels[i]);
        });
    controller->SetCaptureEvent(5, &seen, nullptr); // outside 0 to 4: ignored
    controller->ResetTextureBufferClearFlag();
    controller->AttachTextureBufferIndex(0, false); // cleared with the background colour
    controller->DetachTextureBuffer();
    fbo.End();
    EXPECT_EQ(seen.width, 512);
    EXPECT_EQ(seen.height, 512);
    EXPECT_EQ(seen.first[0], 40);
    EXPECT_EQ(seen.first[1], 60);
    EXPECT_EQ(seen.first[2], 80);
    EXPECT_EQ(seen.first[3], 255);
    controller->SetCaptureEvent(0, nullptr, nullptr);
    KvOpenGLOffscreenMng::GetSelf()->DeleteTextureBuffer(controller->textureBufferId(0, false));
    glBindTexture(GL_TEXTURE_2D, 0);
}

TEST(ControllerDrawInstall, ThePlaybackInstallRegistersTheControllersDrawTarget)
{
    EXPECT_EQ(&KvDrawTarget(), KvAnimeControllerDrawTarget());
}

// The render watermark: where it goes, when a rendering run gets it, and its pixels read
// back from an offscreen buffer under Xvfb.
#include <GL/glew.h>

#include "app/support/kelvoramark.h"
#include "model/options/option.h"
#include "playback/animecontroller.h"
#include "playback/opengl/openglfbo.h"
#include "playback/opengl/opengltexture.h"
#include "playback/statetestsupport.h"
#include "support/gltest.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <string>

namespace {

TEST(KelvoraMark, TheQuadSitsInTheBottomRightCornerOfTheCanvas)
{
    struct Case {
        int width, height, signX, signY, imageHeight;
        float x0, y0;
    };
    const Case cases[] = {
        {640, 480, 0, 0, 32, 231, -232},
        {640, 480, 1, 1, 32, -89, -472},
        {640, 480, -1, -1, 32, 551, 8},
        {641, 481, 0, 0, 30, 231, -233},
    };
    for (const Case& c : cases) {
        const KvKelvoraMark::Quad q =
            KvKelvoraMark::quad(c.width, c.height, c.signX, c.signY, c.imageHeight);
        EXPECT_FLOAT_EQ(q.x0, c.x0) << c.width << " " << c.signX;
        EXPECT_FLOAT_EQ(q.y0, c.y0) << c.height << " " << c.signY;
        EXPECT_FLOAT_EQ(q.width, 85);
        EXPECT_FLOAT_EQ(q.height, static_cast<float>(c.imageHeight));
    }
}

class RenderWaterMark : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!kvtest::makeGlCurrent())
            GTEST_SKIP() << "no OpenGL";
        saved = KvOption::getInstance()->strValue("env.other.renderKVWaterMark");
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        KvOption::getInstance()->setValue("env.other.renderKVWaterMark", saved.c_str());
        // A run without the mark lets the last one go.
        KvPrepareRenderWaterMark("PNGs", 640, 480);
        KvAnimeController::destroy();
    }
    std::string saved;
};

TEST_F(RenderWaterMark, OnlyMoviesOfSomeSizeWithTheOptionOnGetTheMark)
{
    struct Case {
        const char* option;
        const char* format;
        int width, height;
        bool marked;
    };
    const Case cases[] = {
        {"true", "MP4", 86, 65, true},      {"true", "GIF", 640, 480, true},
        {"true", "PNGs", 640, 480, false},  {"true", "AVI", 640, 480, false},
        {"true", "AVI2", 640, 480, false},  {"true", "MP4", 85, 480, false},
        {"true", "MP4", 640, 64, false},    {"false", "MP4", 640, 480, false},
        {"undefined", "MP4", 640, 480, false},
    };
    for (const Case& c : cases) {
        KvOption::getInstance()->setValue("env.other.renderKVWaterMark", c.option);
        // A run before leaves its hook; each run decides again.
        KvAnimeController::instance()->setPostDrawHook(
            [](KvAnimeController*, void*) {}, nullptr);
        EXPECT_EQ(KvPrepareRenderWaterMark(c.format, c.width, c.height), c.marked)
            << c.option << " " << c.format << " " << c.width << "x" << c.height;
        EXPECT_EQ(KvAnimeController::instance()->getPostDrawHook() != nullptr, c.marked)
            << c.option << " " << c.format;
    }
}

TEST_F(RenderWaterMark, TheMarkIsDrawnSemiTransparentInItsCornerAndNowhereElse)
{
    kvtest::LogLines log;
    KvKelvoraMark mark;
    mark.load();
    ASSERT_TRUE(mark.loaded());
    EXPECT_TRUE(std::none_of(log.lines.begin(), log.lines.end(), [](const std::string& l) {
        return l == "3:Failed to load kv mark texture.";
    }));
    ASSERT_EQ(mark.image->height(), 32);

    KvOpenGLFBO fbo;
    fbo.transparent = false;
    fbo.clearColor = KvTColor<float>(0, 0, 0, 1);
    fbo.CreateFrameBuffer(0, 0, 640, 480, 0, 0);
    fbo.Begin();
    glViewport(0, 0, 640, 480);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Canvas units with the pivot in the middle, y upwards.
    glOrtho(-320, 320, -240, 240, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    mark.drawAt(640, 480, 0, 0);
    fbo.End();
    fbo.CreateTBitmap();
    ASSERT_NE(fbo.image, nullptr);
    const QImage picture = fbo.image->convertToFormat(QImage::Format_RGBA8888);
    ASSERT_EQ(picture.size(), QSize(640, 480));
    // The quad: x 231 to 316, y -232 to -200 in canvas units; the read-back image keeps
    // OpenGL's row order, bottom row first.
    const QRect quad(320 + 231, 240 - 232, 85, 32);
    int marked = 0;
    int brightest = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            const bool dark = qRed(p) == 0 && qGreen(p) == 0 && qBlue(p) == 0;
            if (!quad.contains(x, y)) {
                ASSERT_TRUE(dark) << x << "," << y;
                continue;
            }
            if (!dark)
                ++marked;
            brightest = std::max(brightest, qRed(p));
        }
    }
    EXPECT_GT(marked, 200);
    // 80 percent of the mark's own colour over black: never full strength.
    EXPECT_GT(brightest, 150);
    EXPECT_LT(brightest, 240);
    mark.release();
    EXPECT_FALSE(mark.loaded());
}

// What the controller draws for one frame of the animation, as a rendering run captures it
// after choosing the format: top row first.
QImage renderedFrame(KvAnimeController* controller, const char* format, int w, int h)
{
    KvPrepareRenderWaterMark(format, w, h);
    KvOpenGLFBO fbo;
    fbo.transparent = false;
    fbo.clearColor = KvTColor<float>(0, 0, 0, 1);
    fbo.CreateFrameBuffer(0, 0, w, h, 0, 0);
    fbo.Begin();
    controller->SetFrameBuffer(fbo.offscreenFrameBuffer);
    controller->redraw(true, false, KvVector2(1, 1));
    fbo.End();
    fbo.CreateTBitmap();
    return fbo.image ? fbo.image->convertToFormat(QImage::Format_RGBA8888) : QImage();
}

TEST_F(RenderWaterMark, RenderedMovieFramesCarryTheMarkAndPngFramesNever)
{
    statetest::Scene scene;
    // A run renders the animation at its canvas size.
    scene.walk->settings.canvasSize = KvPoint2(200, 150);
    KvAnimeController* controller = KvAnimeController::instance();
    controller->change(scene.walk);
    controller->ChangeAnimationCanvasSize(KvPoint2(200, 150));
    controller->update();
    // As the renderer captures: y downwards, so that the picture comes out upright.
    controller->SetCameraStatus(0, 0, 1, 0, 0, 1, true);

    KvOption::getInstance()->setValue("env.other.renderKVWaterMark", "true");
    const QImage png = renderedFrame(controller, "PNGs", 200, 150);
    const QImage movie = renderedFrame(controller, "MP4", 200, 150);
    KvOption::getInstance()->setValue("env.other.renderKVWaterMark", "false");
    const QImage movieOff = renderedFrame(controller, "MP4", 200, 150);
    controller->deleteBuffer();
    ASSERT_EQ(png.size(), QSize(200, 150));
    ASSERT_EQ(movie.size(), QSize(200, 150));

    // The PNG frame and the movie frame with the option off are the bare frame.
    EXPECT_EQ(png, movieOff);
    // The movie frame differs from it only where the mark lies: 85 pixels wide, ending 4
    // pixels from the right edge, in the lower part of the picture.
    QRect changed;
    int count = 0;
    for (int y = 0; y < png.height(); ++y)
        for (int x = 0; x < png.width(); ++x)
            if (png.pixel(x, y) != movie.pixel(x, y)) {
                changed |= QRect(x, y, 1, 1);
                ++count;
            }
    EXPECT_GT(count, 200);
    EXPECT_GE(changed.left(), 200 / 2 + 200 / 2 - 85 - 4 - 100);
    EXPECT_LE(changed.right(), 200 - 4 - 1);
    EXPECT_LE(changed.width(), 85);
    EXPECT_LE(changed.height(), 32);
    EXPECT_GE(changed.top(), 150 / 2);
}

} // namespace

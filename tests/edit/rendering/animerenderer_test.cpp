// The render pass: which frames it hands over, how a stop or a failure ends it, and the
// capture target it draws through (size, placement, background, the editor's frame).
#include <GL/glew.h>

#include "edit/rendering/animecapture.h"
#include "edit/rendering/animerenderer.h"

#include "renderingtestsupport.h"

#include <QGuiApplication>
#include <QRect>
#include <QTimer>

#include <vector>

namespace {

struct Record {
    std::vector<int> frames; // currentFrame at each hand-over
    std::vector<int> numbers; // outputNumber at each hand-over
    int opened = 0;
    int ended = 0;
    int lastFrame = -1;
    int failAt = -1;
};

class RecordingRenderer : public KvAnimeRenderer {
public:
    explicit RecordingRenderer(Record& r) : record(r) {}
    ~RecordingRenderer() override { record.lastFrame = currentFrame; }
    void InitAfterFunc() override { ++record.opened; }
    void CaptureAfterFunc() override
    {
        record.frames.push_back(currentFrame);
        record.numbers.push_back(outputNumber);
        if (currentFrame == record.failAt)
            setResultCode(kRenderError);
    }
    void EndAfterFunc() override { ++record.ended; }
    Record& record;
};

// The rectangle of fully opaque pixels.
QRect opaqueBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255)
                box |= QRect(x, y, 1, 1);
    return box;
}

using rendertest::RenderTest;

} // namespace

TEST_F(RenderTest, APassHandsOverTheFramesOnItsGridAndEndsOnce)
{
    struct Case {
        int start, end, step, stopAfter, failAt;
        std::vector<int> frames;
        int updates;
    };
    const Case cases[] = {
        {0, 10, 3, -1, -1, {0, 3, 6, 9}, 4},
        {5, 5, 1, -1, -1, {5}, 1},
        {0, 10, 1, 2, -1, {0, 1, 2}, 3}, // stop asked before the third update
        {0, 10, 3, 2, -1, {0, 3, 6}, 3}, // stop asked after frame 3: one more frame
        {0, 10, 2, -1, 4, {0, 2, 4}, 3}, // the third frame fails
        {0, 1, 0, -1, -1, {0}, 1},      // a step of 0 ends after one frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end << " step " << c.step);
        Record record;
        record.failAt = c.failAt;
        auto* renderer = new RecordingRenderer(record);
        renderer->startFrame = c.start;
        renderer->endFrame = c.end;
        renderer->frameStep = c.step;
        renderer->startNumber = 7;
        EXPECT_EQ(run(renderer, c.stopAfter), c.updates);
        EXPECT_EQ(record.frames, c.frames);
        ASSERT_EQ(record.numbers.size(), c.frames.size());
        for (size_t i = 0; i < record.numbers.size(); ++i)
            EXPECT_EQ(record.numbers[i], 7 + static_cast<int>(i));
        EXPECT_EQ(record.opened, 1);
        EXPECT_EQ(record.ended, 1);
        EXPECT_EQ(record.lastFrame, c.end); // the progress ends at the last frame
        EXPECT_EQ(KvHookManager::GetErrorCode(), c.failAt >= 0 ? 10000 : 0);
    }
}

TEST_F(RenderTest, TheTargetIsTheCanvasWithItsMarginsAndTheCellLandsWherePivotAndMarginsPutIt)
{
    struct Case {
        int top, bottom, left, right;
        float pivotX, pivotY;
        int viewWidth, viewHeight, viewX, viewY;
    };
    // Canvas 100 x 80 here; each margin is halved on its own before it moves the view.
    const Case cases[] = {
        {10, 0, 5, 1, 0, 0, 106, 90, 2, -5},
        {0, 0, 0, 0, 0, 0, 100, 80, 0, 0},
        {3, 7, 0, 9, 0.1f, -0.25f, 109, 90, 10 - 4, -20 + 3 - 1},
    };
    s.walk->settings.canvasSize = KvPoint2(100, 80);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.viewWidth << "x" << c.viewHeight);
        s.walk->settings.pivot = KvVector2(c.pivotX, c.pivotY);
        KvAnimeCapture capture;
        capture.transparent = true;
        capture.clearColor = KvTColor<float>(0, 0, 0, 0);
        capture.marginTop = c.top;
        capture.marginBottom = c.bottom;
        capture.marginLeft = c.left;
        capture.marginRight = c.right;
        capture.CurrentAnimeFramebufferSetup(nullptr);
        ASSERT_TRUE(capture.framebufferReady);
        EXPECT_EQ(capture.width, c.viewWidth);
        EXPECT_EQ(capture.height, c.viewHeight);
        EXPECT_EQ(capture.texWidth, c.viewWidth);
        EXPECT_EQ(capture.texHeight, c.viewHeight);
        EXPECT_EQ(capture.KvOpenGLFBO::offsetX, c.viewX);
        EXPECT_EQ(capture.KvOpenGLFBO::offsetY, c.viewY);

        // Frame 5: the cell's centre is at (0, 4) of the scene, y up.
        capture.MakePicture(5);
        capture.CreateTBitmap();
        ASSERT_NE(capture.image, nullptr);
        const QImage image = capture.image->convertToFormat(QImage::Format_ARGB32);
        const int centreX = c.viewWidth / 2 + c.viewX;
        const int centreY = c.viewHeight / 2 - (4 + c.viewY);
        EXPECT_EQ(opaqueBox(image), QRect(centreX - 5, centreY - 5, 10, 10));
        EXPECT_EQ(image.pixel(centreX, centreY), qRgba(255, 0, 0, 255));
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    }
}

TEST_F(RenderTest, TheBackgroundIsFilledOpaqueOrMadeTransparent)
{
    struct Case {
        bool fill, addAlpha;
        KvTColor<float> colour;     // backgroundColor after Initialize
        QRgb corner;                // the converted image's corner
    };
    const Case cases[] = {
        {true, true, {0.5f, 0.25f, 1.0f, 1.0f}, qRgba(127, 63, 255, 255)},
        {true, false, {0.5f, 0.25f, 1.0f, 1.0f}, qRgba(127, 63, 255, 255)},
        {false, true, {0, 0, 0, 0}, qRgba(0, 0, 0, 0)},
        // Transparent target, but the drawing's background is the colour itself.
        {false, false, {0.5f, 0.25f, 1.0f, 1.0f}, qRgba(127, 63, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fill " << c.fill << " alpha " << c.addAlpha);
        Record record;
        RecordingRenderer renderer(record);
        renderer.backgroundColor = KvTColor<float>(0.5f, 0.25f, 1.0f, 1.0f);
        renderer.fillBackground = c.fill;
        renderer.addAlpha = c.addAlpha;
        renderer.Initialize();
        renderer.Execute();
        EXPECT_EQ(renderer.backgroundColor.r, c.colour.r);
        EXPECT_EQ(renderer.backgroundColor.a, c.colour.a);
        EXPECT_EQ(renderer.capture.transparent, !c.fill);
        renderer.capture.CreateTBitmap();
        ASSERT_NE(renderer.capture.image, nullptr);
        const QImage image = renderer.capture.image->convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(image.pixel(0, 0), c.corner);
        if (c.fill) {
            int translucent = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    translucent += qAlpha(image.pixel(x, y)) != 255;
            EXPECT_EQ(translucent, 0);
        }
    }
}

TEST_F(RenderTest, TheOutputSizeScalesTheViewAndIgnoresTheScreensPixelRatio)
{
    const QImage plain = reference(0, 32, 24);
    ASSERT_EQ(plain.size(), QSize(32, 24));
    // As on a screen of ratio 2: the editor draws scaled, a capture not. CTest also runs
    // this under QT_SCALE_FACTOR=2, where the screen itself says so.
    const double screenRatio = qApp->devicePixelRatio();
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        EXPECT_EQ(screenRatio, 2.0);
    }
    controller->SetDevicePixelRatio(screenRatio > 1 ? screenRatio : 2.0);
    controller->SetDevicePixelRatioEnabled(true);
    Record record;
    RecordingRenderer renderer(record);
    renderer.outputSize = KvVector2(32, 24);
    renderer.Initialize();
    renderer.Execute();
    EXPECT_TRUE(controller->GetDevicePixelRatioEnabled());
    renderer.capture.CreateTBitmap();
    ASSERT_NE(renderer.capture.image, nullptr);
    EXPECT_EQ(renderer.capture.image->convertToFormat(QImage::Format_ARGB32), plain);
    // Half size: the 10 x 10 cell becomes 5 x 5.
    EXPECT_EQ(opaqueBox(plain).size(), QSize(5, 5));
}

TEST_F(RenderTest, OddAndEvenCanvasSizesDrawOnePixelPerWorldUnit)
{
    // The target's projection spans its whole size: one world unit is one pixel across and
    // down whether a side is odd or even (halving in whole numbers spans one unit less).
    for (const QSize canvas : {QSize(64, 48), QSize(63, 47), QSize(11, 9), QSize(21, 14)}) {
        SCOPED_TRACE(testing::Message() << canvas.width() << "x" << canvas.height());
        s.walk->settings.canvasSize = KvPoint2(canvas.width(), canvas.height());
        KvAnimeCapture capture;
        capture.CurrentAnimeFramebufferSetup(nullptr);
        ASSERT_TRUE(capture.framebufferReady);
        ASSERT_EQ(capture.texWidth, canvas.width());
        capture.Begin();
        float m[16];
        glGetFloatv(GL_PROJECTION_MATRIX, m);
        capture.End();
        EXPECT_FLOAT_EQ(m[0] * static_cast<float>(canvas.width()) / 2, 1.0f);
        EXPECT_FLOAT_EQ(-m[5] * static_cast<float>(canvas.height()) / 2, 1.0f);
    }
    // A picture through a camera sets a projection of its own: the 10 x 10 cell of frame 5 is
    // 10 pixels wide on an odd side too, where a projection halved in whole numbers makes it 11.
    KvPart* camera = s.add("camera", KvPartType::camera);
    s.show(camera);
    controller->change(nullptr);
    controller->change(s.walk);
    ASSERT_NE(controller->animeState(), nullptr);
    for (const QSize canvas : {QSize(12, 22), QSize(11, 21), QSize(13, 23)}) {
        SCOPED_TRACE(testing::Message() << canvas.width() << "x" << canvas.height());
        s.walk->settings.canvasSize = KvPoint2(canvas.width(), canvas.height());
        KvAnimeCapture capture;
        capture.transparent = true;
        capture.clearColor = KvTColor<float>(0, 0, 0, 0);
        capture.CurrentAnimeFramebufferSetup(nullptr);
        ASSERT_TRUE(capture.framebufferReady);
        capture.MakePicture(5);
        EXPECT_TRUE(controller->animeState()->IsCameraEnable());
        capture.CreateTBitmap();
        ASSERT_NE(capture.image, nullptr);
        EXPECT_EQ(opaqueBox(capture.image->convertToFormat(QImage::Format_ARGB32)).size(), QSize(10, 10));
    }
}

TEST_F(RenderTest, ACaptureOfTheEditorsStateLeavesItsFrameAsItWasWhole)
{
    KvAnimeState* state = controller->animeState();
    ASSERT_NE(state, nullptr);
    state->currentFrame = 2.75f;
    KvAnimeCapture capture;
    capture.transparent = true;
    capture.clearColor = KvTColor<float>(0, 0, 0, 0);
    capture.CurrentAnimeFramebufferSetup(nullptr);
    capture.MakePicture(9);
    EXPECT_EQ(state->currentFrame, 2.0f);
    capture.CreateTBitmap();
    ASSERT_NE(capture.image, nullptr);
    // What was drawn is frame 9, as a private state draws it.
    EXPECT_EQ(capture.image->convertToFormat(QImage::Format_ARGB32), reference(9));
    EXPECT_NE(reference(9), reference(2));

    // A private state keeps the captured frame.
    KvAnimeState own;
    own.initialize(s.walk);
    capture.animeState = &own;
    capture.MakePicture(4);
    EXPECT_EQ(own.currentFrame, 4.0f);
    EXPECT_EQ(state->currentFrame, 2.0f);
}

TEST_F(RenderTest, WithoutAnAnimationNothingIsCreatedOrDrawn)
{
    controller->change(nullptr);
    KvAnimeCapture capture;
    capture.CurrentAnimeFramebufferSetup(nullptr);
    EXPECT_FALSE(capture.framebufferReady);
    capture.MakePicture(0);
    EXPECT_EQ(capture.pixels, nullptr);
}

TEST_F(RenderTest, PixelArtSimulationOfTheProjectCoarsensTheCaptureOnlyWithAUsableSize)
{
    statetest::ProjectScope scope;
    KvProjectSettings& settings = scope.project->settings();
    settings.simulatePixelArt = true;
    struct Case {
        int w, h;
        bool coarse;
    };
    const Case cases[] = {{0, 0, false}, {16, 12, true}, {64, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        settings.simulatePixelArtWidth = c.w;
        settings.simulatePixelArtHeight = c.h;
        Record record;
        RecordingRenderer renderer(record);
        renderer.pixelArt = true;
        renderer.Initialize();
        renderer.Execute();
        EXPECT_EQ(renderer.capture.pixelArtScale.x, 1.0f); // reset after the frame
        renderer.capture.CreateTBitmap();
        ASSERT_NE(renderer.capture.image, nullptr);
        const QImage image = renderer.capture.image->convertToFormat(QImage::Format_ARGB32);
        // 64 / 16 = 4: the cell's edges fall on a 4-pixel grid.
        const QRect box = opaqueBox(image);
        if (c.coarse) {
            EXPECT_EQ(box.left() % 4, 0);
            EXPECT_EQ(box.width() % 4, 0);
            EXPECT_NE(image, reference(0));
        } else {
            EXPECT_EQ(image, reference(0));
        }
    }
}

namespace {
class CountingHook : public KvHook {
public:
    explicit CountingHook(int& steps) : steps_(steps) {}
    void Execute() override { ++steps_; }
    using KvHook::SetFinished;

private:
    int& steps_;
};
} // namespace

TEST_F(RenderTest, HooksRegisteredOrFinishedDuringAFramesEventPassLeaveTheWalkIntact)
{
    int laterSteps = 0;
    int earlierSteps = 0;
    auto* earlier = new CountingHook(earlierSteps);
    const int earlierId = KvHookManager::ResistFunction(earlier);
    Record record;
    auto* pass = new RecordingRenderer(record);
    pass->endFrame = 2;
    // Queued now, run by the pass's event pass inside the manager's walk.
    QTimer::singleShot(0, [&] {
        KvHookManager::ResistFunction(new CountingHook(laterSteps));
        earlier->SetFinished(true);
    });
    EXPECT_EQ(run(pass), 3);
    EXPECT_EQ(record.frames, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(earlierSteps, 1); // stepped once, then removed after the walk
    EXPECT_FALSE(KvHookManager::isLive(earlierId)); // and deleted by the manager
    EXPECT_GE(laterSteps, 2); // joined the walk it was registered in
}

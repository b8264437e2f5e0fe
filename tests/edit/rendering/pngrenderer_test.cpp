// Numbered PNGs, animated PNG and animated GIF as the pass writes them, read back by the
// tools of the formats (pngcheck, ffprobe, apngdis, gifsicle) and compared with the frames.
#include "edit/rendering/pngrenderer.h"

#include "renderingtestsupport.h"

#include "support/descriptors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>


namespace {

using rendertest::RenderTest;
using rendertest::contains;
using rendertest::filesIn;
using rendertest::tool;

KvPngRenderer* renderer(const std::string& folder, int start, int end, int step)
{
    return rendertest::walkRenderer<KvPngRenderer>(folder, start, end, step);
}

// Frames 0 to 10 of "walk" into an animated GIF or APNG in folder.
KvPngRenderer* animated(const std::string& folder, bool gif)
{
    KvPngRenderer* r = renderer(folder, 0, 10, 1);
    r->isGif = gif;
    r->isApng = !gif;
    return r;
}

} // namespace

TEST_F(RenderTest, NumberedPngsCarryTheOutputNumbersAndTheFramesPixels)
{
    struct Case {
        int startNumber;
        QStringList files;
    };
    const Case cases[] = {
        {7, {"walk_0007.png", "walk_0008.png", "walk_0009.png"}},
        {12345, {"walk_12345.png", "walk_12346.png", "walk_12347.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startNumber);
        const std::string out = kvtest::makeTempDir("pngs");
        KvPngRenderer* r = renderer(out, 0, 2, 1);
        r->startNumber = c.startNumber;
        run(r);
        EXPECT_EQ(KvHookManager::GetErrorCode(), 0);
        ASSERT_EQ(filesIn(out), c.files);
        for (int i = 0; i < 3; ++i) {
            const QString file = QString::fromStdString(out + "/") + c.files[i];
            const std::string check = tool("pngcheck", {file});
            EXPECT_TRUE(contains(check, "OK")) << check;
            const QImage written = QImage(file).convertToFormat(QImage::Format_ARGB32);
            EXPECT_EQ(written, reference(i)) << c.files[i].toStdString();
        }
    }
    // The frames differ: the cell moves.
    EXPECT_NE(reference(0), reference(1));
}

TEST_F(RenderTest, APngFileNamesTheFramesItDrewAndLoopsAsAsked)
{
    KvPngRenderer* r = renderer(folder, 0, 10, 3);
    r->isApng = true;
    r->loopCount = 0;
    run(r);
    EXPECT_EQ(KvHookManager::GetErrorCode(), 0);
    EXPECT_EQ(filesIn(folder), QStringList{"walk.png"});
    const QString file = QString::fromStdString(path("walk.png"));
    EXPECT_TRUE(contains(tool("pngcheck", {file}), "OK"));
    const std::string probe =
        tool("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0",
                         "-show_entries", "stream=codec_name,nb_read_frames", "-of", "csv=p=0",
                         file});
    EXPECT_TRUE(contains(probe, "apng,4")) << probe;
    // 3 frames a step at 30 fps: 10 hundredths each.
    tool("apngdis", {"walk.png", "frame"}, QString::fromStdString(folder));
    for (const char* name : {"frame1.txt", "frame4.txt"}) {
        QFile delay(QString::fromStdString(path(name)));
        ASSERT_TRUE(delay.open(QIODevice::ReadOnly)) << name;
        EXPECT_TRUE(contains(delay.readAll().toStdString(), "delay=10/100")) << name;
    }
    // Straight colour: the first frame's opaque cell is pure red, the rest transparent.
    const QImage first = QImage(QString::fromStdString(path("frame1.png")));
    EXPECT_EQ(first.convertToFormat(QImage::Format_ARGB32), reference(0));
}

TEST_F(RenderTest, AGifLoopsForeverWithTheStepsDelayAndWinsOverApng)
{
    s.walk->settings.fps = 24;
    KvPngRenderer* r = renderer(folder, 0, 10, 5);
    r->isGif = true;
    r->isApng = true;
    r->fillBackground = true;
    run(r);
    EXPECT_EQ(KvHookManager::GetErrorCode(), 0);
    EXPECT_EQ(filesIn(folder), QStringList{"walk.gif"});
    const std::string info = tool("gifsicle", {"-I", QString::fromStdString(path("walk.gif"))});
    EXPECT_TRUE(contains(info, "3 images")) << info;
    EXPECT_TRUE(contains(info, "loop forever")) << info;
    EXPECT_TRUE(contains(info, "delay 0.20s")) << info;
    EXPECT_TRUE(contains(info, "64x48")) << info;
}

TEST_F(RenderTest, FailuresEndThePassWith10000AndLeaveNoFile)
{
    // Too wide for a GIF.
    KvPngRenderer* wide = renderer(folder, 0, 4, 1);
    wide->isGif = true;
    wide->outputSize = KvVector2(13000, 48);
    EXPECT_EQ(run(wide), 1);
    EXPECT_EQ(KvHookManager::GetErrorCode(), 10000);
    EXPECT_TRUE(filesIn(folder).isEmpty());

    // A folder that cannot be written (a file stands where it should be, which stops root
    // too), for each kind of output.
    const std::string blocked = path("blocked");
    QFile(QString::fromStdString(blocked)).open(QIODevice::WriteOnly);
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        KvPngRenderer* r = renderer(blocked, 0, 4, 1);
        r->isGif = kind == 1;
        r->isApng = kind == 2;
        EXPECT_EQ(run(r), 1);
        EXPECT_EQ(KvHookManager::GetErrorCode(), 10000);
        EXPECT_EQ(filesIn(folder), QStringList{"blocked"});
    }
}

TEST_F(RenderTest, AStoppedAnimatedFileHoldsTheFramesDrawn)
{
    for (const bool gif : {false, true}) {
        SCOPED_TRACE(gif ? "gif" : "apng");
        const std::string out = kvtest::makeTempDir("stopped");
        KvPngRenderer* r = animated(out, gif);
        EXPECT_EQ(run(r, 2), 3); // stopped before the third update: frames 0, 1 and 2
        EXPECT_EQ(KvHookManager::GetErrorCode(), 0);
        const QString name = gif ? "walk.gif" : "walk.png";
        EXPECT_EQ(filesIn(out), QStringList{name});
        const QString file = QString::fromStdString(out + "/") + name;
        if (gif) {
            const std::string info = tool("gifsicle", {"-I", file});
            EXPECT_TRUE(contains(info, "3 images")) << info;
        } else {
            const std::string check = tool("pngcheck", {"-v", file});
            EXPECT_TRUE(contains(check, "No errors detected")) << check;
            EXPECT_TRUE(contains(check, "chunk IEND")) << check;
            const std::string probe =
                tool("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0",
                                 "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", file});
            EXPECT_TRUE(contains(probe, "3")) << probe;
        }
    }
}

// The hidden file made fresh for the animated file is written through the descriptor made
// with it, and a stopped APNG's frame count is mended through it too: opened again by its
// name, it could be a file or link someone put there meanwhile.
TEST_F(RenderTest, AnAnimatedFileIsWrittenThroughTheOneOpeningMadeForIt)
{
    for (const bool gif : {false, true}) {
        SCOPED_TRACE(gif ? "gif" : "apng");
        const std::string out = kvtest::makeTempDir("opened");
        KvPngRenderer* r = animated(out, gif);
        const int id = KvHookManager::ResistFunction(r);
        const std::string part = out + (gif ? "/.walk.gif.part" : "/.walk.png.part");
        int updates = 0;
        for (; KvHookManager::isLive(id) && updates < 3; ++updates)
            KvHookManager::MyInstance()->Execute();
        ASSERT_GT(kvtest::descriptorsOn(part), 0);
        const int openings = kvtest::openingsOf(part);
        if (openings < 0)
            GTEST_SKIP() << "this system cannot compare descriptors";
        EXPECT_EQ(openings, 1);
        // Stopped early: the APNG's announced frame count is mended at its end.
        KvHookManager::stop();
        while (KvHookManager::isLive(id) && updates++ < 1000)
            KvHookManager::MyInstance()->Execute();
        EXPECT_EQ(KvHookManager::GetErrorCode(), 0);
        EXPECT_EQ(filesIn(out), QStringList{gif ? "walk.gif" : "walk.png"});
        const QString file = QString::fromStdString(out) + (gif ? "/walk.gif" : "/walk.png");
        if (gif)
            EXPECT_TRUE(contains(tool("gifsicle", {"-I", file}), "images")) << gif;
        else
            EXPECT_TRUE(contains(tool("pngcheck", {"-v", file}), "No errors detected"));
    }
}

TEST(PngRendererDelay, HundredthsOfTheStepAtTheFrameRate)
{
    struct Case {
        int step, fps, delay;
    };
    const Case cases[] = {{1, 30, 3}, {1, 60, 1}, {5, 24, 20}, {3, 30, 10}, {1, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(KvPngRenderer::frameDelay(c.step, c.fps), c.delay) << c.step << "@" << c.fps;
}

// Set KV_WRITE_GOLDENS=1 to write the reviewed picture anew (then look at it).
TEST_F(RenderTest, AFilledFrameWithMarginsIsWrittenAsReviewed)
{
    KvPngRenderer* r = renderer(folder, 5, 5, 1);
    r->outputSize = KvVector2(0, 0);
    r->fillBackground = true;
    r->backgroundColor = KvTColor<float>(0.2f, 0.4f, 0.6f, 1.0f);
    r->canvasMarginTop = 10;
    r->canvasMarginLeft = 6;
    run(r);
    const QImage written(QString::fromStdString(path("walk_0000.png")));
    ASSERT_EQ(written.size(), QSize(70, 58));
    if (!drawtest::matchGolden(written, "rendering/golden/walk_margins.png"))
        GTEST_SKIP() << "wrote the golden";
    // The cell's centre: 4 up in the scene, the view moved 3 right and 5 down by the margins.
    EXPECT_EQ(written.pixel(35 + 3, 29 - 4 + 5), qRgb(255, 0, 0));
    EXPECT_EQ(written.pixel(0, 0), qRgb(51, 102, 153));
}

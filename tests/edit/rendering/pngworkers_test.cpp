// Numbered PNGs and GIF frames worked on by threads while the next frame draws: the files
// carry what a serial write carries, results come back in order, failures a worker meets
// still end the pass with 10000, and a stopped pass leaves every frame it drew written.
#include "edit/rendering/frameworkers.h"
#include "edit/rendering/pngrenderer.h"
#include "foundation/text/strings.h"
#include "imaging/encoder/colorreduce.h"
#include "imaging/encoder/gifenc.h"

#include "renderingtestsupport.h"

#include <QFile>
#include <QRandomGenerator>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace {

using rendertest::RenderTest;
using rendertest::contains;
using rendertest::filesIn;
using rendertest::tool;

// An unreadable file gives the same empty result as an empty one, so two missing files would
// compare equal. A caller that compares two results has to know that at least one of them holds
// something.
QByteArray bytesOf(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed fopen gives false before writePngFile is reached. After that the stream is left to
// writePngFile and not touched here again.
bool writePng(const QImage& image, const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    return file && KvPngRenderer::writePngFile(image, file, path);
}

// Every alpha with colours up to it (valid premultiplied pixels), random otherwise.
QImage premultipliedPicture(int width, int height, quint32 seed)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Alpha counts up pixel by pixel and wraps after 255, so a picture needs 256 pixels to
            // hold every value: 256x16 has each one 16 times, while 1x1 is a single transparent
            // pixel.
            const int a = (x + y * width) % 256;
            // bounded(a + 1) draws from 0 to a inclusive, so no channel exceeds its alpha, which
            // the premultiplied format requires. setPixel stores the value as it is for this
            // format and would not correct it.
            auto channel = [&] { return a ? int(random.bounded(a + 1)) : 0; };
            image.setPixel(x, y, qRgba(channel(), channel(), channel(), a));
        }
    return image;
}

} // namespace

TEST(PngFrameFile, DecodesToThePixelsAQImageSaveWrites)
{
    const std::string folder = kvtest::makeTempDir("pngframe");
    QImage opaque(37, 5, QImage::Format_RGB32);
    opaque.fill(qRgb(12, 200, 99));
    // The very last pixel differs from the fill, and its three channels differ from each other, so
    // a short last row or swapped channels would show.
    opaque.setPixel(36, 4, qRgb(255, 0, 1));
    QImage straight = premultipliedPicture(19, 23, 3).convertToFormat(QImage::Format_ARGB32);
    // The two densities differ so that an exchange of x and y is noticed as well as a lost
    // resolution.
    straight.setDotsPerMeterX(5000);
    straight.setDotsPerMeterY(2000);
    const struct {
        const char* name;
        QImage image;
    } cases[] = {
        {"every alpha, premultiplied", premultipliedPicture(256, 16, 1)},
        {"one pixel", premultipliedPicture(1, 1, 2)},
        {"odd size, straight, own resolution", straight},
        {"opaque", opaque},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string ours = folder + "/ours.png", qt = folder + "/qt.png";
        ASSERT_TRUE(writePng(c.image, ours));
        ASSERT_TRUE(c.image.save(QString::fromStdString(qt)));
        const std::string check = tool("pngcheck", {QString::fromStdString(ours)});
        EXPECT_TRUE(contains(check, "OK")) << check;
        const QImage read(QString::fromStdString(ours)), expected(QString::fromStdString(qt));
        // The decoded pixels are compared, not the files, since two encoders may compress alike
        // pictures differently. Both sides go to one format first because QImage's equality looks
        // at the format too.
        EXPECT_EQ(read.convertToFormat(QImage::Format_ARGB32),
                  expected.convertToFormat(QImage::Format_ARGB32));
        EXPECT_EQ(read.dotsPerMeterX(), expected.dotsPerMeterX());
        EXPECT_EQ(read.dotsPerMeterY(), expected.dotsPerMeterY());
    }
}

TEST(FrameWorkers, ResultsComeBackInTheOrderTheJobsWereGiven)
{
    KvFrameWorkers<int> workers(4);
    std::vector<int> taken;
    for (int i = 0; i < 12; ++i) {
        // Room is made before each submit. With 4 threads and two jobs a thread, jobs 0 to 7 go in
        // freely, then jobs 8 to 11 each wait for the oldest result, which leaves 8 pending after
        // the loop.
        while (workers.full())
            taken.push_back(workers.takeNext());
        // Later jobs finish first.
        workers.submit([i] {
            std::this_thread::sleep_for(std::chrono::milliseconds(12 - i));
            return i;
        });
    }
    EXPECT_LE(workers.pendingCount(), 8u);
    while (workers.pendingCount())
        taken.push_back(workers.takeNext());
    std::vector<int> expected;
    for (int i = 0; i < 12; ++i)
        expected.push_back(i);
    EXPECT_EQ(taken, expected);

    // A limit below two a thread holds fewer (large frames); a limit of 0 counts as 1.
    workers.setPendingLimit(3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(workers.full()) << i;
        workers.submit([i] { return i; });
    }
    EXPECT_TRUE(workers.full());
    EXPECT_EQ(workers.takeNext(), 0);
    EXPECT_FALSE(workers.full());
    // Two jobs are still pending here, so lowering the limit makes the workers full at once
    // without dropping results. Once they are taken, full() must turn false: were 0 taken
    // literally, an empty queue would count as full and a loop like the one above would ask for a
    // result that does not exist.
    workers.setPendingLimit(0);
    EXPECT_TRUE(workers.full());
    while (workers.pendingCount())
        workers.takeNext();
    EXPECT_FALSE(workers.full());
}

TEST(GifFrameWorkers, FramesReducedOnThreadsGiveTheBytesOfSerialSaves)
{
    const std::string folder = kvtest::makeTempDir("gifworkers");
    std::vector<QImage> frames;
    // Each frame has its own seed, so frames written in the wrong order would change the bytes of
    // the file.
    for (quint32 f = 0; f < 6; ++f)
        frames.push_back(premultipliedPicture(48, 40, f + 10).convertToFormat(QImage::Format_ARGB32));
    const kvimglib::DNI_WRITE_GIFA_FIXED_COLOR grey{128, 128, 128, {}};
    // The option holds a pointer to grey, and the jobs below share the option by reference, so
    // both have to outlive the workers.
    const kvimglib::DNI_WRITE_GIFA_FRAME_OPTION option{-1, 7, 1, &grey};
    const kvimglib::DNI_WRITE_GIFA_OPTION file{48, 40, 0, 0, ""};

    const std::string serial = folder + "/serial.gif";
    ASSERT_EQ(kvimglib::encode_gifa_open(serial.c_str(), &file), 0);
    // The row length is 48 * 4 bytes: four bytes a pixel, and QImage adds no padding to 32-bit
    // rows.
    for (const QImage& f : frames)
        ASSERT_EQ(kvimglib::encode_gifa_save(f.constBits(), 48, 40, 48 * 4, 0, &option), 0);
    ASSERT_EQ(kvimglib::encode_gifa_close(), 0);

    const std::string threaded = folder + "/threaded.gif";
    ASSERT_EQ(kvimglib::encode_gifa_open(threaded.c_str(), &file), 0);
    {
        KvFrameWorkers<BITMAPINFO*> workers(3);
        // Capturing f by reference reaches the element in frames, not a loop copy, so frames must
        // not grow or go away while jobs run. Only the reduction is threaded; the saves below stay
        // on this thread, in frame order.
        for (const QImage& f : frames)
            workers.submit([&f, &option] {
                BITMAPINFO* dib = nullptr;
                EXPECT_EQ(kvimglib::encode_gifa_reduce(f.constBits(), 48, 40, 48 * 4, 0, &option, &dib), 0);
                return dib;
            });
        while (workers.pendingCount())
            EXPECT_EQ(kvimglib::encode_gifa_save_reduced(workers.takeNext(), &option), 0);
    }
    ASSERT_EQ(kvimglib::encode_gifa_close(), 0);
    EXPECT_FALSE(bytesOf(serial).isEmpty());
    EXPECT_EQ(bytesOf(threaded), bytesOf(serial));

    // The write checks what a save checks, and frees what it was given either way.
    BITMAPINFO* reduced = nullptr;
    ASSERT_EQ(kvimglib::encode_gifa_reduce(frames[0].constBits(), 48, 40, 48 * 4, 0, &option, &reduced), 0);
    EXPECT_EQ(kvimglib::encode_gifa_save_reduced(reduced, &option), 8); // no file open
    EXPECT_EQ(kvimglib::encode_gifa_save_reduced(nullptr, &option), 5);
    // reduced still holds the pointer given away by the save above, so the null expected next
    // shows that a failed reduce clears its output.
    EXPECT_EQ(kvimglib::encode_gifa_reduce(nullptr, 48, 40, 48 * 4, 0, &option, &reduced), 5);
    EXPECT_EQ(reduced, nullptr);
}

TEST_F(RenderTest, NumberedFilesWrittenByWorkersAreEveryFrameAsASerialWriteMakesIt)
{
    KvPngRenderer* r = rendertest::walkRenderer<KvPngRenderer>(folder, 0, 10, 1);
    run(r);
    EXPECT_EQ(KvHookManager::GetErrorCode(), 0);
    ASSERT_EQ(filesIn(folder).size(), 11);
    const std::string serial = kvtest::makeTempDir("serial") + "/frame.png";
    for (int f = 0; f <= 10; ++f) {
        SCOPED_TRACE(f);
        const std::string name = path(dnlib::Format("walk_%04d.png", f));
        // The one serial file is overwritten for each frame. Comparing bytes also covers
        // compression and metadata, which a pixel comparison would miss.
        ASSERT_TRUE(writePng(reference(f), serial));
        EXPECT_EQ(bytesOf(name), bytesOf(serial));
    }
}

TEST_F(RenderTest, AFileAWorkerCannotWriteEndsThePassWith10000)
{
    s.walk->settings.frameCount = 41;
    s.walk->settings.endFrame = 40;
    KvPngRenderer* r = rendertest::walkRenderer<KvPngRenderer>(folder, 0, 40, 1);
    // Files may grow to 64 bytes while the pass runs: every file opens, and every worker's
    // write fails past the PNG's header.
    rlimit kept{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &kept), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write fail with an error the worker can report.
    void (*keptSignal)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = kept;
    // Only the soft limit is lowered: it can be raised again up to the hard limit, whereas an
    // unprivileged process cannot raise a lowered hard limit.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int updates = run(r);
    // The limit holds for the whole process, so it is lifted before any check can print to a log
    // or a redirected output.
    setrlimit(RLIMIT_FSIZE, &kept);
    std::signal(SIGXFSZ, keptSignal);
    EXPECT_EQ(KvHookManager::GetErrorCode(), 10000);
    EXPECT_LT(updates, 41); // ended once the failure came back, not after the last frame
    EXPECT_TRUE(filesIn(folder).isEmpty()) << filesIn(folder).join(" ").toStdString();
}

TEST_F(RenderTest, AStoppedPassLeavesEveryNumberedFrameItDrewWritten)
{
    KvPngRenderer* r = rendertest::walkRenderer<KvPngRenderer>(folder, 0, 10, 1);
    EXPECT_EQ(run(r, 2), 3);
    EXPECT_EQ(KvHookManager::GetErrorCode(), 0);
    // The parentheses keep the macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ(filesIn(folder), (QStringList{"walk_0000.png", "walk_0001.png", "walk_0002.png"}));
    for (int f = 0; f < 3; ++f) {
        const QImage written(QString::fromStdString(path(dnlib::Format("walk_%04d.png", f))));
        EXPECT_EQ(written.convertToFormat(QImage::Format_ARGB32), reference(f)) << f;
    }
}

// Animated WebP output on buffers: the file as webpmux and libwebp's animation decoder read
// it (frames, times, loop count, pixels), the compression kinds, and failures.
#include "imaging/encoder/libwebpencoder.h"
#include "imagingtest.h"

#include "support/descriptors.h"
#include "support/loglines.h"
#include "support/testenv.h"
#include "support/webpframes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

using imgtest::run;

namespace {

// Shared by frame() and params(), which have to agree: encode() gets a bare pointer, so a buffer
// smaller than the declared width * height * 4 bytes could be read past its end.
constexpr int kW = 40, kH = 30;

// Frame i: a blue-green gradient with a white square moving 3 pixels a frame, opaque.
std::vector<uint8_t> frame(int i, int w = kW, int h = kH)
{
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            // Columns 3i to 3i + 7, rows 10 to 17; frame 2 has it at 6 to 13. At width 40 it stays
            // whole up to frame 10, more than the tests draw.
            const bool square = x >= 3 * i && x < 3 * i + 8 && y >= 10 && y < 18;
            // At the default size the gradient peaks at 39 * 6 = 234 and 29 * 8 = 232, so it does
            // not wrap. Bytes run blue, green, red, alpha.
            p[0] = square ? 255 : uint8_t(x * 6);
            p[1] = square ? 255 : uint8_t(y * 8);
            p[2] = square ? 255 : 40;
            p[3] = 255;
        }
    return px;
}

// The caller owns the encoder; one test relies on its destruction to remove an unfinished file.
std::unique_ptr<WebPEncoder> encoder() { return std::unique_ptr<WebPEncoder>(WebPEncoder::createLibWebPImpl()); }

WebPEncoder::InitParams params(int frames)
{
    WebPEncoder::InitParams p;
    p.frameCount = frames;
    p.width = kW;
    p.height = kH;
    return p;
}

// Encodes frames 0 .. count - 1 of frame() into path.
bool write(const std::string& path, const WebPEncoder::InitParams& p, int count)
{
    auto e = encoder();
    if (!e->init(path.c_str(), &p))
        return false;
    // count may be below p.frameCount, which is how the tests end a file early. The temporary
    // frame lives until the call has returned.
    for (int i = 0; i < count; ++i)
        if (!e->encode(frame(i).data()))
            return false;
    return e->close();
}

std::string info(const std::string& path) { return run("webpmux -info '" + path + "' 2>&1"); }

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

bool logged(const std::vector<std::string>& lines, const std::string& line)
{
    // Takes whole lines, with the level in front as in "3:Failed in WebPPictureAlloc".
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::vector<std::string> filesIn(const std::string& folder)
{
    // Hidden names are listed too, so a left-over .part file makes the comparisons fail.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(WebPEncoderFile, TenFramesAt30FpsLast333MsAndLoopAsAsked)
{
    struct Case {
        int loopCount;
        const char* shown;
    };
    // 0 means endless in WebP, and 65535 is the largest value its 16-bit field holds.
    const Case cases[] = {{3, "Loop Count : 3"}, {0, "Loop Count : 0"}, {65535, "Loop Count : 65535"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loopCount);
        const std::string path = kvtest::makeTempDir("webp") + "/a.webp";
        WebPEncoder::InitParams p = params(10);
        p.loopCount = c.loopCount;
        ASSERT_TRUE(write(path, p, 10));
        const std::string text = info(path);
        EXPECT_TRUE(contains(text, "Number of frames: 10")) << text;
        EXPECT_TRUE(contains(text, c.shown)) << text;
        const std::vector<int> durations = kvtest::webpmuxDurations(text);
        ASSERT_EQ(durations.size(), 10u) << text;
        int sum = 0;
        for (int d : durations)
            sum += d;
        // Ten times 33 ms would be 330. The frame ends follow the running time, 10 * 1000 / 30 =
        // 333, so some frames between the first and last take 34 ms.
        EXPECT_EQ(sum, 333);
        EXPECT_EQ(durations.front(), 33);
        EXPECT_EQ(durations.back(), 33); // 300 .. 333: the flush ends the last frame
        const kvtest::WebpFrames decoded = kvtest::decodeWebpFrames(path);
        ASSERT_TRUE(decoded.ok);
        EXPECT_EQ(decoded.loopCount, c.loopCount);
        EXPECT_EQ(decoded.endTimes.front(), 33);
        EXPECT_EQ(decoded.endTimes.back(), 333);
        EXPECT_TRUE(contains(run("webpinfo -quiet '" + path + "' 2>&1; echo rc=$?"), "rc=0"));
    }
}

// The hidden file made fresh for the output is written through the descriptor made with it:
// opened again by its name, it could be a file or link someone put there meanwhile.
TEST(WebPEncoderFile, TheMadeFileIsWrittenThroughTheOneDescriptorMadeForIt)
{
    const std::string folder = kvtest::makeTempDir("webp");
    const std::string path = folder + "/a.webp";
    const WebPEncoder::InitParams p = params(3);
    auto e = encoder();
    ASSERT_TRUE(e->init(path.c_str(), &p));
    // Until close() the data sits under a hidden name in the same folder, made of a dot, the file
    // name and .part.
    EXPECT_EQ(kvtest::descriptorsOn(folder + "/.a.webp.part"), 1);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(e->encode(frame(i).data()));
    ASSERT_TRUE(e->close());
    EXPECT_TRUE(contains(info(path), "Number of frames: 3"));
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"a.webp"});
}

TEST(WebPEncoderFile, OneFrameIsAStillImageWithoutLoopCount)
{
    // Declared as one frame, and a longer file stopped after its first frame.
    for (const int declared : {1, 10}) {
        SCOPED_TRACE(declared);
        const std::string path = kvtest::makeTempDir("webp") + "/one.webp";
        WebPEncoder::InitParams p = params(declared);
        // Set although it has no place in the result: a still WebP has no animation chunk to carry
        // a loop count.
        p.loopCount = 3;
        ASSERT_TRUE(write(path, p, 1));
        const std::string text = info(path);
        EXPECT_TRUE(contains(text, "No features present")) << text;
        EXPECT_FALSE(contains(text, "Loop Count")) << text;
        const kvtest::WebpFrames decoded = kvtest::decodeWebpFrames(path);
        ASSERT_TRUE(decoded.ok);
        ASSERT_EQ(decoded.frames.size(), 1u);
        EXPECT_EQ(decoded.frames[0], frame(0));
    }
}

TEST(WebPEncoderFile, LosslessKeepsEveryPixelAndLossyStaysClose)
{
    struct Case {
        int lossyType;
        bool preset;
        double minPsnr; // 99 = identical
    };
    // Type 0 is lossless, 1 lossy and 2 mixed. The preset is varied for type 0, where the result
    // has to be identical either way; the others may fall to 30 dB.
    const Case cases[] = {{0, false, 99}, {0, true, 99}, {1, false, 30}, {2, false, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lossyType * 10 + c.preset);
        const std::string path = kvtest::makeTempDir("webp") + "/k.webp";
        WebPEncoder::InitParams p = params(6);
        p.lossyType = c.lossyType;
        p.losslessPreset = c.preset;
        // The highest level the lossless preset takes; 10 is refused in the failed-open test.
        p.level = 9;
        ASSERT_TRUE(write(path, p, 6));
        const kvtest::WebpFrames decoded = kvtest::decodeWebpFrames(path);
        ASSERT_TRUE(decoded.ok);
        ASSERT_EQ(decoded.frames.size(), 6u);
        for (int i = 0; i < 6; ++i)
            EXPECT_GE(kvtest::psnrBgr(decoded.frames[size_t(i)], frame(i)), c.minPsnr) << i;
        // Mixed files choose per frame, so only the pure kinds show one compression.
        const std::string text = info(path);
        if (c.lossyType != 2) {
            EXPECT_EQ(contains(text, " lossy"), c.lossyType == 1) << text;
        }
    }
}

TEST(WebPEncoderFile, PremultipliedPixelsAreMadeStraight)
{
    struct Case {
        bool alpha;
        uint8_t in[4];
        uint8_t out[4];
    };
    // Straight colour is colour * 255 / alpha, cut to an integer: 64 * 255 / 128 = 127.5 gives
    // 127, 10 * 255 / 200 gives 12, and 255 * 255 / 200 = 325 is held at 255. At alpha 255 nothing
    // changes, and with alpha off the bytes pass through as they are.
    const Case cases[] = {
        {true, {64, 64, 64, 128}, {127, 127, 127, 128}},
        {true, {200, 10, 255, 200}, {255, 12, 255, 200}}, // at most 255
        {true, {30, 60, 90, 255}, {30, 60, 90, 255}},
        {false, {64, 64, 64, 128}, {64, 64, 64, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.in[0]) * 1000 + c.alpha);
        const std::string path = kvtest::makeTempDir("webp") + "/a.webp";
        WebPEncoder::InitParams p = params(2);
        p.width = 4;
        p.height = 2;
        p.alpha = c.alpha;
        auto e = encoder();
        ASSERT_TRUE(e->init(path.c_str(), &p));
        // 4 by 2 pixels of 4 bytes make 32. The second frame is opaque white and differs from the
        // first, so the file keeps two frames instead of merging them.
        std::vector<uint8_t> first(4 * 8), second(4 * 8, 255);
        for (size_t i = 0; i < first.size(); ++i)
            first[i] = c.in[i % 4];
        ASSERT_TRUE(e->encode(first.data()));
        ASSERT_TRUE(e->encode(second.data()));
        ASSERT_TRUE(e->close());
        const kvtest::WebpFrames decoded = kvtest::decodeWebpFrames(path);
        ASSERT_TRUE(decoded.ok);
        ASSERT_EQ(decoded.frames.size(), 2u);
        EXPECT_EQ(std::vector<uint8_t>(decoded.frames[0].begin(), decoded.frames[0].begin() + 4),
                  std::vector<uint8_t>(c.out, c.out + 4));
    }
}

TEST(WebPEncoderFile, FailedOpenLogsAndLeavesNoFile)
{
    const std::string folder = kvtest::makeTempDir("webp");
    const std::string path = folder + "/f.webp";
    struct Case {
        WebPEncoder::InitParams p;
        std::string path;
        std::string line;
    };
    // The sets from here on are spoiled by one value and otherwise valid, so the expected log line
    // names that one reason.
    WebPEncoder::InitParams preset = params(3);
    preset.losslessPreset = true;
    preset.level = 10;
    WebPEncoder::InitParams method = params(3);
    method.lossyType = 1;
    // libwebp takes methods 0 to 6 and, for the next set, qualities 0 to 100.
    method.method = 7;
    WebPEncoder::InitParams quality = params(3);
    quality.quality = 101;
    WebPEncoder::InitParams empty = params(3);
    // The configuration is valid, so the failure comes later, when the picture memory is
    // requested.
    empty.width = 0;
    const Case cases[] = {
        {preset, path, "3:WebP invalid lossless preset (10)"},
        {method, path, "3:WebP encoder: Invalid configuration."},
        {quality, path, "3:WebP encoder: Invalid configuration."},
        {empty, path, "3:Failed in WebPPictureAlloc"},
        {params(3), folder + "/missing/f.webp", "3:Cannot open the file: " + folder + "/missing/f.webp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        kvtest::LogLines log;
        auto e = encoder();
        EXPECT_FALSE(e->init(c.path.c_str(), &c.p));
        EXPECT_TRUE(logged(log.lines, c.line));
        // After a failed init() the encoder refuses frames, and close() may still be called
        // without leaving a file.
        EXPECT_FALSE(e->encode(frame(0).data()));
        e->close();
        EXPECT_TRUE(filesIn(folder).empty());
    }
}

TEST(WebPEncoderFile, TheFileAppearsOnlyWhenClosed)
{
    const std::string folder = kvtest::makeTempDir("webp");
    const std::string path = folder + "/w.webp";
    {
        // A stale file of the same name stays until the new one replaces it.
        std::ofstream(path) << "old";
        // The stream above was a temporary, closed at the end of its statement, so "old" is on
        // disk by now.
        auto e = encoder();
        const WebPEncoder::InitParams p = params(3);
        ASSERT_TRUE(e->init(path.c_str(), &p));
        ASSERT_TRUE(e->encode(frame(0).data()));
        ASSERT_TRUE(e->encode(frame(1).data()));
        // Still the 3 bytes of "old" after two frames, as the new data goes to another file until
        // close().
        EXPECT_EQ(std::filesystem::file_size(path), 3u);
        ASSERT_TRUE(e->close());
        EXPECT_EQ(filesIn(folder), std::vector<std::string>{"w.webp"});
        EXPECT_EQ(kvtest::decodeWebpFrames(path).frames.size(), 2u);
        EXPECT_TRUE(e->close()); // once closed, nothing more happens
        EXPECT_FALSE(e->encode(frame(2).data()));
    }
    // Clears the folder, so that the last check sees just what the next two encoders leave.
    std::filesystem::remove(path);
    {
        // Deleted while open, and closed without a frame: nothing is left.
        auto e = encoder();
        const WebPEncoder::InitParams p = params(3);
        ASSERT_TRUE(e->init(path.c_str(), &p));
        // The encoder goes out of scope without close(), and its destructor has to remove the
        // hidden file.
        ASSERT_TRUE(e->encode(frame(0).data()));
    }
    auto e = encoder();
    const WebPEncoder::InitParams p = params(3);
    ASSERT_TRUE(e->init(path.c_str(), &p));
    // Closing with no frame counts as success but makes no file.
    EXPECT_TRUE(e->close());
    EXPECT_TRUE(filesIn(folder).empty());
}

TEST(WebPEncoderFile, ALogLineWrittenWhileOpenReachesTheLogFile)
{
    kvtest::LogLines log; // starts the log
    const std::string path = kvtest::makeTempDir("webp") + "/l.webp";
    auto e = encoder();
    const WebPEncoder::InitParams p = params(2);
    ASSERT_TRUE(e->init(path.c_str(), &p));
    // The standard streams are redirected at this point; the logger's line has to go to the file
    // regardless.
    KvLog(INF, "line while the WebP encoder is open");
    ASSERT_TRUE(e->encode(frame(0).data()));
    ASSERT_TRUE(e->close());
    std::ifstream in(KvLogGetFullPath());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(contains(text, "line while the WebP encoder is open"));
}

// What the process's standard streams refer to, by device and inode.
std::pair<dev_t, ino_t> streamTarget(int fd)
{
    // The target is compared because the descriptor number stays 1 or 2 when a stream is
    // redirected.
    struct stat st {};
    ::fstat(fd, &st);
    return {st.st_dev, st.st_ino};
}

// What the process prints to its standard output and error while an encoder is open is kept
// in 8,192-byte areas (the text without its last byte) and logged when the encoder closes, the
// output at information level and the error at error level; the streams are then as before,
// also after an init that failed. A second encoder open at the same time leaves them alone.
TEST(WebPEncoderFile, WhatIsPrintedWhileOpenIsLoggedWhenItCloses)
{
    const std::string folder = kvtest::makeTempDir("webp");
    // Taken before init(), as the state that close() has to bring back.
    const auto out = streamTarget(STDOUT_FILENO), err = streamTarget(STDERR_FILENO);
    kvtest::LogLines log;
    auto e = encoder();
    const WebPEncoder::InitParams p = params(2);
    ASSERT_TRUE(e->init((folder + "/s.webp").c_str(), &p));
    EXPECT_NE(streamTarget(STDOUT_FILENO), out);
    EXPECT_NE(streamTarget(STDERR_FILENO), err);
    // Not flushed here: close() has to pick the text up even if it still waits in stdio's buffer.
    std::printf("said on stdout\n");
    // 9000 characters exceed the area: 8,191 reach the log and the last 809 are lost.
    const std::string lots(9000, 'x');
    std::fprintf(stderr, "%s", lots.c_str());
    {
        auto second = encoder();
        ASSERT_TRUE(second->init((folder + "/t.webp").c_str(), &p));
        ASSERT_TRUE(second->encode(frame(0).data()));
        // Must not log what the first encoder has gathered; the log is checked to be empty after
        // this block.
        ASSERT_TRUE(second->close());
    }
    ASSERT_TRUE(e->encode(frame(0).data()));
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    ASSERT_TRUE(e->close());
    EXPECT_EQ(streamTarget(STDOUT_FILENO), out);
    EXPECT_EQ(streamTarget(STDERR_FILENO), err);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"1:There were some message in stdout:", "1:said on stdout\n",
                                                   "3:There were some message in stderr:", "3:" + lots.substr(0, 8191)}));

    log.lines.clear();
    WebPEncoder::InitParams empty = params(2);
    empty.width = 0;
    // The closed encoder is opened again; this init() fails, so it has to restore the streams
    // itself, with no close() to do it.
    EXPECT_FALSE(e->init((folder + "/u.webp").c_str(), &empty));
    EXPECT_EQ(streamTarget(STDOUT_FILENO), out);
    EXPECT_EQ(streamTarget(STDERR_FILENO), err);
    // Nothing was printed this time.
    EXPECT_EQ(log.lines, std::vector<std::string>{"3:Failed in WebPPictureAlloc"});
}

TEST(WebPEncoderFile, ALoopCountTheFileCannotHoldWritesNoFile)
{
    const std::string folder = kvtest::makeTempDir("webp");
    kvtest::LogLines log;
    WebPEncoder::InitParams p = params(3);
    // One more than the 65535 that the loop count test gets through.
    p.loopCount = 65536;
    EXPECT_FALSE(write(folder + "/x.webp", p, 3));
    EXPECT_TRUE(logged(log.lines, "3:(WEBP_MUX_INVALID_ARGUMENT): Could not update loop count."));
    EXPECT_TRUE(filesIn(folder).empty());
}

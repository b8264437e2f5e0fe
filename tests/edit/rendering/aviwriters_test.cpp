// The frame bitmap and the two AVI writers on frames made in memory: the files' layout
// read back chunk by chunk, and what ffprobe and ffmpeg read from them.
#include "edit/rendering/avirecorder.h"
#include "edit/rendering/aviwriter.h"
#include "edit/rendering/dib32.h"

#include "rifftestsupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using rifftest::Chunk;
using rifftest::chunks;
using rifftest::named;
using rifftest::u16;
using rifftest::u32;
using rifftest::u64;

// Frame i top-down: B = column, G = row, R = i, A opaque; the top-left of frame 0 red.
std::vector<unsigned int> picture(int w, int h, int i)
{
    std::vector<unsigned int> p(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p[static_cast<size_t>(y) * w + x] = 0xFF000000u | (i & 0xFF) << 16 | (y & 0xFF) << 8 |
                                                 (x & 0xFF);
    p[0] = 0xFFFF0000u;
    return p;
}

std::string bytesOf(const std::vector<unsigned int>& p)
{
    return std::string(reinterpret_cast<const char*>(p.data()), p.size() * 4);
}

} // namespace

TEST(DIB32Test, CreateRefusesSidesBelowOneAndStoresTheRowsBottomUp)
{
    DIB32 dib;
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{0, 2}, {3, 0}, {-1, 2}, {3, -4}}) {
        EXPECT_FALSE(dib.create(w, h, nullptr)) << w << "x" << h;
        EXPECT_EQ(dib.data, nullptr);
    }
    const unsigned int rows[] = {1, 2, 3, 4, 5, 6}; // two rows of three, top first
    ASSERT_TRUE(dib.create(3, 2, rows));
    EXPECT_EQ(std::vector<unsigned int>(dib.data, dib.data + 6),
              (std::vector<unsigned int>{4, 5, 6, 1, 2, 3}));
    // (0, 0) is the picture's top-left: the first pixel of the last stored row.
    EXPECT_EQ(dib.getPixel(0, 0), dib.data[3]);
    EXPECT_EQ(dib.getPixel(0, 0), 1u);
    EXPECT_EQ(dib.getPixel(2, 1), 6u);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {3, 0}, {0, 2}, {0, -1}})
        EXPECT_EQ(dib.getPixel(x, y), 0u) << x << "," << y;

    unsigned char h[40];
    DIB32::storeHeader(dib.info, h);
    const std::string header(reinterpret_cast<char*>(h), 40);
    EXPECT_EQ(u32(header, 0), 40u);
    EXPECT_EQ(u32(header, 4), 3u);
    EXPECT_EQ(u32(header, 8), 2u);
    EXPECT_EQ(u16(header, 12), 1u);
    EXPECT_EQ(u16(header, 14), 32u);
    EXPECT_EQ(u32(header, 16), 0u);
    EXPECT_EQ(u32(header, 20), 24u);
    EXPECT_EQ(u32(header, 24), 3780u);
    EXPECT_EQ(u32(header, 28), 3780u);
    EXPECT_EQ(u32(header, 32), 0u);
    EXPECT_EQ(u32(header, 36), 0u);

    const unsigned int next[] = {7, 8, 9, 10, 11, 12};
    dib.CopyReverse(3, 2, next);
    EXPECT_EQ(dib.getPixel(0, 0), 7u);
    EXPECT_EQ(dib.data[0], 10u);
    dib.release();
    EXPECT_EQ(dib.data, nullptr);
    EXPECT_EQ(dib.info.size, 0u);
    EXPECT_EQ(dib.getPixel(0, 0), 0u);
}

TEST(AVIRecorderTest, ThreeFramesOf2x2At30FpsMakeTheClassicLayout)
{
    const std::string file = kvtest::makeTempDir("avi1") + "/m.avi";
    AVIRecorder recorder;
    ASSERT_TRUE(recorder.create(file.c_str(), 2, 2, 30));
    // The provisional header is on disk before any frame, under the name the movie has until
    // it is whole.
    EXPECT_FALSE(std::filesystem::exists(file));
    const std::string early =
        kvtest::readFile(std::filesystem::path(file).replace_filename(".m.avi.part").string());
    ASSERT_EQ(early.size(), 2048u);
    EXPECT_EQ(u32(early, 4), 2048u);
    EXPECT_EQ(u32(early, 32), 16666u);
    EXPECT_EQ(u32(early, 36), 16u * 60);
    EXPECT_EQ(u32(early, 48), 0u);
    EXPECT_EQ(u32(early, 132), 60u);
    EXPECT_EQ(u32(early, 140), 0u);
    EXPECT_EQ(u32(early, 2040), 4u);

    std::vector<std::vector<unsigned int>> frames;
    DIB32 dib;
    for (int i = 0; i < 3; ++i) {
        frames.push_back(picture(2, 2, i));
        ASSERT_TRUE(dib.create(2, 2, frames.back().data()));
        EXPECT_TRUE(recorder.update(dib));
    }
    EXPECT_EQ(recorder.frameCount, 3);
    EXPECT_TRUE(recorder.close());
    EXPECT_FALSE(recorder.isOpen());
    EXPECT_TRUE(recorder.close()); // again: nothing open

    const std::string b = kvtest::readFile(file);
    ASSERT_EQ(b.size(), 2176u);
    struct Field {
        size_t at;
        uint32_t value;
    };
    const Field fields[] = {
        {4, 2168},   {16, 200},   {28, 56},    {32, 33333},       {36, 480},      {40, 0},
        {44, 0x810}, {48, 3},     {56, 1},     {60, 16},          {64, 2},        {68, 2},
        {92, 124},   {104, 64},   {128, 1},    {132, 30},         {140, 3},       {144, 16},
        {148, 0xFFFFFFFFu},       {152, 16},   {176, 40},         {180, 40},      {184, 2},
        {188, 2},    {200, 16},   {224, 1808}, {2040, 76},        {2052, 16},     {2124, 48},
    };
    for (const Field& f : fields)
        EXPECT_EQ(u32(b, f.at), f.value) << "at " << f.at;
    const std::pair<size_t, const char*> codes[] = {
        {0, "RIFF"},    {8, "AVI "},    {12, "LIST"},   {20, "hdrl"},   {24, "avih"},
        {88, "LIST"},   {96, "strl"},   {100, "strh"},  {108, "vids"},  {112, "DIB "},
        {172, "strf"},  {220, "JUNK"},  {2036, "LIST"}, {2044, "movi"}, {2048, "00db"},
        {2072, "00db"}, {2096, "00db"}, {2120, "idx1"},
    };
    for (const auto& [at, code] : codes)
        EXPECT_EQ(b.substr(at, 4), code) << "at " << at;
    for (int i = 0; i < 3; ++i) {
        const size_t e = 2128 + 16 * static_cast<size_t>(i);
        EXPECT_EQ(b.substr(e, 4), "00db");
        EXPECT_EQ(u32(b, e + 4), 0x10u);
        EXPECT_EQ(u32(b, e + 8), 4u + 24u * i);
        EXPECT_EQ(u32(b, e + 12), 16u);
        // Stored bottom-up: the red top-left is the first pixel of the last stored row.
        const size_t data = 2056 + 24 * static_cast<size_t>(i);
        EXPECT_EQ(u32(b, data + 8), 0xFFFF0000u);
        EXPECT_EQ(u32(b, data), frames[i][2]);
    }
    EXPECT_EQ(rifftest::probe(file, "codec_name,pix_fmt,r_frame_rate,nb_read_frames"),
              "rawvideo,bgra,30/1,3");
    EXPECT_EQ(rifftest::decoded(file), bytesOf(frames[0]) + bytesOf(frames[1]) + bytesOf(frames[2]));
}

TEST(AVIWriterTest, A256x256MovieOf70FramesSpansThreeIndexedSegments)
{
    const std::string folder = kvtest::makeTempDir("avi2");
    const std::string file = folder + "/m.avi";
    AVIWriter writer;
    ASSERT_TRUE(writer.Open(file, 256, 256, 24));
    std::string expected;
    DIB32 dib;
    for (int i = 0; i < 70; ++i) {
        const std::vector<unsigned int> p = picture(256, 256, i);
        expected += bytesOf(p);
        ASSERT_TRUE(dib.create(256, 256, p.data()));
        ASSERT_TRUE(writer.AddFrame(dib)) << i;
    }
    EXPECT_EQ(writer.segmentCount, 3);
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(writer.totalFrames, 0);
    EXPECT_TRUE(writer.superIndex.empty());

    const std::string b = kvtest::readFile(file);
    const std::vector<Chunk> all = chunks(b);
    const std::vector<Chunk> riffs = named(all, "RIFF");
    ASSERT_EQ(riffs.size(), 3u);
    EXPECT_EQ(riffs[0].type, "AVI ");
    EXPECT_EQ(riffs[1].type, "AVIX");
    EXPECT_EQ(riffs[2].type, "AVIX");
    EXPECT_EQ(riffs[0].offset, 0u);
    // The segments follow each other to the end of the file.
    for (size_t r = 0; r < 3; ++r)
        EXPECT_EQ(riffs[r].offset + 8 + riffs[r].size, r + 1 < 3 ? riffs[r + 1].offset : b.size());

    const std::vector<Chunk> frames = named(all, "00db");
    ASSERT_EQ(frames.size(), 70u);
    std::vector<int> perSegment(3);
    for (const Chunk& f : frames) {
        EXPECT_EQ(f.offset % 2048, 0u) << f.offset;
        EXPECT_EQ(f.size, 262144u);
        ++perSegment[static_cast<size_t>(f.riff)];
    }
    EXPECT_EQ(perSegment[0], 31);
    EXPECT_EQ(perSegment[0] + perSegment[1] + perSegment[2], 70);

    // The header: first-segment frames in avih, all frames in strh and dmlh.
    EXPECT_EQ(u32(b, 48), 31u);
    EXPECT_EQ(u32(b, 40), 2048u);
    EXPECT_EQ(u32(b, 128), 1000u);
    EXPECT_EQ(u32(b, 132), 24000u);
    EXPECT_EQ(u32(b, 140), 70u);
    const std::vector<Chunk> dmlh = named(all, "dmlh");
    ASSERT_EQ(dmlh.size(), 1u);
    EXPECT_EQ(u32(b, dmlh[0].offset + 8), 70u);
    EXPECT_EQ(named(all, "JUNK")[0].offset + 8 + named(all, "JUNK")[0].size, 34804u);

    // The super index points at each segment's standard index, whose entries point at
    // that segment's frame data.
    const std::vector<Chunk> indx = named(all, "indx");
    ASSERT_EQ(indx.size(), 1u);
    EXPECT_EQ(u16(b, indx[0].offset + 8), 4u);
    ASSERT_EQ(u32(b, indx[0].offset + 12), 3u);
    const std::vector<Chunk> movis = named(all, "LIST", "movi");
    ASSERT_EQ(movis.size(), 3u);
    size_t frame = 0;
    for (size_t s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        const size_t e = indx[0].offset + 32 + 16 * s;
        const uint64_t ix = u64(b, e);
        ASSERT_LT(ix + 32, b.size());
        EXPECT_EQ(b.substr(ix, 4), "ix00");
        const uint32_t n = u32(b, ix + 12);
        EXPECT_EQ(u32(b, e + 8), 32 + 8 * n);
        EXPECT_EQ(u32(b, e + 12), n);
        EXPECT_EQ(n, static_cast<uint32_t>(perSegment[s]));
        EXPECT_EQ(u64(b, ix + 20), movis[s].offset);
        EXPECT_EQ(movis[s].riff, static_cast<int>(s));
        // The standard index lies inside its movi list.
        EXPECT_EQ(ix + 32 + 8 * n, movis[s].offset + 8 + movis[s].size);
        for (uint32_t k = 0; k < n; ++k, ++frame)
            EXPECT_EQ(movis[s].offset + u32(b, ix + 32 + 8 * k), frames[frame].offset + 8);
    }
    // The legacy index of the first segment, from the "movi" code.
    const std::vector<Chunk> idx1 = named(all, "idx1");
    ASSERT_EQ(idx1.size(), 1u);
    ASSERT_EQ(idx1[0].size, 31u * 16);
    for (size_t k = 0; k < 31; ++k)
        EXPECT_EQ(movis[0].offset + 8 + u32(b, idx1[0].offset + 16 + 16 * k), frames[k].offset);

    EXPECT_EQ(rifftest::probe(file, "codec_name,pix_fmt,r_frame_rate,nb_read_frames"),
              "rawvideo,bgra,24/1,70");
    EXPECT_TRUE(rifftest::decoded(file) == expected);

    // Closed, the writer opens again from nothing.
    const std::string again = folder + "/again.avi";
    ASSERT_TRUE(writer.Open(again, 2, 2, 30));
    const std::vector<unsigned int> small = picture(2, 2, 0);
    ASSERT_TRUE(dib.create(2, 2, small.data()));
    EXPECT_TRUE(writer.AddFrame(dib));
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(rifftest::probe(again, "nb_read_frames"), "1");
    EXPECT_EQ(rifftest::decoded(again), bytesOf(small));
}

TEST(AVIWriterTest, FullHdFramesTakeASegmentEachUntilTheLimitCompletesTheFile)
{
    const std::string file = kvtest::makeTempDir("avi2limit") + "/m.avi";
    AVIWriter writer;
    writer.segmentLimit = 3;
    ASSERT_TRUE(writer.Open(file, 1920, 1080, 30));
    DIB32 dib;
    ASSERT_TRUE(dib.create(1920, 1080, nullptr));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(writer.AddFrame(dib)) << i;
        EXPECT_EQ(writer.isOpen(), i < 2) << i;
    }
    EXPECT_TRUE(writer.limitReached());
    EXPECT_FALSE(writer.AddFrame(dib)); // refused, not dropped silently
    EXPECT_TRUE(writer.Close());

    const std::string b = kvtest::readFile(file);
    const std::vector<Chunk> all = chunks(b);
    const std::vector<Chunk> riffs = named(all, "RIFF");
    ASSERT_EQ(riffs.size(), 3u);
    EXPECT_EQ(riffs[2].offset + 8 + riffs[2].size, b.size());
    const std::vector<Chunk> frames = named(all, "00db");
    ASSERT_EQ(frames.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(frames[static_cast<size_t>(i)].riff, i);
    EXPECT_EQ(u32(b, named(all, "indx")[0].offset + 12), 3u);
    EXPECT_EQ(rifftest::probe(file, "nb_read_frames"), "3");
}

namespace {

bool isCharDevice(const char* path)
{
    struct stat st {};
    return stat(path, &st) == 0 && S_ISCHR(st.st_mode);
}

// Under a file-size limit (a full disk as the writers see it): a header that does not fit
// leaves no file, a frame that does not fit is reported by the frame and by the close.
// The bits of what went wrong; 0 when all held.
int writeUnderALimit(const std::string& folder)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{1000, 40000};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 1;
    int wrong = 0;
    const std::string a = folder + "/a.avi";
    const std::string b = folder + "/b.avi";
    AVIRecorder recorder;
    AVIWriter writer;
    wrong |= recorder.create(a.c_str(), 64, 64, 30) ? 2 : 0;
    wrong |= std::filesystem::exists(a) ? 4 : 0;
    wrong |= writer.Open(b, 64, 64, 30) ? 8 : 0;
    wrong |= std::filesystem::exists(b) ? 16 : 0;

    limit.rlim_cur = 40000;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 1;
    DIB32 dib;
    dib.create(64, 64, nullptr);
    if (!recorder.create(a.c_str(), 64, 64, 30))
        return 32;
    bool refused = false;
    for (int i = 0; i < 4; ++i)
        refused = !recorder.update(dib) || refused;
    wrong |= refused ? 0 : 64;
    wrong |= recorder.close() ? 128 : 0;
    if (!writer.Open(b, 64, 64, 30))
        return 256;
    wrong |= writer.AddFrame(dib) ? 512 : 0;
    wrong |= writer.Close() ? 1024 : 0;
    return wrong;
}

} // namespace

namespace {
// Two frames of a 2 x 2 movie at path by one of the writers, left open: the writer is never
// deleted, so a caller that ends here ends as a killed render does.
struct OpenMovie {
    std::unique_ptr<AVIRecorder> recorder;
    std::unique_ptr<AVIWriter> writer;
    bool started = false;

    OpenMovie(bool useRecorder, const std::string& path)
    {
        DIB32 dib;
        if (!dib.create(2, 2, nullptr))
            return;
        if (useRecorder) {
            recorder = std::make_unique<AVIRecorder>();
            started = recorder->create(path.c_str(), 2, 2, 30) && recorder->update(dib) && recorder->update(dib);
        } else {
            writer = std::make_unique<AVIWriter>();
            started = writer->Open(path, 2, 2, 30) && writer->AddFrame(dib) && writer->AddFrame(dib);
        }
    }
    bool close() { return recorder ? recorder->close() : writer->Close(); }
};
} // namespace

// A run ended while a movie is written (a stop signal during a render) leaves no movie under
// its name with an unfinished header: both writers give the name only on the close.
TEST(AviWriters, AMovieTakesItsNameOnlyWhenItIsWhole)
{
    const std::string folder = kvtest::makeTempDir("aviname");
    for (const bool useRecorder : {true, false}) {
        const std::string name = useRecorder ? "recorder" : "writer";
        const std::string file = folder + "/" + name + ".avi";
        const std::string partial = folder + "/." + name + ".avi.part";
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(OpenMovie(useRecorder, file).started ? 0 : 1);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name;
        EXPECT_FALSE(std::filesystem::exists(file)) << name;
        ASSERT_TRUE(std::filesystem::exists(partial)) << name;
        const auto left = std::filesystem::file_size(partial);
        // Written whole, it has its name; what the ended run left is not this run's to replace
        // or remove, and nothing else is left.
        OpenMovie movie(useRecorder, file);
        ASSERT_TRUE(movie.started) << name;
        EXPECT_FALSE(std::filesystem::exists(file)) << name;
        ASSERT_TRUE(movie.close()) << name;
        EXPECT_TRUE(std::filesystem::exists(file)) << name;
        EXPECT_GT(std::filesystem::file_size(file), 2048u) << name;
        EXPECT_EQ(std::filesystem::file_size(partial), left) << name;
        std::filesystem::remove(partial);
        std::filesystem::remove(file);
        EXPECT_TRUE(std::filesystem::is_empty(folder)) << name;
    }
}

TEST(AviWritersFailure, AFullDiskIsReportedAndAFailedHeaderLeavesNoFile)
{
    const std::string folder = kvtest::makeTempDir("avifull");
    EXPECT_EXIT(_exit(writeUnderALimit(folder)), ::testing::ExitedWithCode(0), "");

    // The full device itself where the machine has one (never made here: a plain file
    // would take its place).
    if (isCharDevice("/dev/full")) {
        AVIRecorder recorder;
        EXPECT_FALSE(recorder.create("/dev/full", 2, 2, 30));
        AVIWriter writer;
        EXPECT_FALSE(writer.Open("/dev/full", 2, 2, 30));
        EXPECT_TRUE(isCharDevice("/dev/full"));
    }
}

TEST(AviWritersFailure, AFileThatCannotBeOpenedOrAFrameOfAnotherSizeIsRefused)
{
    const std::string folder = kvtest::makeTempDir("avifail");
    const std::string missing = folder + "/no/such/folder/m.avi";
    DIB32 dib;
    ASSERT_TRUE(dib.create(2, 2, nullptr));
    AVIRecorder recorder;
    EXPECT_FALSE(recorder.create(missing.c_str(), 2, 2, 30));
    EXPECT_FALSE(recorder.isOpen());
    EXPECT_FALSE(recorder.update(dib));
    AVIWriter writer;
    EXPECT_FALSE(writer.Open(missing, 2, 2, 30));
    EXPECT_FALSE(writer.isOpen());
    EXPECT_FALSE(writer.AddFrame(dib));

    const std::string file = folder + "/m.avi";
    EXPECT_FALSE(recorder.create(file.c_str(), 0, 2, 30));
    EXPECT_FALSE(writer.Open(file, 2, 0, 30));
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_TRUE(writer.Open(file, 4, 4, 30));
    EXPECT_FALSE(writer.AddFrame(dib));
    EXPECT_TRUE(writer.Close());
    ASSERT_TRUE(recorder.create(file.c_str(), 4, 4, 30));
    EXPECT_FALSE(recorder.update(dib));
    EXPECT_TRUE(recorder.close());
}

#include "edit/rendering/mp4encoder.h"

#include "support/descriptors.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

bool muxerLoaded()
{
    const std::string name = "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR);
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle); // only drops the count NOLOAD added
    return handle != nullptr;
}

constexpr const char* kChild = "KV_MP4_FRESH_PROCESS";

} // namespace

// The muxer's libraries cost the start of every run, so they come with the first MP4 only.
// Whether a process started with them can only be seen in a new one: the test runs itself
// again, and there writes a file of one sample.
TEST(Mp4Encoder, TheMuxerIsLoadedByTheFirstFileNotByTheProgramsStart)
{
    if (std::getenv(kChild)) {
        ASSERT_FALSE(muxerLoaded()) << "loaded at the start of the program";
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const std::string path = QDir(dir.path()).filePath("one.mp4").toStdString();
        Mp4Encoder mp4;
        ASSERT_EQ(mp4.init(path.c_str(), 16, 16, 30), 0);
        EXPECT_TRUE(muxerLoaded());
        // A sequence and a picture parameter set, then one IDR slice.
        unsigned char sps[] = {0, 0, 0, 1, 0x67, 0x42, 0xC0, 0x0A, 0xDA};
        unsigned char pps[] = {0, 0, 0, 1, 0x68, 0xCE, 0x3C, 0x80};
        unsigned char idr[] = {0, 0, 0, 1, 0x65, 0x88, 0x84, 0x00, 0x33};
        EXPECT_EQ(mp4.mp4VEncode(sps, sizeof sps), 0);
        EXPECT_EQ(mp4.mp4VEncode(pps, sizeof pps), 0);
        EXPECT_EQ(mp4.mp4VEncode(idr, sizeof idr), 0);
        EXPECT_EQ(mp4.endFrame(), 0);
        mp4.close();
        EXPECT_EQ(mp4.samplesWritten(), 1);
        EXPECT_GT(QFileInfo(QString::fromStdString(path)).size(), 0);
        return;
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChild, "1");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("/proc/self/exe"),
                {QStringLiteral("--gtest_filter=Mp4Encoder.TheMuxerIsLoadedByTheFirstFileNotByTheProgramsStart")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

// The hidden file made fresh for the movie is written through the descriptor made with it:
// opened again by its name, it could be a file or link someone put there meanwhile. Every
// opening in its folder is watched, through the writes and the close, and the descriptors on
// it are counted after each step.
TEST(Mp4Encoder, TheMadeFileIsWrittenThroughTheOneDescriptorMadeForIt)
{
    const std::string folder = kvtest::makeTempDir("mp4");
    const std::string path = folder + "/one.mp4";
    const std::string part = folder + "/.one.mp4.part";
    Mp4Encoder mp4;
    ASSERT_EQ(mp4.init(path.c_str(), 16, 16, 30), 0);
    kvtest::OpenWatch opens(folder);
    ASSERT_TRUE(opens.watching());
    EXPECT_EQ(kvtest::descriptorsOn(part), 1);
    unsigned char sps[] = {0, 0, 0, 1, 0x67, 0x42, 0xC0, 0x0A, 0xDA};
    unsigned char pps[] = {0, 0, 0, 1, 0x68, 0xCE, 0x3C, 0x80};
    unsigned char idr[] = {0, 0, 0, 1, 0x65, 0x88, 0x84, 0x00, 0x33};
    unsigned char slice[] = {0, 0, 0, 1, 0x41, 0x9A, 0x02, 0x04};
    const std::pair<unsigned char*, size_t> units[] = {
        {sps, sizeof sps}, {pps, sizeof pps}, {idr, sizeof idr}, {slice, sizeof slice}, {slice, sizeof slice},
        {slice, sizeof slice}};
    for (size_t i = 0; i < std::size(units); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mp4.mp4VEncode(units[i].first, units[i].second), 0);
        // A frame ends after the picture's slice and after each one that follows.
        if (i >= 2) {
            EXPECT_EQ(mp4.endFrame(), 0);
        }
        EXPECT_EQ(kvtest::descriptorsOn(part), 1);
        EXPECT_EQ(opens.opened(), std::vector<std::string>{}) << "opened again while written";
    }
    mp4.close();
    EXPECT_EQ(opens.opened(), std::vector<std::string>{}) << "opened again as it closed";
    EXPECT_EQ(mp4.samplesWritten(), 4);
    EXPECT_GT(QFileInfo(QString::fromStdString(path)).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(part)));
}

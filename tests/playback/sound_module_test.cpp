#include "playback/sound/qtaudio.h"

#include "support/loglines.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {
std::string programFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().string(); }

std::string joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& l : lines)
        all += l + "\n";
    return all;
}
} // namespace

// The module is taken from the first folder that holds one which opens; a folder without one,
// a damaged file and a library that is not the module are passed over, and when nothing
// opens the log names every path tried and why, and sound stays off.
TEST(SoundModule, OpensFromTheFirstFolderWithAWorkingOneAndOtherwiseSaysWhatItTried)
{
    const std::string empty = kvtest::makeTempDir("nomodule");
    const std::string damaged = kvtest::makeTempDir("damagedmodule");
    std::ofstream(damaged + "/" + kKvQtAudioFile) << "not a library";
    const std::string other = kvtest::makeTempDir("othermodule");
    std::filesystem::copy_file("/lib/x86_64-linux-gnu/libz.so.1", other + "/" + kKvQtAudioFile);

    kvtest::LogLines log;
    EXPECT_EQ(KvOpenQtAudio({empty, damaged, other}), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    const std::string said = log.lines[0];
    EXPECT_EQ(said.rfind("3:The sound module cannot be opened; sound stays off. Tried:", 0), 0u) << said;
    EXPECT_NE(said.find(empty + "/" + kKvQtAudioFile + ": not found"), std::string::npos) << said;
    EXPECT_NE(said.find(damaged + "/" + kKvQtAudioFile + ": "), std::string::npos) << said;
    EXPECT_NE(said.find(other + "/" + kKvQtAudioFile + ": not a sound module"), std::string::npos) << said;

    log.lines.clear();
    IKvQtAudio* audio = KvOpenQtAudio({empty, damaged, other, programFolder()});
    ASSERT_NE(audio, nullptr);
    EXPECT_TRUE(log.lines.empty()) << joined(log.lines);
    // It answers as Qt Multimedia does: 44,100 frames of stereo 16-bit sound a second.
    QAudioFormat format;
    format.setSampleFormat(QAudioFormat::Int16);
    format.setChannelCount(2);
    format.setSampleRate(44100);
    EXPECT_EQ(audio->bytesForDuration(format, 2000000), 2 * 44100 * 4);
    EXPECT_EQ(audio->durationForBytes(format, 44100 * 4), 1000000);
    EXPECT_EQ(audio->defaultChannelConfig(2), QAudioFormat::ChannelConfigStereo);
    audio->setChannelConfig(format, QAudioFormat::ChannelConfigMono);
    EXPECT_EQ(format.channelCount(), 1);
    // The player's own copy comes from beside the test program, as the editor's from beside
    // its library.
    EXPECT_NE(KvQtAudio(), nullptr);
}

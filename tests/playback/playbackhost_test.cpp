#include "playback/playbackhost.h"

#include <gtest/gtest.h>

namespace {
struct RecordingSink : IKvSoundSink {
    int plays = 0;
    void playSoundFileAndTime(int, const std::string&, const void*, int, double) override
    {
        ++plays;
    }
};
} // namespace

TEST(PlaybackHost, EmptySlotsAnswerWithTheBuiltInsAndNullRestoresThem)
{
    IKvSoundSink& builtin = KvSoundSink();
    EXPECT_TRUE(builtin.getSoundFileNamePath(1, "a").empty());
    builtin.playSoundFileAndTime(0, "x", nullptr, 1, 0.0);

    RecordingSink sink;
    IKvSoundSink* before = KvSetSoundSink(&sink);
    KvSoundSink().playSoundFileAndTime(0, "x", nullptr, 1, 0.0);
    EXPECT_EQ(sink.plays, 1);
    EXPECT_EQ(KvSetSoundSink(before), &sink);
    EXPECT_EQ(&KvSoundSink(), before ? before : &builtin);

    IKvPlaybackHost* prevHost = KvSetPlaybackHost(nullptr);
    EXPECT_NE(&KvPlaybackHost(), nullptr);
    KvSetPlaybackHost(prevHost);
}

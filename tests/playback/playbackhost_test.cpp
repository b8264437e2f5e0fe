/*
 * Pins down the two slots through which playback reaches its sound sink and its host. Each setter
 * puts an object in and returns the one it displaced, and each getter gives the object that
 * answers now, a built-in one when the slot is empty. The slots are shared by the whole program,
 * so each test puts back what it found.
 */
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
    // Putting null back must bring the very same built-in object as before, hence the comparison
    // of addresses.
    EXPECT_EQ(&KvSoundSink(), before ? before : &builtin);

    IKvPlaybackHost* prevHost = KvSetPlaybackHost(nullptr);
    EXPECT_NE(&KvPlaybackHost(), nullptr);
    KvSetPlaybackHost(prevHost);
}

TEST(PlaybackHost, WithoutAnEditorTheHostAnswersAsIfThereWereNoControllerOrPreview)
{
    IKvPlaybackHost* previous = KvSetPlaybackHost(nullptr);
    const IKvPlaybackHost& host = KvPlaybackHost();
    EXPECT_FALSE(host.hasAnimeController());
    EXPECT_EQ(host.playedAnimeState(), nullptr);
    EXPECT_EQ(host.playedFrame(), 0.0f);
    EXPECT_FALSE(host.isPlaying());
    EXPECT_FALSE(host.previewExists());
    EXPECT_FALSE(host.previewPainting());
    EXPECT_FALSE(host.previewPlaying());
    EXPECT_EQ(host.GetManualWeightViewFilterBoneId(), -1);
    KvSetPlaybackHost(previous);
}

TEST(PlaybackHost, TheInstanceStackIsOneCounterWhicheverHostIsRegistered)
{
    // Overrides nothing, so the counter it reports has to come from the shared base behaviour.
    struct EditorHost : IKvPlaybackHost {
    } editor;
    const int kept = KvPlaybackHost().GetInstanceStack();
    KvPlaybackHost().SetInstanceStack(0);
    KvPlaybackHost().AddInstanceStack(1);
    IKvPlaybackHost* previous = KvSetPlaybackHost(&editor);
    EXPECT_EQ(KvPlaybackHost().GetInstanceStack(), 1);
    KvPlaybackHost().AddInstanceStack(1);
    KvPlaybackHost().AddInstanceStack(-1);
    // The count of 1 made through the earlier host carries over, and 1 + 1 - 1 leaves it at 1.
    EXPECT_EQ(KvPlaybackHost().GetInstanceStack(), 1);
    KvSetPlaybackHost(previous);
    KvPlaybackHost().SetInstanceStack(kept);
}

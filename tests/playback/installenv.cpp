#include "playback/playbackinstall.h"

#include <gtest/gtest.h>

namespace {
// The playback layer fills its slots once, as the program's main does.
struct PlaybackInstall : ::testing::Environment {
    void SetUp() override { KvInstallPlaybackHooks(); }
};
const auto* const g_install = ::testing::AddGlobalTestEnvironment(new PlaybackInstall);
} // namespace

#include "editor/editorinstall.h"
#include "playback/playbackinstall.h"

#include <gtest/gtest.h>

namespace {
// The layers below and the editor fill their slots once, as the program's main does. Every
// editor test program links this file.
struct EditorInstall : ::testing::Environment {
    void SetUp() override
    {
        KvInstallPlaybackHooks();
        KvInstallEditorHooks();
    }
};
const auto* const g_install = ::testing::AddGlobalTestEnvironment(new EditorInstall);
} // namespace

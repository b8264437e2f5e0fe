// The edits reach the one playback controller through the installed port and host.

#include "currentpack.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/controllers/playbackviewport.h"
#include "edit/editinstall.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "playback/animecontroller.h"
#include "playback/playbackhost.h"

#include "support/hookscope.h"

#include <gtest/gtest.h>

using namespace edittest;

namespace {

// The installed port and host, and a controller that lets go of the pack afterwards.
struct Installed {
    // Members are set up in the order of their declaration, so views comes first and its helper
    // installs the hooks before host is made. Swapping the two members would change that order.
    Installed()
        : views(&KvSetEditorViewPort, KvGetEditorViewPortAfterInstall()),
          host(&KvSetPlaybackHost, KvEditPlaybackHostInstance())
    {
    }
    ~Installed()
    {
        // The controller is a single instance shared by the tests, so playing, range and animation
        // are all reset here. The destructor's body runs before the members go, so the port and
        // the host are still in place for these calls.
        KvAnimeController::instance()->stop();
        KvAnimeController::instance()->setPlayRange(false, 0, 0);
        KvAnimeController::instance()->change(nullptr);
    }
    static KvEditorViewPort* KvGetEditorViewPortAfterInstall()
    {
        // Installing comes first, so the address returned is that of the installed port and not of
        // one set earlier.
        KvInstallEditHooks();
        return &KvGetEditorViewPort();
    }
    kvtest::HookScopeOf<&KvSetEditorViewPort> views;
    kvtest::HookScopeOf<&KvSetPlaybackHost> host;
};

TEST(PlaybackThroughTheEdits, TheInstalledPortAndHostAreThePlaybackOnes)
{
    KvInstallEditHooks();
    // Casting the address gives null for a port of another type, where casting the reference would
    // throw.
    EXPECT_NE(dynamic_cast<KvPlaybackViewPort*>(&KvGetEditorViewPort()), nullptr);
    EXPECT_EQ(&KvPlaybackHost(), KvEditPlaybackHostInstance());
}

TEST(PlaybackThroughTheEdits, PickingAnAnimationPlaysItAndThePlayRangeIsTheControllers)
{
    EditScope edit;
    Installed installed;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    KvAnimation* walk = p.pack->anime("walk");
    // The controller alone is told; that the player holds the same animation shows that the call
    // went through the installed port.
    gController.SetCurrentAnimation(walk);
    KvAnimeController* playback = KvAnimeController::instance();
    EXPECT_EQ(playback->anime(), walk);

    gController.SetPlayRange(10, 15);
    // Values outside the range, so that reading 10 and 15 afterwards proves both were written.
    int start = -1;
    int end = -1;
    EXPECT_TRUE(playback->isPlayRangeOn());
    EXPECT_TRUE(playback->playRange(&start, &end));
    EXPECT_EQ(start, 10);
    EXPECT_EQ(end, 15);
    // Both ends belong to the range, so 10 to 15 is 15 - 10 + 1 = 6 frames. Null pointers are
    // accepted when only the count is wanted.
    EXPECT_EQ(gController.GetPlayRange(nullptr, nullptr), 6);
    KvFrameControlSelection selection;
    std::vector<int> times;
    selection.GetRulerTimes(&times, false);
    // The ruler's times follow the play range too: its six frames and not the whole animation.
    EXPECT_EQ(times, (std::vector<int>{10, 11, 12, 13, 14, 15}));

    gController.ClearPlayRange();
    EXPECT_FALSE(playback->isPlayRangeOn());
    // With the range off the count is 0, not the length of the animation.
    EXPECT_EQ(gController.GetPlayRange(nullptr, nullptr), 0);
}

TEST(PlaybackThroughTheEdits, ChangingTheStartOrEndStopsPlayback)
{
    EditScope edit;
    Installed installed;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.select("walk", nullptr);
    gController.SetCurrentAnimation(p.pack->anime("walk"));
    KvAnimeController* playback = KvAnimeController::instance();
    playback->play();
    // Without this, a player that had not started would pass the last check as well.
    ASSERT_TRUE(playback->isPlaying());
    EXPECT_TRUE(gModelController.ChangeAnimationStartEndFrame(2, 9));
    EXPECT_FALSE(playback->isPlaying());
}

// The player wraps or stops at the end by the flag it holds: an edit of the animation's
// loop flag, and its undo, reach it.
TEST(PlaybackThroughTheEdits, TheLoopFlagAnEditWritesIsThePlayersAndUndoTakesItBack)
{
    EditScope edit;
    Installed installed;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.select("walk", nullptr);
    KvAnimation* walk = p.pack->anime("walk");
    gController.SetCurrentAnimation(walk);
    KvAnimeController* playback = KvAnimeController::instance();
    const bool was = walk->settings.loop;
    // The two flags must agree before the edit, or the comparisons below would say nothing about
    // the edit reaching the player. Using the opposite of was keeps the test independent of the
    // fixture's value.
    ASSERT_EQ(playback->isLoop(), was);
    EXPECT_TRUE(gModelController.ChangeAnimationLoop(!was));
    EXPECT_EQ(walk->settings.loop, !was);
    EXPECT_EQ(playback->isLoop(), !was);
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_EQ(walk->settings.loop, was);
    // The undo has to reach the player as well, not only the animation's settings.
    EXPECT_EQ(playback->isLoop(), was);
}

TEST(PlaybackThroughTheEdits, PlaybackLetsGoOfAProjectThatIsClosedOrReplaced)
{
    EditScope edit;
    Installed installed;
    // The first pass closes the project directly; the second replaces it with another before
    // closing.
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace);
        LoadedPack first;
        ASSERT_TRUE(first.loaded);
        KvAnimation* walk = first.pack->anime("walk");
        // release() ends the hold of first on the project, so it won't delete what the controller
        // has been given. The pointer to walk was fetched before this.
        gController.SetCurrentProject(first.project.release(), false);
        gController.SetCurrentAnimation(walk);
        ASSERT_EQ(KvAnimeController::instance()->anime(), walk);
        if (replace) {
            LoadedPack second;
            ASSERT_TRUE(second.loaded);
            KvAnimePack* pack = second.pack;
            gController.SetCurrentProject(second.project.release(), false);
            // Nothing of the first project is left to play.
            const KvAnimation* playing = KvAnimeController::instance()->anime();
            // Playing nothing is accepted, and so is any animation of the second pack. The pointer
            // is only compared and not followed, since it could belong to the project that is
            // gone.
            bool ofSecond = playing == nullptr;
            for (const auto& [name, animation] : pack->animes())
                ofSecond |= animation == playing;
            EXPECT_TRUE(ofSecond);
        }
        // Closing at the end of both passes leaves the player without an animation, so the next
        // pass starts empty.
        gController.SetCurrentProject(nullptr, false);
        EXPECT_EQ(KvAnimeController::instance()->anime(), nullptr);
    }
}

TEST(PlaybackThroughTheEdits, TheHostAnswersFromTheEditingState)
{
    EditScope edit;
    Installed installed;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    // Asked before anything is selected, so null is the right answer and shows that the host
    // doesn't invent one.
    EXPECT_EQ(KvPlaybackHost().currentAnimation(), nullptr);
    p.select("walk", "body");
    EXPECT_EQ(KvPlaybackHost().currentAnimation(), p.pack->anime("walk"));
    EXPECT_EQ(KvPlaybackHost().currentPart(), p.part("body"));
    // Set through the host and read back from the edit controller: the two share one current time.
    KvPlaybackHost().SetCurrentTime(7);
    EXPECT_EQ(gController.getTime_(), 7);
    EXPECT_EQ(KvPlaybackHost().GetManualWeightViewFilterBoneId(),
              gModelController.GetManualWeightViewFilterBoneId());
}

} // namespace

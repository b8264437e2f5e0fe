// Resizing after a texture changed size: the queued requests, the two questions, and the size
// keys that keep parts at their drawn size.

#include "currentpack.h"
#include "scriptedboxes.h"

#include "edit/controllers/modelcontroller.h"
#include "edit/editinstall.h"
#include "edit/undo/partanimeundo.h"
#include "model/anim/animation.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/partanime.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/project/project.h"
#include "model/undo/globalundobuffer.h"

#include "support/loglines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

using namespace edittest;

namespace {

// A loaded pack with walk selected and the hero and ui maps at hand. The resize queues live in the
// global `gModelController` and outlast a test, so the destructor has to empty them, or one test's
// requests would turn up in the next.
struct Fixture {
    Fixture()
    {
        // EXPECT is used because gtest's fatal assertions return from the function and can't stand
        // in a constructor.
        EXPECT_TRUE(p.loaded);
        p.select("walk", nullptr);
        hero = p.project->cellMaps().at("hero.kvce");
        ui = p.project->cellMaps().at("ui.kvce");
    }
    // Whatever a test queued is gone afterwards.
    ~Fixture()
    {
        // With an empty script each box answers Cancel. It has to be in place before the query,
        // which asks a question if animation requests are still queued.
        ScriptedBoxes closed({});
        gModelController.queryRequestedResizeAnimations(nullptr);
        gModelController.clearResizeCellMapRequests();
    }
    // The frames of the part's keys of one kind, in the list's own order. A missing part animation
    // or key list gives an empty vector, but the animation itself must exist.
    std::vector<int> times(const char* animation, const char* part, KvAttributeKind kind) const
    {
        std::vector<int> out;
        if (const KvPartAnime* pa = p.pack->anime(animation)->anime(p.part(part)))
            if (const KvAttrKeyList* list = pa->keyframes(kind))
                for (const auto& [time, key] : list->keyframeDic())
                    out.push_back(time);
        return out;
    }
    // The value of the key at exactly this frame. If the part animation, the list or the key is
    // missing, it returns -9999, which no test here expects, so a missing key fails the comparison
    // and doesn't crash.
    float value(const char* animation, const char* part, KvAttributeKind kind, int frame) const
    {
        const KvPartAnime* pa = p.pack->anime(animation)->anime(p.part(part));
        const KvAttrKeyList* list = pa ? pa->keyframes(kind) : nullptr;
        const KvKeyframe* key = list ? list->equalKey(frame) : nullptr;
        return key ? decimalOf(key) : -9999.0f;
    }

    // Members are built in this order and destroyed in reverse, so the edit scope and the history
    // are there for the whole life of the pack.
    EditScope scope;
    KvGlobalUndoBuffer history{0};
    CurrentPack p;
    KvCellMap* hero = nullptr;
    KvCellMap* ui = nullptr;
};

// A repeat is judged by animation, not by request or map: walk is queued for hero, so the later
// request of run and walk for ui keeps run and drops walk with a log line.
TEST(ResizeRequests, ARepeatedRequestIsLoggedAndLeftOut)
{
    Fixture f;
    kvtest::LogLines log;
    KvAnimation* walk = f.p.pack->anime("walk");
    KvAnimation* run = f.p.pack->anime("run");
    gModelController.requestResizeAnimations({walk}, KvVector3(2, 2, 1), f.hero);
    gModelController.requestResizeAnimations({run, walk}, KvVector3(2, 2, 1), f.ui);
    const auto& requests = gModelController.resizeAnimationRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests.front().animations, std::vector<KvAnimation*>{walk});
    EXPECT_EQ(requests.back().animations, std::vector<KvAnimation*>{run});
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(),
                         "2:Resize animation request is redundant, so this is ignored. walk "
                         "x:2.000000 y:2.000000 z:1.000000"),
              1);

    // Closing the question changes nothing and empties the queue.
    const std::string before = f.p.saved();
    ScriptedBoxes closed({});
    // True means that a question was put. The second query below finds the queue empty and returns
    // false.
    EXPECT_TRUE(gModelController.queryRequestedResizeAnimations(nullptr));
    EXPECT_TRUE(gModelController.resizeAnimationRequests().empty());
    EXPECT_FALSE(gModelController.queryRequestedResizeAnimations(nullptr));
    EXPECT_EQ(f.p.saved(), before);
}

// Both queues have to go with the edit status, since their entries point to animations and maps.
TEST(ResizeRequests, ClearingTheEditStatusForgetsEveryQueuedRequest)
{
    Fixture f;
    KvAnimation* walk = f.p.pack->anime("walk");
    gModelController.requestResizeAnimations({walk}, KvVector3(2, 2, 1), f.hero);
    gModelController.requestResizeCellMaps({256, 128}, {512, 256}, f.hero);
    clearEditStatus();
    EXPECT_TRUE(gModelController.resizeAnimationRequests().empty());
    EXPECT_TRUE(gModelController.resizeCellMapRequests().empty());
    EXPECT_FALSE(gModelController.queryRequestedResizeAnimations(nullptr));
    EXPECT_FALSE(gModelController.queryRequestedResizeCellMaps(nullptr));

    // The animation is no longer counted as queued.
    kvtest::LogLines log;
    // The same request as before must be taken again without a log line. If the clearing emptied
    // the queue but kept a record of walk, walk would be dropped here as a repeat.
    gModelController.requestResizeAnimations({walk}, KvVector3(2, 2, 1), f.hero);
    ASSERT_EQ(gModelController.resizeAnimationRequests().size(), 1u);
    EXPECT_EQ(gModelController.resizeAnimationRequests().front().animations,
              std::vector<KvAnimation*>{walk});
    EXPECT_TRUE(log.lines.empty());
}

// The texture doubles from 256 x 128 to 512 x 256. Yes stores the new size, widens body from 32 to
// 64 and queues an animation resize. No stores the new size and leaves the cells. Cancel keeps the
// old size too.
TEST(ResizeRequests, TheCellMapAnswerDecidesCellsAndStoredSize)
{
    struct Case {
        KvQueryResult answer;
        // The map's `pixelSize` expected after the answer.
        KvPoint2 stored;
        int cellWidth;
        // How many animation requests the answer leaves queued; only Yes passes the scale on.
        size_t animationRequests;
    };
    const std::vector<Case> cases = {
        {KvQueryResult_Yes, {512, 256}, 64, 1},
        {KvQueryResult_No, {512, 256}, 32, 0},
        {KvQueryResult_Cancel, {256, 128}, 32, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // A new fixture for each answer. The animation request that Yes leaves behind is dropped
        // by its destructor before the next round.
        Fixture f;
        // Gives the map the request's old size, so that Cancel has a known size to keep.
        f.hero->pixelSize = {256, 128};
        gModelController.requestResizeCellMaps({256, 128}, {512, 256}, f.hero);
        ScriptedBoxes boxes({c.answer});
        EXPECT_TRUE(gModelController.queryRequestedResizeCellMaps(nullptr));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_NE(boxes.shown[0].find("hero.kvce"), std::string::npos) << boxes.shown[0];
        EXPECT_EQ(f.hero->pixelSize.x, c.stored.x);
        EXPECT_EQ(f.hero->pixelSize.y, c.stored.y);
        EXPECT_EQ(f.hero->findCellByName("body")->size.x, c.cellWidth);
        EXPECT_EQ(gModelController.resizeAnimationRequests().size(), c.animationRequests);
        EXPECT_TRUE(gModelController.resizeCellMapRequests().empty());
        // Expected after Cancel as well, although the stored size stays 256 x 128.
        EXPECT_TRUE(f.hero->isDirty());
    }
}

TEST(ResizeRequests, ResizeScalesTheAnimationsOfTheChangedMapInOneStepEach)
{
    Fixture f;
    const std::string before = f.p.saved();
    // Only walk is named here, yet the report must list run too: the map decides which animations
    // are scaled, not just the list in the request.
    gModelController.requestResizeAnimations({f.p.pack->anime("walk")}, KvVector3(2, 2, 1),
                                             f.hero);
    // Resize, then the report.
    ScriptedBoxes boxes({KvQueryResult_Custom1, KvQueryResult_Ok});
    EXPECT_TRUE(gModelController.queryRequestedResizeAnimations(nullptr));
    EXPECT_NEAR(f.value("walk", "body", KvAttributeKind::POSX, 0), 24.5f, 1e-4f);
    ASSERT_EQ(boxes.shown.size(), 2u);
    // run and walk show the map's cells; both are reported.
    EXPECT_NE(boxes.shown[1].find("walk"), std::string::npos) << boxes.shown[1];
    EXPECT_NE(boxes.shown[1].find("run"), std::string::npos) << boxes.shown[1];
    // Undoes until no step is left; the loop needs no body because `undo()` does the work and
    // reports whether there was a step. The saved text must then match the start exactly.
    while (f.history.undo()) {
    }
    EXPECT_EQ(f.p.saved(), before);
}

// An empty animation list asks by map alone. The same pack shows cells of hero and of ui, so it is
// asked for scale 2 and for scale 3. Neither is applied, and its saved text must stay the same.
TEST(ResizeRequests, APackAskedForTwoScalesIsLeftAloneAndReported)
{
    Fixture f;
    const std::string before = f.p.saved();
    gModelController.requestResizeAnimations({}, KvVector3(2, 2, 1), f.hero);
    gModelController.requestResizeAnimations({}, KvVector3(3, 3, 1), f.ui);
    ScriptedBoxes boxes({KvQueryResult_Custom1, KvQueryResult_Ok, KvQueryResult_Ok});
    EXPECT_TRUE(gModelController.queryRequestedResizeAnimations(nullptr));
    // The question, the warning, and the note that nothing was resized.
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_NE(boxes.shown[1].find("walk"), std::string::npos) << boxes.shown[1];
    EXPECT_EQ(boxes.shown[2], messageText("Message_InfoResizeAnimeFromImageModifiedNot"));
    EXPECT_EQ(f.p.saved(), before);
}

// The three parts build on each other: the last one relies on the SIZX keys that the first gave
// walk's arm.
TEST(ResizeRequests, KeepAddsOneSizeKeyPerNewCellAndOnlyTheMissingKind)
{
    Fixture f;
    KvAnimation* walk = f.p.pack->anime("walk");
    // walk's arm shows body (hero) at 0 and arm (ui) at 5; run's arm body at 2, mesh at 7.
    gModelController.addXYSizeKeyForTexturedParts(walk, KvVector2(0.5f, 0.25f), {});
    // An empty map list means no filter, so the cells at 0 and 5 both get a key although they come
    // from different maps.
    EXPECT_EQ(f.times("walk", "arm", KvAttributeKind::SIZX), (std::vector<int>{0, 5}));
    EXPECT_NEAR(f.value("walk", "arm", KvAttributeKind::SIZX, 0), 16.0f, 1e-4f);
    EXPECT_NEAR(f.value("walk", "arm", KvAttributeKind::SIZY, 0), 8.0f, 1e-4f);

    // Only the listed map counts: run's arm shows a ui cell at 7 only.
    KvAnimation* run = f.p.pack->anime("run");
    gModelController.addXYSizeKeyForTexturedParts(run, KvVector2(1, 1), {f.ui});
    EXPECT_EQ(f.times("run", "arm", KvAttributeKind::SIZX), std::vector<int>{7});
    EXPECT_EQ(f.times("run", "arm", KvAttributeKind::SIZY), std::vector<int>{7});

    // A part that has SIZX keys gets only SIZY keys.
    KvAnimation* idle = f.p.pack->anime("walk");
    KvPartAnime* body = idle->anime(f.p.part("body"));
    KvPartAnime* arm = idle->anime(f.p.part("arm"));
    ASSERT_NE(body, nullptr);
    // Leaves arm with SIZX keys but no SIZY keys, the state in which only one kind is missing.
    KvPartAnimeUndo::removeAllKeyframes(arm, KvAttributeKind::SIZY);
    gModelController.addXYSizeKeyForTexturedParts(idle, KvVector2(1, 1), {});
    EXPECT_EQ(f.times("walk", "arm", KvAttributeKind::SIZX), (std::vector<int>{0, 5}));
    // Still 16 from the first call. The factor is now 1, so a rewritten key would hold 32.
    EXPECT_NEAR(f.value("walk", "arm", KvAttributeKind::SIZX, 0), 16.0f, 1e-4f);
    EXPECT_EQ(f.times("walk", "arm", KvAttributeKind::SIZY), (std::vector<int>{0, 5}));
    // A new key at factor 1 holds the full cell height, 32.
    EXPECT_NEAR(f.value("walk", "arm", KvAttributeKind::SIZY, 0), 32.0f, 1e-4f);
}

// Keep is the opposite of Resize: positions stay as they are, and size keys make up for the larger
// cells. A texture scaled by 2 therefore gives a key factor of 1/2.
TEST(ResizeRequests, KeepGivesTheMapsUsersSizeKeysInsteadOfScaling)
{
    Fixture f;
    const float before = f.value("walk", "body", KvAttributeKind::POSX, 0);
    gModelController.requestResizeAnimations({}, KvVector3(2, 2, 1), f.hero);
    ScriptedBoxes boxes({KvQueryResult_Custom2, KvQueryResult_Ok});
    EXPECT_TRUE(gModelController.queryRequestedResizeAnimations(nullptr));
    // Compared exactly and not with a tolerance, because this key must not be touched at all.
    EXPECT_EQ(f.value("walk", "body", KvAttributeKind::POSX, 0), before);
    // walk's arm shows hero's body (32 x 32) at 0: half of it keeps the drawn size; the ui
    // cell at 5 is not of the changed map.
    EXPECT_EQ(f.times("walk", "arm", KvAttributeKind::SIZX), std::vector<int>{0});
    EXPECT_NEAR(f.value("walk", "arm", KvAttributeKind::SIZX, 0), 16.0f, 1e-4f);
    // The cell run shows at 7 belongs to ui, so only frame 2 gets a key.
    EXPECT_EQ(f.times("run", "arm", KvAttributeKind::SIZY), std::vector<int>{2});
}

TEST(ResizeRequests, KeepInAProjectWithoutSizeKindsWarnsOnceAndAddsThemAnyway)
{
    Fixture f;
    // No attribute kind is allowed at all.
    f.p.project->supportedAttributes_[0] = KvAttributeKind::invalid;
    gModelController.requestResizeAnimations({}, KvVector3(2, 2, 1), f.hero);
    // One answer each for the question, the warning and the closing report.
    ScriptedBoxes boxes({KvQueryResult_Custom2, KvQueryResult_Ok, KvQueryResult_Ok});
    EXPECT_TRUE(gModelController.queryRequestedResizeAnimations(nullptr));
    // The warning must come once for the whole query, not once per animation or size kind.
    EXPECT_EQ(std::count(boxes.shown.begin(), boxes.shown.end(),
                         messageText("WarningXYSizeAttributeUnavailable")),
              1);
    // The warning doesn't hold the keys back.
    EXPECT_EQ(f.times("walk", "arm", KvAttributeKind::SIZX), std::vector<int>{0});
}

// Called with a pack instead of an animation, it covers Setup, run and walk. The list holds only
// hero, so the ui cells at 5 in walk and at 7 in run get no key.
TEST(ResizeRequests, ThePackFormGivesEveryAnimationItsKeys)
{
    Fixture f;
    gModelController.addXYSizeKeyForTexturedParts(f.p.pack, KvVector2(1, 1), {f.hero});
    EXPECT_EQ(f.times("Setup", "arm", KvAttributeKind::SIZX), std::vector<int>{0});
    EXPECT_EQ(f.times("run", "arm", KvAttributeKind::SIZX), std::vector<int>{2});
    EXPECT_EQ(f.times("walk", "arm", KvAttributeKind::SIZX), std::vector<int>{0});
}

// With an old size of 0 x 0 there is no ratio to compute, as 64 / 0 has no meaning. The new size
// is stored, but the cells keep theirs and no animation request is queued.
TEST(ResizeRequests, AMapOfUnknownSizePassesNoScaleOn)
{
    Fixture f;
    EXPECT_TRUE(gModelController.ResizeCellMap(f.hero, {0, 0}, {64, 32}, true, false));
    EXPECT_TRUE(gModelController.resizeAnimationRequests().empty());
    EXPECT_EQ(f.hero->pixelSize.x, 64);
    EXPECT_EQ(f.hero->findCellByName("body")->size.x, 32);
}

TEST(ResizeRequests, TheInstallSendsTheMapsRequestsToTheController)
{
    EditScope scope;
    // Has to run before the two scopes below. They replace the hooks with null and hand out
    // through `previous()` what the install had set.
    KvInstallEditHooks();
    kvtest::HookScope maps(&KvCellMap::setResizeCellMapsHook, nullptr);
    kvtest::HookScope animations(&KvCellMap::setResizeAnimationsHook, nullptr);
    ASSERT_TRUE(static_cast<bool>(maps.previous()));
    ASSERT_TRUE(static_cast<bool>(animations.previous()));
    KvCellMap map;
    // Calls the installed hook directly, so the test needs no texture that really changes size.
    maps.previous()({1, 1}, {2, 2}, &map);
    ASSERT_EQ(gModelController.resizeCellMapRequests().size(), 1u);
    EXPECT_EQ(gModelController.resizeCellMapRequests().front().cellMap, &map);
    // The queue holds the address of the local `map`, so the request has to go before `map` does.
    gModelController.clearResizeCellMapRequests();
}

} // namespace

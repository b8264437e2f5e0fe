// The current animation's settings, frames, frame count and play range as undoable steps.

#include "currentpack.h"
#include "scriptedboxes.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/undo/animationlistundo.h"
#include "model/anim/animation.h"
#include "model/anim/animationsettings.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/partanime.h"
#include "model/options/option.h"
#include "model/undo/globalundobuffer.h"

#include "support/loglines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace edittest;

namespace {

// The fixture's walk made 60 frames long (end 59), with a second label "land" at 50;
// collide adds a body POSX key at 11 that meets the one at 10 when the length halves.
std::function<std::string(std::string)> longWalk(int frames, bool collide)
{
    // The captures are by value because the returned function runs after longWalk has returned,
    // when the fixture edits the pack's text before loading it.
    return [frames, collide](std::string text) {
        // Changes the first occurrence only. A pattern that is not there fails the test but leaves
        // the text as it was, so loading can still go on.
        auto replace = [&text](const std::string& from, const std::string& to) {
            const size_t at = text.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos)
                text.replace(at, from.size(), to);
        };
        replace("<frameCount>20</frameCount>", "<frameCount>" + std::to_string(frames) +
                                                   "</frameCount>");
        replace("<endFrame>19</endFrame>", "<endFrame>" + std::to_string(frames - 1) +
                                               "</endFrame>");
        // The new label goes in front of "hit" although its time is later, which is why the label
        // lists below start with "land".
        replace("<name>hit</name>", "<name>land</name><time>50</time></value><value>"
                                    "<name>hit</name>");
        // The inserted text closes the key that holds -40.5 and opens another; the closing tag
        // already in the file then ends the new key.
        if (collide)
            replace("<value>-40.5</value>", "<value>-40.5</value></key>"
                                            "<key time=\"11\"><value>7</value>");
        return text;
    };
}

// Stands in for the time line and records the selection that the controller asks it to show.
class FrameControl : public IModelFrameControl {
public:
    void getVisibleItems(std::list<KvAtom*>&) override {}
    int getCurrentTime() const override { return 0; }
    bool SetFrameControlSelection(const KvFrameControlSelection& s) override
    {
        ++applied;
        // Copies the set so that it can be checked after the call. A selection without chart parts
        // clears what an earlier call stored, so cells reflects the last call only while applied
        // counts them all.
        cells = s.chartPartSelection ? *s.chartPartSelection : decltype(cells){};
        return 0;
    }
    int applied = 0;
    std::set<KvFrameControlSelection::PartCell> cells;
};

// Viewport double: it hands the controller a play range chosen by the test and records what the
// controller sends back. Setting a range only adds to setRanges and does not alter range, so later
// reads still see the arranged value.
class Port : public KvEditorViewPort {
public:
    IModelFrameControl* frameControl() override { return &timeLine; }
    KvPlayRange playbackPlayRange() override { return range; }
    void playbackSetPlayRange(bool on, int start, int end) override
    {
        // The call carries no fourth value, so it is stored as 0 and the tests compare just on,
        // start and end.
        setRanges.push_back({on, start, end, 0});
    }
    void playbackStop() override { ++stops; }
    void previewChangeCanvasSize(const KvPoint2& size) override { previewSizes.push_back(size); }

    FrameControl timeLine;
    KvPlayRange range;
    std::vector<KvPlayRange> setRanges;
    std::vector<KvPoint2> previewSizes;
    int stops = 0;
};

// Loads the pack, optionally through a text edit, and makes "walk" the current animation, which is
// what the controller's setting calls work on. The tests then read results through walk instead of
// asking the controller.
struct Fixture {
    explicit Fixture(const std::function<std::string(std::string)>& edit = {})
        : views(&KvSetEditorViewPort, &port), p(edit)
    {
        EXPECT_TRUE(p.loaded);
        p.select("walk", nullptr);
        walk = p.pack->anime("walk");
    }
    // Counts the steps in the pack's own undo buffer, whereas the tests undo through history, the
    // global one. No buffer counts as no steps.
    size_t steps() const { return p.buffer() ? p.buffer()->undoStack().size() : 0; }
    // Key times of one attribute of one part. A part or attribute without keys gives an empty
    // list, so a mistyped part shows up as a failed comparison.
    std::vector<int> times(const char* part, KvAttributeKind kind) const
    {
        std::vector<int> out;
        if (const KvPartAnime* pa = walk->anime(p.part(part)))
            if (const KvAttrKeyList* list = pa->keyframes(kind))
                for (const auto& [time, key] : list->keyframeDic())
                    out.push_back(time);
        return out;
    }
    // Keeps the animation's own label order and does not sort by time, so the expected lists check
    // the order too.
    std::vector<std::string> labels() const
    {
        std::vector<std::string> out;
        for (const KvLabel* label : walk->labels)
            out.push_back(label->name + "@" + std::to_string(label->time));
        return out;
    }

    // The declaration order matters. The views member takes the address of port, so port must be
    // built before it and outlive it; the pack comes after both, which means it loads with the
    // viewport already in place and is destroyed before it.
    EditScope scope;
    KvGlobalUndoBuffer history{0};
    Port port;
    kvtest::HookScopeOf<&KvSetEditorViewPort> views;
    CurrentPack p;
    KvAnimation* walk = nullptr;
};

// The option for the life of the scope.
class LinkEndFrame {
public:
    // The option lives in a singleton shared by all tests, so the old value is kept and put back
    // by the destructor, even when a failed ASSERT leaves the test early.
    explicit LinkEndFrame(bool on)
        : m_previous(KvOption::getInstance()->frameControlViewSettings.totalFrameLinkEndFrame)
    {
        KvOption::getInstance()->frameControlViewSettings.totalFrameLinkEndFrame = on;
    }
    ~LinkEndFrame()
    {
        KvOption::getInstance()->frameControlViewSettings.totalFrameLinkEndFrame = m_previous;
    }
    // A copy would write the saved value back a second time, at the end of its own life.
    LinkEndFrame(const LinkEndFrame&) = delete;
    LinkEndFrame& operator=(const LinkEndFrame&) = delete;

private:
    bool m_previous;
};

TEST(AnimationSettingEdits, EachSettingIsOneStepOnlyWhenItChanges)
{
    using C = KvTColor<unsigned char>;
    // The same function sets the value the loaded animation already has and must record nothing;
    // change sets another one, and changed confirms that it arrived in the settings.
    struct Case {
        const char* name;
        std::function<void()> same, change;
        std::function<bool(const KvAnimationSettings&)> changed;
    };
    KvModelController& mc = gModelController;
    // The same values have to match the fixture's walk: a different canvas or frame rate in that
    // file would turn the first call into a real edit. The two colour cases differ in a single
    // channel, alpha for the background and red for the grid, so a comparison that skipped that
    // channel would fail here.
    const std::vector<Case> cases = {
        {"canvas", [&] { mc.ChangeAnimationCanvasSize({320, 320}); },
         [&] { mc.ChangeAnimationCanvasSize({640, 480}); },
         [](const KvAnimationSettings& s) { return s.canvasSize.x == 640 && s.canvasSize.y == 480; }},
        {"pivot", [&] { mc.ChangeAnimationPivot({0, 0}); },
         [&] { mc.ChangeAnimationPivot({0.5f, -1}); },
         [](const KvAnimationSettings& s) { return s.pivot.x == 0.5f && s.pivot.y == -1; }},
        {"bgColor", [&] { mc.ChangeAnimationBgColor(C(50, 50, 50, 255)); },
         [&] { mc.ChangeAnimationBgColor(C(50, 50, 50, 128)); },
         [](const KvAnimationSettings& s) { return s.bgColor.a == 128; }},
        {"gridSize", [&] { mc.ChangeAnimationGridSize(32); }, [&] { mc.ChangeAnimationGridSize(16); },
         [](const KvAnimationSettings& s) { return s.gridSize == 16; }},
        {"gridColor", [&] { mc.ChangeAnimationGridColor(C(128, 128, 128, 255)); },
         [&] { mc.ChangeAnimationGridColor(C(1, 128, 128, 255)); },
         [](const KvAnimationSettings& s) { return s.gridColor.r == 1; }},
        {"ik_depth", [&] { mc.ChangeAnimationIKLink(3); }, [&] { mc.ChangeAnimationIKLink(5); },
         [](const KvAnimationSettings& s) { return s.ik_depth == 5; }},
        {"fps", [&] { mc.ChangeAnimationFps(30); }, [&] { mc.ChangeAnimationFps(60); },
         [](const KvAnimationSettings& s) { return s.fps == 60; }},
        {"sortMode", [&] { mc.ChangeAnimationPartsSortMode(KvPartsSortMode::prio); },
         [&] { mc.ChangeAnimationPartsSortMode(KvPartsSortMode::z); },
         [](const KvAnimationSettings& s) { return s.sortMode == KvPartsSortMode::z; }},
        {"loop", [&] { mc.ChangeAnimationLoop(true); }, [&] { mc.ChangeAnimationLoop(false); },
         [](const KvAnimationSettings& s) { return !s.loop; }},
        {"playArea", [&] { mc.ChangeAnimationPlaybackRange(false, 0, 0); },
         [&] { mc.ChangeAnimationPlaybackRange(true, 2, 8); },
         [](const KvAnimationSettings& s) {
             return s.playArea == KvAnimationSettings::PlayArea{true, 2, 8};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case starts the step count at zero and gives every undo the same
        // state to return to.
        Fixture f;
        const std::string before = f.p.saved();
        c.same();
        EXPECT_EQ(f.steps(), 0u);
        c.change();
        EXPECT_EQ(f.steps(), 1u);
        EXPECT_TRUE(c.changed(f.walk->settings));
        // Comparing the whole saved text, not just the one setting, also catches side effects that
        // the undo leaves behind.
        ASSERT_TRUE(f.history.undo());
        EXPECT_EQ(f.p.saved(), before);
    }
}

TEST(AnimationSettingEdits, ANewCanvasSizeReachesPlaybackAndPreviewAndNaNPivotsAlwaysChange)
{
    Fixture f;
    gModelController.ChangeAnimationCanvasSize({320, 320});
    EXPECT_TRUE(f.port.previewSizes.empty());
    gModelController.ChangeAnimationCanvasSize({200, 100});
    ASSERT_EQ(f.port.previewSizes.size(), 1u);
    EXPECT_EQ(f.port.previewSizes[0].x, 200);

    // NaN is unequal to itself, so the second, identical call also counts as a change. The three
    // steps are one for the canvas and two for the pivot.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    gModelController.ChangeAnimationPivot({nan, 0});
    gModelController.ChangeAnimationPivot({nan, 0});
    EXPECT_EQ(f.steps(), 3u);
    EXPECT_TRUE(std::isnan(f.walk->settings.pivot.x));
}

TEST(AnimationSettingEdits, InsertedAndDeletedFramesMoveStartAndEndWithTheOption)
{
    struct Case {
        bool insert;
        int frame, count;
        bool link;
        int start, end;
    };
    // Each case starts from 10 to 50 in a 60-frame animation. Frames inserted at the start frame
    // itself push only the end, those inserted before it push both, and those inserted at 51 push
    // neither. Deleting 0 to 19 swallows the start, which falls to 0, while the end drops by 20 to
    // 30. With the option off the start stays at 10 as well, and the end is cut to 39, the last of
    // the 40 frames left.
    const std::vector<Case> cases = {
        {true, 10, 5, true, 10, 55},  {true, 5, 5, true, 15, 55},
        {true, 10, 5, false, 10, 50}, {true, 51, 5, true, 10, 50},
        {false, 0, 20, true, 0, 30},  {false, 20, 5, true, 10, 45},
        // Without the option the end frame is only kept inside the shorter length.
        {false, 0, 20, false, 10, 39},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.insert) + " at " + std::to_string(c.frame));
        Fixture f(longWalk(60, false));
        LinkEndFrame link(c.link);
        // Written straight into the settings, so no step is recorded; the snapshot has to come
        // afterwards, or the undo could not match it.
        f.walk->settings.startFrame = 10;
        f.walk->settings.endFrame = 50;
        const std::string before = f.p.saved();
        {
            // Gathers whatever the call records into one step. The braces close the group before
            // the steps are counted and undone.
            KvUndoGroupScope group;
            if (c.insert)
                gModelController.InsertAnimationFrame(c.frame, c.count);
            else
                gModelController.DeleteAnimationFrame(c.frame, c.count);
        }
        EXPECT_EQ(f.walk->settings.startFrame, c.start);
        EXPECT_EQ(f.walk->settings.endFrame, c.end);
        EXPECT_EQ(f.steps(), 1u);
        ASSERT_TRUE(f.history.undo());
        EXPECT_EQ(f.p.saved(), before);
    }
}

TEST(AnimationSettingEdits, DeletingFramesDeletesTheirLabels)
{
    Fixture f(longWalk(60, false));
    // Removes frames 0 to 19, so 60 - 20 = 40 remain.
    gModelController.DeleteAnimationFrame(0, 20);
    // hit at 4 lay in the range; land stays.
    ASSERT_EQ(f.walk->labels.size(), 1u);
    EXPECT_EQ(f.walk->labels.front()->name, "land");
    EXPECT_EQ(f.walk->settings.frameCount, 40);
}

TEST(AnimationSettingEdits, HalvingTheLengthScalesKeysLabelsAndTheEndFrameAsOneStep)
{
    // Both settings of the option must give the same end frame here, reached in two different
    // ways.
    for (const bool link : {true, false}) {
        SCOPED_TRACE(link);
        Fixture f(longWalk(60, false));
        LinkEndFrame option(link);
        ScriptedBoxes boxes({KvQueryResult_Yes});
        const std::string before = f.p.saved();
        EXPECT_TRUE(gModelController.ChangeAnimationFrameCount(30, KvFrameScalingType::toEnd));
        EXPECT_EQ(boxes.shown, std::vector<std::string>{messageText("QueryScaleKeyPos")});
        EXPECT_EQ(f.walk->settings.frameCount, 30);
        // Times are halved and truncated: 10 becomes 5, the arm's 5 becomes 2 (from 2.5), and the
        // labels go from 50 to 25 and from 4 to 2.
        EXPECT_EQ(f.times("body", KvAttributeKind::POSX), (std::vector<int>{0, 5}));
        EXPECT_EQ(f.times("arm", KvAttributeKind::CELL), (std::vector<int>{0, 2}));
        EXPECT_EQ(f.labels(), (std::vector<std::string>{"land@25", "hit@2"}));
        // 59 - 30 with the option; without it the end frame is kept but clamped to the length.
        EXPECT_EQ(f.walk->settings.endFrame, 29);
        EXPECT_EQ(f.port.stops, 1);
        EXPECT_EQ(f.steps(), 1u);
        ASSERT_TRUE(f.history.undo());
        EXPECT_EQ(f.p.saved(), before);
    }
}

TEST(AnimationSettingEdits, ARefusedShrinkThatMergesKeysSelectsThemAndLeavesNoStep)
{
    Fixture f(longWalk(60, true));
    f.port.range = {true, 10, 50, 60};
    // The answers are used in order: yes to scaling the keys, then no to going on once some of
    // them would merge.
    ScriptedBoxes boxes({KvQueryResult_Yes, KvQueryResult_No});
    const std::string before = f.p.saved();
    EXPECT_FALSE(gModelController.ChangeAnimationFrameCount(30, KvFrameScalingType::toEnd));
    EXPECT_EQ(boxes.shown, (std::vector<std::string>{messageText("QueryScaleKeyPos"),
                                                    messageText("QueryContinueScaleKeyPos")}));
    EXPECT_EQ(f.walk->settings.frameCount, 60);
    // The clashing keys are shown through the time line's selection, which is set once even though
    // the change is then given up.
    ASSERT_EQ(f.port.timeLine.applied, 1);
    // The keys at 10 and 11 would both land on 5.
    ASSERT_FALSE(f.port.timeLine.cells.empty());
    for (const auto& [part, frame] : f.port.timeLine.cells) {
        EXPECT_EQ(part, f.p.part("body"));
        EXPECT_TRUE(frame == 10 || frame == 11) << frame;
    }
    // Nothing recorded, the play range included, and nothing changed.
    EXPECT_EQ(f.steps(), 0u);
    // Both undo buffers have to be empty, the pack's and the global one, or the user would get an
    // undo step that does nothing.
    EXPECT_FALSE(f.history.isUndoable());
    EXPECT_TRUE(f.port.setRanges.empty());
    EXPECT_EQ(f.p.saved(), before);
}

TEST(AnimationSettingEdits, DoublingTheLengthScalesKeysAfterTheLengthOrNotAtAll)
{
    struct Case {
        KvQueryResult answer;
        std::vector<int> body, arm;
        std::vector<std::string> labels;
    };
    // The answer decides only about keys and labels. The length becomes 120 either way, and the
    // end frame follows it from 59 to 119.
    const std::vector<Case> cases = {
        {KvQueryResult_Yes, {0, 20}, {0, 10}, {"land@100", "hit@8"}},
        {KvQueryResult_No, {0, 10}, {0, 5}, {"land@50", "hit@4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Fixture f(longWalk(60, false));
        ScriptedBoxes boxes({c.answer});
        EXPECT_TRUE(gModelController.ChangeAnimationFrameCount(120, KvFrameScalingType::toEnd));
        EXPECT_EQ(f.walk->settings.frameCount, 120);
        EXPECT_EQ(f.times("body", KvAttributeKind::POSX), c.body);
        EXPECT_EQ(f.times("arm", KvAttributeKind::CELL), c.arm);
        EXPECT_EQ(f.labels(), c.labels);
        EXPECT_EQ(f.walk->settings.endFrame, 119);
    }
}

TEST(AnimationSettingEdits, AShorterLengthCutsOrClearsThePlayRange)
{
    struct Case {
        int rangeStart;
        KvAnimationSettings::PlayArea stored;
        KvPlayRange set;
    };
    // The new last frame is 39. A range from 10 to 50 is cut to end there, but one starting at 45
    // has nothing left inside the animation, so it is switched off and reset to 0, 0.
    const std::vector<Case> cases = {
        {10, {true, 10, 39}, {true, 10, 39, 0}},
        {45, {false, 0, 0}, {false, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rangeStart);
        Fixture f(longWalk(60, false));
        // The range is put in both places, the stored setting and the one the viewport reports, so
        // that the two agree before the change.
        f.walk->settings.playArea = {true, c.rangeStart, 50};
        f.port.range = {true, c.rangeStart, 50, 60};
        ScriptedBoxes boxes({KvQueryResult_No});
        EXPECT_TRUE(gModelController.ChangeAnimationFrameCount(40, KvFrameScalingType::toEnd));
        EXPECT_EQ(f.walk->settings.playArea, c.stored);
        // The controller's call, then the undo step's own refresh.
        ASSERT_FALSE(f.port.setRanges.empty());
        // The number of calls is left open, but each one has to carry the final range; an
        // intermediate value sent to playback would fail.
        for (const KvPlayRange& set : f.port.setRanges) {
            EXPECT_EQ(set.on, c.set.on);
            EXPECT_EQ(set.start, c.set.start);
            EXPECT_EQ(set.end, c.set.end);
        }
        // Labels past the new end wait on its last frame.
        EXPECT_EQ(f.labels(), (std::vector<std::string>{"hit@4", "land@39"}));
        EXPECT_EQ(f.steps(), 1u);
    }
}

TEST(AnimationSettingEdits, TheSetupAnimationChangesLengthWithoutAQuestion)
{
    Fixture f;
    f.p.select("Setup", nullptr);
    // With no answers scripted, the empty shown list proves that the length changed without a
    // question.
    ScriptedBoxes boxes({});
    EXPECT_TRUE(gModelController.ChangeAnimationFrameCount(1, KvFrameScalingType::toEnd));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(f.p.pack->anime("Setup")->settings.frameCount, 1);

    // A normal animation asked for the length it has does nothing.
    f.p.select("walk", nullptr);
    // Walk already has 20 frames, so the call reports false and does not ask either.
    EXPECT_FALSE(gModelController.ChangeAnimationFrameCount(20, KvFrameScalingType::toEnd));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST(AnimationSettingEdits, AFrameCountChangeFromInsideItselfIsRefused)
{
    Fixture f(longWalk(60, false));
    ScriptedBoxes boxes({KvQueryResult_No});
    // Starts at -1 so that a callback that did not run can be told from a refused call, which
    // gives 0.
    int inner = -1;
    // Runs while the outer call is waiting for its answer, so the second request arrives in the
    // middle of the first.
    boxes.onShow = [&] {
        inner = gModelController.ChangeAnimationFrameCount(10, KvFrameScalingType::toEnd) ? 1 : 0;
    };
    EXPECT_TRUE(gModelController.ChangeAnimationFrameCount(40, KvFrameScalingType::toEnd));
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(f.walk->settings.frameCount, 40);
    // The refused call must give up before asking; a second box would mean it had got as far as
    // its own question.
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST(AnimationSettingEdits, StartAndEndStopPlaybackAndEqualValuesDoNothing)
{
    Fixture f;
    // 0 and 19 are the values already loaded, so the call returns false and playback is left
    // running.
    EXPECT_FALSE(gModelController.ChangeAnimationStartEndFrame(0, 19));
    EXPECT_EQ(f.port.stops, 0);
    EXPECT_TRUE(gModelController.ChangeAnimationStartEndFrame(2, 9));
    EXPECT_EQ(f.port.stops, 1);
    EXPECT_EQ(f.walk->settings.startFrame, 2);
    EXPECT_EQ(f.walk->settings.endFrame, 9);
    EXPECT_EQ(f.steps(), 1u);

    // Without a current animation each of these calls must return false instead of reaching for
    // settings that are not there.
    f.p.project->setCurrentAnimation(nullptr);
    EXPECT_FALSE(gModelController.ChangeAnimationStartEndFrame(1, 3));
    EXPECT_FALSE(gModelController.ChangeAnimationLoop(false));
    EXPECT_FALSE(gModelController.ChangeAnimationPlaybackRange(true, 1, 2));
}

} // namespace

namespace {

TEST(AnimationLengthScaler, LengthsKeysLabelsAndEndsScaleAsOneHistoryStep)
{
    Fixture f;
    KvAnimation* run = f.p.pack->anime("run");
    // Two frames short of the last frame, 19, so that the scaling of the tail can be seen. It is
    // set before the snapshot because the undo must return to it.
    f.walk->settings.endFrame = 17;
    const std::string before = f.p.saved();
    KvAnimationLengthScalerParams params;
    params.scale = 200;
    // The scale is a percentage, and the animations are passed in explicitly, so "run" is scaled
    // although "walk" is the current one. Its end stays on the last frame, 21 of 22.
    EXPECT_TRUE(gModelController.ScaleAnimationLength({f.walk, run}, params));
    EXPECT_EQ(f.walk->settings.frameCount, 40);
    EXPECT_EQ(f.times("body", KvAttributeKind::POSX), (std::vector<int>{0, 20}));
    EXPECT_EQ(f.labels(), std::vector<std::string>{"hit@8"});
    // Two frames before the last become four.
    EXPECT_EQ(f.walk->settings.endFrame, 35);
    EXPECT_EQ(run->settings.frameCount, 22);
    EXPECT_EQ(run->settings.endFrame, 21);
    EXPECT_TRUE(params.ignoredAnimes.empty());
    // Two animations are changed, yet the global history gets a single step, and one undo restores
    // both.
    EXPECT_EQ(f.history.undoStack().size(), 1u);
    ASSERT_TRUE(f.history.undo());
    EXPECT_EQ(f.p.saved(), before);
}

TEST(AnimationLengthScaler, LengthsAreTheOldTimesThePercentOverAHundredTruncated)
{
    // frame count, end frame, percent -> new frame count, new end frame
    const struct {
        // The end frame keeps its distance from the last frame, and that distance is scaled too.
        // For 60 frames ending at 57 the gap 59 - 57 = 2 becomes 3 at 150 %, giving 89 - 3 = 86.
        // An end of 65 has a gap of -6, which counts as none, so the result is the last frame,
        // 119.
        int frames, end;
        float percent;
        int count, newEnd;
    } cases[] = {
        {50, 49, 106, 53, 52},  // a factor of 1.06f first would give 52
        {60, 59, 110, 66, 65},
        {60, 57, 150, 90, 86}, // two before the last become three
        {60, 65, 200, 120, 119}, // an end past the last frame keeps no negative tail
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames at " << c.percent << " %");
        // Only the frame count is edited in the text; the end frame is set on the loaded animation
        // below, which also allows the value past the end.
        Fixture f([&c](std::string text) {
            const std::string from = "<frameCount>20</frameCount>";
            text.replace(text.find(from), from.size(),
                         "<frameCount>" + std::to_string(c.frames) + "</frameCount>");
            return text;
        });
        f.walk->settings.endFrame = c.end;
        KvAnimationLengthScalerParams params;
        params.scale = c.percent;
        EXPECT_TRUE(gModelController.ScaleAnimationLength({f.walk}, params));
        EXPECT_EQ(f.walk->settings.frameCount, c.count);
        EXPECT_EQ(f.walk->settings.endFrame, c.newEnd);
        // A key that the new length leaves in place stays, one that moves moves.
        EXPECT_EQ(f.times("body", KvAttributeKind::POSX),
                  (std::vector<int>{0, 10 * c.count / c.frames}));
        ASSERT_TRUE(f.history.undo());
        EXPECT_EQ(f.times("body", KvAttributeKind::POSX), (std::vector<int>{0, 10}));
        EXPECT_EQ(f.walk->settings.frameCount, c.frames);
    }
}

TEST(AnimationLengthScaler, AShrinkThatMergesKeysIsPassedOverWhenAsked)
{
    // At 50 % the keys at 10 and 11 both fall on 5. With the flag set, walk is left untouched and
    // listed in ignoredAnimes, while run is still scaled; without it the two keys merge into one.
    // The call returns true in both cases, so a caller has to look at the list to learn what was
    // passed over.
    for (const bool ignore : {true, false}) {
        SCOPED_TRACE(ignore);
        Fixture f(longWalk(60, true));
        KvAnimation* run = f.p.pack->anime("run");
        KvAnimationLengthScalerParams params;
        params.scale = 50;
        params.ignoreAnimesLoseKey = ignore;
        EXPECT_TRUE(gModelController.ScaleAnimationLength({f.walk, run}, params));
        // An odd length truncates: 11 frames at 50 % give 5.
        EXPECT_EQ(run->settings.frameCount, 5);
        if (ignore) {
            EXPECT_EQ(params.ignoredAnimes, std::vector<KvAnimation*>{f.walk});
            EXPECT_EQ(f.walk->settings.frameCount, 60);
            EXPECT_EQ(f.times("body", KvAttributeKind::POSX), (std::vector<int>{0, 10, 11}));
        } else {
            EXPECT_TRUE(params.ignoredAnimes.empty());
            EXPECT_EQ(f.walk->settings.frameCount, 30);
            EXPECT_EQ(f.times("body", KvAttributeKind::POSX), (std::vector<int>{0, 5}));
        }
    }
}

} // namespace

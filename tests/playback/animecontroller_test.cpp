/*
 * Drives the playback controller with a hand-fed clock and compares frames, events and calls to
 * the host with worked values. needsUpdate turns elapsed milliseconds into pending frames, and
 * applyPendingFrames then moves the current frame by them if the controller is playing. The
 * fixture registers a recording host and listeners that log each event with its frame. The
 * controller and the host slot are global, so the fixture sets them up anew for each test and
 * clears them away after it. A derived fixture adds a current part and animation for stepping
 * between keys and labels.
 */
#include "foundation/thread/criticalsection.h"
#include "playback/animecontroller.h"
#include "playback/sound/audiocontroller.h"
#include "playback/state/drawcallstats.h"
#include "statetestsupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using statetest::Scene;
using statetest::SlotScope;

// The editor's side as the controller sees it: what it was told last.
class ViewHost : public IKvPlaybackHost {
public:
    bool timeLineHasModel() const override { return true; }
    void SetCurrentTime(int frame) override { currentTime = frame; }
    void OnChangeTime(int frame) override { canvasTime = frame; }
    void setPreviewRepaintPending() override { ++previewRepaints; }
    void BeginChartTimeSync() override { ++syncBegins; }
    KvAnimation* currentAnimation() const override { return animation; }
    KvPart* currentPart() const override { return part; }

    // -100 lies outside the frames used here, so a value the controller never sent can't pass for
    // a real one.
    int currentTime = -100;
    int canvasTime = -100;
    int previewRepaints = 0;
    int syncBegins = 0;
    KvAnimation* animation = nullptr;
    KvPart* part = nullptr;
};

const char* eventName(KvAnimeController::EventType type)
{
    switch (type) {
    case KvAnimeController::Play:
        return "Play";
    case KvAnimeController::Stop:
        return "Stop";
    case KvAnimeController::Wrap:
        return "Wrap";
    }
    return "?";
}

// Member order matters: host comes before the scope that registers its address, and scene before
// the constructor body that edits its animation. The clip has frames 0 to 9 at 30 fps, so 100 ms
// are 3 frames.
class AnimeControllerTest : public ::testing::Test {
protected:
    AnimeControllerTest() : hostScope(&KvSetPlaybackHost, &host)
    {
        walk()->settings.frameCount = 10;
        walk()->settings.startFrame = 0;
        walk()->settings.endFrame = 9;
        walk()->settings.fps = 30;
        controller = KvAnimeController::instance();
        for (auto type : {KvAnimeController::Play, KvAnimeController::Stop, KvAnimeController::Wrap})
            controller->addNotifier(
                type,
                [this, type](KvAnimeController* c, void*) {
                    events.push_back(std::string(eventName(type)) + "@" +
                                     std::to_string(c->currentFrame()));
                },
                nullptr);
    }
    // Runs before the members are destroyed, so the controller goes while the scene, the host and
    // the event list its listeners use still exist.
    ~AnimeControllerTest() override { KvAnimeController::destroy(); }

    KvAnimation* walk() { return scene.walk; }
    // One repaint of the canvas ms after the previous one.
    void tick(uint32_t ms)
    {
        // The time passed in is absolute, so now has to grow from call to call. Both calls are
        // needed: the first collects the frames, the second applies them.
        now += ms;
        controller->needsUpdate(now);
        controller->applyPendingFrames();
    }
    void startPlaying()
    {
        controller->change(walk());
        controller->play();
        // Sets the clock's base to the fixture's time after play, so that the first tick counts
        // just its own milliseconds.
        controller->reset(now);
    }

    ViewHost host;
    SlotScope<IKvPlaybackHost> hostScope;
    Scene scene;
    KvAnimeController* controller = nullptr;
    std::vector<std::string> events;
    uint32_t now = 1000;
};

TEST_F(AnimeControllerTest, LoopingPlaybackWrapsExactlyOntoTheStartFrame)
{
    startPlaying();
    EXPECT_TRUE(controller->isPlaying());
    for (int i = 0; i < 3; ++i)
        tick(100); // 3 frames each at 30 fps
    EXPECT_FLOAT_EQ(controller->currentFrame(), 9.0f);
    // Frame 9 plus 3 would be 12, past the end frame. Playback lands on 0 and drops the overshoot;
    // carrying it over a 10-frame loop would give 2.
    tick(100);
    EXPECT_EQ(controller->currentFrame(), 0.0f);
    EXPECT_TRUE(controller->isPlaying());
    EXPECT_EQ(events, (std::vector<std::string>{"Play@0.000000", "Wrap@0.000000"}));
    EXPECT_EQ(host.canvasTime, 0);
    EXPECT_EQ(host.syncBegins, 1);
}

TEST_F(AnimeControllerTest, PlaybackWithoutLoopWrapsThenStopsOnTheEndFrame)
{
    walk()->settings.loop = false;
    startPlaying();
    for (int i = 0; i < 4; ++i)
        tick(100);
    EXPECT_EQ(controller->currentFrame(), 9.0f);
    EXPECT_FALSE(controller->isPlaying());
    // The order is part of the check: the frame is first held at 9, then Wrap is sent, then Stop,
    // so both listeners see the end frame.
    EXPECT_EQ(events, (std::vector<std::string>{"Play@0.000000", "Wrap@9.000000",
                                                "Stop@9.000000"}));
    EXPECT_EQ(host.currentTime, 9);
}

TEST_F(AnimeControllerTest, ClockAccumulatesFramesByElapsedTime)
{
    controller->change(walk());
    controller->reset(now);
    // The return value tells whether a repaint is due, but time is collected either way. The
    // second call adds just the 50 ms since the first, so 100 ms in all give 3 frames.
    EXPECT_FALSE(controller->needsUpdate(now + 50)); // stopped and nothing to repaint
    EXPECT_FALSE(controller->needsUpdate(now + 100));
    EXPECT_FLOAT_EQ(controller->pending(), 3.0f);
    controller->setFrame(2);
    // setFrame has marked the controller dirty, which is enough for a repaint even though no time
    // has passed since the last call.
    EXPECT_TRUE(controller->needsUpdate(now + 100));
    controller->applyPendingFrames(); // stopped: the frames are dropped, not applied
    EXPECT_FLOAT_EQ(controller->currentFrame(), 2.0f);
    EXPECT_FALSE(controller->isDirty());
    EXPECT_FLOAT_EQ(controller->pending(), 0.0f);
    // The tick count wraps at 2^32.
    controller->reset(0xFFFFFFF0u);
    // Unsigned subtraction carries across the wrap: 0x50 minus 0xFFFFFFF0 is 0x60, or 96 ms, which
    // makes 2.88 frames at 30 fps.
    controller->needsUpdate(0x00000050u);
    EXPECT_NEAR(controller->pending(), 30.0f * 0x60 / 1000.0f, 1e-4);
}

TEST_F(AnimeControllerTest, PlayWhilePlayingRestartsWithoutASecondPlay)
{
    walk()->settings.startFrame = 2;
    startPlaying();
    EXPECT_FLOAT_EQ(controller->currentFrame(), 2.0f);
    tick(100);
    EXPECT_FLOAT_EQ(controller->currentFrame(), 5.0f);
    // A second play goes back to the start frame, 2, and sends neither Stop nor another Play.
    controller->play();
    EXPECT_FLOAT_EQ(controller->currentFrame(), 2.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"Play@2.000000"}));
}

TEST_F(AnimeControllerTest, StepsAndJumps)
{
    controller->change(walk());
    controller->step(-1); // from the start frame with loop on: the end, no event
    EXPECT_FLOAT_EQ(controller->currentFrame(), 9.0f);
    EXPECT_EQ(host.currentTime, 9);
    EXPECT_TRUE(controller->isDirty());
    // Stepping forward from the end frame loops to the start as well, and unlike playback it sends
    // no Wrap.
    controller->step(1);
    EXPECT_FLOAT_EQ(controller->currentFrame(), 0.0f);
    EXPECT_TRUE(events.empty());

    walk()->settings.startFrame = 4;
    controller->setFrame(6);
    controller->gotoTop(); // the start frame plays no part
    EXPECT_FLOAT_EQ(controller->currentFrame(), 0.0f);
    controller->gotoBottom();
    EXPECT_FLOAT_EQ(controller->currentFrame(), 9.0f);
    // With a play range switched on, gotoTop and gotoBottom go to its bounds instead of the first
    // and last frame.
    controller->setPlayRange(true, 3, 7);
    controller->gotoTop();
    EXPECT_FLOAT_EQ(controller->currentFrame(), 3.0f);
    controller->gotoBottom();
    EXPECT_FLOAT_EQ(controller->currentFrame(), 7.0f);
    EXPECT_EQ(host.canvasTime, 7);

    // Stepping while playing stops first.
    controller->play();
    events.clear();
    controller->step(1);
    EXPECT_FALSE(controller->isPlaying());
    EXPECT_EQ(events.size(), 1u);
    // Compares the event name alone and leaves open at which frame the stop is reported.
    EXPECT_EQ(events[0].substr(0, 4), "Stop");
}

TEST_F(AnimeControllerTest, SetFrameClampsToTheAnimation)
{
    controller->change(walk());
    const struct {
        int in;
        float out;
    } cases[] = {{4, 4.0f}, {25, 9.0f}, {-3, 0.0f}, {9, 9.0f}};
    // Frames are held to 0 through frameCount - 1, so 25 becomes 9 and -3 becomes 0. A request
    // that had to be clamped still asks for exactly one preview repaint.
    for (const auto& c : cases) {
        const int repaints = host.previewRepaints;
        controller->setFrame(c.in);
        EXPECT_FLOAT_EQ(controller->currentFrame(), c.out) << c.in;
        EXPECT_EQ(host.previewRepaints, repaints + 1);
    }
}

TEST_F(AnimeControllerTest, EndBeforeStartPlaysTheStartFrameAlone)
{
    walk()->settings.startFrame = 5;
    walk()->settings.endFrame = 3;
    controller->change(walk());
    int start = -1;
    int end = -1;
    // An end before the start is raised to the start, giving the range 5 to 5. The 3 frames of the
    // tick then overshoot at once and loop back to 5.
    ASSERT_TRUE(controller->playRange(&start, &end));
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 5);
    controller->play();
    controller->reset(now);
    tick(100);
    EXPECT_FLOAT_EQ(controller->currentFrame(), 5.0f);
}

TEST_F(AnimeControllerTest, RangeExitFrameKeepsPlayingAndWrapsEachTime)
{
    walk()->settings.loop = false;
    // With the exit frame set, running past the end jumps to 4 and goes on playing, although loop
    // is off.
    walk()->setSequence(true, 4);
    startPlaying();
    for (int i = 0; i < 4; ++i)
        tick(100);
    EXPECT_FLOAT_EQ(controller->currentFrame(), 4.0f);
    EXPECT_TRUE(controller->isPlaying());
    // Backwards out of the range while playing lands there too.
    controller->stepFrame_(-6);
    EXPECT_FLOAT_EQ(controller->currentFrame(), 4.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"Play@0.000000", "Wrap@9.000000",
                                                "Wrap@4.000000", "Wrap@4.000000"}));
}

TEST_F(AnimeControllerTest, ChangeStartsAtTheRememberedFrameAndKeepsPlaying)
{
    // 42 is past the last frame, so the change starts at 9. change returns the animation it
    // replaces: null the first time, walk() when null is set.
    walk()->lastFrame = 42;
    walk()->settings.canvasSize = KvPoint2(64, 48);
    EXPECT_EQ(controller->change(walk()), nullptr);
    EXPECT_FLOAT_EQ(controller->currentFrame(), 9.0f);
    EXPECT_EQ(host.canvasTime, 9);
    EXPECT_EQ(controller->canvasSize.x, 64);
    EXPECT_EQ(controller->anime(), walk());
    EXPECT_EQ(controller->change(nullptr), walk());
    EXPECT_EQ(controller->anime(), nullptr);
    // Without a state every operation is quiet.
    controller->play();
    controller->step(1);
    controller->setFrame(3);
    EXPECT_FALSE(controller->isPlaying());
    EXPECT_FALSE(controller->needsUpdate(now));
    EXPECT_EQ(controller->checkInstanceStack(nullptr), 0);
    EXPECT_TRUE(events.empty());
}

// user must point to an int that lives as long as the hook is set.
void countFrameChange(KvAnimeController*, void* user)
{
    ++*static_cast<int*>(user);
}

TEST_F(AnimeControllerTest, RebuildAndFrameChangesAskForRepaints)
{
    int changes = 0;
    controller->setFrameChangedHook(&countFrameChange, &changes);
    controller->change(walk());
    EXPECT_EQ(changes, 0); // change is no frame change from outside playback
    // rebuild counts as a frame change although the frame stays the same. The dirty mark remains
    // until applyPendingFrames clears it.
    controller->rebuild();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(controller->isDirty());
    EXPECT_EQ(host.previewRepaints, 1);
    controller->applyPendingFrames();
    EXPECT_FALSE(controller->isDirty());
    controller->setFrame(3);
    controller->step(1);
    EXPECT_EQ(changes, 3);
    int depth = -1;
    EXPECT_EQ(controller->checkInstanceStack(&depth), 0);
    EXPECT_EQ(depth, 0);
    // The counter is local to this test while the controller lives until the fixture's destructor,
    // so the hook is taken out first.
    controller->setFrameChangedHook(nullptr, nullptr);
}

void plainListenerA(KvAnimeController*, void* user)
{
    static_cast<std::string*>(user)->append("A");
}
void plainListenerB(KvAnimeController*, void* user)
{
    static_cast<std::string*>(user)->append("B");
}

TEST_F(AnimeControllerTest, NotifierTokensTellPlainFunctionsApart)
{
    std::string seen;
    // Both listeners share event type and user pointer, so the token is what tells them apart. A
    // token counts only together with its own event type, and a failed removal leaves the listener
    // in place.
    const int a = controller->addNotifier(KvAnimeController::Wrap, &plainListenerA, &seen);
    const int b = controller->addNotifier(KvAnimeController::Wrap, &plainListenerB, &seen);
    EXPECT_NE(a, b);
    EXPECT_FALSE(controller->removeNotifier(KvAnimeController::Stop, b)); // other type
    EXPECT_FALSE(controller->removeNotifier(KvAnimeController::Wrap, 99999));
    EXPECT_TRUE(controller->removeNotifier(KvAnimeController::Wrap, b));
    controller->invokeEvent(KvAnimeController::Wrap);
    EXPECT_EQ(seen, "A");

    // A listener that removes itself and adds another while the event runs.
    int self = 0;
    // The lambda takes self by reference because the token isn't known until addNotifier returns;
    // a copy would hold 0 and remove nothing of its own.
    self = controller->addNotifier(
        KvAnimeController::Wrap,
        [&](KvAnimeController* c, void*) {
            c->removeNotifier(KvAnimeController::Wrap, self);
            c->addNotifier(KvAnimeController::Wrap, &plainListenerB, &seen);
        },
        nullptr);
    seen.clear();
    controller->invokeEvent(KvAnimeController::Wrap);
    EXPECT_EQ(seen, "A"); // the copy taken before the call ran
    seen.clear();
    // The changes made during the last event show now: the lambda is gone, and the added listener
    // runs after the first one.
    controller->invokeEvent(KvAnimeController::Wrap);
    EXPECT_EQ(seen, "AB");
}

TEST_F(AnimeControllerTest, HostClockAndSoundGateFollowTheController)
{
    KvSetPlaybackHost(nullptr); // the built-in answers; the scope puts ours back
    IKvPlaybackHost& builtin = KvPlaybackHost();
    EXPECT_TRUE(builtin.hasAnimeController());
    controller->change(walk());
    controller->setFrame(6);
    EXPECT_EQ(builtin.playedAnimeState(), controller->animeState());
    EXPECT_FLOAT_EQ(builtin.playedFrame(), 6.0f);

    // The install filled the sound player's gate; take it out to ask it, then put it back.
    KvAudioController::PlayingHook gate = KvAudioController::setPlayingHook(nullptr);
    ASSERT_TRUE(gate);
    EXPECT_FALSE(gate());
    EXPECT_FALSE(builtin.isPlaying());
    controller->play();
    EXPECT_TRUE(gate());
    EXPECT_TRUE(builtin.isPlaying());
    controller->stop();
    EXPECT_FALSE(gate());
    // The gate looks up the controller at each call, so it can outlive one and answers false when
    // there is none.
    KvAnimeController::destroy();
    EXPECT_FALSE(gate());
    EXPECT_FALSE(builtin.hasAnimeController());
    // The hook outlasts this test, so it has to be put back for later ones.
    KvAudioController::setPlayingHook(gate);
    // The member would otherwise point to the destroyed controller. The new instance doesn't have
    // the fixture's listeners.
    controller = KvAnimeController::instance();
}

// The ticker thread runs the clock against a GUI thread that plays, steps, changes and draws.
TEST_F(AnimeControllerTest, TickerThreadAgainstTheGuiThread)
{
    controller->change(walk());
    // The ticker may become the GL lock's thread; the next tests get the binding they had.
    const Qt::HANDLE glThread = KvGLCriticalSection::GLThreadId.load();
    std::atomic<bool> done{false};
    // The ticker keeps its own time in 16 ms steps and makes a single kind of call, needsUpdate;
    // the loop below makes the others.
    std::thread ticker([&] {
        uint32_t t = 0;
        while (!done) {
            t += 16;
            controller->needsUpdate(t);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    for (int i = 0; i < 300; ++i) {
        switch (i % 5) {
        case 0:
            controller->play();
            break;
        case 1:
            controller->applyPendingFrames();
            break;
        case 2:
            controller->step(1);
            break;
        case 3:
            // i is 3, 8, 13 and so on here, odd and even in turn, so the two animations alternate.
            controller->change(i % 2 ? walk() : scene.setup);
            break;
        default:
            controller->reset();
            break;
        }
    }
    done = true;
    // Join comes before the GL thread id is restored and the frame is read, so the ticker can't
    // alter either afterwards.
    ticker.join();
    KvGLCriticalSection::GLThreadId = glThread;
    const float frame = controller->currentFrame();
    // How the threads interleave differs from run to run, so no exact frame can be expected.
    // Getting through the loop and the join is the main check.
    EXPECT_GE(frame, 0.0f);
}

// Key and label stepping of the current part and animation.
class AnimeCtrlUtyTest : public AnimeControllerTest {
protected:
    // The base constructor has already made the controller and set 10 frames. The clip grows to 40
    // before change, which leaves room for the keys up to 20 and the labels up to 30.
    AnimeCtrlUtyTest()
    {
        part = scene.add("arm");
        host.animation = walk();
        host.part = part;
        walk()->settings.frameCount = 40;
        walk()->settings.endFrame = 39;
        controller->change(walk());
    }
    // Writes the state directly, so that a position between frames such as 10.7 can be set and the
    // host hears nothing of it.
    void at(float frame) { controller->animeState()->currentFrame = frame; }

    statetest::ProjectScope project;
    KvPart* part = nullptr;
};

TEST_F(AnimeCtrlUtyTest, PreviousAndNextKey)
{
    // As an argument, -1 means keys of every kind; as a result, it means no such key.
    EXPECT_EQ(KvAnimeCtrlUty::GetPrevKeyFrameofCurrentPart(-1), -1); // no part animation
    KvAnimeCtrlUty::AnimationMoveToNextKey(-1);
    EXPECT_FLOAT_EQ(controller->currentFrame(), 0.0f);

    const int posx = static_cast<int>(KvAttributeKind::POSX);
    const int posy = static_cast<int>(KvAttributeKind::POSY);
    for (int t : {0, 10, 20})
        scene.key(walk(), part, KvAttributeKind::POSX, t, 1.0f);
    scene.key(walk(), part, KvAttributeKind::POSY, 5, 1.0f);
    scene.key(walk(), part, KvAttributeKind::POSY, 13, 1.0f);
    // The search excludes the current frame and cuts its fraction: 10.7 counts as 10, so the
    // previous POSX key is 0, not 10. With kind -1 the nearest key of either kind wins: from 12,
    // that is 10 from POSX and 13 from POSY.
    const struct {
        float frame;
        int kind;
        int prev;
        int next;
    } cases[] = {
        {10.0f, posx, 0, 20}, {10.7f, posx, 0, 20}, {12.0f, -1, 10, 13},
        {2.0f, -1, 0, 5},     {0.0f, posx, -1, 10}, {20.0f, posx, 10, -1},
        {2.0f, posy, -1, 5},
    };
    for (const auto& c : cases) {
        at(c.frame);
        EXPECT_EQ(KvAnimeCtrlUty::GetPrevKeyFrameofCurrentPart(c.kind), c.prev) << c.frame;
        EXPECT_EQ(KvAnimeCtrlUty::GetNextKeyFrameofCurrentPart(c.kind), c.next) << c.frame;
    }
    at(12.0f);
    KvAnimeCtrlUty::AnimationMoveToNextKey(-1);
    EXPECT_FLOAT_EQ(controller->currentFrame(), 13.0f);
    EXPECT_EQ(host.currentTime, 13);
    KvAnimeCtrlUty::AnimationMoveToPrevKey(posx);
    EXPECT_FLOAT_EQ(controller->currentFrame(), 10.0f);
    at(20.0f);
    KvAnimeCtrlUty::AnimationMoveToNextKey(posx); // none: nothing moves
    EXPECT_FLOAT_EQ(controller->currentFrame(), 20.0f);
}

TEST_F(AnimeCtrlUtyTest, PreviousAndNextLabel)
{
    // Added out of time order, so the neighbours must be found by time and not by place in the
    // list: from 15 they are 0 and 30.
    for (int t : {30, 0, 15}) {
        auto* label = new KvLabel;
        label->name = "l" + std::to_string(t);
        label->time = t;
        walk()->labels.push_back(label);
    }
    at(15.0f);
    EXPECT_EQ(KvAnimeCtrlUty::GetPrevLabelFrameofCurrentPart(), 0);
    EXPECT_EQ(KvAnimeCtrlUty::GetNextLabelFrameofCurrentPart(), 30);
    EXPECT_TRUE(KvAnimeCtrlUty::AnimationHasPrevLabel());
    EXPECT_TRUE(KvAnimeCtrlUty::AnimationHasNextLabel());
    KvAnimeCtrlUty::AnimationMoveToNextLabel();
    EXPECT_FLOAT_EQ(controller->currentFrame(), 30.0f);
    EXPECT_FALSE(KvAnimeCtrlUty::AnimationHasNextLabel());
    KvAnimeCtrlUty::AnimationMoveToPrevLabel();
    EXPECT_FLOAT_EQ(controller->currentFrame(), 15.0f);
    // The current animation is asked of the host at each call, so without one there is no label to
    // find.
    host.animation = nullptr;
    EXPECT_FALSE(KvAnimeCtrlUty::AnimationHasPrevLabel());
}

// The toggle goes by whether the controller is playing, so a second call undoes the first.
TEST_F(AnimeCtrlUtyTest, PlayStopToggleTwiceReturnsToTheFirstState)
{
    EXPECT_FALSE(controller->isPlaying());
    KvAnimeCtrlUty::AnimationPlayStopToggle();
    EXPECT_TRUE(controller->isPlaying());
    KvAnimeCtrlUty::AnimationPlayStopToggle();
    EXPECT_FALSE(controller->isPlaying());
}

} // namespace

// Undo, playback and selection commands run by name through the dispatcher, on the fixture
// pack, with recording views and a recording time line.

#include "dispatchtest.h"

#include "edit/controllers/currentpack.h"

#include "gui/commands/command.h"
#include "app/commands/savecommands.h"
#include "app/commands/undoplaybackcommands.h"
#include "edit/controllers/modelcontroller.h"
#include "model/anim/animationsettings.h"
#include "model/message/messagedisplay.h"
#include "model/undo/globalundobuffer.h"
#include "playback/animecontroller.h"

#include <map>
#include <string>
#include <vector>

namespace {

using namespace dispatchtest;

// Drives the undo, playback, selection and save handlers by command name and checks their effect
// on a real pack, the global undo buffer and two recorders. One recorder stands in for the
// windows, the other for the editor's view port with its time line and play range. The fixture
// installs both through hook scopes, selects the animation "walk" and records message boxes
// instead of showing them. Tests that take the windows or the project away put them back
// themselves, since later steps depend on them.
class RecordingViews : public IKvUndoPlaybackViews {
public:
    // Counts and answers in one expression: the count is raised first, so it is at least 1 and the
    // result is true.
    bool weightDialogUndo() override { return ++calls["weightDialogUndo"] > 0; }
    bool weightDialogRedo() override { return ++calls["weightDialogRedo"] > 0; }
    void frameControlFoldOrExpand() override { ++calls["frameControlFoldOrExpand"]; }
    bool selectAttributes(const std::vector<int>& o, const std::vector<int>& t,
                          std::vector<int>* chosen) override
    {
        // The request is recorded before the answer is given, so a test can inspect what was
        // offered even when the selection is cancelled.
        ++calls["selectAttributes"];
        offered = o;
        ticked = t;
        if (accept)
            *chosen = answer;
        // chosen is written only on acceptance; a cancelled selection leaves the caller's list as
        // it was.
        return accept;
    }
    void redrawChartPart(KvPart* part) override { redrawn.push_back(part); }
    void timeLineRepaint() override { ++calls["timeLineRepaint"]; }
    void requestUpdateGL(LayoutCore*) override { ++calls["requestUpdateGL"]; }
    void openRenderingDialog() override { ++calls["openRenderingDialog"]; }

    // Keyed by method name. Reading a missing key with [] inserts it with 0, so a check of the
    // whole map or of empty() has to come before such a read or after a clear.
    std::map<std::string, int> calls;
    std::vector<int> offered, ticked, answer;
    // Parts are kept here and not counted in calls, so a test can tell how many chart rows were
    // redrawn.
    std::vector<KvPart*> redrawn;
    // Starts as false, so a test that sets nothing gets the cancelled path.
    bool accept = false;
};

// The counting time line that also keeps the chart cells and tree parts it is given.
class ChartTimeLine : public CountingTimeLine {
public:
    // Copies both selections out of the pointers it is given, so tests can read them after the
    // call. A null pointer counts as an empty selection, which means that a command that drops the
    // tree selection shows up as an empty tree.
    bool SetFrameControlSelection(const KvFrameControlSelection& s) override
    {
        ++applied;
        // The empty set is spelled out because both branches of the conditional need a common
        // type.
        chart = s.chartPartSelection ? *s.chartPartSelection
                                     : std::set<KvFrameControlSelection::PartCell>{};
        tree.clear();
        if (s.treePartSelection)
            tree.assign(s.treePartSelection->begin(), s.treePartSelection->end());
        return 0;
    }
    // Counts calls, so a test can tell "not called" from "called again with the same cells".
    int applied = 0;
};

// Answers with a range the test has set and takes the handler's changes into the same member, so
// the test reads the result back from where it put the input.
class PlaybackPort : public KvEditorViewPort {
public:
    IModelFrameControl* frameControl() override { return &timeLine; }
    KvPlayRange playbackPlayRange() override { return range; }
    // Replaces only the switch and the two ends; anything else in range stays as the test set it.
    void playbackSetPlayRange(bool on, int start, int end) override
    {
        ++setRangeCalls;
        range.on = on;
        range.start = start;
        range.end = end;
    }
    ChartTimeLine timeLine;
    KvPlayRange range;
    int setRangeCalls = 0;
};

class UndoPlaybackCommands : public DispatchTest {
protected:
    void SetUp() override
    {
        DispatchTest::SetUp();
        // The hook is taken out so that boxes reach the fallback set next, which notes them and
        // answers Ok without waiting for a user. The old hook is kept for TearDown.
        m_box = KvSetMessageBoxHook(nullptr);
        m_fallback = KvSetFallbackMessageBox([this](KvMsgDlgType type, const std::string&,
                                                    unsigned buttons) {
            shown.emplace_back(type, buttons);
            return KvQueryResult_Ok;
        });
        // The options are one shared instance and tests here overwrite this list, so it is saved
        // and put back.
        m_findAttributes = KvOption::getInstance()->findAttributes;
        // In manual weight mode Undo and Redo go to the weight dialog. Tests of the global history
        // need it off, and the one test that wants it on sets it for each case.
        KvOption::getInstance()->layoutViewSettings.manualWeight = false;
        ASSERT_TRUE(pack.loaded);
        pack.select("walk", "body");
    }
    void TearDown() override
    {
        KvOption::getInstance()->findAttributes = m_findAttributes;
        // The current time is global too; a test that moved it, such as SelectColumn with frame 4,
        // must not pass it on.
        gController.SetCurrentTime(0);
        // The player pointer can be null, so it is checked before a playback left running is
        // stopped.
        if (KvAnimeController* player = gAnimeController.load())
            player->stop();
        // The fallback captured this fixture, so it has to be replaced while the fixture still
        // exists.
        KvSetFallbackMessageBox(m_fallback);
        KvSetMessageBoxHook(m_box);
        DispatchTest::TearDown();
    }

    PlaybackPort views;
    // Declared after the recorder it points at. Members are destroyed in reverse order, so the
    // scope ends while views is still alive; the same holds for windows and its scope.
    kvtest::HookScopeOf<&KvSetEditorViewPort> viewsScope{&KvSetEditorViewPort, &views};
    RecordingViews windows;
    kvtest::HookScopeOf<&KvSetUndoPlaybackViews> windowsScope{&KvSetUndoPlaybackViews,
                                                                &windows};
    edittest::EditScope edit;
    KvGlobalUndoBuffer global{0};
    edittest::CurrentPack pack;
    // The message boxes shown, as kind and buttons.
    std::vector<std::pair<KvMsgDlgType, unsigned>> shown;

private:
    std::vector<KvAttributeKind> m_findAttributes;
    KvMessageBoxHook* m_box = nullptr;
    KvFallbackMessageBox m_fallback;
};

TEST_F(UndoPlaybackCommands, TheEditorInstallRegistersEveryHandlerOfTheFamily)
{
    for (const char* name : KvUndoPlaybackCommandNames()) {
        // Without the clear, one missing handler would fail each name after it as well.
        log.lines.clear();
        run(name);
        EXPECT_FALSE(log.has(DBG, "no handler registered yet")) << name;
    }
}

// Each forwarding command reaches its window once; with no window it changes nothing and
// says so in the log.
TEST_F(UndoPlaybackCommands, ForwardingCommandsCallTheirWindowOnceOrLogWithoutOne)
{
    struct Case {
        const char* command;
        bool manualWeight;
        const char* call;
        const char* noWindowLine;
    };
    // Undo and Redo are forwarded only in manual weight mode, so those two rows switch it on.
    const Case cases[] = {
        {"Undo", true, "weightDialogUndo", "weight dialog undo: no window"},
        {"Redo", true, "weightDialogRedo", "weight dialog redo: no window"},
        {"FoldOrExpand", false, "frameControlFoldOrExpand", "time line fold or expand: no window"},
        {"FindAttribute", false, "selectAttributes", "attribute selector: no window"},
        {"AnimeMoveToNextLabel", false, "requestUpdateGL", "canvas update: no window"},
        {"AnimeMoveToPrevLabel", false, "requestUpdateGL", "canvas update: no window"},
    };
    KvAnimePack* p = pack.pack;
    // One real step goes into the history first. A forwarding Undo that also touched the global
    // buffer would empty the undo stack and move the frame rate away from 57, and the checks at
    // the end of each round would see it.
    gModelController.performAction_(p, new edittest::SetFps(p, 57));
    ASSERT_EQ(global.undoStack().size(), 1u);
    KvOption::getInstance()->findAttributes = {KvAttributeKind::POSX};

    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        KvOption::getInstance()->layoutViewSettings.manualWeight = c.manualWeight;
        windows.calls.clear();
        run(c.command);
        EXPECT_EQ(windows.calls[c.call], 1);
        // The check above proves one call of the right method; the sum proves that no other method
        // was called beside it.
        int total = 0;
        for (const auto& [name, count] : windows.calls)
            total += count;
        EXPECT_EQ(total, 1) << "only its own window";

        // The same command runs again with no window installed. The checks up to the reinstall are
        // EXPECTs, so a failure does not skip the line that puts the recorder back for the next
        // round.
        KvSetUndoPlaybackViews(nullptr);
        log.lines.clear();
        run(c.command);
        EXPECT_TRUE(log.has(DBG, c.noWindowLine));
        KvSetUndoPlaybackViews(&windows);

        EXPECT_EQ(global.undoStack().size(), 1u);
        EXPECT_TRUE(global.redoStack().empty());
        EXPECT_EQ(p->settings.fps, 57);
        // Holds for FindAttribute as well, because the recorder cancels by default.
        EXPECT_EQ(KvOption::getInstance()->findAttributes,
                  std::vector<KvAttributeKind>{KvAttributeKind::POSX});
    }
}

TEST_F(UndoPlaybackCommands, UndoAndRedoStepTheGlobalHistoryOutsideManualWeightMode)
{
    KvAnimePack* p = pack.pack;
    const int before = p->settings.fps;
    // One step is recorded, then followed through: Undo moves it to the redo stack and restores
    // the old rate, Redo moves it back, and a second Redo finds nothing left to take.
    gModelController.performAction_(p, new edittest::SetFps(p, before + 5));
    run("Undo");
    EXPECT_EQ(p->settings.fps, before);
    EXPECT_TRUE(global.undoStack().empty());
    EXPECT_EQ(global.redoStack().size(), 1u);
    run("Redo");
    EXPECT_EQ(p->settings.fps, before + 5);
    EXPECT_EQ(global.undoStack().size(), 1u);
    run("Redo");
    EXPECT_EQ(p->settings.fps, before + 5) << "an empty redo history changes nothing";
    // No call at all means the weight dialog was left out, as manual weight mode is off here.
    EXPECT_TRUE(windows.calls.empty());

    // The undo stack holds one step at this point, so an Undo that ignored the missing project
    // would leave it empty.
    gController.SetCurrentProject(nullptr, true);
    run("Undo");
    EXPECT_EQ(global.undoStack().size(), 1u) << "without a project nothing is undone";
    gController.SetCurrentProject(pack.project.get(), true);
}

TEST_F(UndoPlaybackCommands, AKeyBoundLoopToggleFlipsTheFlagAndAToggledActionSetsIt)
{
    KvAnimation* walk = pack.pack->anime("walk");
    // The command object comes from the global controller, so its mark is remembered here and
    // restored in the last line.
    KvCommand* command = gCommandController.getCommand("AnimeToggleLoop");
    const bool checked = command->isChecked();
    const bool loop = walk->settings.loop;

    // The handler is told apart by mark and flag. If both are equal, it flips the flag: with loop
    // true and the mark set, the flag becomes false and the mark follows. If they differ, the mark
    // was toggled first and the flag takes its value.
    command->setChecked(loop);
    run("AnimeToggleLoop"); // a key: the mark is untouched
    EXPECT_EQ(walk->settings.loop, !loop);
    EXPECT_EQ(command->isChecked(), !loop) << "the mark follows the flag";
    run("AnimeToggleLoop");
    EXPECT_EQ(walk->settings.loop, loop);
    EXPECT_EQ(global.undoStack().size(), 2u) << "one undo step each";

    // Mark and flag now differ, so the flag must take the mark's value. Flipping the mark along
    // with the flag would also pass here, since only the flag is checked.
    command->setChecked(!loop); // a checkable action toggled its mark first
    run("AnimeToggleLoop");
    EXPECT_EQ(walk->settings.loop, !loop);

    // Takes back the third run alone and returns the flag to its starting value.
    ASSERT_TRUE(global.undo());
    EXPECT_EQ(walk->settings.loop, loop);
    command->setChecked(checked);
}

TEST_F(UndoPlaybackCommands, ClearPlayAreaSwitchesTheRangeOffInOneUndoStep)
{
    KvAnimation* walk = pack.pack->anime("walk");
    // The animation's stored area and the view's range start out equal, 3 to 8, so the command's
    // effect can be checked on both sides.
    walk->settings.playArea = {true, 3, 8};
    views.range = {true, 3, 8, 20};
    run("ClearPlayArea");
    // At least one call is required, not exactly one; what counts is the range that results.
    EXPECT_GE(views.setRangeCalls, 1);
    EXPECT_FALSE(views.range.on);
    // Switching off also resets both ends to 0, so undo has to bring back 3 and 8 and not just the
    // flag.
    EXPECT_EQ(walk->settings.playArea, (KvAnimationSettings::PlayArea{false, 0, 0}));
    ASSERT_EQ(global.undoStack().size(), 1u);
    ASSERT_TRUE(global.undo());
    EXPECT_EQ(walk->settings.playArea, (KvAnimationSettings::PlayArea{true, 3, 8}));
}

TEST_F(UndoPlaybackCommands, SelectColumnSelectsThePlayRangeOfEveryPartAndKeepsTheTree)
{
    const std::vector<KvPart*>& parts = pack.pack->model()->partArray();
    // The test takes parts[1], so it stops here if the pack has fewer than two parts.
    ASSERT_GE(parts.size(), 2u);
    views.timeLine.tree = {parts[1]};
    // Frame 40 lies outside the range. This cell has to disappear, which shows that the chart
    // selection is replaced and not added to, while the tree selection stays.
    views.timeLine.chart = {{parts[0], 40}};
    // The range runs from 10 to 20 but its last number is 15, and the cells expected stop at 14.
    // The selection is thus cut off before 15: five frames for each part.
    views.range = {true, 10, 20, 15};

    run("SelectColumn");
    std::set<KvFrameControlSelection::PartCell> expected;
    for (KvPart* part : parts)
        for (int frame = 10; frame <= 14; ++frame)
            expected.emplace(part, frame);
    EXPECT_EQ(views.timeLine.chart, expected);
    EXPECT_EQ(views.timeLine.tree, std::vector<KvPart*>{parts[1]});

    // A default range stands for no play range, so the selection falls back to the current time,
    // one cell per part on frame 4.
    views.range = {};
    gController.SetCurrentTime(4);
    run("SelectColumn");
    expected.clear();
    for (KvPart* part : parts)
        expected.emplace(part, 4);
    EXPECT_EQ(views.timeLine.chart, expected) << "without a play range: the current frame";

    // Compares the number of calls instead of the cells, so setting the same selection again would
    // be noticed too.
    const int applied = views.timeLine.applied;
    pack.project->setCurrentAnimation(nullptr);
    run("SelectColumn");
    EXPECT_EQ(views.timeLine.applied, applied) << "no current animation: nothing";
}

TEST_F(UndoPlaybackCommands, FindAttributeReplacesTheOptionOnlyWhenAccepted)
{
    // POSY stands before POSX on purpose for the check of ticked below, which expects the stored
    // order and not a sorted one.
    KvOption::getInstance()->findAttributes = {KvAttributeKind::POSY, KvAttributeKind::POSX};
    run("FindAttribute");
    // An assertion that ends the test, because front() and back() on an empty list would be
    // undefined. The offer covers the values 0 to 42.
    ASSERT_EQ(windows.offered.size(), 43u);
    EXPECT_EQ(windows.offered.front(), 0);
    EXPECT_EQ(windows.offered.back(), 42);
    EXPECT_EQ(windows.ticked, (std::vector<int>{static_cast<int>(KvAttributeKind::POSY),
                                               static_cast<int>(KvAttributeKind::POSX)}));
    EXPECT_EQ(KvOption::getInstance()->findAttributes,
              (std::vector<KvAttributeKind>{KvAttributeKind::POSY, KvAttributeKind::POSX}));
    EXPECT_TRUE(windows.redrawn.empty()) << "cancelled: nothing redrawn";
    EXPECT_EQ(windows.calls["timeLineRepaint"], 0);

    windows.accept = true;
    // Again out of order: the option must take 7, 2, 5 as chosen.
    windows.answer = {7, 2, 5};
    run("FindAttribute");
    EXPECT_EQ(KvOption::getInstance()->findAttributes,
              (std::vector<KvAttributeKind>{static_cast<KvAttributeKind>(7),
                                            static_cast<KvAttributeKind>(2),
                                            static_cast<KvAttributeKind>(5)}));
    KvAnimation* walk = pack.pack->anime("walk");
    // One redraw for each entry in the animation's part dictionary, followed by a single repaint
    // of the time line. The next check rules out that both sizes are merely 0.
    EXPECT_EQ(windows.redrawn.size(), walk->partAnimeDic().size());
    EXPECT_FALSE(windows.redrawn.empty());
    EXPECT_EQ(windows.calls["timeLineRepaint"], 1);
}

TEST_F(UndoPlaybackCommands, UntranslatedClipboardNamesCompleteAndChangeNothing)
{
    // The test recognises a completed command by its log line, so command logging must be on.
    KvOption::getInstance()->logCommand = true;
    for (const char* name : {"Cut", "Copy", "Paste", "Delete", "unknown"}) {
        log.lines.clear();
        run(name);
        EXPECT_TRUE(log.has(INF, std::string("command:") + name + " arg:")) << name;
    }
    EXPECT_TRUE(global.undoStack().empty());
    EXPECT_TRUE(windows.calls.empty());
}

// The save handlers share the fixture pack and the registration.
class SaveCommands : public UndoPlaybackCommands {};

TEST_F(SaveCommands, SaveProjectWritesTheModifiedPackAndMarksItClean)
{
    KvAnimePack* p = pack.pack;
    // Read before the edit, so the later comparison shows that the file on disk really changed.
    const std::string before = kvtest::readFile(pack.path);
    gModelController.performAction_(p, new edittest::SetFps(p, p->settings.fps + 7));
    ASSERT_TRUE(p->isDirty());
    run("SaveAll");
    EXPECT_FALSE(p->isDirty());
    EXPECT_NE(kvtest::readFile(pack.path), before);
    EXPECT_EQ(kvtest::readFile(pack.path), pack.saved());

    // The save left the pack clean, so it is modified again; otherwise the check that it stays
    // dirty without a project would prove nothing.
    gModelController.performAction_(p, new edittest::SetFps(p, p->settings.fps + 1));
    gController.SetCurrentProject(nullptr, true);
    run("SaveProject");
    EXPECT_TRUE(p->isDirty()) << "without a project nothing is saved";
    gController.SetCurrentProject(pack.project.get(), true);
}

TEST_F(SaveCommands, RenderCommandsOpenTheRenderingDialogOnceOrLogWithoutOne)
{
    for (const char* name : {"RenderAll", "RenderAllAM"}) {
        SCOPED_TRACE(name);
        windows.calls.clear();
        run(name);
        // Equality of the whole map means one call of this method and none of any other.
        EXPECT_EQ(windows.calls, (std::map<std::string, int>{{"openRenderingDialog", 1}}));
        KvSetUndoPlaybackViews(nullptr);
        log.lines.clear();
        run(name);
        KvSetUndoPlaybackViews(&windows);
        EXPECT_TRUE(log.has(DBG, "rendering dialog: no window"));
        // Still 1 from the first run: the second one, made without a window, did not reach the
        // recorder.
        EXPECT_EQ(windows.calls["openRenderingDialog"], 1);
    }
}

TEST_F(SaveCommands, MakeSpriteSheetOnlyShowsItsMessage)
{
    run("MakeSpriteSheet");
    // Guards the two reads of shown[0] below, which need an entry.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, KvMsgDlgType_Information);
    EXPECT_EQ(shown[0].second, static_cast<unsigned>(KvMsgDlgBtn_Ok));
    EXPECT_TRUE(global.undoStack().empty());
    EXPECT_FALSE(pack.pack->isDirty());
}

} // namespace

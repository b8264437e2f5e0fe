/*
 * Checks which notices gController sends to the editor's views, and in what order, when the
 * current project, animation, part, frame or attribute changes. Each test hands a recording port
 * to KvSetEditorViewPort through a HookScope, drives the controller and compares the strings the
 * port gathered. A call that a port does not override leaves no trace, so each list covers just
 * the notices its test is about. Where setup steps come first, the recorded calls are cleared
 * before the step under test. gController, the options and the clipboards are global, so the tests
 * end by closing the project, resetting the frame or restoring the option.
 */
#include "currentpack.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/modelcontroller.h"
#include "model/clipboard/clipboard.h"
#include "model/clipboard/boneweightlist.h"
#include "model/project/project.h"
#include "model/options/option.h"
#include "model/undo/globalundobuffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace edittest;

namespace {

// Writes each call it is given, with a mark for a null argument, in order.
class RecordingPort : public KvEditorViewPort {
public:
    std::vector<std::string> calls;
    // The default argument is a non-null marker that is compared with null and never dereferenced.
    // A notice without an object is thus written as its plain name, while cellListRebuild given a
    // null map becomes "cellListRebuild(null)".
    void note(const char* name, const void* arg = reinterpret_cast<const void*>(1))
    {
        calls.push_back(std::string(name) + (arg ? "" : "(null)"));
    }
    void timeLineResetForProject() override { note("timeLineReset"); }
    void timeLineRebuild(KvAnimation* a) override { note("timeLineRebuild", a); }
    void curveEditorReset() override { note("curveEditorReset"); }
    void curveEditorRebuild(KvProject* p) override { note("curveEditorRebuild", p); }
    void layoutNudgeSize() override { note("layoutNudgeSize"); }
    void layoutProjectLoadSetup() override { note("layoutProjectLoadSetup"); }
    void layoutRebuild(KvAnimation* a) override { note("layoutRebuild", a); }
    void layoutResetViewPosition() override { note("layoutResetViewPosition"); }
    void layoutRequestUpdate() override { note("layoutRequestUpdate"); }
    void cellListRebuild(KvCellMap* m) override { note("cellListRebuild", m); }
    // The bool is dropped here, as in projectTreeRebuild and mainWindowShowVer4Indicator, so the
    // expected lists say nothing about its value.
    void cellListSetCurrentCell(KvCell* c, bool) override { note("cellListSetCurrentCell", c); }
    void instanceListRebuild(KvCellMap* m) override { note("instanceListRebuild", m); }
    void instanceListThumbnailClear() override { note("instanceListThumbnailClear"); }
    void cellMapViewRebuild(KvCellMap* m) override { note("cellMapViewRebuild", m); }
    void cellMapViewSetCurrentCell(KvCell* c) override { note("cellMapViewSetCurrentCell", c); }
    void projectTreeRebuild(KvProject* p, bool) override { note("projectTreeRebuild", p); }
    void projectTreeSetCurrentCellMap(KvCellMap* m) override { note("projectTreeSetCurrentCellMap", m); }
    void attributePanelRebuild(KvProject* p) override { note("attributePanelRebuild", p); }
    void attrDialogsBeforeChange() override { note("attrDialogsBeforeChange"); }
    void attrDialogsChangeProject(KvProject* p) override { note("attrDialogsChangeProject", p); }
    void effectEditorClearCopy() override { note("effectEditorClearCopy"); }
    void weightDialogCloseProject(KvProject* p) override { note("weightDialogCloseProject", p); }
    void weightDialogChangeProject(KvProject* p) override { note("weightDialogChangeProject", p); }
    void mainWindowUpdateVisibility() override { note("mainWindowUpdateVisibility"); }
    void mainWindowShowVer4Indicator(bool) override { note("mainWindowShowVer4Indicator"); }
    void collectProjectUsage(KvProject* p) override { note("collectProjectUsage", p); }
    // Command states go into the same list as the view calls, so their place among those calls is
    // compared too. Disabling Undo reads "command Undo off".
    void setCommandEnabled(const char* name, bool on) override
    {
        calls.push_back(std::string("command ") + name + (on ? " on" : " off"));
    }
    void playbackChange(KvAnimation* a) override { note("playbackChange", a); }
    void deleteTexturesOfGroup(int) override { note("deleteTexturesOfGroup"); }
    void updateObject(KvFileObject* f) override { note("updateObject", f); }
    void updateProject(KvProject* p) override { note("updateProject", p); }
    void refreshBookmark(const KvBookmarkBarSettings* s) override { note("refreshBookmark", s); }
    void updateCellTagList(const std::vector<KvTag>* t) override { note("updateCellTagList", t); }
};

// Opens a fresh project and compares the complete call list, then gives the project an edit
// history and clipboard contents and closes it to see that all of these are gone. The second half
// depends on the state built by the first.
TEST(Controller, MakingAProjectCurrentRebuildsTheViewsInOrderAndClosingItEmptiesEverything)
{
    EditScope edit;
    KvGlobalUndoBuffer global(0);
    RecordingPort port;
    // Declared after the port, so it is destroyed before the port is.
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    // Paired with the destroy call at the end of the test; gClipboard is used in between.
    KvClipboard::instance();

    auto* project = new KvProject(kvtest::makeTempDir("current"), "game");
    gController.SetCurrentProject(project, false);
    // The new project has no cell map, animation or cell yet, hence the null marks. The cell map
    // view, cell list and instance list appear twice because they are rebuilt once for the project
    // and again when the editing state is applied, the second time with the cell map view first.
    std::vector<std::string> opening = {
        "attrDialogsBeforeChange", "effectEditorClearCopy", "command Undo off",
        "command Redo off", "timeLineReset", "curveEditorReset", "layoutProjectLoadSetup",
        "cellListRebuild(null)", "instanceListRebuild(null)", "cellMapViewRebuild(null)",
        "projectTreeRebuild", "layoutRebuild(null)", "layoutResetViewPosition",
        "attributePanelRebuild", "timeLineRebuild(null)", "curveEditorRebuild",
        "weightDialogChangeProject", "attrDialogsChangeProject", "refreshBookmark",
        "updateProject",
        // the editing state re-applied
        "cellMapViewRebuild(null)", "cellListRebuild(null)", "instanceListRebuild(null)",
        "projectTreeSetCurrentCellMap(null)", "cellMapViewSetCurrentCell(null)",
        "cellListSetCurrentCell(null)"};
    // Each setting of no part turns the part and key commands off.
    std::vector<std::string> noPart;
    // These 24 entries form one block that is appended three times below. A command added to or
    // removed from the controller's part commands has to change here too, in the same position.
    for (const char* name :
         {"CutPart", "DuplicatePart", "DeletePart", "AddKeyframe", "CutKeyframe", "PasteKeyframe",
          "PasteKeyframeInsert", "DuplicatePreviousKeyframe", "FlipKeyframeSelected",
          "AddPartBookmarkFromCurrent", "AddTimeBookmarkFromCurrent", "AddTmplateFromSelected",
          "DeleteKeyframe", "JumpToSourceAnime", "AddPart", "AddAudioPart", "AddShapePart",
          "AddTextPart", "AddNinesPart", "AddEmitterPart", "AddJointPart", "AddBonePart",
          "AddCameraPart", "AddEmptyInstancePart"})
        noPart.push_back(std::string("command ") + name + " off");
    // Adds up to 107 calls: 26 for opening, 3 for the empty animation views, 24 for the missing
    // part, 2 for playback and rendering, 48 for the two further part settings and 4 closing ones.
    std::vector<std::string> expected = opening;
    // No animation is made current: its views empty and no part is current.
    for (const char* call : {"timeLineRebuild(null)", "layoutRebuild(null)", "curveEditorReset"})
        expected.push_back(call);
    expected.insert(expected.end(), noPart.begin(), noPart.end());
    expected.push_back("playbackChange(null)");
    expected.push_back("command RenderAll off");
    // The project's remembered part: none, given after none.
    expected.insert(expected.end(), noPart.begin(), noPart.end());
    expected.insert(expected.end(), noPart.begin(), noPart.end());
    for (const char* call : {"mainWindowUpdateVisibility", "updateCellTagList",
                             "layoutRequestUpdate", "mainWindowShowVer4Indicator"})
        expected.push_back(call);
    // Comparing whole vectors makes an extra, missing or reordered call fail, not just a wrong
    // one.
    EXPECT_EQ(port.calls, expected);
    EXPECT_EQ(gController.getProject(), project);
    // Names the project in the model as well, so that the null check after closing has something
    // to prove.
    setCurrentKvProject(project);

    // An edit with history, and something on both clipboards.
    auto* pack = new KvAnimePack;
    pack->filePath = project->filePath + "/../a.kvae";
    ASSERT_TRUE(project->addResource(pack));
    // Two edits followed by one undo leave an entry on each side, 12 to undo and 13 to redo, so
    // closing must empty both directions.
    gModelController.performAction_(pack, new SetFps(pack, 12));
    gModelController.performAction_(pack, new SetFps(pack, 13));
    ASSERT_TRUE(global.undo());
    ASSERT_TRUE(global.isUndoable() && global.isRedoable());
    gClipboard->add(new KvBoneWeightList);
    gModelController.CopyObjects({pack});

    // Drops the calls of opening and editing, so that index 0 below is the first call of closing.
    port.calls.clear();
    gController.SetCurrentProject(nullptr, false);
    EXPECT_EQ(gController.getProject(), nullptr);
    EXPECT_EQ(getCurrentKvProject(), nullptr) << "the model does not name the deleted project";
    EXPECT_FALSE(global.isUndoable());
    EXPECT_FALSE(global.isRedoable());
    EXPECT_FALSE(KvUndoBufferManager::isExistBuffer(pack));
    EXPECT_TRUE(gClipboard->items.empty());
    EXPECT_TRUE(KvGetObjectClipboard().objects.empty());
    // Stops the test before the fixed indexes and back() are read from a list that is too short.
    // Of the closing calls, the first two and the last are checked by position, the two searched
    // for only by presence.
    ASSERT_GE(port.calls.size(), 2u);
    EXPECT_EQ(port.calls[0], "collectProjectUsage");
    EXPECT_EQ(port.calls[1], "playbackChange(null)");
    EXPECT_NE(std::find(port.calls.begin(), port.calls.end(), "weightDialogCloseProject"),
              port.calls.end());
    EXPECT_NE(std::find(port.calls.begin(), port.calls.end(), "instanceListThumbnailClear"),
              port.calls.end());
    EXPECT_EQ(port.calls.back(), "layoutRequestUpdate") << "no indicator without a project";
    KvClipboard::destroy();
}

// Setting the same project again must keep the undo history. The first call is then
// layoutProjectLoadSetup, whereas a first opening sends six calls before it, among them the ones
// that disable Undo and Redo.
TEST(Controller, TheSameProjectAgainClearsNothingButRebuildsTheViews)
{
    EditScope edit;
    KvGlobalUndoBuffer global(0);
    RecordingPort port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    auto* project = new KvProject(kvtest::makeTempDir("again"), "game");
    gController.SetCurrentProject(project, false);
    auto* pack = new KvAnimePack;
    pack->filePath = project->filePath + "/../a.kvae";
    ASSERT_TRUE(project->addResource(pack));
    gModelController.performAction_(pack, new SetFps(pack, 12));
    port.calls.clear();
    gController.SetCurrentProject(project, false);
    EXPECT_TRUE(global.isUndoable());
    EXPECT_EQ(port.calls.front(), "layoutProjectLoadSetup");
    // Closes the project so that the controller does not carry it into the next test.
    gController.SetCurrentProject(nullptr, false);
}

// The value dialogs' notices alone, with the frame or a mark for a null argument.
class DialogNoticePort : public KvEditorViewPort {
public:
    std::vector<std::string> calls;
    void attrDialogsBeforeChange() override { calls.push_back("before"); }
    void attrDialogsChangeAnimation(KvAnimation* a) override { calls.push_back(a ? "animation" : "animation(null)"); }
    void attrDialogsChangePart(KvPart* p) override { calls.push_back(p ? "part" : "part(null)"); }
    void attrDialogsChangeTime(int frame) override { calls.push_back("time " + std::to_string(frame)); }
};

// Shows that "before" is sent only on a real change, while the notice after it is sent even when
// the same part or frame is set again.
TEST(Controller, TheValueDialogsHearBeforeAndAfterThePartFrameAnimationOrAttributeChanges)
{
    EditScope edit;
    KvGlobalUndoBuffer global(0);
    DialogNoticePort port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    CurrentPack pack;
    ASSERT_TRUE(pack.loaded);
    pack.select("run", "body");
    // Gives the run a known start, frame 0 with body as the part, so that the first change to arm
    // and the later one to frame 5 are real changes.
    gController.SetCurrentTime(0);
    port.calls.clear();

    struct Case {
        std::function<void()> change;
        std::vector<std::string> heard;
    };
    // The rows build on each other and cannot be reordered: the second is a repeat only because
    // the first made arm current, and the fifth because the fourth moved to frame 5.
    const Case cases[] = {
        {[&] { gController.SetCurrentPart(pack.part("arm"), -1, false); }, {"before", "part"}},
        {[&] { gController.SetCurrentPart(pack.part("arm"), -1, false); }, {"part"}},
        {[&] { gController.SetCurrentPart(nullptr, -1, false); }, {"before", "part(null)"}},
        {[&] { gController.SetCurrentTime(5); }, {"before", "time 5"}},
        {[&] { gController.SetCurrentTime(5); }, {"time 5"}},
        // The same pack keeps the (no) part; walk opens at the frame it remembers.
        {[&] { gController.SetCurrentAnimation(pack.pack->anime("walk")); },
         {"before", "animation", "part(null)", "before", "time 0"}},
        {[&] { gController.SetCurrentAttribute(KvAttributeKind::POSX, false, false, false); }, {"before"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        port.calls.clear();
        cases[i].change();
        EXPECT_EQ(port.calls, cases[i].heard) << i;
    }
    gController.SetCurrentTime(0);
}

// Records the weight dialog's notices and answers its history's states.
class WeightNoticePort : public KvEditorViewPort {
public:
    std::vector<std::string> calls;
    bool canUndo = false;
    bool canRedo = false;
    // Holds the last state sent for each command, without order; reading a name that was never set
    // gives false.
    std::map<std::string, bool> enabled;
    void weightDialogChangeAnimation(KvAnimation*) override { calls.push_back("animation"); }
    void weightDialogChangePart(KvPart* p) override { calls.push_back(p ? "part" : "part(null)"); }
    bool weightDialogCanUndo() override { return canUndo; }
    bool weightDialogCanRedo() override { return canRedo; }
    void setCommandEnabled(const char* name, bool on) override { enabled[name] = on; }
};

// First checks the dialog's notices for a part change and an animation change, then where the Undo
// command takes its state from while the manualWeight option is on and while it is off.
TEST(Controller, TheWeightDialogHearsAnimationAndPartAndUndoFollowsItsHistoryWhileShown)
{
    EditScope edit;
    KvGlobalUndoBuffer global(0);
    WeightNoticePort port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    CurrentPack pack;
    ASSERT_TRUE(pack.loaded);
    pack.select("run", "body");
    port.calls.clear();
    gController.SetCurrentPart(pack.part("arm"), -1, false);
    gController.SetCurrentAnimation(pack.pack->anime("walk"));
    // The animation's pack is the part's: the part is given again.
    EXPECT_EQ(port.calls, (std::vector<std::string>{"part", "animation", "part"}));

    // A reference into the global options: assigning to it changes the setting itself, so the old
    // value is kept and put back at the end.
    bool& shown = KvOption::getInstance()->layoutViewSettings.manualWeight;
    const bool was = shown;
    shown = true;
    // Only undo is made available; canRedo stays false, so the two commands must come out
    // different.
    port.canUndo = true;
    gController.RefreshUndoRedoCommand(true);
    EXPECT_TRUE(port.enabled["Undo"]);
    EXPECT_FALSE(port.enabled["Redo"]) << "the model's history is not asked";
    shown = false;
    gController.RefreshUndoRedoCommand(true);
    // With the option off the port's canUndo, still true, must no longer count. A null gUndoBuffer
    // is taken as nothing to undo.
    EXPECT_EQ(port.enabled["Undo"], gUndoBuffer && gUndoBuffer->isUndoable()) << "the model's";
    shown = was;
}

} // namespace

// Key and frame commands run by name on the fixture pack.

#include "familytest.h"

#include "model/anim/animation.h"
#include "model/anim/animationsettings.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/partanime.h"
#include "model/cell/cellmap.h"
#include "model/anim/keyoptimizerparams.h"
#include "model/clipboard/clipboard.h"
#include "model/clipboard/keyframeandtimelist.h"
#include "edit/controllers/changeattributeparams.h"

#include <algorithm>

using namespace familytest;

namespace {

// Shared ground for the tests that run commands by name through run(). The helpers change the
// fixture pack and the chart selection directly, so a test first builds its state, then runs one
// command, and compares the result with the snapshot in before.
class KeyFrameCommands : public FamilyTest {
protected:
    KvAnimation* walk() { return p.pack->anime("walk"); }
    // The frames of the animation's labels by name.
    std::map<std::string, int> labels()
    {
        // Keyed by name, so of two labels with one name the later in the list wins. Comparing the
        // whole map catches a lost or unexpected name as well as a wrong frame.
        std::map<std::string, int> out;
        for (const KvLabel* label : walk()->labels)
            out[label->name] = label->time;
        return out;
    }
    // Appends to the label list directly instead of through a command, then retakes the snapshot.
    // Without the retake, an undo that correctly keeps this label would fail the comparison with
    // before.
    void addLabel(const char* name, int frame)
    {
        auto* label = new KvLabel;
        label->name = name;
        label->time = frame;
        walk()->labels.push_back(label);
        before = p.savedKeys();
    }
    // Adds one chart cell per frame with both ends included, so 10 to 14 gives five cells. It adds
    // to the current selection and does not replace it; first greater than last adds nothing.
    void selectFrames(const char* part, int first, int last)
    {
        for (int frame = first; frame <= last; ++frame)
            timeLine().chart.insert({p.part(part), frame});
    }
};

TEST_F(KeyFrameCommands, InsertFrameOverTheChartFramesMovesLaterLabelsAndUndoesInOneGlobalStep)
{
    // Frame 12 lies inside the selected range 10 to 14, yet the label must move: five frames go in
    // at 10, so 12 becomes 17, while "hit" at 4 lies before them and stays.
    addLabel("late", 12);
    // A copy, not a reference, because the command changes the live settings that are compared
    // with it below.
    const KvAnimationSettings settings = walk()->settings;
    // The later checks depend on this range: the end must be at or past frame 10 to be pushed by
    // the insertion, and the start must be before 10 to stay put.
    ASSERT_GE(settings.endFrame, 10);
    ASSERT_LT(settings.startFrame, 10);
    selectFrames("body", 10, 14);
    const size_t global_ = global.undoStack().size();
    run("InsertFrame");
    EXPECT_EQ(walk()->settings.frameCount, settings.frameCount + 5);
    EXPECT_EQ(walk()->settings.startFrame, settings.startFrame) << "it starts before the frames";
    EXPECT_EQ(walk()->settings.endFrame, settings.endFrame + 5) << "the end follows";
    EXPECT_EQ(labels(), (std::map<std::string, int>{{"hit", 4}, {"late", 17}}));
    ASSERT_EQ(global.undoStack().size(), global_ + 1) << "one step of the global history";
    ASSERT_TRUE(global.undo());
    EXPECT_TRUE(p.savedKeys() == before) << "every file as it was";
}

// Deleting 10 to 14 removes five frames: "inside" at 12 goes with them, "after" moves from 17 to
// 12, and "hit" at 4 is untouched. The survivor lands on the frame the dropped label had, so the
// names are what tell them apart.
TEST_F(KeyFrameCommands, DeleteFrameOverTheChartFramesDropsTheirLabelsAndPullsLaterOnes)
{
    addLabel("inside", 12);
    addLabel("after", 17);
    const int frames = walk()->settings.frameCount;
    selectFrames("arm", 10, 14);
    run("DeleteFrame");
    EXPECT_EQ(walk()->settings.frameCount, frames - 5);
    EXPECT_EQ(labels(), (std::map<std::string, int>{{"hit", 4}, {"after", 12}}));
    ASSERT_TRUE(global.undo());
    EXPECT_TRUE(p.savedKeys() == before);
}

// With an empty chart the current time gives the place and the count is one: a frame goes in at 2,
// so "hit" moves from 4 to 5.
TEST_F(KeyFrameCommands, WithoutAChartSelectionOneFrameGoesInAtTheCurrentFrame)
{
    const int frames = walk()->settings.frameCount;
    gController.SetCurrentTime(2);
    run("InsertFrame");
    EXPECT_EQ(walk()->settings.frameCount, frames + 1);
    EXPECT_EQ(labels().at("hit"), 5);
}

TEST_F(KeyFrameCommands, FrameCommandsInASetupAnimationChangeNothing)
{
    p.select("Setup", "bone");
    // Taken after the switch to Setup, so that the comparison in the loop covers the commands
    // alone.
    before = p.savedKeys();
    selectFrames("bone", 0, 0);
    for (const char* command : {"DeleteFrame", "InsertFrame"}) {
        run(command);
        EXPECT_TRUE(p.savedKeys() == before) << command;
        // Equal keys are not enough: a refused command must not leave an empty step in the global
        // history either.
        EXPECT_TRUE(global.undoStack().empty()) << command;
    }
}

TEST_F(KeyFrameCommands, DeleteKeyframeWithNothingSelectedRemovesOnlyTheCurrentKindAtTheFrame)
{
    KvPart* body = p.part("body");
    gModelController.AddKeyframe(3, KvAttributeKind::POSX, body);
    gModelController.AddKeyframe(3, KvAttributeKind::POSY, body);
    // The current attribute decides which kind is deleted when neither chart nor tree has a
    // selection. Keys of two kinds share frame 3 so that deleting too much would show up in POSY.
    p.project->setCurrentAttribute(KvAttributeKind::POSX);
    gController.SetCurrentTime(3);
    run("DeleteKeyframe");
    KvPartAnime* keys = walk()->anime(body);
    ASSERT_NE(keys, nullptr);
    KvAttrKeyList* posx = keys->keyframes(KvAttributeKind::POSX);
    // Two outcomes are accepted: the POSX list is gone altogether, or it remains without a key at
    // frame 3.
    EXPECT_TRUE(!posx || !posx->equalKey(3));
    ASSERT_NE(keys->keyframes(KvAttributeKind::POSY), nullptr);
    EXPECT_NE(keys->keyframes(KvAttributeKind::POSY)->equalKey(3), nullptr);
}

TEST_F(KeyFrameCommands, DeleteKeyframeOverTreePartsRemovesEveryKindOfEachInOneStep)
{
    gModelController.AddKeyframe(3, static_cast<KvAttributeKind>(-1), p.part("body"));
    gModelController.AddKeyframe(3, static_cast<KvAttributeKind>(-1), p.part("arm"));
    // Retaken once the keys exist, so the undo has to bring them back and not return to the state
    // before they were added.
    before = p.savedKeys();
    selectTree({"body", "arm"});
    gController.SetCurrentTime(3);
    // Measured after the keys are added, so steps already in the history do not count towards the
    // one expected from the deletion.
    const size_t depth = undoDepth();
    run("DeleteKeyframe");
    for (const char* name : {"body", "arm"}) {
        KvPartAnime* keys = walk()->anime(p.part(name));
        ASSERT_NE(keys, nullptr);
        // Walks the lists the part really holds instead of a fixed set of kinds, so a key left at
        // frame 3 in whichever kind fails with its part name and kind number.
        for (const auto& [kind, list] : keys->attrKeyListDic())
            EXPECT_EQ(list->equalKey(3), nullptr) << name << " " << static_cast<int>(kind);
    }
    expectOneUndoRestores(depth);
}

} // namespace

namespace {

// Records the key operations that other edits provide.
class RecordingKeyOperations : public IKvCommandOperations {
public:
    // One record shape for several operations, so the fields change meaning with what: for
    // "interpolation" frame holds the type and kind the scaled strength, and for "optimize" kind
    // holds the number of attributes. The defaults let an expected call such as {"flip"} leave the
    // rest out.
    struct Call {
        std::string what;
        int frame = 0;
        int kind = 0;
        KvPart* part = nullptr;
        bool flag = false;
        // Compares the part by address, so an expected call must name the very part object of the
        // fixture.
        bool operator==(const Call&) const = default;
    };
    void DuplicatePreviousKeyframe(int frame, KvAttributeKind kind, KvPart* part) override
    {
        calls.push_back({"duplicate", frame, static_cast<int>(kind), part, false});
    }
    void FlipKeyframeSelected() override { calls.push_back({"flip"}); }
    // Cells go to a list of their own, so a cell change does not show up in calls.
    void changeAttributeCellValueOnTime(KvCell* cell) override { cells.push_back(cell); }
    void PasteKeyframe(bool insert, KvPart* part, int frame) override
    {
        calls.push_back({"paste", frame, 0, part, insert});
    }
    // Keeps the number of attributes, not which ones, and drops the animation.
    void OptimizeKeyInPart(KvAnimation*, KvPart* part, const KvKeyOptimizerParams& params) override
    {
        calls.push_back({"optimize", 0, static_cast<int>(params.attrs.size()), part, false});
    }
    // The strength is stored as a whole number of tenths, cut off by the cast: 0.5 becomes 5 and 1
    // becomes 10. The full parameters are kept for the latest call alone, since each call
    // overwrites them.
    void ChangeInterpolationType(const KvChangeAttributeParams& p, int type, float v) override
    {
        params = p;
        calls.push_back({"interpolation", type, static_cast<int>(v * 10), nullptr, false});
    }
    std::vector<Call> calls;
    std::vector<KvCell*> cells;
    KvChangeAttributeParams params;
};

// Puts a recorder behind the key operations and a private clipboard behind the global pointer, so
// the tests see what a command asks for without the keys being edited.
class KeyOperationCommands : public KeyFrameCommands {
protected:
    using Call = RecordingKeyOperations::Call;
    void SetUp() override
    {
        KeyFrameCommands::SetUp();
        m_clipboard = gClipboard;
        gClipboard = &clipboard;
    }
    void TearDown() override
    {
        // Must happen here: clipboard is a member and dies with the fixture, which would leave the
        // global pointer dangling for later tests.
        gClipboard = m_clipboard;
        KeyFrameCommands::TearDown();
    }
    // Keys copied over frameLength frames.
    void copyKeys(int frameLength)
    {
        // Emptied first, so that the clipboard holds exactly this one entry and its frame length
        // is the one that counts.
        clipboard.clear();
        auto* keys = new KvKeyframeAndTimeList;
        keys->frameLength = frameLength;
        clipboard.add(keys);
    }
    RecordingKeyOperations operations;
    // Declared after operations, so it is built later and destroyed earlier; the recorder it
    // points to outlives it.
    kvtest::HookScopeOf<&KvSetCommandOperations> operationsScope{&KvSetCommandOperations,
                                                                  &operations};
    KvClipboard clipboard{"KeyOperationCommandsTest", 0x4b43};

private:
    KvClipboard* m_clipboard = nullptr;
};

TEST_F(KeyOperationCommands, KeyCommandsTakeTheChartCellsOrTheCurrentPlace)
{
    KvPart* body = p.part("body");
    KvPart* arm = p.part("arm");
    gController.SetCurrentTime(6);
    struct Case {
        const char* command;
        std::set<KvFrameControlSelection::PartCell> chart;
        int clipboardFrames; // 0: empty
        // Matched in no fixed order. The sizes are compared first because the three-iterator form
        // of is_permutation takes the second range to be as long as the first.
        std::vector<Call> calls;
    };
    // A paste is spread over the chart cells when the clipboard spans one frame. With two frames,
    // or an empty clipboard, there is a single call with frame -1 and no part, and the inserting
    // paste makes that single call even for one frame. Duplicating without chart cells falls back
    // to the current part at the current frame, 6.
    const Case cases[] = {
        {"DuplicatePreviousKeyframe", {{body, 3}, {arm, 5}}, 0,
         {{"duplicate", 3, -1, body}, {"duplicate", 5, -1, arm}}},
        {"DuplicatePreviousKeyframe", {}, 0, {{"duplicate", 6, -1, body}}},
        {"FlipKeyframeSelected", {}, 0, {}},
        {"FlipKeyframeSelected", {{arm, 2}}, 0, {{"flip"}}},
        {"PasteKeyframe", {{body, 1}, {body, 2}, {arm, 2}}, 1,
         {{"paste", 1, 0, body}, {"paste", 2, 0, body}, {"paste", 2, 0, arm}}},
        {"PasteKeyframe", {{body, 1}, {body, 2}}, 2, {{"paste", -1, 0, nullptr, false}}},
        {"PasteKeyframe", {{body, 1}}, 0, {{"paste", -1, 0, nullptr, false}}},
        {"PasteKeyframeInsert", {{body, 1}}, 1, {{"paste", -1, 0, nullptr, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        operations.calls.clear();
        timeLine().chart = c.chart;
        clipboard.clear();
        if (c.clipboardFrames)
            copyKeys(c.clipboardFrames);
        run(c.command);
        // Chart cells are ordered by part address, so parts may come in either order.
        EXPECT_TRUE(operations.calls.size() == c.calls.size() &&
                    std::is_permutation(operations.calls.begin(), operations.calls.end(),
                                        c.calls.begin()))
            << testing::PrintToString(operations.calls);
    }
}

// Without a current attribute the popup takes the curve editor's kind, but only while the
// curve editor's window is the active one.
TEST_F(KeyOperationCommands, TheInterpolationPopupTakesTheCurveEditorsKindOnlyWhileItIsActive)
{
    p.project->setCurrentAttribute(KvAttributeKind::invalid);
    chartPort.curveKind = int(KvAttributeKind::POSY);
    for (bool active : {false, true}) {
        chartPort.curveActive = active;
        run("ChangeInterpolationType");
    }
    // The list grows over both runs, so its order follows the loop: -1 while the editor is
    // inactive, then its kind once it is active.
    EXPECT_EQ(windows.popupKinds, (std::vector<int>{-1, int(KvAttributeKind::POSY)}));
    EXPECT_TRUE(operations.calls.empty()) << "both popups were cancelled";
}

// The same command passes true for the insert flag in the walk animation; in Setup it still
// pastes, but with the flag turned off.
TEST_F(KeyOperationCommands, APasteIntoTheSetupAnimationNeverInserts)
{
    p.select("Setup", "bone");
    run("PasteKeyframeInsert");
    EXPECT_EQ(operations.calls, (std::vector<Call>{{"paste", -1, 0, nullptr, false}}));
}

TEST_F(KeyOperationCommands, InterpolationChangesNameTheirTargetsAndSkipTheSetupAnimation)
{
    timeLine().chart = {{p.part("body"), 2}};
    run("ChangeInterpolationTypeBezier");
    ASSERT_EQ(operations.calls, (std::vector<Call>{{"interpolation", 3, 10}}));
    EXPECT_EQ(operations.params.attrTarget, InterpolatableAttrs);

    operations.calls.clear();
    // With no chart cells the command turns to the current attribute, which changes the target
    // from all interpolatable attributes to a list holding just ROTZ.
    timeLine().chart.clear();
    p.project->setCurrentAttribute(KvAttributeKind::ROTZ);
    run("ChangeInterpolationType");
    EXPECT_TRUE(operations.calls.empty()) << "the popup was cancelled";
    // Setting a type makes the popup answer instead of cancelling. Type 2 with strength 0.5 is
    // recorded as {2, 5}.
    windows.popupType = 2;
    windows.popupIntensity = 0.5f;
    run("ChangeInterpolationType");
    // Two entries, because the cancelled popup was also asked and had received the same kind.
    EXPECT_EQ(windows.popupKinds, (std::vector<int>{int(KvAttributeKind::ROTZ), int(KvAttributeKind::ROTZ)}));
    ASSERT_EQ(operations.calls, (std::vector<Call>{{"interpolation", 2, 5}}));
    EXPECT_EQ(operations.params.attrTarget, ListedAttrs);
    EXPECT_EQ(operations.params.attrs, std::vector<KvAttributeKind>{KvAttributeKind::ROTZ});

    operations.calls.clear();

    p.select("Setup", "bone");
    run("ChangeInterpolationTypeLinear");
    EXPECT_TRUE(operations.calls.empty());
}

TEST_F(KeyOperationCommands, OptimizingInPartsTakesTheTreePartsOrTheTreeKindsOfTheActivePart)
{
    selectTree({"body", "arm"});
    run("OptimizeKeyInParts");
    // Read from default parameters, so the expected number follows the default attribute list if
    // that changes.
    const int allKinds = static_cast<int>(KvKeyOptimizerParams().attrs.size());
    EXPECT_EQ(operations.calls, (std::vector<Call>{{"optimize", 0, allKinds, p.part("body")},
                                                   {"optimize", 0, allKinds, p.part("arm")}}));
}

} // namespace

namespace {

TEST_F(KeyOperationCommands, TheDrawPriorityDialogIsSetForTheSetupOrTheAnimation)
{
    gController.SetCurrentTime(3);
    run("EditAttrPrio");
    KvAnimation* setup = p.pack->anime("Setup");
    p.select("Setup", "bone");
    run("EditAttrPrio");
    using D = RecordingWindows::PrioDialog;
    // The first dialog names both setup and walk, the second has null for the animation because
    // Setup itself is selected. The current frame, 3, is passed in both.
    EXPECT_EQ(windows.prioDialogs, (std::vector<D>{{setup, walk(), 2, 3}, {setup, nullptr, 0, 3}}));
}

TEST_F(KeyOperationCommands, APickedCellCarriesThePickersTagToTheUnlockedTreeParts)
{
    KvCellMap* map = p.project->cellMaps().begin()->second;
    ASSERT_GE(map->getCellList().size(), 2u);
    KvCell* other = map->getCellList()[1];
    p.select("walk", "arm");
    selectTree({"body", "arm", "bone"});
    p.part("bone")->locked = true;
    // Taken after the bone is locked, so the lock is part of the state the undo must return to.
    before = p.savedKeys();

    windows.pickCell = nullptr;
    run("OpenCellReferenceSelector");
    ASSERT_EQ(windows.pickerStarts.size(), 1u);
    EXPECT_TRUE(operations.cells.empty()) << "cancelled";

    ASSERT_NE(windows.pickerStarts[0].first, nullptr) << "the cell the arm shows";
    // Guards the last step: if the arm already showed this cell, picking it would count as no
    // change and nothing would be recorded.
    EXPECT_NE(windows.pickerStarts[0].first, other);
    windows.pickCell = windows.pickerStarts[0].first;
    // A new tag does not make the pick a change: while the cell is the same, the tag is dropped
    // too. The value stays set for the next pick, where it is applied.
    windows.pickTag = "faces";
    run("OpenCellReferenceSelector");
    EXPECT_TRUE(operations.cells.empty()) << "the same cell changes nothing";
    EXPECT_EQ(p.part("arm")->refCellTag, "");

    windows.pickCell = other;
    const size_t depth = undoDepth();
    run("OpenCellReferenceSelector");
    // The cell operation is called once for the whole selection, though two parts take the tag.
    // The recorder changes no cells, so the undo checked below is about the tags.
    EXPECT_EQ(operations.cells, std::vector<KvCell*>{other});
    EXPECT_EQ(p.part("body")->refCellTag, "faces");
    EXPECT_EQ(p.part("arm")->refCellTag, "faces");
    EXPECT_EQ(p.part("bone")->refCellTag, "") << "a locked part keeps its tag";
    expectOneUndoRestores(depth);

    // The current part decides whether the picker opens; the body is still selected and unlocked,
    // and that does not help.
    p.part("arm")->locked = true;
    windows.pickerStarts.clear();
    run("OpenCellReferenceSelector");
    EXPECT_TRUE(windows.pickerStarts.empty()) << "a locked current part opens no picker";
    p.part("arm")->locked = false;
    p.part("bone")->locked = false;
}

} // namespace

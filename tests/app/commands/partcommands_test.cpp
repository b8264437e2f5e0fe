// Part state and key commands run by name on the fixture pack, through the installed handlers.

#include "dispatchtest.h"

#include "edit/controllers/currentpack.h"

#include "edit/controllers/controller.h"
#include "gui/widgets/popupcolordialog.h"
#include "model/anim/animation.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/partanime.h"
#include "model/clipboard/labelcolor.h"

#include <QApplication>
#include <QColor>
#include <QTimer>

#include <functional>
#include <list>
#include <set>
#include <string>
#include <vector>

using namespace dispatchtest;
using namespace edittest;

namespace {

// A time line that can also hold chart attribute cells and that remembers the selections
// handed to it.
class SelectionTimeLine : public CountingTimeLine {
public:
    // The base time line fills s first and the attribute cells are laid on top. With attrCells
    // empty, chartAttrSelection is left as the base set it, so tests that use only tree or chart
    // cells need no extra setup.
    bool GetFrameControlSelection(KvFrameControlSelection& s) override
    {
        CountingTimeLine::GetFrameControlSelection(s);
        if (!attrCells.empty()) {
            // A new heap copy goes out on each call and the flag marks it as owned by the
            // selection, so attrCells itself stays with the time line and can be handed out again.
            s.chartAttrSelection = new std::set<KvFrameControlSelection::AttrCell>(attrCells);
            s.ownsChartAttrSelection = true;
        }
        return true;
    }
    // Records the call instead of changing the tree. The list is copied out of the pointer, so the
    // record stays valid after the caller's selection is gone. The result is 0, which is false.
    bool SetFrameControlSelection(const KvFrameControlSelection& s) override
    {
        ++applied;
        // A null treePartSelection is recorded as an empty list, so a test cannot tell the two
        // apart. The count in applied still shows that a call was made.
        appliedParts = s.treePartSelection ? *s.treePartSelection : std::list<KvPart*>{};
        appliedActive = s.activePart;
        return 0;
    }
    std::set<KvFrameControlSelection::AttrCell> attrCells;
    int applied = 0;
    std::list<KvPart*> appliedParts;
    KvPart* appliedActive = nullptr;
};

class SelectionPort : public KvEditorViewPort {
public:
    IModelFrameControl* frameControl() override { return &timeLine; }
    SelectionTimeLine timeLine;
};

class PartCommands : public DispatchTest {
protected:
    // The base fixture runs first and the pack must have loaded before a part is selected. The
    // reference bytes are taken last, with walk and its body part current.
    void SetUp() override
    {
        DispatchTest::SetUp();
        ASSERT_TRUE(p.loaded);
        p.select("walk", "body");
        before = p.saved();
    }
    void TearDown() override
    {
        // The time lives in the global controller and would outlast the test: one test here moves
        // it to frame 6. It goes back to 0 before the base fixture is taken down.
        gController.SetCurrentTime(0);
        DispatchTest::TearDown();
    }
    // Replaces the earlier tree selection rather than adding to it and keeps the order of the
    // names. The project's current part is not touched, so it may lie outside the selection.
    void selectTree(std::initializer_list<const char*> names)
    {
        timeLine().tree.clear();
        for (const char* name : names)
            timeLine().tree.push_back(p.part(name));
    }
    SelectionTimeLine& timeLine() { return selectionPort.timeLine; }
    // Reads as 0 when there is no buffer, so a test can take the depth before the first edit.
    size_t undoDepth() { return p.buffer() ? p.buffer()->undoStack().size() : 0; }
    // One undo step brings the pack back byte for byte.
    void expectOneUndoRestores(size_t depthBefore)
    {
        // The depth is checked before the undo, so a command that pushed no step or two steps ends
        // the helper here. An ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_EQ(undoDepth(), depthBefore + 1);
        ASSERT_TRUE(p.buffer()->undo());
        // The comparison is with before as it stands now. A test that sets part fields by hand
        // must take before again after doing so, or its own changes would count as a difference.
        EXPECT_TRUE(p.saved() == before);
    }

    EditScope scope;
    CurrentPack p;
    SelectionPort selectionPort;
    // Declared after selectionPort, so it is built once the port exists and destroyed while the
    // port is still alive. Moving it above the port would break that order.
    kvtest::HookScopeOf<&KvSetEditorViewPort> selectionPortScope{&KvSetEditorViewPort,
                                                                  &selectionPort};
    std::string before;
};

TEST_F(PartCommands, TheEditorInstallsTheHandlers)
{
    selectTree({"arm"});
    run("HidePart");
    EXPECT_FALSE(p.part("arm")->show);
    // A command without a handler would leave this line in the log, so its absence shows that a
    // handler was found, besides the effect on the arm.
    EXPECT_FALSE(log.has(DBG, "no handler registered yet"));
}

TEST_F(PartCommands, ToggleLockWithOnlyTheCurrentPartLockedUnlocksAllThreeInOneStep)
{
    // The body is the current part from SetUp and its state decides for all: locked turns into
    // unlocked for the three parts. A toggle per part would have locked the arm and the bone
    // instead.
    p.part("body")->locked = true;
    before = p.saved();
    selectTree({"body", "arm", "bone"});
    const size_t depth = undoDepth();
    run("ToggleSelectedPartsLock");
    for (const char* name : {"body", "arm", "bone"})
        EXPECT_FALSE(p.part(name)->locked) << name;
    expectOneUndoRestores(depth);
    // The lock was set directly on the part and before was taken after it, so the undo goes back
    // to a locked body, not to the state the fixture was loaded in.
    EXPECT_TRUE(p.part("body")->locked);
}

TEST_F(PartCommands, ToggleVisibilityFollowsTheCurrentPartAndTouchesEverySelectedPart)
{
    selectTree({"body", "bone"});
    // The current part is visible, so the common target is hidden. The bone is hidden already and
    // stays so, where a toggle of its own would have shown it.
    p.part("bone")->show = false;
    run("ToggleSelectedPartsVisibility");
    EXPECT_FALSE(p.part("body")->show);
    EXPECT_FALSE(p.part("bone")->show);
    EXPECT_TRUE(p.part("arm")->show) << "a child without WithChildren";
}

TEST_F(PartCommands, WithChildrenShowsAHiddenParentAndLeavesAVisibleChild)
{
    // The hidden body makes visible the target for its subtree. The arm below it is visible from
    // the start and must stay so, not flip to hidden.
    p.part("body")->show = false;
    before = p.saved();
    selectTree({"body"});
    const size_t depth = undoDepth();
    run("ToggleSelectedPartsVisibilityWithChildren");
    EXPECT_TRUE(p.part("body")->show);
    EXPECT_TRUE(p.part("arm")->show);
    expectOneUndoRestores(depth);
}

TEST_F(PartCommands, LockWithChildrenLocksTheWholeSubtree)
{
    // Only the body is selected. The arm follows as its child, while the bone lies outside that
    // subtree and keeps its state.
    selectTree({"body"});
    run("ToggleSelectedPartsLockWithChildren");
    EXPECT_TRUE(p.part("body")->locked);
    EXPECT_TRUE(p.part("arm")->locked);
    EXPECT_FALSE(p.part("bone")->locked);
}

TEST_F(PartCommands, WithoutACurrentPartTheTogglesChangeNothing)
{
    p.project->setCurrentPart(nullptr);
    selectTree({"body", "arm"});
    // The tree selection is filled, but without a current part no command in the list acts on it.
    // The custom label is among them: nothing here would close its popup, so run must return
    // without opening one.
    for (const char* name : {"ToggleSelectedPartsLock", "ToggleSelectedPartsVisibility",
                             "HidePart", "LockPart", "SetPartColorLabelCustom"})
        run(name);
    EXPECT_TRUE(p.saved() == before);
    EXPECT_EQ(undoDepth(), 0u);
}

TEST_F(PartCommands, ShowingAndUnlockingAllPartsWalkTheWholeTreeAndSkipPartsAlreadyThere)
{
    run("ShowHiddenParts");
    run("UnlockAllParts");
    EXPECT_EQ(undoDepth(), 0u) << "nothing was hidden or locked";

    // The tree selection is empty, so these parts are reached by the walk over the model. The arm
    // is both hidden and locked, which lets each command show that it leaves the other flag alone.
    p.part("arm")->show = false;
    p.part("skin")->show = false;
    p.part("arm")->locked = true;
    p.part("bone")->locked = true;
    before = p.saved();
    size_t depth = undoDepth();
    run("ShowHiddenParts");
    EXPECT_TRUE(p.part("arm")->show);
    EXPECT_TRUE(p.part("skin")->show);
    EXPECT_TRUE(p.part("arm")->locked) << "showing leaves locks alone";
    expectOneUndoRestores(depth);

    // The undo above has hidden the arm and the skin again, so the next command starts from the
    // same state, and before still fits it.
    depth = undoDepth();
    run("UnlockAllParts");
    EXPECT_FALSE(p.part("arm")->locked);
    EXPECT_FALSE(p.part("bone")->locked);
    EXPECT_FALSE(p.part("arm")->show) << "unlocking leaves visibility alone";
    expectOneUndoRestores(depth);
}

TEST_F(PartCommands, HideAndLockChangeOnlyTheTreeParts)
{
    // The current part is the body, which is not in the tree selection. These two commands take
    // their parts from the tree, so the body stays visible and unlocked below.
    selectTree({"arm", "skin"});
    run("HidePart");
    run("LockPart");
    for (const char* name : {"arm", "skin"}) {
        EXPECT_FALSE(p.part(name)->show) << name;
        EXPECT_TRUE(p.part(name)->locked) << name;
    }
    for (const char* name : {"body", "bone", "root"}) {
        EXPECT_TRUE(p.part(name)->show) << name;
        EXPECT_FALSE(p.part(name)->locked) << name;
    }
    EXPECT_EQ(undoDepth(), 2u);
    const size_t depth = undoDepth();
    // The arm and the skin are hidden by now. A command that changes no part must not leave an
    // empty undo step behind.
    run("HidePart");
    EXPECT_EQ(undoDepth(), depth) << "hidden parts push nothing";
}

TEST_F(PartCommands, NamedColourLabelsSetEverySelectedPartInOneStep)
{
    struct Case {
        const char* command;
        unsigned value;
    };
    const Case cases[] = {
        {"SetPartColorLabelRed", KvLabelColorValueFromName("Red", nullptr)},
        {"SetPartColorLabelGray", KvLabelColorValueFromName("Gray", nullptr)},
        {"SetPartColorLabelNone", 0u},
    };
    // Both parts start with a colour that is none of the cases, so every case is a real change:
    // Red replaces this colour, Gray replaces Red, and None writes 0.
    p.part("arm")->colorLabel = 0xff123456u;
    p.part("bone")->colorLabel = 0xff123456u;
    before = p.saved();
    selectTree({"arm", "bone"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const size_t depth = undoDepth();
        run(c.command);
        EXPECT_EQ(p.part("arm")->colorLabel, c.value);
        EXPECT_EQ(p.part("bone")->colorLabel, c.value);
        EXPECT_EQ(p.part("body")->colorLabel, 0u);
        EXPECT_EQ(undoDepth(), depth + 1);
    }
    // The cases were not undone one by one, so the loop goes back through their three steps until
    // undo reports that none is left.
    while (p.buffer()->undo()) {
    }
    EXPECT_TRUE(p.saved() == before);
}

TEST_F(PartCommands, WithoutTreePartsANamedLabelChangesNothing)
{
    // The body is current but no tree part is selected. The named labels do not fall back on the
    // current part.
    run("SetPartColorLabelRed");
    EXPECT_EQ(undoDepth(), 0u);
}

// Runs steps on the colour popup from inside its modal loop.
void whileOpen(const std::function<void(PopupColorDialog*)>& steps)
{
    // Must be called before the command runs. The zero timer fires once an event loop turns, which
    // is the popup's own modal loop while run is still waiting in it; the lambda holds its own
    // copy of steps.
    QTimer::singleShot(0, [steps] {
        auto* popup = qobject_cast<PopupColorDialog*>(QApplication::activeModalWidget());
        // Without an open popup the ASSERT leaves only this lambda, so steps is not called with a
        // null pointer.
        ASSERT_TRUE(popup);
        steps(popup);
    });
}

TEST_F(PartCommands, ACancelledCustomLabelWritesNoLogLineAndChangesNothing)
{
    KvOption::getInstance()->logCommand = true;
    selectTree({"body", "arm"});
    // Starts as an invalid colour, so the comparison below fails if the popup steps never ran.
    QColor shown;
    whileOpen([&shown](PopupColorDialog* popup) {
        shown = popup->currentColor();
        popup->reject();
    });
    // Set after the popup steps are scheduled but before the command, which is when it counts.
    // From 0x80102030 the popup shows red 0x10, green 0x20 and blue 0x30; the alpha 0x80 is not
    // part of the expected colour.
    p.part("body")->colorLabel = 0x80102030u;
    before = p.saved();
    run("SetPartColorLabelCustom");
    EXPECT_EQ(shown, QColor(0x10, 0x20, 0x30)) << "the current part's label is the start colour";
    EXPECT_FALSE(log.has(INF, "command:SetPartColorLabelCustom"));
    EXPECT_TRUE(p.saved() == before);
    EXPECT_EQ(undoDepth(), 0u);
}

TEST_F(PartCommands, AnAcceptedCustomLabelIsOpaqueOnEverySelectedPart)
{
    KvOption::getInstance()->logCommand = true;
    // The old label has the alpha 0x40. The picked 0x112233 must come out as 0xff112233, so the
    // old alpha is not carried over to either part.
    p.part("body")->colorLabel = 0x40ffffffu;
    before = p.saved();
    selectTree({"body", "arm"});
    whileOpen([](PopupColorDialog* popup) {
        popup->setCurrentColor(QColor(0x11, 0x22, 0x33));
        popup->accept();
    });
    const size_t depth = undoDepth();
    run("SetPartColorLabelCustom");
    EXPECT_EQ(p.part("body")->colorLabel, 0xff112233u);
    EXPECT_EQ(p.part("arm")->colorLabel, 0xff112233u);
    EXPECT_TRUE(log.has(INF, "command:SetPartColorLabelCustom arg:"));
    expectOneUndoRestores(depth);
}

TEST_F(PartCommands, SelectingByColourLabelSelectsInPartOrderAndMakesTheFirstCurrent)
{
    const unsigned blue = KvLabelColorValueFromName("Blue", nullptr);
    // The skin is labelled before the arm, yet the arm comes first in the result: the order is
    // that of the parts, not that of the labelling.
    p.part("skin")->colorLabel = blue;
    p.part("arm")->colorLabel = blue;
    run("SelectPartColorLabelBlue");
    EXPECT_EQ(timeLine().applied, 1);
    EXPECT_EQ(timeLine().appliedParts, (std::list<KvPart*>{p.part("arm"), p.part("skin")}));
    // The selection handed to the time line names no active part. The new current part shows on
    // the project instead.
    EXPECT_EQ(timeLine().appliedActive, nullptr);
    EXPECT_EQ(p.project->currentPart(), p.part("arm"));

    // None picks the parts without a label: of the five parts the arm and the skin are blue, so
    // root, body and bone remain.
    run("SelectPartColorLabelNone");
    EXPECT_EQ(timeLine().appliedParts,
              (std::list<KvPart*>{p.part("root"), p.part("body"), p.part("bone")}));
    EXPECT_EQ(p.project->currentPart(), p.part("root"));

    run("SelectPartColorLabelRed");
    EXPECT_EQ(timeLine().applied, 2) << "no red part: the selection stays";
    EXPECT_EQ(p.project->currentPart(), p.part("root"));
    EXPECT_EQ(undoDepth(), 0u) << "selecting is no edit";
}

TEST_F(PartCommands, AddKeyframeOverTwoChartFramesAddsTwoKeysUndoneInOneStep)
{
    KvPartAnime* body = p.pack->anime("walk")->anime(p.part("body"));
    ASSERT_TRUE(body);
    ASSERT_FALSE(body->keyframe(KvAttributeKind::ROTZ, 3));
    // These are attribute cells, a kind and a frame, without a part. The keys go to the body, the
    // current part.
    timeLine().attrCells = {{KvAttributeKind::ROTZ, 3}, {KvAttributeKind::ROTZ, 7}};
    const size_t depth = undoDepth();
    run("AddKeyframe");
    EXPECT_TRUE(body->keyframe(KvAttributeKind::ROTZ, 3));
    EXPECT_TRUE(body->keyframe(KvAttributeKind::ROTZ, 7));
    // Two keys in all means that nothing was added besides frames 3 and 7.
    EXPECT_EQ(body->keyframes(KvAttributeKind::ROTZ)->size(), 2u);
    expectOneUndoRestores(depth);
}

TEST_F(PartCommands, AddKeyframeOverChartPartCellsKeysEachPartAtItsFrames)
{
    // Each cell is a part with a frame, so the arm is keyed at 3 and 7 and the skin at 2. The
    // current body is not in the list.
    timeLine().chart = {{p.part("arm"), 3}, {p.part("arm"), 7}, {p.part("skin"), 2}};
    const size_t depth = undoDepth();
    run("AddKeyframe");
    KvAnimation* walk = p.pack->anime("walk");
    ASSERT_TRUE(walk->anime(p.part("arm")));
    ASSERT_TRUE(walk->anime(p.part("skin")));
    for (int frame : {3, 7})
        EXPECT_GT(walk->anime(p.part("arm"))->allKeyframesAt(frame, nullptr), 0) << frame;
    EXPECT_GT(walk->anime(p.part("skin"))->allKeyframesAt(2, nullptr), 0);
    expectOneUndoRestores(depth);
}

} // namespace

namespace {

TEST_F(PartCommands, ResettingValuesKeysEveryKindButCellAtTheChartCells)
{
    // The same command treats the two cells differently: the body gets a POSX key of 0 at frame 4,
    // the arm gets no key at all at frame 3.
    timeLine().chart = {{p.part("body"), 4}, {p.part("arm"), 3}};
    KvPartAnime* body = p.pack->anime("walk")->anime(p.part("body"));
    KvPartAnime* arm = p.pack->anime("walk")->anime(p.part("arm"));
    const size_t depth = undoDepth();
    run("FcAttrResetAttrValue");
    ASSERT_TRUE(body->keyframe(KvAttributeKind::POSX, 4));
    EXPECT_EQ(decimalOf(body->keyframe(KvAttributeKind::POSX, 4)), 0.0f);
    EXPECT_EQ(arm->allKeyframesAt(3, nullptr), 0) << "the cell key list is never reset";
    expectOneUndoRestores(depth);
}

TEST_F(PartCommands, ResettingValuesWithoutChartCellsKeysTheCurrentPartAtTheCurrentFrame)
{
    // With an empty chart the place is taken from the current part and the controller's time, so
    // the key is expected on the body at frame 6.
    gController.SetCurrentTime(6);
    run("FcAttrResetAttrValue");
    KvPartAnime* body = p.pack->anime("walk")->anime(p.part("body"));
    ASSERT_TRUE(body->keyframe(KvAttributeKind::POSX, 6));
    EXPECT_EQ(decimalOf(body->keyframe(KvAttributeKind::POSX, 6)), 0.0f);
}

TEST_F(PartCommands, SetupKeysComeFromTheSetupAnimationAndBonesGetTheirBoneKeys)
{
    // The cells differ in part type as well as frame: the arm is checked for its CELL key at 4,
    // the bone for POSX, POSY and ROTZ at 2.
    timeLine().chart = {{p.part("arm"), 4}, {p.part("bone"), 2}};
    const size_t depth = undoDepth();
    run("SetupAttributeAddKeyframe");
    KvAnimation* walk = p.pack->anime("walk");
    EXPECT_TRUE(walk->anime(p.part("arm"))->keyframe(KvAttributeKind::CELL, 4));
    ASSERT_TRUE(walk->anime(p.part("bone")));
    for (KvAttributeKind kind : {KvAttributeKind::POSX, KvAttributeKind::POSY, KvAttributeKind::ROTZ})
        EXPECT_TRUE(walk->anime(p.part("bone"))->keyframe(kind, 2)) << KvToString(kind);
    expectOneUndoRestores(depth);
}

TEST_F(PartCommands, SetupKeysInTheSetupAnimationChangeNothing)
{
    // With Setup as the current animation, source and target would be the same. The command runs
    // twice to show that repeating it adds no step either.
    p.select("Setup", "arm");
    timeLine().chart = {{p.part("bone"), 0}};
    run("SetupAttributeAddKeyframe");
    run("SetupAttributeAddKeyframe");
    EXPECT_EQ(undoDepth(), 0u);
    EXPECT_TRUE(p.saved() == before);
}

TEST_F(PartCommands, WithoutAnOpenProjectTheCommandsDoNothingAndAreStillLogged)
{
    KvOption::getInstance()->logCommand = true;
    // Only the controller loses the project. The fixture keeps its own hold on it, so p.part still
    // works for the selections below.
    gController.SetCurrentProject(nullptr, true);
    selectTree({"body"});
    timeLine().chart = {{p.part("body"), 3}};
    for (const char* name : {"AddKeyframe", "ToggleSelectedPartsLock", "SetPartColorLabelRed",
                             "UnlockAllParts", "FcAttrResetAttrValue"}) {
        run(name);
        EXPECT_TRUE(log.has(INF, std::string("command:") + name + " arg:")) << name;
    }
    // The project becomes current again before the pack is compared and before TearDown sets the
    // time through the controller.
    gController.SetCurrentProject(p.project.get(), true);
    EXPECT_TRUE(p.saved() == before);
    EXPECT_EQ(undoDepth(), 0u);
}

} // namespace

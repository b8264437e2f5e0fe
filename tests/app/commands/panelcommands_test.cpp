// Commands that only reach a window: each calls its window once; with no window open the
// built-in port logs the call and nothing changes.

#include "familytest.h"

#include "gui/commands/command.h"
#include "app/commands/commandfamilies.h"
#include "model/options/option.h"

#include <climits>
#include <set>

using namespace familytest;

namespace {

// Runs commands whose effect is a call on the recorded window port. It starts with the arm of
// "walk" current, which the attribute dialogs need, and keeps a snapshot to show that forwarding
// leaves the keys alone.
class PanelCommands : public FamilyTest {
protected:
    void SetUp() override
    {
        FamilyTest::SetUp();
        p.select("walk", "arm");
        // The option object is shared by the whole process and one test toggles this value, so it
        // is saved here and put back in TearDown.
        m_keepPivot = KvOption::getInstance()->keepPivotPosition;
        before = p.savedKeys();
    }
    void TearDown() override
    {
        KvOption::getInstance()->keepPivotPosition = m_keepPivot;
        FamilyTest::TearDown();
    }
    // The command, run with the windows present and then without them.
    void expectForwarded(const char* command, const KvWindowCall& expected)
    {
        SCOPED_TRACE(command);
        windows.calls.clear();
        run(command);
        // Comparing the whole list checks the window, operation, numbers and text together, and
        // also that there was no second call.
        EXPECT_EQ(windows.calls, std::vector<KvWindowCall>{expected});

        // For the rest of this function a null port stands in for the recording one, which is the
        // state with no window open.
        kvtest::HookScope none(&KvSetUndoPlaybackViews, nullptr);
        log.lines.clear();
        // Switched on for the second run alone, since that run is judged by its log lines: one
        // from the port naming the window and operation, one from the command itself.
        KvOption::getInstance()->logCommand = true;
        run(command);
        EXPECT_TRUE(log.has(DBG, expected.window + " " + expected.operation + ": no window"));
        EXPECT_TRUE(log.has(INF, std::string("command:") + command + " arg:"));
        KvOption::getInstance()->logCommand = false;
        EXPECT_TRUE(p.savedKeys() == before);
        EXPECT_TRUE(global.undoStack().empty());
    }

private:
    bool m_keepPivot = false;
};

TEST_F(PanelCommands, EachForwardingCommandCallsItsWindowOnceOrLogsWithoutOne)
{
    struct Case {
        const char* command;
        KvWindowCall call;
    };
    // The last two fields are the numbers and the text passed along. Some commands share an
    // operation and differ just there: the two curve pastes pass 1 for flipped and 0 for plain,
    // and the copy and cut entries pass their own name to the same selector. Attribute kinds
    // travel as doubles because the numbers are a vector of double.
    const Case cases[] = {
        {"LoZoomIn", {"LayoutGadget", "ZoomIn", {}, {}}},
        {"LoToggleShowGizomoSRT", {"LayoutGadget", "ToggleShowGizmoNormal", {}, {}}},
        {"LoToggleWeightDisp", {"LayoutGadget", "ToggleBoneWeightLayer", {}, {}}},
        {"LoAnimeTogglePlayState", {"LayoutGadget", "TogglePlayStateAnime", {}, {}}},
        {"ManualWeightUndo", {"LayoutGadget", "UndoManualWeight", {}, {}}},
        {"CeDeleteKey", {"CurveEditerGadget", "DeleteKeyframe", {}, {}}},
        {"CeDeleteKeyframe", {"CurveEditerGadget", "DeleteKeyframe", {}, {}}},
        {"PasteCurveFlipParam", {"CurveEditerGadget", "PasteCurveParam", {1}, {}}},
        {"PasteCurveParam", {"CurveEditerGadget", "PasteCurveParam", {0}, {}}},
        {"CmCreateCell", {"cellmapWidget", "CreateCell", {1}, {}}},
        {"SeToggleShowBGColor", {"CellEditorDialog", "ToggleShowBGColor", {}, {}}},
        {"ClearCellTagFilter", {"celllistWidget", "ClearCellTagFilter", {}, {}}},
        {"TmChangeViewMode", {"TmplateContainerView", "ChangeViewMode", {}, {}}},
        {"PlRemoveAny", {"ProjectListWidget", "RemoveAny", {}, {}}},
        {"MeshEditorSelectAllIP", {"MeshEditorDialog", "funcSelectAllInnerPoints", {}, {}}},
        {"EffectEditorAddEmiter", {"EffectEditorDialog", "AddEmitterToTree", {}, {}}},
        {"EffectEditorRedo", {"EffectEditorDialog", "Redo", {}, {}}},
        {"FcSetFPS40", {"TFrameControlFloatingWidget", "SetFPS", {40}, {}}},
        {"FcEditAttr", {"TFrameControlFloatingWidget", "doEditAttr", {}, {}}},
        {"PartToggleExcludeVisibility",
         {"TFrameControlFloatingWidget", "PartToggleExcludeVisibility", {}, {}}},
        {"AddDrawPrioFromSelected", {"PartTreeWidget", "addDrawPrioFromSelected", {}, {}}},
        {"OptimizeKey", {"shell", "OpenKeyOptimizerDialog", {}, {}}},
        {"ChangeCellmapReferenceSelected",
         {"shell", "OpenCellmapReferenceChangerDialogSelectedOnly", {}, {}}},
        {"CopyAttribute", {"shell", "OpenAttributeSelector", {}, "CopyAttribute"}},
        {"CutKeyframe", {"shell", "OpenAttributeSelector", {}, "CutKeyframe"}},
        {"AnimationToSetupKey", {"ProjectListWidget", "AnimationToSetupKey", {}, {}}},
        {"OpenVertexDeformationEditor",
         {"AttrEditDialogController", "Open", {double(KvAttributeKind::VERT)}, {}}},
        {"ShowSignalEditor",
         {"AttrEditDialogController", "Open", {double(KvAttributeKind::SIGN)}, {}}},
        {"ShowUserDataEditor", {"AttrUserEditDialog", "exec", {}, {}}},
    };
    for (const Case& c : cases)
        expectForwarded(c.command, c.call);
}

// Every name of the window table reaches exactly one window call.
TEST_F(PanelCommands, EveryWindowCommandMakesExactlyOneCall)
{
    // These two do not fit the rule of one call: the first makes none, as checked below, and the
    // second makes two, as its own test shows.
    const std::set<std::string> own = {"ManualWeightNop", "CmToggleAnchorPivotPos"};
    // Goes through the handler table itself, so a newly added command is held to the rule without
    // being listed here.
    for (const auto& [name, handler] : KvWindowCommandHandlers()) {
        if (own.count(name))
            continue;
        windows.calls.clear();
        run(name);
        // Stops the test on a mismatch, because the next line reads the first call.
        ASSERT_EQ(windows.calls.size(), 1u) << name;
        EXPECT_FALSE(windows.calls[0].window.empty()) << name;
    }
    windows.calls.clear();
    run("ManualWeightNop");
    EXPECT_TRUE(windows.calls.empty());
    EXPECT_TRUE(p.savedKeys() == before);
}

TEST_F(PanelCommands, TheManualWeightGroupsPassTheEntryIndexOrZero)
{
    struct Case {
        const char* argument;
        double index;
    };
    // The argument counts when all of it is a number that fits a 32-bit int; otherwise the index
    // is 0. So "3x" gives 0 and not 3, and 2147483648, one above INT_MAX, gives 0 and is neither
    // clamped nor wrapped. Negative numbers such as -1 pass through unchanged.
    const Case cases[] = {
        {"3", 3},
        {"", 0},
        {"three", 0},
        {"3x", 0},
        {"-1", -1},
        {"2147483647", INT_MAX},
        {"2147483648", 0},
        {"-2147483648", INT_MIN},
        {"-2147483649", 0},
        {"99999999999999999999", 0},
    };
    for (const char* command : {"LoManualWeightBoneGroup", "LoManualWeightBrushGroup"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(command) + " " + c.argument);
            windows.calls.clear();
            run(command, c.argument);
            ASSERT_EQ(windows.calls.size(), 1u);
            // Comparing doubles exactly is fine here, since a double holds each 32-bit integer
            // without rounding.
            EXPECT_EQ(windows.calls[0].numbers, std::vector<double>{c.index});
            EXPECT_EQ(windows.calls[0].operation, std::string(command) == "LoManualWeightBoneGroup"
                                                      ? "ChangeManualWeightBone"
                                                      : "ChangeManualWeightBrush");
        }
}

TEST_F(PanelCommands, TheAnchorPivotToggleRunTwiceRestoresTheOptionAndTheMark)
{
    KvCommand* command = gCommandController.getCommand(QStringLiteral("CmToggleAnchorPivotPos"));
    const bool option = KvOption::getInstance()->keepPivotPosition;
    // Works from whichever value the option starts with: from false the two runs expect true, then
    // false. Ending on the starting value is what shows that the command flips the option and does
    // not just set it.
    for (bool expected : {!option, option}) {
        windows.calls.clear();
        run("CmToggleAnchorPivotPos");
        EXPECT_EQ(KvOption::getInstance()->keepPivotPosition, expected);
        // The check mark of the command has to follow the option, or the menu would show the
        // opposite state.
        EXPECT_EQ(command->isChecked(), expected);
        EXPECT_EQ(windows.calls,
                  (std::vector<KvWindowCall>{{"cellmapWidget", "OnPaint", {}, {}},
                                             {"CellEditorDialog", "updateCheckBoxes", {}, {}}}));
    }
}

TEST_F(PanelCommands, AttributeDialogsNeedAnUnlockedCurrentPart)
{
    p.part("arm")->locked = true;
    run("OpenPartsColorEditor");
    EXPECT_TRUE(windows.calls.empty());
    // Unlocked again before the part is cleared, so that the second refusal comes from the missing
    // part and not from the lock.
    p.part("arm")->locked = false;
    p.project->setCurrentPart(nullptr);
    run("OpenPartsColorEditor");
    EXPECT_TRUE(windows.calls.empty());
    gController.SetCurrentProject(nullptr, true);
    run("OptimizeKey");
    EXPECT_TRUE(windows.calls.empty()) << "the tool dialogs need a project";
    // Puts the fixture's project back as the current one before teardown runs.
    gController.SetCurrentProject(p.project.get(), true);
}

} // namespace

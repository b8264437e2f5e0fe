// Time-line commands run by name: nudges and folding reach the time line's window, labels
// are edited on the fixture pack through the input box.

#include "familytest.h"

#include "app/commands/commandfamilies.h"
#include "model/anim/animation.h"
#include "model/anim/animationsettings.h"

using namespace familytest;

namespace {

// Runs time-line commands by name and compares what they leave behind: calls recorded by the
// windows, lines in the log, the labels of the animation "walk", and the undo depth. A test sets
// its inputs first (input box answers, the chosen label, the playback range), then runs a command
// and reads the recorders. Because the recorders collect across runs, tests that loop over several
// window commands clear them before each one. Label tests also compare the pack's saved keys with
// an earlier snapshot and take the undo depth just before the edit they check.
class TimeLineCommands : public FamilyTest {
protected:
    void SetUp() override
    {
        FamilyTest::SetUp();
        // logged() searches for the line that names the command, so command logging has to be on
        // before a test body starts.
        KvOption::getInstance()->logCommand = true;
    }
    KvAnimation* walk() { return p.pack->anime("walk"); }
    std::vector<std::pair<std::string, int>> labels()
    {
        std::vector<std::pair<std::string, int>> out;
        for (const KvLabel* label : walk()->labels)
            out.emplace_back(label->name, label->time);
        return out;
    }
    // The text ends in " arg:", which closes the name: a search for DeleteLabel does not match a
    // line for DeleteLabelsInPlaybackRange.
    bool logged(const char* command)
    {
        return log.has(INF, std::string("command:") + command + " arg:");
    }
};

TEST_F(TimeLineCommands, EveryNameOfTheFamiliesHasItsOwnHandler)
{
    for (const char* name : KvCommandFamilyNames()) {
        // Cleared for each name, so a missing handler is reported for the name that lacks it and
        // not for those after it.
        log.lines.clear();
        windows.calls.clear();
        run(name);
        EXPECT_FALSE(log.has(DBG, "no handler registered yet")) << name;
    }
}

TEST_F(TimeLineCommands, AnEmptyLabelNameIsRefusedAndNotLogged)
{
    gController.SetCurrentTime(7);
    const size_t depth = undoDepth();
    windows.answers = {""};
    run("AddLabel");
    ASSERT_EQ(windows.requests.size(), 1u);
    // The box is given the existing label "hit" followed by a colon, while the new name starts out
    // empty.
    EXPECT_EQ(windows.requests[0].names, "hit:");
    EXPECT_EQ(windows.requests[0].initial, "");
    EXPECT_EQ(windows.requests[0].maxLength, 255);
    EXPECT_FALSE(logged("AddLabel"));
    EXPECT_EQ(undoDepth(), depth);
    EXPECT_TRUE(p.savedKeys() == before);

    // No new answer was set, so this run counts as cancelled, and that must stay out of the log
    // just like the empty name.
    run("AddLabel");
    EXPECT_FALSE(logged("AddLabel")) << "cancelled";

    windows.answers = {"jump"};
    run("AddLabel");
    EXPECT_TRUE(logged("AddLabel"));
    // The new label lands on the current time set at the top, frame 7, behind "hit" on frame 4.
    EXPECT_EQ(labels(), (std::vector<std::pair<std::string, int>>{{"hit", 4}, {"jump", 7}}));
    // depth still dates from before the refused and cancelled runs, so a step left by either of
    // them would be counted here.
    expectOneUndoRestores(depth);
}

TEST_F(TimeLineCommands, RenamingALabelUnchangedOrEmptyChangesNothingAndIsNotLogged)
{
    KvLabel* hit = walk()->labels.front();
    windows.label = hit;
    for (const char* answer : {"hit", ""}) {
        windows.answers = {answer};
        run("RenameLabel");
        EXPECT_FALSE(logged("RenameLabel")) << answer;
        EXPECT_TRUE(p.savedKeys() == before) << answer;
    }
    EXPECT_EQ(windows.requests.back().initial, "hit");
    // Taken after the two runs that change nothing; only the rename to "strike" follows it.
    const size_t depth = undoDepth();
    windows.answers = {"strike"};
    run("RenameLabel");
    EXPECT_TRUE(logged("RenameLabel"));
    EXPECT_EQ(labels(), (std::vector<std::pair<std::string, int>>{{"strike", 4}}));
    expectOneUndoRestores(depth);
}

TEST_F(TimeLineCommands, LabelDeletionsEachUndoInOneStep)
{
    // Puts labels straight into the animation without a command, so the setup itself adds no undo
    // step.
    auto add = [this](const char* name, int frame) {
        auto* label = new KvLabel;
        label->name = name;
        label->time = frame;
        walk()->labels.push_back(label);
    };
    add("a", 8);
    add("b", 12);
    add("c", 12);
    // The snapshot is taken again because the three added labels belong to the state that an undo
    // has to bring back.
    before = p.savedKeys();
    // With the range 6 to 12, "a" on 8 and both labels on 12 go, while "hit" on 4 stays; the end
    // frame is therefore included.
    chartPort.range = {true, 6, 12, 20};
    struct Case {
        const char* command;
        std::vector<std::pair<std::string, int>> left;
    };
    const Case cases[] = {
        {"DeleteAllLabels", {}},
        {"DeleteLabelsInPlaybackRange", {{"hit", 4}}},
        {"DeleteLabel", {{"a", 8}, {"b", 12}, {"c", 12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Fetched anew in each round, since the case before deleted labels and undid it. The front
        // label is "hit", which is why DeleteLabel leaves a, b and c.
        windows.label = walk()->labels.front();
        const size_t depth = undoDepth();
        run(c.command);
        EXPECT_EQ(labels(), c.left);
        expectOneUndoRestores(depth);
    }
}

TEST_F(TimeLineCommands, BothScopesOfANudgeMakeTheSameTimeLineCall)
{
    struct Case {
        const char* name;
        const char* operation;
        std::vector<double> numbers;
    };
    // A trailing 5 multiplies the step: a scale step of 0.01 becomes 0.05. Resets use the Set
    // operations with absolute values, 0 for rotation and 1, 1 for scale, where the others add.
    // The signs differ by kind: up is +1 for a position but -0.01 for a scale.
    const Case cases[] = {
        {"AttrUp", "AddAttrPos", {0, 1}},
        {"AttrLeft5", "AddAttrPos", {-5, 0}},
        {"AttrRightRot5", "AddAttrRot", {-5}},
        {"AttrResetRot", "SetAttrRot", {0}},
        {"AttrUpScale", "AddAttrScale", {0, -0.01}},
        {"AttrDownScale5", "AddAttrScale", {0, 0.05}},
        {"AttrSubScaleXY", "AddAttrScale", {-0.01, -0.01}},
        {"AttrAddScaleKeepRatio", "AddAttrScaleKeepRatio", {0.01}},
        {"AttrResetScale", "SetAttrScale", {1, 1}},
    };
    for (const Case& c : cases)
        for (const char* scope : {"Fc", "Lo"}) {
            // Gives FcAttrUp and LoAttrUp for the first case; both must end in the same call.
            const std::string command = scope + std::string(c.name);
            SCOPED_TRACE(command);
            windows.calls.clear();
            run(QString::fromStdString(command));
            const KvWindowCall expected{"TFrameControlFloatingWidget", c.operation, c.numbers, {}};
            // Comparing the whole list also proves that the command made exactly one call.
            EXPECT_EQ(windows.calls, std::vector<KvWindowCall>{expected});
        }
}

TEST_F(TimeLineCommands, FoldingByPartTypeTakesTheTypeFromTheName)
{
    struct Case {
        const char* command;
        double fold;
        double type;
    };
    // The first number is 1 for folding and 0 for expanding, the second is the part type:
    // FoldAllPartTypeMask must send 1 and 11.
    const Case cases[] = {
        {"FoldAllPartTypeMask", 1, 11},  {"FoldAllPartTypeNull", 1, 0},
        {"ExpandAllPartTypeBone", 0, 6}, {"ExpandAllPartTypeJoint", 0, 12},
        {"FoldAllPartTypeEffect", 1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        windows.calls.clear();
        run(c.command);
        const KvWindowCall expected{
            "TFrameControlFloatingWidget", "FoldOrAllExpandPartType", {c.fold, c.type}, {}};
        EXPECT_EQ(windows.calls, std::vector<KvWindowCall>{expected});
    }
    // The same command that made a call in the loop must make none once the project is gone. The
    // project is put back at the end, before the fixture is torn down.
    gController.SetCurrentProject(nullptr, true);
    windows.calls.clear();
    run("FoldAllPartTypeMask");
    EXPECT_TRUE(windows.calls.empty()) << "folding needs a project";
    gController.SetCurrentProject(p.project.get(), true);
}

} // namespace

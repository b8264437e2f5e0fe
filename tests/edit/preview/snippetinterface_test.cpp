// What a snippet's "main" does to the open project through the interface objects, on the
// fixture pack: attribute keys, new and copied parts, the selection, one undo step per run,
// the progress window, the time limit and objects kept beyond their run.

#include "snippettestsupport.h"

#include "../controllers/currentpack.h"
#include "../controllers/selectiontimeline.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/preview/snippetprogress.h"
#include "edit/undo/undocontext.h"
#include "model/anim/animation.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/project/filesethooks.h"
#include "model/part/part.h"
#include "model/undo/globalundobuffer.h"
#include "model/undo/undobuffer.h"
#include "model/undo/undoobject.h"

#include "support/hookscope.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <set>
#include <fstream>
#include <string>

using namespace edittest;
using namespace snippettest;

namespace {

// Each case names a branch of the script edits.mjs, runs it with run() and compares the line it
// logged and the project it left. The members are built in the order they are declared and
// destroyed in reverse: views points to timeLine and so has to come after it, and folder, loaded
// last, goes first.
class SnippetInterface : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cases rely on this start: the animation walk, the part body and frame 4 are current, so
        // a script's current keyframe object edits body at 4. gController outlives the fixture,
        // which is why TearDown sets its time back to 0.
        ASSERT_TRUE(p.loaded);
        p.select("walk", "body");
        gController.SetCurrentTime(4);
        ASSERT_EQ(folder.snippet("edits.mjs").getStatus(), KvSnippet::Ok);
    }
    void TearDown() override { gController.SetCurrentTime(0); }

    // The line the case logged, without its name; empty when it logged none. as: "text" for
    // the cases that take their numbers as texts.
    std::string run(const char* name, const char* as = "number")
    {
        // The log is captured for this run alone, and errors is replaced by each call, so a case
        // must read errors before it calls run() again. The run is expected to answer true even
        // when main throws or is stopped; such a failure shows as an empty result and a line in
        // errors.
        kvtest::LogLines log;
        EXPECT_TRUE(folder.run("edits.mjs", {{"case", QString::fromLatin1(name)},
                                             {"as", QString::fromLatin1(as)}}));
        const std::vector<std::string> lines = linesStarting(log, std::string(name) + ": ");
        errors = linesStarting(log, "snippet error: ");
        // Cuts the name and the two characters ": " off the line: "setpos: true false" gives "true
        // false".
        return lines.empty() ? std::string() : lines.front().substr(std::strlen(name) + 2);
    }
    KvAnimation* walk() const { return p.pack->anime("walk"); }
    const KvKeyframe* key(const char* part, KvAttributeKind kind, int frame) const
    {
        // A part without any keys in walk has no KvPartAnime, so nullptr stands both for that and
        // for a missing key of this kind at exactly this frame.
        KvPartAnime* anime = walk()->anime(p.part(part));
        return anime ? anime->keyframe(kind, frame) : nullptr;
    }
    std::vector<KvPart*> children(const char* parent) const
    {
        std::vector<KvPart*> parts;
        for (KvNode* n = p.part(parent)->firstChild(); n; n = n->nextSibling())
            parts.push_back(static_cast<KvPart*>(n));
        return parts;
    }

    EditScope scope;
    KvGlobalUndoBuffer global{0};
    CurrentPack p;
    SelectionTimeLine timeLine;
    kvtest::HookScope<KvEditorViewPort*, KvEditorViewPort*> views{&KvSetEditorViewPort, &timeLine};
    LoadedFolder folder{fixtureDir("run")};
    std::vector<std::string> errors;
};

TEST_F(SnippetInterface, AttributeNamesAreTrimmedAndLowerCasedAndOnlyNumbersAreTaken)
{
    // Shows that there is no key beforehand, so the one found after the run must be the run's own.
    ASSERT_EQ(key("body", KvAttributeKind::POSX, 4), nullptr);
    EXPECT_EQ(run("setpos"), "true false false true");
    const KvKeyframe* made = key("body", KvAttributeKind::POSX, 4);
    ASSERT_NE(made, nullptr) << "the key is made at the object's frame";
    EXPECT_FLOAT_EQ(decimalOf(made), 10.0f);

    EXPECT_EQ(run("alpha"), "true");
    const KvKeyframe* alpha = key("body", KvAttributeKind::ALPH, 4);
    ASSERT_NE(alpha, nullptr);
    EXPECT_FLOAT_EQ(decimalOf(alpha), 0.5f) << "added to the opacity of 1";
    EXPECT_TRUE(errors.empty());
}

TEST_F(SnippetInterface, AddPartAppendsAShapeAsLastChildAndRefusesUnknownWords)
{
    const size_t before = children("body").size();
    EXPECT_EQ(run("addpart"), "object true undefined undefined");
    const std::vector<KvPart*> after = children("body");
    // Exactly one part more, although the script logs four answers: the two calls that answered
    // undefined have added nothing.
    ASSERT_EQ(after.size(), before + 1);
    EXPECT_EQ(after.back()->type, KvPartType::shape);
    EXPECT_NE(key(after.back()->name().c_str(), KvAttributeKind::POSY, 4), nullptr)
        << "the new part's object edits the new part";
}

TEST_F(SnippetInterface, OneUndoRevertsEveryEditOfARun)
{
    const std::string before = p.saved();
    const size_t steps = global.undoStack().size();
    // The text from saved() stands for the whole project, so comparing it catches edits the case
    // does not name. The script makes several edits and the stack still grows by one, and a single
    // undo has to give back the very same text.
    EXPECT_EQ(run("several"), "true true object");
    EXPECT_NE(p.saved(), before);
    EXPECT_EQ(global.undoStack().size(), steps + 1);
    ASSERT_TRUE(global.undo());
    EXPECT_EQ(p.saved(), before);
}

TEST_F(SnippetInterface, TheSelectionGivesOneObjectPerChartCellAndAnEmptyOneRaises)
{
    timeLine.partCells = {{p.part("arm"), 2}};
    EXPECT_EQ(run("selection"), "1 true");
    // The key is made at frame 2, the frame of the selected cell, and not at the current frame 4.
    const KvKeyframe* made = key("arm", KvAttributeKind::POSX, 2);
    ASSERT_NE(made, nullptr);
    EXPECT_FLOAT_EQ(decimalOf(made), 7.0f);

    timeLine.partCells.clear();
    // The script raises before it logs its answer, hence the empty result; the message then
    // arrives through errors.
    EXPECT_EQ(run("outofrange"), "");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("select_keyframe_at iIndex out of range."), std::string::npos)
        << errors[0];
}

TEST_F(SnippetInterface, EachSelectedCellsObjectStaysTheSameAndEditsItsOwnCell)
{
    // In the chart's order: by part (the body above its arm), then frame.
    timeLine.partCells = {{p.part("arm"), 6}, {p.part("body"), 3}, {p.part("arm"), 2}};
    EXPECT_EQ(run("selectedeach"),
              "3 true true true false true true true false true true true false");
    // The order in which the script meets the cells, not the order they are written in above. It
    // sets ROTZ to 5 times the position counted from 1: body at 3 gets 5, arm at 2 gets 10 and arm
    // at 6 gets 15. A mixed-up object would put a value into the wrong cell.
    const std::pair<const char*, int> cells[] = {{"body", 3}, {"arm", 2}, {"arm", 6}};
    for (int i = 0; i < 3; ++i) {
        const auto& [part, frame] = cells[i];
        const KvKeyframe* posx = key(part, KvAttributeKind::POSX, frame);
        const KvKeyframe* rotz = key(part, KvAttributeKind::ROTZ, frame);
        ASSERT_NE(posx, nullptr) << part << " " << frame;
        ASSERT_NE(rotz, nullptr) << part << " " << frame;
        EXPECT_FLOAT_EQ(decimalOf(rotz), 5.0f * float(i + 1)) << part << " " << frame;
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(SnippetInterface, DuplicatePlacesTheCopyBesideTheObjectsOwnPart)
{
    timeLine.partCells = {{p.part("arm"), 4}};
    const std::string before = p.saved();
    EXPECT_EQ(run("duplicate"), "object");
    const std::vector<KvPart*> under = children("body");
    ASSERT_EQ(under.size(), 2u) << "after arm, not after the current part body";
    EXPECT_EQ(under[0], p.part("arm"));
    EXPECT_EQ(under[1]->type, p.part("arm")->type);
    EXPECT_NE(under[1], p.part("arm"));
    EXPECT_NE(walk()->anime(p.part("arm")), nullptr) << "the source keeps its keys";

    EXPECT_EQ(run("badplace"), "undefined");
    // This one undo has to take back the duplicate, so it also proves that the refused "badplace"
    // run left no step of its own on the stack.
    ASSERT_TRUE(global.undo());
    EXPECT_EQ(p.saved(), before);
}

// The selected keys' changes a script makes with numbers wait until something else of the
// run comes or it ends; each of these would miss them, or see them in the wrong order, if it
// came first.
TEST_F(SnippetInterface, SelectedKeysChangesComeBeforeWhatFollowsThemAndOneUndoTakesThemBack)
{
    const struct {
        const char* name;
        std::set<KvFrameControlSelection::PartCell> cells;
        const char* answers;
        std::function<void()> check;
    } cases[] = {
        {"queuedthencurrent", {{p.part("body"), 4}}, "true true",
         [&] {
             // The selected cell and the current keyframe are the same key here, body at frame 4,
             // so both changes write one value and the one that remains tells their order.
             ASSERT_NE(key("body", KvAttributeKind::POSX, 4), nullptr);
             EXPECT_FLOAT_EQ(decimalOf(key("body", KvAttributeKind::POSX, 4)), 9.0f)
                 << "the current keyframe's change came last";
         }},
        // Last: the copy becomes the current part.
        {"queuedthenduplicate", {{p.part("arm"), 4}}, "true object",
         [&] {
             const std::vector<KvPart*> under = children("body");
             ASSERT_EQ(under.size(), 2u);
             // key() looks a part up by its name, so the copy's key is reached through the name
             // the copy was given.
             const KvKeyframe* copied = key(under[1]->name().c_str(), KvAttributeKind::POSX, 4);
             ASSERT_NE(copied, nullptr) << "the copy has the key set before it was made";
             EXPECT_FLOAT_EQ(decimalOf(copied), 8.0f);
         }},
    };
    for (const auto& [name, cells, answers, check] : cases) {
        timeLine.partCells = cells;
        const std::string before = p.saved();
        const size_t steps = global.undoStack().size();
        EXPECT_EQ(run(name), answers) << name;
        EXPECT_TRUE(errors.empty()) << name;
        check();
        const std::string after = p.saved();
        EXPECT_EQ(global.undoStack().size(), steps + 1) << name;
        ASSERT_TRUE(global.undo()) << name;
        EXPECT_EQ(p.saved(), before) << name;
        // Redo has to give back the full state after the run. A queued change applied outside the
        // step would survive the undo or be missing here.
        ASSERT_TRUE(global.redo()) << name;
        EXPECT_EQ(p.saved(), after) << name;
    }
}

// The run's step restores the selection as the time line held it at the step's first change,
// read again when the time line may have changed meanwhile (events pumped by the progress).
TEST_F(SnippetInterface, TheRunsStepKeepsTheSelectionAsItWasAtItsFirstChange)
{
    // The factory supplies the contexts of the undo objects made below; the selection is then read
    // out of the run's step as a KvUndoContext.
    kvtest::HookScopeOf<&KvUndoObject::setContextFactory> contexts{
        &KvUndoObject::setContextFactory, KvUndoObject::ContextFactory(&KvUndoContextFacyory)};
    using Cells = std::set<KvFrameControlSelection::PartCell>;
    const Cells one{{p.part("arm"), 2}};
    const Cells two{{p.part("arm"), 2}, {p.part("body"), 3}};
    const struct {
        const char* name;
        bool changedByEvents;
    } cases[] = {{"selection", false}, {"pumpthenselected", true}};
    for (const auto& [name, changedByEvents] : cases) {
        timeLine.partCells = one;
        // The timer cannot fire until events are processed, which the script does in the middle of
        // its run. The selection thus grows from one cell to two after the run began but before
        // its first change, and the step must hold the two.
        if (changedByEvents)
            QTimer::singleShot(0, [&] { timeLine.partCells = two; });
        EXPECT_NE(run(name), "") << name;
        EXPECT_TRUE(errors.empty()) << name;
        ASSERT_FALSE(p.buffer()->undoStack().empty()) << name;
        // The last object on the project's buffer belongs to the run just made, since the loop
        // undoes each run before the next one starts.
        const auto* context =
            dynamic_cast<const KvUndoContext*>(p.buffer()->undoStack().back()->context());
        ASSERT_NE(context, nullptr) << name;
        ASSERT_NE(context->selection, nullptr) << name;
        ASSERT_NE(context->selection->chartPartSelection, nullptr) << name;
        EXPECT_EQ(*context->selection->chartPartSelection, changedByEvents ? two : one) << name;
        ASSERT_TRUE(global.undo()) << name;
    }
}

// What the queue answers and leaves in the project is what the editor's own path gives: the
// same changes as numbers (queued) and as texts of numbers (each one a call into the editor).
TEST_F(SnippetInterface, SelectedKeysChangesGiveWhatTheEditorsOwnPathGives)
{
    // Neighbouring and scattered frames of two parts, given out of order, so that the queued path
    // has to sort and group them as the editor's path does.
    timeLine.partCells = {{p.part("arm"), 2}, {p.part("arm"), 6}, {p.part("arm"), 4},
                          {p.part("body"), 3}, {p.part("body"), 4}};
    for (const char* name : {"sequence", "queuedmany"}) {
        const std::string before = p.saved();
        const std::string queued = run(name, "number");
        EXPECT_TRUE(errors.empty()) << name;
        const std::string edited = p.saved();
        EXPECT_NE(edited, before) << name;
        // Back to the starting project, so that the run with texts begins where the run with
        // numbers began and the two saved texts can be compared.
        ASSERT_TRUE(global.undo()) << name;
        EXPECT_EQ(p.saved(), before) << name;
        EXPECT_EQ(run(name, "text"), queued) << name;
        EXPECT_EQ(p.saved(), edited) << name;
        ASSERT_TRUE(global.undo()) << name;
        EXPECT_EQ(p.saved(), before) << name;
    }

    timeLine.partCells = {{p.part("arm"), 2}};
    // Here the queued path is checked against fixed answers and values instead of a second run, so
    // a mistake that both paths share would still show.
    const std::string answers = run("queuedanswers");
    EXPECT_EQ(answers, "false false true true true true set_or_create add_or_create");
    ASSERT_NE(key("arm", KvAttributeKind::POSY, 2), nullptr);
    EXPECT_FLOAT_EQ(decimalOf(key("arm", KvAttributeKind::POSY, 2)), 6.0f);
    EXPECT_FLOAT_EQ(decimalOf(key("arm", KvAttributeKind::ROTZ, 2)), 7.0f);
    EXPECT_FLOAT_EQ(decimalOf(key("arm", KvAttributeKind::ALPH, 2)), 0.25f);
}

// A run that fails or is stopped keeps the changes it made, queued or not, as one step.
TEST_F(SnippetInterface, AStoppedOrFailingRunKeepsItsSelectedKeysChangesAsOneStep)
{
    TimeLimit limit(500);
    timeLine.partCells = {{p.part("arm"), 2}, {p.part("arm"), 6}, {p.part("body"), 3}};
    for (const char* name : {"queuedthenthrow", "queuedthenloop"}) {
        const std::string before = p.saved();
        const size_t steps = global.undoStack().size();
        EXPECT_EQ(run(name), "") << name;
        EXPECT_EQ(errors.size(), 1u) << name;
        // The script gives the selected cells rising values, starting at 10 in the order of the
        // selection: the three cells hold 10, 11 and 12. A change lost when the run broke off
        // would leave a missing key or a wrong number.
        float value = 10.0f;
        for (const auto& [part, frame] : timeLine.partCells) {
            const KvKeyframe* made = key(part->name().c_str(), KvAttributeKind::POSX, frame);
            ASSERT_NE(made, nullptr) << name << " " << part->name() << " " << frame;
            EXPECT_FLOAT_EQ(decimalOf(made), value++) << name << " " << part->name();
        }
        // The run ended by an exception or by the time limit of 500 ms, yet its three changes form
        // one step, which the next undo takes back whole.
        EXPECT_EQ(global.undoStack().size(), steps + 1) << name;
        ASSERT_TRUE(global.undo()) << name;
        EXPECT_EQ(p.saved(), before) << name;
    }
}

// Records what a script does with its progress window.
class WindowLog : public IKvSnippetProgress {
public:
    // Writes into the log of the WindowLog that made it, by reference, so that object has to
    // outlive its windows. The destructor logs too, which makes the end of a window visible in the
    // same sequence as its calls.
    struct Window : IKvSnippetProgressWindow {
        explicit Window(std::string& log) : log(log) {}
        ~Window() override { log += "deleted "; }
        void open() override { log += "open "; }
        void close() override { log += "close "; }
        void setValue(int value) override { log += std::to_string(value) + " "; }
        std::string& log;
    };
    // Ignores the worker, so a set-up started while this object is hooked in would do nothing. The
    // fixture has loaded its folder before a case installs the object.
    void runSetup(const std::function<void(LoadProgressDialogAccessor&)>&) override {}
    std::unique_ptr<IKvSnippetProgressWindow> createWindow() override
    {
        log += "create ";
        return std::make_unique<Window>(log);
    }
    std::string log;
};

TEST_F(SnippetInterface, TheProgressWindowIsMadeOnFirstShowAndGoesWithTheRun)
{
    WindowLog windows;
    kvtest::HookScope scopeWindows(&KvSetSnippetProgress, &windows);
    EXPECT_EQ(run("progress"), "false true true true true true");
    // One create stands before two opens, so a window that was closed and is shown again is the
    // same window. "deleted" is already in the log when run() returns, so the window did not wait
    // for the end of the case.
    EXPECT_EQ(windows.log, "create open 250 close open close deleted ");
}

// The window's value is set while the run goes on: what it shows may read the project.
TEST_F(SnippetInterface, TheProgressWindowSeesTheSelectedKeysChangesMadeBeforeIt)
{
    using Read = std::function<const KvKeyframe*()>;
    // On each new value this window reads the project, as a painting window might, and logs both
    // numbers. A key that is not there yet is logged as "none", so a change still waiting in the
    // queue cannot pass unseen.
    struct Reads : WindowLog::Window {
        Reads(std::string& log, Read read) : Window(log), read(std::move(read)) {}
        void setValue(int value) override
        {
            const KvKeyframe* k = read();
            log += std::to_string(value) + "=" +
                   (k ? std::to_string(int(decimalOf(k))) : std::string("none")) + " ";
        }
        Read read;
    };
    struct Windows : WindowLog {
        std::unique_ptr<IKvSnippetProgressWindow> createWindow() override
        {
            return std::make_unique<Reads>(log, read);
        }
        Read read;
    } windows;
    // Evaluated anew at each call and not once here, because the key does not exist until the
    // script has made it.
    windows.read = [&] { return key("body", KvAttributeKind::POSX, 4); };
    kvtest::HookScope scopeWindows(&KvSetSnippetProgress, &windows);
    timeLine.partCells = {{p.part("body"), 4}};
    EXPECT_EQ(run("queuedthenprogress"), "true true true true true");
    // "500=4" means that POSX was already 4 when the value 500 arrived, and "1000=5" that the next
    // change was in place for the next value. The queue is therefore emptied before each value and
    // not only before the first.
    EXPECT_EQ(windows.log, "open 500=4 1000=5 close deleted ");
}

// A script on a thread of its own hands its queued changes to the GUI thread: the run leaves
// what it leaves on the GUI thread.
TEST_F(SnippetInterface, ARunOnItsOwnThreadLeavesWhatARunOnTheGuiThreadLeaves)
{
    struct Waiting : WindowLog {
        bool canWaitForRun() override { return true; }
        void waitForRun(const QString&, const std::function<bool()>& finished,
                        const std::function<void()>&) override
        {
            // The script's thread hands its changes to this one, so this thread must go on
            // processing events while it waits. A wait that blocked would leave the changes
            // undelivered and the run unfinished. Each round takes at most about 5 ms before
            // finished() is asked again.
            while (!finished())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            ++waits;
        }
        int waits = 0;
    } waiting;
    timeLine.partCells = {{p.part("arm"), 2}, {p.part("arm"), 6}, {p.part("arm"), 4},
                          {p.part("body"), 3}, {p.part("body"), 4}};
    for (const char* name : {"sequence", "queuedmany"}) {
        const std::string before = p.saved();
        const std::string answers = run(name);
        const std::string onGui = p.saved();
        ASSERT_TRUE(global.undo()) << name;
        {
            // Hooked in for the second run only: the first one went on the GUI thread and gave the
            // answers and the project to compare with.
            kvtest::HookScope scopeWaiting(&KvSetSnippetProgress, &waiting);
            EXPECT_EQ(run(name), answers) << name;
        }
        EXPECT_TRUE(errors.empty()) << name;
        EXPECT_EQ(p.saved(), onGui) << name;
        ASSERT_TRUE(global.undo()) << name;
        EXPECT_EQ(p.saved(), before) << name;
    }
    // One wait for each of the two names. This shows that the second runs really took the path
    // with their own thread and that the first ones did not.
    EXPECT_EQ(waiting.waits, 2);
}

TEST_F(SnippetInterface, AnEndlessMainIsStoppedAndAThrowingOneIsLoggedOnce)
{
    TimeLimit limit(500);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run("loop"), "");
    // Far above the limit of 500 ms, so a slow machine does not fail the case while a run that is
    // never stopped does.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Interrupted"), std::string::npos) << errors[0];
    // rfind with position 0 finds the text only at the very start, so this asks that the message
    // begins with it.
    EXPECT_EQ(errors[0].rfind("snippet error: edits.mjs: stopped at its time limit of 500 ms\n", 0),
              0u)
        << errors[0];

    EXPECT_EQ(run("setpos"), "true false false true") << "the engine runs again";

    // What the stopped run did stays, as one step.
    gController.SetCurrentTime(6);
    // Taken at frame 6, after "setpos" has put its key at frame 4, so the stopped run makes a new
    // key and one undo must lead back to this text.
    const std::string before = p.saved();
    const size_t steps = global.undoStack().size();
    EXPECT_EQ(run("editthenloop"), "");
    ASSERT_EQ(errors.size(), 1u);
    ASSERT_NE(key("body", KvAttributeKind::POSX, 6), nullptr);
    EXPECT_FLOAT_EQ(decimalOf(key("body", KvAttributeKind::POSX, 6)), 9.0f);
    EXPECT_EQ(global.undoStack().size(), steps + 1);
    ASSERT_TRUE(global.undo());
    EXPECT_EQ(p.saved(), before);

    EXPECT_EQ(run("throws"), "");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("main fails"), std::string::npos) << errors[0];
    LoadProgressDialogAccessor alone;
    // The call answers true although this main throws: the answer does not carry the script's
    // failure.
    EXPECT_TRUE(KvSnippetManager::getInstance()->evaluateAsync(
        folder.snippet("edits.mjs").getId(), {{"case", "throws"}}, alone, 0, 10, false));
}

TEST_F(SnippetInterface, AMainThatPassesTheMemoryCeilingIsStoppedLongBeforeItsTimeLimit)
{
    // The time limit is set so high that only the memory ceiling can end the run within the 30
    // seconds allowed below.
    TimeLimit time(40000);
    MemoryLimit memory(100);
    // A second capture beside the one inside run(), which keeps only the answers and the lines of
    // errors; the separate line about the memory ceiling is read from this one.
    kvtest::LogLines log;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run("hog"), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Interrupted"), std::string::npos) << errors[0];
    EXPECT_EQ(errors[0].rfind(
                  "snippet error: edits.mjs: stopped when it passed its memory ceiling of 100 MB\n", 0),
              0u)
        << errors[0];
    EXPECT_EQ(linesStarting(log, "snippet: stopped when it passed its memory ceiling").size(), 1u);
    EXPECT_EQ(run("setpos"), "true false false true") << "the engine runs again";
}

// The watchdog looks between the script's steps; a block asked for in one step is weighed
// before it is taken: typed arrays and buffers, then arrays and strings.
TEST_F(SnippetInterface, ABlockPastTheMemoryCeilingFailsInsideTheScriptAndSmallOnesAreTaken)
{
    TimeLimit time(40000);
    MemoryLimit memory(32);
    const struct {
        const char* name;
        int refused;
        const char* small;
    } cases[] = {
        {"bigblocks", 10, "1000 16 ababab 8 3 1 true"},
        {"bigarrays", 10, "000 2 3 a+b 01 2 56 8 abcd 4"},
        {"bigtexts", 7, R"([1,{"b":"q"},null] {"a":3} 13 a|1|b|2||2|c a+b baba xYz aaaaaa abb)"},
        {"bigraw", 3, R"(a1b\nc x5y a-b+c undefinedundefined  nullundefinedtrue)"},
    };
    for (const auto& [name, refusals, small] : cases) {
        // The script logs one "RangeError " for each block that was refused and then the results
        // of the small calls. For "bigraw" that is three times the word followed by its text, so
        // one refusal too few or too many already changes the line.
        std::string refused;
        for (int i = 0; i < refusals; ++i)
            refused += "RangeError ";
        EXPECT_EQ(run(name), refused + small);
        // The script catches the refusals itself, so none of them may show up as an error of the
        // run.
        EXPECT_TRUE(errors.empty()) << name;
        EXPECT_EQ(run("setpos"), "true false false true") << name;
    }
}

TEST_F(SnippetInterface, ATypedArrayOfOneAndAHalfGigabytesUnderTheDefaultCeilingFailsInTheScript)
{
    MemoryLimit memory(1024);
    EXPECT_EQ(run("hugebuffer"),
              "RangeError out of memory: 1610612736 bytes would pass the snippet's memory ceiling");
    EXPECT_TRUE(errors.empty());
}

// A field of the process's status in kB ("VmRSS", "VmHWM": the peak since the last reset).
long statusKb(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    // The colon belongs to the match, so a field whose name merely begins the same is passed over.
    // stol skips the blanks before the number and stops at the unit; a field that is not there
    // gives -1.
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    return -1;
}

// Texts made whole from many parts, each far past the ceiling, are refused before the peak
// passes it.
TEST_F(SnippetInterface, HugeTextsMadeOfManyPartsAreRefusedBeforeThePeakPassesTheCeiling)
{
    TimeLimit time(40000);
    MemoryLimit memory(1024);
    for (const char* name : {"hugereplace", "hugejson", "hugeraw"}) {
        // Writing 5 sets the kernel's recorded peak back to the present size, without which an
        // earlier case's peak would count here. The temporary stream is closed at the end of the
        // statement, so the reset is done before the next line reads.
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = statusKb("VmRSS");
        ASSERT_GT(before, 0);
        EXPECT_EQ(run(name), "RangeError") << name;
        EXPECT_TRUE(errors.empty()) << name;
        // Both values are in kB, so 1024 * 1024 is the ceiling of 1024 MB. What counts is the
        // growth during the run, not the size the process had before it.
        EXPECT_LT(statusKb("VmHWM") - before, 1024L * 1024) << name;
    }
}

TEST_F(SnippetInterface, AFillOfTwoHundredMillionElementsIsRefusedBeforeThePeakPassesTheCeiling)
{
    TimeLimit time(40000);
    MemoryLimit memory(1024);
    std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from here
    const long before = statusKb("VmRSS");
    // Also catches the -1 that statusKb() gives when the field could not be read, which would make
    // the difference below meaningless.
    ASSERT_GT(before, 0);
    EXPECT_EQ(run("hugefill"),
              "RangeError out of memory: 6710886400 bytes would pass the snippet's memory ceiling");
    EXPECT_TRUE(errors.empty());
    EXPECT_LT(statusKb("VmHWM") - before, 1024L * 1024);
}

// A split by a pattern, a copyWithin, JSON.parse and Object.assign hold all their elements
// on the engine's call stack, which ends the program past its end: more than the room the
// deepest call leaves is refused before the engine is called, from any depth, and the rest is
// done.
TEST_F(SnippetInterface, CallsTheEngineWouldHoldOnItsStackAreRefusedPastItsRoomAtAnyDepth)
{
    TimeLimit time(40000);
    // Eight calls that are just allowed: the first six counts lie around the limit of 30000 and
    // the last two around 15000, the two limits named in the messages further down. The eight
    // refusals in past are the answers expected beyond them.
    const std::string atLimit = "30000 29999 30001 30001 30010 30000 15001 15000 ";
    std::string past;
    for (int i = 0; i < 8; ++i)
        past += "RangeError ";
    // Builds the whole message: refused(600001, 30000) names 600001 elements and the limit of
    // 30000. The blank at the end separates it from the next answer.
    const auto refused = [](int n, int limit) {
        return "RangeError: too many at once: " + std::to_string(n) +
               " elements would pass the snippet's limit of " + std::to_string(limit) +
               " in one call ";
    };
    // The allowed and the refused calls are expected twice with the same answers, so the limits do
    // not shift with the depth of the call. The texts at the end are small calls, which must give
    // their ordinary results.
    EXPECT_EQ(run("atonce"), atLimit + past + atLimit + past + refused(600001, 30000) +
                                 refused(999999, 30000) + refused(600001, 30000) +
                                 refused(300000, 15000) +
                                 R"(a+b+ 3434 [{"a":"[,\"]"},[1,[2]]] )"
                                 R"({"0":"x","1":"y","a":1,"b":2} 40000 20001)");
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(run("setpos"), "true false false true");
}

// Methods this engine lacks stay missing, as they are without the checks in front of the
// others, and those it has give what they give there.
TEST_F(SnippetInterface, ArrayMethodsAnswerAsTheEngineItselfDoes)
{
    // An engine without the snippet's own checks serves as the measure, so the case holds whether
    // or not the engine has these methods. If flat is missing, typeof gives "undefined" and the
    // call "TypeError"; if it is there, flattening [1, [2, [3]]] gives "1,2,3".
    QJSEngine plain;
    const QString probe = QStringLiteral(
        "(() => { const tryIt = (t) => {"
        "try { return String(t()); } catch (e) { return e.name; } };"
        "return [typeof [].flat, typeof [].flatMap, tryIt(() => [1, [2, [3]]].flat(Infinity)),"
        "tryIt(() => [1, 2].flatMap((x) => [x, x])), tryIt(() => [new Array(1e7)].flat().length)]"
        ".join(' '); })()");
    const std::string expected = plain.evaluate(probe).toString().toStdString();
    EXPECT_EQ(run("missingmethods"), expected);
    EXPECT_TRUE(errors.empty());
}

// Events pumped by progress_update may carry a reload or the main window's close.
TEST_F(SnippetInterface, NoSetupOrTermDeletesTheSnippetThatIsRunning)
{
    KvSnippetManager* m = KvSnippetManager::getInstance();
    std::vector<bool> answers;
    // Fires while the script pumps events. The list stays empty if it never fires, so the
    // comparison with three values of false also proves that the calls came during the run.
    QTimer::singleShot(0, [&] { answers = {m->setup(), m->reset(), m->term()}; });
    EXPECT_EQ(run("pump"), "true");
    EXPECT_EQ(answers, std::vector<bool>({false, false, false}));
    EXPECT_EQ(folder.snippet("edits.mjs").getStatus(), KvSnippet::Ok);
}

TEST_F(SnippetInterface, AnObjectKeptFromAnEarlierRunIsAScriptErrorNotACrash)
{
    timeLine.partCells = {{p.part("arm"), 2}};
    const std::string before = p.saved();
    // In each pair the first run stores something that outlasts it and the second run tries to use
    // it. The selected cell set above is there so that "keepselected" has an object to keep.
    const std::pair<const char*, const char*> cases[] = {
        {"keep", "usekept"}, {"keepselected", "useselected"}, {"keepfunctions", "usefunctions"}};
    for (const auto& [keep, use] : cases) {
        EXPECT_EQ(run(keep), "object") << keep;
        EXPECT_EQ(run(use), "") << use;
        ASSERT_EQ(errors.size(), 1u) << use;
        // The use ends as an exception in the script, which run() reports like any other, and the
        // process goes on to the next pair.
        EXPECT_NE(errors[0].find("TypeError"), std::string::npos) << errors[0];
    }
    EXPECT_EQ(p.saved(), before) << "no kept object edited anything";
}

} // namespace

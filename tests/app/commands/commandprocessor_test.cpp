/*
 * Sends commands by name through the single dispatcher and checks what each one leaves behind: the
 * handler that ran, the recent-command log, the usage count, the Qt debug line and the log line. A
 * test first sets the fields of the fixture's host and port, which play the main window and the
 * time line, and then calls run. Handlers sit in slots shared by the whole process, so
 * HandlerScope swaps one in and hands the previous one back when it ends. A recorder is captured
 * by address in its handler and has to outlive the scope. The parametrised suite covers how a
 * clipboard name turns into the command of the focused dock.
 */
#include "dispatchtest.h"

#include "gui/commands/commandnames.h"
#include "foundation/thread/criticalsection.h"

#include <QWidget>

#include <memory>

using namespace dispatchtest;

namespace {

// Builds a distinct address per number, 0x1000 for 1 and 0x2000 for 2, that is only stored and
// compared. Nothing may dereference it, and 0 would give a null pointer.
KvPart* fakePart(int n) { return reinterpret_cast<KvPart*>(static_cast<uintptr_t>(0x1000 * n)); }

class Dispatcher : public DispatchTest {};

TEST_F(Dispatcher, AnUnknownCommandIsCountedRecordedAndAnsweredWithTheUndefinedLine)
{
    run("NoSuchCommand", "arg 1");
    EXPECT_EQ(QtDebugCapture::debugLines(), QStringList{"undefined case command : NoSuchCommand"});
    EXPECT_EQ(usageCount("NoSuchCommand"), 1);
    EXPECT_EQ(recentNames(), std::vector<std::string>{"NoSuchCommand"});
    const KvCommandElement& entry = KvCommandLog::instance()->entries().back();
    // Stops the test here if no argument was recorded, since the next lines index the first one.
    ASSERT_EQ(entry.arguments.size(), 1u);
    EXPECT_EQ(entry.arguments[0].type, "c");
    EXPECT_EQ(entry.arguments[0].value, "arg 1");
    EXPECT_NE(entry.arguments[0].address, -1);
    // The fixture saves and restores logCommand without setting it, so this relies on the option
    // being off when the test starts.
    EXPECT_FALSE(log.has(INF, "command:")) << "\"logCommand\" is off";
}

TEST_F(Dispatcher, WithLogCommandOnTheCommandLineIsLoggedAsWritten)
{
    // TearDown puts the option back, so the test need not reset it.
    KvOption::getInstance()->logCommand = true;
    run("NoSuchCommand", "some arg");
    run("AnotherUnknown");
    EXPECT_TRUE(log.has(INF, "command:NoSuchCommand arg:some arg"));
    EXPECT_TRUE(log.has(INF, "command:AnotherUnknown arg:"));
    EXPECT_EQ(recentNames(), (std::vector<std::string>{"NoSuchCommand", "AnotherUnknown"}));
    ASSERT_EQ(KvCommandLog::instance()->entries().size(), 2u);
    EXPECT_TRUE(KvCommandLog::instance()->entries().back().arguments.empty())
        << "an empty argument is not recorded";
}

TEST_F(Dispatcher, HandlersEndCompletedCancelledOrUnhandled)
{
    KvOption::getInstance()->logCommand = true;
    Recorder done, cancelled, unhandled;
    // The recorders are declared before the scopes, so the scopes end first and no registered
    // handler is left pointing at a dead recorder.
    HandlerScope a("Save", done.handler());
    HandlerScope b("SaveAs", cancelled.handler(KvCommandResult::cancelled));
    HandlerScope c("About", unhandled.handler(KvCommandResult::unhandled));
    run("Save");
    run("SaveAs");
    run("About");
    EXPECT_EQ(done.ran, std::vector<std::string>{"Save"});
    EXPECT_EQ(cancelled.ran, std::vector<std::string>{"SaveAs"});
    EXPECT_EQ(unhandled.ran, std::vector<std::string>{"About"});
    EXPECT_TRUE(log.has(INF, "command:Save arg:"));
    EXPECT_FALSE(log.has(INF, "command:SaveAs")) << "a cancelled handler writes no line";
    EXPECT_TRUE(log.has(INF, "command:About arg:"));
    // An unhandled result gets the same debug line as an unknown name, although the handler did
    // run. Save and SaveAs add none.
    EXPECT_EQ(QtDebugCapture::debugLines(), QStringList{"undefined case command : About"});
    // Recording and counting do not depend on the result: even the cancelled SaveAs is in both.
    EXPECT_EQ(recentNames(), (std::vector<std::string>{"Save", "SaveAs", "About"}));
    EXPECT_EQ(usageCount("SaveAs"), 1);
}

TEST_F(Dispatcher, AHandlerMayReplaceTheArgumentThatTheLogLineShows)
{
    KvOption::getInstance()->logCommand = true;
    // The context arrives by reference, and the log line is written from it after the handler
    // returns. The command is run with no argument, so the path in the line can only come from the
    // handler.
    HandlerScope open("OpenProject", [](KvCommandContext& c) {
        c.argument = "/projects/opened.kvpj";
        return KvCommandResult::completed;
    });
    run("OpenProject");
    EXPECT_TRUE(log.has(INF, "command:OpenProject arg:/projects/opened.kvpj"));
}

TEST_F(Dispatcher, EveryNameHasASlotThatLogsAndDoesNothingUntilAHandlerIsRegistered)
{
    for (const char* name : KvDispatchedCommandNames())
        EXPECT_TRUE(qtliblayer::KvCommandProcessor::hasHandler(name)) << name;
    EXPECT_FALSE(qtliblayer::KvCommandProcessor::hasHandler("CutFile"));
    EXPECT_FALSE(qtliblayer::KvCommandProcessor::hasHandler(""));

    // The installed handler is set aside, so that the name shows its built-in slot.
    HandlerScope builtIn("LoZoomIn", nullptr);
    run("LoZoomIn");
    EXPECT_TRUE(log.has(DBG, "command LoZoomIn: no handler registered yet"));
    EXPECT_TRUE(QtDebugCapture::debugLines().isEmpty()) << "a slot is not an unknown name";
    EXPECT_EQ(usageCount("LoZoomIn"), 1);

    Recorder r;
    {
        // When this inner scope ends, it registers whatever setHandler returned for the built-in
        // slot. The recorder staying at one run afterwards shows that the slot answers again.
        HandlerScope scope("LoZoomIn", r.handler());
        run("LoZoomIn");
    }
    EXPECT_EQ(r.ran.size(), 1u);
    run("LoZoomIn");
    EXPECT_EQ(r.ran.size(), 1u) << "the null registration brought the slot back";
    EXPECT_TRUE(qtliblayer::KvCommandProcessor::hasHandler("LoZoomIn"));
}

TEST_F(Dispatcher, TheLoggingSlotIsNoHandlerOfItsOwn)
{
    // hasHandler is also true for a name that has just the built-in logging slot, while
    // hasOwnHandler is true only once a real handler is registered. The nested scopes walk
    // LoZoomIn through slot, recorder, slot and finally the installed handler.
    EXPECT_TRUE(qtliblayer::KvCommandProcessor::hasOwnHandler("TEST_PrintRecentCommandLog"));
    EXPECT_FALSE(qtliblayer::KvCommandProcessor::hasOwnHandler(""));
    EXPECT_FALSE(qtliblayer::KvCommandProcessor::hasOwnHandler("CutFile"));
    {
        HandlerScope builtIn("LoZoomIn", nullptr);
        EXPECT_TRUE(qtliblayer::KvCommandProcessor::hasHandler("LoZoomIn"));
        EXPECT_FALSE(qtliblayer::KvCommandProcessor::hasOwnHandler("LoZoomIn"));
        Recorder r;
        {
            HandlerScope scope("LoZoomIn", r.handler());
            EXPECT_TRUE(qtliblayer::KvCommandProcessor::hasOwnHandler("LoZoomIn"));
        }
        EXPECT_FALSE(qtliblayer::KvCommandProcessor::hasOwnHandler("LoZoomIn"))
            << "the logging slot handed back is still the logging slot";
    }
    EXPECT_TRUE(qtliblayer::KvCommandProcessor::hasOwnHandler("LoZoomIn")) << "the install's handler is back";
}

TEST_F(Dispatcher, AHandlerForANameOutsideTheVocabularyIsRemovedByTheNullRegistration)
{
    Recorder r;
    {
        // CutFile has no built-in slot to fall back on, so ending this scope removes the name
        // altogether instead of restoring a logging slot.
        HandlerScope scope("CutFile", r.handler());
        run("CutFile");
    }
    run("CutFile");
    EXPECT_EQ(r.ran.size(), 1u);
    // Just one line for two runs: the first reached the recorder, and the second found nothing
    // registered.
    EXPECT_EQ(QtDebugCapture::debugLines(), QStringList{"undefined case command : CutFile"});
    EXPECT_FALSE(qtliblayer::KvCommandProcessor::hasHandler("CutFile"));
}

TEST_F(Dispatcher, TheRecentCommandLogPrintsItselfIntoTheLog)
{
    run("Save");
    run("TEST_PrintRecentCommandLog");
    EXPECT_TRUE(log.has(INF, "[TEST] Print recent command log"));
    // The printing command is recorded before its handler runs, so it lists itself last. Both
    // names stand in one log entry, separated by line breaks.
    EXPECT_TRUE(log.has(DBG, "command 'Save'\ncommand 'TEST_PrintRecentCommandLog'\n"));
}

// One row of the alias table: the dock state, the name sent and the name expected to run. The
// label becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct AliasCase {
    const char* label;
    KvActiveDock dock;
    const char* command;
    const char* runs; // "" for the empty name
};

class Aliases : public DispatchTest, public ::testing::WithParamInterface<AliasCase> {};

TEST_P(Aliases, TheClipboardNamesBecomeTheCommandOfTheFocusedPanel)
{
    const AliasCase& c = GetParam();
    host.dock = c.dock;
    Recorder r;
    // A scope can be neither copied nor moved, so the vector holds it through a pointer. Each name
    // is registered once here, so the order in which the vector destroys the scopes does not
    // matter.
    std::vector<std::unique_ptr<HandlerScope>> scopes;
    for (const char* name : {"Cut", "Copy", "Paste", "Delete", "CopyKeyframe", "CopyPart",
                             "DeleteAnimation", "DeleteSequence", "DeleteFile", "PasteKeyframe",
                             "CeDeleteKeyframe", "CeCopyKeyframe", "DeletePart", "DeleteCell",
                             "ZoomIn", "LoZoomIn"})
        scopes.push_back(std::make_unique<HandlerScope>(name, r.handler()));
    run(c.command);
    QString command = c.command;
    // Asks for the translation directly as well, to show that it agrees with what run did and
    // leaves its argument unchanged.
    EXPECT_EQ(qtliblayer::KvCommandProcessor::getInstance()->translateAliasCommand(command),
              QString(c.runs));
    EXPECT_EQ(command, QString(c.command)) << "the argument stays as it was";
    // The log and the count carry the translated name, not the one sent: Copy on the time line's
    // chart is recorded as CopyKeyframe.
    EXPECT_EQ(recentNames(), std::vector<std::string>{c.runs});
    EXPECT_EQ(usageCount(c.runs), 1);
    // A clipboard name with no meaning in the focused dock, such as Cut on an animation, is not
    // dropped. It goes on as the empty name, is recorded and counted, and ends in the undefined
    // line without reaching a handler.
    if (*c.runs) {
        EXPECT_EQ(r.ran, std::vector<std::string>{c.runs});
        EXPECT_TRUE(QtDebugCapture::debugLines().isEmpty());
    } else {
        EXPECT_TRUE(r.ran.empty());
        EXPECT_EQ(QtDebugCapture::debugLines(), QStringList{"undefined case command : "});
    }
}

using D = KvCommandDock;
using P = KvTimeLinePress;
using I = KvProjectTreeItem;

// The dock decides first, and only then its own detail. On the time line, Copy becomes
// CopyKeyframe after a press on the chart and CopyPart after one on the tree, but stays Copy for
// the slider or no press. The project tree goes by the selected item and ignores the press: the
// animation row has a chart press and still yields DeleteAnimation. With no known dock, Copy stays
// Copy even with both details set. ZoomIn and CopyKeyframe pass through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Dispatcher, Aliases,
    ::testing::Values(
        AliasCase{"TimeLineChartCopy", {D::timeLine, P::chart, I::none}, "Copy", "CopyKeyframe"},
        AliasCase{"TimeLineTreeCopy", {D::timeLine, P::tree, I::none}, "Copy", "CopyPart"},
        AliasCase{"TimeLineSliderCopy", {D::timeLine, P::slider, I::none}, "Copy", "Copy"},
        AliasCase{"TimeLineNoPressCopy", {D::timeLine, P::none, I::none}, "Copy", "Copy"},
        AliasCase{"ProjectTreeAnimationDelete", {D::projectTree, P::chart, I::animation},
                  "Delete", "DeleteAnimation"},
        AliasCase{"ProjectTreeAnimationCut", {D::projectTree, P::none, I::animation}, "Cut", ""},
        AliasCase{"ProjectTreeSequenceDelete", {D::projectTree, P::none, I::sequence}, "Delete",
                  "DeleteSequence"},
        AliasCase{"ProjectTreeFileDelete", {D::projectTree, P::none, I::file}, "Delete",
                  "DeleteFile"},
        AliasCase{"ProjectTreeImageDelete", {D::projectTree, P::none, I::other}, "Delete", ""},
        AliasCase{"ProjectTreeNoSelectionPaste", {D::projectTree, P::none, I::none}, "Paste",
                  ""},
        AliasCase{"CurveEditorPaste", {D::curveEditor, P::none, I::none}, "Paste",
                  "PasteKeyframe"},
        AliasCase{"CurveEditorDelete", {D::curveEditor, P::none, I::none}, "Delete",
                  "CeDeleteKeyframe"},
        AliasCase{"CurveEditorCopy", {D::curveEditor, P::none, I::none}, "Copy",
                  "CeCopyKeyframe"},
        AliasCase{"LayoutDelete", {D::layout, P::none, I::none}, "Delete", "DeletePart"},
        AliasCase{"CellListDelete", {D::cellList, P::none, I::none}, "Delete", "DeleteCell"},
        AliasCase{"CellListCopy", {D::cellList, P::none, I::none}, "Copy", ""},
        AliasCase{"OtherDockCopy", {D::none, P::chart, I::animation}, "Copy", "Copy"},
        AliasCase{"LayoutZoomIn", {D::layout, P::none, I::none}, "ZoomIn", "ZoomIn"},
        AliasCase{"CurveEditorZoomIn", {D::curveEditor, P::none, I::none}, "ZoomIn", "ZoomIn"},
        AliasCase{"TimeLineChartCopyKeyframe", {D::timeLine, P::chart, I::none}, "CopyKeyframe",
                  "CopyKeyframe"}),
    [](const ::testing::TestParamInfo<AliasCase>& info) { return info.param.label; });

TEST_F(Dispatcher, BeforeTheMainWindowExistsNoNameIsTranslated)
{
    host.mainWindow = false;
    // This state would turn Copy into CopyKeyframe if the window existed, so a plain Copy proves
    // that the window is checked first.
    host.dock = {KvCommandDock::timeLine, KvTimeLinePress::chart, KvProjectTreeItem::none};
    Recorder r;
    HandlerScope copy("Copy", r.handler());
    run("Copy");
    EXPECT_EQ(r.ran, std::vector<std::string>{"Copy"});
}

TEST_F(Dispatcher, DuringABackupOrATreeRebuildACommandLeavesNoTrace)
{
    KvOption::getInstance()->logCommand = true;
    Recorder r;
    HandlerScope save("Save", r.handler());
    // Gives the otherwise unknown name a handler too, so that an empty recorder means something
    // for both commands.
    HandlerScope unknownLike("NoSuchCommand", r.handler());
    for (int which = 0; which < 2; ++which) {
        // The first pass sets only the backup flag and the second only the rebuild flag, so each
        // has to block on its own.
        host.backupBusy = which == 0;
        host.treeRebuilding = which == 1;
        run("Save", "x");
        run("NoSuchCommand");
    }
    EXPECT_TRUE(r.ran.empty());
    EXPECT_TRUE(recentNames().empty());
    EXPECT_TRUE(KvCommandUsageCounts().empty());
    EXPECT_TRUE(QtDebugCapture::debugLines().isEmpty());
    EXPECT_FALSE(log.has(INF, "command:"));
    // The command is turned away before the time line's selection is read.
    EXPECT_EQ(port.timeLine.reads, 0);
}

TEST_F(Dispatcher, InManualWeightModeTheEightClipboardNamesLeaveNoTrace)
{
    KvOption::getInstance()->logCommand = true;
    KvOption::getInstance()->layoutViewSettings.manualWeight = true;
    // With this dock Copy would translate to CopyKeyframe, which is not among the dropped names.
    // That it still leaves no trace shows the name is tested as sent, before translation.
    host.dock = {KvCommandDock::timeLine, KvTimeLinePress::chart, KvProjectTreeItem::none};
    Recorder r;
    std::vector<std::unique_ptr<HandlerScope>> scopes;
    const std::vector<std::string> dropped{"Cut",     "Copy",     "Paste",     "Delete",
                                           "CutPart", "CopyPart", "PastePart", "DeletePart"};
    for (const char* name : {"Cut", "Copy", "Paste", "Delete", "CutPart", "CopyPart", "PastePart",
                             "DeletePart", "DeleteKeyframe", "CopyKeyframe", "Undo"})
        scopes.push_back(std::make_unique<HandlerScope>(name, r.handler()));
    for (const std::string& name : dropped)
        run(QString::fromStdString(name));
    EXPECT_TRUE(r.ran.empty());
    EXPECT_TRUE(recentNames().empty());
    EXPECT_TRUE(KvCommandUsageCounts().empty());
    EXPECT_FALSE(log.has(INF, "command:"));

    run("CopyKeyframe");
    run("Undo");
    EXPECT_EQ(r.ran, (std::vector<std::string>{"CopyKeyframe", "Undo"}))
        << "other names still run";
}

TEST_F(Dispatcher, TheHandlerGetsTheSnapshotTakenOnceAndCopiesOfItsContainers)
{
    port.timeLine.active = fakePart(1);
    port.timeLine.tree = {fakePart(1), fakePart(2)};
    port.timeLine.chart = {{fakePart(3), 4}, {fakePart(3), 5}};
    host.canvas = reinterpret_cast<LayoutCore*>(0x4000);
    QWidget target;
    int calls = 0;
    HandlerScope step("AnimeStepForward", [&](KvCommandContext& c) {
        ++calls;
        EXPECT_EQ(c.target, &target);
        EXPECT_EQ(c.argument, "3");
        EXPECT_EQ(c.command, "AnimeStepForward");
        EXPECT_EQ(c.project, nullptr);
        EXPECT_EQ(c.canvas, reinterpret_cast<LayoutCore*>(0x4000));
        EXPECT_EQ(c.selection->activePart, fakePart(1));
        // Kept so that the handler can refill the live chart before it returns; otherwise the
        // second of the five runs would find no cells.
        const auto chart = port.timeLine.chart;
        port.timeLine.chart.clear(); // the time line changes while the handler runs
        EXPECT_EQ(c.treeParts(), (std::list<KvPart*>{fakePart(1), fakePart(2)}));
        EXPECT_EQ(c.chartParts(), chart) << "copies of the snapshot, not of the live selection";
        EXPECT_TRUE(c.treeAttrs().empty());
        EXPECT_TRUE(c.chartAttrs().empty());
        // The time line fills in only parts, so the attribute pointer stays null while treeAttrs
        // above still gives an empty container.
        EXPECT_EQ(c.selection->treeAttrSelection, nullptr) << "absent stays absent";
        // chartParts hands out the context's own working copy, so clearing it lasts for this call
        // while the snapshot keeps its two cells.
        c.chartParts().clear();
        EXPECT_TRUE(c.chartParts().empty()) << "a consumed copy stays consumed";
        EXPECT_EQ(c.selection->chartPartSelection->size(), 2u) << "the copies are the handler's";
        port.timeLine.chart = chart;
        return KvCommandResult::completed;
    });
    for (int i = 0; i < 5; ++i)
        run("AnimeStepForward", "3", &target);
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(port.timeLine.reads, 5) << "one snapshot per command, repeats alike";
    EXPECT_EQ(usageCount("AnimeStepForward"), 5);
}

TEST_F(Dispatcher, AHandlerMayRunFurtherCommands)
{
    // Depths are taken relative to this value, so a lock already held around the test does not
    // matter.
    const int32_t outside = KvCriticalSection::m_iLock;
    std::vector<int32_t> depths;
    HandlerScope open("OpenSoundListFile", [&](KvCommandContext&) {
        depths.push_back(KvCriticalSection::m_iLock - outside);
        return KvCommandResult::completed;
    });
    HandlerScope create("NewSoundListFile", [&](KvCommandContext& c) {
        depths.push_back(KvCriticalSection::m_iLock - outside);
        // Runs a second command from inside the first. The outer context must not be overwritten,
        // and the depth goes from 1 to 2.
        qtliblayer::KvCommandProcessor::getInstance()->OnCommand(c.target, "OpenSoundListFile",
                                                                 "made.kvse");
        EXPECT_EQ(c.command, "NewSoundListFile") << "each call keeps its own context";
        return KvCommandResult::completed;
    });
    run("NewSoundListFile");
    EXPECT_EQ(depths, (std::vector<int32_t>{1, 2})) << "each call marks a nested scope";
    EXPECT_EQ(KvCriticalSection::m_iLock, outside);
    // The outer name comes first because a command is recorded before its handler runs.
    EXPECT_EQ(recentNames(), (std::vector<std::string>{"NewSoundListFile", "OpenSoundListFile"}));
    // The nested command takes its own snapshot and does not reuse the outer one.
    EXPECT_EQ(port.timeLine.reads, 2);
}

} // namespace

/*
 * Runs task lists given as JSON through KvTaskProcess and checks the code returned, the lines
 * logged and the globals left behind: the controller's project, the current project and the undo
 * buffers. Those globals outlive a single run, so one list can open a project and a later one in
 * the same test can export or close it. The fixture deletes whatever project is current after each
 * test. One test puts a window and a command handler of its own in place and takes both away
 * again.
 */
#include "app/shell/tasks/taskprocess.h"

#include "gui/commands/command.h"
#include "gui/commands/commandlog.h"
#include "app/commands/commandprocessor.h"
#include "edit/controllers/controller.h"
#include "app/shell/tasks/taskfileparser.h"
#include "edit/undo/undobuffermanager.h"
#include "gui/widgets/mainwindowhook.h"
#include "foundation/files/path.h"
#include "model/project/project.h"
#include "support/loglines.h"
#include "support/testenv.h"
#include "support/wholefile.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

class TaskProcess : public ::testing::Test {
protected:
    // Also runs after tests that opened nothing or already closed their project, so the call has
    // to cope with no project being current.
    void TearDown() override { KvDeleteCurrentProject(); }

    // Parses the list and executes it at once, returning the code of the whole list. A parse
    // failure is only recorded, because the fatal gtest assertions cannot be used in a function
    // that returns a value; execution then goes on with the tasks read so far.
    int run(const std::string& json)
    {
        KvTaskFileParser list;
        EXPECT_TRUE(list.createFromString(json)) << json;
        return KvTaskProcess(&list).execute();
    }
    bool logged(const std::string& line) const
    {
        return std::find(log.lines.begin(), log.lines.end(), line) != log.lines.end();
    }
    // Index of the first line equal to the text, or the number of lines if there is none. A caller
    // must check it against the size before indexing.
    size_t position(const std::string& line) const
    {
        return static_cast<size_t>(std::find(log.lines.begin(), log.lines.end(), line) - log.lines.begin());
    }
    // A copy of the small project (a cell map and an animation pack), in a folder of its own.
    static std::string projectCopy()
    {
        // Each call makes its own folder, so two calls in one test give two separate projects.
        const std::string dir = kvtest::makeTempDir("project");
        for (const char* name : {"game.kvpj", "hero.kvce", "ui.kvce", "hero.kvae", "sheet.png"})
            kvtest::writeFile(dir + "/" + name, kvtest::readFile(kvtest::fixture(std::string("shell/") + name)));
        return dir + "/game.kvpj";
    }
    // The path goes into the JSON as it is, without escaping, so it must hold no quotes or
    // backslashes.
    static std::string openTask(const std::string& path)
    {
        return R"({"command":"open_project","args":{"filePath":")" + path + R"("}})";
    }

    // Gathers the lines of the whole test and is not emptied between runs: logged() also finds
    // what an earlier run() wrote.
    kvtest::LogLines log;
};

} // namespace

TEST_F(TaskProcess, AnEmptyListDoesNothing)
{
    EXPECT_EQ(run(R"({"version":1,"tasks":[]})"), 0);
    // Not even a heading or version line is logged for an empty list.
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(TaskProcess, TheListGivesTheResultOfTheLastFailingTask)
{
    const std::string missing = kvtest::makeTempDir("none") + "/none.kvpj";
    // The two closes succeed after the failed open, and the result remains -1: a later success
    // does not wipe out a failure.
    EXPECT_EQ(run(R"({"version":1,"tasks":[)" + openTask(missing) +
                  R"(,{"command":"close_project","args":{}},{"command":"close_project","args":{}}]})"),
              -1);
    EXPECT_TRUE(logged("3:Not found .kvpj file. " + missing));
    // The unknown command gives 1 and the open after it -1; the list returns -1, so the last
    // failure wins, not the first.
    EXPECT_EQ(run(R"({"version":1,"tasks":[{"command":"nothing","args":{}},)" + openTask(missing) +
                  R"(,{"command":"close_project","args":{}}]})"),
              -1);
    EXPECT_TRUE(logged("3:Unrecognized command."));
    // An empty command name fails with 1, as an unknown one does.
    EXPECT_EQ(run(R"({"version":1,"tasks":[{"command":"","args":{}}]})"), 1);
}

TEST_F(TaskProcess, ANewerListVersionWarnsAndStillRuns)
{
    EXPECT_EQ(run(R"({"version":2,"tasks":[{"command":"close_project","args":{}}]})"), 0);
    EXPECT_TRUE(logged("2:This task might not be able to run correctly due to unknown file version -> 2."));
    EXPECT_TRUE(logged("1:command: close_project"));
}

TEST_F(TaskProcess, OpenWithoutAPathOrFileFails)
{
    EXPECT_EQ(run(R"({"version":1,"tasks":[{"command":"open_project","args":{}}]})"), -1);
    EXPECT_TRUE(logged("3:No 'filePath' in arguments."));
    // The "@testdata:" prefix is replaced by a relative folder and the result made a full path.
    // The path is logged before the missing file ends the task with -1.
    EXPECT_EQ(run(R"({"version":1,"tasks":[{"command":"open_project","args":{"filePath":"@testdata:x.kvpj"}}]})"),
              -1);
    const std::string expected = KvPath::getFullPath("../../../../../../../../sampledata/x.kvpj");
    EXPECT_TRUE(logged("1:Project path: " + expected));
}

TEST_F(TaskProcess, OpenMakesTheProjectCurrentEverywhereAndCloseClearsIt)
{
    const std::string path = projectCopy();
    EXPECT_EQ(run(R"({"version":1,"tasks":[)" + openTask(path) + "]}"), 0);
    KvProject* project = gController.getProject();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(getCurrentKvProject(), project);
    // No line may begin with "3:", the prefix the failing tasks log their messages with.
    EXPECT_TRUE(std::none_of(log.lines.begin(), log.lines.end(),
                             [](const std::string& l) { return l.rfind("3:", 0) == 0; }));
    // Two cell maps, their image and the animation pack.
    EXPECT_EQ(project->getResources().size(), 4u);
    // The editor's services exist on this road too: edits reach real undo buffers.
    KvFileObject* file = project->getResources().begin()->second;
    ASSERT_TRUE(KvUndoBufferManager::exists());
    // Also makes sure that a buffer exists for this file, without which the check after the second
    // opening would prove nothing.
    ASSERT_NE(KvUndoBufferManager::getBuffer(file), nullptr);
    // Opening another project replaces this one.
    EXPECT_EQ(run(R"({"version":1,"tasks":[)" + openTask(projectCopy()) + "]}"), 0);
    EXPECT_NE(gController.getProject(), nullptr);
    EXPECT_EQ(getCurrentKvProject(), gController.getProject());
    KvFileObject* second = gController.getProject()->getResources().begin()->second;
    ASSERT_NE(KvUndoBufferManager::getBuffer(second), nullptr);
    // The first project is gone by now, so file is a dangling pointer, used only as the key to
    // look up and not dereferenced.
    EXPECT_FALSE(KvUndoBufferManager::isExistBuffer(file));
    EXPECT_EQ(run(R"({"version":1,"tasks":[{"command":"close_project","args":{}}]})"), 0);
    EXPECT_EQ(gController.getProject(), nullptr);
    EXPECT_EQ(getCurrentKvProject(), nullptr);
    // No buffer is left naming a file of the deleted project.
    EXPECT_FALSE(KvUndoBufferManager::isExistBuffer(second));
}

// The end of a run without a window clears every global that names the project, as a close
// does, and leaves the project itself whole to the process's end.
TEST_F(TaskProcess, TheProjectLeftToTheProcessEndIsNamedByNothing)
{
    EXPECT_EQ(run(R"({"version":1,"tasks":[)" + openTask(projectCopy()) + "]}"), 0);
    KvProject* project = gController.getProject();
    ASSERT_NE(project, nullptr);
    // Unlike after a close, this pointer and project stay valid to the end of the test, as the
    // project is given up but not deleted.
    KvFileObject* file = project->getResources().begin()->second;
    ASSERT_NE(KvUndoBufferManager::getBuffer(file), nullptr);
    KvLeaveCurrentProjectToProcessEnd();
    EXPECT_EQ(gController.getProject(), nullptr);
    EXPECT_EQ(getCurrentKvProject(), nullptr);
    EXPECT_FALSE(KvUndoBufferManager::isExistBuffer(file));
    // Not taken apart: its files are all still there.
    EXPECT_EQ(project->getResources().size(), 4u);
    // Nothing is left for the next run to delete.
    KvLeaveCurrentProjectToProcessEnd();
    // With the globals cleared, neither a second call nor a delete finds the project, so it cannot
    // be deleted behind the pointer held here.
    KvDeleteCurrentProject();
    EXPECT_EQ(gController.getProject(), nullptr);
}

TEST_F(TaskProcess, AProjectThatFailsToLoadLeavesNothingCurrent)
{
    const std::string path = kvtest::makeTempDir("broken") + "/broken.kvpj";
    // Well-formed XML with the root element of a cell map instead of a project: the file is found
    // but does not load, which gives -2 where a missing file gives -1.
    kvtest::writeFile(path, "<?xml version=\"1.0\"?>\n<KelvoraCellMap version=\"1.00.00\"/>\n");
    EXPECT_EQ(run(R"({"version":1,"tasks":[)" + openTask(path) + "]}"), -2);
    EXPECT_EQ(gController.getProject(), nullptr);
    EXPECT_EQ(getCurrentKvProject(), nullptr);
    // The load's progress bar is shown again afterwards.
    EXPECT_TRUE(KvProject::saveLoadProgressBarVisibility());
}

TEST_F(TaskProcess, ExportWithoutAProjectFails)
{
    // The close makes sure that no project is current. The 1 comes from the export; an unknown
    // command returns the same code, so the log line is what tells them apart.
    EXPECT_EQ(run(R"({"version":1,"tasks":[{"command":"close_project","args":{}},)"
                  R"({"command":"export_project_with_version","args":{}}]})"),
              1);
    EXPECT_TRUE(logged("3:No project opened."));
}

TEST_F(TaskProcess, ExportRefusesUnknownVersionsAndBadFolders)
{
    const std::string open = openTask(projectCopy());
    EXPECT_EQ(run(R"({"version":1,"tasks":[)" + open +
                  R"(,{"command":"export_project_with_version","args":{"destVersion":"v9_9"}}]})"),
              2);
    EXPECT_TRUE(logged("3:Unknown dest version: v9_9. e.g.'v5_8', 'v4_2' etc..."));
    // This list opens nothing: it relies on the project that the run above left current, as does
    // the next one. Without it the export would end with 1 before looking at the version.
    EXPECT_EQ(run(R"({"version":1,"tasks":[{"command":"export_project_with_version","args":{"destVersion":"num"}}]})"),
              2);
    // The version is accepted here, so the task gets as far as the folder, where the "|" stops it
    // with 3. Both values are logged before the refusal.
    EXPECT_EQ(run(R"({"version":1,"tasks":[{"command":"export_project_with_version",)"
                  R"("args":{"destVersion":"v4_2","outputFolder":"out|put"}}]})"),
              3);
    EXPECT_TRUE(logged("1:Output version: v4_2"));
    EXPECT_TRUE(logged("1:Output folder: out|put"));
    EXPECT_TRUE(logged("3:Found an invalid character in the path."));
}

TEST_F(TaskProcess, ExportHandsTheFlagsOverAndReportsTheOutcome)
{
    const std::string folder = kvtest::makeTempDir("exported");
    EXPECT_EQ(run(R"({"version":1,"tasks":[)" + openTask(projectCopy()) + "]}"), 0);
    // The flags keep one byte: 256 is off, 1.5 (a float) is not 0 but its low byte is.
    const int result = run(R"({"version":1,"tasks":[{"command":"export_project_with_version","args":{)"
                           R"("destVersion":"v6_0","outputFolder":")" + folder + R"(",)"
                           R"("removeSetup":256,"createKVWFile":false,"saveKVWFileAsUTF8":1,)"
                           R"("zRotCurveParamAsRadian":0,"reverseZRotSignForNegativeScale":true,)"
                           R"("openOutputFolder":false}}]})");
    // The settings are logged as one block in a fixed order, so each is checked by its distance
    // from the version line.
    const size_t start = position("1:Output version: v6_0");
    // Covers a missing version line as well: position() then gives the size itself, and the test
    // stops before indexing past the end.
    ASSERT_LT(start + 6, log.lines.size());
    EXPECT_EQ(log.lines[start + 1], "1:Output folder: " + folder);
    // 256 is 0x100, whose low byte is 0, so the flag reads as off although the number is not zero.
    EXPECT_EQ(log.lines[start + 2], "1:Remove Setup: No");
    EXPECT_EQ(log.lines[start + 3], "1:Create KVW file: No");
    EXPECT_EQ(log.lines[start + 4], "1:Save KVW file as UTF8: Yes");
    EXPECT_EQ(log.lines[start + 5], "1:zRotCurveParamAsRadian: No");
    EXPECT_EQ(log.lines[start + 6], "1:reverseZRotSignForNegativeScale: Yes");
    // Success or the export's failures, never both.
    if (result == 0) {
        EXPECT_TRUE(logged("1:Success"));
    } else {
        EXPECT_EQ(result, 4);
        EXPECT_FALSE(logged("1:Success"));
        EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [](const std::string& l) {
            return l.rfind("2:Failure (s) ", 0) == 0;
        }));
    }
    // The project itself stays current and open.
    EXPECT_NE(gController.getProject(), nullptr);
}

// The name is known, so the refusal has its own message instead of "Unrecognized command.", though
// the code is 1 in both cases.
TEST_F(TaskProcess, TheTestTaskNeedsTheWindow)
{
    EXPECT_EQ(run(R"({"version":1,"tasks":[{"command":"test","args":{}}]})"), 1);
    EXPECT_TRUE(logged("3:The task \"test\" needs the main window; it is not run without one."));
}

TEST_F(TaskProcess, WithGuiOpenGoesThroughTheOpenProjectCommand)
{
    QWidget window;
    // The global now points to a local widget, so it has to be set back to null before this test
    // returns.
    KvSetMainWindowWidget(&window);
    std::vector<std::pair<QWidget*, QString>> calls;
    // setHandler returns the handler it replaces, kept to be put back at the end. The new one
    // refers to the local calls, so it must not stay registered beyond this test.
    const KvCommandHandler previous = qtliblayer::KvCommandProcessor::setHandler(
        QStringLiteral("OpenProject"), [&](KvCommandContext& context) {
            calls.emplace_back(context.target, context.argument);
            return KvCommandResult::completed;
        });
    const std::string path = projectCopy();
    // The number 1 serves as a true flag here, since any nonzero number does.
    const std::string list = R"({"version":1,"tasks":[{"command":"open_project","args":{"filePath":")" +
                             path + R"(","withGUI":1}}]})";
    EXPECT_EQ(run(list), 0);
    ASSERT_EQ(calls.size(), 1u);
    // The command is aimed at the main window and gets the project's path as its argument.
    EXPECT_EQ(calls[0].first, &window);
    EXPECT_EQ(calls[0].second, QString::fromStdString(path));
    // The task opens nothing itself: that is the command's work.
    EXPECT_EQ(gController.getProject(), nullptr);

    // A disabled command runs nothing and fails the task.
    KvCommand* command = gCommandController.getCommand(QStringLiteral("OpenProject"));
    // The same list now returns 1 and the count of calls stays at 1, so the handler was not
    // reached. The command is shared by the process, hence it is enabled again afterwards.
    command->setEnable(false);
    EXPECT_EQ(run(list), 1);
    EXPECT_EQ(calls.size(), 1u);
    command->setEnable(true);
    qtliblayer::KvCommandProcessor::setHandler(QStringLiteral("OpenProject"), previous);
    KvSetMainWindowWidget(nullptr);
}

TEST_F(TaskProcess, EachTaskIsPushedOntoTheRecentCommandLog)
{
    // The log is one instance for the whole process and may hold entries of earlier tests, so
    // growth and the last entries are checked, not the full contents.
    const size_t before = KvCommandLog::instance()->entries().size();
    EXPECT_EQ(run(R"({"version":1,"tasks":[{"command":"close_project","args":{}},)"
                  R"({"command":"nothing","args":{}}]})"),
              1);
    const auto& entries = KvCommandLog::instance()->entries();
    // Keeps size() - 2 below from wrapping around, as the size is unsigned.
    ASSERT_GE(entries.size(), 2u);
    // The growth by two is expected only if both entries fit under the maximum; otherwise just the
    // last two names are compared.
    if (before + 2 <= static_cast<size_t>(KvCommandLog::instance()->maximum())) {
        EXPECT_EQ(entries.size(), before + 2);
    }
    EXPECT_EQ(entries[entries.size() - 2].name, "close_project");
    // The unknown command is logged like the other, although its task fails and makes the list
    // return 1.
    EXPECT_EQ(entries.back().name, "nothing");
}

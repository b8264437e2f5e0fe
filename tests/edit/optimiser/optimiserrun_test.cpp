// The optimiser run: one project or a folder of them, the counts it keeps, the caption and
// lines it gives the progress dialog, and where folder mode puts each project.

#include "edit/optimiser/optimiserrun.h"

#include "optimisertestsupport.h"
#include "support/wholefile.h"

#include "foundation/files/path.h"
#include "foundation/qtsupport/guistring.h"
#include "model/project/filesethooks.h"
#include "foundation/log/log.h"

#include <algorithm>
#include <set>

namespace opttest {
namespace {

// Calls the thread procedure directly and reads what it leaves behind: the counts in the record
// and the texts in the accessor. Both members last for the whole test, so the accessor shows the
// latest run.
class OptimiserRun : public OptimiserTest {
protected:
    // The address of the record travels as a long, so a long has to be as wide as a pointer. Each
    // call starts with a new record and so with fresh counts.
    KvOptimizerRun run(KvProjectOptimizerOption option)
    {
        KvOptimizerRun record;
        record.optimizer = &optimizer;
        record.option = option;
        OptimizeProjectThreadProc(accessor, reinterpret_cast<long>(&record));
        return record;
    }
    std::string converting() const { return KvGUIStringArgs("ProgressDialogProcessConverting") + "... "; }

    KvProjectOptimizer optimizer;
    LoadProgressDialogAccessor accessor;
};

TEST_F(OptimiserRun, FolderModeGivesEachProjectAmongOthersAFolderOfItsOwn)
{
    struct Case {
        std::vector<std::string> in;
        std::vector<std::string> out;
    };
    // Projects that share a folder are each given one named after them, while s/c.kvpj, alone in
    // its folder, stays where it is. In the last case a.kvpj would take /out/a, which the input
    // folder a needs, so it gets a_0.
    const std::vector<Case> cases = {
        {{"a.kvpj", "b.kvpj", "s/c.kvpj"}, {"/out/a/a.kvpj", "/out/b/b.kvpj", "/out/s/c.kvpj"}},
        {{"a.kvpj"}, {"/out/a.kvpj"}},
        // The folder "a" already holds two projects.
        {{"a.kvpj", "z.kvpj", "a/x.kvpj", "a/y.kvpj"},
         {"/out/a_0/a.kvpj", "/out/z/z.kvpj", "/out/a/x/x.kvpj", "/out/a/y/y.kvpj"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KvOptimizerFolderOutputs(c.in, "/out"), c.out) << c.in.front();
}

TEST_F(OptimiserRun, AFolderRunCountsEveryProjectAndNamesTheOneInHand)
{
    const std::string in = dir + "/folder";
    // Three project files and one text file. None can be loaded, so the count of failures, 3, is
    // also the count of files tried, and notes.txt is not among them.
    for (const char* name : {"a.kvpj", "b.kvpj", "s/c.kvpj", "s/notes.txt"}) {
        KvPath::createDirectoryForFile(in + "/" + name);
        kvtest::writeFile(in + "/" + name, "not a project");
    }
    KvProjectOptimizerOption option;
    option.inputIsFolder = true;
    option.procSubFolders = true;
    option.inputPath = in;
    option.outputPath = dir + "/out";
    KvOptimizerRun record = run(option);
    EXPECT_FALSE(record.done);
    EXPECT_EQ(record.converted, 0);
    EXPECT_EQ(record.failed, 3);
    // rfind with position 0 tests for a prefix only. The project's name after the number is left
    // open, as the order of the files is not fixed here.
    EXPECT_EQ(accessor.caption().rfind(converting() + "3/3 ", 0), 0u) << accessor.caption();

    option.procSubFolders = false;
    record = run(option);
    EXPECT_EQ(record.failed, 2);
    EXPECT_EQ(accessor.caption().rfind(converting() + "2/2 ", 0), 0u) << accessor.caption();

    // An empty folder converts nothing and fails nothing.
    KvPath::createDirectory(dir + "/empty");
    option.inputPath = dir + "/empty";
    record = run(option);
    // With nothing to do both counts are zero and the run still counts as done, so done does not
    // mean that something was converted.
    EXPECT_EQ(record.converted + record.failed, 0);
    EXPECT_TRUE(record.done);
}

// Notes the progress caption whenever a line is logged.
class CaptionAtLog : public KvLogListener {
public:
    // Keeps a reference, so the accessor has to outlive the listener.
    explicit CaptionAtLog(const LoadProgressDialogAccessor& accessor) : m_accessor(accessor) {}
    // Stops listening before the members go, because a line logged later would still insert into
    // seen.
    ~CaptionAtLog() { stopListening(); }
    void OnCatchLog(unsigned, std::string, std::string) override { seen.insert(m_accessor.caption()); }
    // A set, since several lines may be logged under one caption; the order of the captions is
    // lost.
    std::set<std::string> seen;

private:
    const LoadProgressDialogAccessor& m_accessor;
};

TEST_F(OptimiserRun, TheCaptionCountsTheFilesOfTheFolder)
{
    const std::string in = dir + "/five";
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        KvPath::createDirectoryForFile(in + "/" + name + ".kvpj");
        kvtest::writeFile(in + "/" + name + ".kvpj", "not a project");
    }
    KvProjectOptimizerOption option;
    option.inputIsFolder = true;
    option.inputPath = in;
    option.outputPath = dir + "/out";
    // Lines reach listeners only once the log is started.
    KvLogInit("");
    // Made before the run, so that the captions shown on the way are caught and not just the last
    // one.
    CaptionAtLog log(accessor);
    const KvOptimizerRun record = run(option);
    EXPECT_EQ(record.failed, 5);
    // The second file's caption: its number of five, a blank and its name.
    const std::string second = converting() + "2/5 ";
    // Six more characters are a one-letter name and the five of ".kvpj". Which letter it is does
    // not matter, so the test does not depend on the order in which the folder is listed.
    EXPECT_TRUE(std::any_of(log.seen.begin(), log.seen.end(), [&](const std::string& caption) {
        return caption.rfind(second, 0) == 0 && caption.size() == second.size() + 6 &&
               caption.compare(caption.size() - 5, 5, ".kvpj") == 0;
    }))
        << ::testing::PrintToString(log.seen);
}

TEST_F(OptimiserRun, ASingleProjectRunShowsItsCellMapsAndCells)
{
    KvProject& p = newProject();
    std::vector<CellSpec> cells;
    // Four columns and three rows of 10 px fill the 40 by 30 sheet; each cell has its own red,
    // from 0 to 220, so no two are identical.
    for (int i = 0; i < 12; ++i)
        cells.push_back({"c" + std::to_string(i), (i % 4) * 10, (i / 4) * 10, 10, 10, qRgba(20 * i, 9, 9, 255)});
    KvCellMap* map = addMap(p, "body", 40, 30, cells);
    KvAnimePack* pack = addPack(p, "hero");
    KvPart* part = addPart(*pack, "p");
    KvAnimation* walk = pack->createAnimeNonUndo("walk", true, false);
    for (int i = 0; i < 12; ++i)
        cellKey(walk, part, i, map->findCellByName("c" + std::to_string(i)));
    const std::string input = saveAndClose();

    KvProjectOptimizerOption option;
    option.combineCellMap = false;
    option.inputPath = input;
    option.outputPath = dir + "/out/game.kvpj";
    KvOptimizerRun record = run(option);
    EXPECT_TRUE(record.done);
    EXPECT_EQ(record.converted, 1);
    EXPECT_EQ(record.failed, 0);
    // A single project gets no "1/1" in its caption, unlike a folder run.
    EXPECT_EQ(accessor.caption(), converting() + "game.kvpj");
    // The last lines the listener gave: the map and its last cell.
    EXPECT_EQ(accessor.description(), "CellMap:body");
    // Cells are counted from zero, so the last of twelve reads 11.
    EXPECT_EQ(accessor.filename(), " 11 / 12");
    EXPECT_TRUE(std::filesystem::is_regular_file(dir + "/out/game.kvpj"));

    option.inputPath = dir + "/in/missing.kvpj";
    record = run(option);
    EXPECT_FALSE(record.done);
    EXPECT_EQ(record.failed, 1);
}

// The three forms of echo write different things: a text sets the description and blanks the
// count, two numbers set the count, and one number adds "@n" to the description or, when it is 0,
// takes it away.
TEST_F(OptimiserRun, TheListenerWritesTheDescriptionAndTheCellCount)
{
    BasicListener listener(accessor);
    listener.echo(QStringLiteral("CellMap:body"));
    EXPECT_EQ(accessor.description(), "CellMap:body");
    EXPECT_EQ(accessor.filename(), " ");
    for (int i = 0; i < 3; ++i) {
        listener.echo(i, 12);
        EXPECT_EQ(accessor.filename(), " " + std::to_string(i) + " / 12");
    }
    listener.echo(2);
    EXPECT_EQ(accessor.description(), "CellMap:body@2");
    listener.echo(0);
    EXPECT_EQ(accessor.description(), "CellMap:body");
    // Six calls to echo were made, 1 + 3 + 2, and the dialog must have been pumped at least once
    // for each.
    EXPECT_GE(accessor.pumpCount(), 6);
}

} // namespace
} // namespace opttest

// Saving resources by the project tree's selection, saving a copy as a further resource, and
// converting a folder of projects on the worker, run by name on the fixture project.

#include "familytest.h"

#include "app/commands/commandoperations.h"
#include "foundation/qtsupport/stringresource.h"
#include "model/anim/animation.h"
#include "model/effect/effectfile.h"
#include "model/options/deprecatedfeaturesconvertersettings.h"
#include "model/options/importpsdoption.h"
#include "model/options/option.h"
#include "model/sequence/sequence.h"
#include "model/sequence/sequencepack.h"
#include "model/project/filesethooks.h"

#include "support/wholefile.h"

#include <atomic>
#include <deque>
#include <filesystem>
#include <stdexcept>
#include <thread>

using namespace familytest;

namespace {

// Runs the save, convert and import commands by name on the fixture project and checks the files
// on disk, the project's state and the calls that come out. TreePort supplies the tree's selection
// and notes added objects, prepared answers take the place of the dialogs, and hooked operations
// objects record conversions and imports. Progress work runs on a separate thread that is joined
// before the command goes on, so the tests read its results without locks. Options outlive a
// single test, so the fixtures store those they touch in SetUp and put them back in TearDown.
class TreePort : public ChartPort {
public:
    KvObject* projectTreeLastSelection(std::string*, std::string*) override { return selection; }
    void projectTreeAddObject(KvObject*, KvObject* object) override { added.push_back(object); }
    KvObject* selection = nullptr;
    std::vector<KvObject*> added;
};

// Counts the files it converts and the threads it ran on; each counts as a success.
class CountingConverter : public IKvCommandOperations {
public:
    bool convertDeprecatedFeaturesInProjectFile(
        const std::string& path, KvDeprecatedFeaturesConverterSettings& settings) override
    {
        // Keeps the bare file name: sub/b.kvpj is recorded as b.kvpj, and the path of the
        // temporary folder drops out.
        converted.push_back(std::filesystem::path(path).filename().string());
        // Once true it stays true, so a single call on the main thread is enough to show in the
        // result.
        onMainThread = onMainThread || std::this_thread::get_id() == mainThread;
        // The settings come in by reference, so the count reaches the caller and ends up in the
        // reported result.
        ++settings.successCount;
        return true;
    }
    void convertDeprecatedFeaturesInProject(
        KvProject* project, KvDeprecatedFeaturesConverterSettings& settings) override
    {
        projects.push_back(project);
        ++settings.successCount;
    }
    std::vector<std::string> converted;
    std::vector<KvProject*> projects;
    // Taken when the object is built, so the converter has to be created on the thread that runs
    // the test.
    std::thread::id mainThread = std::this_thread::get_id();
    bool onMainThread = false;
};

class ResourceSaveCommands : public FamilyTest {
protected:
    void SetUp() override
    {
        FamilyTest::SetUp();
        // Saved after the base fixture has set up and before the hooks are edited. TearDown puts
        // this set back first, so the base class finds the hooks as it left them.
        m_hooks = KvGetFileSetHooks();
        kvtest::editLinks(&KvGetFileSetHooks, &KvSetFileSetHooks, [this](KvFileSetHooks& h) {
            h.runWithProgress = [this](const std::function<void(LoadProgressDialogAccessor&)>& f,
                                       bool, const std::string&) {
                ++progressRuns;
                // A real thread shows whether the work leaves the main thread, and the join keeps
                // the call blocking for the command. f must not throw here: an exception that
                // leaves a std::thread ends the process.
                std::thread worker([&] { f(progress); });
                worker.join();
            };
        });
        m_folder = KvOption::getInstance()->strValue("lastConvertDeprecatedFolder");
        m_converter = KvOption::getInstance()->deprecatedFeatureConverterSettings;
    }
    void TearDown() override
    {
        KvOption::getInstance()->deprecatedFeatureConverterSettings = m_converter;
        KvOption::getInstance()->setValue("lastConvertDeprecatedFolder", m_folder.c_str());
        KvSetFileSetHooks(m_hooks);
        FamilyTest::TearDown();
    }
    std::string packPath() { return p.dir + "/hero.kvae"; }

    TreePort tree;
    // Declared after tree on purpose of order: members are destroyed in reverse, so the port is
    // unhooked while tree still exists.
    kvtest::HookScopeOf<&KvSetEditorViewPort> treeScope{&KvSetEditorViewPort, &tree};
    // No texts loaded by earlier tests: the boxes show the message ids.
    kvtest::HookScopeOf<&qtliblayer::qtlStringResource::setLookup> texts{
        &qtliblayer::qtlStringResource::setLookup, qtliblayer::qtlStringResource::Lookup()};
    // The answers of the file dialogs, one path each.
    void answerFiles(std::initializer_list<std::string> answers)
    {
        // Each path answers one dialog. When the answers have run out, the next dialog counts as
        // cancelled, which is what ends a command that asks again after a refusal.
        for (const std::string& path : answers)
            windows.fileAnswers.push_back({path});
    }
    const std::vector<KvFileChoice>& dialogs() { return windows.fileDialogs; }
    LoadProgressDialogAccessor progress;
    int progressRuns = 0;

private:
    KvFileSetHooks m_hooks;
    std::string m_folder;
    KvDeprecatedFeaturesConverterSettings m_converter;
};

TEST_F(ResourceSaveCommands, SaveWritesTheFileTheSelectionStandsFor)
{
    // Without unsaved changes the dirty checks below would prove nothing: the flag must survive
    // the saves that do nothing and fall with the one that writes.
    p.pack->setDirty_(true);
    const std::string onDisk = kvtest::readFile(packPath());
    for (KvObject* selection : {static_cast<KvObject*>(nullptr),
                                static_cast<KvObject*>(p.project.get())}) {
        tree.selection = selection;
        run("Save");
        EXPECT_EQ(kvtest::readFile(packPath()), onDisk) << "no file selected: nothing saved";
    }
    EXPECT_TRUE(p.pack->isDirty());

    tree.selection = p.pack->anime("walk");
    run("Save");
    EXPECT_FALSE(p.pack->isDirty()) << "an animation saves its pack";
    EXPECT_EQ(kvtest::readFile(packPath()), p.saved());
}

TEST_F(ResourceSaveCommands, SaveAsWritesAFurtherResourceAndLeavesTheOriginalAsItWas)
{
    tree.selection = p.pack->anime("run");
    const std::string copy = p.dir + "/copy.kvae";
    answerFiles({copy});
    run("SaveAs");
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_TRUE(dialogs()[0].saveMode);
    // The dialog leaves the overwrite question to the command, which asks it itself; with both
    // asking, the user would have to answer twice.
    EXPECT_TRUE(dialogs()[0].noOverwriteConfirmation);
    EXPECT_EQ(dialogs()[0].defaultExtension, "kvae");
    EXPECT_EQ(p.pack->name(), "hero");
    EXPECT_EQ(p.pack->filePath, "hero.kvae");
    ASSERT_TRUE(std::filesystem::exists(copy));
    // The name inside the copy follows the chosen file name, so copy.kvae holds "copy" while the
    // pack in memory is still called "hero".
    EXPECT_NE(kvtest::readFile(copy).find("<name>copy</name>"), std::string::npos);
    EXPECT_TRUE(p.project->hasResource(copy));
    ASSERT_EQ(tree.added.size(), 1u);
    KvAnimation* current = p.project->currentAnimation();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(static_cast<KvObject*>(current->pack()), tree.added[0]) << "the copy is current";
    EXPECT_TRUE(shown.empty());
}

// A copy under the pack's own file name in another folder gives the project two packs of one
// name: the warning says so, for anime packs and sequence packs alike.
TEST_F(ResourceSaveCommands, SaveAsUnderTheSameFileNameElsewhereWarnsOfTheTwoPacksOfOneName)
{
    auto* sequences = new KvSequencePack;
    sequences->filePath = "story.kvqe";
    auto* sequence = new KvSequence;
    sequence->setName("intro");
    sequences->addSequence(sequence);
    ASSERT_TRUE(p.project->addResource(sequences));
    std::filesystem::create_directories(p.dir + "/other");
    // Each case keeps its file name and changes the folder, so the path is new to the project
    // although the name is taken.
    for (const auto& [selection, file, message] :
         {std::tuple{static_cast<KvObject*>(p.pack->anime("run")), std::string("hero.kvae"),
                     "WarningOverlappedAnimeFilename"},
          std::tuple{static_cast<KvObject*>(sequences), std::string("story.kvqe"),
                     "WarningOverlappedSequenceFilename"}}) {
        SCOPED_TRACE(file);
        shown.clear();
        tree.selection = selection;
        const std::string copy = p.dir + "/other/" + file;
        answerFiles({copy});
        run("SaveAs");
        // The warning does not hold the copy back: it is added to the project all the same.
        ASSERT_TRUE(p.project->hasResource(copy));
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].type, KvMsgDlgType_Warning);
        EXPECT_NE(shown[0].text.find(message), std::string::npos) << shown[0].text;
    }
}

TEST_F(ResourceSaveCommands, SaveAsToAPathTheProjectHoldsIsRefusedAndAskedAgain)
{
    tree.selection = p.pack;
    // A file of another kind than the selected pack: the refusal goes by the path the project
    // holds, not by the kind being saved.
    const std::string held = p.dir + "/hero.kvce";
    const std::string onDisk = kvtest::readFile(held);
    answerFiles({held});
    run("SaveAs");
    EXPECT_EQ(dialogs().size(), 2u) << "asked again, then cancelled";
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].type, KvMsgDlgType_Error);
    EXPECT_NE(shown[0].text.find("ErrorProjectFileAlreadyRegisterd"), std::string::npos)
        << shown[0].text;
    EXPECT_EQ(kvtest::readFile(held), onDisk);
    EXPECT_TRUE(tree.added.empty());
}

TEST_F(ResourceSaveCommands, SaveAsOverAnOutsideFileAsksBeforeOverwriting)
{
    tree.selection = p.pack;
    const std::string outside = p.dir + "/outside.kvae";
    kvtest::writeFile(outside, "keep");
    answer = KvQueryResult_No;
    answerFiles({outside});
    run("SaveAs");
    // Answering No leads back to the file dialog and does not end the command; the second dialog
    // has no answer and cancels it.
    EXPECT_EQ(dialogs().size(), 2u);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].type, KvMsgDlgType_Question);
    EXPECT_NE(shown[0].text.find("QueryOverwriteFile"), std::string::npos) << shown[0].text;
    EXPECT_EQ(kvtest::readFile(outside), "keep");

    answer = KvQueryResult_Yes;
    answerFiles({outside});
    run("SaveAs");
    EXPECT_NE(kvtest::readFile(outside), "keep");
    EXPECT_TRUE(p.project->hasResource(outside));
}

TEST_F(ResourceSaveCommands, ACopyThatCannotBeLoadedBackIsReported)
{
    tree.selection = p.pack;
    const std::string copy = p.dir + "/copy.txt";
    answerFiles({copy});
    run("SaveAs");
    // The save does not depend on the extension, but loading the copy back does. The file
    // therefore stays on disk while the project gains nothing.
    EXPECT_TRUE(std::filesystem::exists(copy)) << "written, but of no resource kind";
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("ErrorFileLoadFailed"), std::string::npos) << shown[0].text;
    EXPECT_TRUE(tree.added.empty());
    EXPECT_EQ(p.pack->filePath, "hero.kvae");
}

TEST_F(ResourceSaveCommands, AFailedSaveAsKeepsTheOriginalsNameAndPathAndAddsNothing)
{
    tree.selection = p.pack;
    // The folder does not exist, so the file cannot be written.
    answerFiles({p.dir + "/missing/folder/copy.kvae"});
    run("SaveAs");
    EXPECT_EQ(p.pack->name(), "hero");
    EXPECT_EQ(p.pack->filePath, "hero.kvae");
    EXPECT_TRUE(tree.added.empty());
    EXPECT_EQ(p.project->animePacks().size(), 1u);
}

// An effect file whose save fails by throwing, after it has taken the name it was given.
class ThrowingEffect : public KvEffectFile {
public:
    bool saveToFile(const std::string& path, const KvFileIoOption&, bool) override
    {
        // Changes the path before throwing, so the test also covers a save that has already
        // altered the object when it fails.
        filePath = path;
        nameDuringSave = name();
        throw std::runtime_error("disk gone");
    }
    std::string nameDuringSave;
};

TEST_F(ResourceSaveCommands, ASaveAsThatThrowsStillLeavesTheOriginalsNameAndPath)
{
    ThrowingEffect effect;
    effect.setName("spark");
    effect.filePath = "fx/spark.kvee";
    effect.parent = p.project.get();
    tree.selection = &effect;
    answerFiles({p.dir + "/fx/flame.kvee"});
    // The exception passes through the command to the caller, so the name and path have to be put
    // back while the stack unwinds as well as on a normal return.
    EXPECT_THROW(run("SaveAs"), std::runtime_error);
    EXPECT_EQ(effect.nameDuringSave, "flame") << "the copy is saved under its new name";
    EXPECT_EQ(effect.name(), "spark");
    EXPECT_EQ(effect.filePath, "fx/spark.kvee");
    EXPECT_TRUE(tree.added.empty());
}

TEST_F(ResourceSaveCommands, ConvertingAFolderRunsEveryProjectFileOnTheWorkerAndReportsTheCounts)
{
    CountingConverter converter;
    kvtest::HookScope scope(&KvSetCommandOperations, &converter);
    const std::string folder = kvtest::makeTempDir("convert");
    std::filesystem::create_directories(folder + "/sub");
    const std::string project = kvtest::readFile(p.dir + "/game.kvpj");
    // One project lies in a subfolder, so the search has to go down into folders; the .kvae file
    // written next must be passed over.
    for (const char* name : {"a.kvpj", "sub/b.kvpj", "c.kvpj"})
        kvtest::writeFile(folder + "/" + name, project);
    kvtest::writeFile(folder + "/hero.kvae", "not a project");
    windows.folder = folder;
    KvOption::getInstance()->setValue("lastConvertDeprecatedFolder", "/start/here");

    run("ConvertDeprecatedFeaturesInFolder");
    EXPECT_EQ(windows.folderStart, "/start/here");
    // The remembered folder is where the dialog starts, and the chosen one takes its place for the
    // next time.
    EXPECT_EQ(KvOption::getInstance()->strValue("lastConvertDeprecatedFolder"), folder);
    EXPECT_EQ(progressRuns, 1);
    std::vector<std::string> converted = converter.converted;
    // Directory iteration promises no order, so the names are sorted before they are compared.
    std::sort(converted.begin(), converted.end());
    EXPECT_EQ(converted, (std::vector<std::string>{"a.kvpj", "b.kvpj", "c.kvpj"}));
    EXPECT_FALSE(converter.onMainThread) << "the files are converted on the worker";
    // Progress counts project files: three of three, with hero.kvae left out of the maximum.
    EXPECT_EQ(progress.progress(), 3);
    EXPECT_EQ(progress.progressMax(), 3);
    // Stops the test on an empty list, since calling back() on it would be undefined.
    ASSERT_FALSE(shown.empty());
    // The message takes the two counters; its text is checked with the message names.
    EXPECT_NE(shown.back().text.find("InfoConversionResult"), std::string::npos)
        << shown.back().text;
    // The id InfoConversionResultNothingDone begins with InfoConversionResult, so the search above
    // would match either message. This check tells the two apart.
    EXPECT_EQ(shown.back().text.find("NothingDone"), std::string::npos);
    const KvDeprecatedFeaturesConverterSettings& settings =
        KvOption::getInstance()->deprecatedFeatureConverterSettings;
    EXPECT_EQ(settings.successCount, 3);
    EXPECT_EQ(settings.failureCount, 0);
}

TEST_F(ResourceSaveCommands, ConvertingAFolderWithoutProjectsOrWithoutConsentShowsNothing)
{
    CountingConverter converter;
    kvtest::HookScope scope(&KvSetCommandOperations, &converter);
    // Accepted, but with nothing to convert: no project file is found, so the worker is not
    // started and no result is shown.
    windows.folder = kvtest::makeTempDir("empty");
    run("ConvertDeprecatedFeaturesInFolder");
    EXPECT_EQ(progressRuns, 0);
    EXPECT_TRUE(shown.empty());

    windows.accept = false;
    // This folder does hold a project file, so an empty record now comes from the refusal and not
    // from a lack of files.
    windows.folder = p.dir;
    run("ConvertDeprecatedFeaturesInFolder");
    EXPECT_TRUE(converter.converted.empty());
    EXPECT_TRUE(shown.empty());
}

TEST_F(ResourceSaveCommands, TheProjectIsConvertedOnlyWhenTheDialogIsAccepted)
{
    CountingConverter converter;
    kvtest::HookScope scope(&KvSetCommandOperations, &converter);
    windows.accept = false;
    run("ConvertDeprecatedFeatures");
    EXPECT_TRUE(converter.projects.empty());
    EXPECT_TRUE(shown.empty());
    windows.accept = true;
    run("ConvertDeprecatedFeatures");
    EXPECT_EQ(converter.projects, std::vector<KvProject*>{p.project.get()}) << "in place";
    EXPECT_TRUE(converter.converted.empty()) << "no file is read";
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("InfoConversionResult"), std::string::npos);
    // The dialog came up in both runs, the refused one included.
    EXPECT_EQ(windows.converterDialogs, 2);
}

TEST_F(ResourceSaveCommands, WithoutTheConverterAFolderIsReportedAsNothingDone)
{
    // The cast gives nullptr the pointer type of the hook, and the null takes away whatever
    // operations object was set.
    kvtest::HookScope scope(&KvSetCommandOperations, static_cast<IKvCommandOperations*>(nullptr));
    windows.folder = p.dir;
    run("ConvertDeprecatedFeaturesInFolder");
    // The folder holds a project file, so the run starts even without a converter and ends in an
    // information box, not an error.
    EXPECT_EQ(progressRuns, 1);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().type, KvMsgDlgType_Information);
    EXPECT_NE(shown.back().text.find("InfoConversionResultNothingDone"), std::string::npos);
    EXPECT_TRUE(log.has(DBG, "deprecated feature converter: not available"));
}

} // namespace

namespace {

class RecordingImports : public IKvCommandOperations {
public:
    void OnDropFiles(const std::vector<std::string>& files, bool import) override
    {
        drops.emplace_back(files, import);
    }
    // The two overloads keep separate records, so a test can tell whether the command passed the
    // stored options or just a chosen path.
    void importPsd(const ImportPsdOption& option) override { withDialog.push_back(option.inputPath); }
    void importPsd(const std::string& path) override { direct.push_back(path); }
    // The flag tells the two commands apart: AddFile passes false and Import passes true.
    std::vector<std::pair<std::vector<std::string>, bool>> drops;
    std::vector<std::string> withDialog;
    std::vector<std::string> direct;
};

class ImportCommands : public ResourceSaveCommands {
protected:
    void SetUp() override
    {
        ResourceSaveCommands::SetUp();
        m_psd = KvOption::getInstance()->importPsdOption.inputPath;
    }
    void TearDown() override
    {
        // ImportPsd skips its file dialog when a path is stored, so one left behind here would
        // change how the command behaves in a later test.
        KvOption::getInstance()->importPsdOption.inputPath = m_psd;
        ResourceSaveCommands::TearDown();
    }
    RecordingImports imports;
    kvtest::HookScopeOf<&KvSetCommandOperations> importsScope{&KvSetCommandOperations, &imports};

private:
    std::string m_psd;
};

TEST_F(ImportCommands, AddFileOffersResourceFilesAndImportOffersImages)
{
    const std::vector<std::string> files = {"/in/a.kvae", "/in/b.png"};
    // Each inner list answers one dialog, so both files come back together and each command gets
    // its own answer.
    windows.fileAnswers = {files, files};
    run("AddFile");
    run("Import");
    ASSERT_EQ(windows.fileDialogs.size(), 2u);
    EXPECT_TRUE(windows.fileDialogs[0].severalFiles);
    EXPECT_FALSE(windows.fileDialogs[0].saveMode);
    EXPECT_EQ(windows.fileDialogs[0].filter, "Resource files (*.kvae;*.kvce;*.kvee;*.kvqe;*.kvse;*.fnt)");
    EXPECT_EQ(windows.fileDialogs[0].initialPath, p.project->projectDir());
    EXPECT_EQ(windows.fileDialogs[1].filter.find("kvae"), std::string::npos)
        << windows.fileDialogs[1].filter;
    EXPECT_NE(windows.fileDialogs[1].filter.find("png"), std::string::npos);
    // The filter shapes what the dialog offers, not what is handed on: b.png passes through
    // AddFile although that filter does not list png.
    EXPECT_EQ(imports.drops, (std::vector<std::pair<std::vector<std::string>, bool>>{
                                 {files, false}, {files, true}}));
    EXPECT_EQ(windows.notUndoableQuestions, 2);
}

TEST_F(ImportCommands, NoToTheNotUndoableQuestionAsksForNoFile)
{
    windows.goOn = false;
    // An answer is ready, so the empty dialog list below shows that no dialog was opened, not that
    // one was cancelled.
    windows.fileAnswers = {{"/in/a.kvae"}};
    for (const char* command : {"AddFile", "Import", "ImportPsd"})
        run(command);
    EXPECT_EQ(windows.notUndoableQuestions, 3);
    EXPECT_TRUE(windows.fileDialogs.empty());
    EXPECT_TRUE(imports.drops.empty());
    EXPECT_TRUE(imports.direct.empty());
}

TEST_F(ImportCommands, APsdImportWithAStoredPathAsksNoFile)
{
    KvOption::getInstance()->importPsdOption.inputPath = "/art/hero.psd";
    run("ImportPsd");
    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(imports.withDialog, std::vector<std::string>{"/art/hero.psd"});

    // An empty path switches to the other route: the file dialog comes first, and a chosen path
    // goes to the overload that takes a plain path.
    KvOption::getInstance()->importPsdOption.inputPath.clear();
    run("ImportPsd");
    ASSERT_EQ(dialogs().size(), 1u) << "cancelled";
    EXPECT_EQ(dialogs()[0].defaultExtension, "psd");
    EXPECT_TRUE(imports.direct.empty());

    answerFiles({"/art/boss.psd"});
    run("ImportPsd");
    EXPECT_EQ(imports.direct, std::vector<std::string>{"/art/boss.psd"});
    // The chosen path is stored, so the next ImportPsd would find it and go by the options without
    // asking for a file.
    EXPECT_EQ(KvOption::getInstance()->importPsdOption.inputPath, "/art/boss.psd");
}

} // namespace

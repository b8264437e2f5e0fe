// The questions before a project's files are opened or dropped, and the check of a loaded
// project in both its forms.

#include "edit/controllers/currentpack.h"
#include "support/shownboxes.h"

#include "app/commands/commandprocessor.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "app/shell/projectqueries.h"
#include "app/shell/startup/startup.h"
#include "edit/undo/partanimeundo.h"
#include "app/support/validateproject.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/message/localizedstrings.h"
#include "model/message/messagedisplay.h"
#include "model/options/option.h"
#include "model/project/currentproject.h"
#include "model/project/project.h"
#include "model/undo/globalundobuffer.h"

#include "support/loglines.h"
#include "support/testenv.h"
#include "support/wholefile.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>

using namespace edittest;

namespace {

// A copy of the shell's fixture project; edit changes a file's text before the test uses it.
struct ProjectCopy {
    // Copies the files to a fresh folder, so edits and failed saves leave the fixture alone. The
    // option file's folder is made as well, because opening a project writes that file.
    ProjectCopy()
    {
        dir = kvtest::makeTempDir("queries");
        for (const char* name : {"game.kvpj", "hero.kvae", "hero.kvce", "ui.kvce", "sheet.png"})
            std::filesystem::copy_file(kvtest::fixture(std::string("shell/") + name),
                                       dir + "/" + name);
        for (const std::string& file : {KvOption::defaultFilePath()})
            std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    }
    // Drops the project from both holders, so the next case or test starts with none open. The
    // copied files stay on disk.
    ~ProjectCopy()
    {
        gController.SetCurrentProject(nullptr, false);
        setCurrentKvProject(nullptr);
    }
    // Replaces the first occurrence only. If the text is not found, the assertion leaves this
    // function with the file untouched; the caller runs on, but the test is marked as failed.
    void edit(const char* name, const std::string& from, const std::string& to)
    {
        const std::string file = dir + "/" + name;
        std::string text = kvtest::readFile(file);
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        kvtest::writeFile(file, text);
    }
    std::string path() const { return dir + "/game.kvpj"; }
    std::string dir;
};

// One altered root tag with the entry that the warning must show for it.
struct VersionCase {
    const char* what;
    const char* root; // the cell map's new root tag
    const char* listed;
};

TEST(UnknownFileVersions, NewerOrUnreadableFilesAreListedAndNoStopsTheOpen)
{
    const VersionCase cases[] = {
        {"newer", "<KelvoraCellMap version=\"9.00.00\" editorVersion=\"9.1.0\">",
         "hero.kvce (9.01.00) \n"},
        {"no writer", "<KelvoraCellMap version=\"2.99.00\">", "hero.kvce (\?\?\?) \n"},
        {"unreadable root", "<Other version=\"2.02.00\">", "hero.kvce (\?\?\?) \n"},
    };
    for (const VersionCase& c : cases) {
        // A new copy for each case, since edit looks for the original root tag and would not find
        // it in a file already changed.
        ProjectCopy copy;
        copy.edit("hero.kvce", "<KelvoraCellMap version=\"2.02.00\">", c.root);
        Boxes boxes(KvQueryResult_No);
        EXPECT_EQ(KvOpenProject(copy.path()), nullptr) << c.what;
        ASSERT_EQ(boxes.shown.size(), 1u) << c.what;
        EXPECT_EQ(boxes.shown[0].type, KvMsgDlgType_Warning);
        EXPECT_EQ(boxes.shown[0].buttons, unsigned(KvMsgDlgBtn_Yes | KvMsgDlgBtn_No));
        // The blank line before the entry pins it to the top of the list, so no other file may
        // come ahead of it.
        EXPECT_NE(boxes.shown[0].text.find(std::string("\n \n") + c.listed), std::string::npos)
            << c.what << ": " << boxes.shown[0].text;
        // The untouched cell map of the same project must not be listed beside the altered one.
        EXPECT_EQ(boxes.shown[0].text.find("ui.kvce"), std::string::npos) << c.what;
    }
}

// The answer prepared is No, so a question asked by mistake would turn the first result to false
// as well as show up in the box count. A project file that cannot be read also gives false, but
// reports it in the log and not in a box.
TEST(UnknownFileVersions, KnownVersionsAskNothingAndAnUnreadableProjectStops)
{
    ProjectCopy copy;
    Boxes boxes(KvQueryResult_No);
    kvtest::LogLines log;
    EXPECT_TRUE(KvQueryUnknownFileVersion(copy.path()));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(KvQueryUnknownFileVersion(copy.dir + "/none.kvpj"));
    // Lines are compared whole, with the number that stands in front of the text.
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(),
                        "1:Failed to project before checking version."),
              log.lines.end());
    EXPECT_TRUE(boxes.shown.empty());
}

// Each test starts with a freshly opened, unmodified project. The member copy closes it in its
// destructor, even when a test stops early.
class SaveQuestion : public ::testing::Test {
protected:
    void SetUp() override
    {
        gController.SetCurrentProject(nullptr, false);
        ASSERT_TRUE(KvOpenProjectQuietly());
    }
    // Opens the project under a box hook of its own and demands that nothing was shown. The hook
    // ends with the function, so the boxes a test counts are those of its own questions. The left
    // side of && runs first, so the count is looked at after the open.
    bool KvOpenProjectQuietly()
    {
        Boxes none(KvQueryResult_Cancel);
        return KvOpenProject(copy.path()) != nullptr && none.shown.empty();
    }
    // Asked afresh each time, because a test may set the current project to null.
    KvProject* project() const { return gController.getProject(); }
    ProjectCopy copy;
};

// Both calls must return true, meaning go on. With Cancel as the prepared answer, a box shown by
// mistake would turn the result to false.
TEST_F(SaveQuestion, NoProjectOrNothingToSaveAsksNothing)
{
    Boxes boxes(KvQueryResult_Cancel);
    EXPECT_TRUE(KvQuerySaveFiles(""));
    gController.SetCurrentProject(nullptr, false);
    EXPECT_TRUE(KvQuerySaveFiles("QuerySaveAllFiles"));
    EXPECT_TRUE(boxes.shown.empty());
}

// Cancel returns false and stops the caller. No returns true, yet leaves the project marked as
// needing a save and its file unchanged.
TEST_F(SaveQuestion, CancelStopsNoGoesOnWithoutSaving)
{
    project()->setDirty_(true);
    {
        // Kept in a block so that this hook is gone before the one answering No is installed.
        Boxes boxes(KvQueryResult_Cancel);
        EXPECT_FALSE(KvQuerySaveFiles(""));
        ASSERT_EQ(boxes.shown.size(), 1u);
        // An empty key still gives a question, the general one expected here.
        EXPECT_EQ(boxes.shown[0].text, "Files have been modified.\n Save all?");
        EXPECT_EQ(boxes.shown[0].buttons,
                  unsigned(KvMsgDlgBtn_Yes | KvMsgDlgBtn_No | KvMsgDlgBtn_Cancel));
    }
    const std::string before = kvtest::readFile(copy.path());
    Boxes boxes(KvQueryResult_No);
    EXPECT_TRUE(KvQuerySaveFiles("Message_QuerySaveAllFiles"));
    EXPECT_TRUE(project()->needsSave());
    EXPECT_EQ(kvtest::readFile(copy.path()), before);
}

// Yes followed by a failed write must count as a stop. Returning true would let the caller drop
// the project and lose the edits.
TEST_F(SaveQuestion, AFailedSaveKeepsTheEditsAndSaysWhy)
{
    KvFileObject* pack = project()->animePacks().begin()->second;
    pack->setDirty_(true);
    // A folder where the pack's file was: not even root can write the file there.
    const std::string file = copy.dir + "/hero.kvae";
    // The file has to go first, as a folder cannot be created under a name that a file still
    // holds.
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    Boxes boxes(KvQueryResult_Yes);
    EXPECT_FALSE(KvQuerySaveFiles(""));
    // The mark has to survive the failure, or a later save would pass over this pack.
    EXPECT_TRUE(pack->isDirty());
    // The first box is the question, the second the error that the failed save raises.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].type, KvMsgDlgType_Error);
    EXPECT_NE(boxes.shown[1].text.find("Failed to save file."), std::string::npos);
}

// Three outcomes: No gives false, Yes gives true, and with the option set the answer is true
// without a box. The last is proved by the count staying at 1 after the second call in the same
// block.
TEST(NotUndoableQuestion, TheOptionSkipsItAndOnlyYesGoesOn)
{
    KvOption* option = KvOption::getInstance();
    // The option belongs to the whole process, so its value is kept and put back at the end.
    const bool was = option->dontQueryGoNotUndoableCommand;
    option->dontQueryGoNotUndoableCommand = false;
    {
        Boxes boxes(KvQueryResult_No);
        EXPECT_FALSE(KvQueryGoNotUndoableCommand());
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].buttons, unsigned(KvMsgDlgBtn_Yes | KvMsgDlgBtn_No));
    }
    {
        Boxes boxes(KvQueryResult_Yes);
        EXPECT_TRUE(KvQueryGoNotUndoableCommand());
        option->dontQueryGoNotUndoableCommand = true;
        EXPECT_TRUE(KvQueryGoNotUndoableCommand());
        EXPECT_EQ(boxes.shown.size(), 1u);
    }
    option->dontQueryGoNotUndoableCommand = was;
}

// The fixture pack with a cell key on its mesh part in a normal animation.
class Validation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(p.loaded);
        p.select("walk", "skin");
        // Adding the key through the controller does two jobs: it plants the cell key that
        // validation looks for, and it leaves a step in the undo history.
        ASSERT_TRUE(gModelController.AddKeyframe(2, KvAttributeKind::CELL, p.part("skin")));
        // The tests later expect an empty history. This makes sure there was something to empty.
        ASSERT_TRUE(global.isUndoable());
    }
    // Looked up again on each call. The tests use the result after the keys are removed, so the
    // part's entry in the animation must remain even when its cell keys are gone.
    KvPartAnime* skinKeys() const { return p.pack->anime("walk")->anime(p.part("skin")); }
    // Counts lines that contain the text, so the number in front and anything after it do not
    // matter.
    size_t count(const std::string& text) const
    {
        return size_t(std::count_if(log.lines.begin(), log.lines.end(), [&](const std::string& l) {
            return l.find(text) != std::string::npos;
        }));
    }

    EditScope scope;
    KvGlobalUndoBuffer global{0};
    CurrentPack p;
    kvtest::LogLines log;
};

// The prepared answer is Yes, so a question asked by mistake would also remove the key. The quiet
// form reports what it found and changes no key, but it does empty the undo history.
TEST_F(Validation, QuietlyTheCellKeysOfMeshPartsAreLoggedAndKept)
{
    Boxes boxes(KvQueryResult_Yes);
    KvValidateProject(p.project.get(), false);
    EXPECT_TRUE(boxes.shown.empty()) << "the quiet form never asks";
    EXPECT_EQ(count("Found a mesh part which has a reference cell key in 'Animation' data. "
                    "part: skin anime:walk"),
              1u);
    // Found and removed are separate messages, so a quiet run must not claim a removal.
    EXPECT_EQ(count("Removed a mesh part"), 0u);
    EXPECT_TRUE(skinKeys()->hasKeyframe(KvAttributeKind::CELL));
    EXPECT_FALSE(global.isUndoable());
}

// Yes removes the keys, logs one line per removal, marks the pack as modified and empties the
// history.
TEST_F(Validation, InteractivelyYesRemovesTheKeysAndLogsEach)
{
    Boxes boxes(KvQueryResult_Yes);
    KvValidateProject(p.project.get(), true);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].buttons, unsigned(KvMsgDlgBtn_Yes | KvMsgDlgBtn_No));
    EXPECT_NE(boxes.shown[0].text.find("Mesh parts were found with reference cell keys"),
              std::string::npos);
    EXPECT_FALSE(skinKeys()->hasKeyframe(KvAttributeKind::CELL));
    EXPECT_EQ(count("Removed a mesh part which has a reference cell key in 'Animation' data. "
                    "part: skin anime:walk"),
              1u);
    EXPECT_TRUE(p.pack->isDirty());
    EXPECT_FALSE(global.isUndoable()) << "the undo history is emptied";
}

// No leaves the key in place, and the log must not speak of a removal.
TEST_F(Validation, InteractivelyNoKeepsTheKeys)
{
    Boxes boxes(KvQueryResult_No);
    KvValidateProject(p.project.get(), true);
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(skinKeys()->hasKeyframe(KvAttributeKind::CELL));
    EXPECT_EQ(count("Removed a mesh part"), 0u);
}

// Each link notes its name when called, so one list shows both which repairs ran and in what
// order. The quiet form runs the first two; the interactive form runs the same two and then the
// resize questions.
TEST(ValidationLinks, TheRepairsOfOtherPartsRunInTheirPlaces)
{
    EditScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    std::vector<std::string> ran;
    KvValidationLinks links;
    links.linkInstanceToAnime = [&](KvProject*) { ran.push_back("link"); };
    links.correctPartNameForInstance = [&](KvProject*) { ran.push_back("names"); };
    links.queryRequestedResizeCellMaps = [&] { ran.push_back("cellmaps"); };
    links.queryRequestedResizeAnimations = [&] { ran.push_back("animations"); };
    // Installs the links for the rest of the test. It is declared after ran, which the links write
    // to, so it ends before that list is destroyed.
    kvtest::HookScope scopeLinks(&KvSetValidationLinks, links);
    Boxes boxes(KvQueryResult_No);
    KvValidateProject(p.project.get(), false);
    EXPECT_EQ(ran, (std::vector<std::string>{"link", "names"}));
    // Emptied so that the second comparison holds the interactive run alone.
    ran.clear();
    KvValidateProject(p.project.get(), true);
    EXPECT_EQ(ran, (std::vector<std::string>{"link", "names", "cellmaps", "animations"}));
    EXPECT_TRUE(boxes.shown.empty()) << "the fixture has nothing to report";
}

} // namespace

namespace {

// This repair is made even in the quiet form, unlike the removal of cell keys, which waits for a
// Yes.
TEST(ValidationRepairs, AnInterpolatedFirstSetupKeyLosesItsInterpolationAndIsLogged)
{
    EditScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    KvAnimation* setup = p.pack->anime("Setup");
    KvKeyframe* first = nullptr;
    // Takes the first key of the first list that has one. Which part or kind it belongs to does
    // not matter, and the null checks skip empty lists.
    for (const auto& [part, partAnime] : setup->partAnimeDic())
        for (const auto& [kind, keys] : partAnime->attrKeyListDic())
            if (!first && keys && keys->topKey())
                first = keys->topKey();
    ASSERT_TRUE(first);
    // Set directly on the key, past the controller and the undo history, so the pack's modified
    // mark checked below comes from the repair.
    first->ipType = KvInterpolationType::linear;
    Boxes boxes(KvQueryResult_No);
    kvtest::LogLines log;
    KvValidateProject(p.project.get(), false);
    EXPECT_EQ(first->ipType, KvInterpolationType::none);
    EXPECT_TRUE(p.pack->isDirty());
    const std::string start = "2:There are keys with interpolation in Setup data.";
    // The rest of the line varies with the pack, so the line is found by its start and then
    // searched for the pack's path.
    const auto line = std::find_if(log.lines.begin(), log.lines.end(), [&](const std::string& l) {
        return l.rfind(start, 0) == 0;
    });
    ASSERT_NE(line, log.lines.end());
    EXPECT_NE(line->find(p.pack->filePath), std::string::npos) << *line;
    EXPECT_TRUE(boxes.shown.empty());
}

// A pack of the project's list under a path of its own, with nothing in it.
KvAnimePack* addPack(KvProject& project, const std::string& path)
{
    auto* pack = new KvAnimePack;
    pack->filePath = path;
    // A pack the project refuses would leave the list short and the test without its doubles, so
    // the result is checked here.
    EXPECT_TRUE(project.addResource(pack)) << path;
    return pack;
}

// Names are compared without folder and without regard to case: a/Walk.kvae and b/walk.kvae clash,
// while run.kvae has no double and stays off the list. The packs exist in memory only; no such
// files are written.
TEST(OverlappedNames, PacksSharingAFileNameInAnyCaseAreListedOnce)
{
    const std::string dir = kvtest::makeTempDir("overlap");
    KvProject project(dir, "game");
    addPack(project, "a/Walk.kvae");
    addPack(project, "b/walk.kvae");
    addPack(project, "run.kvae");
    Boxes boxes(KvQueryResult_Ok);
    KvWarnOverlappedAnimeFilename(&project);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].buttons, unsigned(KvMsgDlgBtn_Ok));
    EXPECT_NE(boxes.shown[0].text.find("The files are\n a/Walk.kvae\nb/walk.kvae\n"),
              std::string::npos)
        << boxes.shown[0].text;
    EXPECT_EQ(boxes.shown[0].text.find("run.kvae"), std::string::npos);

    // The project holds no sequences or effects, so these two calls add no box to the one already
    // shown.
    KvWarnOverlappedSequenceFilename(&project);
    KvWarnOverlappedEffectFilename(&project);
    EXPECT_EQ(boxes.shown.size(), 1u) << "kinds without doubles show nothing";
}

} // namespace

namespace {

// The application's box, pressing the given own buttons one after another.
class PressingBox final : public KvMessageBoxHook {
public:
    // A box without a handler is noted by its text and answered No. With a handler, the buttons in
    // presses are clicked in turn until one closes the box. The return value is Cancel either way,
    // so what a button does has to come from the handler.
    int Open(KvMsgDlgType, const std::string&, const std::string& text, unsigned int buttons,
             KvMsgDlgBtn, const std::vector<std::string>* labels, KvMsgDlgHandler* handler,
             QWidget*) override
    {
        texts.push_back(text);
        if (!handler)
            return KvQueryResult_No;
        // The labels may be absent, in which case shownLabels keeps its earlier content.
        if (labels)
            shownLabels = *labels;
        shownButtons = buttons;
        for (int button : presses) {
            // The handler answers true when the box is to close. Each answer is kept, so a test
            // can tell a button that closes from one that leaves the box open.
            closed.push_back(handler->onButtonClicked(button));
            if (closed.back())
                break;
        }
        return KvQueryResult_Cancel;
    }
    std::vector<int> presses;
    std::vector<bool> closed;
    std::vector<std::string> texts;
    std::vector<std::string> shownLabels;
    unsigned shownButtons = 0;
};

// Plants a key of the kind FLPH, which makes interactive validation show the box about deprecated
// features, and collects help requests instead of opening them.
class Deprecation : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The button labels come from the text catalogue, so it must be loaded before the box is
        // built.
        ASSERT_TRUE(qtliblayer::KvLoadTextTranslations(1));
        ASSERT_TRUE(p.loaded);
        KvPartAnime* keys = p.pack->anime("walk")->anime(p.part("body"));
        ASSERT_TRUE(keys);
        const KvTAttrValue<bool> flip(true);
        ASSERT_TRUE(KvPartAnimeUndo::addKeyframe(keys, KvAttributeKind::FLPH, 0, &flip));
        // Changes just the help link and leaves the others as they are.
        kvtest::editLinks(&KvGetValidationLinks, &KvSetValidationLinks,
                          [this](KvValidationLinks& l) {
                              l.openHelp = [this](const std::string& key) { help.push_back(key); };
                          });
    }
    // The help link captures this fixture, so the former links must be back before the fixture is
    // destroyed.
    void TearDown() override { KvSetValidationLinks(previousLinks); }

    EditScope scope;
    CurrentPack p;
    PressingBox box;
    // Placed after box, whose address it hands out, so that it ends before box does.
    kvtest::HookScope<KvMessageBoxHook*, KvMessageBoxHook*> boxScope{&KvSetMessageBoxHook, &box};
    // Read while the members are initialised, which is before SetUp changes the links.
    KvValidationLinks previousLinks = KvGetValidationLinks();
    std::vector<std::string> help;
};

// Help is the third button: its handler answers false and the box stays open. Later is the second:
// it answers true and closes. Hence closed reads false, true, and one help key is recorded.
TEST_F(Deprecation, HelpKeepsTheBoxOpenAndLaterConvertsNothing)
{
    box.presses = {KvMsgDlgBtn_Custom3, KvMsgDlgBtn_Custom2};
    KvValidateProject(p.project.get(), true);
    EXPECT_EQ(box.shownButtons,
              unsigned(KvMsgDlgBtn_Custom1 | KvMsgDlgBtn_Custom2 | KvMsgDlgBtn_Custom3));
    // The catalogue names the first button "Convert".
    EXPECT_EQ(box.shownLabels, (std::vector<std::string>{"Convert", "Later", "Help"}));
    EXPECT_EQ(box.closed, (std::vector<bool>{false, true}));
    EXPECT_EQ(help, std::vector<std::string>{"urlProjectSetting_V5Compatibility"});
}

// The button merely schedules the command. Straight after validation the count is still 0, and the
// handler runs once events are processed, with openCentered switched on for the length of the
// command.
TEST_F(Deprecation, ConvertRunsTheConversionCentredFromATimer)
{
    int runs = 0;
    bool centred = false;
    // Stands in for the real conversion and notes the state at the moment it is called. It refers
    // to local variables, so the former handler has to be put back before the test ends.
    const KvCommandHandler previous = qtliblayer::KvCommandProcessor::setHandler(
        "ConvertDeprecatedFeatures", [&](KvCommandContext&) {
            ++runs;
            centred = KvOption::getInstance()->deprecatedFeatureConverterSettings.openCentered;
            return KvCommandResult::completed;
        });
    // A reference into the options, so the check at the end reads the value as it is after the
    // command. It starts as false, so centred can turn true only through the code under test.
    bool& option = KvOption::getInstance()->deprecatedFeatureConverterSettings.openCentered;
    option = false;
    box.presses = {KvMsgDlgBtn_Custom1};
    KvValidateProject(p.project.get(), true);
    EXPECT_EQ(runs, 0) << "not before the timer";
    QElapsedTimer waited;
    waited.start();
    // Stops at the first run or after two seconds, so a timer that does not fire fails the check
    // below and does not hang the test.
    while (runs == 0 && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(centred);
    EXPECT_FALSE(option) << "the switch is put back";
    qtliblayer::KvCommandProcessor::setHandler("ConvertDeprecatedFeatures", previous);
}

} // namespace

namespace {

// The keys of kinds the project's player lacks: one warning per part that keys them, naming
// the kinds in kind order; nothing when the player plays every kind.
TEST(UnsupportedAttributes, EachPartKeyingAKindThePlayerLacksIsLoggedWithThoseKinds)
{
    // The warning's text and the kinds' names as the window's start loads them.
    ASSERT_TRUE(KvLoadEditorTranslations(1));
    KvInitLocalizedStrings();
    EditScope scope;
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    KvProject* project = p.project.get();
    // Picks out the lines of this warning, since other messages may be logged during the same
    // call.
    const auto warnings = [](const kvtest::LogLines& log) {
        std::vector<std::string> lines;
        for (const std::string& l : log.lines)
            if (l.find("Disabled attributes in project compatibility setting") != std::string::npos)
                lines.push_back(l);
        return lines;
    };
    {
        // The fixture's player plays every kind its keys use.
        kvtest::LogLines log;
        EXPECT_FALSE(KvWarnUnsupportsAttributesUsed(project));
        EXPECT_TRUE(warnings(log).empty());
    }

    // The kinds that one part keys, two at most, taken from the player's table.
    KvPart* keyed = nullptr;
    std::string animationName;
    std::vector<KvAttributeKind> kinds;
    // Looks for the part that keys the most supported kinds, counting two at most. The comparison
    // is strict, so the first part to reach the highest count wins: with counts 1, 2, 2 the second
    // is taken.
    for (const auto& [name, animation] : p.pack->animes()) {
        for (const auto& [part, partAnime] : animation->partAnimeDic()) {
            std::vector<KvAttributeKind> own;
            for (const auto& [kind, keys] : partAnime->attrKeyListDic())
                if (keys && keys->topKey() && project->isAttributeEnabled(kind))
                    own.push_back(kind);
            // The warning names kinds in kind order. Sorting before the cut makes the list match
            // it.
            std::sort(own.begin(), own.end());
            // Cuts five kinds to two and leaves one or none as they are; taking the smaller size
            // keeps resize from adding made-up kinds.
            own.resize(std::min<size_t>(own.size(), 2));
            if (own.size() > kinds.size()) {
                keyed = part;
                animationName = name;
                kinds = own;
            }
        }
    }
    ASSERT_TRUE(keyed) << "the fixture keys some part";
    // A copy of the whole table, needed to put the project back after the call.
    const auto table = project->supportedAttributes_;
    // Closes the gaps left by the removed kinds and returns the new end. With A, B, C, D before
    // the last slot and A, C to be removed, B and D move to the front and everything from the
    // third slot on is then filled with invalid. The last slot is not searched, but it is filled
    // too.
    auto* end = std::remove_if(project->supportedAttributes_.begin(), project->supportedAttributes_.end() - 1,
                               [&](KvAttributeKind k) { return std::find(kinds.begin(), kinds.end(), k) != kinds.end(); });
    std::fill(end, project->supportedAttributes_.end(), KvAttributeKind::invalid);
    // Makes sure the edited table is what the project goes by; otherwise the missing warnings
    // would be blamed on the wrong code.
    for (KvAttributeKind kind : kinds)
        ASSERT_FALSE(project->isAttributeEnabled(kind));

    // What the log must hold, counted from the keys themselves.
    size_t parts = 0;
    // Counts pairs of animation and part, as the log has one line for each. A part keyed in two
    // animations counts twice, and a part with both kinds in one animation counts once.
    for (const auto& [name, animation] : p.pack->animes())
        for (const auto& [part, partAnime] : animation->partAnimeDic())
            if (std::any_of(kinds.begin(), kinds.end(),
                            [&](KvAttributeKind k) { return partAnime->hasKeyframe(k); }))
                ++parts;
    kvtest::LogLines log;
    EXPECT_TRUE(KvWarnUnsupportsAttributesUsed(project));
    // Put back before the checks, so the project is whole again whatever they find.
    project->supportedAttributes_ = table;
    const std::vector<std::string> lines = warnings(log);
    EXPECT_EQ(lines.size(), parts);
    // Joins the names with " , " between them, so one kind gives "X" and two give "X , Y".
    std::string names;
    for (KvAttributeKind kind : kinds)
        names += (names.empty() ? "" : " , ") + KvToLocalizedString(kind);
    const std::string partLine = "animation:" + animationName + " \npart:" + keyed->name() + " attribute:" + names;
    // Exactly one line may match: the chosen part in the chosen animation, with its kinds together
    // in that line and in order.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.find(partLine) != std::string::npos; }),
              1)
        << (lines.empty() ? std::string("no warning") : lines.front());
}

} // namespace

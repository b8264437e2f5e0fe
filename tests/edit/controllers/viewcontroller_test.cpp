/*
 * Checks what the view controller tells the editor's views: command states, window caption, view
 * rebuilds, selections and bookmarks. Each test registers a recording port through a hook scope,
 * calls gViewController or gController, and compares what the port noted with the expected calls.
 * Most tests also make a small project current, because the controllers read their state from it.
 * The port is declared before the hook scope, and the project after both, so that teardown of the
 * project still finds a registered port and the port outlives its registration.
 */
#include "../undo/editundotest.h"
#include "edit/controllers/currentpack.h"
#include "edit/controllers/selectiontimeline.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/viewcontroller.h"
#include "foundation/platform/appfolders.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/cell/cell.h"
#include "model/effect/effectfile.h"
#include "model/options/option.h"
#include "model/project/project.h"
#include "model/settings/bookmarksettings.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <set>
#include <tuple>
#include <string>
#include <vector>

using namespace edittest;

namespace {

// The main window's title for a caption lead.
std::string titled(const std::string& lead) { return lead + " " + KvGetFileVersionString(true); }

// The command states and the caption the views were given last.
class CommandPort : public KvEditorViewPort {
public:
    // A later call for the same name overwrites the earlier one, so the maps hold the final state
    // of a pass and not how often it was set.
    void setCommandEnabled(const char* name, bool on) override { enabled[name] = on; }
    void setCommandChecked(const char* name, bool on) override { checked[name] = on; }
    // Captions are appended, unlike the command states, so a test can count the passes as well as
    // read the last text.
    void mainWindowSetCaption(const std::string& text) override { captions.push_back(text); }
    void timeLineFunctionButtonShow(KvPart* part) override { shownFor.push_back(part); }
    void updateProject(KvProject* project) override { treeDirty.push_back(project); }

    // 1 on, 0 off, -1 never set.
    int state(const std::string& name) const
    {
        // Looks up with find because operator[] would insert a false entry and turn "never set"
        // into "off".
        auto it = enabled.find(name);
        return it == enabled.end() ? -1 : it->second;
    }

    std::map<std::string, bool> enabled;
    std::map<std::string, bool> checked;
    std::vector<std::string> captions;
    std::vector<KvPart*> shownFor;
    std::vector<KvProject*> treeDirty;
};

// A project made current for the test (stored only), with one pack of an ordinary and a
// generated animation.
struct ProjectFixture {
    // The current animation is chosen on the project before the project becomes current. Both
    // animations sit in one pack, so a test can move between them without loading anything.
    ProjectFixture()
        : project(new KvProject(kvtest::makeTempDir("viewcontroller"), "game")),
          pack(new KvAnimePack)
    {
        pack->filePath = "hero.kvae";
        pack->setName("hero");
        project->addResource(pack);
        ordinary = pack->createAnimeNonUndo("walk", true, false);
        generated = pack->createAnimeNonUndo("sequence", true, false);
        // This flag is what makes the second animation count as generated; otherwise it is created
        // just like the first.
        generated->setSequence(true, -1);
        project->setCurrentAnimation(ordinary);
        gController.SetCurrentProject(project, true);
    }
    // The controller lets go of the project before it is deleted, so its current project never
    // points at freed memory. The pack is not deleted here, as it was handed to the project with
    // addResource.
    ~ProjectFixture()
    {
        gController.SetCurrentProject(nullptr, true);
        delete project;
    }
    // The destructor deletes the project, so a copied fixture would delete it twice.
    ProjectFixture(const ProjectFixture&) = delete;
    ProjectFixture& operator=(const ProjectFixture&) = delete;

    KvProject* project;
    KvAnimePack* pack;
    KvAnimation* ordinary = nullptr;
    KvAnimation* generated = nullptr;
};

// The names in each of these lists are expected to share one state, so a row of the table below
// needs a single number per list.
const std::vector<std::string> kPlayback = {
    "AnimeGotoTopFrame", "AnimeStepBack",    "AnimeTogglePlayState", "AnimeStop",
    "AnimePlay",         "AnimeStepForward", "AnimeGotoBottomFrame", "AnimeToggleLoop"};
const std::vector<std::string> kInterpolation = {
    "ChangeInterpolationType",         "ChangeInterpolationTypeNone",
    "ChangeInterpolationTypeLinear",   "ChangeInterpolationTypeHermite",
    "ChangeInterpolationTypeBezier",   "ChangeInterpolationTypeAcceleration",
    "ChangeInterpolationTypeDeceleration"};
// The two commands that jump between animations are in this list because a generated animation
// switches them off together with part creation.
const std::vector<std::string> kPartCreation = {
    "AddPart",     "AddShapePart",  "AddTextPart",          "AddNinesPart",
    "AddEmitterPart", "AddJointPart", "AddBonePart",        "AddCameraPart",
    "AddEmptyInstancePart", "JumpToSourceAnime", "ReturnTopParentAnime"};
// A sample of the long list that generated animations switch off.
const std::vector<std::string> kEditing = {
    "DeleteAnimation", "InsertFrame", "SetupAttributeAddKeyframe", "AddKeyframe", "CutPart",
    "SetPartColorLabelCustom", "ExpandAllPartTypeBone", "CeAddOrMoveKeyHere", "ResizeAnimation"};

} // namespace

// Runs one UpdateSetupMode pass per row and compares every command group with the row. The rows
// cover setup mode and a generated animation both apart and together, which shows how they
// combine: in the combined row a command is off if either of them turns it off.
TEST(ViewControllerSetupMode, CommandStatesFollowSetupModeProjectAndGeneratedAnimations)
{
    EditScope edit;
    // The numbers use the encoding of CommandPort::state: 1 on, 0 off, -1 never set.
    struct Row {
        const char* name;
        bool project, setup, generated;
        int playback, moveToKey, makeSpriteSheet, interpolation, partCreation, editing;
    };
    // -1: left as it was (never set here).
    const Row rows[] = {
        {"setup mode", true, true, false, 0, 0, 0, 0, -1, 1},
        {"ordinary animation", true, false, false, 1, 1, 1, 1, -1, 1},
        {"generated animation", true, false, true, 1, 0, 1, 0, 0, 0},
        {"generated in setup mode", true, true, true, 0, 0, 0, 0, 0, 0},
        {"no project", false, false, false, 0, 0, 1, 1, -1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new port for each row starts with empty maps. With a shared one, a state left by an
        // earlier row would hide a command that this row never sets, and -1 could not be checked.
        CommandPort port;
        kvtest::HookScope views(&KvSetEditorViewPort, &port);
        // Declared after the port and the hook scope, so it is destroyed first and its destructor
        // still runs with the port registered. It stays null in the row without a project.
        std::unique_ptr<ProjectFixture> fixture;
        if (row.project) {
            fixture = std::make_unique<ProjectFixture>();
            // The mode is set on the project itself and not through the controller, which would
            // recompute the states on its own. The pass under test is then the explicit call
            // below.
            fixture->project->setSetupmode(row.setup);
            if (row.generated)
                fixture->project->setCurrentAnimation(fixture->generated);
        }
        gViewController.UpdateSetupMode();

        for (const std::string& name : kPlayback)
            EXPECT_EQ(port.state(name), row.playback) << name;
        // The key moves need an ordinary animation outside setup mode, so they differ from
        // playback in the generated row: playback is 1 there and these are 0.
        EXPECT_EQ(port.state("AnimeMoveToPrevKey"), row.moveToKey);
        EXPECT_EQ(port.state("AnimeMoveToNextKey"), row.moveToKey);
        // No labels: the label moves are off in every case.
        EXPECT_EQ(port.state("AnimeMoveToPrevLabel"), 0);
        EXPECT_EQ(port.state("AnimeMoveToNextLabel"), 0);
        // Making a sprite sheet depends only on setup mode here: it stays on for a generated
        // animation and even without a project.
        EXPECT_EQ(port.state("MakeSpriteSheet"), row.makeSpriteSheet);
        for (const std::string& name : kInterpolation)
            EXPECT_EQ(port.state(name), row.interpolation) << name;
        for (const std::string& name : kPartCreation)
            EXPECT_EQ(port.state(name), row.partCreation) << name;
        for (const std::string& name : kEditing)
            EXPECT_EQ(port.state(name), row.editing) << name;
        // The presence check has to come first. Reading a missing name with operator[] yields
        // false, so rows that expect an unchecked box would pass even if the check mark was never
        // set.
        ASSERT_EQ(port.checked.count("LoToggleSetupMode"), 1u);
        EXPECT_EQ(port.checked["LoToggleSetupMode"], row.setup);
    }
}

// UpdateSetupMode is not called here: changing the mode through the controller must bring the
// recomputation with it, in both directions.
TEST(ViewControllerSetupMode, SwitchingSetupModeRecomputesTheStates)
{
    EditScope edit;
    CommandPort port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    ProjectFixture fixture;
    gController.ChangeSetupMode(true);
    EXPECT_EQ(port.state("AnimePlay"), 0);
    EXPECT_TRUE(port.checked["LoToggleSetupMode"]);
    gController.ChangeSetupMode(false);
    EXPECT_EQ(port.state("AnimePlay"), 1);
    EXPECT_FALSE(port.checked["LoToggleSetupMode"]);
}

// Goes through three situations in turn: no project, a project without a current part, and a
// project with one. Only the middle one sets command states directly.
TEST(ViewControllerParts, WithoutAPartOrSelectionThePartCreationCommandsGoOff)
{
    EditScope edit;
    CommandPort port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    gViewController.UpdatePartsEditCommandStatus(); // no project: nothing
    EXPECT_TRUE(port.enabled.empty());

    ProjectFixture fixture;
    gViewController.UpdatePartsEditCommandStatus();
    for (const char* name : {"JumpToSourceAnime", "AddPart", "AddAudioPart", "AddShapePart",
                             "AddTextPart", "AddNinesPart", "AddEmitterPart", "AddJointPart",
                             "AddBonePart", "AddCameraPart", "AddEmptyInstancePart"})
        EXPECT_EQ(port.state(name), 0) << name;
    // Without a part the time line is not asked to show function buttons, not even with null.
    EXPECT_TRUE(port.shownFor.empty());

    // With a current part the time line shows what the part allows.
    port.enabled.clear();
    // Clearing the states first lets the last check prove that this pass sets none: with a current
    // part the decision goes to the time line alone.
    KvPart* root = fixture.pack->model()->rootPart();
    fixture.project->setCurrentPart(root);
    gViewController.UpdatePartsEditCommandStatus();
    EXPECT_EQ(port.shownFor, std::vector<KvPart*>{root});
    EXPECT_TRUE(port.enabled.empty());
}

// Chart cells of the time line pick no parts: with only those and no current part the
// part-creation commands go off, and the canvas is given no parts to select.
TEST(ViewControllerParts, ChartCellsAlonePickNoPartsForCreationOrForTheCanvas)
{
    EditScope edit;
    // Built on the selection time line, so the controller finds a selection to read, with records
    // of the command states and of each part list sent to the canvas.
    struct Port : SelectionTimeLine {
        void setCommandEnabled(const char* name, bool on) override { enabled[name] = on; }
        void layoutSetPartsSelection(const std::list<KvPart*>& parts) override { canvas.push_back(parts); }
        std::map<std::string, bool> enabled;
        std::vector<std::list<KvPart*>> canvas;
    } port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    ProjectFixture fixture;
    KvPart* root = fixture.pack->model()->rootPart();
    port.visible = {root};
    // Two cells of one part, at frames 3 and 4, and no part picked in the tree. The selection is
    // therefore not empty, yet it must yield no parts.
    port.partCells = {{root, 3}, {root, 4}};

    gViewController.UpdatePartsEditCommandStatus();
    for (const char* name : {"JumpToSourceAnime", "AddPart", "AddNinesPart", "AddEmptyInstancePart"}) {
        // Guards the lookup below, which would otherwise create a false entry and pass for a
        // command that was never set.
        ASSERT_TRUE(port.enabled.count(name)) << name;
        EXPECT_FALSE(port.enabled[name]) << name;
    }
    gViewController.UpdateLayuotSelection();
    // The canvas must get exactly one call, carrying an empty list. No call at all would leave its
    // old selection standing.
    ASSERT_EQ(port.canvas.size(), 1u);
    EXPECT_TRUE(port.canvas.back().empty());
}

// Follows the star in the caption through a new project, a save, a changed resource, another save
// and a change of the project file itself. The caption is the file name without its extension,
// followed by the product's name.
TEST(ViewControllerCaption, AnUnsavedChangeStarsTheProjectNameAndSavingAllClearsIt)
{
    EditScope edit;
    CommandPort port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    {
        // The inner block ends the project before the last part of the test, so the null pass runs
        // with no current project.
        ProjectFixture fixture;
        // A new project has never been saved.
        gViewController.UpdateProject(fixture.project);
        EXPECT_EQ(gController.mainFormCaption(), "* game - Brixol Kelvora");
        ASSERT_TRUE(fixture.project->saveProject(true));
        // The test runs a pass after each save before it reads the caption, because the caption is
        // worked out from the modified state in UpdateProject.
        gViewController.UpdateProject(fixture.project);
        EXPECT_EQ(gController.mainFormCaption(), "game - Brixol Kelvora");

        // A change of a resource file, marked as every edit marks it.
        gController.SetDirtyObject(fixture.project, fixture.pack, true);
        // No UpdateProject call precedes this check: marking the pack through the controller has
        // to refresh the caption and the project tree by itself.
        EXPECT_EQ(gController.mainFormCaption(), "* game - Brixol Kelvora");
        ASSERT_FALSE(port.captions.empty());
        EXPECT_EQ(port.captions.back(), titled("* game - Brixol Kelvora"));
        // The tree is told about the project, although the object marked was the pack.
        EXPECT_EQ(port.treeDirty.back(), fixture.project);

        // Everything saved: the bare name.
        ASSERT_TRUE(fixture.project->saveProject(true));
        // Saving must clear the pack's mark as well as the project's own. If either were left, the
        // star would come back in the next pass.
        EXPECT_FALSE(fixture.project->hasModifiedResource());
        gViewController.UpdateProject(fixture.project);
        EXPECT_EQ(gController.mainFormCaption(), "game - Brixol Kelvora");
        EXPECT_EQ(port.captions.back(), titled("game - Brixol Kelvora"));

        // The project file's own change counts too.
        fixture.project->setDirty_(true);
        gViewController.UpdateProject(fixture.project);
        EXPECT_EQ(gController.mainFormCaption(), "* game - Brixol Kelvora");
    }
    // Without a project the product's name alone, and no tree update.
    port.treeDirty.clear();
    // The record was emptied just before, so the final check speaks only for this null pass.
    gViewController.UpdateProject(nullptr);
    EXPECT_EQ(gController.mainFormCaption(), "Brixol Kelvora");
    // The title is the caption lead, a space and the version string, also when there is no
    // project.
    EXPECT_EQ(gController.mainFormTitle(), titled("Brixol Kelvora"));
    EXPECT_TRUE(port.treeDirty.empty());
}

// The window must get its title on every pass, even when the text has not changed, and a caption
// set by someone else must give way to the project's.
TEST(ViewControllerCaption, EveryPassShowsTheTitleAndPutsTheProjectsCaptionBackOverAnother)
{
    EditScope edit;
    CommandPort port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    ProjectFixture fixture;
    const std::string project = "* game - Brixol Kelvora";
    gViewController.UpdateProject(fixture.project);
    gViewController.UpdateProject(fixture.project);
    // Nothing changed between the two passes, yet two equal titles are expected. A pass that
    // skipped the window for an unchanged path would record only one.
    EXPECT_EQ(port.captions, (std::vector<std::string>{titled(project), titled(project)}));
    // Another lead set between passes, also the bare product's name, does not stay.
    for (const std::string other : {"other", ""}) {
        gController.SetMainFormCaption(other);
        // Makes sure the other caption really took hold; otherwise the check after the pass would
        // prove nothing.
        ASSERT_NE(gController.mainFormCaption(), project);
        port.captions.clear();
        gViewController.UpdateProject(fixture.project);
        EXPECT_EQ(gController.mainFormCaption(), project) << other;
        EXPECT_EQ(gController.mainFormTitle(), titled(project)) << other;
        EXPECT_EQ(port.captions, std::vector<std::string>{titled(project)}) << other;
    }
}

// The path is compared with the last one a word at a time: a file name that differs in any one
// place, the path as long as before, still makes a new caption, whatever the path's length.
TEST(ViewControllerCaption, APathOfTheSameLengthDifferingAnywhereGivesItsOwnName)
{
    EditScope edit;
    CommandPort port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    ProjectFixture fixture;
    // Keeps everything up to and including the last slash, so the paths below differ only in the
    // file name. Nothing is written to disk: only the stored path changes.
    const std::string folder = fixture.project->filePath.substr(0, fixture.project->filePath.rfind('/') + 1);
    const auto caption = [](const std::string& name) { return "* " + name + " - Brixol Kelvora"; };
    // Eight lengths running: the name's bytes fall at every place of a word.
    for (size_t length = 16; length < 24; ++length) {
        const std::string name = std::string("abcdefghijklmnopqrstuvwxyz").substr(0, length);
        fixture.project->filePath = folder + name + ".kvpj";
        gViewController.UpdateProject(fixture.project);
        ASSERT_EQ(gController.mainFormCaption(), caption(name));
        // Takes the first byte, some inner ones and the last two. For length 16 the places are 0,
        // 5, 8, 13, 14 and 15; for length 23 they are 0, 5, 8, 13, 21 and 22.
        for (size_t at : {size_t(0), size_t(5), size_t(8), size_t(13), length - 2, length - 1}) {
            std::string other = name;
            // The base name has only lower-case letters, so the capital always makes a real
            // difference while the length stays the same.
            other[at] = 'Z';
            fixture.project->filePath = folder + other + ".kvpj";
            gViewController.UpdateProject(fixture.project);
            EXPECT_EQ(gController.mainFormCaption(), caption(other)) << length << " " << at;
            // Going back to the base name checks the opposite change too, and leaves the same last
            // path for the next place, so each step differs in one byte only.
            fixture.project->filePath = folder + name + ".kvpj";
            gViewController.UpdateProject(fixture.project);
            EXPECT_EQ(gController.mainFormCaption(), caption(name)) << length << " " << at;
        }
    }
}

// Checks the order of the rebuilds as well as their presence, then that the current animation and
// time are handed to the views again after it.
TEST(ViewControllerSettings, NewSettingsRebuildTheViewsAndSelectWhatTheProjectRemembers)
{
    EditScope edit;
    // Rebuild calls go into one list to keep their order. The animation, the time and the
    // version-4 flag are kept apart, so the list holds rebuilds only.
    struct Port : CommandPort {
        void attributePanelRebuild(KvProject*) override { calls.push_back("attributePanel"); }
        void projectTreeRebuild(KvProject*, bool) override { calls.push_back("projectTree"); }
        void cellListRebuild(KvCellMap*) override { calls.push_back("cellList"); }
        void instanceListRebuild(KvCellMap*) override { calls.push_back("instanceList"); }
        void curveEditorRebuild(KvProject*) override { calls.push_back("curveEditor"); }
        void attrDialogsChangeProject(KvProject*) override { calls.push_back("attrDialogs"); }
        void playbackChange(KvAnimation* a) override { played = a; }
        void timeLineSetCurrentTime(int frame) override { time = frame; }
        void mainWindowShowVer4Indicator(bool on) override { ver4.push_back(on); }
        std::vector<std::string> calls;
        KvAnimation* played = nullptr;
        int time = -1;
        std::vector<bool> ver4;
    } port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    ProjectFixture fixture;
    // A time other than the port's starting -1 shows that the views receive the controller's time.
    gController.SetCurrentTime(9);
    // Set before the pass to show that this setting alone leaves the version-4 indicator off.
    fixture.project->settings().interpolateColorBlendAsVer4 = true;
    gViewController.UpdateProjectSettings(fixture.project);
    EXPECT_EQ(port.calls, (std::vector<std::string>{"attributePanel", "projectTree", "cellList",
                                                    "instanceList", "curveEditor",
                                                    "attrDialogs"}));
    EXPECT_EQ(port.played, fixture.ordinary);
    EXPECT_EQ(port.time, 9);
    // The colour-blend and vertex rules do not count as version-4 behaviour.
    EXPECT_EQ(port.ver4, std::vector<bool>{false});
    // The same pass refreshes the caption as well; the star is there because the project was never
    // saved.
    EXPECT_EQ(port.captions.back(), titled("* game - Brixol Kelvora"));

    port.ver4.clear();
    // The colour-blend setting is still on, so the change from false to true comes from this one
    // alone. This time only the indicator is updated, by a direct call.
    fixture.project->settings().restrictXYAsInteger = true;
    gViewController.UpdateVer4Display(fixture.project);
    EXPECT_EQ(port.ver4, std::vector<bool>{true});
}

// The controller hands the cells on only if the curve editor shows an attribute and the handler is
// enabled. Each cell, a kind and a frame, becomes a key of the curve editor's current part.
TEST(ViewControllerChart, TheChartsAttributeCellsBecomeTheCurveEditorsKeySelection)
{
    using Keys = std::vector<std::tuple<KvPart*, KvAttributeKind, int>>;
    struct Port : KvEditorViewPort {
        int curveEditorCurrentAttributeKind() override { return kind; }
        KvPart* curveEditorCurrentPart() override { return part; }
        void curveEditorSetKeySelection(const Keys& k) override { selections.push_back(k); }
        int kind = -1;
        KvPart* part = nullptr;
        std::vector<Keys> selections;
    } port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    KvPart part;
    port.part = &part;
    // The set sorts by kind and then by frame, so the keys arrive as POSX 2, POSX 9, POSY 4
    // although POSY is written first here.
    const std::set<std::pair<KvAttributeKind, int>> cells = {
        {KvAttributeKind::POSY, 4}, {KvAttributeKind::POSX, 9}, {KvAttributeKind::POSX, 2}};
    // The part cells play no role in the expected keys: the part comes from the curve editor.
    const std::set<std::pair<KvPart*, int>> items = {{&part, 4}};

    // No attribute in the curve editor: its selection stays.
    gViewController.onChartSelectionChange(items, cells);
    EXPECT_TRUE(port.selections.empty());

    // The kind only has to be a valid one. It does not filter: with POSX current, the POSY cell is
    // still passed on.
    port.kind = int(KvAttributeKind::POSX);
    // A change made while the handler is disabled is dropped and not kept for later: after
    // enabling it again, a new call gives one selection in all, not two.
    gViewController.SetOnChartSelectionChangeHandlerEnabled(false);
    gViewController.onChartSelectionChange(items, cells);
    EXPECT_TRUE(port.selections.empty());
    // The view controller is shared by the tests, so the handler must not be left disabled.
    gViewController.SetOnChartSelectionChangeHandlerEnabled(true);
    gViewController.onChartSelectionChange(items, cells);
    ASSERT_EQ(port.selections.size(), 1u);
    EXPECT_EQ(port.selections[0], (Keys{{&part, KvAttributeKind::POSX, 2},
                                        {&part, KvAttributeKind::POSX, 9},
                                        {&part, KvAttributeKind::POSY, 4}}));
}

// Sends one notification after another and compares a single list, so a view that is missed,
// called twice or called out of order shows up.
TEST(ViewControllerForwards, EachNotificationReachesItsViews)
{
    EditScope edit;
    struct Port : KvEditorViewPort {
        void note(const std::string& call) { calls.push_back(call); }
        void timeLineUpdateContent(bool a, bool b, bool c) override
        {
            // The three flags are written as digits, so "timeLine 110" means true, true, false.
            note("timeLine " + std::to_string(a) + std::to_string(b) + std::to_string(c));
        }
        // Tells a rebuild with an animation from one with null; the list expects the former, since
        // the fixture has a current animation.
        void layoutInfoRebuild(KvAnimation* a, bool) override { note(a ? "info anim" : "info"); }
        void attributePanelUpdateChartSelection() override { note("attributes chart"); }
        void updateObject(KvFileObject*) override { note("tree file"); }
        void projectTreeUpdateObjectDirty(KvObject*) override { note("tree object"); }
        void projectTreeRedraw() override { note("tree redraw"); }
        bool projectTreeIsBuilding() override { return true; }
        void previewUpdateEffect(KvEffectFile*) override { note("preview effect"); }
        void cellListUpdateCell(KvCell*) override { note("cell list"); }
        void cellMapViewCellUpdate(KvCell*) override { note("cell map"); }
        void cellListsRefreshItemHeight() override { note("list heights"); }
        void templateViewRefreshItemHeight() override { note("template heights"); }
        // The scale is a factor while layoutZoomSetup takes a percentage, so 1.5 must come back as
        // "zoom 150".
        float layoutZoomScale() override { return 1.5f; }
        // Keeps the table apart from the call list, where it is compared with the options by
        // value.
        void layoutSetZoomTable(const std::vector<int>& t) override { table = t; }
        void layoutZoomSetup(float percent) override
        {
            note("zoom " + std::to_string(int(percent)));
        }
        void layoutUpdateSubStatus() override { note("status"); }
        std::vector<std::string> calls;
        std::vector<int> table;
    } port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    ProjectFixture fixture;
    KvCell cell;
    KvEffectFile effect;

    gViewController.UpdateFrameControl();
    gViewController.OnUpdateChartSelection();
    gViewController.UpdateAnimePack(fixture.pack);
    gViewController.UpdateAnimation(fixture.ordinary);
    gViewController.UpdateEffect(&effect);
    gViewController.UpdateCell(&cell, true);
    gViewController.RedrawProjectTree();
    EXPECT_TRUE(gViewController.isProjectTreeBuilding());
    gViewController.UpdateCellListItemHeight();
    gViewController.UpdateTmplateContainerItemHeight();
    gViewController.UpdateZoomTable();
    EXPECT_EQ(port.calls,
              (std::vector<std::string>{"timeLine 110", "info anim", "attributes chart",
                                        "tree file", "tree object", "tree file",
                                        "preview effect", "cell list", "cell map",
                                        "tree redraw", "list heights", "template heights",
                                        "zoom 150", "status"}));
    // The option's steps, installed before the zoom snaps to them.
    EXPECT_EQ(port.table, KvOption::getInstance()->layoutViewSettings.zoomTable);
    // Without this, two empty tables would count as equal and the comparison above would prove
    // nothing.
    EXPECT_FALSE(port.table.empty());
}

// The part's row and its place in the tree and canvas are refreshed for any part, but the
// attribute panel and the curve editor only when it is the current one.
TEST(ViewControllerForwards, APartsUpdateReachesItsRowsAndForTheCurrentPartItsPanels)
{
    EditScope edit;
    struct Port : KvEditorViewPort {
        void note(const char* view, KvPart* part) { calls.push_back({view, part}); }
        void timeLineUpdatePart(KvPart* p) override { note("time line", p); }
        void updatePart(KvPart* p) override { note("part tree and canvas", p); }
        void attributePanelChangePart(KvPart* p) override { note("attributes", p); }
        void curveEditorUpdatePart(KvPart* p) override { note("curves", p); }
        std::vector<std::pair<std::string, KvPart*>> calls;
    } port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    // Declared after the hook scope, so loading the pack and selecting in it may already reach the
    // port.
    edittest::CurrentPack pack;
    // Makes body the current part, which leaves root as the one that is not current.
    pack.select("run", "body");
    KvPart* body = pack.part("body");
    KvPart* root = pack.part("root");
    ASSERT_TRUE(body && root);
    // Drops whatever the selection above sent to the views, so the lists below hold the calls of
    // UpdatePart alone.
    port.calls.clear();

    gViewController.UpdatePart(root);
    EXPECT_EQ(port.calls, (std::vector<std::pair<std::string, KvPart*>>{
                              {"time line", root}, {"part tree and canvas", root}}));
    port.calls.clear();
    gViewController.UpdatePart(body);
    EXPECT_EQ(port.calls, (std::vector<std::pair<std::string, KvPart*>>{
                              {"time line", body},
                              {"part tree and canvas", body},
                              {"attributes", body},
                              {"curves", body}}));
    port.calls.clear();
    // A null part reaches no view at all, so the port methods are not called with null.
    gViewController.UpdatePart(nullptr);
    EXPECT_TRUE(port.calls.empty());
}

// The bar is first cleared and then filled in the order of the settings. A folder's bookmarks are
// added under the number the view returned for it, and a folder inside a folder is left out
// together with its contents.
TEST(ViewControllerBookmarks, TheBarShowsFoldersWithTheirPlainBookmarksOnly)
{
    struct Port : KvEditorViewPort {
        void refreshBookmark(const KvBookmarkBarSettings* s) override
        {
            // Null settings still clear the bar but leave it disabled, and nothing is appended
            // after that.
            calls.push_back(s ? "clear, enabled" : "clear, disabled");
        }
        int bookmarkAppendFolder(const std::string& title, const std::string& icon) override
        {
            calls.push_back("folder " + title + " [" + icon + "]");
            // Counting starts at 10, so the first folder gets 11. A number so unlike a list
            // position shows that the controller uses the returned value and not an index of its
            // own.
            return ++folders;
        }
        void bookmarkAppend(const std::string& title, const std::string& link,
                            const std::string& hint, const std::string& icon,
                            int folder) override
        {
            calls.push_back("bookmark " + title + " " + link + " (" + hint + ") [" + icon +
                            "] in " + std::to_string(folder));
        }
        std::vector<std::string> calls;
        int folders = 10;
    } port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    // The icon is empty unless given, which the recorded text shows as "[]".
    auto bookmark = [](const char* title, const char* link, const char* icon = "") {
        KvBookmarkSettings b;
        b.title = title;
        b.link = link;
        b.hint = std::string("hint of ") + title;
        b.icon = icon;
        return b;
    };
    // The nested folder stands between two plain bookmarks, so the test also shows that skipping
    // it does not end the loop: "run" after it still goes into folder 11.
    KvBookmarkSettings inner;
    inner.fold = true;
    inner.title = "nested";
    inner.folds.push_back(bookmark("deep", "kv://deep"));
    KvBookmarkSettings folder;
    folder.fold = true;
    folder.title = "Walks";
    folder.icon = "folder";
    folder.folds.push_back(bookmark("walk", "kv://walk"));
    folder.folds.push_back(inner);
    folder.folds.push_back(bookmark("run", "kv://run", "star"));
    KvBookmarkBarSettings bar;
    // A bookmark outside any folder is appended with folder -1.
    bar.push_back(bookmark("top", "kv://top"));
    bar.push_back(folder);

    gViewController.RefreshBookmark(&bar);
    EXPECT_EQ(port.calls, (std::vector<std::string>{
                              "clear, enabled",
                              "bookmark top kv://top (hint of top) [] in -1",
                              "folder Walks [folder]",
                              "bookmark walk kv://walk (hint of walk) [] in 11",
                              "bookmark run kv://run (hint of run) [star] in 11"}));
    port.calls.clear();
    gViewController.RefreshBookmark(nullptr);
    EXPECT_EQ(port.calls, std::vector<std::string>{"clear, disabled"});
}

// Calls only gController: choosing an animation or a part there must lead to the matching command
// updates in the view controller.
TEST(ViewControllerSetupMode, ChoosingAnAnimationOrAPartRecomputesTheirCommands)
{
    EditScope edit;
    CommandPort port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    ProjectFixture fixture;
    // A generated animation turns off both the editing commands and part creation.
    gController.SetCurrentAnimation(fixture.generated);
    EXPECT_EQ(port.state("DeleteAnimation"), 0);
    EXPECT_EQ(port.state("AddPart"), 0);
    gController.SetCurrentAnimation(fixture.ordinary);
    // Editing comes back with the ordinary animation, while AddPart stays off because no part has
    // been chosen yet.
    EXPECT_EQ(port.state("DeleteAnimation"), 1);
    // Switching back leaves part creation to the current part.
    EXPECT_EQ(port.state("AddPart"), 0);
    KvPart* root = fixture.pack->model()->rootPart();
    gController.SetCurrentPart(root, -1, false);
    // Exactly one entry: neither switch of the animation asked the time line to show buttons, only
    // the choice of the part did.
    EXPECT_EQ(port.shownFor, std::vector<KvPart*>{root});
}

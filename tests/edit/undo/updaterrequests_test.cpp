// The updater's project-tree, sequence, cell-map, curve-editor, cell-list and automatic
// weight requests, and the context items that post the last two.

#include "editundotest.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/undo/undocontext.h"
#include "edit/undo/undoupdater.h"
#include "model/anim/animation.h"
#include "model/anim/attrkeylist.h"
#include "model/cell/cellmap.h"
#include "model/options/option.h"
#include "model/part/part.h"
#include "model/sequence/sequence.h"
#include "model/sequence/sequencepack.h"

#include "support/loglines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace edittest;

namespace {

// Stands in for the editor's views. Each logged call becomes one string in calls, in the order it
// arrives, so a test can compare a whole pass, including what was not called. The getters answer
// from plain fields that the matching setters overwrite, so code that asks the view before acting
// sees the result of its own earlier calls.
class RequestPort : public KvEditorViewPort {
public:
    void projectTreeRebuild(KvProject*, bool) override { calls.push_back("treeRebuild"); }
    void projectTreeRenameObject(KvObject*, const std::string& name) override
    {
        calls.push_back("rename " + name);
    }
    void updateProjectSettings(KvProject*) override { calls.push_back("settings"); }
    void projectTreeSetCurrentSequence(KvSequence*) override { calls.push_back("treeSequence"); }
    void cellMapViewRebuild(KvCellMap*) override { calls.push_back("cellMapView"); }
    void cellListRebuild(KvCellMap*) override { calls.push_back("cellList"); }
    void instanceListRebuild(KvCellMap*) override { calls.push_back("instanceList"); }
    void instanceListRebuildAnimeList() override { calls.push_back("instanceAnimes"); }
    // Reads the animation's name, so this override needs a real object. The overrides that ignore
    // their pointer also accept a made-up address.
    void previewAnimationChanged(KvAnimation* animation) override
    {
        calls.push_back("animationUpdated " + animation->name());
    }
    // Not logged, like the other queries: asking what is shown leaves calls empty, and only a
    // change of the shown list counts as a view call.
    KvAttrKeyList* curveEditorKeyList() override { return shownList; }
    void curveEditorShowKeyList(KvAttrKeyList* list) override
    {
        calls.push_back("showList");
        shownList = list;
    }
    std::vector<KvCell*> cellListSelectedCells() override { return selectedCells; }
    void cellListSetSelection(const std::vector<KvCell*>& cells) override
    {
        calls.push_back("cellSelection");
        selectedCells = cells;
    }
    KvObject* projectTreeLastSelection(std::string*, std::string*) override { return treeSelection; }
    void projectTreeSetCurrentObject(KvObject* object, bool) override
    {
        calls.push_back("treeCurrent");
        treeSelection = object;
    }
    // Leaves no entry in calls. A test sees the effect through expanded and treeSelection, and the
    // true result reports that the object was found in the tree.
    bool projectTreeExpandTree(KvObject* object) override
    {
        expanded = object;
        treeSelection = object;
        return true;
    }
    void setCommandChecked(const char* command, bool on) override
    {
        calls.push_back(std::string("checked ") + command + (on ? " 1" : " 0"));
    }

    std::vector<std::string> calls;
    KvAttrKeyList* shownList = nullptr;
    std::vector<KvCell*> selectedCells;
    KvObject* treeSelection = nullptr;
    KvObject* expanded = nullptr;
};

// The fixture project current, the real contexts, and a recording port.
struct RequestScope {
    // Requests are posted through static functions and could be left over from an earlier test, so
    // they are dropped before this one starts. The members are built by now, so the recording port
    // is in place when the project becomes current.
    RequestScope()
    {
        KvUndoBuffer_clearAllRequests();
        gController.SetCurrentProject(p.project.get(), true);
    }
    // The body runs before the members are destroyed, so the controller lets go of the project
    // while p still owns it and the port still exists. The option is global and has to be put back
    // for later tests.
    ~RequestScope()
    {
        gController.SetCurrentProject(nullptr, true);
        KvUndoBuffer_clearAllRequests();
        KvOption::getInstance()->layoutViewSettings.autoWeight = autoWeight;
    }
    RequestScope(const RequestScope&) = delete;
    RequestScope& operator=(const RequestScope&) = delete;

    // Read while the scope is being built, before a test can change the option, so the destructor
    // restores the value that was there before.
    bool autoWeight = KvOption::getInstance()->layoutViewSettings.autoWeight;
    EditScope edit;
    kvtest::HookScopeOf<&KvUndoObject::setContextFactory> context{
        &KvUndoObject::setContextFactory, KvUndoObject::ContextFactory(&KvUndoContextFacyory)};
    LoadedPack p;
    RequestPort port;
    // Declared after port and therefore destroyed before it, so the hook's end still finds the
    // port alive.
    kvtest::HookScopeOf<&KvSetEditorViewPort> views{&KvSetEditorViewPort, &port};
    KvUndoUpdater updater;
};

TEST(UpdaterRequests, ProjectSettingsDropThePendingTreeAndItemUpdates)
{
    RequestScope s;
    ASSERT_TRUE(s.p.loaded);
    KvUndoUpdater::requestUpdateProjectTree(s.p.project.get());
    KvUndoUpdater::requestUpdateProjectItem(s.p.pack);
    // Three requests are pending for one pass. The expected single entry shows that the settings
    // update takes the place of both the tree rebuild and the item refresh.
    KvUndoUpdater::requestUpdateProjectSettings();
    s.updater.updateView();
    EXPECT_EQ(s.port.calls, std::vector<std::string>{"settings"});

    // The same two requests without the settings one do reach the view, the tree before the item,
    // so it was the settings request that kept them out above.
    s.port.calls.clear();
    KvUndoUpdater::requestUpdateProjectTree(s.p.project.get());
    KvUndoUpdater::requestUpdateProjectItem(s.p.pack);
    s.updater.updateView();
    EXPECT_EQ(s.port.calls, (std::vector<std::string>{"treeRebuild", "rename hero"}));
}

TEST(UpdaterRequests, ASequenceItemBecomesCurrentBeforeItsEntryIsRefreshed)
{
    RequestScope s;
    ASSERT_TRUE(s.p.loaded);
    KvSequencePack pack;
    KvSequence* intro = pack.createSequence("intro", 0, true);
    KvUndoUpdater::requestUpdateProjectItem(intro);
    s.updater.updateView();
    EXPECT_EQ(s.p.project->currentSequence(), intro);
    // Guards back() on an empty vector. Only the last entry is compared, because making the
    // sequence current may call the view as well, and the rename has to come after that.
    ASSERT_FALSE(s.port.calls.empty());
    EXPECT_EQ(s.port.calls.back(), "rename intro");
    EXPECT_EQ(s.p.project->currentAnimation(), intro->animation());

    // A requested sequence applies after the views; a cleared one does not.
    KvUndoUpdater::requestChangeCurrentSequence(nullptr);
    // Null is a real request here: the current sequence goes from intro to none. The cleared
    // request for intro that follows then starts from null, so if it survived, intro would become
    // current again.
    s.updater.respondChangeRequests();
    EXPECT_EQ(s.p.project->currentSequence(), nullptr);
    KvUndoUpdater::requestChangeCurrentSequence(intro);
    KvUndoBuffer_clearAllRequests();
    s.updater.respondChangeRequests();
    EXPECT_EQ(s.p.project->currentSequence(), nullptr);
    // The local pack is declared after s and is destroyed first, so none of its sequences may
    // still be current when the scope's destructor runs.
    gController.SetCurrentSequence(nullptr);
}

TEST(UpdaterRequests, ACellMapIsRedrawnOnlyWhenShownWithTheAnimationsUsingIt)
{
    RequestScope s;
    ASSERT_TRUE(s.p.loaded);
    // The map the pack's cell keys use, and another.
    KvCellMap* hero = nullptr;
    KvCellMap* ui = nullptr;
    std::vector<KvAnimation*> referring;
    // The first map with at least one referring animation becomes hero, and its users are kept in
    // the order getAnimeReferences gave them. Any other map lands in ui, so the fixture needs at
    // least two maps for the assertion below to hold.
    for (const auto& [name, map] : s.p.project->cellMaps()) {
        std::vector<KvAnimation*> users;
        map->getAnimeReferences(&users);
        if (!users.empty() && !hero) {
            hero = map;
            referring = users;
        } else {
            ui = map;
        }
    }
    ASSERT_TRUE(hero && ui);
    s.p.project->setCurrentCellMap(hero);

    // hero is the current map, so both requests name a map that is not shown, and the pass uses
    // them up without a view call.
    KvUndoUpdater::requestRedrawCellMap(ui);
    KvUndoUpdater::requestRebuildCellList(ui);
    s.updater.updateView();
    EXPECT_TRUE(s.port.calls.empty()) << "neither is the cell map on screen";

    KvUndoUpdater::requestRedrawCellMap(hero);
    KvUndoBuffer_clearAllRequests();
    s.updater.updateView();
    EXPECT_TRUE(s.port.calls.empty()) << "cleared";

    KvUndoUpdater::requestRedrawCellMap(hero);
    KvUndoUpdater::requestRebuildCellList(hero);
    s.updater.updateView();
    // The redraw refreshes the map view and both lists, then each referring animation, then the
    // instance list's animations. The rebuild request adds its own cellList and instanceList at
    // the end: the two requests are not merged, so that pair appears twice.
    std::vector<std::string> expected = {"cellMapView", "cellList", "instanceList"};
    for (KvAnimation* anime : referring)
        expected.push_back("animationUpdated " + anime->name());
    expected.insert(expected.end(), {"instanceAnimes", "cellList", "instanceList"});
    EXPECT_EQ(s.port.calls, expected);
}

TEST(UpdaterRequests, TheCurveEditorTakesOnlyAListItDoesNotShow)
{
    RequestScope s;
    ASSERT_TRUE(s.p.loaded);
    KvAttrKeyList a(KvAttributeKind::POSX, nullptr), b(KvAttributeKind::POSY, nullptr);
    // Set directly on the port, which logs nothing. The request for a then finds a already shown
    // and must not lead to a showList, while b differs and does.
    s.port.shownList = &a;
    KvUndoUpdater::requestChangeCurveEditorKeyList(&a);
    s.updater.respondChangeRequests();
    EXPECT_TRUE(s.port.calls.empty());
    KvUndoUpdater::requestChangeCurveEditorKeyList(&b);
    s.updater.respondChangeRequests();
    EXPECT_EQ(s.port.calls, std::vector<std::string>{"showList"});
    EXPECT_EQ(s.port.shownList, &b);
}

TEST(UndoContextItems, UndoAndRedoBringBackTheAutomaticWeightModeAndTheCellSelection)
{
    RequestScope s;
    ASSERT_TRUE(s.p.loaded);
    KvOption::getInstance()->layoutViewSettings.autoWeight = true;
    KvCell* cell = reinterpret_cast<KvCell*>(&s); // only compared, never read
    s.port.selectedCells = {cell};
    // The edit is made while the mode is on and the cell is selected, and its context records
    // both. Everything after this line moves the editor away from that state.
    gModelController.performAction_(s.p.pack, new SetFps(s.p.pack, 30));
    KvOption::getInstance()->layoutViewSettings.autoWeight = false;
    s.port.selectedCells.clear();
    s.port.calls.clear();
    KvUndoBuffer* buffer = KvUndoBufferManager::getBuffer(s.p.pack);
    // The test runs no updater pass of its own, so undo itself has to carry the saved selection as
    // far as the port.
    ASSERT_TRUE(buffer->undo());
    EXPECT_TRUE(KvOption::getInstance()->layoutViewSettings.autoWeight);
    EXPECT_EQ(s.port.selectedCells, std::vector<KvCell*>{cell});
    // Searched for rather than compared as a whole, since undo makes other view calls too.
    EXPECT_NE(std::find(s.port.calls.begin(), s.port.calls.end(), "checked LoToggleAutoWeight 1"),
              s.port.calls.end());

    // Undo has just restored both values, so they are changed again. Otherwise the checks after
    // redo would pass even if redo restored nothing.
    KvOption::getInstance()->layoutViewSettings.autoWeight = false;
    s.port.selectedCells.clear();
    ASSERT_TRUE(buffer->redo());
    EXPECT_TRUE(KvOption::getInstance()->layoutViewSettings.autoWeight) << "restored before perform";
    EXPECT_EQ(s.port.selectedCells, std::vector<KvCell*>{cell});
}

TEST(CurrentObject, EachKindOfTreeObjectBecomesCurrentByItsExactClass)
{
    RequestScope s;
    ASSERT_TRUE(s.p.loaded);
    KvProject* project = s.p.project.get();
    KvAnimation* walk = s.p.pack->anime("walk");
    EXPECT_TRUE(gController.SetCurrentObject(walk));
    EXPECT_EQ(project->currentAnimation(), walk);
    EXPECT_EQ(s.port.expanded, walk);

    // Without this walk would stay current, and the next check could not show that selecting a
    // pack picks an animation by itself.
    project->setCurrentAnimation(nullptr);
    EXPECT_TRUE(gController.SetCurrentObject(s.p.pack));
    EXPECT_EQ(project->currentAnimation(), s.p.pack->animes().begin()->second)
        << "the pack's first animation";
    EXPECT_EQ(s.port.expanded, s.p.pack);

    KvCellMap* map = project->cellMaps().begin()->second;
    gController.SetCurrentObject(map);
    EXPECT_EQ(project->currentCellMap(), map);

    KvSequencePack sequences;
    KvSequence* first = sequences.createSequence("a", 0, true);
    sequences.createSequence("b", 1, true);
    // Selecting a sequence pack makes its first sequence current, here "a" at index 0 and not "b",
    // and the pack current with it.
    gController.SetCurrentObject(&sequences);
    EXPECT_EQ(project->currentSequence(), first);
    EXPECT_EQ(project->currentSequencePack(), &sequences);
    EXPECT_EQ(s.port.expanded, first) << "opened at the sequence, not the pack";
    // sequences is destroyed before s, so its sequence must not stay current past this point.
    gController.SetCurrentSequence(nullptr);

    EXPECT_FALSE(gController.SetCurrentObject(nullptr));
}

TEST(UndoContextItems, UndoSelectsTheProjectItemOfTheEditAgain)
{
    RequestScope s;
    ASSERT_TRUE(s.p.loaded);
    KvAnimation* walk = s.p.pack->anime("walk");
    KvAnimation* run = s.p.pack->anime("run");
    s.port.treeSelection = walk;
    gModelController.performAction_(s.p.pack, new SetFps(s.p.pack, 30));
    // Both the tree selection and the current animation move to run after the edit. Undo has to
    // bring back walk in both places, which shows that the saved item is made current and not just
    // highlighted.
    s.port.treeSelection = run;
    s.p.project->setCurrentAnimation(run);
    ASSERT_TRUE(KvUndoBufferManager::getBuffer(s.p.pack)->undo());
    EXPECT_EQ(s.port.treeSelection, walk);
    EXPECT_EQ(s.p.project->currentAnimation(), walk);
}

TEST(UndoContextItems, ADestroyedContextWithdrawsItsPendingCellSelection)
{
    RequestScope s;
    ASSERT_TRUE(s.p.loaded);
    s.port.selectedCells = {reinterpret_cast<KvCell*>(&s)};
    {
        // The request is posted by the address of a vector that goes away with the context. The
        // inner block ends the context while the request is pending, and its destructor has to
        // withdraw it before the next pass could read freed memory.
        KvUndoContext context;
        context.saveFrameControlSelection();
        context.requestRestoreToCurrent();
    }
    // Drops what saving and restoring may already have logged, so the count covers the pass alone.
    // Other requests of the context may still be answered, hence the count of one entry instead of
    // an empty list.
    s.port.calls.clear();
    s.updater.respondChangeRequests();
    EXPECT_EQ(std::count(s.port.calls.begin(), s.port.calls.end(), "cellSelection"), 0);
}

TEST(UpdaterRequests, EachNewRequestLogsItsNameAndObjectWithTheSwitchOn)
{
    RequestScope s;
    ASSERT_TRUE(s.p.loaded);
    // The address of one int poses as every object type below. That works only as long as posting
    // a request formats and stores the pointer without reading through it.
    int object = 0;
    void* address = &object;
    char hex[32];
    std::snprintf(hex, sizeof hex, "%llx",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(address)));
    struct Case {
        const char* name;
        std::function<void()> post;
    };
    const Case cases[] = {
        {"requestChangeCurrentSequence", [&] { KvUndoUpdater::requestChangeCurrentSequence(static_cast<KvSequence*>(address)); }},
        {"requestUpdateProjectTree", [&] { KvUndoUpdater::requestUpdateProjectTree(static_cast<KvProject*>(address)); }},
        {"requestUpdateProjectItem", [&] { KvUndoUpdater::requestUpdateProjectItem(static_cast<KvObject*>(address)); }},
        {"requestValidatePartAnime", [&] { KvUndoUpdater::requestValidatePartAnime(static_cast<KvPartAnime*>(address)); }},
        {"requestRedrawCellMap", [&] { KvUndoUpdater::requestRedrawCellMap(static_cast<KvCellMap*>(address)); }},
        {"requestRebuildCellList", [&] { KvUndoUpdater::requestRebuildCellList(static_cast<KvCellMap*>(address)); }},
        {"requestChangeCurveEditorKeyList", [&] { KvUndoUpdater::requestChangeCurveEditorKeyList(static_cast<KvAttrKeyList*>(address)); }},
        {"requestChangeCellListSelection", [&] { KvUndoUpdater::requestChangeCellListSelection(static_cast<const std::vector<KvCell*>*>(address)); }},
    };
    for (const Case& c : cases) {
        kvtest::LogLines log;
        // The setter returns the previous state, which is put back right after the post, so the
        // log holds this one request and the switch does not stay on for later tests.
        const bool before = KvUndoUpdater::setDebugLogEnabled(true);
        c.post();
        KvUndoUpdater::setDebugLogEnabled(before);
        // Exactly one line is expected. With an address of 0x7ffc10 the redraw case gives
        // "0:requestRedrawCellMap() 7ffc10", in lowercase hex without a prefix.
        EXPECT_EQ(log.lines, std::vector<std::string>{std::string("0:") + c.name + "() " + hex})
            << c.name;
        // The made-up pointer must be gone before a pass could use it. A cell list selection is
        // also withdrawn by its address, since applying it would read the int as a vector.
        KvUndoBuffer_clearAllRequests();
        KvUndoUpdater::withdrawCellListSelection(static_cast<const std::vector<KvCell*>*>(address));
    }
    // The validation set is only collected: a pass drops it without a view call.
    KvUndoUpdater::requestValidatePartAnime(static_cast<KvPartAnime*>(address));
    s.updater.updateView();
    EXPECT_TRUE(s.port.calls.empty());
}

} // namespace

TEST(UpdaterRequests, ASelectionOfNothingIsNoErrorButPickedPartsWithoutTheActiveOneAre)
{
    RequestScope s;
    ASSERT_TRUE(s.p.loaded);
    // Counts exact matches of the whole line, level prefix included, so other log output does not
    // disturb the result.
    const auto errors = [](const kvtest::LogLines& log) {
        return std::count(log.lines.begin(), log.lines.end(), "3:fcSelection.ActivePart = null");
    };
    {
        // As cell-map and mesh work leave it: nothing picked in the time line.
        kvtest::LogLines log;
        KvFrameControlSelection nothing;
        KvUndoUpdater::requestChangeFlameControlSelection(&nothing);
        EXPECT_EQ(errors(log), 0);
        // The request was given a pointer to a local, so it is cleared before that local goes out
        // of scope. The second block does the same for picked and its parts.
        KvUndoBuffer_clearAllRequests();
    }
    {
        kvtest::LogLines log;
        KvFrameControlSelection picked;
        KvPart body;
        std::list<KvPart*> parts{&body};
        // One part is picked in the tree while the active part keeps its default, which is the
        // combination that must log the error once.
        picked.treePartSelection = &parts;
        KvUndoUpdater::requestChangeFlameControlSelection(&picked);
        EXPECT_EQ(errors(log), 1);
        KvUndoBuffer_clearAllRequests();
    }
}

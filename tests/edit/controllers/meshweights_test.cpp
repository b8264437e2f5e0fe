/*
 * Binds mesh vertices to bones through the model controller, moves bones and meshes, and checks
 * the resulting bindings and undo steps. The scene joins an editor project with a small mesh
 * between two bones and the shared playback controller, since binding works on the state of the
 * animation being played. Project, playback controller, options and viewport hook are shared by
 * the whole process, so scopes and destructors put them back. Bindings are compared as text or by
 * their vertex count, and packs by the bytes a save writes.
 */
#include "../undo/editundotest.h"
#include "../../playback/meshtestsupport.h"

#include "edit/controllers/changeattributeparams.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/meshweightsetundo.h"
#include "edit/controllers/modelcontroller.h"
#include "model/options/option.h"
#include "model/undo/globalundobuffer.h"
#include "playback/animecontroller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using meshtest::cellPoint;
using meshtest::makeMeshCell;

namespace {

// Each vertex ends with a semicolon, so the text also shows how the entries are split among
// vertices. A mesh without bound vertices gives an empty text.
std::string bindText(const KvMeshBind& bind)
{
    std::string text;
    for (const KvMeshBindInfo& vertex : bind.meshVerticesBindArray)
        text += vertex.toString() + ";";
    return text;
}

// The editor's project, holding the scene's pack; it outlives the scene's states.
struct ProjectHolder {
    ProjectHolder()
        : project(new KvProject(kvtest::makeTempDir("weights"), "game")), pack(new KvAnimePack)
    {
        // The pack gets its path before it joins the project.
        pack->filePath = "hero.kvae";
        project->addResource(pack);
        gController.SetCurrentProject(project, true);
    }
    ~ProjectHolder()
    {
        // The controller must let go of the project before it is deleted, or it would keep a
        // pointer to freed memory.
        gController.SetCurrentProject(nullptr, true);
        delete project;
    }
    // A copy would delete the same project a second time.
    ProjectHolder(const ProjectHolder&) = delete;
    ProjectHolder& operator=(const ProjectHolder&) = delete;
    KvProject* project;
    KvAnimePack* pack;
};

// A mesh of two vertices between two bones, played by the playback controller, with the
// walk animation current in the editor's project.
struct WeightScene : meshtest::CellHolder, ProjectHolder, meshtest::MeshScene {
    // Bases are built in the order they are listed, so the holder's pack exists when MeshScene
    // receives it. Two bases have a member named pack, which is why the name is always qualified.
    WeightScene() : MeshScene(ProjectHolder::pack), dir(kvtest::makeTempDir("weightsout"))
    {
        // The two vertices are at x -5 and 8 and the bones at -10 and 10, so each vertex is closer
        // to a different bone.
        makeMeshCell(cell, 100, 100, {cellPoint(100, 100, -5, 0), cellPoint(100, 100, 8, 0)});
        left = bone("left", -10, 0);
        right = bone("right", 10, 0);
        useCell(cell);
        project->setCurrentAnimation(walk);
        controller = KvAnimeController::instance();
        controller->change(walk);
        // Brings the state up to date before a test binds against it.
        controller->update();
    }
    // This body runs before the base destructors, so the playback controller is gone before the
    // pack and project it plays from.
    ~WeightScene() { KvAnimeController::destroy(); }
    WeightScene(const WeightScene&) = delete;
    WeightScene& operator=(const WeightScene&) = delete;

    // The pack as a save writes it.
    std::string saved()
    {
        const std::string out = dir + "/hero.kvae";
        KvAnimePack* p = MeshScene::pack;
        // Saving under another path could change the pack's path and dirty flag. Both are kept and
        // put back, so a test can call this between edits without disturbing what it checks.
        const std::string filePath = p->filePath;
        const bool dirty = p->isDirty();
        EXPECT_TRUE(p->saveToFile(out, KvFileIoOption(false), false));
        p->filePath = filePath;
        p->setDirty_(dirty);
        return kvtest::readFile(out);
    }

    std::string dir;
    KvPart* left = nullptr;
    KvPart* right = nullptr;
    KvAnimeController* controller = nullptr;
};

// Tests declare this before the scene, so the undo buffer outlives the pack and parts its steps
// refer to.
struct Scope {
    edittest::EditScope edit;
    KvGlobalUndoBuffer global{0};
};

// Sets the option for the scope and puts the old value back.
struct ConditionScope {
    explicit ConditionScope(const std::string& value,
                            std::string option = "layout.conditionToIgnoreBinding")
        : name(std::move(option)), old(KvOption::getInstance()->strValue(name.c_str()))
    {
        // The members have already read the old value when this body runs, so the new one cannot
        // overwrite it first.
        KvOption::getInstance()->setValue(name.c_str(), value.c_str());
    }
    ~ConditionScope() { KvOption::getInstance()->setValue(name.c_str(), old.c_str()); }
    // Must stay declared before old, whose initializer looks the option up by this name; the
    // parameter has been moved from by then.
    std::string name;
    std::string old;
};

} // namespace

// Reset empties the vertex array, undo fills it with the same bindings, and redo empties it again.
TEST(MeshWeights, AResetAndItsUndoGiveBackTheIdenticalPack)
{
    Scope scope;
    WeightScene s;
    ASSERT_FALSE(s.model()->boneList().empty());
    // The mesh starts unbound, so it is bound first to give the reset something to remove.
    gModelController.applyMeshWeightSelection({s.mesh});
    ASSERT_FALSE(bindText(s.mesh->meshBind).empty());
    const std::string bound = bindText(s.mesh->meshBind);
    const std::string before = s.saved();

    gModelController.resetMeshWeightSelection({s.mesh});
    EXPECT_TRUE(s.mesh->meshBind.meshVerticesBindArray.empty());
    EXPECT_NE(s.saved(), before);

    ASSERT_TRUE(scope.global.undo());
    EXPECT_EQ(bindText(s.mesh->meshBind), bound);
    EXPECT_TRUE(s.saved() == before) << "byte-identical after undo";
    ASSERT_TRUE(scope.global.redo());
    EXPECT_TRUE(s.mesh->meshBind.meshVerticesBindArray.empty());
}

TEST(MeshWeights, ResettingEveryMeshIsOneUndoStep)
{
    Scope scope;
    WeightScene s;
    // The list may also hold a part that is not a mesh, here the left bone.
    gModelController.applyMeshWeightSelection({s.mesh, s.left});
    const std::string before = s.saved();
    // Counted after the binding step, so the difference below is the reset alone.
    const size_t steps = scope.global.undoStack().size();
    gModelController.resetMeshWeightAll();
    EXPECT_TRUE(s.mesh->meshBind.meshVerticesBindArray.empty());
    EXPECT_EQ(scope.global.undoStack().size(), steps + 1);
    ASSERT_TRUE(scope.global.undo());
    EXPECT_TRUE(s.saved() == before);
}

// The left bone is only hidden and the right one only locked, so each column tests one flag. A
// condition text that is not known behaves like "none".
TEST(MeshWeights, TheIgnoreConditionLeavesHiddenOrLockedBonesOut)
{
    struct Row {
        const char* condition;
        bool hiddenTakesPart, lockedTakesPart;
    };
    const Row rows[] = {
        {"none", true, true},
        {"invisible", false, true},
        {"locked", true, false},
        {"invisibleOrLocked", false, false},
        {"something else", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.condition);
        // Made first in each round and so destroyed last, after the scene that ran under it.
        ConditionScope condition(row.condition);
        Scope scope;
        WeightScene s;
        s.left->show = false;
        s.right->locked = true;
        KvAnimeState& state = *s.controller->animeState();
        EXPECT_EQ(isBindableBone(state.partState(s.left)), row.hiddenTakesPart);
        EXPECT_EQ(isBindableBone(state.partState(s.right)), row.lockedTakesPart);
        // With both flags cleared the bones take part under every condition. No update runs in
        // between, so the check reads the flags as they are now and not a copy from the last
        // update.
        s.left->show = true;
        s.right->locked = false;
        EXPECT_TRUE(isBindableBone(state.partState(s.left)));
        EXPECT_TRUE(isBindableBone(state.partState(s.right)));
    }
}

// Two reasons to do nothing: the playback controller has no animation, or the model has no bones.
// Neither may leave an empty undo step.
TEST(MeshWeights, WithoutAStateOrBonesNothingIsRecorded)
{
    Scope scope;
    {
        WeightScene s;
        // Changing to no animation takes away the state that binding needs, while mesh and bones
        // are still there.
        s.controller->change(nullptr);
        gModelController.applyMeshWeightSelection({s.mesh});
        gModelController.resetMeshWeightAll();
        EXPECT_TRUE(scope.global.undoStack().empty());
    }
    // Built only after the block above has closed, because the first scene's destructor resets the
    // shared playback controller and the current project.
    meshtest::OneBoneScene none(0, 0);
    none.pack->model()->removePart(none.b, true, nullptr, true);
    KvProject project(kvtest::makeTempDir("nobones"), "game");
    gController.SetCurrentProject(&project, true);
    project.setCurrentAnimation(none.walk);
    KvAnimeController::instance()->change(none.walk);
    // Empties the model's list of bones, so the mesh remains with nothing to be bound to.
    none.model()->boneList().clear();
    gModelController.resetMeshWeightSelection({none.mesh});
    EXPECT_TRUE(scope.global.undoStack().empty());
    // The project and the scene are local objects, so both controllers have to drop them before
    // the function ends.
    KvAnimeController::destroy();
    gController.SetCurrentProject(nullptr, true);
}

// Unlike the selection calls, this one stores bindings without an undo step. The animation that
// was playing must be playing again afterwards, and setup mode must be off.
TEST(MeshWeights, RecomputingEveryBindingStoresThemWithoutUndoAndPlaysThePriorAnimationAgain)
{
    Scope scope;
    WeightScene s;
    ASSERT_TRUE(s.mesh->meshBind.meshVerticesBindArray.empty());
    // Cleared so that the last check shows the call itself marks the pack as changed.
    s.MeshScene::pack->setDirty_(false);
    gModelController.applyMeshWeightForceAll();
    EXPECT_FALSE(s.mesh->meshBind.meshVerticesBindArray.empty());
    EXPECT_TRUE(scope.global.undoStack().empty());
    EXPECT_EQ(s.controller->anime(), s.walk);
    EXPECT_FALSE(gController.IsModeSetup());
    // Dirty until the next save.
    EXPECT_TRUE(s.MeshScene::pack->isDirty());
}

// The position is relative to the parent, so tip goes from (3, 4) to (120, 0), the end of a parent
// 120 long. A bone whose parent is not a bone goes to (0, 0). The mesh is selected too but keeps
// its position, and left does not move because it is not selected.
TEST(BonePosition, SelectedBonesMoveToTheirParentBonesEndAsOneStep)
{
    Scope scope;
    WeightScene s;
    s.left->boneLength = 120;
    KvPart* tip = s.bone("tip", 3, 4, 10, s.left);
    struct TimeLine : IModelFrameControl {
        void getVisibleItems(std::list<KvAtom*>&) override {}
        int getCurrentTime() const override { return 0; }
        // Reports the parts as selected in the tree, not as cells of the chart.
        bool GetFrameControlSelection(KvFrameControlSelection& out) override
        {
            for (KvPart* part : parts)
                out.AddTreePartSelection(part);
            return true;
        }
        std::vector<KvPart*> parts;
    } timeLine;
    struct Port : KvEditorViewPort {
        IModelFrameControl* frameControl() override { return line; }
        IModelFrameControl* line = nullptr;
    } port;
    port.line = &timeLine;
    // Declared after the port and the time line, so it unhooks them before they are destroyed.
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    timeLine.parts = {tip, s.right, s.mesh};
    const KvVector2 meshPosition = s.mesh->bonePosition;

    gModelController.SetCurrentBoneToParentPosition();
    EXPECT_EQ(tip->bonePosition, KvVector2(120, 0));
    // The joint above is not a bone.
    EXPECT_EQ(s.right->bonePosition, KvVector2(0, 0));
    EXPECT_EQ(s.mesh->bonePosition, meshPosition);
    EXPECT_EQ(s.left->bonePosition, KvVector2(-10, 0));
    // Two bones moved, but there is one step, and the undo below brings both back.
    ASSERT_EQ(scope.global.undoStack().size(), 1u);

    ASSERT_TRUE(scope.global.undo());
    EXPECT_EQ(tip->bonePosition, KvVector2(3, 4));
    EXPECT_EQ(s.right->bonePosition, KvVector2(10, 0));
}

// The port names bone 3 throughout; without manual weight mode the answer is still -1.
TEST(MeshWeights, TheManualFilterBoneCountsOnlyInManualWeightMode)
{
    struct Port : KvEditorViewPort {
        int weightDialogViewFilterBoneId() override { return 3; }
    } port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    // A reference into the shared options, so each assignment takes effect at once and the old
    // value has to be written back at the end.
    bool& manual = KvOption::getInstance()->layoutViewSettings.manualWeight;
    const bool old = manual;
    manual = false;
    EXPECT_EQ(gModelController.GetManualWeightViewFilterBoneId(), -1);
    manual = true;
    EXPECT_EQ(gModelController.GetManualWeightViewFilterBoneId(), 3);
    manual = old;
}

// Drives the undo object directly: perform stores the new binding, deperform the old one, and a
// second perform serves as redo. The vertex counts differ, 1 against 2, so they tell which binding
// is stored.
TEST(MeshWeightSetUndo, PerformUndoRedoGoNewOldNew)
{
    edittest::EditScope edit;
    KvMeshBind stored;
    stored.meshVerticesBindArray.resize(1);
    stored.meshVerticesBindArray[0].fromString("1 0 100 0 0");
    KvMeshBind source;
    source.meshVerticesBindArray.resize(2);
    const std::string old = bindText(stored);
    // The target is passed by address because the step writes into it on every call.
    KvMeshWeightSetUndo undo(source, &stored);
    undo.perform();
    EXPECT_EQ(stored.meshVerticesBindArray.size(), 2u);
    undo.deperform();
    EXPECT_EQ(bindText(stored), old);
    undo.perform();
    EXPECT_EQ(stored.meshVerticesBindArray.size(), 2u);
}

// A filter that returns false leaves a mesh out, and an empty one leaves none out. If no mesh
// remains, no step is recorded at all.
TEST(MeshWeights, BindingEveryMeshIsOneStepAndTheFilterLeavesMeshesOut)
{
    struct Row {
        const char* what;
        bool filtered;
        size_t steps;
    };
    for (const Row& row : {Row{"no filter", false, 1}, Row{"every mesh filtered out", true, 0}}) {
        SCOPED_TRACE(row.what);
        Scope scope;
        WeightScene s;
        ASSERT_TRUE(s.mesh->meshBind.meshVerticesBindArray.empty());
        if (row.filtered)
            gModelController.applyMeshWeightAll([](KvPartState*) { return false; });
        else
            gModelController.applyMeshWeightAll({});
        EXPECT_EQ(scope.global.undoStack().size(), row.steps);
        EXPECT_EQ(s.mesh->meshBind.meshVerticesBindArray.empty(), row.filtered);
        // With every mesh filtered out there is no step, so an undo could not succeed.
        if (row.steps) {
            ASSERT_TRUE(scope.global.undo());
            EXPECT_TRUE(s.mesh->meshBind.meshVerticesBindArray.empty());
        }
    }
}

// The recalculation that part edits ask for, as the editor's install fills it: the option
// "layout.conditionToIgnoreMeshWhenAutoWeight" leaves hidden meshes out.
TEST(MeshWeights, TheInstalledRecalculationSkipsMeshesTheOptionIgnores)
{
    // The second argument replaces the default option, which concerns bones, with the one that
    // concerns meshes.
    ConditionScope condition("invisible", "layout.conditionToIgnoreMeshWhenAutoWeight");
    // The shown round proves that the recalculation does bind this mesh, so the empty result of
    // the hidden round comes from the option.
    for (bool hidden : {true, false}) {
        SCOPED_TRACE(hidden ? "hidden" : "shown");
        Scope scope;
        WeightScene s;
        s.mesh->show = !hidden;
        gController.performRecalcMeshWeights();
        EXPECT_EQ(s.mesh->meshBind.meshVerticesBindArray.empty(), hidden);
    }
}

// Scaled bones leave every binding of the pack stale: resizing rebinds each mesh, also one
// the option leaves out of the automatic weights.
TEST(MeshWeights, ResizingWithTheBonesRebindsEveryMeshOfThePackWhateverTheOption)
{
    // The same setting that keeps a hidden mesh unbound in the test above; here it must make no
    // difference.
    ConditionScope condition("invisible", "layout.conditionToIgnoreMeshWhenAutoWeight");
    Scope scope;
    WeightScene s;
    // Left out of the automatic weights while hidden.
    s.mesh->show = false;
    ASSERT_TRUE(s.mesh->meshBind.meshVerticesBindArray.empty());

    // Doubles x and y and keeps z. The pack's mesh is not named in the call, yet it has to be
    // bound again.
    gModelController.ResizeAnimationAndBoneParts(nullptr, {s.walk}, KvVector3(2, 2, 1), true);

    // One entry for each of the mesh's two vertices.
    EXPECT_EQ(s.mesh->meshBind.meshVerticesBindArray.size(), 2u);
}

// A mesh moved in setup mode while the weights follow the bones: it is bound where it now
// stands, as a recalculation after the move binds it, not where it stood.
TEST(MeshWeights, AMeshMovedInSetupModeIsBoundWhereItNowStands)
{
    // Binds in setup mode, moves the mesh with automatic weights on, then recalculates by hand.
    // The binding left by the move must equal the recalculated one.
    Scope scope;
    WeightScene s;
    KvLayoutViewSettings& layout = KvOption::getInstance()->layoutViewSettings;
    // A copy of all layout settings, since two of them change below and the options outlive the
    // test.
    const KvLayoutViewSettings savedLayout = layout;
    layout.autoWeight = true;
    layout.manualWeight = false;
    // Project and playback controller must both be on the setup animation, and updated, before the
    // first binding is taken.
    s.project->setSetupmode(true);
    s.project->setCurrentAnimation(s.setup);
    s.controller->change(s.setup);
    s.controller->update();
    gController.performRecalcMeshWeights();
    const std::string before = bindText(s.mesh->meshBind);

    // The mesh to the right of the right bone: both vertices are now the right bone's.
    KvChangeAttributeParams params;
    // Sets POSX of the mesh alone to 30 at frame 0, making the key if there is none. That carries
    // the vertices from -5 and 8 to about 25 and 38, beyond the right bone at 10.
    params.attrs = {KvAttributeKind::POSX};
    params.partTarget = ListedParts;
    params.parts = {s.mesh};
    params.timeTarget = ListedTimes;
    params.times = {0};
    params.valuePredicate = &KvAttrValuePredicate_set;
    params.value.f = 30;
    params.createKey = true;
    gModelController.ChangeAttributeEx(params, true);
    // Has to be read before the next recalculation, which would hide a binding made at the old
    // place.
    const std::string moved = bindText(s.mesh->meshBind);
    gController.performRecalcMeshWeights();
    const std::string recalculated = bindText(s.mesh->meshBind);
    // Settings and mode are put back before the checks, so a failing check cannot leave them
    // changed for later tests.
    layout = savedLayout;
    s.project->setSetupmode(false);
    // If the move did not change the binding, the comparison below would hold even for a mesh
    // bound where it stood before.
    EXPECT_NE(recalculated, before) << "the move changes what the mesh is bound to";
    EXPECT_EQ(moved, recalculated);
}

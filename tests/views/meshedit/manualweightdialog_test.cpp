// The bone-weight window shown for real over a mesh part bound to three bones: its rows and
// their indicators, the header's orders, the brushes of the options, the key aliases, and
// what it does with its changes when the animation changes.
#include "edit/meshedit/weightscene.h"
#include "edit/undo/editundotest.h"

#include "gui/commands/command.h"
#include "gui/commands/keybindcontroller.h"
#include "gui/widgets/circle.h"
#include "gui/widgets/colorbutton.h"
#include "gui/widgets/compositeslider.h"
#include "gui/widgets/lineedit.h"
#include "model/options/option.h"
#include "playback/animecontroller.h"
#include "views/meshedit/manualweightdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using weighttest::WeightScene;
using W = std::array<int, 3>;

namespace {

// Puts the weight options back when the test ends.
struct OptionScope {
    OptionScope() : saved(KvOption::getInstance()->manualWeightOption) {}
    ~OptionScope() { KvOption::getInstance()->manualWeightOption = saved; }
    // A full copy, since tests replace the whole record in the shared options object.
    KvManualWeightOption saved;
};

// Makes an animation the current one of the shared controller and evaluates it once, so that the
// scene has a state to work on. Destroying the controller at the end keeps it from pointing to an
// animation whose project is gone.
struct Played {
    explicit Played(KvAnimation* animation)
    {
        KvAnimeController* c = KvAnimeController::instance();
        c->change(animation);
        c->update();
    }
    ~Played() { KvAnimeController::destroy(); }
};

// Joins a project, its pack, a weight scene and the window. A test normally sets weights, calls
// open(), acts on the window, then compares three views: the rows through shown(), the model
// through scene.weights(), and the pack's history through buffer().
class WeightWindow : public ::testing::Test {
protected:
    // The comma expression creates the pack's undo buffer before the scene is built and then
    // passes on the pack itself. The buffer therefore exists for anything the scene does while it
    // is being set up.
    WeightWindow()
        : pack(project.addPack("hero")), scene((KvUndoBufferManager::createBuffer(pack), pack)),
          played(scene.setup)
    {
    }
    // Hides the window while every member is still alive, before their destructors start.
    ~WeightWindow() override { dialog.Hide(); }

    // Opens on the mesh part with the vertices selected.
    void open(const std::vector<int>& vertices = {0})
    {
        // Goes from the widest context to the narrowest. An animation of another pack makes the
        // window forget its part and vertices, so these have to be given after it.
        dialog.OnChangeProject(project.project);
        dialog.OnChangeAnimation(scene.setup);
        dialog.OnChangePart(scene.mesh);
        dialog.OnChangeVertexSelection(vertices);
        dialog.Open(false);
        QApplication::processEvents();
    }
    // Looks a row up by bone index because sorting changes positions. The result is null when the
    // bone has no row.
    KvListBoxBoneItem* rowOf(KvPart* bone)
    {
        for (int i = 0; i < dialog.boneList()->getItemCount(); ++i)
            if (dialog.rowWidget(i)->GetIndex() == bone->boneIndex)
                return dialog.rowWidget(i);
        return nullptr;
    }
    // Always in the order a, b, c, however the list is sorted. All three bones must have a row,
    // since the lookups are not checked for null.
    W shown()
    {
        return {rowOf(scene.a)->GetWeightNow(), rowOf(scene.b)->GetWeightNow(),
                rowOf(scene.c)->GetWeightNow()};
    }
    // The model's own history, separate from the steps that the window keeps in edit() while it is
    // open.
    KvUndoBuffer* buffer() { return KvUndoBufferManager::getBuffer(pack); }

    // The order of these members matters. They are destroyed from last to first, so the window
    // goes before the controller, scene and project it refers to, and the options are put back at
    // the very end.
    OptionScope options;
    edittest::EditScope edit;
    statetest::ProjectScope project{"weightwindow"};
    KvAnimePack* pack;
    WeightScene scene;
    Played played;
    ManualWeightDialog dialog;
};

} // namespace

TEST_F(WeightWindow, StartsHiddenWithMediumPiesAndTheNopCommandOn)
{
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.GetWeightCircleSize(), 3);
    EXPECT_EQ(dialog.objectName(), "KvManualWeight");
    // The window turns an unscoped Copy key into this command, as the alias test below shows. It
    // is already enabled before the window was ever opened.
    EXPECT_TRUE(isCommandEnabled("ManualWeightNop"));
    EXPECT_TRUE(dialog.IsEditable());
    dialog.SetWeightCircleSizeLarge();
    EXPECT_EQ(dialog.GetWeightCircleSize(), 5);
    dialog.SetWeightCircleSizeSmall();
    EXPECT_EQ(dialog.GetWeightCircleSize(), 2);
    EXPECT_TRUE(dialog.IsWeightCircleSizeSmall());
}

TEST_F(WeightWindow, TypingIntoARowBalancesTheOthersAsOneStepAndClosingWritesOneModelStep)
{
    // Weights are set before opening, because the rows take their values when the window loads the
    // selection.
    scene.setWeights(0, {50, 30, 20});
    open();
    ASSERT_EQ(dialog.boneList()->getItemCount(), 3);
    EXPECT_TRUE(dialog.content()->isEnabled());
    EXPECT_EQ(dialog.nameEdit()->text(), "mesh");
    EXPECT_EQ(shown(), (W{50, 30, 20}));
    EXPECT_TRUE(KvOption::getInstance()->layoutViewSettings.manualWeight);

    // A gains 20, which the other two give up in equal parts: 30 becomes 20 and 20 becomes 10.
    // Sharing by proportion would have given 18 and 12.
    rowOf(scene.a)->weightControl()->setValue(70);
    EXPECT_EQ(shown(), (W{70, 20, 10}));
    // The model follows each edit at once, only its undo step is held back.
    EXPECT_EQ(scene.weights(0), (W{70, 20, 10}));
    EXPECT_TRUE(dialog.CanUndo());
    EXPECT_EQ(dialog.edit().undoableSteps(), 1);
    EXPECT_TRUE(buffer()->undoStack().empty()) << "the model's history waits for the close";

    dialog.Undo();
    EXPECT_EQ(shown(), (W{50, 30, 20}));
    dialog.Redo();
    EXPECT_EQ(shown(), (W{70, 20, 10}));

    dialog.Close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(KvOption::getInstance()->layoutViewSettings.manualWeight);
    // All changes made while the window was open become one step, so a single undo of the pack
    // returns to the weights from before it was opened.
    EXPECT_EQ(buffer()->undoStack().size(), 1u);
    buffer()->undo();
    EXPECT_EQ(scene.weights(0), (W{50, 30, 20}));
}

TEST_F(WeightWindow, TheIndicatorAndTheHeaderShowAgreementAndOrder)
{
    scene.setWeights(0, {50, 30, 20});
    scene.setWeights(1, {50, 40, 10});
    open({0, 1});
    EXPECT_EQ(dialog.vertexEdit()->text(), "0, 1");
    // Type 1 means that the selected vertices agree, as both have 50 for A. Type 2 means that they
    // differ, as with 30 and 40 for B. Each type has its own colour.
    EXPECT_EQ(rowOf(scene.a)->GetCircleType(), 1);
    EXPECT_EQ(rowOf(scene.a)->indicator()->fillColor(), QColor(0, 167, 212));
    EXPECT_EQ(rowOf(scene.b)->GetCircleType(), 2);
    EXPECT_EQ(rowOf(scene.b)->indicator()->fillColor(), QColor(0xd4, 0xa7, 0x00));
    EXPECT_TRUE(dialog.lockAll()->isChecked());

    // The first click on a header label chooses its order and the second goes back to mode 0.
    QTest::mouseClick(dialog.headerLabel(1), Qt::LeftButton);
    EXPECT_EQ(dialog.edit().sortMode(), 4);
    EXPECT_EQ(dialog.rowWidget(0)->GetBoneName(), "A");
    EXPECT_EQ(dialog.rowWidget(2)->GetBoneName(), "C");
    QTest::mouseClick(dialog.headerLabel(1), Qt::LeftButton);
    EXPECT_EQ(dialog.edit().sortMode(), 0);

    // Unticking the header box greys every row and takes it out of balancing.
    dialog.lockAll()->setChecked(false);
    for (int i = 0; i < 3; ++i) {
        // Read this flag as "takes part in balancing". When it is off, the weight control is
        // disabled and the row is inactive.
        EXPECT_FALSE(dialog.rowWidget(i)->IsBoneLock());
        EXPECT_FALSE(dialog.rowWidget(i)->weightControl()->isEnabled());
        EXPECT_FALSE(dialog.rowWidget(i)->row()->active);
    }
}

TEST_F(WeightWindow, WithoutAMeshPartOrAVertexTheListShowsBonesOnly)
{
    // A bone part: nothing can be weighted.
    dialog.OnChangeProject(project.project);
    dialog.OnChangeAnimation(scene.setup);
    dialog.OnChangePart(scene.a);
    dialog.OnChangeVertexSelection({3, 7, 12});
    dialog.Open(false);
    EXPECT_FALSE(dialog.content()->isEnabled());
    EXPECT_TRUE(dialog.nameEdit()->text().isEmpty());
    // The numbers of the selection are shown even though the part has no vertices to weight.
    EXPECT_EQ(dialog.vertexEdit()->text(), "3, 7, 12");
    EXPECT_FALSE(dialog.IsEnable());

    // The mesh part without a selected vertex: the bones of vertex 0, no weights.
    dialog.OnChangePart(scene.mesh);
    // Changing the part is enough to bring the window back to life, without opening it again.
    EXPECT_TRUE(dialog.IsEnable());
    EXPECT_EQ(dialog.boneList()->getItemCount(), 3);
    EXPECT_TRUE(dialog.rowWidget(0)->IsBoneOnly());
    EXPECT_FALSE(dialog.CanCopy());
}

TEST_F(WeightWindow, AnOptionsRecordWithoutBrushesGetsTheDefaultBrush)
{
    KvOption::getInstance()->manualWeightOption = KvManualWeightOption();
    // An index that fits no brush. Opening must add the default brush and also reset this to 0,
    // but keep the paint power.
    KvOption::getInstance()->manualWeightOption.currentIndex = 3;
    KvOption::getInstance()->manualWeightOption.paintPower = 0.37f;
    open();
    // A reference to the shared options, so these checks show that the window repairs the stored
    // record itself and not just its own widgets.
    const KvManualWeightOption& option = KvOption::getInstance()->manualWeightOption;
    ASSERT_EQ(option.brushParams.size(), 1u);
    EXPECT_EQ(option.brushParams[0].name, "NewBrush_1");
    EXPECT_EQ(option.brushParams[0].radius, 50.0f);
    EXPECT_EQ(option.brushParams[0].hardness, 0.5f);
    EXPECT_EQ(option.currentIndex, 0);
    EXPECT_EQ(dialog.brushList()->count(), 1);
    EXPECT_EQ(dialog.GetCurrentBrushIndex(), 0);
    EXPECT_EQ(dialog.GetCurrentBrushRadius(), 50.0f);
    EXPECT_DOUBLE_EQ(dialog.brushPreview()->hardness(), 0.5);
    // The box counts in percent, so 0.37 reads 37.
    EXPECT_EQ(dialog.strengthBox()->getValue(), 37);

    // The wheel steps, snapped to multiples of the step.
    struct Case {
        float radius, delta, want;
    };
    // Each step goes to the next multiple of 5 in its direction, not to the nearest one after
    // adding: 47 goes down to 45 and up to 50. The limits come last, so 2 stops at 0, and 498
    // would reach 500 but is held at 499.
    for (const Case& c : {Case{47, -5, 45}, Case{47, 5, 50}, Case{2, -5, 0}, Case{498, 5, 499}}) {
        KvOption::getInstance()->manualWeightOption.brushParams[0].radius = c.radius;
        dialog.AddCurrentBrushRadius(c.delta, true);
        EXPECT_EQ(dialog.GetCurrentBrushRadius(), c.want) << c.radius << " " << c.delta;
    }
    // The same rule for strength: 37 goes up to 40, not 42, and the option stores it as 0.4. At
    // 100 a further step changes nothing.
    dialog.AddCurrentBrushPower(5, true);
    EXPECT_EQ(dialog.strengthBox()->getValue(), 40);
    EXPECT_FLOAT_EQ(KvOption::getInstance()->manualWeightOption.paintPower, 0.4f);
    dialog.strengthBox()->setValue(100);
    dialog.AddCurrentBrushPower(5, true);
    EXPECT_EQ(dialog.strengthBox()->getValue(), 100);

    // A current index no brush has: no current entry, a radius of 1 and a hard preview.
    KvOption::getInstance()->manualWeightOption.currentIndex = 9;
    dialog.ApplyOption();
    EXPECT_EQ(dialog.GetCurrentBrushItem(), nullptr);
    EXPECT_EQ(dialog.GetCurrentBrushRadius(), 1.0f);
    EXPECT_DOUBLE_EQ(dialog.brushPreview()->hardness(), 1.0);
}

TEST_F(WeightWindow, KeysOfTheLayoutScopeOtherThanZoomAndViewResetDoNothing)
{
    struct Case {
        const char* command;
        const char* target;
        const char* want;
    };
    // An empty target is handled like "Layout" for the known commands. For other commands the two
    // part ways: with "Layout" the command is blanked, without a target it becomes
    // "ManualWeightNop". A command of another scope passes unchanged.
    const Case cases[] = {
        {"Undo", "", "ManualWeightUndo"},         {"Redo", "Layout", "ManualWeightRedo"},
        {"ZoomIn", "Layout", "LoZoomIn"},         {"ZoomOut", "", "LoZoomOut"},
        {"ZoomReset", "Layout", "LoZoomReset"},   {"LoResetViewPosition", "Layout", "LoResetViewPosition"},
        {"LoToggleShowBone", "Layout", ""},       {"Copy", "", "ManualWeightNop"},
        {"MeshEditorUndo", "MeshEditor", "MeshEditorUndo"},
    };
    for (const Case& c : cases) {
        KvKeyBindController::KvKeyBindAdjustAliasEvent e(QLatin1String(c.command),
                                                        QLatin1String(c.target));
        // A new Qt event starts out accepted. Clearing that first means that the check below can
        // only pass if the window accepted it.
        e.ignore();
        EXPECT_TRUE(QCoreApplication::sendEvent(&dialog, &e)) << c.command;
        EXPECT_TRUE(e.isAccepted()) << c.command;
        EXPECT_EQ(e.command.toStdString(), c.want) << c.command << " in " << c.target;
    }
}

TEST_F(WeightWindow, AnotherAnimationAppliesAndClosesAndOnlyAnotherPackForgetsThePart)
{
    scene.setWeights(0, {50, 30, 20});
    open();
    // The animation is the same as before, so nothing is applied and the window stays open.
    dialog.OnChangeAnimation(scene.setup);
    EXPECT_TRUE(dialog.isVisible()) << "the setup animation again";

    rowOf(scene.a)->weightControl()->setValue(70);
    // Another animation of the same pack acts like a close: the pending edit is written as one
    // step. Part and vertices stay valid within the pack, so they are kept.
    dialog.OnChangeAnimation(scene.walk);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(buffer()->undoStack().size(), 1u) << "applied to the pack";
    EXPECT_EQ(scene.weights(0), (W{70, 20, 10}));
    EXPECT_EQ(dialog.currentPart(), scene.mesh);
    EXPECT_EQ(dialog.selection(), std::vector<int>{0});
    EXPECT_EQ(dialog.currentAnimation(), scene.walk);

    KvAnimePack* other = project.addPack("other");
    KvAnimation* elsewhere = other->createAnimeNonUndo("Setup", true, true);
    // The remembered part belongs to the first pack, so it and the vertices are dropped once the
    // animation comes from a different one.
    dialog.OnChangeAnimation(elsewhere);
    EXPECT_EQ(dialog.currentPart(), nullptr);
    EXPECT_TRUE(dialog.selection().empty());
    EXPECT_EQ(dialog.currentAnimation(), elsewhere);
}

TEST_F(WeightWindow, InBrushModeTheCanvasStrokeErasesTheCurrentBoneAsOneStep)
{
    KvOption::getInstance()->manualWeightOption = KvManualWeightOption();
    // Full strength makes the outcome exact. The record has no brushes, so opening adds the
    // default one used for the stroke.
    KvOption::getInstance()->manualWeightOption.paintPower = 1;
    open({1});
    dialog.ChangeModeBrush();
    EXPECT_FALSE(dialog.IsEditable());
    EXPECT_FALSE(rowOf(scene.a)->IsEditable()) << "the weight shows as a number";
    // The vertices start with all their weight on A, and bones with a weight of 0 load outside the
    // balancing. Ticking every row gives the erased weight somewhere to go.
    dialog.lockAll()->setChecked(true);
    dialog.ChangeBone(scene.a->boneIndex);
    EXPECT_EQ(dialog.GetCurrentBoneIndex(), scene.a->boneIndex);
    EXPECT_TRUE(dialog.HasBone(scene.c->boneIndex));
    dialog.ChangeErase();
    // The canvas's next frame evaluates the state the window's view update rebuilt.
    KvAnimeController::instance()->update();

    // The default brush (radius 50, hardness 0.5) at full strength reaches all three vertices.
    dialog.OnWeightPaint(0, scene.world(1), 1);
    for (int v = 0; v < 3; ++v)
        EXPECT_EQ(scene.weights(v), (W{0, 50, 50})) << v;
    EXPECT_EQ(shown(), (W{0, 50, 50}));
    // Painting changes the weights at once but records no step. The commit does that, so a stroke
    // made of many paint calls is undone as a whole.
    EXPECT_FALSE(dialog.CanUndo());
    dialog.OnWeightPaintCommit(0, scene.world(1), 1);
    EXPECT_EQ(dialog.edit().undoableSteps(), 1);
    dialog.Undo();
    EXPECT_EQ(scene.weights(0), (W{100, 0, 0}));
}

TEST_F(WeightWindow, ARowLoadedInactiveIsGreyAndItsWeightCannotBeSet)
{
    // B has no weight on the selected vertex, so its row loads inactive, while A with 100 stays
    // editable.
    scene.setWeights(0, {100, 0, 0});
    open();
    KvListBoxBoneItem* b = rowOf(scene.b);
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->IsBoneLock());
    EXPECT_FALSE(b->weightControl()->isEnabled());
    EXPECT_EQ(b->nameLabel()->palette().color(QPalette::WindowText), QColor(Qt::lightGray));
    EXPECT_TRUE(rowOf(scene.a)->weightControl()->isEnabled());
    EXPECT_EQ(rowOf(scene.a)->nameLabel()->palette().color(QPalette::WindowText), QColor(Qt::white));
}

// The paint and erase buttons take the small button style; the "Edit brush" button beside the
// preview keeps its full size, where that style would squeeze it to an icon's and cut its text.
TEST_F(WeightWindow, TheBrushGroupsSmallButtonStyleLeavesTheEditBrushButtonWhole)
{
    open();
    // The brush controls show only in this mode. Events are processed afterwards so that the
    // layout has settled before sizes are read.
    dialog.ChangeModeBrush();
    QApplication::processEvents();
    const QString iconStyle = QStringLiteral(
        "QPushButton {\npadding: 0px;\nmax-height: 24px;\nmax-width: 24px;\nmin-height: "
        "24px;\nmin-width: 24px;\n}");
    auto* icons = dialog.findChild<QWidget*>(QStringLiteral("FlowLayout2"));
    ASSERT_NE(icons, nullptr);
    EXPECT_EQ(icons->styleSheet(), iconStyle);
    // The window's own sheet starts with a general rule for its buttons, while the small size is
    // set only on the container of the two icon buttons. Moving it to the window would shrink
    // every button.
    EXPECT_TRUE(dialog.styleSheet().startsWith(QStringLiteral("QPushButton {\nbackground-color:")));
    for (const char* name : {"ButtonPaint", "ButtonErase"}) {
        SCOPED_TRACE(name);
        auto* button = dialog.findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible());
        // The style fixes the contents at 24 by 24, and the other 2 pixels each way lie outside
        // them.
        EXPECT_EQ(button->size(), QSize(26, 26));
    }
    auto* editBrush = dialog.findChild<QPushButton*>(QStringLiteral("ButtonEditBrush"));
    ASSERT_NE(editBrush, nullptr);
    ASSERT_TRUE(editBrush->isVisible());
    // The height equals that of the icon buttons, so it is the width of 130 that shows the small
    // style does not apply here.
    EXPECT_EQ(editBrush->size(), QSize(130, 26));
}

// The canvas panel's commands run by operation name as the dispatcher hands them on: option
// toggles and their checks, the edit-mode enable rules, the popups that edit live, the manual
// weight commands and alignment. The panel is not shown: none of these draws.
#include "../canvasmodel.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "foundation/qtsupport/stringresource.h"
#include "model/message/messagedisplay.h"
#include "gui/commands/command.h"
#include "gui/commands/gui.h"
#include "edit/controllers/filechooser.h"
#include "foundation/platform/appfolders.h"
#include "foundation/xml/easyxmldocument.h"
#include "gui/widgets/integeredit.h"
#include "gui/widgets/menuaction.h"
#include "gui/widgets/popupmenu.h"
#include "gui/widgets/popupaligndialog.h"
#include "gui/widgets/popupcolordialog.h"
#include "gui/widgets/popupdialog.h"
#include "gui/widgets/popupguidelinesettingdialog.h"
#include "model/anim/animation.h"
#include "model/anim/partanime.h"
#include "model/options/option.h"
#include "model/part/model.h"
#include "playback/animecontroller.h"
#include "views/canvas/layoutgadget.h"

#include "support/loglines.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

using K = KvAttributeKind;

// Remembers what the commands asked of the dialog.
struct WeightTool : canvastest::FakeWeightTool {
    // Starting both indices at -1 keeps "not called" apart from index 0, which is what a command
    // without a number hands on. The two counters likewise show a repeated Open or Close, which a
    // flag would hide.
    int bone = -1, brush = -1, opened = 0, closed = 0;
    bool paint = true, filter = false;
    int size = 0;
    void ChangeBone(int index) override { bone = index; }
    void ChangeBrush(int index) override { brush = index; }
    void Open(bool) override { ++opened; }
    void Close() override { ++closed; }
    // The paint flag alone holds the brush state and IsErase is its negation, so the two answers
    // cannot contradict each other however the commands switch them.
    bool IsPaint() override { return paint; }
    bool IsErase() override { return !paint; }
    void ChangePaint() override { paint = true; }
    void ChangeErase() override { paint = false; }
    bool IsViewFilter() override { return filter; }
    void SetViewFilter(bool on) override { filter = on; }
    // The two sizes only have to differ from each other and from the initial 0, so that a test can
    // tell which of the calls arrived.
    void SetWeightCircleSizeLarge() override { size = 5; }
    void SetWeightCircleSizeSmall() override { size = 2; }
    void GetBoneMap(std::map<int, std::string>& map) override { map = bones; }
    int GetCurrentBoneIndex() override { return currentBone; }
    // Bone index to shown name. A test fills this and currentBone before it opens a menu, because
    // GetBoneMap hands out a copy of whatever is here at that moment.
    std::map<int, std::string> bones;
    int currentBone = -1;
};

// Gives each test an animation with two top-level parts, left at (10, 5) and right at (50, -7), a
// panel built on it and a recording weight tool. Tests change keys directly, call played() to have
// them evaluated, run an operation by name, and then read the options, the keys, the command
// states or the undo stack.
class CanvasCommands : public ::testing::Test {
protected:
    CanvasCommands()
    {
        KvGUI::InitCursors();
        animation = pack.pack->createAnimeNonUndo("commands", true, false);
        left = addPart("left", nullptr, 10, 5);
        right = addPart("right", nullptr, 50, -7);
        // The parts, their keys and the current animation come before the panel, because Rebuild
        // takes over the state it finds, such as the guidelines for the rulers and the options for
        // the command checks.
        gController.SetCurrentAnimation(animation);
        panel = std::make_unique<LayoutGadget>();
        LayoutGadget::setCurrent(panel.get());
        panel->Rebuild(animation);
        // The call returns the tool it replaces, which the destructor puts back, so the core does
        // not keep a pointer to this fixture's member.
        previousTool = panel->core().setManualWeightTool(&tool);
        played();
    }
    ~CanvasCommands() override
    {
        // This has to come before the reset, as the core is reached through the panel.
        panel->core().setManualWeightTool(previousTool);
        panel.reset();
        // The playback controller outlives the fixture, while the animation goes with the pack
        // once this body is done. Stopping it and changing to null takes the animation away from
        // it first.
        if (KvAnimeController* c = gAnimeController.load()) {
            c->stop();
            c->change(nullptr);
        }
    }

    // The position is relative to the parent: a child at 25 under a parent at 40 is played at 65.
    // The model takes over the raw pointer as far as the fixture is concerned, which does not
    // delete it.
    KvPart* addPart(const char* name, KvPart* parent, float x, float y)
    {
        auto* part = new KvPart;
        part->setName(name);
        part->type = KvPartType::normal;
        pack.pack->model()->addPart(parent, part, KvNodeOffset::cbtm);
        key(part, K::HIDE, false);
        key(part, K::POSX, x);
        key(part, K::POSY, y);
        return part;
    }
    // Sets the key at frame 0 without an undo step, so preparing a test leaves the counts of
    // undoSteps() alone. An existing key is overwritten in place, otherwise one is added. T must
    // be exactly the type the kind stores, because the cast below is unchecked: float for POSX, so
    // write 10.0f and not 10, and bool for HIDE.
    template <class T> void key(KvPart* part, K kind, const T& v)
    {
        if (KvPartAnime* anime = animation->anime(part))
            if (KvKeyframe* k = anime->keyframe(kind, 0)) {
                static_cast<KvTAttrValue<T>*>(k->value)->value = v;
                return;
            }
        KvTAttrValue<T> value(v);
        // Also reached when the part already has a part animation but no key of this kind at frame
        // 0, as for POSX in addPart right after HIDE was written.
        animation->createPartAnime(part, -1)->addKeyframeNonUndo(kind, 0, &value);
    }
    // Reads the stored key and not the played state. The result -9999 marks a missing key, which 0
    // could not do since 0 is an expected position. The part must have a part animation, as the
    // pointer is used unchecked.
    float keyAt(KvPart* part, K kind) const
    {
        const KvKeyframe* k = animation->anime(part)->keyframe(kind, 0);
        return k ? edittest::decimalOf(k) : -9999.0f;
    }
    // The animation evaluated anew, as the playback controller shows it.
    void played()
    {
        // Needed after direct changes through key(): they alter the animation only, while world
        // matrices come from the state the controller computed at its last update.
        KvAnimeController* controller = KvAnimeController::instance();
        controller->change(animation);
        controller->update();
    }
    float worldX(KvPart* part) const
    {
        // Element 12 of the 4x4 matrix is its x translation, with the parents' movement included.
        // It is as old as the last played(), so call that first when keys have changed.
        return gAnimeController.load()->animeState()->partState(part)->worldMatrix[12];
    }
    // The result says whether the operation name is known, not whether anything was done: a weight
    // command without a dialog still gives true, an unknown name gives false. ASSERT_TRUE around
    // it therefore guards against a misspelt or removed name.
    bool run(const char* operation, std::vector<double> numbers = {})
    {
        return panel->callOperation(operation, numbers);
    }
    void setupMode(bool on)
    {
        // Setting the mode on the project alone is not enough for the tests: the Rebuild brings
        // the enabled state of the commands into line with it.
        pack.project->setSetupmode(on);
        panel->Rebuild(animation);
    }
    // Counts the steps in the pack's buffer. Guideline edits are kept in the project's buffer and
    // do not show here; guideSteps() counts those.
    size_t undoSteps() const { return pack.buffer()->undoStack().size(); }
    // Runs the operation with a popup open and hands it to act, which must close it.
    template <class Popup> void withPopup(const char* operation, std::function<void(Popup*)> act)
    {
        // The operation does not return until its popup closes, so the timer is queued beforehand
        // and fires in the popup's own event loop. That is also why the locals may be captured by
        // reference: they are still alive when the callback runs.
        bool seen = false;
        QTimer::singleShot(0, [&] {
            QWidget* open = QApplication::activePopupWidget();
            if (!open)
                open = QApplication::activeModalWidget();
            // A widget of another class gives null here. It is then closed rather than handed to
            // act, so that the operation can return and the test fails on the check of seen
            // instead of hanging.
            auto* popup = qobject_cast<Popup*>(open);
            seen = popup != nullptr;
            if (popup)
                act(popup);
            else if (open)
                open->close();
        });
        ASSERT_TRUE(run(operation));
        EXPECT_TRUE(seen) << operation << " opened no popup of the kind";
    }

    // The order of these members matters. They are built from top to bottom and destroyed in
    // reverse, so the settings, the view port and its hook are in place before the pack and the
    // panel exist and go only after them. The hook takes the address of port and must follow it.
    canvastest::ViewSettingsScope options;
    canvastest::TimeLinePort port;
    kvtest::HookScope<KvEditorViewPort*, KvEditorViewPort*> views{&KvSetEditorViewPort, &port};
    edittest::EditScope scope;
    edittest::CurrentPack pack;
    KvAnimation* animation = nullptr;
    KvPart* left = nullptr;
    KvPart* right = nullptr;
    std::unique_ptr<LayoutGadget> panel;
    WeightTool tool;
    IKvManualWeightTool* previousTool = nullptr;
};

TEST_F(CanvasCommands, EveryToggleFlipsItsOptionAndCheckAndTwiceRestoresBoth)
{
    using S = KvLayoutViewSettings;
    const struct {
        const char* operation;
        // A pointer to member lets one loop read and compare a different option for each row. The
        // command stands in its own column because it cannot be derived from the operation:
        // ToggleBoneWeightLayer, for example, belongs to LoToggleWeightDisp.
        bool S::*flag;
        const char* command;
    } cases[] = {
        {"ShowGrid", &S::showGrid, "LoToggleShowGrid"},
        {"ToggleSnapToGrid", &S::snapToGrid, "LoToggleSnapToGrid"},
        {"ShowRuler", &S::showRuler, "LoToggleShowRuler"},
        {"ToggleSnapToGuideline", &S::snapToGuideline, "LoToggleSnapToGuideline"},
        {"ToggleCanvasFrame", &S::showCanvasFrame, "LoToggleShowCanvasFrame"},
        {"ToggleShowFocusFrame", &S::showFocusFrame, "LoToggleShowFocusFrame"},
        {"ToggleOutline", &S::showOutline, "LoToggleShowOutline"},
        {"ToggleShowBounds", &S::showBounds, "LoToggleShowBounds"},
        {"ToggleShowPathMode", &S::showMovePath, "LoToggleShowMovePath"},
        {"ToggleBoneDisp", &S::boneDisp, "LoToggleBoneDisp"},
        {"ToggleBoneWeightLayer", &S::weightOverlay, "LoToggleWeightDisp"},
        {"ToggleMaskDisp", &S::maskDisp, "LoToggleMaskDisp"},
        {"ToggleTransLock", &S::transLock, "LoToggleTransLock"},
        {"TogglePivotLock", &S::pivotLock, "LoTogglePivotLock"},
        {"ToggleRotLock", &S::rotLock, "LoToggleRotLock"},
        {"ToggleScaleLock", &S::scaleLock, "LoToggleScaleLock"},
        {"ToggleNormalPartsLock", &S::normalPartsLock, "LoToggleNormalPartsLock"},
        {"ToggleShowPartName", &S::showPartName, "LoToggleShowPartName"},
        {"ToggleAutoWeight", &S::autoWeight, "LoToggleAutoWeight"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        bool& flag = options.settings().*c.flag;
        // No default is assumed: the row works from whatever value it finds, and the second run
        // puts that value back, so the rows do not influence each other.
        const bool before = flag;
        // The rebuild showed the option in the check.
        EXPECT_EQ(isCommandChecked(c.command), before);
        // Without this a redraw requested by the rebuild or by the previous row would satisfy the
        // check below.
        panel->core().clearRedrawRequest();
        ASSERT_TRUE(run(c.operation));
        EXPECT_EQ(flag, !before);
        EXPECT_EQ(isCommandChecked(c.command), !before);
        EXPECT_TRUE(panel->core().isRedrawRequested());
        ASSERT_TRUE(run(c.operation));
        EXPECT_EQ(flag, before);
        EXPECT_EQ(isCommandChecked(c.command), before);
    }
    EXPECT_FALSE(run("NoSuchOperation"));
}

TEST_F(CanvasCommands, TheEditModeCommandsAreEnabledByModeAndDeformDragTurnsTheGizmoOff)
{
    const char* setupOnly[] = {"LoBoneCreateMode", "LoToggleManualWeight", "LoBtWeightSet", "LoBtWeightClear"};
    // The sequence covers entering setup mode and leaving it again, and ends in animation mode,
    // which the deform drag further down needs to be enabled.
    for (bool setup : {false, true, false}) {
        SCOPED_TRACE(setup ? "setup" : "animation");
        setupMode(setup);
        for (const char* command : setupOnly)
            EXPECT_EQ(isCommandEnabled(command), setup) << command;
        EXPECT_EQ(isCommandEnabled("LoDeformDragMode"), !setup);
    }

    // The gizmo on, then a deform drag: the gizmo command stays checked but is off.
    ASSERT_TRUE(run("ToggleShowGizmoNormal"));
    // Edit mode 2 is the gizmo with its move arrows and 0 is no gizmo; the gizmo tests pass the
    // same 2 to setEditMode.
    EXPECT_EQ(panel->core().GetMode().getEditMode(), 2);
    EXPECT_TRUE(isCommandChecked("LoToggleShowGizomoSRT"));
    EXPECT_FALSE(isCommandChecked("LoShowGizomoScale"));
    ASSERT_TRUE(run("ToggleDeformDragMode"));
    EXPECT_TRUE(isCommandChecked("LoDeformDragMode"));
    EXPECT_FALSE(isCommandEnabled("LoToggleShowGizomoSRT"));
    // The check remembers the gizmo while the deform drag holds edit mode 0. When the drag mode
    // ends, edit mode 2 returns without another gizmo command.
    EXPECT_TRUE(isCommandChecked("LoToggleShowGizomoSRT"));
    EXPECT_EQ(panel->core().GetMode().getEditMode(), 0);
    ASSERT_TRUE(run("ToggleDeformDragMode"));
    EXPECT_TRUE(isCommandEnabled("LoToggleShowGizomoSRT"));
    EXPECT_EQ(panel->core().GetMode().getEditMode(), 2);
    // A second gizmo toggle is back to no gizmo.
    ASSERT_TRUE(run("ToggleShowGizmoNormal"));
    EXPECT_EQ(panel->core().GetMode().getEditMode(), 0);
    EXPECT_FALSE(isCommandChecked("LoToggleShowGizomoSRT"));
}

TEST_F(CanvasCommands, KeyControlModesAndParentalRelationFollowTheirCommands)
{
    // Unlike the toggles, each of these sets its own mode outright, so running them one after
    // another must leave exactly the mode of the last one.
    const struct {
        const char* operation;
        LayoutValue::KeyControlMode mode;
    } cases[] = {{"ChangeScaleMode", LayoutValue::KeyControlScale},
                 {"ChangeRotationMode", LayoutValue::KeyControlRotation},
                 {"ChangeTransMode", LayoutValue::KeyControlTrans}};
    for (const auto& c : cases) {
        ASSERT_TRUE(run(c.operation));
        EXPECT_EQ(panel->core().GetMode().getKeyControlMode(), c.mode) << c.operation;
    }
    const bool before = panel->core().GetMode().isParentalRelation();
    ASSERT_TRUE(run("ToggleParentalRelation"));
    EXPECT_EQ(panel->core().GetMode().isParentalRelation(), !before);
    EXPECT_EQ(isCommandChecked("LoToggleParentalRelation"), !before);
    ASSERT_TRUE(run("ToggleParentalRelation"));
}

TEST_F(CanvasCommands, ManualWeightOnOpensTheDialogAndTurnsAutomaticWeightingOffWithALogLine)
{
    // The manual weight command is enabled in setup mode only.
    setupMode(true);
    options.settings().autoWeight = true;
    // The option was written straight into the settings, which does not touch the command. Without
    // setting the check by hand, finding it unchecked later would prove nothing.
    KvGUI::SetCommandChecked("LoToggleAutoWeight", true);
    kvtest::LogLines log;
    ASSERT_TRUE(run("ToggleManualWeight"));
    EXPECT_TRUE(options.settings().manualWeight);
    EXPECT_EQ(tool.opened, 1);
    EXPECT_FALSE(options.settings().autoWeight);
    EXPECT_FALSE(isCommandChecked("LoToggleAutoWeight"));
    std::string text = qtliblayer::qtlStringResource::getTextsString("Message", "InfoDisabledAutoWeight")
                           .toStdString();
    // Follows the fallback for a key without a text, "ID:" and the key, so the test holds with or
    // without a loaded string table.
    if (text.empty())
        text = "ID:InfoDisabledAutoWeight";
    // A collected line is the level as a number, a colon and the text, which is why the expected
    // one is put together in the same way.
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), std::to_string(INF) + ":" + text),
              log.lines.end());
    // Weight painting leaves no room for the gizmo.
    EXPECT_FALSE(isCommandEnabled("LoToggleShowGizomoSRT"));
    ASSERT_TRUE(run("ToggleManualWeight"));
    EXPECT_EQ(tool.closed, 1);
    EXPECT_TRUE(isCommandEnabled("LoToggleShowGizomoSRT"));
}

TEST_F(CanvasCommands, TheWeightDialogsCommandsReachItAndGroupIndicesPassThrough)
{
    ASSERT_TRUE(run("ChangeManualWeightBone", {3}));
    EXPECT_EQ(tool.bone, 3);
    // The dispatcher hands 0 for an argument that is no number.
    ASSERT_TRUE(run("ChangeManualWeightBone", {}));
    // The 0 replaces the 3 of the call before, so the tool was really called again and was not
    // just left alone.
    EXPECT_EQ(tool.bone, 0);
    ASSERT_TRUE(run("ChangeManualWeightBrush", {2}));
    EXPECT_EQ(tool.brush, 2);
    ASSERT_TRUE(run("SwitchManualWeightPaintAndErase"));
    EXPECT_FALSE(tool.paint);
    ASSERT_TRUE(run("SwitchManualWeightPaintAndErase"));
    EXPECT_TRUE(tool.paint);
    ASSERT_TRUE(run("SwitchManualWeightViewFilter"));
    EXPECT_TRUE(tool.filter);
    ASSERT_TRUE(run("SetManualWeightCircleSizeLarge"));
    EXPECT_EQ(tool.size, 5);
    ASSERT_TRUE(run("SetManualWeightCircleSizeSmall"));
    EXPECT_EQ(tool.size, 2);
    // Without a dialog they do nothing.
    panel->core().setManualWeightTool(nullptr);
    EXPECT_TRUE(run("ChangeManualWeightBone", {1}));
    EXPECT_TRUE(run("UndoManualWeight"));
    // Still the 0 from the call without a number. Had the call with 1 reached the tool, this would
    // be 1. The commands themselves still count as handled.
    EXPECT_EQ(tool.bone, 0);
}

TEST_F(CanvasCommands, TheGridSizeSlidStaysAfterEscapeAndMarksThePackModified)
{
    // Building the fixture may have marked both as modified. Clearing the flags makes the slider
    // the only possible cause of the one checked at the end.
    animation->setDirty_(false);
    pack.pack->setDirty_(false);
    ASSERT_EQ(animation->settings.gridSize, 32);
    withPopup<PopupSliderDialog>("ShowGridSizeDialog", [](PopupSliderDialog* popup) {
        EXPECT_EQ(popup->getValue(), 32);
        popup->slider()->setValue(40);
        // Closes the popup and so lets the operation return. The value 40 was applied as the
        // slider moved, and Escape does not take it back.
        QTest::keyClick(popup, Qt::Key_Escape);
    });
    EXPECT_EQ(animation->settings.gridSize, 40);
    EXPECT_TRUE(pack.pack->isDirty());
}

TEST_F(CanvasCommands, TheIKLinkPopupMakesOneUndoStepPerDistinctDepthAndSetsTheDragDepth)
{
    const size_t before = undoSteps();
    withPopup<PopupSliderDialog>("ShowIKLinkDialog", [](PopupSliderDialog* popup) {
        EXPECT_EQ(popup->getValue(), 3);
        // The depth goes from 3 to 5 to 7. Both settings differ from the value before them, so
        // each makes a step of its own and the count rises by two; they are not merged into one
        // for the popup.
        popup->slider()->setValue(5);
        popup->slider()->setValue(7);
        QTest::keyClick(popup, Qt::Key_Escape);
    });
    EXPECT_EQ(animation->settings.ik_depth, 7);
    EXPECT_EQ(panel->core().GetMode().getIKDepth(), 7);
    EXPECT_EQ(undoSteps(), before + 2);
}

TEST_F(CanvasCommands, GridColourCancelPutsBackItsAlphaAndOkKeepsTheNewColourOpaque)
{
    // A reference to the live setting, so that the callback sees changes while the popup is open.
    // The copy below holds the colour that Cancel must bring back.
    KvTColor<unsigned char>& grid = options.settings().gridColor;
    // The test needs a start colour that is not opaque. The popup applies alpha 255, so only with
    // another value such as 192 can the Cancel round show that alpha is restored too.
    ASSERT_EQ(grid.a, 192);
    const KvTColor<unsigned char> kept = grid;
    // Cancel comes first because it leaves the original colour behind; after OK there would be
    // nothing original left to restore.
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        withPopup<PopupColorDialog>("ShowGridColorDialog", [&](PopupColorDialog* popup) {
            popup->setCurrentColor(QColor(10, 20, 30));
            // Applied while the popup is open.
            EXPECT_EQ(grid.r, 10);
            EXPECT_EQ(grid.a, 255);
            if (ok)
                popup->accept();
            else
                popup->reject();
        });
        if (ok) {
            EXPECT_EQ(grid.r, 10);
            EXPECT_EQ(grid.g, 20);
            EXPECT_EQ(grid.b, 30);
            EXPECT_EQ(grid.a, 255);
        } else {
            EXPECT_TRUE(grid == kept);
        }
    }
}

TEST_F(CanvasCommands, TheBackgroundPopupInSetupModeEditsTheSetupColourOnly)
{
    setupMode(true);
    // A copy, taken before the popup opens: the same operation serves both modes, and this shows
    // that the colour of the other mode was not edited along with it.
    const KvTColor<unsigned char> animationBg = options.settings().bgColor;
    withPopup<PopupColorDialog>("ShowBGColorDialog", [](PopupColorDialog* popup) {
        popup->setCurrentColor(QColor(1, 2, 3));
        popup->accept();
    });
    EXPECT_TRUE(options.settings().setupBgColor == KvTColor<unsigned char>(1, 2, 3, 255));
    EXPECT_TRUE(options.settings().bgColor == animationBg);
}

TEST_F(CanvasCommands, TheGuidelinePopupSetsTheNewGuidelinesStyleOpaqueWhenItCloses)
{
    options.settings().guidelineSolid = true;
    withPopup<PopupGuidelineSettingDialog>("ShowGuidelineSettingDialog", [](PopupGuidelineSettingDialog* popup) {
        EXPECT_EQ(popup->getType(), LayoutGuideline::solid);
        popup->setType(LayoutGuideline::dotted);
        // The alpha of 40 is given on purpose. The stored colour has 255, so the popup's alpha
        // does not reach the setting.
        popup->setColor(QColor(10, 20, 30, 40));
        popup->close();
    });
    EXPECT_FALSE(options.settings().guidelineSolid);
    EXPECT_TRUE(options.settings().guidelineColor == KvTColor<unsigned char>(10, 20, 30, 255));
}

TEST_F(CanvasCommands, AlignmentMovesSiblingsToTheBoxSidesOrCentreOneUndoStepEach)
{
    const struct {
        const char* button;
        float x;
    } cases[] = {{"pushButtonLeft", 10}, {"pushButtonRight", 50}, {"pushButtonHCenter", 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // The previous round left both parts at one x, where any further alignment would have
        // nothing to show. The keys are set back and played again, since the box comes from the
        // played positions. From 10 and 50 the left side is 10, the right side 50 and the centre
        // (10 + 50) / 2 = 30.
        key(left, K::POSX, 10.0f);
        key(right, K::POSX, 50.0f);
        played();
        panel->core().SetPartsSelection({left, right});
        const size_t before = undoSteps();
        withPopup<PopupAlignAnchorDialog>("AlignAnchor", [&](PopupAlignAnchorDialog* popup) {
            popup->findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
            popup->close();
        });
        // One step covers both parts, not one step for each.
        EXPECT_EQ(undoSteps(), before + 1);
        EXPECT_FLOAT_EQ(keyAt(left, K::POSX), c.x);
        EXPECT_FLOAT_EQ(keyAt(right, K::POSX), c.x);
        // Both keys are written, the other one unchanged.
        EXPECT_FLOAT_EQ(keyAt(left, K::POSY), 5);
        EXPECT_FLOAT_EQ(keyAt(right, K::POSY), -7);
    }
}

TEST_F(CanvasCommands, AParentAndItsChildAlignedLeftBothEndAtTheTarget)
{
    KvPart* parent = addPart("parent", nullptr, 40, 0);
    KvPart* child = addPart("child", parent, 25, 0);
    played();
    ASSERT_FLOAT_EQ(worldX(child), 65);
    // The child first in the selection: the parent still moves first.
    panel->core().SetPartsSelection({child, parent, left});
    withPopup<PopupAlignAnchorDialog>("AlignAnchor", [](PopupAlignAnchorDialog* popup) {
        popup->findChild<QPushButton*>(QStringLiteral("pushButtonLeft"))->click();
        popup->close();
    });
    played();
    EXPECT_FLOAT_EQ(worldX(parent), 10);
    EXPECT_FLOAT_EQ(worldX(child), 10);
    // The order decides this value. With the parent moved first from 40 to 10, the child's offset
    // becomes 10 - 10 = 0. Taking the child first would give it 10 - 40 = -30, and the parent's
    // move would then carry it on to -20.
    EXPECT_FLOAT_EQ(keyAt(child, K::POSX), 0);
}

TEST_F(CanvasCommands, TheDirectPopupWithOnlyItsVerticalChoiceAlignsVerticallyOnly)
{
    panel->core().SetPartsSelection({left, right});
    withPopup<PopupAlignDirectDialog>("AlignDirect", [](PopupAlignDirectDialog* popup) {
        popup->findChild<QRadioButton*>(QStringLiteral("radioButtonHorz"))->setChecked(false);
        popup->findChild<QRadioButton*>(QStringLiteral("radioButtonVert"))->setChecked(true);
        // A marker value: if the horizontal field were applied despite its unchecked button, the x
        // keys would read 99 and not their original 10 and 50.
        popup->findChild<KvDecimalEdit*>(QStringLiteral("doubleSpinBoxHorz"))->setValue(99);
        popup->findChild<KvDecimalEdit*>(QStringLiteral("doubleSpinBoxVert"))->setValue(12);
        popup->findChild<QPushButton*>(QStringLiteral("pushButtonApply"))->click();
        popup->close();
    });
    EXPECT_FLOAT_EQ(keyAt(left, K::POSX), 10);
    EXPECT_FLOAT_EQ(keyAt(right, K::POSX), 50);
    EXPECT_FLOAT_EQ(keyAt(left, K::POSY), 12);
    EXPECT_FLOAT_EQ(keyAt(right, K::POSY), 12);
}

TEST_F(CanvasCommands, NothingSelectedOpensNoAlignmentPopup)
{
    panel->core().SetPartsSelection({});
    bool opened = false;
    // If a popup did open, the operation would wait for it, so the timer closes it and the test
    // fails instead of hanging.
    QTimer::singleShot(0, [&] {
        if (QWidget* open = QApplication::activePopupWidget()) {
            opened = true;
            open->close();
        }
    });
    ASSERT_TRUE(run("AlignAnchor"));
    // With no popup there is no event loop inside the operation and the timer is still pending. It
    // has to run here, while the local it refers to exists.
    QApplication::processEvents();
    EXPECT_FALSE(opened);
}

TEST_F(CanvasCommands, MeshWeightsOutsideSetupModeDoNothingAndWithoutMeshesSayWhy)
{
    std::vector<std::string> shown;
    const size_t before = undoSteps();
    ASSERT_TRUE(run("ApplyMeshWeightAll"));
    EXPECT_EQ(undoSteps(), before);
    setupMode(true);
    // Both parts are of the normal type, so the operation is given parts but no mesh among them.
    port.tree = {left, right};
    // Stands in for the message box: it records the text and answers OK at once, where a real box
    // would wait for a user.
    kvtest::HookScope<KvFallbackMessageBox, KvFallbackMessageBox> box{
        &KvSetFallbackMessageBox, [&](KvMsgDlgType, const std::string& text, unsigned) {
            shown.push_back(text);
            return KvQueryResult_Ok;
        }};
    ASSERT_TRUE(run("ApplyMeshWeightAll"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(undoSteps(), before);
}

TEST_F(CanvasCommands, SelectForwardAndBackPickThePartsUnderThePointerInPlayedOrder)
{
    // Both parts at one point away from the root, the pointer on it.
    for (KvPart* part : {left, right}) {
        key(part, K::POSX, 100.0f);
        key(part, K::POSY, 100.0f);
    }
    played();
    LayoutCore& core = panel->core();
    // The panel is not shown and gets no size from a window. The camera needs one, and a zoom,
    // before it can turn the world point into a pointer position.
    core.setTargetScreeenSize(400, 400);
    core.GetCamera().ZoomSetup(100);
    const KvVector2 screen = core.GetCamera().WorldPosToScreenPos(100, 100);
    core.setMousePosition(screen);
    ASSERT_TRUE(run("SelectForwardPart"));
    EXPECT_EQ(gController.getProject()->currentPart(), left);
    // The core is told of the new current part before the next step, as the step is taken relative
    // to it: forward from left gives right, and back from right gives left.
    core.ChangePart(left);
    ASSERT_TRUE(run("SelectForwardPart"));
    EXPECT_EQ(gController.getProject()->currentPart(), right);
    // The selection in the tree is replaced and not extended: only the newly picked part is in it.
    EXPECT_EQ(port.tree, std::list<KvPart*>{right});
    core.ChangePart(right);
    ASSERT_TRUE(run("SelectBackPart"));
    EXPECT_EQ(gController.getProject()->currentPart(), left);
}

// ---- context menus

// What a shown menu held: its text key, and each entry's command, text, enabled, checkable
// and checked state; sub-menus by their text key.
struct Shown {
    struct Entry {
        QString command, text, argument;
        bool enabled, checkable, checked;
    };
    QString key;
    std::vector<Entry> entries;
    std::map<QString, std::vector<Entry>> subs;
    std::map<QString, bool> subEnabled;
};

std::vector<Shown::Entry> entriesOf(QMenu* menu)
{
    std::vector<Shown::Entry> out;
    for (QAction* a : menu->actions()) {
        // Separators and sub-menus are left out, so the number of entries is the number of plain
        // commands. Sub-menus are gathered separately by rightClick.
        if (a->isSeparator() || a->menu())
            continue;
        // An action of another class still gets an entry, with an empty command and argument.
        auto* k = qobject_cast<KvMenuAction*>(a);
        out.push_back({k ? k->getCommand() : QString(), a->text(), k ? k->getArgument() : QString(),
                       a->isEnabled(), a->isCheckable(), a->isChecked()});
    }
    return out;
}

class CanvasMenus : public CanvasCommands {
protected:
    CanvasMenus()
    {
        // A fixed size of 400 by 300 at 100 % zoom makes view positions predictable: (200, 150) is
        // the middle of the view and (5, 5) lies in the corner where the rulers would be.
        panel->core().setTargetScreeenSize(400, 300);
        panel->core().GetCamera().ZoomSetup(100);
    }
    // The menu a right click at the view point (x, y) shows; empty key for none.
    Shown rightClick(int x, int y)
    {
        Shown shown;
        // What lies under the click is decided by the core's mouse position. The numbers given to
        // onContextMenu below are the same for every call.
        panel->core().setMousePosition({float(x), float(y)});
        // Runs inside the open menu's event loop and copies everything out before closing it, so
        // the tests read plain values and not actions of a closed menu. Where no menu opens, it
        // leaves the key empty.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<PopupMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            shown.key = menu->getText();
            shown.entries = entriesOf(menu);
            for (QAction* a : menu->actions())
                if (auto* sub = qobject_cast<PopupMenu*>(a->menu())) {
                    shown.subs[sub->getText()] = entriesOf(sub);
                    shown.subEnabled[sub->getText()] = sub->isEnabled();
                }
            menu->close();
        });
        panel->onContextMenu(500, 400, 0);
        // Lets the timer run when no menu opened. Left pending, it would fire after this function
        // had returned and its result was gone.
        QApplication::processEvents();
        return shown;
    }
    // Points into the given vector, so the Shown it came from must stay alive. Null means that no
    // entry has the command.
    static const Shown::Entry* find(const std::vector<Shown::Entry>& entries, const char* command)
    {
        for (const auto& e : entries)
            if (e.command == QLatin1String(command))
                return &e;
        return nullptr;
    }
    // Appends to the animation directly and without undo, so the rulers learn of it only at the
    // next Rebuild. Line type 2 is a vertical guideline with a world x as its position, 1 a
    // horizontal one with a world y.
    void guideline(int lineType, int position)
    {
        auto* p = new KvGuidelineParam;
        p->lineType = lineType;
        p->dispType = 2;
        p->position = position;
        animation->guidelines.push_back(p);
    }
    // The view point of a world point.
    QPoint screenOf(float x, float y)
    {
        // The fraction is cut off, as mouse events come in whole pixels. At 100 % a world x of
        // 37.6 becomes the pixel that reads back as 37.
        const KvVector2 s = panel->core().GetCamera().WorldPosToScreenPos(x, y);
        return {int(s.x), int(s.y)};
    }
    void press(QPoint p) { panel->onMouseDown(p.x(), p.y(), 1, 0, false); }
    void move(QPoint p) { panel->onMouseMove(p.x(), p.y(), 1, 0); }
    void release(QPoint p) { panel->onMouseUp(p.x(), p.y(), 1, 0); }
    // The guideline edits are kept with the project.
    KvUndoBuffer* projectBuffer() const { return KvUndoBufferManager::getBuffer(pack.project.get()); }
    size_t guideSteps() const { return projectBuffer()->undoStack().size(); }
    // Type and position in stored order, so comparing the result also checks the order in which
    // guidelines were added.
    std::vector<std::pair<int, int>> lines() const
    {
        std::vector<std::pair<int, int>> out;
        for (const KvGuidelineParam* p : animation->guidelines)
            out.push_back({p->lineType, p->position});
        return out;
    }
};

TEST_F(CanvasMenus, WithTheRulersHiddenTheRulerBandShowsTheMainMenu)
{
    options.settings().showRuler = false;
    const Shown shown = rightClick(5, 5);
    EXPECT_EQ(shown.key, QStringLiteral("LayoutContextMenu"));
    const char* order[] = {"CutPart", "CopyPart", "PastePart", "ExcludeChildSelection", "IncludeChildSelection",
                           "HidePart", "ShowHiddenParts", "LoToggleShowPartName", "LockPart", "UnlockAllParts"};
    // Ends the test here on a different count, because the loop below indexes by the expected
    // list. The order of the entries is part of what is checked.
    ASSERT_EQ(shown.entries.size(), std::size(order));
    for (size_t i = 0; i < std::size(order); ++i)
        EXPECT_EQ(shown.entries[i].command, QLatin1String(order[i]));
    EXPECT_TRUE(find(shown.entries, "LoToggleShowPartName")->checkable);
    EXPECT_TRUE(find(shown.entries, "LoToggleShowPartName")->enabled);
    EXPECT_FALSE(find(shown.entries, "CutPart")->checkable);
    EXPECT_EQ(shown.subs.at(QStringLiteral("MenuItem_SetPartColorLabel")).size(), 9u);
}

TEST_F(CanvasMenus, OnTheRulerAwayFromAnyGuidelineOnlyTheWholeListOperationsAreEnabled)
{
    options.settings().showRuler = true;
    guideline(2, 100);
    panel->Rebuild(animation);
    // In the top ruler, far from x = 100.
    const Shown away = rightClick(screenOf(-100, 0).x(), 5);
    EXPECT_EQ(away.key, QStringLiteral("LayoutContextMenuRuler"));
    EXPECT_FALSE(find(away.entries, "LoDeleteGuideline")->enabled);
    EXPECT_FALSE(find(away.entries, "LoCopyToGuidelineSetting")->enabled);
    EXPECT_FALSE(find(away.entries, "LoPasteFromGuidelineSetting")->enabled);
    EXPECT_TRUE(find(away.entries, "LoDeleteGuidelineAll")->enabled);
    EXPECT_TRUE(find(away.entries, "LoSaveToGuidelineFile")->enabled);
    // Over it, the guideline's own operations come on and delete takes it.
    const Shown over = rightClick(screenOf(100, 0).x(), 5);
    EXPECT_TRUE(find(over.entries, "LoDeleteGuideline")->enabled);
    // The right click before has also selected the guideline under it, so the delete needs no
    // position or further click.
    ASSERT_TRUE(run("DeleteGuideline"));
    EXPECT_TRUE(animation->guidelines.empty());
}

TEST_F(CanvasMenus, TheBoneSubMenuListsEveryBoneWithTheCurrentOneChecked)
{
    options.settings().manualWeight = true;
    // This flag decides which weight menu appears: true gives the direct menu with the bone list,
    // false the brush menu.
    tool.editable = true;
    tool.bones = {{0, "hip"}, {1, "knee"}, {2, "foot"}};
    tool.currentBone = 1;
    const Shown shown = rightClick(200, 150);
    EXPECT_EQ(shown.key, QStringLiteral("LayoutContextMenuManualWeightDirect"));
    const auto& bones = shown.subs.at(QStringLiteral("LoManualWeightBoneGroup"));
    ASSERT_EQ(bones.size(), 3u);
    const char* names[] = {"hip", "knee", "foot"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bones[i].text, QLatin1String(names[i]));
        // The argument is the bone's index as text, taken from the map's key, while the name is
        // only shown.
        EXPECT_EQ(bones[i].argument, QString::number(i));
        EXPECT_EQ(bones[i].command, QStringLiteral("LoManualWeightBoneGroup"));
        EXPECT_TRUE(bones[i].checkable);
        EXPECT_EQ(bones[i].checked, i == 1);
    }
    EXPECT_TRUE(shown.subEnabled.at(QStringLiteral("LoManualWeightBoneGroup")));
    // Without bones the sub-menu is empty and disabled.
    tool.bones.clear();
    const Shown none = rightClick(200, 150);
    EXPECT_TRUE(none.subs.at(QStringLiteral("LoManualWeightBoneGroup")).empty());
    EXPECT_FALSE(none.subEnabled.at(QStringLiteral("LoManualWeightBoneGroup")));
}

TEST_F(CanvasMenus, WhileErasingTheBrushMenusSwitchEntryOffersPainting)
{
    options.settings().manualWeight = true;
    tool.editable = false;
    // The entry is labelled with the state it switches to, so its text must be the one for
    // painting while the tool erases.
    tool.paint = false;
    const Shown shown = rightClick(200, 150);
    EXPECT_EQ(shown.key, QStringLiteral("LayoutContextMenuManualWeightBrush"));
    EXPECT_EQ(find(shown.entries, "LoSwitchManualWeightPaintAndErase")->text,
              qtliblayer::qtlStringResource::getTextsString("ManualWeightPaint"));
}

TEST_F(CanvasMenus, ASequencesAnimationShowsNoMenu)
{
    animation->setSequence(true, 0);
    EXPECT_TRUE(rightClick(200, 150).key.isEmpty());
    animation->setSequence(false, 0);
}

// ---- guidelines

TEST_F(CanvasMenus, DraggingOutOfTheTopRulerMakesAVerticalGuidelineInOneUndoStep)
{
    options.settings().showRuler = true;
    const size_t before = guideSteps();
    const QPoint inView = screenOf(37.6f, 20);
    press({inView.x(), 5});
    move(inView);
    // Nothing is written while the drag runs.
    EXPECT_TRUE(animation->guidelines.empty());
    release(inView);
    EXPECT_EQ(lines(), (std::vector<std::pair<int, int>>{{2, 37}}));
    EXPECT_EQ(guideSteps(), before + 1);
    ASSERT_TRUE(projectBuffer()->undo());
    EXPECT_TRUE(animation->guidelines.empty());
    // The undo's view update rebuilds the ruler from the animation.
    QApplication::processEvents();
    // Undo changes the animation's list only; the ruler keeps its own copy until this update
    // rebuilds it, hence the separate count below.
    KvUndoBuffer::updateView();
    EXPECT_EQ(panel->core().GetRuler().GetGuidelineCount(), 0);
}

TEST_F(CanvasMenus, APlayedSequencesRulersTakeNoDragAndMakeNoGuideline)
{
    options.settings().showRuler = true;
    animation->setSequence(true, 0);
    const size_t before = guideSteps();
    const QPoint inView = screenOf(37.6f, 20);
    press({inView.x(), 5});
    move(inView);
    release(inView);
    // Turned off again before the checks, so that a failing one leaves no sequence behind for the
    // teardown.
    animation->setSequence(false, 0);
    EXPECT_TRUE(animation->guidelines.empty());
    EXPECT_EQ(guideSteps(), before);
    EXPECT_EQ(panel->core().GetRuler().GetGuidelineCount(), 0);
}

TEST_F(CanvasMenus, APressSevenUnitsFromAGuidelineDragsItAndEightMakesANewOne)
{
    options.settings().showRuler = true;
    guideline(2, 100);
    panel->Rebuild(animation);
    const QPoint seven = screenOf(107, 0), eight = screenOf(108, 0), target = screenOf(150, -40);
    // Seven units away still takes hold of the guideline at 100. It then follows the pointer
    // itself and lands on 150, not on 143 with the first distance kept.
    press({seven.x(), 5});
    move(target);
    release(target);
    EXPECT_EQ(lines(), (std::vector<std::pair<int, int>>{{2, 150}}));
    // A press and release in the ruler at the same point is enough for a new guideline; no
    // movement is needed.
    press({eight.x(), 5});
    release({eight.x(), 5});
    EXPECT_EQ(lines(), (std::vector<std::pair<int, int>>{{2, 150}, {2, 108}}));
}

TEST_F(CanvasMenus, ADeletedGuidelinesSlotIsReusedWithItsColourAndDisplayType)
{
    options.settings().showRuler = true;
    // The horizontal guideline goes in first and so gets slot 0, the slot that is emptied and
    // filled again below.
    guideline(1, 50);
    animation->guidelines.back()->color = {1, 2, 3, 255};
    guideline(2, 10);
    panel->Rebuild(animation);
    // Select the horizontal one in the left ruler and delete it.
    panel->core().setMousePosition({5, float(screenOf(0, 50).y())});
    ASSERT_TRUE(panel->core().SelectGuideline());
    ASSERT_TRUE(panel->core().DeleteGuideline());
    // The animation's list closes the gap, while the ruler keeps slot 0 as an empty one. Positions
    // in the two therefore do not match after a deletion.
    EXPECT_EQ(lines(), (std::vector<std::pair<int, int>>{{2, 10}}));
    // The default style differs, but the emptied first slot keeps its own.
    options.settings().guidelineSolid = false;
    const QPoint at = screenOf(-60, 0);
    press({at.x(), 5});
    release(at);
    ASSERT_EQ(animation->guidelines.size(), 2u);
    int type = 0, disp = 0, position = 0;
    KvTColor<float> color;
    // Slot 0 now has the type and position of the new vertical guideline, but display type 2 and
    // the colour of the deleted one. The ruler holds colours as fractions, so red is scaled by 255
    // to compare it with the original 1.
    panel->core().GetRuler().GetGuidelineParam(0, type, disp, position, color);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(position, -60);
    EXPECT_EQ(disp, 2);
    EXPECT_NEAR(color.r * 255, 1, 0.01);
}

TEST_F(CanvasMenus, AGuidelineFileHoldsTheLiveGuidelinesAndLoadsIntoAnotherAnimation)
{
    options.settings().showRuler = true;
    guideline(2, -50);
    animation->guidelines.back()->color = {170, 170, 170, 192};
    guideline(1, 30);
    panel->Rebuild(animation);
    // An emptied slot is not written.
    panel->core().setMousePosition({5, float(screenOf(0, 30).y())});
    ASSERT_TRUE(panel->core().SelectGuideline());
    ASSERT_TRUE(panel->core().GetRuler().DeleteSelectedGuideline());

    const std::string path = kvtest::makeTempDir("guides") + "/lines.kv-guideline";
    std::vector<KvOpenFileDialogOption> asked;
    kvtest::HookScope<KvOpenFileDialogHook, KvOpenFileDialogHook> chooser{
        &KvSetOpenFileDialogHook, [&](KvOpenFileDialogOption& option) {
            // Copied before the path is filled in, so the checks see what the caller asked for and
            // not this hook's answer.
            asked.push_back(option);
            option.path = path;
            option.files = {path};
            return true;
        }};
    ASSERT_TRUE(panel->core().SaveToGuidelineFile());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].saveMode);
    EXPECT_EQ(asked[0].initialPath, KvGetUserBaseDirectory());
    EXPECT_EQ(asked[0].filter, "Guideline files (*.kv-guideline)");
    KvEasyXmlDocument file(path);
    KvEasyXmlNode root = file.childNodes().find("guidelines");
    ASSERT_TRUE(root.isValid());
    int values = 0;
    for (KvEasyXmlNode v = root.childNodes().first(); v.isValid(); v = v.next(), ++values) {
        EXPECT_EQ(v.name(), "value");
        EXPECT_NE(v.intChild("lineType", 0), 0);
        // The colour is written as hexadecimal with alpha first: 192 is C0 and 170 is AA, which
        // gives C0AAAAAA.
        EXPECT_EQ(v.strChild("color", ""), "C0AAAAAA");
        EXPECT_EQ(v.intChild("position", 0), -50);
    }
    EXPECT_EQ(values, 1);

    // Into another animation: one undo step; the same again changes nothing.
    KvAnimation* other = pack.pack->createAnimeNonUndo("other", true, false);
    gController.SetCurrentAnimation(other);
    const size_t before = guideSteps();
    ASSERT_TRUE(panel->core().LoadFromGuidelineFile());
    ASSERT_EQ(other->guidelines.size(), 1u);
    EXPECT_EQ(other->guidelines[0]->position, -50);
    EXPECT_TRUE(other->guidelines[0]->color == KvTColor<unsigned char>(170, 170, 170, 192));
    EXPECT_EQ(guideSteps(), before + 1);
    // The other animation already has the file's one guideline. Loading it again reports false and
    // adds neither a duplicate nor an undo step.
    EXPECT_FALSE(panel->core().LoadFromGuidelineFile());
    EXPECT_EQ(guideSteps(), before + 1);
    EXPECT_FALSE(asked.back().saveMode);

    // A file without the root changes nothing.
    QFile bad(QString::fromStdString(path));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Well-formed XML whose root is called lines and not guidelines, so it is the missing root
    // that stops the load and not a parse error.
    bad.write("<?xml version=\"1.0\"?><lines/>");
    bad.close();
    EXPECT_FALSE(panel->core().LoadFromGuidelineFile());
    EXPECT_EQ(guideSteps(), before + 1);
}

TEST_F(CanvasMenus, ApplyingGuidelinesToAllAnimationsIsOneUndoStep)
{
    guideline(1, 12);
    KvAnimation* a = pack.pack->createAnimeNonUndo("a2", true, false);
    KvAnimation* b = pack.pack->createAnimeNonUndo("b2", true, false);
    panel->Rebuild(animation);
    const size_t before = guideSteps();
    ASSERT_TRUE(panel->core().ApplyGuidelineToAllAnim());
    EXPECT_EQ(guideSteps(), before + 1);
    for (KvAnimation* each : {a, b}) {
        ASSERT_EQ(each->guidelines.size(), 1u);
        EXPECT_EQ(each->guidelines[0]->position, 12);
    }
    // Both animations hold the guideline by now, so a second run has nothing to change and reports
    // that with false.
    EXPECT_FALSE(panel->core().ApplyGuidelineToAllAnim());
}

// ---- the transform gizmo

class CanvasGizmo : public CanvasMenus {
protected:
    // left current and selected, the gizmo on it in the mode.
    void focusOn(KvPart* part, int mode)
    {
        // Selects the part in the controller and in the core alike, then has its position computed
        // before the mode is set. The focus point is read last and kept, so changing the part, its
        // keys or the camera afterwards calls for another focusOn.
        gController.SetPartsSelection({part}, nullptr);
        gController.SetCurrentPart(part, -1, false);
        panel->core().ChangePart(part);
        panel->core().SetPartsSelection({part});
        panel->core().GetFocusAnimePosition();
        panel->core().setEditMode(mode);
        focus = panel->core().getFoucusTargetScreenPos();
    }
    // The handle under the point d pixels from the focus point along (dx, dy).
    int handleAt(float dx, float dy, int* piece = nullptr)
    {
        // The -1 stands for no hit. The offset is in screen pixels with y pointing down, so the
        // upper arrow is at a negative dy.
        int handle = -1, p = -1;
        panel->core().GetGizmo().isHitFunction({focus.x + dx, focus.y + dy}, handle, p);
        if (piece)
            *piece = p;
        return handle;
    }
    KvVector2 focus;
};

TEST_F(CanvasGizmo, HandlesLieInTheirRectanglesAndTheRingBetween68And84Pixels)
{
    focusOn(left, 2);
    const LayoutGizmo& gizmo = panel->core().GetGizmo();
    EXPECT_EQ(gizmo.handles().size(), 12u);
    // Splits a distance evenly between x and y: 76 * 0.7071 is about 53.7 each way, a point 76
    // pixels from the focus. The diagonal keeps the ring points off the arrows and bars. Both
    // limits of the ring, 68 and 84, are themselves outside it.
    const float diagonal = 1 / std::sqrt(2.0f);
    const struct {
        const char* what;
        float dx, dy;
        int handle;
        LayoutValue::Operate state;
    } cases[] = {
        {"centre", 0, 0, 0, LayoutValue::OperateMove},
        {"right arrow shaft", 60, 0, 1, LayoutValue::OperateMoveX},
        {"right arrow head", 120, 0, 1, LayoutValue::OperateMoveX},
        {"upper arrow", 0, -60, 2, LayoutValue::OperateMoveY},
        {"left bar", -60, 0, 3, LayoutValue::OperateScaleX},
        {"lower bar", 0, 60, 4, LayoutValue::OperateScaleY},
        {"first square", -67, 67, 5, LayoutValue::OperateScaleXY},
        {"ring at 76", 76 * diagonal, -76 * diagonal, 8, LayoutValue::OperateRotate},
        {"ring at 68", 68 * diagonal, -68 * diagonal, -1, LayoutValue::OperateNone},
        {"ring at 84", 84 * diagonal, -84 * diagonal, -1, LayoutValue::OperateNone},
        // The centre square's left border, x = 112 - 128.
        {"centre border", -16, 0, -1, LayoutValue::OperateNone},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(handleAt(c.dx, c.dy), c.handle) << c.what;
        if (c.handle >= 0) {
            EXPECT_EQ(panel->core().GetGizmo().getHitmark(), c.state) << c.what;
        }
    }
}

TEST_F(CanvasGizmo, TheScaleGizmoHasNoArrowsAndItsRingNeverHits)
{
    focusOn(left, 4);
    const LayoutGizmo& gizmo = panel->core().GetGizmo();
    EXPECT_EQ(gizmo.handles().size(), 7u);
    // Zero marks a piece this mode does not have. The points tried below are those that hit the
    // arrows, the centre and the ring in mode 2, and only the left bar still answers.
    EXPECT_EQ(gizmo.pieceMark(1), 0);
    EXPECT_EQ(gizmo.pieceMark(2), 0);
    EXPECT_NE(gizmo.pieceMark(6), 0);
    EXPECT_EQ(handleAt(60, 0), -1);
    EXPECT_EQ(handleAt(0, -60), -1);
    EXPECT_EQ(handleAt(0, 0), -1);
    EXPECT_EQ(handleAt(0, -76), -1);
    EXPECT_EQ(handleAt(-60, 0), 3);
}

TEST_F(CanvasGizmo, UnderStrictVersion4TheRootOnlyMoves)
{
    pack.project->settings().strictVer4 = true;
    focusOn(pack.pack->model()->rootPart(), 2);
    EXPECT_EQ(handleAt(0, 0), 0);
    EXPECT_EQ(handleAt(60, 0), 1);
    EXPECT_EQ(handleAt(0, -60), 2);
    EXPECT_EQ(handleAt(-60, 0), -1);
    // This point is about 76.4 pixels from the focus and so within the ring, which would answer
    // for an ordinary part.
    EXPECT_EQ(handleAt(54, -54), -1);
    pack.project->settings().strictVer4 = false;
}

TEST_F(CanvasGizmo, APressOnTheCentreSquareStartsAMoveAndTheReleaseWritesIt)
{
    focusOn(left, 2);
    const QPoint at(int(focus.x), int(focus.y));
    panel->core().setMousePosition({focus.x, focus.y});
    press(at);
    EXPECT_EQ(panel->core().GetMode().getDragState(), LayoutValue::OperateMove);
    // The drag counts from where it passed 4 pixels: 20 pixels at 100 %.
    move(at + QPoint(10, 0));
    move(at + QPoint(30, 0));
    release(at + QPoint(30, 0));
    // The key starts at 10. The first move of 10 pixels passes the threshold and sets the origin,
    // the second adds 20 pixels, which are 20 units at 100 %, and 10 + 20 gives 30. The tolerance
    // allows for whole-pixel mouse positions.
    EXPECT_NEAR(keyAt(left, K::POSX), 30, 0.5);
}

} // namespace

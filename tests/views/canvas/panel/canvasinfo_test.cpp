// The canvas info panel on the fixture pack's walk animation: sizes limited as typed, the
// pivot anchors both ways, rebuilds that commit nothing, and the sort-mode choice.
#include "../canvasmodel.h"

#include "edit/controllers/controller.h"
#include "model/anim/animation.h"
#include "model/project/project.h"
#include "views/canvas/layoutinfogadget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Members are built from top to bottom and destroyed in reverse. The port therefore exists before
// the hook that takes its address, and the panel, declared last, goes while the pack and its
// animation still live. The constructor body runs once all of them are built.
class CanvasInfo : public ::testing::Test {
protected:
    CanvasInfo()
    {
        animation = pack.pack->anime("walk");
        gController.SetCurrentAnimation(animation);
        panel.Rebuild(animation);
    }
    // Tests compare this count before and after an action: an equal count means nothing was
    // committed, one more means a single undo step.
    size_t steps() const { return pack.buffer()->undoStack().size(); }
    // Gives null when no spin box has that name, and the callers use the result unchecked.
    QSpinBox* box(const char* name) { return panel.findChild<QSpinBox*>(QString::fromLatin1(name)); }
    // Types the text into the box and leaves it as the user does.
    void type(QSpinBox* box, const QString& text)
    {
        QLineEdit* edit = box->findChild<QLineEdit*>();
        edit->selectAll();
        edit->setText(text);
        // Setting the text from code does not finish an edit, so the box is made to parse it and
        // the signal that normally comes with Enter or lost focus is emitted by hand.
        box->interpretText();
        emit box->editingFinished();
    }

    canvastest::TimeLinePort port;
    kvtest::HookScope<KvEditorViewPort*, KvEditorViewPort*> views{&KvSetEditorViewPort, &port};
    edittest::EditScope scope;
    edittest::CurrentPack pack;
    KvAnimation* animation = nullptr;
    LayoutInfoGadget panel;
};

TEST_F(CanvasInfo, TypedSizesAreLimitedToOneTo99999AndShownAsCommitted)
{
    EXPECT_EQ(LayoutInfoGadget::m_pForm, &panel);
    const struct {
        const char* typed;
        // The cases share one animation and run in order, so the last one leaves the width at 640
        // for the height check below.
        int committed;
    } cases[] = {{"0", 1}, {"1", 1}, {"120000", 99999}, {"640", 640}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        type(box("Edit1"), QString::fromLatin1(c.typed));
        EXPECT_EQ(animation->settings.canvasSize.x, c.committed);
        EXPECT_EQ(box("Edit1")->value(), c.committed);
    }
    const int width = animation->settings.canvasSize.x;
    type(box("Edit2"), QStringLiteral("120000"));
    EXPECT_EQ(animation->settings.canvasSize.y, 99999);
    EXPECT_EQ(animation->settings.canvasSize.x, width);
}

TEST_F(CanvasInfo, AnchorsSetThePivotAndAPivotOfNoAnchorSelectsNone)
{
    // An anchor is 16 times the column plus the row, both from 0 to 2; x is column / 2 - 0.5 and y
    // is 0.5 - row / 2. Anchor 33 is column 2, row 1, which gives (0.5, 0). These values are exact
    // in binary, so plain equality holds.
    const struct {
        KvAnchorButton::Anchor anchor;
        float x, y;
    } table[] = {{0, -0.5f, 0.5f},  {1, -0.5f, 0},  {2, -0.5f, -0.5f}, {16, 0, 0.5f}, {17, 0, 0},
                 {18, 0, -0.5f},    {32, 0.5f, 0.5f}, {33, 0.5f, 0},   {34, 0.5f, -0.5f}};
    for (const auto& t : table) {
        EXPECT_EQ(LayoutInfoGadget::pivotOf(t.anchor).x, t.x) << t.anchor;
        EXPECT_EQ(LayoutInfoGadget::pivotOf(t.anchor).y, t.y) << t.anchor;
        EXPECT_EQ(LayoutInfoGadget::anchorOf({t.x, t.y}), t.anchor);
    }
    // 3 would be a fourth row, which the table does not have; its x comes back as 0.
    EXPECT_EQ(LayoutInfoGadget::pivotOf(3).x, 0);
    auto* pivot = panel.findChild<KvAnchorButton*>(QStringLiteral("PivotButton"));
    ASSERT_TRUE(pivot);
    pivot->select(0);
    EXPECT_EQ(animation->settings.pivot.x, -0.5f);
    EXPECT_EQ(animation->settings.pivot.y, 0.5f);
    // 0.25 lies between the anchors 17 (x 0) and 33 (x 0.5). The write goes straight to the
    // settings, so the button shows it only after a rebuild.
    animation->settings.pivot = {0.25f, 0};
    panel.Rebuild(animation);
    EXPECT_EQ(pivot->selected(), KvAnchorNone);
}

TEST_F(CanvasInfo, ARebuildCommitsNothingAndOneSortModeDisablesTheChoice)
{
    auto* sort = panel.findChild<QComboBox*>(QStringLiteral("PartsSortModePopupBox"));
    ASSERT_TRUE(sort);
    ASSERT_EQ(sort->count(), 2);
    EXPECT_TRUE(sort->isEnabled());
    const size_t before = steps();
    const KvPartsSortMode mode = animation->settings.sortMode;
    // Refilling moves the combo's index through other entries.
    animation->settings.sortMode = KvPartsSortMode::z;
    panel.Rebuild(animation);
    // The second rebuild starts with the combo already on entry 1, the first one from whatever was
    // shown before.
    panel.Rebuild(animation);
    EXPECT_EQ(sort->currentIndex(), 1);
    EXPECT_EQ(steps(), before);
    // The user's choice is one undoable change.
    sort->setCurrentIndex(0);
    EXPECT_EQ(animation->settings.sortMode, KvPartsSortMode::prio);
    EXPECT_EQ(steps(), before + 1);
    // Put back directly, without adding an undo step.
    animation->settings.sortMode = mode;

    auto& modes = pack.project->supportedPartsSortModes_;
    // A copy, since modes refers to the project's own list, which is overwritten next and restored
    // at the end.
    const auto kept = modes;
    // The invalid entries only fill up the list and get no line in the combo, hence the count of
    // 1.
    modes = {KvPartsSortMode::prio, KvPartsSortMode::invalid, KvPartsSortMode::invalid};
    panel.Rebuild(animation);
    EXPECT_EQ(sort->count(), 1);
    EXPECT_FALSE(sort->isEnabled());
    modes = kept;
}

TEST_F(CanvasInfo, WithoutAnAnimationTheFieldsShowZeroAndThePivotChangesNothing)
{
    panel.Rebuild(nullptr);
    EXPECT_EQ(box("Edit1")->value(), 0);
    gController.SetCurrentAnimation(nullptr);
    // Counted after the current animation is cleared, so only the pivot and the typed size could
    // add a step.
    const size_t before = steps();
    panel.findChild<KvAnchorButton*>(QStringLiteral("PivotButton"))->select(34);
    type(box("Edit1"), QStringLiteral("50"));
    EXPECT_EQ(steps(), before);
}

TEST_F(CanvasInfo, TheImageCheckBoxesShowAndStoreTheBackgroundFlags)
{
    auto* front = panel.findChild<QCheckBox*>(QStringLiteral("Button_FrontImageDisp"));
    ASSERT_TRUE(front);
    const bool shown = animation->settings.bgSettings[0].imageDisp;
    EXPECT_EQ(front->isChecked(), shown);
    // A check box signals only a real change, so the test flips whatever state the fixture pack
    // has.
    front->setChecked(!shown);
    EXPECT_EQ(animation->settings.bgSettings[0].imageDisp, !shown);
    EXPECT_EQ(front->isChecked(), !shown);
}

} // namespace

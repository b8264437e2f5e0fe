// The surface sweep: the weight editor as the canvas opens it.
#include "sweep.h"

namespace kvsweep {

// The weight editor as the canvas's manual weight switch opens it: the setup animation picked
// in the project tree, the switch clicked on (the editor looked at and closed) and off again,
// and the animation picked before picked again.
void sweepWeightEditor(Surface& surface)
{
    KvAnimation* before = gController.getProject()->currentAnimation();
    QPointer<KvToolButton> toggle = weightSwitch();
    ASSERT_FALSE(toggle.isNull()) << "the canvas shows no enabled manual weight switch";
    const std::vector<std::string> shown = surface.run("canvas > manual weight", true, [&] {
        QTest::mouseClick(toggle, Qt::LeftButton, Qt::NoModifier, toggle->rect().center());
    });
    EXPECT_FALSE(shown.empty()) << "the manual weight switch opened no window";
    if (toggle && toggle->isChecked())
        surface.run("canvas > manual weight again", false, [&] {
            QTest::mouseClick(toggle, Qt::LeftButton, Qt::NoModifier, toggle->rect().center());
        });
    ASSERT_TRUE(pickRow(QStringLiteral("KvAnimation"), before));
}

// The weight editor in brush mode, which it keeps while closed, and the brush settings its
// "Edit brush" button opens: with the mesh part picked, so its tools are enabled, the editor is
// opened by its switch, put in brush mode by its mode button and closed; opened again to be
// looked at so, and once more for the button, whose window is looked at and closed, then direct
// mode by its button and the editor closed. The part, its cell and the animation picked before
// are picked again.
void sweepWeightBrush(Surface& surface)
{
    KvProject* project = gController.getProject();
    KvAnimation* before = project->currentAnimation();
    const std::string part = project->currentPart() ? project->currentPart()->name() : std::string();
    KvCell* cell = project->currentCell();
    QListWidget* cells = gMainFormUnit->dock(MainFormUnit::CellList)->findChild<QListWidget*>(QStringLiteral("ListBox"));
    ASSERT_NE(cells, nullptr);
    const int cellRow = cells->currentRow();
    const size_t steps = undoDepth();
    QPointer<KvToolButton> toggle = weightSwitch();
    ASSERT_FALSE(toggle.isNull()) << "the canvas shows no enabled manual weight switch";
    ASSERT_TRUE(pickPart("skin"));
    WeightEditor weights{toggle, nullptr};
    QPointer<QWidget>& editor = weights.editor;
    auto setOpen = [&](bool open) { return weights.setOpen(open); };
    auto pickMode = [&](const char* button, const char* group) { return weights.pickMode(button, group); };
    ASSERT_TRUE(setOpen(true)) << "the manual weight switch opened no editor";
    ASSERT_TRUE(pickMode("ButtonModeBrush", "GroupBoxModeBrush")) << "the weight editor shows no brush mode";
    ASSERT_TRUE(setOpen(false));
    EXPECT_FALSE(surface.run("canvas > manual weight in brush mode", true, [&] {
        QTest::mouseClick(toggle, Qt::LeftButton, Qt::NoModifier, toggle->rect().center());
    }).empty()) << "the manual weight switch opened no window in brush mode";
    ASSERT_TRUE(setOpen(true));
    QPointer<QPushButton> edit = editor->findChild<QPushButton*>(QStringLiteral("ButtonEditBrush"));
    ASSERT_TRUE(edit && edit->isVisible() && edit->isEnabled()) << "the weight editor's brush button is not enabled";
    // The editor closed within the trigger, once the brush settings are.
    EXPECT_FALSE(surface.run("weight editor > Edit brush", true, [&] {
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, edit->rect().center());
        EXPECT_TRUE(editor && editor->isVisible()) << "the brush settings closed the weight editor";
        EXPECT_TRUE(editor && pickMode("ButtonModeDirect", "GroupBoxModeDirect"));
        EXPECT_TRUE(setOpen(false));
    }).empty()) << "the weight editor's brush button opened no window";
    if (!part.empty()) {
        EXPECT_TRUE(pickPart(part.c_str()));
    }
    ASSERT_TRUE(pickRow(QStringLiteral("KvAnimation"), before));
    if (!part.empty() && project->currentPart() != before->pack()->model()->findPart(part)) {
        EXPECT_TRUE(pickPart(part.c_str()));
    }
    // A part picked picks the cell it shows, at once or once the part tree hands the pick on:
    // the cell picked before is clicked again until it stays.
    auto cellBack = [&] {
        if (project->currentCell() != cell && cellRow >= 0 && cellRow < cells->count()) {
            cells->scrollToItem(cells->item(cellRow));
            QTest::mouseClick(cells->viewport(), Qt::LeftButton, Qt::NoModifier, cells->visualItemRect(cells->item(cellRow)).center());
        }
        QTest::qWait(500);
        return project->currentCell() == cell;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return cellBack() && cellBack(); }, 15000)) << "the cell picked before is not picked again";
    EXPECT_EQ(undoDepth(), steps) << "the weight editor's brush mode changed the project";
}

} // namespace kvsweep

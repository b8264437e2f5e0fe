// The surface sweep: the weight editor as the canvas opens it, and the mesh editor as the cell
// list's menu opens it.
#include "sweep.h"

#include "model/cell/cell.h"
#include "model/message/message.h"
#include "views/cellmap/celllistwidget.h"

namespace kvsweep {

// The weight editor as the canvas's manual weight switch opens it: the setup animation picked
// in the project tree, the automatic weights switched on by their button, so that the editor
// switches them off with its notice, which the notice list shows later, the switch clicked on
// (the editor looked at and closed) and off again, and the animation picked before picked again.
void sweepWeightEditor(Surface& surface)
{
    KvAnimation* before = gController.getProject()->currentAnimation();
    QPointer<KvToolButton> toggle = weightSwitch();
    ASSERT_FALSE(toggle.isNull()) << "the canvas shows no enabled manual weight switch";
    QPointer<KvToolButton> automatic = shownCommandButton("LoToggleAutoWeight");
    ASSERT_TRUE(automatic && automatic->isEnabled()) << "the canvas shows no enabled automatic weight switch";
    ASSERT_FALSE(automatic->isChecked()) << "the automatic weights are on before the sweep turns them on";
    surface.run("canvas > automatic weight", false, [&] {
        QTest::mouseClick(automatic, Qt::LeftButton, Qt::NoModifier, automatic->rect().center());
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return automatic && automatic->isChecked(); }, 5000))
        << "the automatic weight switch did not turn on";
    const std::vector<std::string> shown = surface.run("canvas > manual weight", true, [&] {
        QTest::mouseClick(toggle, Qt::LeftButton, Qt::NoModifier, toggle->rect().center());
    });
    EXPECT_FALSE(shown.empty()) << "the manual weight switch opened no window";
    EXPECT_TRUE(QTest::qWaitFor([&] { return automatic && !automatic->isChecked(); }, 5000))
        << "the weight editor left the automatic weights on";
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

namespace {

// The entry of the combo box picked as the user picks it: the box clicked, its list dropped,
// and the entry's row clicked.
bool pickEntry(QComboBox* box, const QString& text)
{
    const int at = box->findText(text);
    if (at < 0)
        return false;
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
    QAbstractItemView* list = box->view();
    if (!QTest::qWaitFor([&] { return list->isVisible(); }, 5000))
        return false;
    // At a person's pace: a release within the double-click time of the drop is not a pick.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    const QRect row = list->visualRect(box->model()->index(at, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    return QTest::qWaitFor([&] { return box->currentIndex() == at && !list->isVisible(); }, 5000);
}

} // namespace

// The mesh editor as the cell list's menu opens it on a cell, its mesh changed as the user
// changes it and the editor closed, so that it asks whether to apply the change: on the cell
// no mesh part uses, the automatic mesh it offers applied; on the mesh cell the mesh part
// uses, its type switched from the grid to the free one through the type list (the window then
// looked at again: its frame on the screen and its texts whole), the automatic mode picked by
// its button and its mesh applied. Each question is looked at and answered No, which leaves
// the cell as it was; the cell picked before is picked again.
void sweepMeshEditor(Surface& surface)
{
    QListWidget* list = gMainFormUnit->dock(MainFormUnit::CellList)->findChild<QListWidget*>(QStringLiteral("ListBox"));
    ASSERT_TRUE(list && list->currentItem());
    QListWidgetItem* kept = list->currentItem();
    const size_t steps = undoDepth();
    struct Edit {
        const char* cell;
        const char* type;  // the type switched to, or none
        const char* question;
    };
    const Edit edits[] = {{"body", nullptr, "InfoMeshApply"},
                          {"mesh", "Free", "InfoMeshRemoveDeformKey"}};
    for (const Edit& edit : edits) {
        QListWidgetItem* row = nullptr;
        for (int i = 0; i < list->count(); ++i)
            if (auto* entry = dynamic_cast<CellListItem*>(list->item(i)); entry && entry->cell &&
                                                                        entry->cell->name() == edit.cell)
                row = entry;
        ASSERT_NE(row, nullptr) << "the cell list shows no cell " << edit.cell;
        const std::string where = std::string("cell list ") + edit.cell + " menu > EditMeshCell, the mesh changed";
        bool changed = false;
        bool closing = false;
        QString asked;
        Watcher::inWindow = [&](Watcher&, const QPointer<QWidget>& window) {
            if (window.data() == static_cast<QWidget*>(gMessageDialog)) {
                auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("Memo"));
                QPushButton* no = gMessageDialog->getButton(KvMsgDlgBtn_No);
                if (!closing || !text || !no || !no->isVisible())
                    return false;
                asked = text->toPlainText();
                QTest::mouseClick(no, Qt::LeftButton, Qt::NoModifier, no->rect().center());
                return true;
            }
            if (windowName(window) != "MeshEditorDialog" || changed)
                return false;
            changed = true;
            if (edit.type) {
                auto* type = window->findChild<QComboBox*>(QStringLiteral("PopupBoxMeshType"));
                EXPECT_TRUE(type && pickEntry(type, QLatin1String(edit.type)))
                    << where << ": the type list did not take " << edit.type;
                // The window as it shows after the switch, once it has its new size.
                QTest::qWait(300);
                if (!window)
                    return true;
                surface.sweep().checkWindow(window);
                surface.sweep().checkCutTexts(window);
                QPointer<KvToolButton> mode;
                for (KvToolButton* b : window->findChildren<KvToolButton*>())
                    if (b->isVisible() && b->isEnabled() && b->command() &&
                        b->command()->getCommand() == QLatin1String("MeshEditorAuto"))
                        mode = b;
                EXPECT_FALSE(mode.isNull()) << where << ": the editor shows no button of its automatic mode";
                if (mode)
                    QTest::mouseClick(mode, Qt::LeftButton, Qt::NoModifier, mode->rect().center());
            }
            auto* apply = window->findChild<QPushButton*>(QStringLiteral("ButtonAutoMeshApply"));
            EXPECT_TRUE(apply && QTest::qWaitFor([&] { return apply->isVisible() && apply->isEnabled(); }, 5000))
                << where << ": the automatic mesh cannot be applied";
            if (apply && apply->isEnabled())
                QTest::mouseClick(apply, Qt::LeftButton, Qt::NoModifier, apply->rect().center());
            // Closed by Escape as the user closes it; the question it asks is the watcher's.
            closing = true;
            {
                Watcher closer(surface.sweep(), shownWindows(), false);
                QTest::keyClick(window, Qt::Key_Escape);
                EXPECT_TRUE(QTest::qWaitFor([&] { return !window || !window->isVisible(); }, 20000))
                    << where << ": the editor stayed open";
            }
            closing = false;
            EXPECT_EQ(undoDepth(), steps) << where << ": the mesh not applied changed the project";
            return true;
        };
        surface.run(where, true, [&] {
            EXPECT_FALSE(surface.rowMenu(list, list->indexFromItem(row), where, QStringLiteral("EditMeshCell")).empty())
                << where << ": no such entry";
        });
        Watcher::inWindow = nullptr;
        EXPECT_TRUE(changed) << where << ": the mesh editor did not open";
        EXPECT_EQ(asked.toStdString(), KvLookupMessageText(edit.question)) << where << " asked not " << edit.question;
    }
    list->scrollToItem(kept);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(kept).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->currentItem() == kept; }, 10000)) << "the cell picked before is not picked again";
}

} // namespace kvsweep

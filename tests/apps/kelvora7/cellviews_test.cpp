// The cell list and the cell map view in the editor's own docks: filled after the first
// paint, a click on an entry making its cell current with the view's border and cross-hair on
// it, and the list's own key bindings running its commands.
#include "app/shell/mainformunit.h"
#include "app/shell/shellcallpoints.h"
#include "edit/cellmap/celldialogs.h"
#include "edit/controllers/controller.h"
#include "edit/undo/undobuffermanager.h"
#include "model/undo/undobuffer.h"
#include "gui/commands/command.h"
#include "goldenimage.h"
#include "gui/widgets/crosshair.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/options/option.h"
#include "model/project/project.h"
#include "support/hookscope.h"
#include "support/shownboxes.h"
#include "gui/tools/inputindexednamedialog.h"
#include "views/cellmap/celleditordialog.h"
#include "views/cellmap/celllistwidget.h"
#include "views/cellmap/cellmapwidget.h"
#include "views/cellmap/celltageditordialog.h"
#include "views/templates/tmplatecontainerview.h"
#include "views/templates/tmplatelistwidget.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

// The fixture project, open and with its cell map "hero" current, the cell views' settings as
// a fresh option file has them (the command run before may have flipped them).
KvProject* openFixture()
{
    KvOption::getInstance()->cellMapViewSettings = KvCellMapViewSettings();
    KvOption::getInstance()->cellListViewSettings = KvCellListViewSettings();
    if (celllistWidget::m_pForm)
        celllistWidget::m_pForm->refreshViewMode();
    const std::string dir = QDir::tempPath().toStdString() + "/kvprogram-cellviews";
    std::filesystem::remove_all(dir);
    std::filesystem::copy(KV_FIXTURES_DIR "/shell", dir, std::filesystem::copy_options::recursive);
    kvshell::executeCommand(QStringLiteral("OpenProject"), gMainFormUnit,
                            QString::fromStdString(dir + "/game.kvpj"));
    KvProject* project = gController.getProject();
    if (project)
        if (KvCellMap* hero = project->getCellMapByName("hero"))
            gController.SetCurrentCellMap(hero, true);
    QApplication::processEvents();
    return project;
}

// Records the tag editor's calls instead of opening anything.
class TagEditorCalls : public IKvCellDialogs {
public:
    bool editCellTags(KvCellTagEditParams& params) override
    {
        ++calls;
        caption = params.caption;
        targets = params.targets.size();
        return false;
    }
    int calls = 0;
    std::string caption;
    size_t targets = 0;
};

// The key as the key bindings see it arrive at the focused widget.
void pressBinding(QWidget* focused, Qt::Key key)
{
    QKeyEvent override(QEvent::ShortcutOverride, key, Qt::ControlModifier);
    override.setTimestamp(1);
    QApplication::sendEvent(focused, &override);
}

// Answers the first modal dialog of the kind that opens, once.
template <class Dialog> class WhenOpen {
public:
    explicit WhenOpen(std::function<void(Dialog*)> answer) : m_answer(std::move(answer))
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
                m_poll.stop();
                m_answer(dialog);
            }
        });
        m_poll.start(10);
    }

private:
    std::function<void(Dialog*)> m_answer;
    QTimer m_poll;
};

} // namespace

TEST(EditorAsMain, TheCellDocksHoldTheCellListAndTheCellMapView)
{
    ASSERT_NE(gMainFormUnit, nullptr);
    QDockWidget* listDock = gMainFormUnit->dock(MainFormUnit::CellList);
    QDockWidget* viewDock = gMainFormUnit->dock(MainFormUnit::CellMap);
    ASSERT_NE(celllistWidget::m_pForm, nullptr);
    ASSERT_NE(cellmapWidget::m_pForm, nullptr);
    EXPECT_EQ(listDock->widget(), celllistWidget::m_pForm);
    EXPECT_EQ(viewDock->widget(), cellmapWidget::m_pForm);
    EXPECT_EQ(listDock->widget()->objectName(), QStringLiteral("CellList"));
    EXPECT_EQ(viewDock->widget()->objectName(), QStringLiteral("SourceObject"));
    EXPECT_TRUE(celllistWidget::m_pForm->isVisible());
}

// The zoom keys pressed on the focused cell map view zoom the view, through its own key
// scope, and leave the canvas as it was (its dock's title shows its rate). The other panes
// take keys in the scopes the window gives them.
TEST(EditorAsMain, TheZoomKeysOnTheFocusedCellMapViewZoomItAndNotTheCanvas)
{
    ASSERT_NE(openFixture(), nullptr);
    QDockWidget* viewDock = gMainFormUnit->dock(MainFormUnit::CellMap);
    QDockWidget* canvasDock = gMainFormUnit->dock(MainFormUnit::LayoutCanvas);
    cellmapWidget* view = cellmapWidget::m_pForm;
    viewDock->show();
    viewDock->raise();
    gMainFormUnit->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible() && QApplication::activeWindow(); }, 5000));
    QScrollArea* sheet = view->findChild<QScrollArea*>();
    ASSERT_NE(sheet, nullptr);
    sheet->viewport()->setFocusPolicy(Qt::StrongFocus);
    sheet->viewport()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isAncestorOf(QApplication::focusWidget()); }, 5000));
    const QString canvasTitle = canvasDock->windowTitle();
    const int rate = view->getZoomIndex();

    QTest::keyClick(gMainFormUnit->windowHandle(), Qt::Key_Semicolon, Qt::ControlModifier);
    EXPECT_EQ(view->getZoomIndex(), rate + 1);
    QTest::keyClick(gMainFormUnit->windowHandle(), Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(gMainFormUnit->windowHandle(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(view->getZoomIndex(), rate - 1);
    EXPECT_EQ(canvasDock->windowTitle(), canvasTitle);

    const auto scopes = [](QWidget* w) { return w->property("kvkeybindtarget").toStringList(); };
    EXPECT_EQ(scopes(view), QStringList{QStringLiteral("CellMap")});
    EXPECT_EQ(scopes(celllistWidget::m_pForm->listBox()), (QStringList{QString(), QStringLiteral("CellList")}));
    EXPECT_EQ(scopes(gMainFormUnit->dock(MainFormUnit::ProjectTree)->widget()), QStringList{QString()});
    EXPECT_EQ(scopes(MainFormUnit::templateView()->listWidget()), QStringList{QString()});
    EXPECT_EQ(scopes(gMainFormUnit), QStringList{QString()});
    for (int d = 0; d < MainFormUnit::DockCount; ++d)
        EXPECT_EQ(scopes(gMainFormUnit->dock(MainFormUnit::Dock(d))), QStringList{QString()}) << d;
    canvasDock->raise();
}

TEST(EditorAsMain, ClickingACellEntryMakesItCurrentAndTheViewBordersItAndMarksItsPivot)
{
    KvProject* project = openFixture();
    ASSERT_NE(project, nullptr);
    celllistWidget* list = celllistWidget::m_pForm;
    cellmapWidget* view = cellmapWidget::m_pForm;
    // Both in front, whichever tabs of their docks a test before raised.
    gMainFormUnit->dock(MainFormUnit::CellMap)->raise();
    gMainFormUnit->dock(MainFormUnit::CellList)->raise();
    QListWidget* box = list->listBox();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible() && box->isVisible(); }, 10000));
    ASSERT_EQ(box->count(), 3);
    auto* entry = static_cast<CellListItem*>(box->item(0));
    ASSERT_EQ(entry->cell->name(), "body");
    box->scrollToItem(entry);
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {},
                      box->visualItemRect(entry).center() + QPoint(30, 0));
    QApplication::processEvents();
    EXPECT_EQ(project->currentCell(), entry->cell);

    view->SetZoomRate(9); // 2.0
    QApplication::processEvents();
    EXPECT_TRUE(view->isBorderVisible());
    EXPECT_DOUBLE_EQ(view->borderRect().w, 64.0);
    EXPECT_DOUBLE_EQ(view->borderRect().h, 64.0);
    ASSERT_FALSE(view->getCrossHairs().isEmpty());
    // body: 32 x 32 at 0, 0 with its pivot at (0, -0.25): the pixel (16, 24)
    EXPECT_EQ(view->getCrossHairs().front()->getPosition(), QPoint(16, 24));

    QWidget* holder = view->holderWidget();
    EXPECT_EQ(holder->size(), QSize(128, 64));
    const QRect area(holder->pos() - QPoint(2, 2), holder->size() + QSize(4, 4));
    EXPECT_EQ(kvtest::compareGolden(holder->parentWidget()->grab(area).toImage(),
                                    "program_cellmap_body.png"),
              "");
    // The row's dashes start at its left and its picture sits in its middle: at the golden's
    // width, whatever the dock layout gives the list today, once the rows have taken the list's
    // width (they take it from an event the list posts itself after a resize).
    const QSize least = list->minimumSize();
    const QSize most = list->maximumSize();
    list->setFixedWidth(218);
    const bool laidOut = QTest::qWaitFor(
        [&] {
            return list->width() == 218 &&
                   box->visualItemRect(entry).width() == box->viewport()->width();
        },
        10000);
    const QRect row = box->visualItemRect(entry);
    const QRect middle(row.center().x() - 48, row.top(), 96, row.height());
    const QImage shown = box->viewport()->grab(middle).toImage();
    list->setMinimumSize(least);
    list->setMaximumSize(most);
    EXPECT_TRUE(laidOut);
    EXPECT_EQ(kvtest::compareGolden(shown, "program_celllist_body.png"), "");
    view->SetZoomRate(7);
}

TEST(EditorAsMain, ControlAAndControlTOnTheFocusedCellListSelectAllAndAskForTags)
{
    ASSERT_NE(openFixture(), nullptr);
    celllistWidget* list = celllistWidget::m_pForm;
    QListWidget* box = list->listBox();
    ASSERT_GT(box->count(), 1);
    box->clearSelection();
    box->setFocus();
    pressBinding(box, Qt::Key_A);
    EXPECT_EQ(list->selectedCells().size(), size_t(box->count()));

    TagEditorCalls tags;
    kvtest::HookScopeOf<&KvSetCellDialogs> dialogs(&KvSetCellDialogs, &tags);
    pressBinding(box, Qt::Key_T);
    EXPECT_EQ(tags.calls, 1);
    EXPECT_EQ(tags.caption, "Select Cell Tag") << "the English text of CellTagSelector_Caption";
    EXPECT_EQ(tags.targets, size_t(box->count()));
}

TEST(EditorAsMain, DeleteOnTheFocusedCellListDeletesTheCellWhileCutCopyAndPasteDoNothing)
{
    KvProject* project = openFixture();
    ASSERT_NE(project, nullptr);
    KvCellMap* hero = project->currentCellMap();
    ASSERT_NE(hero, nullptr);
    QListWidget* box = celllistWidget::m_pForm->listBox();
    gMainFormUnit->activateWindow();
    box->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(box->count(), 3);
    box->clearSelection();
    box->item(2)->setSelected(true);
    const std::string gone = static_cast<CellListItem*>(box->item(2))->cell->name();
    edittest::Boxes yes(KvQueryResult_Yes);
    for (const char* generic : {"Cut", "Copy", "Paste"}) {
        kvshell::executeCommand(QString::fromLatin1(generic), box, QString());
        EXPECT_EQ(hero->getCellList().size(), 3u) << generic;
    }
    kvshell::executeCommand(QStringLiteral("Delete"), box, QString());
    QApplication::processEvents();
    EXPECT_EQ(hero->getCellList().size(), 2u);
    EXPECT_EQ(hero->findCellByName(gone), nullptr);
    EXPECT_EQ(box->count(), 2) << "the list follows";
    // The editor closes at the end without asking to save the copy.
    for (const auto& [path, map] : project->cellMaps())
        map->setDirty_(false);
    project->setDirty_(false);
}

// On the main window's view at rate 1: a rectangle drawn on a blank place becomes a cell by
// the command through the dispatcher, in one undo step; a click leaves nothing; the new
// cell's corner handle resizes it in one more step, and a release where a drag began commits
// nothing.
TEST(EditorAsMain, ADrawnRectangleBecomesACellByTheCommandAndItsHandleResizesItInOneStep)
{
    KvProject* project = openFixture();
    ASSERT_NE(project, nullptr);
    cellmapWidget* view = cellmapWidget::m_pForm;
    gMainFormUnit->dock(MainFormUnit::CellMap)->raise();
    gController.SetCurrentCell(nullptr, true, true, true);
    view->SetZoomRate(7);
    QApplication::processEvents();
    ASSERT_TRUE(view->isVisible());
    ASSERT_FALSE(view->isBorderVisible());
    KvCellMap* hero = project->currentCellMap();
    ASSERT_NE(hero, nullptr);
    QWidget* port = view->scrollBox()->viewport();
    auto drag = [&](double x0, double y0, double x1, double y1) {
        QTest::mousePress(port, Qt::LeftButton, {}, view->viewPointOfPixel(x0, y0));
        const QPoint to = view->viewPointOfPixel(x1, y1);
        QMouseEvent move(QEvent::MouseMove, to, port->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(port, &move);
        QTest::mouseRelease(port, Qt::LeftButton, {}, to);
    };
    QTest::mouseClick(port, Qt::LeftButton, {}, view->viewPointOfPixel(50, 20));
    EXPECT_FALSE(view->isBorderVisible()) << "a click without moving draws nothing";
    drag(10, 10, 42, 26);
    ASSERT_TRUE(view->isBorderVisible());
    const size_t cells = hero->getCellList().size();
    KvUndoBuffer* buffer = KvUndoBufferManager::getBuffer(hero);
    ASSERT_NE(buffer, nullptr);
    const size_t steps = buffer->undoStack().size();
    EXPECT_TRUE(gCommandController.getCommand(QStringLiteral("CmCreateCell"))->isEnable());
    EXPECT_TRUE(kvshell::executeCommand(QStringLiteral("CmCreateCell"), gMainFormUnit, QString()));
    ASSERT_EQ(hero->getCellList().size(), cells + 1);
    KvCell* made = project->currentCell();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->pos, KvPoint2(10, 10));
    EXPECT_EQ(made->size, KvPoint2(32, 16));
    EXPECT_EQ(buffer->undoStack().size(), steps + 1);
    // The command opens the cell editor on the new cell.
    if (CellEditorDialog* editor = CellEditorDialog::existing()) {
        EXPECT_EQ(editor->cell(), made);
        editor->close();
    }
    QApplication::processEvents();
    // The sheet is 32 high: (+8, +4) keeps the corner on it.
    drag(42, 26, 50, 30);
    EXPECT_EQ(made->size, KvPoint2(40, 20));
    EXPECT_EQ(buffer->undoStack().size(), steps + 2);
    drag(20, 15, 20, 15);
    EXPECT_EQ(buffer->undoStack().size(), steps + 2);
    ASSERT_TRUE(buffer->undo());
    EXPECT_EQ(made->size, KvPoint2(32, 16));
    // Detaching through the dispatcher keeps the rectangle drawn without a cell.
    EXPECT_TRUE(kvshell::executeCommand(QStringLiteral("CmDetachCell"), gMainFormUnit, QString()));
    EXPECT_TRUE(view->isBorderVisible());
    EXPECT_FALSE(gCommandController.getCommand(QStringLiteral("CmDetachCell"))->isEnable());
}

// The list's tag and pattern-rename commands, run by name on the focused list, open the
// program's own dialogs over the main window: the tag editor on the selected cells (closed
// without a change), and the indexed-name dialog whose answer names the selection in order.
TEST(EditorAsMain, TheCellListsTagAndPatternRenameCommandsOpenTheirDialogsOverTheMainWindow)
{
    KvProject* project = openFixture();
    ASSERT_NE(project, nullptr);
    KvCellMap* hero = project->currentCellMap();
    ASSERT_NE(hero, nullptr);
    celllistWidget* list = celllistWidget::m_pForm;
    QListWidget* box = list->listBox();
    ASSERT_EQ(box->count(), 3);
    gController.SetCurrentCell(static_cast<CellListItem*>(box->item(0))->cell, true, true, true);
    box->selectAll();
    QApplication::processEvents();
    ASSERT_EQ(list->selectedCells().size(), 3u);

    QWidget* tagParent = nullptr;
    QString tagTitle;
    WhenOpen<CellTagEditorDialog> tagEditor([&](CellTagEditorDialog* dialog) {
        tagParent = dialog->parentWidget();
        tagTitle = dialog->windowTitle();
        dialog->reject();
    });
    const std::set<std::string> tagsBefore = hero->getCellList().front()->tags();
    EXPECT_TRUE(kvshell::executeCommand(QStringLiteral("SelectCellTag"), box, QString()));
    EXPECT_EQ(tagParent, gMainFormUnit) << "the tag editor opened over the main window";
    EXPECT_EQ(tagTitle, QStringLiteral("Select Cell Tag"));
    EXPECT_EQ(hero->getCellList().front()->tags(), tagsBefore);

    QWidget* nameParent = nullptr;
    QString base;
    WhenOpen<InputIndexedNameDialog> nameDialog([&](InputIndexedNameDialog* dialog) {
        nameParent = dialog->parentWidget();
        base = dialog->getBaseName();
        dialog->setBaseName(QStringLiteral("piece"));
        dialog->setSeparator(2);
        dialog->setDecimal(2);
        dialog->setBegin(1);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(kvshell::executeCommand(QStringLiteral("RenameCellFormat"), box, QString()));
    EXPECT_EQ(nameParent, gMainFormUnit);
    EXPECT_EQ(base, QStringLiteral("hero")) << "the cell map's name to start from";
    std::vector<std::string> names;
    for (const KvCell* cell : hero->getCellList())
        names.push_back(cell->name());
    EXPECT_EQ(names, (std::vector<std::string>{"piece_01", "piece_02", "piece_03"}));
    // The editor closes at the end without asking to save the renamed copy.
    for (const auto& [path, map] : project->cellMaps())
        map->setDirty_(false);
    project->setDirty_(false);
}

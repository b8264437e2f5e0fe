// Editing cells on the texture sheet with the mouse, the keys, the fields and the menus,
// driven through the real view under a display.
#include "cellviewsfixture.h"

#include "gui/commands/command.h"
#include "gui/commands/gui.h"
#include "gui/widgets/integeredit.h"
#include "gui/widgets/popupmenu.h"
#include "model/cell/cell.h"
#include "model/options/option.h"

#include <QPainter>
#include <QScrollArea>
#include <QTimer>

namespace {

// This returns a reference into the one option object, so a test that writes through it changes
// what a live view reads at its next use.
KvCellMapViewSettings& viewSettings() { return KvOption::getInstance()->cellMapViewSettings; }

// Declared first in each test, so it is destroyed last and the settings come back only after the
// view and the project are gone. keepPivotPosition is saved and restored but not reset here; a
// test that depends on it sets it itself.
struct FreshSettings {
    FreshSettings() : kept(viewSettings()), keepPivot(KvOption::getInstance()->keepPivotPosition)
    {
        viewSettings() = KvCellMapViewSettings();
    }
    ~FreshSettings()
    {
        viewSettings() = kept;
        KvOption::getInstance()->keepPivotPosition = keepPivot;
    }
    KvCellMapViewSettings kept;
    bool keepPivot;
};

// The view shown over the sheet at rate 1, with mouse helpers in image pixels.
struct Shown {
    // Points can be turned into viewport positions only once the window is exposed and laid out,
    // hence the wait and the extra round of events before the first press.
    explicit Shown(SheetProject& s) : sheet(s)
    {
        views.show(s.map);
        view().resize(400, 300);
        view().show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view()));
        QApplication::processEvents();
    }
    cellmapWidget& view() { return *views.view; }
    QWidget* port() { return view().scrollBox()->viewport(); }
    // Image pixels may be fractional: at rate 2 the pixel 21.5 is view pixel 43, which lets a test
    // move by an odd number of view pixels.
    QPoint at(double x, double y) { return view().viewPointOfPixel(x, y); }
    void press(double x, double y, Qt::KeyboardModifiers m = {})
    {
        QTest::mousePress(port(), Qt::LeftButton, m, at(x, y));
    }
    void move(double x, double y, Qt::KeyboardModifiers m = {})
    {
        // The event is built by hand so that it carries the held left button and the modifiers.
        // The button that caused it is NoButton, as for any Qt move event; the held one goes in
        // the buttons argument.
        QMouseEvent e(QEvent::MouseMove, at(x, y), port()->mapToGlobal(at(x, y)), Qt::NoButton,
                      Qt::LeftButton, m);
        QApplication::sendEvent(port(), &e);
    }
    // No modifiers are passed here, even at the end of a Shift or Control drag, so their effect
    // has to be settled before the button goes up.
    void release(double x, double y) { QTest::mouseRelease(port(), Qt::LeftButton, {}, at(x, y)); }
    void drag(double x0, double y0, double x1, double y1, Qt::KeyboardModifiers m = {})
    {
        press(x0, y0, m);
        move(x1, y1, m);
        release(x1, y1);
    }
    // The map may have no undo buffer yet; that counts as zero steps, so differences can be taken
    // from the start of a test.
    size_t steps() { return sheet.buffer() ? sheet.buffer()->undoStack().size() : 0; }

    SheetProject& sheet;
    CellViews views;
};

// The border is kept in view pixels. Dividing by the rate gives image pixels, so the same numbers
// hold at every zoom.
cellmapWidget::Rect imageRect(cellmapWidget& view)
{
    const double rate = view.zoomRate();
    const cellmapWidget::Rect& r = view.borderRect();
    return {r.x / rate, r.y / rate, r.w / rate, r.h / rate};
}

} // namespace

TEST(CellMapEditing, DrawingCreatingAndResizingACellAreOneUndoStepEach)
{
    FreshSettings fresh;
    SheetProject s(128, 96, Qt::red);
    Shown v(s);
    // At rate 1 a view pixel is an image pixel, so the drag distances below can be read directly
    // as sizes.
    ASSERT_EQ(v.view().zoomRate(), 1.0f);
    // A click on a blank place without moving leaves nothing drawn.
    v.press(20, 20);
    v.release(20, 20);
    EXPECT_FALSE(v.view().isBorderVisible());
    v.drag(10, 10, 42, 26);
    ASSERT_TRUE(v.view().isBorderVisible());
    EXPECT_EQ(imageRect(v.view()).w, 32);
    EXPECT_EQ(imageRect(v.view()).h, 16);
    EXPECT_TRUE(s.map->getCellList().empty()) << "a drawn rectangle is no cell yet";
    // The baseline is taken after the drawing, so only what CreateCell records is counted.
    const size_t before = v.steps();
    v.view().CreateCell(false);
    ASSERT_EQ(s.map->getCellList().size(), 1u);
    KvCell* cell = s.map->getCellList().front();
    EXPECT_EQ(cell->pos, KvPoint2(10, 10));
    EXPECT_EQ(cell->size, KvPoint2(32, 16));
    EXPECT_EQ(v.steps(), before + 1);
    // The handle drag below works on the current cell, so the new cell must have become current by
    // itself.
    ASSERT_EQ(s.project->currentCell(), cell);
    // The bottom-right handle by (+8, +8).
    const size_t created = v.steps();
    v.drag(42, 26, 50, 34);
    EXPECT_EQ(cell->size, KvPoint2(40, 24));
    EXPECT_EQ(v.steps(), created + 1);
    // A release where the drag began commits nothing.
    v.drag(30, 20, 30, 20);
    EXPECT_EQ(v.steps(), created + 1);
    // Only the resize is taken back, from 40 x 24 to 32 x 16. The cell still exists because its
    // creation is a separate step.
    ASSERT_TRUE(s.buffer()->undo());
    EXPECT_EQ(cell->size, KvPoint2(32, 16));
}

TEST(CellMapEditing, RateTwoSnapsToPixelsControlToTheGridAndShiftKeepsTheAspect)
{
    FreshSettings fresh;
    viewSettings().gridSize = 8;
    SheetProject s(128, 96, Qt::red);
    KvCell* cell = addCell(s.map, "a", 8, 8, 40, 20);
    Shown v(s);
    // The argument is an index into the zoom steps, not a rate; index 9 is rate 2.
    v.view().SetZoomRate(9);
    QApplication::processEvents();
    gController.SetCurrentCell(cell, true, true, true);
    // Inside, by 3 and 5 view pixels: the drag lands on whole image pixels (16 + 3 -> 20).
    v.drag(20, 12, 21.5, 14.5);
    // For y, 16 + 5 = 21 view pixels goes to 22, which is image pixel 11. Cutting off instead of
    // rounding would give (9, 10).
    EXPECT_EQ(cell->pos, KvPoint2(10, 11));
    // With Control on grid lines.
    v.drag(20, 20, 26, 22, Qt::ControlModifier);
    EXPECT_EQ(cell->pos.x % 8, 0);
    EXPECT_EQ(cell->pos.y % 8, 0);
    // Shift on the bottom-right corner keeps h = w / 2.
    const KvPoint2 p = cell->pos;
    // The pointer goes 20 right but only 1 down. The height 30 therefore comes from the aspect, 60
    // * 20 / 40, and not from the pointer.
    v.drag(p.x + 40, p.y + 20, p.x + 60, p.y + 21, Qt::ShiftModifier);
    EXPECT_EQ(cell->size, KvPoint2(60, 30));
}

TEST(CellMapEditing, DrawingWithShiftMakesASquareAndHandlesStopOrClipAtTheImageEdge)
{
    FreshSettings fresh;
    SheetProject s(128, 96, Qt::red);
    Shown v(s);
    // The pointer moves 30 across and 8 down; the longer way sets both sides.
    v.drag(10, 10, 40, 18, Qt::ShiftModifier);
    EXPECT_EQ(imageRect(v.view()).w, 30);
    EXPECT_EQ(imageRect(v.view()).h, 30);
    KvCell* cell = addCell(s.map, "edge", 80, 10, 40, 20);
    gController.SetCurrentCell(cell, true, true, true);
    // The cell ends at 120, so a move by 30 has only 8 pixels of room: 128 - 40 = 88 is the last
    // place where it fits whole.
    v.drag(100, 20, 130, 20);
    EXPECT_EQ(cell->pos.x, 88) << "the inside handle stops at the edge";
    EXPECT_EQ(cell->size.x, 40);
    v.drag(88 + 40, 20, 88 + 70, 20);
    EXPECT_EQ(cell->size.x, 40) << "the right handle is clipped";
    // Dragging the same handle inwards by 10 still works, so the clipping above limits the handle
    // without locking it.
    v.drag(88 + 40, 20, 88 + 30, 20);
    EXPECT_EQ(cell->size.x, 30);
}

TEST(CellMapEditing, PivotFollowsTheKeepSettingAndFitShrinksToTheSprite)
{
    FreshSettings fresh;
    QImage sheet(128, 96, QImage::Format_ARGB32);
    sheet.fill(Qt::transparent);
    {
        // The painter has a block of its own so that it has finished with the image before the
        // project takes the sheet.
        QPainter p(&sheet);
        p.fillRect(60, 40, 12, 10, Qt::blue);
    }
    SheetProject s(128, 96, Qt::transparent, {}, &sheet);
    KvCell* cell = addCell(s.map, "a", 0, 0, 40, 20);
    // Pivot (0, 0) is the middle of the cell, here pixel (20, 10), exactly where the drag below
    // presses.
    cell->pivot = KvVector2(0.0f, 0.0f);
    Shown v(s);
    gController.SetCurrentCell(cell, true, true, true);
    KvOption::getInstance()->keepPivotPosition = true;
    // The drag passes over the pivot cross-hair and stays a rectangle drag.
    v.drag(20, 10, 30, 10);
    EXPECT_EQ(cell->pos.x, 10);
    // The cell's middle moves from 20 to 30 while the pivot stays on pixel 20: (20 - 30) / 40 =
    // -0.25.
    EXPECT_FLOAT_EQ(cell->pivot.x, -0.25f) << "the pivot stays on its pixel";
    KvOption::getInstance()->keepPivotPosition = false;
    // Pixel 20 is still the pivot, 30 - 0.25 * 40, so this press also starts on the cross-hair.
    v.drag(20, 10, 30, 10);
    EXPECT_EQ(cell->pos.x, 20);
    EXPECT_FLOAT_EQ(cell->pivot.x, -0.25f) << "the relative pivot stays";
    // A rectangle around the sprite with a transparent margin shrinks to it.
    viewSettings().fitToImage = true;
    // The press at (50, 30) lies below the cell, which now covers 20..60 by 0..20, so it starts a
    // new rectangle instead of moving the cell.
    v.drag(50, 30, 90, 60);
    EXPECT_EQ(imageRect(v.view()).x, 60);
    EXPECT_EQ(imageRect(v.view()).y, 40);
    EXPECT_EQ(imageRect(v.view()).w, 12);
    EXPECT_EQ(imageRect(v.view()).h, 10);
}

TEST(CellMapEditing, ArrowsAndFieldsCommitOneChangeEachAndAPackedMapIgnoresThem)
{
    FreshSettings fresh;
    SheetProject s(128, 96, Qt::red);
    KvCell* cell = addCell(s.map, "a", 0, 0, 123, 20);
    Shown v(s);
    gController.SetCurrentCell(cell, true, true, true);
    QWidget* box = v.view().scrollBox();
    size_t steps = v.steps();
    QTest::keyClick(box, Qt::Key_Right);
    EXPECT_EQ(cell->pos.x, 1);
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(cell->pos.y, 1);
    EXPECT_EQ(v.steps(), steps + 2) << "each press is one undoable change";
    // At the right image edge an arrow keeps the rectangle inside.
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(box, Qt::Key_Right);
    // From x = 1 four presses reach 128 - 123 = 5; the other six have nowhere to go.
    EXPECT_EQ(cell->pos.x, 5);
    // Shift+Up on a rectangle one pixel high leaves it one high.
    KvCell* thin = addCell(s.map, "thin", 10, 30, 10, 1);
    gController.SetCurrentCell(thin, true, true, true);
    QTest::keyClick(box, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(thin->size.y, 1);
    // X = 10 for a cell with W = image width - 5 goes back to 5.
    gController.SetCurrentCell(cell, true, true, true);
    // Setting the value is enough to have it corrected; no commit has been sent at this point.
    auto* x = static_cast<KvIntegerEdit*>(v.view().field(0));
    x->setValue(10);
    EXPECT_EQ(x->value(), 5);
    // Leaving a field unchanged still records a change.
    steps = v.steps();
    // The signal is emitted directly to stand for a commit, with no typing and no change of focus.
    emit x->editingFinished();
    EXPECT_EQ(v.steps(), steps + 1);
    EXPECT_EQ(cell->pos.x, 5);
    // A packed map ignores presses and keys.
    s.map->packed = true;
    const KvPoint2 kept = cell->pos;
    steps = v.steps();
    QTest::keyClick(box, Qt::Key_Left);
    v.drag(20, 10, 30, 10);
    EXPECT_EQ(cell->pos, kept);
    EXPECT_EQ(v.steps(), steps);
    s.map->packed = false;
}

TEST(CellMapEditing, ContextMenusOfferTheCellOrTheMapCommands)
{
    FreshSettings fresh;
    SheetProject s(128, 96, Qt::red);
    Shown v(s);
    // The timer is started before the menu opens, because the menu holds the call until it is
    // closed. The lambda reads the menu's name and the command's state while it is up, then closes
    // it so that the call returns.
    auto menuOn = [&](double x, double y) {
        QString shown;
        // It starts as true, so a menu that never appears cannot pass for one with the command
        // disabled.
        bool detach = true;
        QTimer::singleShot(50, [&] {
            if (auto* menu = qobject_cast<PopupMenu*>(QApplication::activePopupWidget())) {
                shown = menu->getText();
                detach = gCommandController.getCommand(QStringLiteral("CmDetachCell"))->isEnable();
                menu->close();
            }
        });
        const QPoint global = v.port()->mapToGlobal(v.at(x, y));
        v.view().ScrollBoxOnContexMenu(global.x(), global.y());
        return std::make_pair(shown, detach);
    };
    EXPECT_EQ(menuOn(50, 50).first, QStringLiteral("CellMapBlankContextMenu"));
    v.drag(10, 10, 40, 30);
    const auto [text, detach] = menuOn(20, 20);
    EXPECT_EQ(text, QStringLiteral("SourceObjectSelection"));
    EXPECT_FALSE(detach) << "a drawn rectangle has no cell to detach";
}

TEST(CellMapEditing, AWheelStepZoomsAndAPostedPivotChangeSkipsAGoneCell)
{
    FreshSettings fresh;
    SheetProject s(128, 96, Qt::red);
    KvCell* cell = addCell(s.map, "a", 0, 0, 40, 20);
    KvCell* gone = addCell(s.map, "b", 40, 0, 40, 20);
    Shown v(s);
    const int zoom = v.view().getZoomIndex();
    // An angle delta of 120 is one notch of an ordinary wheel; the pixel delta stays empty.
    QWheelEvent wheel(QPointF(v.at(10, 10)), QPointF(v.port()->mapToGlobal(v.at(10, 10))),
                      QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(v.port(), &wheel);
    EXPECT_EQ(v.view().getZoomIndex(), zoom + 1);
    v.view().SetZoomRate(unsigned(zoom));
    // The cross-hair's drop arrives as a posted event; it changes that cell's pivot.
    const size_t steps = v.steps();
    // The event queue takes ownership of a posted event, so it is created with new and not deleted
    // here.
    QCoreApplication::postEvent(&v.view(), new cellmapWidget::UpdateCellPivot(cell, KvVector2(0.25f, 0.0f)));
    QApplication::processEvents();
    EXPECT_FLOAT_EQ(cell->pivot.x, 0.25f);
    EXPECT_EQ(v.steps(), steps + 1);
    // One for a cell deleted before it arrives changes nothing.
    QCoreApplication::postEvent(&v.view(), new cellmapWidget::UpdateCellPivot(gone, KvVector2(0.25f, 0.0f)));
    s.map->removeCell(gone);
    delete gone;
    QApplication::processEvents();
    EXPECT_EQ(v.steps(), steps + 1);
}

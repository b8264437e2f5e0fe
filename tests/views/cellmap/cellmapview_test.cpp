// The cell map view over a real project's sheet, shown for real: its zoom steps and their
// limits, the dock title, the display modes and their icon, when the grid shows, the colour
// popups' cancel, and one picture at rate 2 with grid, outlines, border and cross-hair.
#include "cellviewsfixture.h"

#include "goldenimage.h"
#include "gui/commands/command.h"
#include "gui/commands/gui.h"
#include "gui/tools/inputrectdialog.h"
#include "gui/widgets/integeredit.h"
#include "gui/widgets/popupcolordialog.h"
#include "model/cell/cell.h"
#include "model/options/option.h"

#include <QDockWidget>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace {

// The state is read from the shared command, which is where the view has to keep it up to date as
// the zoom changes.
bool enabled(const char* name)
{
    return gCommandController.getCommand(QString::fromLatin1(name))->isEnable();
}

KvCellMapViewSettings& viewSettings() { return KvOption::getInstance()->cellMapViewSettings; }

// The view's settings as a fresh option file has them, put back afterwards.
struct FreshSettings {
    FreshSettings() : kept(viewSettings()) { viewSettings() = KvCellMapViewSettings(); }
    ~FreshSettings() { viewSettings() = kept; }
    KvCellMapViewSettings kept;
};

// QIcon has no comparison of its own, so both icons are drawn at one size and their pixels
// compared.
bool sameIcon(const QIcon& a, const QIcon& b)
{
    return a.pixmap(24, 24).toImage() == b.pixmap(24, 24).toImage();
}

} // namespace

TEST(CellMapView, ZoomStepsStopAtTheEndsAndTheDockTitleShowsRateAndSize)
{
    FreshSettings fresh;
    SheetProject s(512, 256, Qt::green);
    QDockWidget dock(QStringLiteral("Cell Map"));
    CellViewsPort ports;
    kvtest::HookScopeOf<&KvSetEditorViewPort> port(&KvSetEditorViewPort, &ports);
    // The view is built by hand inside a dock, because the title under test is the dock's. The
    // dock is its parent and deletes it.
    auto* view = new cellmapWidget(&dock);
    dock.setWidget(view);
    // Rebuild is not called here: the map reaches the view through the controller and the port
    // installed above.
    gController.SetCurrentCellMap(s.map, false);
    EXPECT_FLOAT_EQ(view->zoomRate(), 1.0f);

    // Twenty steps are more than the way up from rate 1 needs, so the surplus calls also show that
    // zooming at the end does nothing.
    for (int i = 0; i < 20; ++i)
        view->ZoomIn();
    EXPECT_FLOAT_EQ(view->zoomRate(), 16.0f);
    EXPECT_FALSE(enabled("SoZoomIn"));
    EXPECT_TRUE(enabled("SoZoomOut"));
    for (int i = 0; i < 20; ++i)
        view->ZoomOut();
    EXPECT_FLOAT_EQ(view->zoomRate(), 0.05f);
    EXPECT_FALSE(enabled("SoZoomOut"));
    EXPECT_TRUE(enabled("SoZoomIn"));

    // The argument counts from the smallest step: index 2 is 0.15 and index 7 is 1.
    view->SetZoomRate(2);
    EXPECT_FLOAT_EQ(view->zoomRate(), 0.15f);
    EXPECT_TRUE(dock.windowTitle().endsWith(QStringLiteral(" - (15%) 512 x 256")))
        << dock.windowTitle().toStdString();
    // The sheet's size is cut to whole pixels: 512 * 0.15 = 76.8 gives 76 and 256 * 0.15 = 38.4
    // gives 38.
    EXPECT_EQ(view->holderWidget()->size(), QSize(76, 38));
    view->SetZoomRate(7);
    EXPECT_EQ(dock.windowTitle(), QStringLiteral("Cell Map - (100%) 512 x 256"));
    view->Rebuild(nullptr);
    // Without a map the added rate and size disappear and the dock's own title is back.
    EXPECT_EQ(dock.windowTitle(), QStringLiteral("Cell Map"));
}

TEST(CellMapView, AStoredDisplayModeOutsideTheThreeBecomesBlendAndTheCommandsSwitchIt)
{
    FreshSettings fresh;
    // The value is stored before the view is built, since it is the constructor that checks it.
    viewSettings().dispMode = 7;
    cellmapWidget view;
    // The correction is written back to the settings, not just applied to the icon.
    EXPECT_EQ(viewSettings().dispMode, 15);
    EXPECT_TRUE(sameIcon(view.dispModeIcon(), view.blendIcon()));
    EXPECT_FALSE(view.blendIcon().isNull());

    const struct {
        const char* operation;
        int mode;
        const QIcon& icon;
    } cases[] = {{"SetDispModeAlpha", 1, view.alphaIcon()},
                 {"SetDispModeColor", 14, view.colorIcon()},
                 {"SetDispModeBlend", 15, view.blendIcon()}};
    for (const auto& c : cases) {
        ASSERT_TRUE(view.runOperation(c.operation));
        EXPECT_EQ(viewSettings().dispMode, c.mode) << c.operation;
        EXPECT_TRUE(sameIcon(view.dispModeIcon(), c.icon)) << c.operation;
    }
    // A valid stored mode must survive construction, so a second view is built with the colour
    // mode already set.
    viewSettings().dispMode = 14;
    // The static pointer is cleared so that a second view can be built while the first is alive,
    // then set back to the first.
    cellmapWidget::m_pForm = nullptr;
    cellmapWidget colour;
    EXPECT_TRUE(sameIcon(colour.dispModeIcon(), colour.colorIcon()));
    cellmapWidget::m_pForm = &view;
}

TEST(CellMapView, TheGridShowsOnlyFromEightViewPixelsPerStep)
{
    FreshSettings fresh;
    SheetProject s(100, 64, Qt::white);
    // The view is never shown; the grid step is worked out from the rate and the settings without
    // painting.
    cellmapWidget view;
    view.Rebuild(s.map);
    // The default grid is 32 image pixels. Index 7 shows it as 32 view pixels and index 4, a
    // quarter of that, as exactly 8, which is still allowed. Index 3 would fall below 8, so the
    // step is 0, meaning no grid.
    const struct {
        int index;
        double step;
    } cases[] = {{3, 0.0}, {4, 8.0}, {7, 32.0}, {0, 0.0}};
    for (const auto& c : cases) {
        view.SetZoomRate(unsigned(c.index));
        EXPECT_DOUBLE_EQ(view.shownGridStep(), c.step) << "index " << c.index;
    }
    view.SetZoomRate(7);
    // The setting is changed behind the view's back, so the step must be worked out on each call.
    viewSettings().showGrid = false;
    EXPECT_DOUBLE_EQ(view.shownGridStep(), 0.0);
}

TEST(CellMapView, AGridColourChangedThenCancelledComesBackWithItsAlpha)
{
    FreshSettings fresh;
    cellmapWidget view;
    // The two rounds differ only in how the popup closes. Each sets the colour again, since the
    // accepted one stays in the settings.
    for (const bool cancel : {true, false}) {
        // The alpha is deliberately not 255; otherwise a cancel that restored only red, green and
        // blue would pass unnoticed.
        viewSettings().gridColor = {170, 170, 170, 192};
        KvTColor<unsigned char> live;
        // The dialog is modal and holds ShowGridColorDialog until it closes, so the timer that
        // works it has to be started first.
        QTimer::singleShot(50, [&] {
            auto* popup = qobject_cast<PopupColorDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(popup, nullptr);
            popup->setCurrentColor(QColor(10, 20, 30));
            // The settings are read while the popup is still open, which shows that the choice
            // takes effect before it is accepted.
            live = viewSettings().gridColor;
            cancel ? popup->reject() : popup->accept();
        });
        view.ShowGridColorDialog();
        EXPECT_EQ(live.r, 10);
        EXPECT_EQ(live.a, 255) << "the live colour is opaque";
        const KvTColor<unsigned char> after = viewSettings().gridColor;
        if (cancel) {
            EXPECT_EQ(after.r, 170);
            EXPECT_EQ(after.a, 192);
        } else {
            EXPECT_EQ(after.r, 10);
            EXPECT_EQ(after.a, 255);
        }
    }
}

TEST(CellMapView, AtRateTwoItShowsTheGridOutlinesTheBorderAndTheCrossHair)
{
    FreshSettings fresh;
    // At rate 2 a grid of 8 image pixels is 16 view pixels wide, enough for it to show.
    viewSettings().gridSize = 8;
    QImage sheet(48, 32, QImage::Format_ARGB32);
    sheet.fill(Qt::transparent);
    {
        QPainter p(&sheet);
        p.fillRect(0, 0, 16, 16, QColor(220, 80, 60));
        p.fillRect(24, 8, 16, 16, QColor(60, 140, 220));
        p.fillRect(4, 20, 12, 8, QColor(80, 200, 90));
    }
    SheetProject s(48, 32, Qt::transparent, {}, &sheet);
    KvCell* a = addCell(s.map, "a", 0, 0, 16, 16);
    KvCell* b = addCell(s.map, "b", 24, 8, 16, 16);
    KvCell* c = addCell(s.map, "c", 4, 20, 12, 8);
    a->pivot = KvVector2(0.0f, 0.0f);
    CellViews views;
    views.show(s.map);
    cellmapWidget& view = *views.view;
    view.resize(200, 160);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The current cell is set before the selection, so the border belongs to a while all three
    // cells get a cross-hair.
    gController.SetCurrentCell(a, true, true, true);
    view.SetCellSelection({a, b, c});
    view.SetZoomRate(9);
    QApplication::processEvents();
    ASSERT_EQ(view.getCrossHairs().size(), 3);
    // The position stays in image pixels: the middle of the 16 x 16 cell is (8, 8) even at rate 2,
    // where it is drawn at (16, 16).
    EXPECT_EQ(view.getCrossHairs().front()->getPosition(), QPoint(8, 8));
    QWidget* holder = view.holderWidget();
    EXPECT_EQ(holder->size(), QSize(96, 64));
    // Two more pixels on each side take in the lines that reach over the sheet's edge. The parent
    // is grabbed because the holder's own picture would end at that edge.
    const QRect area(holder->pos() - QPoint(2, 2), holder->size() + QSize(4, 4));
    const QImage picture = holder->parentWidget()->grab(area).toImage();
    EXPECT_EQ(kvtest::compareGolden(picture, "cellmap_rate2.png"), "");
}

// A zoom step scales the rectangle the fields show, so a value typed but not yet committed
// stays in the border; the cell itself is untouched until the field is committed.
TEST(CellMapView, AZoomStepKeepsTheRectangleTheFieldsShow)
{
    SheetProject s(64, 16, Qt::red);
    KvCell* cell = addCell(s.map, "A", 4, 2, 16, 8);
    CellViews views;
    views.show(s.map);
    gController.SetCurrentCell(cell, true, true, true);
    auto* x = static_cast<KvIntegerEdit*>(views.view->field(0));
    // No editingFinished is sent, so 10 stands in the field while the cell still has 4.
    x->setValue(10);
    views.view->ZoomIn();
    const double rate = views.view->zoomRate();
    ASSERT_DOUBLE_EQ(rate, 1.5);
    // 10 * 1.5 = 15. Scaling the cell's own position instead would give 6 and lose the typed
    // value.
    EXPECT_DOUBLE_EQ(views.view->borderRect().x, 10 * rate);
    EXPECT_DOUBLE_EQ(views.view->borderRect().y, 2 * rate);
    EXPECT_DOUBLE_EQ(views.view->borderRect().w, 16 * rate);
    EXPECT_DOUBLE_EQ(views.view->borderRect().h, 8 * rate);
    EXPECT_EQ(cell->pos, KvPoint2(4, 2));
}

TEST(CellMapView, TheNumericPositionAndSizeCommandChangesTheCurrentCellInOneStep)
{
    SheetProject s(64, 16, Qt::red);
    KvCell* cell = addCell(s.map, "A", 4, 2, 16, 8);
    cell->trimmed = true;
    cell->untrimmedSize = KvPoint2(20, 10);
    CellViews views;
    views.show(s.map);
    gController.SetCurrentCell(cell, true, true, true);
    const size_t steps = s.buffer() ? s.buffer()->undoStack().size() : 0;
    // The shown values start at -1, which the dialog would not show for this cell, so one that
    // never opened fails the checks.
    int maxX = 0, maxW = 0, maxY = 0, maxH = 0, shownX = -1, shownUntrimmedW = -1;
    // The timer repeats because the dialog may not be up at the first tick; until it is, each tick
    // returns without doing anything.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [&, timer] {
        auto* d = qobject_cast<InputCellRectDialog*>(QApplication::activeModalWidget());
        if (!d)
            return;
        timer->stop();
        // The timer is inside its own signal here, so it is deleted later from the event loop and
        // not on the spot.
        timer->deleteLater();
        auto field = [d](const char* name) {
            return d->findChild<KvIntegerEdit*>(QString::fromLatin1(name));
        };
        // The limits and first values are read before any field is set, so they are what the
        // dialog opened with.
        maxX = field("Edit1")->maximum();
        maxY = field("Edit2")->maximum();
        maxW = field("Edit3")->maximum();
        maxH = field("Edit4")->maximum();
        shownX = d->getX();
        shownUntrimmedW = d->getVirtualRectW();
        // Only x, width and untrimmed height are changed. The other fields must come back as they
        // were: y 2, height 8 and untrimmed width 20.
        d->setX(10);
        d->setW(30);
        d->setVirtualRectH(12);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    });
    timer->start(10);
    EXPECT_TRUE(KvCallCellView("cellmapWidget", "InputCellPosSize"));
    // A position may go up to the last pixel, 64 - 1 and 16 - 1, while a size may be the whole
    // sheet, 64 x 16.
    EXPECT_EQ(maxX, 63);
    EXPECT_EQ(maxY, 15);
    EXPECT_EQ(maxW, 64);
    EXPECT_EQ(maxH, 16);
    EXPECT_EQ(shownX, 4);
    EXPECT_EQ(shownUntrimmedW, 20);
    EXPECT_EQ(cell->pos, KvPoint2(10, 2));
    EXPECT_EQ(cell->size, KvPoint2(30, 8));
    EXPECT_EQ(cell->untrimmedSize, KvPoint2(20, 12));
    EXPECT_TRUE(cell->trimmed);
    ASSERT_TRUE(s.buffer());
    EXPECT_EQ(s.buffer()->undoStack().size(), steps + 1) << "one undoable change";
    // One undo has to bring back position and size together, since they were changed in one
    // command.
    ASSERT_TRUE(s.buffer()->undo());
    EXPECT_EQ(cell->pos, KvPoint2(4, 2));
    EXPECT_EQ(cell->size, KvPoint2(16, 8));
}

// The numeric dialog keeps the pivot on its image pixel only while the pivot is kept in place;
// otherwise the cell-relative pivot stays as it was.
TEST(CellMapView, TheNumericCommandKeepsThePivotInPlaceOnlyWhenAsked)
{
    // Both rounds start with pivot (0, 0) on the rectangle (4, 2, 16, 8), which is pixel (12, 6).
    // The new left edge is 10, so the kept pixel lies 2 of 30 pixels in: 2 / 30 - 0.5 is about
    // -0.433. The vertical extent does not change, so y stays 0.
    const struct {
        bool keep;
        KvVector2 pivot;
    } cases[] = {{false, KvVector2(0.0f, 0.0f)},
                 // The old pivot pixel (12, 6) of the new rectangle (10, 2, 30, 8).
                 {true, KvVector2(2.0f / 30.0f - 0.5f, 0.0f)}};
    // A reference to the live option, so each round's value applies at once; the value found at
    // the start is put back after the loop.
    bool& keepOption = KvOption::getInstance()->keepPivotPosition;
    const bool kept = keepOption;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keep);
        keepOption = c.keep;
        // Each round has its own project and view, so the second does not start from the rectangle
        // changed by the first.
        SheetProject s(64, 16, Qt::red);
        KvCell* cell = addCell(s.map, "A", 4, 2, 16, 8);
        CellViews views;
        views.show(s.map);
        gController.SetCurrentCell(cell, true, true, true);
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, timer, [timer] {
            auto* d = qobject_cast<InputCellRectDialog*>(QApplication::activeModalWidget());
            if (!d)
                return;
            timer->stop();
            timer->deleteLater();
            d->setX(10);
            d->setW(30);
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Button1")),
                              Qt::LeftButton);
        });
        timer->start(10);
        EXPECT_TRUE(KvCallCellView("cellmapWidget", "InputCellPosSize"));
        EXPECT_EQ(cell->size, KvPoint2(30, 8));
        // The expected value is not exact in floating point, so a small tolerance is allowed.
        EXPECT_NEAR(cell->pivot.x, c.pivot.x, 1e-5);
        EXPECT_NEAR(cell->pivot.y, c.pivot.y, 1e-5);
    }
    keepOption = kept;
}

// A rectangle left drawn after the cell was detached is set by the same dialog, which starts
// from the rectangle's fields and no trimming; no cell changes and nothing is recorded.
TEST(CellMapView, TheNumericCommandSetsADrawnRectangleWithoutACell)
{
    SheetProject s(64, 16, Qt::red);
    KvCell* cell = addCell(s.map, "A", 4, 2, 16, 8);
    cell->trimmed = true;
    cell->untrimmedSize = KvPoint2(20, 10);
    CellViews views;
    views.show(s.map);
    gController.SetCurrentCell(cell, true, true, true);
    // Detaching takes away the current cell but leaves its rectangle drawn at (4, 2, 16, 8).
    ASSERT_TRUE(KvCallCellView("cellmapWidget", "DetachCell"));
    ASSERT_TRUE(views.view->isBorderVisible());
    // The count is taken after the detaching, so only what the dialog might record would show.
    const size_t steps = s.buffer() ? s.buffer()->undoStack().size() : 0;
    int shownX = -1, shownW = -1, shownUntrimmedW = -1;
    // Both flags start as the opposite of what is expected, so a dialog that never opened cannot
    // pass.
    bool shownTrimmed = true, opened = false;
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [&, timer] {
        auto* d = qobject_cast<InputCellRectDialog*>(QApplication::activeModalWidget());
        if (!d)
            return;
        timer->stop();
        timer->deleteLater();
        opened = true;
        shownX = d->getX();
        shownW = d->getW();
        shownTrimmed = d->getUseVirtualRect();
        shownUntrimmedW = d->getVirtualRectW();
        d->setX(10);
        d->setW(30);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    });
    timer->start(10);
    EXPECT_TRUE(KvCallCellView("cellmapWidget", "InputCellPosSize"));
    ASSERT_TRUE(opened) << "no dialog without a current cell";
    EXPECT_EQ(shownX, 4);
    EXPECT_EQ(shownW, 16);
    EXPECT_FALSE(shownTrimmed);
    // The cell had an untrimmed width of 20; a 0 here shows that nothing is taken from the cell
    // that was detached.
    EXPECT_EQ(shownUntrimmedW, 0);
    const double rate = views.view->zoomRate();
    // The new rectangle appears only in the border, which is in view pixels, so the expected
    // values are scaled by the rate.
    EXPECT_DOUBLE_EQ(views.view->borderRect().x, 10 * rate);
    EXPECT_DOUBLE_EQ(views.view->borderRect().w, 30 * rate);
    EXPECT_EQ(cell->pos, KvPoint2(4, 2));
    EXPECT_EQ(cell->size, KvPoint2(16, 8));
    EXPECT_EQ(s.buffer() ? s.buffer()->undoStack().size() : 0, steps);
}

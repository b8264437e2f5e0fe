// The canvas's registry, camera, interaction state and core bookkeeping, without a model.

#include "gui/commands/keybindcontroller.h"
#include "views/canvas/layoutcamera.h"
#include "views/canvas/layoutcore.h"
#include "views/canvas/layoutcoreholder.h"
#include "views/canvas/layoutmode.h"
#include "views/canvas/layoutoverlayui.h"

#include "support/loglines.h"

#include <QtGui/QGuiApplication>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Registers nothing for good: every core the test adds is removed again.
struct HolderScope {
    // The scope itself saves and restores just the current core. Cores leave the registry through
    // the tests' own remove calls or when they are destroyed.
    HolderScope() : previous(LayoutCoreHolder::getInstance()->getCurrent()) {}
    // The saved pointer may be null; setCurrent accepts null and then leaves no core current.
    ~HolderScope() { LayoutCoreHolder::getInstance()->setCurrent(previous); }
    LayoutCore* previous;
};

} // namespace

TEST(CanvasRegistry, RefusesDuplicatesAndStrangersAndForgetsTheCurrentCoreWhenItGoes)
{
    // Declared before the cores, so it is destroyed after them and the previous core is made
    // current again once they are gone.
    HolderScope scope;
    LayoutCoreHolder* holder = LayoutCoreHolder::getInstance();
    LayoutCore a, b, stranger;
    // Other cores may already be registered, so sizes are compared with this count and not with
    // fixed numbers.
    const size_t before = holder->cores().size();

    EXPECT_FALSE(holder->add(nullptr, true));
    EXPECT_TRUE(holder->add(&a, true));
    // A refused add changes nothing: the false here does not take the current role away from a, as
    // the check after adding b confirms.
    EXPECT_FALSE(holder->add(&a, false));
    EXPECT_EQ(holder->cores().size(), before + 1);
    EXPECT_TRUE(holder->add(&b, false));
    EXPECT_EQ(holder->getCurrent(), &a);

    EXPECT_FALSE(holder->setCurrent(&stranger));
    EXPECT_EQ(holder->getCurrent(), &a);
    // Passing null reports success without touching the current core, while naming a registered
    // core that is not the current one reports failure.
    EXPECT_TRUE(holder->unsetCurrent(nullptr));
    EXPECT_EQ(holder->getCurrent(), &a);
    EXPECT_FALSE(holder->unsetCurrent(&b));
    EXPECT_EQ(holder->getCurrent(), &a);

    // Removing the current core leaves none current; b is still registered but does not take its
    // place.
    EXPECT_TRUE(holder->remove(&a));
    EXPECT_EQ(holder->getCurrent(), nullptr);
    EXPECT_FALSE(holder->remove(&a));
    EXPECT_FALSE(holder->remove(nullptr));
    EXPECT_TRUE(holder->setCurrent(&b));
    EXPECT_TRUE(holder->unsetCurrent(&b));
    EXPECT_EQ(holder->getCurrent(), nullptr);
    EXPECT_TRUE(holder->setCurrent(&b));
    // Null is a valid way to clear the current core, unlike the unregistered one refused above.
    EXPECT_TRUE(holder->setCurrent(nullptr));
    EXPECT_EQ(holder->getCurrent(), nullptr);
    EXPECT_TRUE(holder->remove(&b));
    EXPECT_EQ(holder->cores().size(), before);
}

// The core is never removed by hand. Its destructor has to take it out, or the registry would keep
// a pointer to a dead object.
TEST(CanvasRegistry, ACoreThatGoesLeavesTheRegistry)
{
    HolderScope scope;
    LayoutCoreHolder* holder = LayoutCoreHolder::getInstance();
    const size_t before = holder->cores().size();
    {
        LayoutCore core;
        holder->add(&core, true);
    }
    EXPECT_EQ(holder->cores().size(), before);
    EXPECT_EQ(holder->getCurrent(), nullptr);
}

// EXPECT_DEATH runs the call in a child process and matches the text against its error output, so
// the test process survives and the scope can restore the current core.
TEST(CanvasRegistryDeathTest, ScreenSizeReadsWithoutACoreEndTheProcess)
{
    HolderScope scope;
    LayoutCoreHolder::getInstance()->setCurrent(nullptr);
    EXPECT_DEATH(LayoutCoreAccessor::getCurrentCoreLayoutOpenGLScreenWidth(), "pCore");
    EXPECT_DEATH(LayoutCoreAccessor::getCurrentCoreLayoutOpenGLScreenHeight(), "pCore");
}

TEST(CanvasCamera, ZoomStepsOfTheBuiltInTable)
{
    struct Row {
        float percent;
        int index;
        float factor;
    };
    // The percentage is divided by 100 and the nearest table entry wins. 110 is 0.1 from 1.0 and
    // 0.4 from 1.5, so it stays at index 7; 180 is 0.2 from 2.0 and 0.3 from 1.5, so it goes to 9.
    // Values beyond either end, 5000 and 1, land on the last and first entries.
    const Row rows[] = {
        {100, 7, 1.0f}, {110, 7, 1.0f},  {5000, 18, 32.0f}, {1, 0, 0.05f},
        {12.5f, 1, 0.10f}, // equal distances keep the smaller step
        {180, 9, 2.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.percent);
        LayoutCamera camera;
        EXPECT_FLOAT_EQ(camera.ZoomSetup(row.percent), row.factor);
        EXPECT_EQ(camera.getZoomIndex(), row.index);
        EXPECT_FLOAT_EQ(camera.getScaleValue(), row.factor);
    }

    LayoutCamera camera;
    // At either end of the table a further step stays on the same entry instead of running off it.
    camera.ZoomSetup(3200);
    camera.ZoomIn();
    EXPECT_DOUBLE_EQ(camera.getZoomScale(), 32.0);
    camera.ZoomSetup(5);
    camera.ZoomOut();
    EXPECT_FLOAT_EQ(static_cast<float>(camera.getZoomScale()), 0.05f);
}

TEST(CanvasCamera, CustomTablesAndAShortTableAreNeverReadPast)
{
    LayoutCamera camera;
    camera.ZoomSetup(3200); // index 18
    camera.setZoomTable({50, 100, 200});
    // The order of these checks matters. The index 18 survives the change to a table of three, and
    // reading the scale is what pulls it back to the last entry, 2. Reading the index after the
    // scale would no longer show 18.
    EXPECT_EQ(camera.getZoomIndex(), 18) << "setting a table keeps the index";
    EXPECT_FLOAT_EQ(static_cast<float>(camera.getZoomScale()), 2.0f);
    EXPECT_EQ(camera.getZoomIndex(), 2);
    camera.ZoomIn();
    EXPECT_FLOAT_EQ(static_cast<float>(camera.getZoomScale()), 2.0f);
    // Custom tables are given in percent as well: 0.9 is 0.1 from 1.0 and 0.4 from 0.5.
    EXPECT_FLOAT_EQ(camera.ZoomSetup(90), 1.0f);

    camera.setZoomTable({});
    // 1.5 was not in the custom table, so this result shows that the built-in one is back in use.
    EXPECT_FLOAT_EQ(camera.ZoomSetup(150), 1.5f) << "an empty table means the built-in one";
    EXPECT_EQ(camera.getZoomIndex(), 8);
}

TEST(CanvasCamera, ScreenAndWorldMapBothWays)
{
    struct Row {
        int w, h;
        float percent, camX, camY;
        KvVector2 world, screen;
    };
    // Screen x is half the width plus (world x - camera x) times the zoom; y is half the height
    // minus the same term. First row: 400 + 10 * 2 = 420 and 300 - 10 * 2 = 280. Last row: 400 +
    // 20 * 0.5 = 410 and 300 + 20 * 0.5 = 310.
    const Row rows[] = {
        {800, 600, 200, 0, 0, {10, 10}, {420, 280}},
        {801, 601, 100, 0, 0, {0, 0}, {400, 300}}, // odd sizes halve by whole numbers
        {800, 600, 50, 100, -40, {120, -60}, {410, 310}},
    };
    for (const Row& row : rows) {
        LayoutCamera camera;
        camera.setParentWindowsSize(row.w, row.h);
        camera.ZoomSetup(row.percent);
        camera.setCameraPos(row.camX, row.camY);
        const KvVector2 s = camera.WorldPosToScreenPos(row.world.x, row.world.y);
        EXPECT_FLOAT_EQ(s.x, row.screen.x);
        EXPECT_FLOAT_EQ(s.y, row.screen.y);
        const KvVector2 w = camera.ScreenPosToWorldPos(row.screen.x, row.screen.y);
        EXPECT_FLOAT_EQ(w.x, row.world.x);
        EXPECT_FLOAT_EQ(w.y, row.world.y);
    }
    LayoutCamera camera;
    camera.setPanOrigin({5, 5});
    // The pan is applied to the origin set before it: x is 5 - 10 = -5 and y is 5 + 20 = 25, at
    // the zoom of a new camera.
    camera.cameraPan(10, 20);
    EXPECT_EQ(camera.getCameraPos(), KvVector2(-5, 25)) << "screen Y down, world Y up";
}

TEST(CanvasMode, EditModeTogglesAndModifierBits)
{
    LayoutMode mode;
    // Asking for the mode that is already active returns to the classic one; asking for a
    // different gizmo mode switches straight to it.
    mode.changeEditMode(LayoutValue::GUIModeGizmoSRT);
    mode.changeEditMode(LayoutValue::GUIModeGizmoSRT);
    EXPECT_EQ(mode.getEditMode(), LayoutValue::GUIModeClassic);
    mode.changeEditMode(LayoutValue::GUIModeGizmoSRT);
    mode.changeEditMode(LayoutValue::GUIModeGizmoScale);
    EXPECT_EQ(mode.getEditMode(), LayoutValue::GUIModeGizmoScale);

    mode.setExkeyShift(0x02000000u | 0x08000000u); // Qt's Shift and Alt
    EXPECT_TRUE(mode.checkExckeyShift(LayoutValue::ShiftKey));
    EXPECT_FALSE(mode.checkExckeyShift(LayoutValue::CtrlKey));
    EXPECT_TRUE(mode.checkExckeyShift(LayoutValue::AltKey));
    // The three flags replace the earlier state instead of adding to it, so Shift is gone
    // afterwards. This overload differs from the mask version above in the capital K of its name.
    mode.setExKeyShift(false, true, false);
    EXPECT_TRUE(mode.checkExckeyShift(LayoutValue::CtrlKey));
    EXPECT_FALSE(mode.checkExckeyShift(LayoutValue::ShiftKey));

    // 0x20 is Qt's key code for the space bar. The bit stays set until the same code is passed to
    // unsetExkey.
    mode.setExkey(0x20);
    EXPECT_TRUE(mode.checkExckey(LayoutValue::SpaceKey));
    mode.unsetExkey(0x20);
    EXPECT_FALSE(mode.checkExckey(LayoutValue::SpaceKey));
}

TEST(CanvasMode, TheTranslateToolKeyIsTheOneBoundInTheLayoutContext)
{
    struct Row {
        int boundKey;
        unsigned pressed;
        bool space, transTool;
    };
    const Row rows[] = {
        {Qt::Key_H, Qt::Key_H, false, true},
        {Qt::Key_H, 0x20, true, false},
        {0x20, 0x20, true, true}, // the space bar bound to the tool sets both bits
        {Qt::Key_H, Qt::Key_J, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.boundKey);
        KvKeyBindController::Table table;
        table.insert({row.boundKey, {row.boundKey, "LoTransToolMode", "Layout", ""}});
        // Exchanges the two tables, so the local one now holds the previous bindings. The second
        // swap at the end of the row puts them back.
        gKeyBindController.swapTable(table);
        LayoutMode mode;
        mode.setExkey(row.pressed);
        EXPECT_EQ(mode.checkExckey(LayoutValue::SpaceKey), row.space);
        EXPECT_EQ(mode.checkExckey(LayoutValue::TransToolKey), row.transTool);
        // Released while the row's binding is still installed. In the third row this single call
        // has to clear both bits.
        mode.unsetExkey(row.pressed);
        EXPECT_FALSE(mode.checkExckey(LayoutValue::SpaceKey));
        EXPECT_FALSE(mode.checkExckey(LayoutValue::TransToolKey));
        gKeyBindController.swapTable(table);
    }
}

TEST(CanvasMode, DragRecordsClearToZeroAndCopyWhole)
{
    LayoutMode mode;
    EXPECT_TRUE(mode.isParentalRelation());
    EXPECT_EQ(mode.getIKDepth(), 3);
    LayoutMode::DragTempData* start = mode.getDragStart();
    start->setScale(1, 1);
    // Filled with 1 to 16 so that each element can be recognised: the x translation reads 13,
    // which is the element at index 12.
    float m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = static_cast<float>(i + 1);
    start->copyMatrix(m);
    start->copyPoint(3, {7, 8});
    start->setBoneRotation(30);
    mode.getDragNow()->copy(*start);
    EXPECT_FLOAT_EQ(mode.getDragNow()->getMatrixTX(), 13);
    EXPECT_FLOAT_EQ(mode.getDragNow()->getPointY(3), 8);
    EXPECT_FLOAT_EQ(mode.getDragNow()->getBoneRotation(), 30);

    // Clearing sets the scale to 0, not to 1, and the matrix to all zeros, not to the identity.
    start->clear();
    EXPECT_EQ(start->getScaleX(), 0);
    EXPECT_EQ(start->getScaleY(), 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(start->getMatrix()[i], 0);
    EXPECT_EQ(start->getBoneRotation(), 0);
}

TEST(CanvasModeDeathTest, PointIndicesOutOfRangeEndTheProcess)
{
    kvtest::LogLines log; // the assertion's lines go through the log
    LayoutMode mode;
    // The upper bound in the message is exclusive: points go from 0 to 3 and vertices from 0 to 7,
    // so 4 and 8 are the first indices refused.
    EXPECT_DEATH(mode.getDragStart()->copyPoint(4, {0, 0}), "out of range->iIndex=4 is out of 0~4");
    EXPECT_DEATH(mode.getDragStart()->getPointX(-1), "out of range->iIndex=-1 is out of 0~4");
    EXPECT_DEATH(mode.copyDragStartVertex(8, {0, 0}), "out of range->iIndex=8 is out of 0~8");
}

TEST(CanvasCore, SelectAreaIsNormalisedWhicheverCornerComesFirst)
{
    LayoutCore core;
    core.setSelectArea(0, 10, -20);
    core.setSelectArea(1, -30, 40);
    const KvTRect<int> a = core.GetSelectArea();
    core.setSelectArea(0, -30, 40);
    core.setSelectArea(1, 10, -20);
    EXPECT_EQ(core.GetSelectArea(), a);
    // The rectangle holds the left edge, the top edge with Y up, the width and the height: 10 -
    // (-30) = 40 wide and 40 - (-20) = 60 high.
    EXPECT_EQ(a, KvTRect<int>(-30, 40, 40, 60));
}

TEST(CanvasCore, SelectPathSkipsPointsCloserThanOneUnit)
{
    LayoutCore core;
    core.addSelectPath(5, 5);
    KvVector2 min, max;
    core.getSelectPathBound(min, max);
    EXPECT_EQ(min, KvVector2(5, 5));
    EXPECT_EQ(max, KvVector2(5, 5));
    // 5.9 is 0.9 from the last point and is dropped; 6 is exactly 1 away and is kept, so the limit
    // itself passes.
    core.addSelectPath(5.9f, 5);
    EXPECT_EQ(core.getSelectPath().size(), 1u);
    core.addSelectPath(6, 5);
    EXPECT_EQ(core.getSelectPath().size(), 2u);
    core.addSelectPath(2, 9);
    core.getSelectPathBound(min, max);
    EXPECT_EQ(min, KvVector2(2, 5));
    EXPECT_EQ(max, KvVector2(6, 9));
    core.clearSelectPath();
    EXPECT_TRUE(core.getSelectPath().empty());
    // An empty path still writes the bounds; otherwise max would keep the (6, 9) from the previous
    // call.
    core.getSelectPathBound(min, max);
    EXPECT_EQ(max, KvVector2(0, 0));
}

// OnEndPaint tells whether the time changed since OnBeginPaint. Such a change may have come too
// late for what was already drawn, so the flag stays set and the next paint clears it.
TEST(CanvasCore, TimeChangesDuringAPaintCarryOverToTheNextOne)
{
    LayoutCore core;
    core.OnChangeTime(3);
    EXPECT_TRUE(core.isTimeChanged());
    core.OnBeginPaint();
    EXPECT_FALSE(core.OnEndPaint()) << "a change before the paint is cleared by it";
    EXPECT_FALSE(core.isTimeChanged());

    core.OnBeginPaint();
    core.OnChangeTime(4);
    EXPECT_TRUE(core.OnEndPaint());
    EXPECT_TRUE(core.isTimeChanged()) << "still set for the next paint";
    core.OnBeginPaint();
    EXPECT_FALSE(core.OnEndPaint());
}

TEST(CanvasCore, ACursorChangeIsFetchedOnce)
{
    LayoutCore core;
    QCursor cursor;
    long custom = 9;
    // With no change pending the output arguments are left alone, which is why custom keeps its 9.
    EXPECT_FALSE(core.GetUpdateCursor(cursor, custom));
    EXPECT_EQ(custom, 9);
    core.SetCursor(QCursor(Qt::CrossCursor), 42);
    EXPECT_TRUE(core.GetUpdateCursor(cursor, custom));
    EXPECT_EQ(cursor.shape(), Qt::CrossCursor);
    EXPECT_EQ(custom, 42);
    EXPECT_FALSE(core.GetUpdateCursor(cursor, custom));
}

TEST(CanvasCore, ARepeatedInitialiseMakesNoSecondPanelOrCursors)
{
    // The count of live panels is compared with its starting value, since other panels may exist
    // already.
    const int before = LayoutOverlayUI::PlayCtrlPanel::alive();
    LayoutCore core;
    core.initialize();
    EXPECT_EQ(LayoutOverlayUI::PlayCtrlPanel::alive(), before + 1);
    // Without a GUI application there are no pixmaps, so no cursors either.
    const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(core.customCursorHandle(i) != 0, gui);
    // Values that differ from the defaults, to show that a second initialize() resets the
    // interaction state while keeping the one panel.
    core.GetMode().setDragState(LayoutValue::OperateMove);
    core.GetMode().setIKDepth(7);
    core.initialize();
    EXPECT_EQ(LayoutOverlayUI::PlayCtrlPanel::alive(), before + 1);
    EXPECT_EQ(core.GetMode().getDragState(), LayoutValue::OperateNone);
    EXPECT_EQ(core.GetMode().getIKDepth(), 3);
    // One call on the core has to reach both the overlay panel and the camera.
    core.setTargetScreeenSize(640, 480);
    EXPECT_EQ(core.GetOverlayPanel()->screenWidth(), 640);
    EXPECT_EQ(core.GetCamera().getParentWindowsWidth(), 640);
    core.destroy();
    EXPECT_EQ(LayoutOverlayUI::PlayCtrlPanel::alive(), before);
    EXPECT_EQ(core.customCursorHandle(0), 0);
}

// The core passes on the mode that results from the toggle, not the one asked for: the second
// identical change must leave the gizmo in classic mode too. setEditMode sets the mode without
// toggling.
TEST(CanvasCore, EditModeChangesReachTheGizmo)
{
    LayoutCore core;
    core.changeEditMode(LayoutValue::GUIModeGizmoSRT);
    EXPECT_EQ(core.GetGizmo().getEditMode(), LayoutValue::GUIModeGizmoSRT);
    core.changeEditMode(LayoutValue::GUIModeGizmoSRT);
    EXPECT_EQ(core.GetGizmo().getEditMode(), LayoutValue::GUIModeClassic);
    core.setEditMode(LayoutValue::GUIModeVertex);
    EXPECT_EQ(core.GetMode().getEditMode(), LayoutValue::GUIModeVertex);
    EXPECT_EQ(core.GetGizmo().getEditMode(), LayoutValue::GUIModeVertex);
}

TEST(CanvasCore, AWheelStepZoomsAboutThePointerWhileItIsInside)
{
    struct Row {
        int delta;
        bool inside;
        float zoom;
        bool positionMoves;
    };
    // Only the sign of the delta matters: 1 and 120 both go one table step up, from 1.0 to 1.5.
    // With the pointer outside, the zoom changes but the camera stays put.
    const Row rows[] = {
        {120, true, 1.5f, true},  {-120, true, 0.75f, true}, {0, true, 1.0f, false},
        {120, false, 1.5f, false}, {1, true, 1.5f, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.delta << " " << row.inside);
        LayoutCore core;
        core.setTargetScreeenSize(800, 600);
        core.GetCamera().ZoomSetup(100);
        core.GetCamera().setCameraPos(10, 20);
        core.setPointerInside(row.inside);
        const KvVector2 pointer{600, 100};
        core.setMousePosition(pointer);
        // At zoom 1 the pointer is over world (10 + 200, 20 + 200) = (210, 220). To keep that
        // point under it at zoom 1.5, the camera has to move to about (76.7, 86.7).
        const KvVector2 before = core.GetCamera().ScreenPosToWorldPos(pointer.x, pointer.y);
        core.recvMouseWheelEvent(row.delta, 0);
        EXPECT_FLOAT_EQ(core.GetCamera().getScaleValue(), row.zoom);
        EXPECT_EQ(!(core.GetCamera().getCameraPos() == KvVector2(10, 20)), row.positionMoves);
        if (row.inside) {
            const KvVector2 after = core.GetCamera().ScreenPosToWorldPos(pointer.x, pointer.y);
            EXPECT_NEAR(after.x, before.x, 1e-3f);
            EXPECT_NEAR(after.y, before.y, 1e-3f);
        }
        // Expected in each row, so even a wheel event with delta 0 asks for a redraw.
        EXPECT_TRUE(core.isRedrawRequested());
    }
    LayoutCore core;
    core.GetMode().setDragState(LayoutValue::OperateHandScroll);
    core.recvMouseWheelEvent(120, 0);
    EXPECT_FLOAT_EQ(core.GetCamera().getScaleValue(), 1.0f) << "no zoom while panning";
}

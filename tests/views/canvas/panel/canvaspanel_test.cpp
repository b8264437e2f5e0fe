#include <GL/glew.h>

// The canvas panel shown for real: a 320 x 320 animation with a red 64 x 64 block at the
// origin, the view 800 x 600 at 100 %, read back from its frame buffer after each paint.
// Set KV_WRITE_GOLDENS=1 to write the reviewed picture anew (then look at it).
#include "../canvasmodel.h"
#include "../../../gui/widgets/dragtest.h"

#include "edit/controllers/controller.h"
#include "foundation/log/log.h"
#include "support/loglines.h"
#include "gui/commands/gui.h"
#include "gui/widgets/dragpayload.h"
#include "model/anim/animation.h"
#include "model/anim/partanime.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/image/image.h"
#include "model/mime/mimetype.h"
#include "model/options/option.h"
#include "model/part/model.h"
#include "model/project/project.h"
#include "playback/animecontroller.h"
#include "playback/ik/ccdik.h"
#include "playback/mesh/meshpart.h"
#include "playback/opengl/glstatecache.h"
#include "playback/opengl/opengl.h"
#include "playback/shader/openglshader.h"
#include "playback/shader/shadermng.h"
#include "playback/state/partgather.h"
#include "playback/state/partstate.h"
#include "views/canvas/canvasviewport.h"
#include "views/canvas/layoutcoreholder.h"
#include "views/canvas/layoutgadget.h"
#include "views/canvas/layoutoverlayui.h"
#include "edit/controllers/modelcontroller.h"
#include "model/project/project.h"
#include "playback/overlay/calcfps.h"
#include "playback/overlay/openglfont.h"
#include "playback/text/fonttexturemng.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QMimeData>
#include <QScreen>
#include <QDir>
#include <QFontDatabase>
#include <QSignalSpy>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The solver's three hooks do nothing; the link routes the canvas's calls to them through
// these counters (see CMakeLists.txt).
namespace {
struct SolverHookCalls {
    int inits = 0;
    int draws = 0;
    std::vector<std::pair<int, int>> presses;
};
SolverHookCalls gSolverHooks;
} // namespace

extern "C" {
void __real__Z23SolveJacobian_Test_Initv();
void __real__Z23SolveJacobian_Test_Drawv();
void __real__Z25SolveJacobian_Test_Solverii(int x, int y);
void __wrap__Z23SolveJacobian_Test_Initv()
{
    ++gSolverHooks.inits;
    __real__Z23SolveJacobian_Test_Initv();
}
void __wrap__Z23SolveJacobian_Test_Drawv()
{
    ++gSolverHooks.draws;
    __real__Z23SolveJacobian_Test_Drawv();
}
void __wrap__Z25SolveJacobian_Test_Solverii(int x, int y)
{
    gSolverHooks.presses.emplace_back(x, y);
    __real__Z25SolveJacobian_Test_Solverii(x, y);
}
}

namespace {

using K = KvAttributeKind;

// Counts the paints the view receives.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

// Every tool group floating over the view, so that no tool bar row takes the view's height:
// the panel's 808 x 608 leave the view its 800 x 600.
struct FloatingToolGroups {
    FloatingToolGroups() : kept(settings().floatingTool)
    {
        for (const char* name : {"edit", "zoom", "guide", "align", "view", "lock", "weight", "settings"})
            settings().floatingTool[name].expanded = false;
    }
    ~FloatingToolGroups() { settings().floatingTool = kept; }
    static KvLayoutViewSettings& settings() { return KvOption::getInstance()->layoutViewSettings; }
    std::map<std::string, KvFloatingToolSettings> kept;
};

class CanvasPanel : public ::testing::Test {
protected:
    CanvasPanel()
    {
        KvGUI::InitCursors();
        // A solid red picture for the block's cell.
        const std::string dir = kvtest::makeTempDir("red");
        QImage red(64, 64, QImage::Format_RGBA8888);
        red.fill(QColor(255, 0, 0));
        red.save(QString::fromStdString(dir + "/red.png"));
        image->filePath = dir + "/red.png";
        image->load();
        map->filePath = "red.kvce";
        map->setImage(image);
        cell = new KvCell;
        cell->setName("red");
        cell->pos = KvPoint2(0, 0);
        cell->size = KvPoint2(64, 64);
        cell->pivot = KvVector2(0, 0);
        map->addCell(cell);
        cell->calcUvs();

        // An animation of the fixture pack where only the block and a runner are keyed.
        animation = pack.pack->createAnimeNonUndo("canvas", true, false);
        animation->settings.frameCount = 40;
        animation->settings.endFrame = 39;
        block = addPart("block");
        key(block, K::CELL, 0, KvCellAnime(cell));
        key(block, K::HIDE, 0, false);
        key(block, K::POSX, 0, 0.0f);
        key(block, K::POSY, 0, 0.0f);

        // The real pointer off the panel, wherever the programs before left it: a zoom keeps
        // the point under a pointer inside the view.
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
        // The panel in its dock, as the main window places it.
        dock->setWindowTitle(QStringLiteral("Layout"));
        dock->resize(808, 608);
        panel = std::make_unique<LayoutGadget>(dock.get());
        panel->resize(808, 608);
        dock->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dock.get()));
        gController.SetCurrentAnimation(animation);
        // Another pack's animation makes the root current; the tests start with no part, as
        // after a click on empty canvas.
        gController.SetCurrentPart(nullptr, -1, false);
        panel->core().GetCamera().ZoomSetup(100);
        panel->view()->installEventFilter(&counter);
        QApplication::processEvents();
    }
    ~CanvasPanel() override
    {
        panel.reset();
        if (KvAnimeController* c = gAnimeController.load()) {
            c->stop();
            c->change(nullptr);
        }
    }

    KvPart* addPart(const char* name)
    {
        auto* part = new KvPart;
        part->setName(name);
        part->type = KvPartType::normal;
        pack.pack->model()->addPart(nullptr, part, KvNodeOffset::cbtm);
        return part;
    }
    template <class T> void key(KvPart* part, K kind, int frame, const T& v)
    {
        KvTAttrValue<T> value(v);
        animation->createPartAnime(part, -1)->addKeyframeNonUndo(kind, frame, &value);
    }
    // A part showing the red cell at (x, y) from frame 0.
    KvPart* addRedPart(const char* name, float x, float y)
    {
        KvPart* part = addPart(name);
        key(part, K::CELL, 0, KvCellAnime(cell));
        key(part, K::HIDE, 0, false);
        key(part, K::POSX, 0, x);
        key(part, K::POSY, 0, y);
        return part;
    }
    float keyAt(K kind) const
    {
        const KvKeyframe* k = animation->anime(block)->keyframe(kind, 0);
        return k ? edittest::decimalOf(k) : -9999.0f;
    }
    QImage shot()
    {
        return panel->view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    }
    // A read-back with parts gathered or each drawn alone, and the gathered draws and quads
    // it took; gathering is on again afterwards.
    QImage shotGathering(bool on, KvGatherCounts* made = nullptr)
    {
        KvGlState().setGathering(on);
        const KvGatherCounts before = KvGatheredCounts();
        QImage image = shot();
        const KvGatherCounts after = KvGatheredCounts();
        KvGlState().setGathering(true);
        if (made)
            *made = {after.draws - before.draws, after.quads - before.quads};
        return image;
    }
    QWidget* view() const { return panel->view(); }
    // The real pointer moves and its event comes when it comes; the same move is handed to
    // the view at once, so what follows sees the pointer there.
    void pointAt(QPoint at)
    {
        QTest::mouseMove(view(), at);
        QMouseEvent move(QEvent::MouseMove, QPointF(at), view()->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view(), &move);
    }

    // The centre of the red block in a read-back: of the rows and columns with at least 30
    // red pixels (the rotation handle's circle has fewer, the white focus frame may cover
    // the block's edges); (-1, -1) when there are none.
    static QPoint redCentre(const QImage& image)
    {
        std::vector<int> rows(image.height()), columns(image.width());
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == qRgb(255, 0, 0))
                    ++rows[y], ++columns[x];
        auto span = [](const std::vector<int>& counts) {
            int first = -1, last = -1;
            for (int i = 0; i < static_cast<int>(counts.size()); ++i)
                if (counts[i] >= 30)
                    last = i, first = first < 0 ? i : first;
            return first < 0 ? -1 : (first + last + 1) / 2;
        };
        return {span(columns), span(rows)};
    }
    static int redPixels(const QImage& image, const QRect& area)
    {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += image.pixel(x, y) == qRgb(255, 0, 0);
        return n;
    }
    static bool near(QPoint a, QPoint b) { return (a - b).manhattanLength() <= 1; }

    void drag(QPoint from, QPoint by, Qt::MouseButton button = Qt::LeftButton,
              Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mousePress(view(), button, modifiers, from);
        QTest::mouseMove(view(), from + QPoint(5, 0));
        QTest::mouseMove(view(), from + QPoint(5, 0) + by);
        QTest::mouseRelease(view(), button, modifiers, from + QPoint(5, 0) + by);
    }

    kvtest::HookScope<LayoutGadget::GLInitHook, LayoutGadget::GLInitHook> glInit{
        &LayoutGadget::setGLInitHook, [] { KvOpenGL::getInstance().initGlew(); }};
    kvtest::HookScope<LayoutCore::OpenGLReady, LayoutCore::OpenGLReady> glReady{
        &LayoutCore::setOpenGLReadyHook, [] { return true; }};
    FloatingToolGroups floatingGroups;
    canvastest::TimeLinePort port;
    kvtest::HookScope<KvEditorViewPort*, KvEditorViewPort*> views{&KvSetEditorViewPort, &port};
    // Goes after the project, so that no project takes part in releasing the image.
    struct RedMap {
        ~RedMap()
        {
            map->setImage(nullptr);
            delete map;
            delete image;
        }
        KvImage* image = new KvImage;
        KvCellMap* map = new KvCellMap;
    } red;
    // A second picture for the tests that draw two textures, released as the first.
    RedMap second;
    KvImage* image = red.image;
    KvCellMap* map = red.map;
    edittest::EditScope scope;
    edittest::CurrentPack pack;
    KvCell* cell = nullptr;
    KvAnimation* animation = nullptr;
    KvPart* block = nullptr;
    std::unique_ptr<QWidget> dock{new QWidget};
    std::unique_ptr<LayoutGadget> panel;
    PaintCounter counter;
};

} // namespace

TEST_F(CanvasPanel, ADragMovesThePartAsOneUndoStepByTheScreenMovementOverTheZoom)
{
    ASSERT_TRUE(pack.loaded);
    const QImage before = shot();
    ASSERT_EQ(before.size(), QSize(800, 600));
    // Centred pivot at the origin, the camera on the origin: the block on the view's centre.
    EXPECT_TRUE(near(redCentre(before), {400, 300}));
    const size_t steps = pack.buffer()->undoStack().size();

    drag({400, 300}, {40, -30});
    EXPECT_FLOAT_EQ(keyAt(K::POSX), 40);
    EXPECT_FLOAT_EQ(keyAt(K::POSY), 30);
    EXPECT_EQ(pack.buffer()->undoStack().size(), steps + 1);
    EXPECT_TRUE(near(redCentre(shot()), {440, 270}));

    ASSERT_TRUE(pack.buffer()->undo());
    EXPECT_FLOAT_EQ(keyAt(K::POSX), 0);
    EXPECT_FLOAT_EQ(keyAt(K::POSY), 0);
    EXPECT_TRUE(near(redCentre(shot()), {400, 300}));
}

// Sizes and pointer positions are logical and the frame buffer physical: at a device pixel
// ratio r (2 when run with QT_SCALE_FACTOR=2) the read-back is r times the view's size, the
// 64-pixel block covers 64 r pixels, and a drag of (+40, -30) logical pixels still moves it
// by 40 and 30 canvas pixels, 40 r and 30 r in the read-back.
TEST_F(CanvasPanel, SizesAndPointerPositionsAreLogicalAndTheFrameBufferPhysical)
{
    ASSERT_TRUE(pack.loaded);
    const qreal ratio = view()->devicePixelRatioF();
    const int r = static_cast<int>(ratio);
    ASSERT_EQ(ratio, r) << "a whole ratio";
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == QStringLiteral("2")) {
        ASSERT_EQ(r, 2) << "the screen really scaled";
    }
    EXPECT_EQ(view()->size(), QSize(800, 600));
    const QImage before = shot();
    ASSERT_EQ(before.size(), QSize(800 * r, 600 * r));
    // The block's columns: those with at least 30 red pixels (the grid's dots cross it).
    int columns = 0;
    for (int x = 0; x < before.width(); ++x)
        columns += redPixels(before, QRect(x, 0, 1, before.height())) >= 30;
    EXPECT_EQ(columns, 64 * r);
    EXPECT_TRUE(near(redCentre(before), {400 * r, 300 * r}));

    drag({400, 300}, {40, -30});
    EXPECT_FLOAT_EQ(keyAt(K::POSX), 40);
    EXPECT_FLOAT_EQ(keyAt(K::POSY), 30);
    const QImage after = shot();
    EXPECT_TRUE(near(redCentre(after), {440 * r, 270 * r})) << redCentre(after).x() << ","
                                                           << redCentre(after).y();
}

// Two steps out: 75 %, then 50 %; the same screen drag moves the part twice as far.
TEST_F(CanvasPanel, AtHalfZoomTheSameScreenDragMovesThePartTwiceAsFar)
{
    ASSERT_TRUE(pack.loaded);
    shot();
    panel->callOperation("ZoomOut");
    EXPECT_FLOAT_EQ(static_cast<float>(panel->core().GetCamera().getZoomScale()), 0.75f);
    panel->callOperation("ZoomOut");
    EXPECT_FLOAT_EQ(static_cast<float>(panel->core().GetCamera().getZoomScale()), 0.5f);
    shot();
    drag({400, 300}, {40, -30});
    EXPECT_FLOAT_EQ(keyAt(K::POSX), 80);
    EXPECT_FLOAT_EQ(keyAt(K::POSY), 60);
}

TEST_F(CanvasPanel, APressOnEmptySpaceDragsAnAreaThatSelectsThePartsInsideTheFirstCurrent)
{
    ASSERT_TRUE(pack.loaded);
    KvPart* second = addPart("second");
    KvPart* third = addPart("third");
    for (auto [part, x] : {std::pair{second, 100.0f}, std::pair{third, 200.0f}}) {
        key(part, K::CELL, 0, KvCellAnime(cell));
        key(part, K::HIDE, 0, false);
        key(part, K::POSX, 0, x);
        key(part, K::POSY, 0, 0.0f);
    }
    gController.SetCurrentAnimation(animation);
    shot();
    // From empty space right of the block to below the third part (screen y downwards): the
    // block and the root at the origin stay out.
    drag({460, 250}, {185, 100});
    EXPECT_EQ(panel->core().GetSelecter().selectedParts, (std::list<KvPart*>{second, third}));
    EXPECT_EQ(panel->core().GetCurrentPart(), second);

    // A middle drag pans the camera and writes nothing.
    const size_t steps = pack.buffer()->undoStack().size();
    drag({600, 100}, {40, -30}, Qt::MiddleButton);
    EXPECT_FLOAT_EQ(panel->core().GetCamera().getCameraPos().x, -40);
    EXPECT_FLOAT_EQ(panel->core().GetCamera().getCameraPos().y, -30);
    EXPECT_EQ(pack.buffer()->undoStack().size(), steps);
    // The block shows 40 px right and 30 px up (the second part begins 68 px right of it).
    EXPECT_TRUE(near(redCentre(shot().copy(380, 200, 120, 140)) + QPoint(380, 200), {440, 270}));
}

TEST_F(CanvasPanel, TheBackgroundFollowsTheModeAndIsBlackWithoutAProject)
{
    ASSERT_TRUE(pack.loaded);
    EXPECT_EQ(shot().pixel(20, 580), qRgb(96, 96, 96));
    pack.project->setSetupmode(true);
    EXPECT_EQ(shot().pixel(20, 580), qRgb(96, 32, 32));
    pack.project->setSetupmode(false);
    gController.SetCurrentProject(nullptr, true);
    const QImage black = shot();
    EXPECT_EQ(black.pixel(20, 580), qRgb(0, 0, 0));
    EXPECT_EQ(black.pixel(400, 300), qRgb(0, 0, 0));
}

TEST_F(CanvasPanel, AWheelStepZoomsAboutThePointerAndTheTitleShowsTheZoom)
{
    ASSERT_TRUE(pack.loaded);
    shot();
    QEnterEvent enter(QPointF(500, 200), QPointF(500, 200), view()->mapToGlobal(QPointF(500, 200)));
    QApplication::sendEvent(view(), &enter);
    pointAt({500, 200});
    LayoutCamera& camera = panel->core().GetCamera();
    const KvVector2 under = camera.ScreenPosToWorldPos(500, 200);
    // Half steps add up: the first changes nothing, the second makes one step.
    for (int i = 0; i < 2; ++i) {
        QWheelEvent wheel(QPointF(500, 200), view()->mapToGlobal(QPointF(500, 200)), QPoint(),
                          QPoint(0, 60), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view(), &wheel);
        EXPECT_FLOAT_EQ(static_cast<float>(camera.getZoomScale()), i == 0 ? 1.0f : 1.5f);
    }
    const KvVector2 after = camera.ScreenPosToWorldPos(500, 200);
    EXPECT_NEAR(after.x, under.x, 1e-3);
    EXPECT_NEAR(after.y, under.y, 1e-3);
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Layout - (150%) 320 x 320"));
}

TEST_F(CanvasPanel, TheTickerPaintsOnlyWhenAskedOrPlayingAndNeverWhileHidden)
{
    ASSERT_TRUE(pack.loaded);
    EXPECT_EQ(gAnimeController.load()->anime(), animation);
    EXPECT_EQ(panel->core().GetCurrentAnimation(), animation);
    QTRY_VERIFY(!panel->isRenderPending() && !panel->core().isRedrawRequested());
    QTest::qWait(100);
    counter.paints = 0;
    QTest::qWait(200);
    EXPECT_EQ(counter.paints, 0);

    panel->core().requestUpdateGL();
    QTRY_COMPARE(counter.paints, 1);
    QTest::qWait(200);
    EXPECT_EQ(counter.paints, 1);

    panel->hide();
    counter.paints = 0;
    panel->core().requestUpdateGL();
    QTest::qWait(200);
    EXPECT_EQ(counter.paints, 0);
    panel->show();
    QTRY_VERIFY(counter.paints >= 1);
}

// The solver's hooks run where the canvas sets itself up, draws its front layer and takes a
// press, the press with the pointer's place.
TEST_F(CanvasPanel, TheSolverHooksRunAtSetUpFrontLayerAndPress)
{
    ASSERT_TRUE(pack.loaded);
    const int inits = gSolverHooks.inits;
    { LayoutGadget another(dock.get()); }
    EXPECT_GT(gSolverHooks.inits, inits);

    const int draws = gSolverHooks.draws;
    (void)shot();
    EXPECT_GT(gSolverHooks.draws, draws);

    gSolverHooks.presses.clear();
    QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, {123, 77});
    QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, {123, 77});
    EXPECT_EQ(gSolverHooks.presses, (std::vector<std::pair<int, int>>{{123, 77}}));
}

TEST_F(CanvasPanel, PlaybackAdvancesTheFrameAndTheCanvasShowsAKeyedPartMove)
{
    ASSERT_TRUE(pack.loaded);
    key(block, K::POSX, 39, 390.0f);
    gController.SetCurrentAnimation(animation);
    KvAnimeController* controller = gAnimeController.load();
    const QImage first = shot();
    const float start = controller->currentFrame();
    ASSERT_TRUE(panel->callOperation("TogglePlayStateAnime"));
    EXPECT_TRUE(controller->isPlaying());
    QTRY_VERIFY(controller->currentFrame() >= start + 2);
    EXPECT_GT(counter.paints, 0);
    EXPECT_NE(shot(), first);
    panel->callOperation("TogglePlayStateAnime");
    EXPECT_FALSE(controller->isPlaying());
}

// The focus frame, its corner and edge grips, the pivot square and the rotation handle's
// red circle 68 px right of the pivot; holding Control hides the rotation handle.
TEST_F(CanvasPanel, TheSelectedPartShowsItsFocusFrameAndRotationHandleButNotWhileControlIsHeld)
{
    ASSERT_TRUE(pack.loaded);
    shot();
    QTest::mouseClick(view(), Qt::LeftButton, {}, {400, 300});
    ASSERT_EQ(panel->core().GetCurrentPart(), block);
    const QImage frame = shot();
    const QImage region = frame.copy(356, 256, 136, 88);
    const std::string golden = kvtest::fixture("views/canvas/golden/focus_frame.png");
    if (std::getenv("KV_WRITE_GOLDENS")) {
        QDir().mkpath(QString::fromStdString(kvtest::fixture("views/canvas/golden")));
        region.save(QString::fromStdString(golden));
        GTEST_SKIP() << "wrote " << golden;
    }
    const QImage expected =
        QImage(QString::fromStdString(golden)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull()) << golden;
    // Exact: lines and circles without smoothing draw the same pixels on Mesa's llvmpipe.
    EXPECT_EQ(region, expected);
    // The circle's pixels, right of the block, and the frame's white top edge.
    EXPECT_GE(redPixels(frame, QRect(455, 286, 28, 29)), 20);
    EXPECT_EQ(frame.pixel(400, 268), qRgb(255, 255, 255));

    QTest::keyPress(view(), Qt::Key_Control, Qt::ControlModifier);
    const QImage held = shot();
    EXPECT_EQ(redPixels(held, QRect(455, 286, 28, 29)), 0);
    EXPECT_EQ(held.pixel(400, 268), qRgb(255, 255, 255));
    QTest::keyRelease(view(), Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(shot().copy(356, 256, 136, 88), expected);
}

// The rotation handle lies 68 pixels right of the block's pivot; turning it shows the block
// turned before the release, which writes the rotation.
TEST_F(CanvasPanel, ARotationDragShowsThePartTurnedBeforeTheReleaseWritesIt)
{
    ASSERT_TRUE(pack.loaded);
    shot();
    QTest::mouseClick(view(), Qt::LeftButton, {}, {400, 300});
    ASSERT_EQ(panel->core().GetCurrentPart(), block);
    shot();
    auto around = [](double degrees) {
        const double r = degrees * 3.14159265358979 / 180;
        return QPoint(int(std::lround(400 + 68 * std::cos(r))), int(std::lround(300 - 68 * std::sin(r))));
    };
    const QRect above(385, 255, 30, 10); // above the unturned block's top edge at 268
    EXPECT_EQ(redPixels(shot(), above), 0);
    QTest::mousePress(view(), Qt::LeftButton, {}, around(0));
    QTest::mouseMove(view(), around(6));
    QTest::mouseMove(view(), around(26));
    QTest::mouseMove(view(), around(46));
    EXPECT_GE(redPixels(shot(), above), 30) << "a corner turned up into it";
    EXPECT_EQ(keyAt(K::ROTZ), -9999.0f) << "no key yet";
    QTest::mouseRelease(view(), Qt::LeftButton, {}, around(46));
    EXPECT_NEAR(keyAt(K::ROTZ), 40, 1.0f);
    EXPECT_GE(redPixels(shot(), above), 30);
}

TEST_F(CanvasPanel, AMoveDragShowsThePartMovedBeforeTheReleaseWritesIt)
{
    ASSERT_TRUE(pack.loaded);
    shot();
    QTest::mouseClick(view(), Qt::LeftButton, {}, {400, 300});
    ASSERT_EQ(panel->core().GetCurrentPart(), block);
    ASSERT_TRUE(panel->core().GetMode().isParentalRelation());
    // Right of the unmoved block and below its rotation handle.
    const QRect right(480, 316, 20, 12);
    EXPECT_EQ(redPixels(shot(), right), 0);
    QTest::mousePress(view(), Qt::LeftButton, {}, {400, 300});
    for (int x : {410, 450, 500})
        QTest::mouseMove(view(), {x, 300});
    EXPECT_GE(redPixels(shot(), right), 200) << "the block moved into it";
    EXPECT_EQ(keyAt(K::POSX), 0.0f) << "no change written yet";
    QTest::mouseRelease(view(), Qt::LeftButton, {}, {500, 300});
    // Measured from where the pointer left the dead zone.
    EXPECT_NEAR(keyAt(K::POSX), 90, 1.0f);
    EXPECT_GE(redPixels(shot(), right), 200);
}

// X11 repeats a held key as a release and a press each time; only the last release is real.
// Equal parts over one another, turned, scaled, at fractional places and half seen: drawn
// together the canvas shows the very pixels it shows with every part drawn alone. Where the
// view's context holds the programs built at the first draw (the test run on its own, as
// CTest runs it) the parts really are drawn together, several to a call.
TEST_F(CanvasPanel, EqualPartsDrawnTogetherShowThePixelsOfPartsDrawnAlone)
{
    ASSERT_TRUE(pack.loaded);
    for (int i = 0; i < 12; ++i) {
        KvPart* part = addRedPart(("p" + std::to_string(i)).c_str(), float(i) * 13.37f - 80.5f,
                                  float(i % 4) * 17.61f - 30.25f);
        key(part, K::ROTZ, 0, float(i * 29 % 360) + 0.3f);
        key(part, K::SCLX, 0, 0.45f + float(i % 5) * 0.17f);
        key(part, K::SCLY, 0, 0.6f + float(i % 3) * 0.21f);
        key(part, K::ALPH, 0, 0.35f + float(i % 6) * 0.1f);
    }
    gController.SetCurrentAnimation(animation);
    gController.SetCurrentPart(nullptr, -1, false);
    const QImage first = shotGathering(false);

    panel->view()->makeCurrent();
    const bool programsHere =
        glIsProgram(KvShaderMng::GetSelf()->GetDefaultProgramObject()->handle()) == GL_TRUE;
    panel->view()->doneCurrent();
    KvGatherCounts made;
    const QImage together = shotGathering(true, &made);
    const QImage alone = shotGathering(false);
    EXPECT_GT(redPixels(alone, QRect(0, 0, 800, 600)), 2000);
    EXPECT_TRUE(together == alone);
    EXPECT_TRUE(first == alone);
    if (programsHere) {
        EXPECT_GT(made.draws, 0u);
        EXPECT_LT(made.draws, made.quads);
    }
}

// A varied scene on the zoomed and panned canvas: runs of equal parts of two textures (one
// with soft edges) and two blends, a soft mask between equal parts that sends its draw to the
// alpha buffer and back. Drawn together it shows the pixels of every part drawn alone, with
// fewer calls than parts; drawn alone nothing is gathered.
TEST_F(CanvasPanel, AVariedSceneZoomedAndPannedShowsThePixelsOfPartsDrawnAlone)
{
    ASSERT_TRUE(pack.loaded);
    KvOption* option = KvOption::getInstance();
    struct MaskDisp {
        explicit MaskDisp(KvOption* o) : option(o), kept(o->layoutViewSettings.maskDisp)
        {
            option->layoutViewSettings.maskDisp = true;
        }
        ~MaskDisp() { option->layoutViewSettings.maskDisp = kept; }
        KvOption* option;
        bool kept;
    } maskDisp(option);
    // The second texture: a gradient of colour and alpha, sampled at fractional places.
    const std::string dir = kvtest::makeTempDir("ramp");
    QImage ramp(48, 40, QImage::Format_RGBA8888);
    for (int y = 0; y < ramp.height(); ++y)
        for (int x = 0; x < ramp.width(); ++x)
            ramp.setPixelColor(x, y, QColor(x * 5, 255 - y * 6, (x * y) % 256, 40 + x * 4));
    ramp.save(QString::fromStdString(dir + "/ramp.png"));
    RedMap& rampMap = second;
    rampMap.image->filePath = dir + "/ramp.png";
    rampMap.image->load();
    rampMap.map->filePath = "ramp.kvce";
    rampMap.map->setImage(rampMap.image);
    auto* rampCell = new KvCell;
    rampCell->setName("ramp");
    rampCell->pos = KvPoint2(0, 0);
    rampCell->size = KvPoint2(48, 40);
    rampCell->pivot = KvVector2(0, 0);
    rampMap.map->addCell(rampCell);
    rampCell->calcUvs();

    struct Run {
        const char* name;
        KvCell* cell;
        KvBlendType blend;
        int parts;
    };
    const Run runs[] = {{"red", cell, KvBlendType::mix, 5},
                        {"rampA", rampCell, KvBlendType::mix, 3},
                        {"mask", nullptr, KvBlendType::mix, 1},
                        {"rampB", rampCell, KvBlendType::mix, 4},
                        {"add", cell, KvBlendType::add, 4}};
    int n = 0;
    KvPart* soft = nullptr;
    for (const Run& run : runs) {
        for (int i = 0; i < run.parts; ++i, ++n) {
            KvPart* part = addPart((std::string(run.name) + std::to_string(i)).c_str());
            key(part, K::HIDE, 0, false);
            key(part, K::POSX, 0, float(n) * 11.3f - 95.5f);
            key(part, K::POSY, 0, float(n % 5) * 19.7f - 41.25f);
            key(part, K::ROTZ, 0, float(n * 37 % 360) + 0.7f);
            key(part, K::SCLX, 0, 0.5f + float(n % 4) * 0.23f);
            key(part, K::SCLY, 0, 0.55f + float(n % 3) * 0.19f);
            key(part, K::ALPH, 0, 0.4f + float(n % 5) * 0.12f);
            part->alphaBlendType = run.blend;
            if (run.cell) {
                key(part, K::CELL, 0, KvCellAnime(run.cell));
            } else {
                part->type = KvPartType::mask;
                part->maskParams.isSoftMask = true;
                soft = part;
            }
        }
    }
    gController.SetCurrentAnimation(animation);
    gController.SetCurrentPart(nullptr, -1, false);
    // Zoomed in by the canvas's own steps, and panned with the middle button.
    panel->callOperation("ZoomIn");
    panel->callOperation("ZoomIn");
    ASSERT_GT(panel->core().GetCamera().getZoomScale(), 1.0);
    shot();
    const KvVector2 before = panel->core().GetCamera().getCameraPos();
    drag({400, 300}, {-37, 23}, Qt::MiddleButton);
    ASSERT_NE(panel->core().GetCamera().getCameraPos(), before);

    KvGatherCounts off, on;
    const QImage alone = shotGathering(false, &off);
    const QImage together = shotGathering(true, &on);
    const QImage aloneAgain = shotGathering(false);

    KvAnimeState* state = gAnimeController.load()->animeState();
    ASSERT_TRUE(state && soft);
    EXPECT_TRUE(state->partState(soft)->toAlphaBuffer);
    EXPECT_GT(redPixels(alone, QRect(0, 0, 800, 600)), 500);
    EXPECT_TRUE(alone == aloneAgain);
    EXPECT_TRUE(together == alone);
    EXPECT_EQ(off.draws, 0u);
    EXPECT_EQ(off.quads, 0u);
    // The block and the 16 cell parts are gathered in runs: the opaque block (blended as
    // opaque), the red mix parts, each ramp run on its side of the mask, the add parts.
    EXPECT_EQ(on.quads, 17u);
    EXPECT_EQ(on.draws, 5u);
}

TEST_F(CanvasPanel, AHeldArrowKeyNudgesEveryRepeatAndIsOneUndoStep)
{
    ASSERT_TRUE(pack.loaded);
    shot();
    QTest::mouseClick(view(), Qt::LeftButton, {}, {400, 300});
    ASSERT_EQ(panel->core().GetCurrentPart(), block);
    const size_t steps = pack.buffer()->undoStack().size();
    auto send = [&](QEvent::Type type, bool repeat) {
        QKeyEvent event(type, Qt::Key_Right, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(view(), &event);
    };
    send(QEvent::KeyPress, false);
    for (int i = 0; i < 3; ++i) {
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
    }
    EXPECT_EQ(pack.buffer()->undoStack().size(), steps) << "the run is still going";
    send(QEvent::KeyRelease, false);
    EXPECT_FLOAT_EQ(keyAt(K::POSX), 4);
    EXPECT_EQ(pack.buffer()->undoStack().size(), steps + 1);
    EXPECT_TRUE(near(redCentre(shot()), {404, 300}));
}

// ---- rulers, guidelines and the gizmo

namespace {

// A colour drawn at alpha a over a background pixel.
QRgb over(QRgb back, QColor c, double a)
{
    auto mix = [a](int b, int f) { return int(std::lround(b * (1 - a) + f * a)); };
    return qRgb(mix(qRed(back), c.red()), mix(qGreen(back), c.green()), mix(qBlue(back), c.blue()));
}
bool close(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 1 && std::abs(qGreen(a) - qGreen(b)) <= 1 &&
           std::abs(qBlue(a) - qBlue(b)) <= 1;
}
int countOf(const QImage& image, const QRect& area, QRgb colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

class CanvasOverlays : public CanvasPanel {
protected:
    void guideline(int lineType, int dispType, int position, KvTColor<unsigned char> colour)
    {
        auto* p = new KvGuidelineParam;
        p->lineType = lineType;
        p->dispType = dispType;
        p->position = position;
        p->color = colour;
        animation->guidelines.push_back(p);
    }
    // The picture checked in, or written anew with KV_WRITE_GOLDENS=1 (then looked at).
    void compareGolden(const QImage& region, const char* name)
    {
        const std::string golden = kvtest::fixture(std::string("views/canvas/golden/") + name);
        if (std::getenv("KV_WRITE_GOLDENS")) {
            QDir().mkpath(QString::fromStdString(kvtest::fixture("views/canvas/golden")));
            region.save(QString::fromStdString(golden));
            GTEST_SKIP() << "wrote " << golden;
        }
        const QImage expected =
            QImage(QString::fromStdString(golden)).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(expected.isNull()) << golden;
        EXPECT_EQ(region, expected) << name;
    }
    canvastest::ViewSettingsScope options;
};

} // namespace

// ---- the play panel over the canvas (800 x 600: the bottom frames dock at y 600, the
// frame-rate frame at the top; closed, only the tabs show)

namespace {

using Panel = LayoutOverlayUI::PlayCtrlPanel;

class CanvasPlayPanel : public CanvasOverlays {
protected:
    Panel* ui() const { return panel->core().GetOverlayPanel(); }
    static QPoint centre(const KvOpenGLUI::Control* c)
    {
        return {int(c->absolutePosition.x + c->size.x / 2), int(c->absolutePosition.y + c->size.y / 2)};
    }
    void click(QPoint at) { QTest::mouseClick(view(), Qt::LeftButton, {}, at); }
    // The play frame open, laid out by a paint.
    void openPlayFrame()
    {
        shot();
        if (!ui()->playFrame()->visible)
            click(centre(ui()->tab(Panel::IdPlayTab)));
        shot();
    }
    KvAnimeController* player() const { return gAnimeController.load(); }
};

} // namespace

// Closed, each frame docks off its edge and leaves its tab; a click on the tab opens it in
// its colours over the canvas, a second closes it, and the option follows each time.
TEST_F(CanvasPlayPanel, EachTabOpensAndClosesItsFrameAndItsOptionFollows)
{
    ASSERT_TRUE(pack.loaded);
    const QImage closed = shot();
    KvLayoutViewSettings& view = options.settings();
    struct Case {
        int tab;
        bool KvLayoutViewSettings::*option;
        KvOpenGLUI::Frame* frame;
        QPoint closedTab, openTab, inside; // inside: clear of the grid lines and controls
    } cases[] = {
        {Panel::IdPlayTab, &KvLayoutViewSettings::timeTabOn, ui()->playFrame(), {385, 592}, {385, 552}, {570, 590}},
        {Panel::IdInfoTab, &KvLayoutViewSettings::infoTabOn, ui()->infoFrame(), {65, 592}, {65, 534}, {315, 590}},
        {Panel::IdFpsTab, &KvLayoutViewSettings::fpsTabOn, ui()->fpsFrame(), {65, 6}, {65, 66}, {300, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        ASSERT_FALSE(view.*c.option);
        EXPECT_EQ(centre(ui()->tab(c.tab)), c.closedTab);
        click(c.closedTab);
        EXPECT_TRUE(c.frame->visible);
        EXPECT_TRUE(view.*c.option);
        const QImage open = shot();
        EXPECT_EQ(centre(ui()->tab(c.tab)), c.openTab);
        // The frame's fill, 0.2 grey at 0.7, over what was there.
        EXPECT_TRUE(close(open.pixel(c.inside), over(closed.pixel(c.inside), QColor(51, 51, 51), 0.7)))
            << std::hex << open.pixel(c.inside);
        click(c.openTab);
        EXPECT_FALSE(c.frame->visible);
        EXPECT_FALSE(view.*c.option);
        EXPECT_EQ(shot().pixel(c.inside), closed.pixel(c.inside));
    }

    // The frame-rate frame moves its tab and the mode button with it.
    const KvOpenGLUI::Button* fpsTab = ui()->tab(Panel::IdFpsTab);
    const auto* mode = ui()->setupModeButton();
    EXPECT_EQ(fpsTab->position.y, -2);
    EXPECT_EQ(mode->position.y, 14);
    click(centre(fpsTab));
    EXPECT_EQ(fpsTab->position.y, 58);
    EXPECT_EQ(mode->position.y, 74);
    shot();
    EXPECT_EQ(mode->absolutePosition.y, 74);
    click({65, 66});
    EXPECT_EQ(fpsTab->position.y, -2);
    EXPECT_EQ(mode->position.y, 14);

    // A new panel opens what the options say.
    for (const bool on : {true, false}) {
        view.timeTabOn = view.infoTabOn = view.fpsTabOn = on;
        std::unique_ptr<Panel> made(LayoutOverlayUI::PlayCtrlPanelSetup());
        EXPECT_EQ(made->playFrame()->visible, on);
        EXPECT_EQ(made->infoFrame()->visible, on);
        EXPECT_EQ(made->fpsFrame()->visible, on);
        EXPECT_EQ(made->tab(Panel::IdFpsTab)->position.y, on ? 58 : -2);
        EXPECT_EQ(made->setupModeButton()->position.y, on ? 74 : 14);
    }

    // Shown rulers push the bottom frames right and the top one right and down, by the
    // ruler's 16 pixels and 4 more.
    view.showRuler = true;
    shot();
    EXPECT_EQ(ui()->playFrame()->absolutePosition.x, 341);
    EXPECT_EQ(ui()->infoFrame()->absolutePosition.x, 21);
    EXPECT_EQ(ui()->fpsFrame()->absolutePosition.x, 21);
    EXPECT_EQ(ui()->fpsFrame()->absolutePosition.y, 20);
    EXPECT_EQ(centre(ui()->tab(Panel::IdPlayTab)), QPoint(405, 592));
}

// The play button plays and stops and shows which it will do; the press never reaches the
// canvas, whose selection stays.
TEST_F(CanvasPlayPanel, APressOnThePlayButtonPlaysAndTheNextStops)
{
    ASSERT_TRUE(pack.loaded);
    shot();
    click({400, 300});
    ASSERT_EQ(panel->core().GetCurrentPart(), block);
    openPlayFrame();
    const KvOpenGLUI::Button* play = ui()->playButton(Panel::IdPlay);
    EXPECT_EQ(centre(play), QPoint(437, 572));
    // Clear of the play triangle, inside the stop square.
    const QPoint probe(429 + 10, 564 + 5);
    const QImage stopped = shot();
    click(centre(play));
    EXPECT_TRUE(player()->isPlaying());
    EXPECT_EQ(panel->core().GetCurrentPart(), block);
    EXPECT_EQ(panel->core().GetSelecter().selectedParts, std::list<KvPart*>{block});
    EXPECT_EQ(play->faces[0].source.x, 48) << "the stop picture while playing";
    QTRY_VERIFY(player()->currentFrame() >= 2);
    const QImage playing = shot();
    EXPECT_GT(qGray(playing.pixel(probe)), 150);
    EXPECT_LT(qGray(stopped.pixel(probe)), 120);
    click(centre(play));
    EXPECT_FALSE(player()->isPlaying());
    EXPECT_EQ(play->faces[0].source.x, 64);
}

// From frame 10; the loop button writes the animation's loop flag as one undo step and shows
// the flag the player took.
TEST_F(CanvasPlayPanel, TheFrameButtonsStepAndJumpAndTheLoopButtonWritesTheLoopFlag)
{
    ASSERT_TRUE(pack.loaded);
    openPlayFrame();
    const struct {
        int id;
        float frame;
    } cases[] = {{Panel::IdFirstFrame, 0}, {Panel::IdStepBack, 9}, {Panel::IdStepForward, 11},
                 {Panel::IdLastFrame, 39}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        player()->setFrame(10);
        click(centre(ui()->playButton(c.id)));
        EXPECT_FLOAT_EQ(player()->currentFrame(), c.frame);
        EXPECT_FALSE(player()->isPlaying());
    }
    const bool was = animation->settings.loop;
    ASSERT_EQ(player()->isLoop(), was);
    const size_t steps = pack.buffer()->undoStack().size();
    KvOpenGLUI::Button* loop = ui()->playButton(Panel::IdLoop);
    EXPECT_EQ(loop->toggleState, was ? 1 : 0);
    for (const bool expected : {!was, was}) {
        click(centre(loop));
        EXPECT_EQ(animation->settings.loop, expected);
        EXPECT_EQ(player()->isLoop(), expected);
        EXPECT_EQ(loop->toggleState, expected ? 1 : 0);
    }
    EXPECT_EQ(pack.buffer()->undoStack().size(), steps + 2);
}

// In setup mode the play buttons are drawn in half the grey and do nothing; the mode button
// is the narrow setup one, and a click on it leaves the mode and is counted once.
TEST_F(CanvasPlayPanel, InSetupModeThePlayButtonsAreDimmedAndDoNothingButTheModeButtonSwitches)
{
    ASSERT_TRUE(pack.loaded);
    openPlayFrame();
    EXPECT_EQ(ui()->setupModeButton()->size.x, 122);
    const KvOpenGLUI::Button* play = ui()->playButton(Panel::IdPlay);
    const QPoint inside(429 + 6, 564 + 8); // inside the play triangle
    const QImage normal = shot();
    pack.project->setSetupmode(true);
    panel->core().Rebuild(animation);
    ASSERT_TRUE(gController.IsModeSetup());
    ASSERT_TRUE(ui()->isSetupMode());
    const QImage setup = shot();
    EXPECT_EQ(ui()->setupModeButton()->size.x, 80);
    EXPECT_LT(qGray(setup.pixel(inside)), qGray(normal.pixel(inside)) - 50)
        << std::hex << setup.pixel(inside) << " " << normal.pixel(inside);
    EXPECT_NEAR(qGray(setup.pixel(inside)), 102, 12) << "the icon at 0.4 grey";

    player()->setFrame(10);
    const bool loop = animation->settings.loop;
    for (int id : {Panel::IdPlay, Panel::IdStepForward, Panel::IdFirstFrame, Panel::IdLoop}) {
        click(centre(ui()->playButton(id)));
        EXPECT_FALSE(player()->isPlaying()) << id;
        EXPECT_FLOAT_EQ(player()->currentFrame(), 10) << id;
    }
    EXPECT_EQ(animation->settings.loop, loop);
    EXPECT_EQ(ui()->playButton(Panel::IdLoop)->toggleState, player()->isLoop() ? 1 : 0);
    EXPECT_EQ(play->faces[0].source.x, 64);

    int64_t now = 2'000'000'000;
    kvtest::HookScope clock(&KvController::setTickSourceHook,
                            KvController::TickSource([&now] { return now += 1000; }));
    int counted = 0;
    kvtest::HookScope hook(&Panel::setSetupToggleHook, Panel::SetupToggleHook([&] { ++counted; }));
    shot();
    click(centre(ui()->setupModeButton()));
    EXPECT_FALSE(gController.IsModeSetup());
    EXPECT_EQ(counted, 1);
    shot();
    EXPECT_FALSE(ui()->isSetupMode());
    EXPECT_EQ(ui()->setupModeButton()->size.x, 122);
    pack.project->setSetupmode(false);
}

// A row of the information frame chooses what the arrow keys change and ends a keyboard run;
// the chosen line is drawn in the gizmo's colour, the others white. The values follow the
// project's number of decimal digits.
TEST_F(CanvasPlayPanel, TheInformationRowsChooseWhatTheArrowKeysChangeAndThatLineIsLit)
{
    ASSERT_TRUE(pack.loaded);
    shot();
    click({400, 300});
    ASSERT_EQ(panel->core().GetCurrentPart(), block);
    click(centre(ui()->tab(Panel::IdInfoTab)));
    shot();
    LayoutMode& mode = panel->core().GetMode();
    const KvTColor<float> lit = LayoutCore::getLayoutColor("Gizmo");
    const struct {
        int row, keyMode;
    } cases[] = {{1, LayoutValue::KeyControlScale}, {2, LayoutValue::KeyControlRotation},
                 {0, LayoutValue::KeyControlTrans}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        click(centre(ui()->rowButton(c.row)));
        EXPECT_EQ(mode.getKeyControlMode(), c.keyMode);
        EXPECT_FALSE(mode.isControlKeyboardNow());
        shot();
        for (int line = 0; line < 3; ++line) {
            const KvTColor<float> colour = ui()->infoLine(line)->textColor;
            const KvTColor<float> expected = line == c.row ? lit : KvTColor<float>(1, 1, 1, 1);
            EXPECT_EQ(colour.r, expected.r) << line;
            EXPECT_EQ(colour.b, expected.b) << line;
        }
    }
    auto text = [&](int line) { return QString::fromWCharArray(ui()->infoLine(line)->Text()).toStdString(); };
    const std::string move = Panel::shortcutNameFor("LoTransMode");
    const std::string scale = Panel::shortcutNameFor("LoScaleMode");
    const std::string turn = Panel::shortcutNameFor("LoRotationMode");
    // "%4.1f" pads to four places; three decimals fill them.
    const struct {
        int digits;
        const char *position, *scale, *rotation;
    } lines[] = {{3, "( 0.000, 0.000 )", "( 1.000, 1.000 )", "( 0.000 )"},
                 {1, "(  0.0,  0.0 )", "(  1.0,  1.0 )", "(  0.0 )"}};
    for (const auto& l : lines) {
        pack.project->settings().useDecimalDigit = l.digits;
        shot();
        EXPECT_EQ(text(0), "(" + move + ") XY Position " + l.position);
        EXPECT_EQ(text(1), "(" + scale + ") XY Scale " + l.scale);
        EXPECT_EQ(text(2), "(" + turn + ") Z Rotation " + l.rotation);
    }
    // A line holds 255 characters at most, however many digits the project asks for.
    pack.project->settings().useDecimalDigit = 300;
    shot();
    EXPECT_EQ(text(0).size(), 255u);
    EXPECT_EQ(text(0).rfind("(" + move + ") XY Position ( 0.000", 0), 0u);
    pack.project->settings().useDecimalDigit = 3;
    // Without a selection the values are zeros.
    click({700, 100});
    ASSERT_TRUE(panel->core().GetSelecter().selectedParts.empty());
    shot();
    EXPECT_EQ(text(1), "(" + scale + ") XY Scale ( 0.000, 0.000 )");
}

TEST_F(CanvasPlayPanel, TheFrameLabelShowsTheFrameTheLastFrameTheLengthAndItsSeconds)
{
    ASSERT_TRUE(pack.loaded);
    auto label = [&] { return QString::fromWCharArray(ui()->frameLabel()->Text()).toStdString(); };
    // Before a frame is set the label reads "0/0": asked of a panel of its own, since the
    // fixture's canvas may already have painted its first frame under a loaded machine.
    {
        Panel fresh;
        EXPECT_EQ(QString::fromWCharArray(fresh.frameLabel()->Text()).toStdString(), "0/0");
    }
    const struct {
        int frame, last, length, fps;
        const char* text;
    } cases[] = {
        {5, 39, 60, 30, "0005 / 0039 (0060, 2.000sec)\n"},
        {0, 0, 40, 0, "0000 / 0000 (0040, 0.000sec)\n"},
        {3, -1, 12, 24, "0003 / 0000 (0012, 0.500sec)\n"},
    };
    for (const auto& c : cases) {
        ui()->SetNowPlayFrame(c.frame, c.last, c.length, c.fps);
        EXPECT_EQ(label(), c.text);
    }
    // The canvas's paint: 40 frames at 30 per second, then a play range of 60.
    animation->settings.fps = 30;
    player()->setFrame(7);
    shot();
    EXPECT_EQ(label(), "0007 / 0039 (0040, 1.333sec)\n");
    player()->setPlayRange(true, 5, 34);
    shot();
    EXPECT_EQ(label(), "0007 / 0039 (0030, 1.000sec)\n");
    player()->setPlayRange(false, 0, 0);
}

// The open panel as it looks, with the canvas's font: the frame counter, the lit position
// line, the play buttons with the loop on, the tabs.
TEST_F(CanvasPlayPanel, TheOpenPanelLooksAsReviewed)
{
    ASSERT_TRUE(pack.loaded);
    animation->settings.loop = true;
    player()->change(animation);
    shot();
    click({400, 300});
    panel->view()->makeCurrent();
    auto font = std::make_unique<KvOpenGLFont>("");
    font->Rebuild();
    panel->view()->doneCurrent();
    options.settings().timeTabOn = options.settings().infoTabOn = true;
    ui()->SetPlayFrameOpen(true);
    ui()->SetInfoFrameOpen(true);
    const QImage image = shot();
    panel->view()->makeCurrent();
    font.reset();
    panel->view()->doneCurrent();
    const QImage region = image.copy(0, 500, 600, 100);
    // The position line's glyphs in the gizmo's colour.
    EXPECT_GE(countOf(region, QRect(0, 46, 320, 16), qRgb(135, 206, 235)), 40);
    compareGolden(region, "play_panel.png");
}

// With "showCanvasFrame" on, everything outside the 320 x 320 canvas (screen 240 to 559 and
// 140 to 459) is darkened by black at 0.7, the canvas itself untouched; while playing, and
// the project opacifying the outside, the outside is black.
TEST_F(CanvasOverlays, TheCanvasFrameDarkensTheOutsideAndPlayingMakesItBlack)
{
    ASSERT_TRUE(pack.loaded);
    const QImage plain = shot();
    options.settings().showCanvasFrame = true;
    panel->core().requestUpdateGL();
    const QImage framed = shot();
    struct Case {
        QPoint at;
        bool outside;
    } cases[] = {
        // Clear of the grid's lines (every 32 px from the centre) and of the root's cross.
        {{100, 310}, true}, {{239, 310}, true}, {{241, 310}, false}, {{558, 310}, false},
        {{561, 310}, true}, {{310, 139}, true}, {{310, 141}, false}, {{310, 458}, false},
        {{310, 461}, true}, {{700, 50}, true},  {{780, 420}, true},  {{420, 310}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
        const QRgb expected = c.outside ? over(plain.pixel(c.at), QColor(0, 0, 0), 0.7) : plain.pixel(c.at);
        EXPECT_TRUE(close(framed.pixel(c.at), expected)) << std::hex << framed.pixel(c.at);
    }

    ASSERT_TRUE(pack.project->settings().opacifyOutsideCanvasFrame);
    gAnimeController.load()->play();
    const QImage playing = shot();
    gAnimeController.load()->stop();
    // Black but for the grid's dots drawn over it.
    EXPECT_GE(countOf(playing, QRect(0, 0, 230, 130), qRgb(0, 0, 0)), 230 * 130 * 8 / 10);
    EXPECT_EQ(countOf(playing, QRect(0, 0, 230, 130), plain.pixel(100, 310)), 0);
}

// With "showOutline" on only the selected block stays drawn over the background; every part
// the pointer can take keeps its frame in the 0.7 grey, so the other part (150 right, screen
// 518 to 582) shows as its frame alone.
TEST_F(CanvasOverlays, OutlinesShowOnlyTheSelectedPartsAndFrameEveryPart)
{
    ASSERT_TRUE(pack.loaded);
    addRedPart("second", 150, 0);
    gController.SetCurrentAnimation(animation);
    ASSERT_TRUE(panel->core().SetPartsSelection({block}));
    panel->core().requestUpdateGL();
    const QImage plain = shot();
    // Clear of the grid's dots (every 32 px from the centre) and of the root's own frame
    // over the block's middle.
    const QRect inside(532, 304, 24, 24), blockInside(420, 272, 10, 24);
    EXPECT_EQ(redPixels(plain, inside), 24 * 24);
    options.settings().showOutline = true;
    panel->core().requestUpdateGL();
    const QImage outlined = shot();
    EXPECT_EQ(redPixels(outlined, inside), 0);
    EXPECT_EQ(redPixels(outlined, blockInside), 10 * 24);
    auto grey = [](const QImage& image, const QRect& area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb p = image.pixel(x, y);
                n += qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && std::abs(qRed(p) - 179) <= 1;
            }
        return n;
    };
    // The second part's left and right edges, clear of the grid's rows.
    EXPECT_EQ(grey(outlined, QRect(510, 305, 16, 20)), 20);
    EXPECT_EQ(grey(outlined, QRect(575, 305, 16, 20)), 20);
    EXPECT_EQ(grey(plain, QRect(510, 305, 16, 20)), 0);
}

// While an Alt drag pulls the block's chain each part is joined to its parent in magenta;
// before the press and after the release there is no magenta.
TEST_F(CanvasOverlays, AnAltDragShowsThePartsJoinedToTheirParentsInMagenta)
{
    ASSERT_TRUE(pack.loaded);
    KvPart* second = addRedPart("second", 150, 100);
    gController.SetCurrentAnimation(animation);
    shot();
    QTest::mouseClick(view(), Qt::LeftButton, {}, {550, 200});
    ASSERT_EQ(panel->core().GetCurrentPart(), second);
    const QImage plain = shot();
    const QRgb magenta = qRgb(255, 0, 255);
    EXPECT_EQ(countOf(plain, plain.rect(), magenta), 0);
    QTest::mousePress(view(), Qt::LeftButton, Qt::AltModifier, {550, 200});
    QTest::mouseMove(view(), {555, 200});
    QTest::mouseMove(view(), {575, 180});
    ASSERT_EQ(panel->core().GetMode().getDragState(), LayoutValue::OperateIK);
    const QImage pulling = shot();
    QTest::mouseRelease(view(), Qt::LeftButton, Qt::AltModifier, {575, 180});
    EXPECT_EQ(panel->core().GetCurrentPart(), second);
    // The line from the pulled part towards the root at the centre, clear of both blocks.
    EXPECT_GE(countOf(pulling, QRect(440, 200, 80, 100), magenta), 40);
    EXPECT_EQ(countOf(shot(), plain.rect(), magenta), 0);
}

// Two selected parts, the block and one 150 above it: their box (screen 368 to 432 and 118
// to 332) tinted and framed green, the group's rotation handle 68 px right of the box's
// centre (400, 225); Control held hides the handle but not the box.
TEST_F(CanvasOverlays, TwoSelectedPartsShowTheirGreenGroupBoxAndItsRotationHandle)
{
    ASSERT_TRUE(pack.loaded);
    KvPart* second = addRedPart("second", 0, 150);
    gController.SetCurrentAnimation(animation);
    const QImage plain = shot();
    ASSERT_TRUE(panel->core().SetPartsSelection({block, second}));
    panel->core().requestUpdateGL();
    const QImage image = shot();
    const QRgb green = qRgb(0, 255, 0);
    // Edges clear of the grips on their midpoints and corners and of the parts' own frames.
    const QRect leftEdge(360, 235, 16, 28), rightEdge(424, 235, 16, 28), topEdge(406, 110, 20, 16);
    EXPECT_EQ(countOf(image, leftEdge, green), 28) << "the left edge";
    EXPECT_EQ(countOf(image, rightEdge, green), 28) << "the right edge";
    EXPECT_EQ(countOf(image, topEdge, green), 20) << "the top edge";
    for (const QRect& edge : {leftEdge, rightEdge, topEdge})
        EXPECT_EQ(countOf(plain, edge, green), 0);
    for (const QPoint at : {QPoint(390, 230), QPoint(420, 200), QPoint(380, 250)})
        EXPECT_TRUE(close(image.pixel(at), over(plain.pixel(at), QColor(0, 255, 0), 0.15)))
            << std::hex << image.pixel(at);
    const QRect handle(455, 212, 28, 29);
    EXPECT_GE(redPixels(image, handle), 20);
    EXPECT_EQ(redPixels(plain, handle), 0);
    // Outside the box nothing changes but the handle.
    EXPECT_EQ(image.pixel(300, 225), plain.pixel(300, 225));

    QTest::keyPress(view(), Qt::Key_Control, Qt::ControlModifier);
    const QImage held = shot();
    QTest::keyRelease(view(), Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(redPixels(held, handle), 0);
    EXPECT_EQ(countOf(held, leftEdge, green), 28);
}

// The open frame-rate frame shows the playback counter's rates, the frame-time bars against
// the animation's 30 frames a second (100 pixels a target frame time, at most 210; blue up
// to 1.1 of it, magenta to 1.5, red above) and the part and draw-call counts; closed, none.
TEST_F(CanvasPlayPanel, TheFrameRateFrameShowsTheRatesTheFrameTimeBarsAndTheCounts)
{
    ASSERT_TRUE(pack.loaded);
    animation->settings.fps = 30;
    player()->change(animation);
    KvCalcFPS& counter = KvGL_GetFPS_Counter();
    const KvCalcFPS kept = counter;
    panel->view()->makeCurrent();
    auto font = std::make_unique<KvOpenGLFont>("");
    font->Rebuild();
    panel->view()->doneCurrent();
    const QImage closed = shot();
    click(centre(ui()->tab(Panel::IdFpsTab)));
    ASSERT_TRUE(ui()->fpsFrame()->visible);
    counter.averageInterval = counter.slowestAverageInterval = 0;
    const QImage empty = shot();
    const QPoint at(int(ui()->fpsFrame()->absolutePosition.x), int(ui()->fpsFrame()->absolutePosition.y));
    // Rows and columns of the view: the bars start 16 pixels into the frame, the base line
    // 44 rows down, the long bar below it and the short one below that.
    const int x0 = at.x() + 16, line = at.y() + 44;
    struct Case {
        double frameTime, slowest; // milliseconds
        int width, slowWidth;
        QRgb colour;
    } cases[] = {
        {1000.0 / 30, 50, 100, 150, qRgb(0, 0, 255)},
        {1.1 * 1000 / 30, 20, 110, 60, qRgb(0, 0, 255)},
        {1.2 * 1000 / 30, 40, 120, 120, qRgb(255, 0, 255)},
        {1.6 * 1000 / 30, 100, 160, 210, qRgb(255, 0, 0)},
        {3.0 * 1000 / 30, 300, 210, 210, qRgb(255, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        counter.averageInterval = c.frameTime;
        counter.slowestAverageInterval = static_cast<float>(c.slowest);
        panel->core().requestUpdateGL();
        const QImage image = shot();
        EXPECT_EQ(countOf(image, QRect(x0, line + 1, 220, 7), c.colour), 7 * c.width - (c.width > 100 ? 7 : 0))
            << "the long bar, cut by the 100 % tick";
        EXPECT_EQ(image.pixel(x0 + c.width, line + 4), empty.pixel(x0 + c.width, line + 4)) << std::hex
            << image.pixel(x0 + c.width, line + 4);
        EXPECT_EQ(countOf(image, QRect(x0, line + 8, 220, 4), qRgb(204, 51, 51)), 4 * c.slowWidth)
            << "the short bar";
        EXPECT_EQ(countOf(image, QRect(x0, line, 220, 1), qRgb(255, 255, 255)), 200) << "the base line";
        EXPECT_EQ(countOf(image, QRect(x0 + 100, line, 1, 8), qRgb(255, 255, 255)), 8) << "the tick";
    }

    // The text, as reviewed: the rates and the counts of the one block.
    counter.displayedRate = 29.5f;
    counter.rateAtSlowest = 12.25f;
    counter.averageInterval = 1.2 * 1000 / 30;
    counter.slowestAverageInterval = 40;
    panel->core().requestUpdateGL();
    const QImage image = shot();
    panel->view()->makeCurrent();
    font.reset();
    panel->view()->doneCurrent();
    counter = kept;
    compareGolden(image.copy(at.x(), at.y(), 370, 60), "fps_frame.png");

    click(centre(ui()->tab(Panel::IdFpsTab)));
    ASSERT_FALSE(ui()->fpsFrame()->visible);
    const QImage shut = shot();
    EXPECT_EQ(countOf(shut, QRect(x0, line, 220, 12), qRgb(204, 51, 51)), 0);
    EXPECT_EQ(shut, closed);
}

// A solid red guideline at x = 150 and a dotted green one at y = 150 (screen 550 and 150):
// the lines in their colours across the view, their labels, the 16-pixel bands in 0.28 grey.
TEST_F(CanvasOverlays, TheRulersShowTheirBandsAndTheGuidelinesInTheirColoursAndStyles)
{
    ASSERT_TRUE(pack.loaded);
    guideline(2, 2, 150, {255, 0, 0, 255});
    guideline(1, 1, 150, {0, 255, 0, 255});
    panel->Rebuild(animation);
    const QImage hidden = shot();
    EXPECT_EQ(countOf(hidden, QRect(540, 0, 20, 600), qRgb(255, 0, 0)), 0) << "no line while hidden";
    options.settings().showRuler = true;
    panel->core().requestUpdateGL();
    const QImage shown = shot();
    if (std::getenv("KV_DUMP"))
        shown.save("/tmp/overlay_ruler.png");
    const QRgb band = qRgb(71, 71, 71);
    // Most of each band is its grey; ticks and numbers take the rest.
    EXPECT_GE(countOf(shown, QRect(16, 0, 784, 16), band), 784 * 16 * 6 / 10);
    EXPECT_GE(countOf(shown, QRect(0, 16, 16, 584), band), 584 * 16 * 6 / 10);
    // Inside the view only the labels' boxes (below the top ruler, right of the left one).
    EXPECT_EQ(countOf(shown, QRect(16, 16, 784, 584), band),
              countOf(shown, QRect(16, 16, 784, 24), band) + countOf(shown, QRect(16, 40, 28, 560), band));
    EXPECT_EQ(countOf(shown, QRect(44, 40, 756, 560), band), 0);
    // The solid line is red down the whole view below the top ruler; the dotted one every
    // fourth pixel.
    EXPECT_GE(countOf(shown, QRect(549, 16, 2, 584), qRgb(255, 0, 0)), 560);
    const int dots = countOf(shown, QRect(16, 150, 784, 1), qRgb(0, 255, 0));
    EXPECT_GE(dots, 784 / 4 - 30);
    EXPECT_LE(dots, 784 / 4 + 30);
    compareGolden(shown.copy(0, 0, 600, 200), "rulers.png");
}

// Label boxes are framed in 0.4 grey: the one of x = -50 is 20 pixels wide ("-50"), and of
// two guidelines 3 pixels apart the second label is pushed below the first.
TEST_F(CanvasOverlays, GuidelineLabelsAreSizedByTheirDigitsAndStackedWhenTheyWouldOverlap)
{
    ASSERT_TRUE(pack.loaded);
    options.settings().showRuler = true;
    guideline(2, 1, -50, {0, 0, 255, 255});
    guideline(2, 1, 100, {0, 0, 255, 255});
    guideline(2, 1, 103, {0, 0, 255, 255});
    panel->Rebuild(animation);
    const QImage image = shot();
    const QRgb frame = qRgb(102, 102, 102);
    auto columns = [&](int y, int from, int to) {
        std::vector<int> found;
        for (int x = from; x <= to; ++x)
            if (image.pixel(x, y) == frame)
                found.push_back(x);
        return found;
    };
    auto rows = [&](int x, int from, int to) {
        std::vector<int> found;
        for (int y = from; y <= to; ++y)
            if (image.pixel(x, y) == frame)
                found.push_back(y);
        return found;
    };
    // The "-50" box: its left and right edges 20 pixels apart, 4 pixels right of the line.
    const std::vector<int> sides = columns(28, 340, 400);
    ASSERT_EQ(sides.size(), 2u);
    EXPECT_EQ(sides[1] - sides[0], 20);
    EXPECT_NEAR(sides[0], 354, 1);
    // Through both boxes of 100 and 103: two 16-pixel boxes, the second one clear below.
    const std::vector<int> edges = rows(515, 18, 120); // below the ruler's inner edge
    ASSERT_EQ(edges.size(), 4u) << ::testing::PrintToString(edges);
    EXPECT_EQ(edges[1] - edges[0], 16);
    EXPECT_EQ(edges[3] - edges[2], 16);
    EXPECT_GE(edges[2] - edges[1], 4);
    EXPECT_NEAR(edges[0], 20, 1);
}

TEST_F(CanvasOverlays, GizmoPiecesAreHalfWhiteTheHoveredOneSkyBlueAndModeFourDrawsNoArrows)
{
    ASSERT_TRUE(pack.loaded);
    shot();
    QTest::mouseClick(view(), Qt::LeftButton, {}, {400, 300});
    ASSERT_EQ(panel->core().GetCurrentPart(), block);
    pointAt({700, 550});
    const QImage classic = shot();
    panel->core().setEditMode(LayoutValue::GUIModeGizmoSRT);
    panel->core().requestUpdateGL();
    const QImage srt = shot();
    if (std::getenv("KV_DUMP"))
        srt.save("/tmp/overlay_gizmo.png");
    const QColor white(255, 255, 255);
    // The right arrow's shaft, the upper-right of the ring, the left bar, the centre square
    // over the block.
    // (The centre point is clear of the root's marker and the classic mode's pivot square.)
    const QPoint shaft(495, 300), ring(454, 246), bar(300, 300), centre(410, 304);
    for (QPoint p : {shaft, ring, bar, centre})
        EXPECT_TRUE(close(srt.pixel(p), over(classic.pixel(p), white, 0.5)))
            << p.x() << "," << p.y() << " " << std::hex << srt.pixel(p);

    // Over the arrow's head its piece, head and shaft, turns sky blue.
    pointAt({520, 300});
    const QImage hovered = shot();
    EXPECT_EQ(hovered.pixel(shaft), qRgb(135, 206, 235));
    EXPECT_TRUE(close(hovered.pixel(bar), srt.pixel(bar)));
    if (!std::getenv("KV_DUMP"))
        compareGolden(hovered.copy(260, 160, 280, 280), "gizmo.png");
    pointAt({700, 550});

    panel->core().setEditMode(LayoutValue::GUIModeGizmoScale);
    panel->core().requestUpdateGL();
    const QImage scale = shot();
    EXPECT_EQ(scale.pixel(shaft), classic.pixel(shaft)) << "no arrows";
    EXPECT_TRUE(close(scale.pixel(ring), srt.pixel(ring))) << "the ring is still drawn";
    EXPECT_TRUE(close(scale.pixel(bar), srt.pixel(bar)));

    panel->core().setEditMode(LayoutValue::GUIModeClassic);
    panel->core().requestUpdateGL();
    EXPECT_EQ(shot().pixel(ring), classic.pixel(ring));
}

// ---- bones, their markers and mesh vertices (world (x, y) is screen (400 + x, 300 - y))

namespace {

class CanvasBones : public CanvasOverlays {
protected:
    CanvasBones()
    {
        // Two bones of 200 pointing right, roots at screen (50, 150) and (50, 400).
        bound = addTyped("boundBone", KvPartType::armature, -350, 150, 0);
        free = addTyped("freeBone", KvPartType::armature, -350, -100, 0);
        bound->boneLength = free->boneLength = 200;
        skin = addTyped("boundSkin", KvPartType::mesh, 200, -200, 0);
        gController.SetCurrentAnimation(animation);
        bindSkin();
    }
    // The skin's vertices are bound to the first bone only; again after every rebuild.
    void bindSkin()
    {
        KvPartState* ps = KvPlayedPartState(skin);
        if (ps && !ps->meshPart) {
            ps->meshPart = new KvMeshPart; // the state deletes it
            ps->meshPart->ownerState = ps;
            ps->meshPart->bindBones = {KvPlayedPartState(bound)};
        }
    }
    // At (x, y) in its parent's space, the last child of parent or else of the root.
    KvPart* addTyped(const char* name, KvPartType type, float x, float y, uint32_t label,
                     KvPart* parent = nullptr)
    {
        KvPart* part = parent ? new KvPart : addPart(name);
        if (parent) {
            part->setName(name);
            pack.pack->model()->addPart(parent, part, KvNodeOffset::cbtm);
        }
        part->type = type;
        part->colorLabel = label;
        key(part, K::HIDE, 0, false);
        key(part, K::POSX, 0, x);
        key(part, K::POSY, 0, y);
        return part;
    }
    // A mesh cell of the red picture: a 64 x 64 square of two triangles.
    KvCell* addSquareMesh()
    {
        auto* square = new KvCell;
        square->setName("square");
        square->size = KvPoint2(64, 64);
        square->ismesh = true;
        square->meshPointList = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
        square->meshTriList = {KvTriangle(0, 1, 2), KvTriangle(0, 2, 3)};
        map->addCell(square);
        square->calcUvs();
        return square;
    }
    QImage select(std::list<KvPart*> parts)
    {
        EXPECT_TRUE(panel->core().SetPartsSelection(parts));
        panel->core().requestUpdateGL();
        return shot();
    }
    // The real pointer moves: its events come when they come.
    bool hoveredBecomes(int vertex)
    {
        for (int i = 0; i < 200 && panel->core().getHoveredVertex() != vertex; ++i)
            QTest::qWait(10);
        return panel->core().getHoveredVertex() == vertex;
    }
    static int countWhere(const QImage& image, const QRect& area, bool (*test)(QRgb))
    {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += test(image.pixel(x, y));
        return n;
    }
    KvPart* bound = nullptr;
    KvPart* free = nullptr;
    KvPart* skin = nullptr;
    // Inside each bone's upper half, 50 along it, clear of its edges and the grid.
    const QPoint boundInside{100, 146}, freeInside{100, 396};
};

} // namespace

// With one mesh selected the bones its vertices are bound to are filled at 0.8 and the
// others at 0.3 of that; with one bone selected, that bone (and those below it) at full.
TEST_F(CanvasBones, OneSelectedMeshShowsItsBoundBonesAtFullStrengthAndTheOthersFaint)
{
    ASSERT_TRUE(pack.loaded);
    // Below the second bone: a bone (screen (50, 500) to (250, 500)), and a bone under a
    // joint (screen (50, 550) on), which its chain leaves out.
    KvPart* child = addTyped("childBone", KvPartType::armature, 0, -100, 0, free);
    KvPart* joint = addTyped("chainJoint", KvPartType::joint, 0, -150, 0, free);
    KvPart* deep = addTyped("deepBone", KvPartType::armature, 0, 0, 0, joint);
    child->boneLength = deep->boneLength = 200;
    gController.SetCurrentAnimation(animation);
    bindSkin();
    ASSERT_TRUE(KvPlayedPartState(skin) && KvPlayedPartState(skin)->meshPart);
    options.settings().boneDisp = false;
    panel->core().requestUpdateGL();
    const QImage plain = shot();
    options.settings().boneDisp = true;
    const QColor white(255, 255, 255);
    const QPoint childInside(100, 496), deepInside(100, 546);
    struct Case {
        std::list<KvPart*> selection;
        double bound, free, child, deep; // fill alphas
    } cases[] = {
        {{skin}, 0.8, 0.24, 0.24, 0.24},  {{free}, 0.24, 0.8, 0.8, 0.24},
        {{child}, 0.24, 0.24, 0.8, 0.24}, {{bound}, 0.8, 0.24, 0.24, 0.24},
        {{}, 0.24, 0.24, 0.24, 0.24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.selection.size() << " " << c.bound << " " << c.free);
        const QImage image = select(c.selection);
        for (const auto& [at, alpha] : {std::pair{boundInside, c.bound}, std::pair{freeInside, c.free},
                                        std::pair{childInside, c.child}, std::pair{deepInside, c.deep}})
            EXPECT_TRUE(close(image.pixel(at), over(plain.pixel(at), white, alpha)))
                << at.x() << "," << at.y() << " " << std::hex << image.pixel(at);
    }
    // Two selected parts: both at full strength, under their green-tinted group box.
    const QImage two = select({bound, free});
    for (const QPoint at : {boundInside, freeInside}) {
        const QRgb want = over(over(plain.pixel(at), white, 0.8), QColor(0, 255, 0), 0.15);
        // Two blends round twice.
        EXPECT_LE(std::abs(qRed(two.pixel(at)) - qRed(want)) + std::abs(qGreen(two.pixel(at)) - qGreen(want)) +
                      std::abs(qBlue(two.pixel(at)) - qBlue(want)),
                  4)
            << std::hex << two.pixel(at);
    }
}

// The markers at their parts' positions in their colour labels: a constraint's plus, a bone
// point's cross (both over a black outline) and a joint's circle; "boneDisp" off draws none
// of them nor the bones, and leaves the picture as without those parts.
TEST_F(CanvasBones, ConstraintBonePointAndJointMarkersShowAtTheirPositionsAndBoneDispHidesAll)
{
    ASSERT_TRUE(pack.loaded);
    KvPart* plus = addTyped("plusMarker", KvPartType::constraint, 150, 150, 0xff00ff00);
    KvPart* cross = addTyped("crossMarker", KvPartType::bonepoint, 250, 150, 0xff0000ff);
    KvPart* joint = addTyped("jointMarker", KvPartType::joint, 150, -150, 0xffff0000);
    gController.SetCurrentAnimation(animation);
    ASSERT_TRUE(panel->core().SetPartsSelection({joint}));
    panel->core().requestUpdateGL();
    const QImage image = shot();
    const QRgb green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255), black = qRgb(0, 0, 0);
    // The plus at (550, 150): its right and upper arms, not its diagonals.
    EXPECT_GE(countOf(image, QRect(555, 147, 6, 7), green), 6);
    EXPECT_GE(countOf(image, QRect(547, 140, 7, 6), green), 6);
    EXPECT_GE(countOf(image, QRect(555, 145, 6, 11), black), 6) << "the outline";
    EXPECT_EQ(countOf(image, QRect(554, 140, 6, 6), green), 0);
    // The cross at (650, 150): its upper-right arm, not its right one.
    EXPECT_GE(countOf(image, QRect(654, 141, 5, 5), blue), 3);
    EXPECT_EQ(countOf(image, QRect(656, 148, 6, 5), blue), 0);
    // The joint's ring of radius 12 around (550, 450) in half its red, selected so opaque.
    auto darkRed = [](QRgb p) {
        return std::abs(qRed(p) - 128) <= 2 && qGreen(p) == 0 && qBlue(p) == 0;
    };
    EXPECT_GE(countWhere(image, QRect(536, 436, 29, 29), darkRed), 40);
    EXPECT_EQ(countWhere(image, QRect(546, 446, 9, 9), darkRed), 0) << "a ring, not a disc";

    options.settings().boneDisp = false;
    panel->core().requestUpdateGL();
    const QImage hidden = shot();
    options.settings().boneDisp = true;
    for (KvPart* part : {plus, cross, joint, bound, free})
        part->show = false;
    panel->core().requestUpdateGL();
    EXPECT_EQ(hidden, shot());
    EXPECT_NE(hidden.pixel(boundInside), image.pixel(boundInside));
}

// The one selected bone gets a yellow circle round its tip, screen (250, 150), in setup mode
// only, and not beside another selected part.
TEST_F(CanvasBones, TheSelectedBonesTipCircleShowsOnlyInSetupMode)
{
    ASSERT_TRUE(pack.loaded);
    const QRect tip(236, 136, 29, 29);
    auto yellow = [](QRgb p) { return p == qRgb(255, 255, 0); };
    const QImage animating = select({bound});
    EXPECT_EQ(countWhere(animating, tip, yellow), 0);
    pack.project->setSetupmode(true);
    const QImage setup = select({bound});
    const QImage two = select({bound, free});
    pack.project->setSetupmode(false);
    EXPECT_GE(countWhere(setup, tip, yellow), 40);
    EXPECT_EQ(countWhere(setup, QRect(250 - 3, 150 - 3, 7, 7), yellow), 0) << "a ring";
    EXPECT_EQ(countWhere(two, tip, yellow), 0);
}

// The current bone has grips of its own: corner circles, pivot square and rotation handle
// while animating, no corners in setup mode.
TEST_F(CanvasBones, TheCurrentBonesGripsLoseTheirCornersInSetupModeAsReviewed)
{
    ASSERT_TRUE(pack.loaded);
    select({bound});
    gController.SetCurrentPart(bound, -1, false);
    ASSERT_EQ(panel->core().GetCurrentPart(), bound);
    panel->core().requestUpdateGL();
    compareGolden(shot().copy(30, 120, 240, 60), "bone_grips.png");
    pack.project->setSetupmode(true);
    panel->core().requestUpdateGL();
    const QImage setup = shot();
    pack.project->setSetupmode(false);
    compareGolden(setup.copy(30, 120, 240, 60), "bone_grips_setup.png");
}

// The current mesh's vertices, a 64 x 64 square around world (200, -100) with its corners at
// screen (568, 368), (632, 368), (632, 432), (568, 432): in animation mode its deformed
// wireframe, with dots and the selected vertices in green while deforming; in setup mode
// with manual weights the selected vertices ringed, the first green and the others darker.
TEST_F(CanvasBones, TheCurrentMeshShowsItsVerticesForTheModeAndItsSelectedOnesInGreen)
{
    ASSERT_TRUE(pack.loaded);
    KvCell* meshCell = addSquareMesh();
    KvPart* mesh = addTyped("square", KvPartType::mesh, 200, -100, 0);
    key(mesh, K::CELL, 0, KvCellAnime(meshCell));
    gController.SetCurrentAnimation(animation);
    ASSERT_TRUE(KvPlayedPartState(mesh) && KvPlayedPartState(mesh)->IsMeshInitOK());
    const QImage plain = select({mesh});
    gController.SetCurrentPart(mesh, -1, false);
    ASSERT_EQ(panel->core().GetCurrentPart(), mesh);
    std::vector<int>& vertices = panel->core().GetSelecter().selectedVertices;
    const QPoint v0(568, 368), v1(632, 368), v2(632, 432), edge(600, 368);
    const QRgb green = qRgb(51, 255, 51), darker = qRgb(38, 191, 38);

    vertices = {0};
    panel->core().requestUpdateGL();
    const QImage wire = shot();
    EXPECT_NE(wire.pixel(edge), plain.pixel(edge)) << "the wireframe";
    EXPECT_NE(wire.pixel(v0), green) << "no selected vertices unless deforming";

    options.settings().deformDragMode = true;
    panel->core().requestUpdateGL();
    const QImage deforming = shot();
    // The vertex under the pointer in magenta inside grey.
    QTest::mouseMove(view(), v1);
    ASSERT_TRUE(hoveredBecomes(1));
    const QImage hovering = shot();
    QTest::mouseMove(view(), {700, 550});
    ASSERT_TRUE(hoveredBecomes(-1));
    options.settings().deformDragMode = false;
    EXPECT_EQ(hovering.pixel(v1), qRgb(255, 0, 255));
    EXPECT_GE(countWhere(hovering, QRect(v1 - QPoint(4, 4), QSize(9, 9)),
                         [](QRgb p) {
                             return qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) &&
                                    std::abs(qRed(p) - 128) <= 1;
                         }),
              8);
    EXPECT_NE(deforming.pixel(v1), qRgb(255, 0, 255));
    EXPECT_EQ(hovering.pixel(v0), green);
    EXPECT_EQ(deforming.pixel(v0), green);
    EXPECT_GE(countOf(deforming, QRect(v0 - QPoint(4, 4), QSize(9, 9)), green), 20);
    EXPECT_NE(deforming.pixel(v1), green);
    EXPECT_NE(deforming.pixel(v1), wire.pixel(v1)) << "a dot at every vertex";
    EXPECT_EQ(deforming.pixel(edge), wire.pixel(edge));

    struct Weights : canvastest::FakeWeightTool {
        int GetWeightCircleSize() override { return 5; }
    } tool;
    IKvManualWeightTool* kept = panel->core().setManualWeightTool(&tool);
    pack.project->setSetupmode(true);
    options.settings().manualWeight = true;
    vertices = {0, 2};
    panel->core().requestUpdateGL();
    const QImage weights = shot();
    // With weights edited vertex by vertex the one under the pointer is marked too.
    QTest::mouseMove(view(), v1);
    ASSERT_TRUE(hoveredBecomes(1));
    const QImage brushing = shot();
    tool.editable = true;
    panel->core().requestUpdateGL();
    const QImage editing = shot();
    QTest::mouseMove(view(), {700, 550});
    ASSERT_TRUE(hoveredBecomes(-1));
    options.settings().manualWeight = false;
    EXPECT_NE(brushing.pixel(v1), qRgb(255, 0, 255));
    EXPECT_EQ(editing.pixel(v1), qRgb(255, 0, 255));
    pack.project->setSetupmode(false);
    panel->core().setManualWeightTool(kept);
    // Rings of radius 6.25 round the two selected vertices, none round the others.
    auto ring = [&](QPoint at, QRgb colour) {
        return countOf(weights, QRect(at - QPoint(8, 8), QSize(17, 17)), colour);
    };
    EXPECT_GE(ring(v0, green), 20);
    EXPECT_GE(ring(v2, darker), 20);
    EXPECT_EQ(ring(v2, green), 0);
    EXPECT_EQ(ring(v1, green) + ring(v1, darker), 0);
    EXPECT_NE(weights.pixel(v0), green) << "a ring, not a dot";
    EXPECT_NE(weights.pixel(edge), wire.pixel(edge)) << "no wireframe in setup mode";
}

// In the setup animation the current mesh's bound vertices show their weight pies in their
// bones' colour, at every vertex without manual weights.
TEST_F(CanvasBones, InTheSetupAnimationTheCurrentMeshShowsTheWeightsOfItsVertices)
{
    ASSERT_TRUE(pack.loaded);
    KvAnimation* setup = pack.pack->getSetupAnimation();
    ASSERT_TRUE(setup);
    KvCell* meshCell = addSquareMesh();
    KvPart* mesh = addPart("square");
    mesh->type = KvPartType::mesh;
    bound->colorLabel = 0xff0000ff;
    for (auto [kind, value] : {std::pair{K::POSX, 200.0f}, std::pair{K::POSY, -100.0f}}) {
        KvTAttrValue<float> v(value);
        setup->createPartAnime(mesh, -1)->addKeyframeNonUndo(kind, 0, &v);
    }
    KvTAttrValue<bool> shown(false);
    setup->createPartAnime(mesh, -1)->addKeyframeNonUndo(K::HIDE, 0, &shown);
    KvTAttrValue<KvCellAnime> cellKey{KvCellAnime(meshCell)};
    setup->createPartAnime(mesh, -1)->addKeyframeNonUndo(K::CELL, 0, &cellKey);
    pack.project->setSetupmode(true);
    gController.SetCurrentAnimation(setup);
    KvPartState* ps = KvPlayedPartState(mesh);
    ASSERT_TRUE(ps && ps->IsMeshInitOK());
    select({mesh});
    gController.SetCurrentPart(mesh, -1, false);
    ASSERT_EQ(panel->core().GetCurrentPart(), mesh);
    const QImage unbound = shot();
    std::vector<KvPartState*> bones{KvPlayedPartState(bound)};
    ps->meshPart->bindBoneSmoth(bones);
    panel->core().requestUpdateGL();
    const QImage weights = shot();
    pack.project->setSetupmode(false);
    const QRgb blue = qRgb(0, 0, 255);
    for (const QPoint at : {QPoint(568, 368), QPoint(632, 368), QPoint(632, 432), QPoint(568, 432)}) {
        SCOPED_TRACE(testing::Message() << at.x() << "," << at.y());
        EXPECT_GE(countOf(weights, QRect(at - QPoint(3, 3), QSize(7, 7)), blue), 9);
        EXPECT_EQ(countOf(unbound, QRect(at - QPoint(3, 3), QSize(7, 7)), blue), 0)
            << "no weights, no pies";
    }
}

// A selected bone in an orange label: its diamond filled at 0.8, edged in half its colour
// under its own, the line towards its parent, and the yellow tip circle of setup mode.
TEST_F(CanvasBones, ASelectedBoneInSetupModeLooksAsReviewed)
{
    ASSERT_TRUE(pack.loaded);
    bound->colorLabel = 0xffff8000;
    pack.project->setSetupmode(true);
    const QImage image = select({bound});
    pack.project->setSetupmode(false);
    compareGolden(image.copy(36, 126, 232, 48), "bone.png");
}

// The hit bounds tint what is drawn red: a part's bounds leave its local scale out
// (a part drawn at half its width keeps its whole quad), and a bone's are its hit box, from a
// tenth of its length behind its root to a tenth beyond its tip and 0.15 of it to each side,
// wider than its drawn diamond.
TEST_F(CanvasBones, HitBoundsLeaveTheLocalScaleOutAndABoneShowsItsHitBox)
{
    ASSERT_TRUE(pack.loaded);
    // Screen (600, 150), drawn from 584 to 616.
    KvPart* narrow = addRedPart("narrow", 200, 150);
    key(narrow, K::LSCX, 0, 0.5f);
    narrow->boundsType = KvBoundsType::quad;
    // Screen (500, 520) to (564, 520).
    KvPart* bone = addTyped("boxedBone", KvPartType::armature, 100, -220, 0);
    bone->boundsType = KvBoundsType::quad;
    gController.SetCurrentAnimation(animation);
    gController.SetCurrentPart(nullptr, -1, false);
    options.settings().boneDisp = true;
    options.settings().showBounds = false;
    panel->core().requestUpdateGL();
    const QImage plain = shot();
    options.settings().showBounds = true;
    panel->core().requestUpdateGL();
    const QImage bounds = shot();
    struct Case {
        QPoint at;
        bool inside;
    } cases[] = {
        // Beside the narrow part's drawn half, inside its quad; beyond the quad.
        {{626, 145}, true}, {{575, 145}, true}, {{640, 145}, false},
        // Beside the bone's diamond, 45 along it and 8 off it on either side; 14 off it, outside the box;
        // 3 behind its root.
        {{545, 512}, true}, {{545, 528}, true}, {{545, 506}, false}, {{497, 515}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
        const QRgb was = plain.pixel(c.at), now = bounds.pixel(c.at);
        if (c.inside)
            EXPECT_TRUE(qRed(now) > qRed(was) + 20 && qBlue(now) < qBlue(was)) << std::hex << now << " over " << was;
        else
            EXPECT_TRUE(close(now, was)) << std::hex << now << " over " << was;
    }
}

// A selected part that the played animation has no state for is left out of the group box
// and told as a warning, ten times in a run at most.
TEST_F(CanvasBones, ASelectedPartWithoutAStateIsToldTenTimesAtMost)
{
    ASSERT_TRUE(pack.loaded);
    KvPart stray;
    stray.setName("stray");
    kvtest::LogLines log;
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(panel->core().SetPartsSelection({bound, &stray}));
    panel->core().SetPartsSelection({});
    // The warnings that name the part, however they word it.
    const std::string warning = std::to_string(WRN) + ":";
    const auto told = std::count_if(log.lines.begin(), log.lines.end(), [&](const std::string& line) {
        return line.rfind(warning, 0) == 0 && line.find("stray") != std::string::npos;
    });
    EXPECT_EQ(told, 10) << log.lines.size() << " lines";
}

TEST(CanvasPanelAliases, GenericCommandsBecomeTheCanvassOwnAndOtherGlobalOnesRunNothing)
{
    const struct {
        const char* command;
        const char* context;
        const char* result;
    } cases[] = {
        {"AnimeStepBack", "Layout", "LoAnimeStepBack"},
        {"AnimeStepForward", "", "LoAnimeStepForward"},
        {"AnimeMoveToPrevKey", "Layout", "LoAnimeMoveToPrevKey"},
        {"AnimeMoveToNextKey", "Layout", "LoAnimeMoveToNextKey"},
        {"AnimeTogglePlayState", "Layout", "LoAnimeTogglePlayState"},
        {"ZoomIn", "Layout", "LoZoomIn"},
        {"ZoomOut", "", "LoZoomOut"},
        {"ZoomReset", "Layout", "LoZoomReset"},
        {"Deselect", "", "LoDeselect"},
        {"Cut", "", "CutPart"},
        {"Copy", "", "CopyPart"},
        {"Paste", "", "PastePart"},
        {"Delete", "", "DeletePart"},
        // Other commands run as bound in the canvas's own context, and not at all globally.
        {"LoToggleShowGrid", "Layout", "LoToggleShowGrid"},
        {"ShowSourceList", "", ""},
        // Names compare case-sensitively.
        {"delete", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayoutGadget::adjustAlias(QString::fromLatin1(c.command),
                                            QString::fromLatin1(c.context)),
                  QString::fromLatin1(c.result))
            << c.command << " in \"" << c.context << "\"";
}

// At 25 % with a grid of 32 the numbered ticks stand 128 world units apart, 32 pixels on the
// screen; at 200 % they are 32 units, 64 pixels, apart. World 0 is on the view's centre.
TEST_F(CanvasOverlays, NumberedRulerTicksAreTheGridTimesTheStepsThatKeepThemThirtyTwoPixelsApart)
{
    ASSERT_TRUE(pack.loaded);
    options.settings().showRuler = true;
    animation->settings.gridSize = 32;
    panel->Rebuild(animation);
    const QRgb fore = qRgb(102, 102, 102);
    const struct {
        float percent;
        int pixels; // between numbered ticks
    } cases[] = {{25, 32}, {200, 64}};
    for (const auto& c : cases) {
        panel->core().GetCamera().ZoomSetup(c.percent);
        panel->core().requestUpdateGL();
        const QImage image = shot();
        if (std::getenv("KV_DUMP"))
            image.save(QStringLiteral("/tmp/overlay_ruler_%1.png").arg(c.percent));
        // Row 14 of the top band crosses every tick, numbered or not; row 6 only the
        // numbered ones (the minor ticks are 4 pixels long at the band's inner edge).
        std::vector<int> all, numbered;
        for (int x = 17; x < 800; ++x) {
            if (image.pixel(x, 14) == fore)
                all.push_back(x);
            if (image.pixel(x, 6) == fore && image.pixel(x, 14) == fore)
                numbered.push_back(x);
        }
        ASSERT_GE(numbered.size(), 5u) << c.percent << " " << ::testing::PrintToString(numbered);
        for (size_t i = 1; i < numbered.size(); ++i)
            EXPECT_EQ(numbered[i] - numbered[i - 1], c.pixels) << c.percent << " at " << numbered[i];
        // World 0 is numbered, on the column left or right of the centre line.
        const int offset = ((numbered.front() - 400) % c.pixels + c.pixels) % c.pixels;
        EXPECT_TRUE(offset == 0 || offset == c.pixels - 1) << offset;
        // Four minor steps between numbered ticks (the tick 32 divides by the wanted 4).
        ASSERT_GE(all.size(), 2u);
        for (size_t i = 1; i < all.size(); ++i)
            EXPECT_EQ(all[i] - all[i - 1], c.pixels / 4) << c.percent << " at " << all[i];
        if (c.percent == 25)
            compareGolden(image.copy(0, 0, 520, 16), "ruler_quarter.png");
    }
}

// The grid, its zero lines and the root's mark show only where one grid step is at least 8
// screen pixels: the zoom times the animation's grid size; one step under 8 shows none.
TEST_F(CanvasOverlays, TheGridShowsOnlyWhereOneStepIsAtLeastEightScreenPixels)
{
    ASSERT_TRUE(pack.loaded);
    const struct {
        int grid;
        float percent;
        bool shown;
    } cases[] = {
        {8, 100, true},  {7, 100, false}, {16, 50, true}, {15, 50, false},
        {32, 25, true},  {31, 25, false}, {4, 200, true}, {3, 200, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.grid << " at " << c.percent << " %");
        animation->settings.gridSize = c.grid;
        panel->core().GetCamera().ZoomSetup(c.percent);
        ASSERT_FLOAT_EQ(static_cast<float>(panel->core().GetCamera().getZoomScale()), c.percent / 100);
        options.settings().showGrid = false;
        panel->core().requestUpdateGL();
        const QImage plain = shot();
        options.settings().showGrid = true;
        panel->core().requestUpdateGL();
        const QImage grid = shot();
        ASSERT_EQ(grid.size(), plain.size());
        int changed = 0;
        for (int y = 0; y < grid.height(); ++y)
            for (int x = 0; x < grid.width(); ++x)
                changed += grid.pixel(x, y) != plain.pixel(x, y);
        if (c.shown)
            EXPECT_GT(changed, 1000);
        else
            EXPECT_EQ(changed, 0);
    }
}

namespace {

// Drags onto the shown canvas: payloads of the editor's kinds from a drag this test starts,
// the entry first and then the drop, as Qt delivers them to the view.
class CanvasDrops : public CanvasPanel {
protected:
    CanvasDrops()
    {
        source.setObjectName(QStringLiteral("ListBox"));
        for (const auto& [path, cellMap] : pack.project->cellMaps())
            for (KvCell* c : cellMap->getCellList())
                cells[c->name()] = c;
        root = pack.pack->model()->rootPart();
    }
    ~CanvasDrops() override { KvOption::getInstance()->getValues<std::string>()[kWhere] = keptWhere; }

    struct Answer {
        bool entered = false;
        Qt::DropAction enterAction = Qt::IgnoreAction;
        bool moved = false; // taken as a copy
        bool dropped = false;
        Qt::DropAction dropAction = Qt::IgnoreAction;
    };
    static Answer send(QWidget* onto, QMimeData* mime, QPoint at)
    {
        Answer answer;
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        enter.setAccepted(false);
        QCoreApplication::sendEvent(onto, &enter);
        answer.entered = enter.isAccepted();
        answer.enterAction = enter.dropAction();
        QDragMoveEvent move(at + QPoint(1, 0), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton,
                            Qt::NoModifier);
        move.setAccepted(false);
        QCoreApplication::sendEvent(onto, &move);
        answer.moved = move.isAccepted() && move.dropAction() == Qt::CopyAction;
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        drop.setAccepted(false);
        QCoreApplication::sendEvent(onto, &drop);
        answer.dropped = drop.isAccepted();
        answer.dropAction = drop.dropAction();
        return answer;
    }
    // The payloads, by kind, dropped at the view's point from a drag of the test's widget.
    Answer drop(const std::map<QString, QByteArray>& payloads, QPoint at)
    {
        Answer answer;
        auto* mime = new QMimeData;
        for (const auto& [kind, bytes] : payloads)
            mime->setData(kind, bytes);
        auto* drag = new QDrag(&source);
        drag->setMimeData(mime);
        EXPECT_TRUE(kvtest::duringDrag([&] { drag->exec(Qt::CopyAction | Qt::MoveAction); },
                                       [&] { answer = send(view(), mime, at); }))
            << "no drag could be started";
        return answer;
    }
    Answer dropCell(const char* name, QPoint at) { return drop({{KvMimeType::Cell, KvDragPayload::cell(cells.at(name), this)}}, at); }
    void placeBy(const char* where) { KvOption::getInstance()->getValues<std::string>()[kWhere] = where; }
    size_t steps() const { return pack.buffer()->undoStack().size(); }
    std::vector<std::string> childNames(KvPart* parent) const
    {
        std::vector<std::string> names;
        for (KvNode* n = parent->firstChild(); n; n = n->nextSibling())
            names.push_back(static_cast<KvPart*>(n)->name());
        return names;
    }
    // Mesh parts keep their keys in the setup animation.
    float keyOf(KvPart* part, K kind) const
    {
        KvAnimation* holder = part->type == KvPartType::mesh ? pack.pack->getSetupAnimation() : animation;
        const KvPartAnime* anime = holder ? holder->anime(part) : nullptr;
        const KvKeyframe* k = anime ? anime->keyframe(kind, 0) : nullptr;
        return k ? edittest::decimalOf(k) : -9999.0f;
    }

    static inline const std::string kWhere = "layout.treePosWherePartsAdd";
    std::string keptWhere = KvOption::getInstance()->strValue(kWhere);
    QWidget source;
    std::map<std::string, KvCell*> cells;
    KvPart* root = nullptr;
};

} // namespace

// The part is named after the cell and keyed where the cell was let go (the view's centre is
// world 0, y up), in one undo step that undo takes back; "topSibling" with the root current
// puts it first under the root, the default after a normal current part; a mesh cell makes a
// mesh part.
TEST_F(CanvasDrops, ACellDroppedOnTheViewBecomesAPartAtTheDropPointInOneUndoStep)
{
    ASSERT_TRUE(pack.loaded);
    ASSERT_TRUE(cells.count("body") && cells.count("mesh"));
    const struct {
        const char* where;
        bool rootCurrent;
        const char* cell;
        KvPartType type;
        int index; // among the root's children
    } cases[] = {
        {"topSibling", true, "body", KvPartType::normal, 0},
        {"nextToCurrent", false, "mesh", KvPartType::mesh, -1},
        {"anything", false, "body", KvPartType::normal, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        placeBy(c.where);
        gController.SetCurrentPart(c.rootCurrent ? root : block, -1, false);
        const std::vector<std::string> before = childNames(root);
        const size_t before_steps = steps();
        // The cell's name, made unique among the parts.
        const std::string name = pack.pack->model()->getUniquePartName(c.cell, false);
        const Answer a = dropCell(c.cell, {500, 250});
        EXPECT_TRUE(a.entered);
        EXPECT_EQ(a.enterAction, Qt::CopyAction);
        EXPECT_TRUE(a.moved);
        EXPECT_TRUE(a.dropped);
        EXPECT_EQ(a.dropAction, Qt::CopyAction);
        EXPECT_EQ(steps(), before_steps + 1);
        KvPart* made = gController.getProject()->currentPart();
        ASSERT_NE(made, nullptr);
        ASSERT_NE(made, block);
        EXPECT_EQ(made->name(), name);
        EXPECT_EQ(made->type, c.type);
        EXPECT_EQ(made->parent(), root);
        const std::vector<std::string> after = childNames(root);
        ASSERT_EQ(after.size(), before.size() + 1);
        if (c.index == 0) {
            EXPECT_EQ(root->firstChild(), made);
        } else {
            EXPECT_EQ(block->nextSibling(), made) << "right after the current part";
        }
        EXPECT_FLOAT_EQ(keyOf(made, K::POSX), 100);
        EXPECT_FLOAT_EQ(keyOf(made, K::POSY), 50);
        ASSERT_TRUE(pack.buffer()->undo());
        EXPECT_EQ(childNames(root), before);
        EXPECT_EQ(steps(), before_steps);
    }
}

// The instance part is named pack_animation, refers to the animation and is played: the
// player holds a state for it once the drop is done.
TEST_F(CanvasDrops, AnInstancePayloadMakesAnInstancePartReferringToTheAnimation)
{
    ASSERT_TRUE(pack.loaded);
    KvAnimation* walk = pack.pack->anime("walk");
    ASSERT_NE(walk, nullptr);
    gController.SetCurrentPart(block, -1, false);
    const size_t before = steps();
    // A dropped animation's part keeps the name pack_animation while it is free.
    const std::string name = pack.pack->name() + "_walk";
    ASSERT_EQ(pack.pack->model()->findPart(name), nullptr);
    const Answer a = drop({{KvMimeType::Instance, KvDragPayload::instance(walk)}}, {400, 300});
    EXPECT_TRUE(a.entered);
    EXPECT_TRUE(a.dropped);
    EXPECT_EQ(a.dropAction, Qt::CopyAction);
    EXPECT_EQ(steps(), before + 1);
    KvPart* made = gController.getProject()->currentPart();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), name);
    EXPECT_EQ(made->type, KvPartType::instance);
    EXPECT_EQ(made->getRefAnime_(), walk);
    EXPECT_EQ(made->refAnime, "walk");
    KvAnimeController* player = gAnimeController.load();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->animeState(), nullptr);
    EXPECT_NE(player->animeState()->partState(made), nullptr) << "the player was rebuilt";
}

// Refused, with nothing made: a drag with no source in this process, an address that is no
// cell or animation of the project, no parent to go under, a place the ability table forbids
// (an armature current outside setup mode, or a mesh cell where the player has no meshes while
// a plain one is still taken); a drag of another kind is not taken by the canvas at all.
TEST_F(CanvasDrops, DropsTheCanvasMayNotTakeAreRefusedAndMakeNothing)
{
    ASSERT_TRUE(pack.loaded);
    const size_t before = steps();
    const std::vector<std::string> children = childNames(root);
    auto refused = [&](const Answer& a, const char* what) {
        EXPECT_FALSE(a.entered) << what;
        EXPECT_FALSE(a.moved) << what;
        EXPECT_FALSE(a.dropped) << what;
        EXPECT_EQ(steps(), before) << what;
        EXPECT_EQ(childNames(root), children) << what;
    };

    {
        QMimeData mime;
        mime.setData(KvMimeType::Cell, KvDragPayload::cell(cells.at("body"), this));
        refused(send(view(), &mime, {400, 300}), "no drag of this process");
    }
    KvCell stranger;
    stranger.setName("stranger");
    refused(drop({{KvMimeType::Cell, KvDragPayload::cell(&stranger, this)}}, {400, 300}), "not the project's");
    refused(drop({{KvMimeType::Cell, QByteArray("\x01\x02", 2)}}, {400, 300}), "too short");
    // A live object of another class is no animation.
    refused(drop({{KvMimeType::Instance, KvDragPayload::instance(reinterpret_cast<const KvAnimation*>(block))}},
                 {400, 300}),
            "no animation");
    refused(drop({{QStringLiteral("text/plain"), QByteArray("body")}}, {400, 300}), "another kind");

    // "bottomSibling" with the root current leaves no parent to go under.
    placeBy("bottomSibling");
    gController.SetCurrentPart(root, -1, false);
    refused(dropCell("body", {400, 300}), "beside the root");
    placeBy("nextToCurrent");

    KvPart* bone = pack.part("bone");
    ASSERT_NE(bone, nullptr);
    ASSERT_EQ(bone->type, KvPartType::armature);
    gController.SetCurrentPart(bone, -1, false);
    refused(dropCell("body", {400, 300}), "under an armature");
    {
        // Qt hands no drop on after a refused entry; a drop that comes anyway is refused too.
        auto* mime = new QMimeData;
        mime->setData(KvMimeType::Cell, KvDragPayload::cell(cells.at("body"), this));
        auto* drag = new QDrag(&source);
        drag->setMimeData(mime);
        int action = -1;
        EXPECT_TRUE(kvtest::duringDrag([&] { drag->exec(Qt::CopyAction); }, [&] {
            QDropEvent e(QPointF(400, 300), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
            action = 0;
            panel->ContentLayoutDragDrop(nullptr, &e, e.position(), action);
        }));
        EXPECT_EQ(action, 0);
        EXPECT_EQ(steps(), before);
        EXPECT_EQ(childNames(root), children);
    }
    gController.SetCurrentPart(block, -1, false);
    KvProjectSettings& settings = gController.getProject()->settings();
    const std::set<std::string> features = settings.availableFeatures;
    settings.availableFeatures.erase("mesh");
    refused(dropCell("mesh", {400, 300}), "a mesh without meshes");
    const Answer plain = dropCell("body", {400, 300});
    settings.availableFeatures = features;
    EXPECT_TRUE(plain.dropped) << "a plain cell still goes";
    EXPECT_EQ(steps(), before + 1);
}

// ---- part names, the weight brush, the camera's view and the motion path

namespace {

struct BrushTool : canvastest::FakeWeightTool {
    float GetCurrentBrushRadius() override { return radius; }
    int GetCurrentBoneIndex() override { return bone; }
    float radius = 30;
    int bone = -1;
};

class CanvasNames : public CanvasOverlays {
protected:
    ~CanvasNames() override { panel->core().setManualWeightTool(nullptr); }
    // Manual-weight mode with the test's weight dialog.
    void paintWeights()
    {
        panel->core().setManualWeightTool(&tool);
        options.settings().manualWeight = true;
    }
    void enter()
    {
        QEnterEvent e(QPointF(400, 300), QPointF(400, 300), view()->mapToGlobal(QPointF(400, 300)));
        QApplication::sendEvent(view(), &e);
    }
    void hover(QPoint at, Qt::KeyboardModifiers modifiers = {})
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(at), view()->mapToGlobal(QPointF(at)),
                      Qt::NoButton, Qt::NoButton, modifiers);
        QApplication::sendEvent(view(), &e);
    }
    // Pixels light in every channel: a white label's text or a dark one's border, over the
    // red block (255, 204, 204) or the grey background (223); the pointed part's half-white
    // frame, the grid's dots and a quarter-white border stay below.
    static int lightPixels(const QImage& image, const QRect& area)
    {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb p = image.pixel(x, y);
                n += qRed(p) >= 190 && qGreen(p) >= 190 && qBlue(p) >= 190;
            }
        return n;
    }
    BrushTool tool;
};

} // namespace

// The part under the pointer is framed and named 26 screen pixels below the pointer, the
// label's left edge on it; no name while any view runs a mouse drag (here a middle-button
// pan), with "showPartName" off, or while the pointer is inside a shown ruler.
TEST_F(CanvasNames, ThePointedPartIsNamedBelowThePointerButNotWhileDraggingOrInARuler)
{
    ASSERT_TRUE(pack.loaded);
    addRedPart("edge", -380, 0);
    gController.SetCurrentAnimation(animation);
    shot();
    enter();
    hover({410, 290});
    // Right of the zero line at x 400, below the one at y 300.
    const QRect below(410, 306, 70, 20);
    const QImage named = shot();
    EXPECT_GE(lightPixels(named, below), 15);
    // Below the block's half-white frame over the grid's row at y 332.
    EXPECT_EQ(lightPixels(named, QRect(410, 335, 70, 20)), 0) << "nothing further down";
    const LayoutLabel& label = panel->core().GetLabel(LayoutCore::LabelPointed);
    EXPECT_EQ(label.text(), QStringLiteral("block"));
    const KvFontTexture* texture = label.texture();
    ASSERT_NE(texture, nullptr);
    const int textures = KvFontTextureMng::getInstance().size();
    shot();
    EXPECT_EQ(label.texture(), texture) << "kept while the name is the same";
    options.settings().showPartName = false;
    EXPECT_EQ(lightPixels(shot(), below), 0);
    options.settings().showPartName = true;
    // Deforming meshes and painting weights name no part.
    for (bool* mode : {&options.settings().deformDragMode, &options.settings().manualWeight}) {
        *mode = true;
        EXPECT_EQ(lightPixels(shot(), below), 0);
        *mode = false;
    }

    QTest::mousePress(view(), Qt::MiddleButton, {}, {410, 290});
    QTest::mouseMove(view(), {415, 290});
    QTest::mouseMove(view(), {430, 290});
    ASSERT_TRUE(KvGUI::gIsMouseDragging);
    const QRect moved(430, 306, 70, 20);
    EXPECT_EQ(lightPixels(shot(), moved), 0) << "while dragging";
    QTest::mouseRelease(view(), Qt::MiddleButton, {}, {430, 290});
    ASSERT_FALSE(KvGUI::gIsMouseDragging);
    // The pan took the block along: the same part is under the pointer.
    EXPECT_GE(lightPixels(shot(), moved), 15) << "after the release";
    panel->core().GetCamera().setCameraPos(0, 0);

    // The part at the left edge (screen x -12 to 52) under a pointer 8 pixels in: named with
    // the rulers hidden; inside the shown ruler the picture is the one without names.
    hover({8, 290});
    const QRect left(8, 306, 70, 20);
    EXPECT_GE(lightPixels(shot(), left), 15);
    EXPECT_EQ(label.text(), QStringLiteral("edge"));
    EXPECT_EQ(KvFontTextureMng::getInstance().size(), textures) << "the old name's texture given back";
    options.settings().showRuler = true;
    ASSERT_TRUE(panel->core().IsInsideRuler());
    const QImage inRuler = shot();
    options.settings().showPartName = false;
    EXPECT_EQ(shot().copy(left), inRuler.copy(left));
}

// A dark colour label is drawn with a light border: many more light pixels than the white
// name's text alone gives, whose border is a quarter grey.
TEST_F(CanvasNames, ADarkColourLabelNamesItsPartWithALightBorder)
{
    ASSERT_TRUE(pack.loaded);
    shot();
    enter();
    // Over the block's lower edge, the label over the grey background below it.
    hover({410, 326});
    const QRect label(408, 342, 74, 20);
    const int white = lightPixels(shot(), label);
    EXPECT_GE(white, 15);
    block->colorLabel = 0xff203040;
    const QImage dark = shot();
    const LayoutLabel& shown = panel->core().GetLabel(LayoutCore::LabelPointed);
    EXPECT_FLOAT_EQ(shown.colorText().b, 64 / 255.0f);
    EXPECT_FLOAT_EQ(shown.colorText().a, 0.8f);
    EXPECT_GT(shown.colorBorder().r, 0.9f);
    EXPECT_GE(lightPixels(dark, label), 2 * white);
}

// The single selected current part is named at its first corner raised by 12: above the
// block's top left (screen 368, 268), clear of its focus frame and grips.
TEST_F(CanvasNames, TheFocusedPartIsNamedAboveItsFirstCorner)
{
    ASSERT_TRUE(pack.loaded);
    shot();
    gController.SetCurrentPart(block, -1, false);
    ASSERT_TRUE(panel->core().SetPartsSelection({block}));
    panel->core().requestUpdateGL();
    const QRect above(368, 247, 60, 16);
    EXPECT_GE(lightPixels(shot(), above), 15);
    const LayoutLabel& focus = panel->core().GetLabel(LayoutCore::LabelFocus);
    EXPECT_EQ(focus.text(), QStringLiteral("block"));
    const QString family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    ASSERT_FALSE(family.isEmpty());
    EXPECT_EQ(focus.fontDesc().getFamily(), family) << "the system font";
    EXPECT_EQ(focus.fontDesc().getSize(), 14);
    options.settings().showPartName = false;
    EXPECT_EQ(lightPixels(shot(), above), 0);
}

// In manual-weight mode, weights painted with the brush: a white circle of the brush's
// radius in screen pixels around the pointer at any zoom; none while weights are edited
// directly or Alt is held.
TEST_F(CanvasNames, TheWeightBrushIsACircleOfItsRadiusInScreenPixelsAroundThePointer)
{
    ASSERT_TRUE(pack.loaded);
    paintWeights();
    shot();
    enter();
    const QPoint at(600, 180);
    // White pixels at each distance from the pointer, in whole pixels.
    auto ring = [&](const QImage& image) {
        std::vector<int> byDistance(80);
        for (int y = at.y() - 79; y <= at.y() + 79; ++y)
            for (int x = at.x() - 79; x <= at.x() + 79; ++x) {
                const int d = int(std::lround(std::hypot(x - at.x(), y - at.y())));
                if (d < 80 && image.pixel(x, y) == qRgb(255, 255, 255))
                    ++byDistance[d];
            }
        return byDistance;
    };
    for (float zoom : {100.0f, 200.0f, 50.0f}) {
        SCOPED_TRACE(zoom);
        panel->core().GetCamera().ZoomSetup(zoom);
        hover(at);
        const std::vector<int> d = ring(shot());
        int onCircle = 0, elsewhere = 0;
        for (int i = 0; i < 80; ++i)
            (std::abs(i - 30) <= 1 ? onCircle : elsewhere) += d[i];
        EXPECT_GE(onCircle, 150) << "2 pi 30 is 188";
        EXPECT_EQ(elsewhere, 0);
    }
    panel->core().GetCamera().ZoomSetup(100);
    tool.radius = 12;
    auto near12 = [&] {
        const std::vector<int> d = ring(shot());
        return d[11] + d[12] + d[13];
    };
    hover(at);
    EXPECT_GE(near12(), 50) << "2 pi 12 is 75";
    hover(at, Qt::AltModifier);
    EXPECT_EQ(near12(), 0) << "Alt held";
    hover(at);
    tool.editable = true;
    EXPECT_EQ(near12(), 0) << "weights edited";
}

// Painting weights, the bone the dialog has current is framed and named at its root raised
// by 12 (bone 7 from (100, -100): screen 500, 388); with Alt held the bone under the pointer
// is named in its place of the brush; a bone of another index is not named.
TEST_F(CanvasNames, PaintingWeightsNamesTheDialogsBoneAndWithAltTheBoneUnderThePointer)
{
    ASSERT_TRUE(pack.loaded);
    KvPart* bone = addPart("upperArm");
    bone->type = KvPartType::armature;
    bone->boneLength = 100;
    bone->boneIndex = 7;
    key(bone, K::HIDE, 0, false);
    key(bone, K::POSX, 0, 100.0f);
    key(bone, K::POSY, 0, -100.0f);
    gController.SetCurrentAnimation(animation);
    paintWeights();
    tool.radius = 2;
    const QRect label(500, 379, 70, 16);
    shot();
    enter();
    hover({700, 150});
    EXPECT_EQ(lightPixels(shot(), label), 0) << "no bone current";
    tool.bone = 7;
    EXPECT_GE(lightPixels(shot(), label), 15);
    EXPECT_EQ(panel->core().GetLabel(LayoutCore::LabelBoneOfIndex).text(), QStringLiteral("upperArm"));
    tool.bone = 3;
    EXPECT_EQ(lightPixels(shot(), label), 0) << "another bone";

    // On the bone's axis, its middle.
    hover({550, 400});
    EXPECT_EQ(lightPixels(shot(), label), 0) << "the brush without Alt";
    hover({550, 400}, Qt::AltModifier);
    EXPECT_GE(lightPixels(shot(), label), 15) << "Alt held";
    EXPECT_EQ(panel->core().GetLabel(LayoutCore::LabelTopOfType).text(), QStringLiteral("upperArm"));
}

// A camera part enabled this frame shows the 320 x 320 canvas where it looks: moved with
// the camera 40 right, screen 280 to 600 and 140 to 460, in (255, 128, 128).
TEST_F(CanvasNames, AnEnabledCameraShowsTheCanvasAreaItSees)
{
    ASSERT_TRUE(pack.loaded);
    const QRgb pink = qRgb(255, 128, 128);
    const QImage without = shot();
    EXPECT_EQ(countOf(without, without.rect(), pink), 0);
    KvPart* camera = addPart("camera");
    camera->type = KvPartType::camera;
    key(camera, K::HIDE, 0, false);
    key(camera, K::POSX, 0, 40.0f);
    key(camera, K::POSY, 0, 0.0f);
    gController.SetCurrentAnimation(animation);
    const QImage with = shot();
    ASSERT_TRUE(gAnimeController.load()->animeState()->IsCameraEnable());
    struct Edge {
        QRect area;
        int least;
    } edges[] = {
        {{278, 150, 5, 300}, 290}, // left
        {{597, 150, 5, 300}, 290}, // right
        {{290, 138, 300, 5}, 290}, // top
        {{290, 457, 300, 5}, 290}, // bottom
    };
    for (const Edge& e : edges) {
        SCOPED_TRACE(e.area.x());
        EXPECT_GE(countOf(with, e.area, pink), e.least);
        EXPECT_LE(countOf(with, e.area, pink), 310) << "one line";
    }
    EXPECT_EQ(countOf(with, QRect(300, 160, 280, 280), pink), 0) << "inside";
}

// With "showMovePath" on, the current part's path from its key at (0, 0) at frame 0 to
// (100, 50) at frame 20: the line rising to the right and a magenta dot on the key that is
// not the current frame's; the same selection without the option shows neither.
TEST_F(CanvasNames, TheMovePathShowsTheCurrentPartsPathAndItsKeys)
{
    ASSERT_TRUE(pack.loaded);
    key(block, K::POSX, 20, 100.0f);
    key(block, K::POSY, 20, 50.0f);
    gController.SetCurrentAnimation(animation);
    shot();
    options.settings().showMovePath = true;
    gController.SetCurrentPart(block, -1, false);
    ASSERT_TRUE(panel->core().SetPartsSelection({block}));
    ASSERT_NE(panel->core().GetPathPreview(), nullptr);
    panel->core().requestUpdateGL();
    const QImage path = shot();
    options.settings().showMovePath = false;
    panel->core().requestUpdateGL();
    const QImage plain = shot();
    const QRgb magenta = qRgb(230, 0, 230);
    EXPECT_GE(countOf(path, QRect(490, 240, 21, 21), magenta), 20) << "the frame-20 key";
    EXPECT_EQ(countOf(plain, plain.rect(), magenta), 0);
    // Between the block and the key, above the rotation handle.
    const QRect between(440, 250, 50, 32);
    int changed = 0;
    for (int y = between.top(); y <= between.bottom(); ++y)
        for (int x = between.left(); x <= between.right(); ++x)
            changed += path.pixel(x, y) != plain.pixel(x, y);
    EXPECT_GE(changed, 40);
}

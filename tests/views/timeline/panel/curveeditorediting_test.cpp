// Editing in the curve editor's graph, driven with the mouse: picking keys, key and handle
// drags, adding a key with a double click, the rubber band, the wheel, the box scale, and the
// key and curve commands with their undo steps.

#include "timelinescene.h"

#include "views/timeline/curveeditorboxscale.h"
#include "views/timeline/curveeditergadget.h"

#include "edit/undo/editundotest.h"
#include "support/hookscope.h"

#include "edit/controllers/editorviewport.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/controllers/modelframecontrol.h"
#include "foundation/qtsupport/guistring.h"
#include "gui/commands/gui.h"
#include "gui/widgets/busyindicator.h"
#include "gui/widgets/integeredit.h"
#include "gui/widgets/menuaction.h"
#include "gui/widgets/popupmenu.h"
#include "model/anim/attrkeylist.h"
#include "model/clipboard/clipboard.h"
#include "model/clipboard/keyframeandtimelist.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>
#include <memory>

using namespace timelinetest;
using K = KvAttributeKind;

namespace {

// Drives a real CurveEditerGadget inside a shown host window and compares what it shows with what
// it has written to the model. A test makes keys directly on the scene, gives the panel their list
// with show or bind, then turns frame and value pairs into graph pixels with at and sends mouse,
// wheel or key events there. Results are read back as frame-to-value maps with keysOf, and through
// the undo buffer made in SetUp, whose stack size tells how many steps an edit took. The scene,
// the panel and one scratch point, edgeAt, are shared state. The graph takes a press only after an
// enter event, and pixel positions hold only for the zoom and fit at the moment they were
// computed.
class CurveEditing : public ::testing::Test {
protected:
    void SetUp() override
    {
        QCursor::setPos(0, 0);
        // Sixty frames means 0 to 59 are valid, so tests use 59 as the last key, and 70 as a frame
        // beyond the animation.
        scene.walk->settings.frameCount = 60;
        // The buffer belongs to the scene's pack and must exist before an edit, because undo()
        // looks it up by that same pack.
        KvUndoBufferManager::createBuffer(scene.pack);
        body = scene.add("body");
        host = std::make_unique<QWidget>();
        host->resize(1000, 520);
        // The host widget owns the panel as its Qt parent, so the raw pointer is never deleted
        // here and dangles once host is reset.
        panel = new CurveEditerGadget(host.get());
        panel->setGeometry(0, 0, 1000, 520);
        host->show();
        // Mouse events and painting need a window that is really on screen. A fatal failure in
        // SetUp makes gtest skip the test body, so no test runs against an unexposed window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }
    void TearDown() override
    {
        // Destroys the panel while the scene's parts and key lists, which it points to, are still
        // alive. The scene goes later, with the fixture's members.
        host.reset();
        // This flag is global and outlives the fixture. A test that stops in the middle of a drag
        // would otherwise leave it set for the next one.
        KvGUI::gIsMouseDragging = false;
    }

    // Puts a key straight into the model, on body unless a part is given. This leaves the undo
    // stack empty, which the tests counting steps from zero depend on. The value is written only
    // for decimal kinds, since the cast to a float value would be wrong for another type; for
    // those the argument is ignored.
    KvKeyframe* key(K kind, int frame, float value, KvInterpolationType type = KvInterpolationType::linear,
                    KvPart* part = nullptr)
    {
        KvKeyframe* k = Scene::key(scene.walk, part ? part : body, kind, frame, type);
        if (k->value->valueType == KvValueType::decimal)
            static_cast<KvTAttrValue<float>*>(k->value)->value = value;
        return k;
    }
    // Gives null both when the part has no animation and when it has no keys of that kind. Callers
    // that may have removed the last key must check before they ask for a frame.
    KvAttrKeyList* list(K kind, KvPart* part = nullptr) const
    {
        const KvPartAnime* anime = scene.walk->anime(part ? part : body);
        if (!anime)
            return nullptr;
        auto it = anime->attrKeyListDic().find(kind);
        return it == anime->attrKeyListDic().end() ? nullptr : it->second;
    }
    // As the editor shows a list: the part current and listed, the list shown and fitted.
    // Body's POSX keys at 10 and 30 at 0, arm's at 20 and 40 at 8, both shown, body current.
    void bindBodyAndArm(KvPart*& arm)
    {
        // The part comes back through a reference parameter because gtest's ASSERT macros work
        // only in functions returning void. They leave just this helper, so callers wrap the call
        // in ASSERT_NO_FATAL_FAILURE to stop as well.
        arm = scene.add("arm");
        key(K::POSX, 10, 0);
        key(K::POSX, 30, 0);
        key(K::POSX, 20, 8, KvInterpolationType::linear, arm);
        key(K::POSX, 40, 8, KvInterpolationType::linear, arm);
        panel->Rebuild(&scene.project);
        scene.project.setCurrentPart(body);
        panel->SetPartsSelection({body, arm});
        panel->Update(list(K::POSX), true, false);
        QApplication::processEvents();
        enter();
        ASSERT_EQ(panel->getCurrentPart(), body);
    }
    // Two equal keys early and a high one at the end, zoomed in so that the start shows alone.
    void bindRisingCurveZoomedIn()
    {
        key(K::POSX, 10, 4);
        key(K::POSX, 20, 4);
        key(K::POSX, 59, 3000);
        bind(K::POSX);
        for (int i = 0; i < 3; ++i)
            panel->ZoomInH();
        // The tests scroll at least 300 pixels from the start, so the zoomed graph has to be
        // clearly wider than the view.
        ASSERT_GT(panel->scrollBox()->horizontalScrollBar()->maximum(), 400);
    }
    // The view scrolled to its start, its values fitted to the frames there and painted.
    void fitValuesAtTheStart(int& last, float& fitted)
    {
        panel->scrollBox()->horizontalScrollBar()->setValue(0);
        // The last frame in view must stay below 40, so that the key of 3000 at frame 59 has no
        // part in the fitted scale. The two keys at value 4 then give a large scale, which a later
        // fit to the high key has to shrink markedly.
        const auto [first, lastInView] = panel->GetVisibleTime();
        last = lastInView;
        ASSERT_LT(last, 40);
        panel->ZoomValuesInFrames(first, last);
        image()->update();
        // Waits for the paint, not just the scroll, because visibleLastFrame tells what was last
        // drawn. The tests that follow bring in frames beyond that one, so an older, wider paint
        // would spoil their starting point.
        QTRY_VERIFY_WITH_TIMEOUT(panel->visibleLastFrame() <= last + 1, 10000);
        fitted = panel->scaleY();
    }
    // Takes the full route: rebuilds the panel from the project, makes body current and listed,
    // then updates with the list shown and fitted. Tests about scrolling, zooming and fitting use
    // this, while show only hands over a key list.
    void bind(K kind)
    {
        panel->Rebuild(&scene.project);
        scene.project.setCurrentPart(body);
        panel->SetPartsSelection({body});
        panel->Update(list(kind), true, false);
        QApplication::processEvents();
        enter();
    }
    // Stands in for the pointer crossing into the graph, without which the panel ignores presses.
    // It has to be sent again after anything that may have made the panel see a leave, such as
    // moving the real cursor away.
    void enter()
    {
        QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(panel->scrollBox(), &e);
    }
    void show(K kind)
    {
        panel->SetKeyList(list(kind));
        QApplication::processEvents();
        // A press counts only once the mouse has come into the graph.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(panel->scrollBox(), &enter);
    }
    // Gives a point in the graph image's own coordinates, not the scrolled view's, from the
    // viewport as it is now. After a zoom or a fit the same frame and value lie elsewhere, so a
    // point kept from before may miss its key. At the starting scale of 10 pixels a frame, two
    // frames are 20 pixels apart.
    QPoint at(double frame, double value) const
    {
        const KvCurveViewport view = panel->viewport();
        return QPoint(qRound(KvCurveX(view, frame)), qRound(KvCurveY(view, value)));
    }
    // A null key gives -1e9, a value no test uses, so a missing key shows up as a failed
    // comparison and not as a crash. The cast holds only for decimal keys, which keysOf checks
    // first.
    static float valueOf(const KvKeyframe* k) { return k ? static_cast<KvTAttrValue<float>*>(k->value)->value : -1e9f; }
    // A kind without a list gives an empty map. Keys that aren't decimal are entered as 0, so for
    // those only the frames mean anything.
    std::map<int, float> keysOf(K kind) const
    {
        std::map<int, float> keys;
        if (const KvAttrKeyList* l = list(kind))
            for (const auto& [frame, k] : l->keyframeDic())
                keys[frame] = k->value->valueType == KvValueType::decimal ? valueOf(k) : 0;
        return keys;
    }
    // Keys 0, 2 and 4 at frames 10, 13 and 20, all in the box.
    void boxThreeKeys()
    {
        // The box then spans frames 10 to 20 and values 0 to 4, with the middle key off centre in
        // time. Scaling about the left edge by 2 sends 13 to 16 and 20 to 30, so a wrong pivot or
        // factor shows in the numbers.
        key(K::POSX, 10, 0);
        key(K::POSX, 13, 2);
        key(K::POSX, 20, 4);
        show(K::POSX);
        band(at(9, 6), at(21, -2));
    }
    // A key at frame 10 dragged three frames right and not yet let go; the press point.
    QPoint dragAKeyThreeFramesRight()
    {
        key(K::POSX, 10, 4);
        show(K::POSX);
        const QPoint start = at(10, 4);
        press(start);
        // A drag starts only after more than 4 pixels, and the move that starts it shifts nothing.
        // So a first move of 5 pixels starts it, and the second, 30 pixels from the press, carries
        // the key three frames to 13.
        move(start + QPoint(5, 0));
        move(start + QPoint(30, 0));
        return start;
    }
    // A rubber band from an empty spot (Shift: no key or handle is picked at the press).
    void band(QPoint from, QPoint to)
    {
        press(from, Qt::ShiftModifier);
        move(to);
        release(to);
    }
    // Takes the box's right edge and presses on it; the box's width in pixels.
    int pressRightEdge()
    {
        const KvBoxPixels px = KvBoxPixelFrame(panel->viewport(), panel->modifier().rect());
        const int right = KvCurvePixel(px.right);
        edgeAt = QPoint(right, qRound((KvCurvePixel(px.top) + KvCurvePixel(px.bottom)) / 2.0));
        // The hover comes first because it is what picks the edge under the mouse; the press then
        // takes hold of that edge.
        hover(edgeAt);
        press(edgeAt);
        return right - KvCurvePixel(px.left);
    }
    KvUndoBuffer* undo() const { return KvUndoBufferManager::getBuffer(scene.pack); }
    QWidget* image() const { return panel->image(); }
    void press(QPoint p, Qt::KeyboardModifiers m = {}) { QTest::mousePress(image(), Qt::LeftButton, m, p); }
    void move(QPoint p) { QTest::mouseMove(image(), p); }
    // A move with no button held, sent straight to the graph (QTest moves the real pointer).
    void hover(QPoint p)
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(image()->mapToGlobal(p)), Qt::NoButton, {}, {});
        QApplication::sendEvent(image(), &e);
    }
    void release(QPoint p) { QTest::mouseRelease(image(), Qt::LeftButton, {}, p); }

    // Declared before host, so that it is destroyed after the panel that looks into it, even if
    // TearDown did not run.
    Scene scene;
    edittest::EditScope edits;
    KvPart* body = nullptr;
    std::unique_ptr<QWidget> host;
    CurveEditerGadget* panel = nullptr;
    QPoint edgeAt;
};

TEST_F(CurveEditing, APressBeforeTheMouseEntersOrWithoutAKindDoesNothing)
{
    key(K::POSX, 10, 0);
    // Sets the list directly, since show would also send the enter event this test has to do
    // without.
    panel->SetKeyList(list(K::POSX));
    // Sent straight to the graph: a real pointer would have entered it on the way.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(panel, &leave);
    const QPointF p = at(10, 0);
    QMouseEvent down(QEvent::MouseButtonPress, p, image()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(image(), &down);
    EXPECT_TRUE(panel->keySelection().empty()) << "not entered yet";
    QMouseEvent up(QEvent::MouseButtonRelease, p, image()->mapToGlobal(p), Qt::LeftButton, {}, {});
    QApplication::sendEvent(image(), &up);
    show(K::POSX);
    // The panel has been entered by now, so the missing key list alone must make the press do
    // nothing.
    panel->SetKeyList(nullptr);
    press(at(10, 0));
    EXPECT_TRUE(panel->keySelection().empty()) << "no kind current";
    release(at(10, 0));
}

TEST_F(CurveEditing, APressPicksAKeyControlTogglesItAndAShortReleaseMovesNothing)
{
    KvKeyframe* ten = key(K::POSX, 10, 0);
    KvKeyframe* twenty = key(K::POSX, 20, 5);
    show(K::POSX);
    press(at(10, 0));
    EXPECT_EQ(panel->keySelection(), (CurveEditerGadget::KeySelection{{list(K::POSX), ten}}));
    // Picking happens at the press, not at the release: the selection and the current frame are
    // both set already.
    EXPECT_EQ(panel->GetCurrent(), 10);
    move(at(10, 0) + QPoint(3, 2));
    EXPECT_FALSE(panel->isKeyDragging()) << "within 4 pixels";
    release(at(10, 0) + QPoint(3, 2));
    EXPECT_EQ(keysOf(K::POSX), (std::map<int, float>{{10, 0}, {20, 5}}));
    EXPECT_TRUE(undo()->undoStack().empty());

    press(at(20, 5), Qt::ControlModifier);
    release(at(20, 5));
    EXPECT_EQ(panel->keySelection().size(), 2u);
    // Control on a key already selected takes it out again, leaving only the one at 20.
    press(at(10, 0), Qt::ControlModifier);
    release(at(10, 0));
    EXPECT_EQ(panel->keySelection(), (CurveEditerGadget::KeySelection{{list(K::POSX), twenty}}));
    // A plain press on another key picks it alone.
    press(at(10, 0));
    release(at(10, 0));
    EXPECT_EQ(panel->keySelection(), (CurveEditerGadget::KeySelection{{list(K::POSX), ten}}));
}

TEST_F(CurveEditing, AKeyDraggedTwoFramesRightLandsThereInOneUndoStep)
{
    key(K::POSX, 10, 4);
    key(K::POSX, 30, 0);
    show(K::POSX);
    const QPoint start = at(10, 4);
    press(start);
    move(start + QPoint(5, 0));
    EXPECT_TRUE(panel->isKeyDragging());
    // A drag changes working copies of the keys, reached by index through workKey. The key list
    // itself is untouched until the release writes the result, which is why the next checks look
    // at the copy and the model separately.
    ASSERT_NE(panel->workKey(0), nullptr);
    EXPECT_EQ(panel->workKey(0)->time, 10) << "the move that starts the drag moves nothing";
    move(start + QPoint(20, 0));
    EXPECT_EQ(panel->workKey(0)->time, 12);
    EXPECT_EQ(keysOf(K::POSX), (std::map<int, float>{{10, 4}, {30, 0}})) << "the model waits for the release";
    release(start + QPoint(20, 0));
    EXPECT_FALSE(panel->isKeyDragging());
    EXPECT_EQ(keysOf(K::POSX), (std::map<int, float>{{12, 4}, {30, 0}}));
    EXPECT_EQ(panel->GetCurrent(), 12);
    // The release also hands the landing frame to the controller, so the editor and the rest of
    // the application agree on the current time.
    EXPECT_EQ(gController.getTime_(), 12);
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(keysOf(K::POSX), (std::map<int, float>{{10, 4}, {30, 0}})) << "one undo step";
}

// A key dragged to the right edge scrolls the view on; at the release the values are fitted
// to the frames now in view.
TEST_F(CurveEditing, AReleaseAfterADragScrolledTheViewFitsTheValuesToTheFramesInView)
{
    ASSERT_NO_FATAL_FAILURE(bindRisingCurveZoomedIn());
    QScrollBar* h = panel->scrollBox()->horizontalScrollBar();
    int last = 0;
    float fitted = 0;
    ASSERT_NO_FATAL_FAILURE(fitValuesAtTheStart(last, fitted));

    const QPoint start = at(20, 4);
    press(start);
    move(start + QPoint(6, 0));
    ASSERT_TRUE(panel->isKeyDragging());
    // Near the right edge every move scrolls the view on.
    const int edge = panel->scrollBox()->width() - 8;
    // Points are in the image's coordinates, so the scroll position is added afresh for each move;
    // a fixed point would fall behind as the view moves on. The count of 30 ends the loop if the
    // scrolling stalls, and the assertion after it then fails.
    for (int i = 0; i < 30 && h->value() < 300; ++i)
        move(QPoint(h->value() + edge, start.y()));
    ASSERT_GE(h->value(), 300);
    const QPoint end(h->value() + edge, start.y());
    release(end);
    EXPECT_FALSE(panel->isKeyDragging());
    const auto [nowFirst, nowLast] = panel->GetVisibleTime();
    EXPECT_GT(nowLast, last);
    // Near the start only the value 4 was fitted, while the frames now in view rise towards 3000.
    // The scale must therefore drop to less than a tenth.
    EXPECT_LT(panel->scaleY(), fitted / 10) << "the rising curve now in view fits the height";
}

// Bringing frames into view that the last paint did not draw fits the values to them, whether
// a new current frame scrolls them in or the user drags the scroll bar's slider there.
TEST_F(CurveEditing, FramesBroughtIntoViewBeyondThoseDrawnFitTheValuesToThem)
{
    ASSERT_NO_FATAL_FAILURE(bindRisingCurveZoomedIn());
    QScrollBar* h = panel->scrollBox()->horizontalScrollBar();
    // One way of bringing frames into view, with a name for the failure messages.
    struct Way {
        const char* name;
        std::function<void()> bringIn;
    };
    const Way ways[] = {
        {"the current frame", [&] { panel->SetCurrent(58); }},
        {"the slider",
         [&] {
             // With the slider down, Qt reports a new position as the user's move through
             // sliderMoved. Setting the bar's value alone would send no such signal and would not
             // stand for a drag.
             h->setSliderDown(true);
             h->setSliderPosition(h->maximum());
             h->setSliderDown(false);
         }},
    };
    for (const Way& way : ways) {
        int last = 0;
        float fitted = 0;
        // Goes back to the start and fits again for each way, since the one before has left the
        // view at the far end with a small scale.
        ASSERT_NO_FATAL_FAILURE(fitValuesAtTheStart(last, fitted)) << way.name;
        way.bringIn();
        EXPECT_GT(panel->GetVisibleTime().second, 55) << way.name;
        EXPECT_LT(panel->scaleY(), fitted / 10) << way.name << ": the rising curve now in view fits the height";
    }
}

// A frame the editor makes current itself, by a press on a key, keeps the view as it is, so
// the key stays under the pointer whatever the value zoom.
TEST_F(CurveEditing, APressOnAKeyKeepsTheValueZoomTheUserChose)
{
    ASSERT_NO_FATAL_FAILURE(bindRisingCurveZoomedIn());
    int last = 0;
    float fitted = 0;
    ASSERT_NO_FATAL_FAILURE(fitValuesAtTheStart(last, fitted));
    // The values of every frame fitted, the high key's too, though the start alone shows.
    panel->ZoomValuesInFrames(0, 59);
    const float chosen = panel->scaleY();
    ASSERT_LT(chosen, fitted / 10);
    // As the controller hands the pressed key's frame back while the editor sets it.
    const bool was = std::exchange(CurveEditerGadget::m_bOwnTimeChange, true);
    panel->SetCurrent(20);
    CurveEditerGadget::m_bOwnTimeChange = was;
    EXPECT_FLOAT_EQ(panel->scaleY(), chosen);
    // Had the view been refitted, the zoom would have jumped back to suit the few frames at the
    // start. The press at the key's place under the chosen zoom shows the key is really still
    // there.
    press(at(20, 4));
    EXPECT_EQ(panel->keySelection().size(), 1u) << "the key under the pointer was pressed";
    release(at(20, 4));
}

// Of two parts' curves, the one whose key was pressed becomes current at the release.
TEST_F(CurveEditing, TheReleasedKeysPartBecomesTheCurrentCurve)
{
    KvPart* arm = nullptr;
    ASSERT_NO_FATAL_FAILURE(bindBodyAndArm(arm));

    // Arm's key lies 8 above body's curve, so the press can't be taken for one on body, which is
    // current until now.
    press(at(20, 8));
    release(at(20, 8));
    EXPECT_EQ(panel->getCurrentPart(), arm);
    EXPECT_EQ(panel->GetKeyList(), list(K::POSX, arm));
}

// A press on another part's curve, away from its keys, makes that curve current.
TEST_F(CurveEditing, APressOnAnotherPartsCurveMakesItTheCurrentCurve)
{
    KvPart* arm = nullptr;
    ASSERT_NO_FATAL_FAILURE(bindBodyAndArm(arm));

    // Frame 25 lies between arm's keys at 20 and 40, on its flat line at 8. The hover finds the
    // line under the mouse first, and labelLines shows which one was found before the press acts
    // on it.
    hover(at(25, 8));
    ASSERT_EQ(panel->labelLines(), (std::vector<KvAttrKeyList*>{list(K::POSX, arm)}));
    press(at(25, 8));
    // Unlike a press on a key, which changes the curve at the release, a press on a line switches
    // it at once. The release must then leave it as it is.
    EXPECT_EQ(panel->getCurrentPart(), arm);
    EXPECT_EQ(panel->GetKeyList(), list(K::POSX, arm));
    release(at(25, 8));
    EXPECT_EQ(panel->getCurrentPart(), arm);
}

// The time line's side of a selection sent from the curve editor.
class SelectionSink : public IModelFrameControl {
public:
    // Copies the cells and kinds, so the test can look at them after the call has ended. A
    // selection without a cell set leaves the cells empty, not as the call before left them. The
    // true result tells the caller that the selection was taken.
    bool SetFrameControlSelection(const KvFrameControlSelection& selection) override
    {
        ++sent;
        cells.clear();
        if (selection.chartAttrSelection)
            cells = *selection.chartAttrSelection;
        kinds = selection.chartAttrKinds;
        return true;
    }
    int sent = 0;
    std::set<KvFrameControlSelection::AttrCell> cells;
    std::vector<int> kinds;
};

// Gives the panel a viewport whose only working piece is the sink, so a selection it sends ends up
// in the test and not in a time line.
class SinkPort : public KvEditorViewPort {
public:
    IModelFrameControl* frameControl() override { return &sink; }
    SelectionSink sink;
};

TEST_F(CurveEditing, APickedKeyGoesToTheTimeLineWithItsPart)
{
    SinkPort port;
    // Declared after the port, so it is destroyed first and the port is still alive for as long as
    // it is installed.
    kvtest::HookScopeOf<&KvSetEditorViewPort> scope{&KvSetEditorViewPort, &port};
    SelectionSink& sink = port.sink;
    key(K::POSX, 10, 0);
    key(K::POSX, 20, 5);
    show(K::POSX);
    press(at(20, 5));
    EXPECT_GE(sink.sent, 1);
    EXPECT_EQ(sink.cells, (std::set<KvFrameControlSelection::AttrCell>{{K::POSX, 20}}));
    EXPECT_EQ(sink.kinds, (std::vector<int>{static_cast<int>(K::POSX)}));
    EXPECT_EQ(scene.project.currentPart(), body);
    release(at(20, 5));
    press(at(10, 0), Qt::ControlModifier);
    release(at(10, 0));
    // With Control the whole selection is sent again, not only the key just added.
    EXPECT_EQ(sink.cells, (std::set<KvFrameControlSelection::AttrCell>{{K::POSX, 10}, {K::POSX, 20}}));
}

TEST_F(CurveEditing, LosingTheFocusInTheMiddleOfADragEndsItAsAReleaseWould)
{
    const QPoint start = dragAKeyThreeFramesRight();
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(image(), &out);
    EXPECT_FALSE(panel->isKeyDragging());
    EXPECT_EQ(keysOf(K::POSX), (std::map<int, float>{{13, 4}}));
    // The drag has ended already, so this late release must neither move the key again nor add a
    // second undo step.
    release(start + QPoint(30, 0));
    EXPECT_EQ(undo()->undoStack().size(), 1u);
}

TEST_F(CurveEditing, EscapeBeforeTheReleaseLeavesTheModelAsItWas)
{
    const QPoint start = dragAKeyThreeFramesRight();
    QTest::keyClick(image(), Qt::Key_Escape);
    EXPECT_FALSE(panel->isKeyDragging());
    EXPECT_EQ(panel->workKey(0), nullptr);
    // Escape has dropped the working copies, so the release that still follows finds nothing to
    // write.
    release(start + QPoint(30, 0));
    EXPECT_EQ(keysOf(K::POSX), (std::map<int, float>{{10, 4}}));
    EXPECT_TRUE(undo()->undoStack().empty());
}

TEST_F(CurveEditing, AVerticalDragChangesTheValueAndKeysWithBothNeighboursOnlyChangeValue)
{
    key(K::POSX, 9, 0);
    key(K::POSX, 10, 0);
    key(K::POSX, 11, 0);
    show(K::POSX);
    const QPoint start = at(10, 0);
    press(start);
    // With keys at 9 and 11 there is no free frame next to 10, so this key can change only its
    // value. At 10 pixels a unit, the 30 pixels upward that follow make 3.
    move(start + QPoint(0, -5));
    EXPECT_EQ(panel->cursorShape(), Qt::SplitVCursor) << "keys on both neighbour frames";
    move(start + QPoint(0, -30));
    release(start + QPoint(0, -30));
    EXPECT_EQ(keysOf(K::POSX), (std::map<int, float>{{9, 0}, {10, 3}, {11, 0}}));
    // Sideways it does not move at all.
    press(at(10, 3));
    move(at(10, 3) + QPoint(6, 0));
    move(at(10, 3) + QPoint(30, 0));
    release(at(10, 3) + QPoint(30, 0));
    EXPECT_EQ(keysOf(K::POSX), (std::map<int, float>{{9, 0}, {10, 3}, {11, 0}}));
    // The sideways drag changed nothing, so it must not leave an empty undo step behind: only the
    // one from the vertical drag is there.
    EXPECT_EQ(undo()->undoStack().size(), 1u);
}

TEST_F(CurveEditing, TheCursorOverAKeySaysWhichWaysItCanMove)
{
    key(K::POSX, 9, 0);
    key(K::POSX, 10, 0);
    key(K::POSX, 11, 0);
    key(K::POSX, 30, 0);
    Scene::boolKey(scene.walk, body, K::HIDE, 20, true);
    show(K::POSX);
    hover(at(10, 0));
    EXPECT_EQ(panel->cursorShape(), Qt::SplitVCursor) << "keys on both neighbour frames";
    hover(at(30, 0));
    EXPECT_EQ(panel->cursorShape(), Qt::SizeAllCursor);
    // Frame 25 is on the straight line between the keys at 11 and 30. A linear segment has no
    // handles to bend, so the cursor stays an arrow there, whereas over a bezier segment it would
    // show that the line can be dragged.
    hover(at(25, 0));
    EXPECT_EQ(panel->cursorShape(), Qt::ArrowCursor);
    show(K::HIDE);
    // A true boolean key is drawn at value 1, so the pointer has to be at that height to hit it.
    hover(at(20, 1));
    EXPECT_EQ(panel->cursorShape(), Qt::SplitHCursor) << "a boolean key";
}

TEST_F(CurveEditing, ABooleanKeyOnlyMovesInTime)
{
    Scene::boolKey(scene.walk, body, K::HIDE, 10, true);
    show(K::HIDE);
    const QPoint start = at(10, 1);
    press(start);
    move(start + QPoint(0, -8));
    move(start + QPoint(0, -40));
    // The vertical moves have gone well past the distance that starts a drag, yet the key stays at
    // 10, since a boolean has no value to drag.
    EXPECT_EQ(panel->workKey(0)->time, 10);
    // Once the mouse goes sideways the drag locks to time, at the key's own row.
    move(start + QPoint(20, 0));
    release(start + QPoint(20, 0));
    const KvAttrKeyList* hide = list(K::HIDE);
    EXPECT_EQ(hide->equalKey(10), nullptr);
    ASSERT_NE(hide->equalKey(12), nullptr);
    EXPECT_TRUE(static_cast<KvTAttrValue<bool>*>(hide->equalKey(12)->value)->value);
}

TEST_F(CurveEditing, ADragThatWouldTakeACarriedKeyBeforeFrameZeroStopsAtTheLastFrameThatFits)
{
    key(K::POSX, 2, 0);
    key(K::POSX, 5, 0);
    show(K::POSX);
    press(at(2, 0));
    release(at(2, 0));
    // Adds the second key to the selection and starts the drag with the same press, so both keys
    // are carried. Taking the key at 5 to frame 0 asks for a shift of -5, but the key at 2 allows
    // only -2. Both move by -2, to 0 and 3, and keep their distance.
    press(at(5, 0), Qt::ControlModifier);
    move(at(5, 0) + QPoint(-6, 0));
    move(at(0, 0));
    release(at(0, 0));
    EXPECT_EQ(keysOf(K::POSX), (std::map<int, float>{{0, 0}, {3, 0}}));
    EXPECT_EQ(undo()->undoStack().size(), 1u);
}

TEST_F(CurveEditing, AStartHandleFollowsTheMouseAndItsLinkedHandleMirrorsIt)
{
    KvKeyframe* zero = key(K::POSX, 0, 0, KvInterpolationType::bezier);
    KvKeyframe* ten = key(K::POSX, 10, 5, KvInterpolationType::bezier);
    key(K::POSX, 20, 0, KvInterpolationType::bezier);
    // A segment keeps both its handles on the key it starts from: startTime is measured from that
    // key, endTime from the next one. The handle arriving at frame 10 is thus stored on the key at
    // 0, and it is the one linked to the start handle of the key at 10.
    zero->curve.endTime = -1;
    ten->curve.startTime = 1;
    ten->curve.startValue = 0;
    ten->curve.syncStartEnd = true;
    show(K::POSX);
    const QPoint handle = at(11, 5);
    press(handle);
    EXPECT_TRUE(panel->isHandleDragging());
    // At 10 pixels a unit this adds 3 frames and 2 in value, so the handle goes from (1, 0) to (4,
    // 2). Its linked partner gets the same offsets with opposite signs, (-4, -2).
    move(handle + QPoint(30, -20));
    release(handle + QPoint(30, -20));
    const KvKeyframe* edited = list(K::POSX)->equalKey(10);
    EXPECT_FLOAT_EQ(edited->curve.startTime, 4);
    EXPECT_FLOAT_EQ(edited->curve.startValue, 2);
    EXPECT_FLOAT_EQ(list(K::POSX)->equalKey(0)->curve.endTime, -4);
    EXPECT_FLOAT_EQ(list(K::POSX)->equalKey(0)->curve.endValue, -2);
    ASSERT_TRUE(undo()->undo());
    EXPECT_FLOAT_EQ(list(K::POSX)->equalKey(10)->curve.startTime, 1);
    EXPECT_FLOAT_EQ(list(K::POSX)->equalKey(0)->curve.endTime, -1) << "one undo group";
    // Never left of its key.
    press(at(11, 5));
    move(at(11, 5) + QPoint(-60, 0));
    release(at(11, 5) + QPoint(-60, 0));
    // Sixty pixels left would put the handle at 1 - 6 = -5. A start handle can't point back before
    // its own key, so it stops at 0.
    EXPECT_FLOAT_EQ(list(K::POSX)->equalKey(10)->curve.startTime, 0);
}

TEST_F(CurveEditing, ABentSegmentMovesBothItsHandlesAndItsSynchronisedNeighbours)
{
    key(K::POSX, 0, 0, KvInterpolationType::bezier)->curve.endTime = -3;
    KvKeyframe* ten = key(K::POSX, 10, 0, KvInterpolationType::bezier);
    key(K::POSX, 20, 0, KvInterpolationType::bezier);
    ten->curve.startTime = 3;
    ten->curve.endTime = -3;
    ten->curve.syncStartEnd = true;
    show(K::POSX);
    // Frame 15 lies on the segment from 10 to 20 but away from its keys and handles, so the line
    // itself is what the press takes.
    hover(at(15, 0));
    ASSERT_EQ(panel->labelLines(), (std::vector<KvAttrKeyList*>{list(K::POSX)}));
    EXPECT_EQ(panel->cursorShape(), Qt::SizeAllCursor);
    press(at(15, 0));
    // A single pixel is enough here, while a key drag needs more than 4.
    move(at(15, 0) + QPoint(1, 0));
    EXPECT_TRUE(panel->isLineDragging()) << "no distance needed";
    // Twenty pixels right and ten up shift both handles by (2, 1): the start from (3, 0) to (5,
    // 1), the end from (-3, 0) to (-1, 1). Across the keys the neighbouring handles take the
    // opposite offsets, (-5, -1) on the key at 0 and (1, -1) on the key at 20.
    move(at(15, 0) + QPoint(20, -10));
    release(at(15, 0) + QPoint(20, -10));
    const KvCurve& bent = list(K::POSX)->equalKey(10)->curve;
    EXPECT_FLOAT_EQ(bent.startTime, 5);
    EXPECT_FLOAT_EQ(bent.startValue, 1);
    EXPECT_FLOAT_EQ(bent.endTime, -1);
    EXPECT_FLOAT_EQ(bent.endValue, 1);
    EXPECT_FLOAT_EQ(list(K::POSX)->equalKey(0)->curve.endTime, -5);
    EXPECT_FLOAT_EQ(list(K::POSX)->equalKey(0)->curve.endValue, -1);
    EXPECT_FLOAT_EQ(list(K::POSX)->equalKey(20)->curve.startTime, 1);
    EXPECT_FLOAT_EQ(list(K::POSX)->equalKey(20)->curve.startValue, -1);
    ASSERT_EQ(undo()->undoStack().size(), 1u);
    ASSERT_TRUE(undo()->undo());
    EXPECT_FLOAT_EQ(list(K::POSX)->equalKey(10)->curve.startTime, 3) << "one undo group";
    EXPECT_FLOAT_EQ(list(K::POSX)->equalKey(0)->curve.endTime, -3);
}

TEST_F(CurveEditing, ADoubleClickBetweenBezierKeysAddsAKeyThatCarriesTheSegmentOn)
{
    KvKeyframe* ten = key(K::POSX, 10, 0, KvInterpolationType::bezier);
    key(K::POSX, 20, 0, KvInterpolationType::bezier);
    ten->curve.endTime = -3;
    ten->curve.endValue = 1;
    show(K::POSX);
    const QPoint p = at(12, 4);
    QTest::mouseDClick(image(), Qt::LeftButton, {}, p);
    // The new key splits the segment from 10 to 20. It takes over the old end handle, because that
    // one still arrives at 20, and the key at 10 gets a short flat one of -1 that arrives at 12.
    // Undo has to bring back both the missing key and the old handle.
    const KvKeyframe* made = list(K::POSX)->equalKey(12);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ipType, KvInterpolationType::bezier);
    // The click falls on a whole pixel, so the value made is that pixel's value and may differ
    // slightly from the 4 asked for.
    EXPECT_NEAR(valueOf(made), KvCurveValueAt(panel->viewport(), p.y()), 0.01);
    EXPECT_FLOAT_EQ(made->curve.startTime, 1);
    EXPECT_FLOAT_EQ(made->curve.startValue, 0);
    EXPECT_FLOAT_EQ(made->curve.endTime, -3) << "the end handle of the key before";
    EXPECT_TRUE(made->curve.syncStartEnd);
    EXPECT_FLOAT_EQ(list(K::POSX)->equalKey(10)->curve.endTime, -1);
    EXPECT_FLOAT_EQ(list(K::POSX)->equalKey(10)->curve.endValue, 0);
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(list(K::POSX)->equalKey(12), nullptr) << "one undo step";
    EXPECT_FLOAT_EQ(list(K::POSX)->equalKey(10)->curve.endTime, -3);
}

TEST_F(CurveEditing, MoveKeyHereSetsTheKeysValueAndMakesItsFrameCurrent)
{
    key(K::POSX, 10, 0);
    key(K::POSX, 20, 0);
    show(K::POSX);
    const QPointF here = at(10, 3);
    panel->SetAddOrMoveKeyHereParameter(&here);
    // Frame 10 already has a key, so the call changes that key's value from 0 to 3 and adds none.
    EXPECT_TRUE(panel->AddOrMoveKeyHere());
    EXPECT_EQ(keysOf(K::POSX), (std::map<int, float>{{10, 3}, {20, 0}}));
    EXPECT_EQ(panel->GetCurrent(), 10);
    EXPECT_EQ(undo()->undoStack().size(), 1u);
    // Past the last frame nothing happens.
    const QPointF beyond = at(70, 3);
    panel->SetAddOrMoveKeyHereParameter(&beyond);
    EXPECT_FALSE(panel->AddOrMoveKeyHere());
    EXPECT_EQ(undo()->undoStack().size(), 1u);
}

TEST_F(CurveEditing, TheRubberBandSelectsInsideAndDropsOutsideEvenWithControl)
{
    KvKeyframe* five = key(K::POSX, 5, 0);
    KvKeyframe* six = key(K::POSX, 6, 0);
    KvKeyframe* thirty = key(K::POSX, 30, 0);
    show(K::POSX);
    press(at(30, 0));
    release(at(30, 0));
    ASSERT_EQ(panel->keySelection().size(), 1u);
    // From an empty spot above the keys, with Shift so that the press starts a band at once.
    press(at(4, 3), Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_TRUE(panel->isSelectDragging());
    move(at(7, -3));
    release(at(7, -3));
    const KvAttrKeyList* posx = list(K::POSX);
    EXPECT_EQ(panel->keySelection(),
              (CurveEditerGadget::KeySelection{{const_cast<KvAttrKeyList*>(posx), five},
                                               {const_cast<KvAttrKeyList*>(posx), six}}));
    EXPECT_FALSE(panel->keySelection().count({const_cast<KvAttrKeyList*>(posx), thirty}));
    EXPECT_TRUE(panel->modifier().isShow()) << "the box scale comes with the band";
}

TEST_F(CurveEditing, WheelScrollsFiveFramesWithShiftControlAndSixtyRowsWithControl)
{
    key(K::POSX, 0, 0);
    key(K::POSX, 59, 3000);
    show(K::POSX);
    QScrollBar* h = panel->scrollBox()->horizontalScrollBar();
    QScrollBar* v = panel->scrollBox()->verticalScrollBar();
    ASSERT_GT(v->maximum(), 200);
    bool handled = false;
    v->setValue(100);
    // A negative delta is a turn towards the user, which scrolls down and raises the bar by 60.
    panel->MouseWheelFunc(-120, Qt::ControlModifier, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(v->value(), 160);
    panel->MouseWheelFunc(120, Qt::ControlModifier, handled);
    EXPECT_EQ(v->value(), 100);
    // At 10 pixels a frame the graph may fit the view, leaving nothing to scroll sideways. Where
    // there is room, five frames are 50 pixels, or less if the bar ends sooner.
    if (h->maximum() > 0) {
        h->setValue(0);
        panel->MouseWheelFunc(120, Qt::ShiftModifier | Qt::ControlModifier, handled);
        EXPECT_EQ(h->value(), std::min(h->maximum(), 50));
    }
    // The hand scroll keeps the wheel out.
    QTest::mousePress(image(), Qt::MiddleButton, {}, at(30, 0));
    ASSERT_TRUE(panel->isScrollDragging());
    panel->MouseWheelFunc(-120, Qt::ControlModifier, handled);
    EXPECT_EQ(v->value(), 100);
    QTest::mouseRelease(image(), Qt::MiddleButton, {}, at(30, 0));
}

TEST_F(CurveEditing, TheWheelZoomsBothAxesShiftStepsTheFrameTableAndTheHandScrollKeepsItOut)
{
    key(K::POSX, 0, 0);
    key(K::POSX, 59, 30);
    show(K::POSX);
    const float sx = panel->scaleX(), sy = panel->scaleY();
    ASSERT_FLOAT_EQ(sx, 10);
    // A real wheel step over the graph: both axes grow by the wheel's factor.
    const QPointF over(300, 150);
    // An angle delta of 120 is one notch of an ordinary wheel. Sending the event to the image
    // tests the route from Qt to the panel, while the later steps call the panel's own wheel
    // function.
    QWheelEvent up(over, image()->mapToGlobal(over), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(image(), &up);
    EXPECT_FLOAT_EQ(panel->scaleX(), sx * 1.09375f);
    EXPECT_FLOAT_EQ(panel->scaleY(), sy * 1.09375f);
    bool handled = false;
    panel->MouseWheelFunc(-120, Qt::NoModifier, handled);
    EXPECT_TRUE(handled);
    // Multiplying by the factor and then dividing it out again may not give the same float, hence
    // a tolerance and not an exact comparison.
    EXPECT_NEAR(panel->scaleX(), sx, 1e-4);
    EXPECT_NEAR(panel->scaleY(), sy, 1e-4);

    // Shift: frames only, through the table (10 goes to 15 and back).
    const float values = panel->scaleY();
    panel->MouseWheelFunc(120, Qt::ShiftModifier, handled);
    EXPECT_FLOAT_EQ(panel->scaleX(), 15);
    EXPECT_FLOAT_EQ(panel->scaleY(), values);
    panel->MouseWheelFunc(-120, Qt::ShiftModifier, handled);
    EXPECT_FLOAT_EQ(panel->scaleX(), 10);

    // While the hand scroll runs, no wheel zooms.
    QTest::mousePress(image(), Qt::MiddleButton, {}, at(30, 0));
    ASSERT_TRUE(panel->isScrollDragging());
    panel->MouseWheelFunc(120, Qt::NoModifier, handled);
    panel->MouseWheelFunc(120, Qt::ShiftModifier, handled);
    EXPECT_FLOAT_EQ(panel->scaleX(), 10);
    EXPECT_FLOAT_EQ(panel->scaleY(), values);
    QTest::mouseRelease(image(), Qt::MiddleButton, {}, at(30, 0));
}

TEST_F(CurveEditing, ALeftPressWithSpaceHeldScrollsTheViewByHand)
{
    key(K::POSX, 0, 0);
    key(K::POSX, 59, 3000);
    bind(K::POSX);
    for (int i = 0; i < 3; ++i)
        panel->ZoomInH();  // 30 pixels a frame or more: wider than the view
    // Nine steps make the graph higher than the view as well, as the hand scroll can be seen only
    // on axes that have room to move.
    for (int i = 0; i < 9; ++i)
        panel->ZoomInV();
    QScrollBar* h = panel->scrollBox()->horizontalScrollBar();
    QScrollBar* v = panel->scrollBox()->verticalScrollBar();
    ASSERT_GT(h->maximum(), 100);
    ASSERT_GT(v->maximum(), 100);
    h->setValue(100);
    v->setValue(100);
    const QPoint from(400, 200);

    // Without Space a left press (Shift: on no key or curve) starts the rubber band.
    press(from, Qt::ShiftModifier);
    EXPECT_TRUE(panel->isSelectDragging());
    release(from);

    bool space = true;
    // Replaces the query for the Space key, so no real key has to be held. The function refers to
    // the local variable, which is declared first and so outlives the hook's scope object.
    kvtest::HookScope held(&CurveEditerGadget::setSpaceHeldHook, [&space] { return space; });
    QCursor::setPos(image()->mapToGlobal(from));
    QApplication::processEvents();
    enter();  // the pointer's own crossing may have come as a leave
    press(from);
    ASSERT_TRUE(panel->isScrollDragging());
    EXPECT_EQ(panel->cursorShape(), Qt::ClosedHandCursor);
    // The content follows the hand: 40 pixels left and 30 up scroll right and down by as much.
    const QPoint to = from - QPoint(40, 30);
    // The real pointer is put where the event says it is, so the outcome doesn't depend on which
    // of the two the graph reads. The event names the left button as held, as a move during a drag
    // does.
    QCursor::setPos(image()->mapToGlobal(to));
    QApplication::processEvents();
    QMouseEvent drag(QEvent::MouseMove, QPointF(to), QPointF(image()->mapToGlobal(to)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(image(), &drag);
    EXPECT_EQ(h->value(), 140);
    EXPECT_EQ(v->value(), 130);
    release(to);
    EXPECT_FALSE(panel->isScrollDragging());
    EXPECT_TRUE(panel->keySelection().empty());
    EXPECT_EQ(keysOf(K::POSX), (std::map<int, float>{{0, 0}, {59, 3000}}));
}

TEST_F(CurveEditing, TheBoxIsDrawnFilledWithOnePixelEdgesAndNotAtAllAroundOneKey)
{
    panel->splitter()->setSizes({120, 880});  // the whole box in view, unscrolled
    boxThreeKeys();
    CurveEditerGadget::AttrKeyModifier& box = panel->modifier();
    ASSERT_TRUE(box.isShow());
    QCursor::setPos(1900, 1000);  // no crosshair over the pictures
    QApplication::processEvents();
    QWidget* view = panel->scrollBox()->viewport();
    const auto grab = [view] { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    // Two pictures of the same view, with and without the box. The one without gives the colour
    // beneath each pixel, from which the expected colour is worked out, so the test needs no
    // stored picture and doesn't depend on how the grid or curve looks.
    const QImage shown = grab();
    box.hide();
    const QImage hidden = grab();
    box.show();

    const KvBoxPixels px = KvBoxPixelFrame(panel->viewport(), box.rect());
    const QPoint scroll(panel->scrollBox()->horizontalScrollBar()->value(),
                        panel->scrollBox()->verticalScrollBar()->value());
    // A QRect made from two corner points includes both, so its right column and bottom row are
    // the box's far edges. The shift by the scroll position turns image coordinates into those of
    // the grabbed view.
    const QRect frame = QRect(QPoint(KvCurvePixel(px.left), KvCurvePixel(px.top)),
                              QPoint(KvCurvePixel(px.right), KvCurvePixel(px.bottom)))
                            .translated(-scroll);
    // What the fill, and the fill under an edge, make of the colour beneath.
    const auto over = [](QColor under, std::vector<QColor> layers) {
        QImage one(1, 1, QImage::Format_RGB32);
        one.fill(under);
        QPainter p(&one);
        for (const QColor& c : layers)
            p.fillRect(QRect(0, 0, 1, 1), c);
        p.end();
        return one.pixelColor(0, 0);
    };
    // Allows 2 steps per channel for rounding when translucent layers are blended.
    const auto close = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
               std::abs(a.blue() - b.blue()) <= 2;
    };
    const QColor fill(0, 144, 144, 128), edge(0, 255, 255, 170);
    // The key markers are drawn over the box.
    std::vector<QRect> markers;
    for (const auto& [frame, k] : list(K::POSX)->keyframeDic())
        markers.push_back(QRect(at(frame, valueOf(k)) - scroll - QPoint(9, 9), QSize(19, 19)));
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            // Hides the fixture's at inside the loop, which is why the marker squares are worked
            // out before it.
            const QPoint at(x, y);
            const bool inside = frame.contains(at);
            // The fill runs corner to corner; the right and bottom bands lie just beyond it.
            const bool outerEdge = x == frame.right() || y == frame.bottom();
            const bool innerEdge = !outerEdge && (x == frame.left() || y == frame.top());
            if (!inside) {
                // Counts the pixels the box changed outside its frame and reports them once at the
                // end, so a wrong box doesn't give thousands of failures. Inside the frame, the
                // first wrong pixel ends the test for the same reason.
                differing += shown.pixel(at) != hidden.pixel(at);
                continue;
            }
            if (std::any_of(markers.begin(), markers.end(), [&](const QRect& m) { return m.contains(at); }))
                continue;
            // The far corner lies on no band.
            const bool farCorner = x == frame.right() && y == frame.bottom();
            const QColor under = hidden.pixelColor(at);
            // The near corner lies on both the left and the top band.
            const bool nearCorner = x == frame.left() && y == frame.top();
            // The order of the cases matters, as a corner pixel also meets the test for an edge.
            // The far corner gets nothing, the near one the fill and both bands, the right and
            // bottom edges a band without fill, the left and top edges a band over the fill, and
            // the rest the fill alone.
            const QColor expected = farCorner    ? under
                                    : nearCorner ? over(under, {fill, edge, edge})
                                    : outerEdge  ? over(under, {edge})
                                    : innerEdge ? over(under, {fill, edge})
                                                : over(under, {fill});
            if (!close(shown.pixelColor(at), expected)) {
                ADD_FAILURE() << "at " << x << ", " << y << ": " << shown.pixelColor(at).name().toStdString()
                              << " instead of " << expected.name().toStdString();
                return;
            }
        }
    EXPECT_EQ(differing, 0) << "nothing drawn outside the frame";

    // Around a single key the frame has no width or height: nothing is drawn.
    enter();
    // Encloses only the key at frame 13, value 2. The box counts as shown although it has no
    // extent, so the two pictures must be equal.
    band(at(12, 3), at(14, 1));
    ASSERT_EQ(panel->keySelection().size(), 1u);
    ASSERT_TRUE(box.isShow());
    QCursor::setPos(1900, 1000);
    QApplication::processEvents();
    const QImage single = grab();
    box.hide();
    EXPECT_EQ(single, grab());
}

TEST_F(CurveEditing, TheBoxScaleDoublesDistancesFromTheLeftEdgeInOneUndoGroup)
{
    boxThreeKeys();
    CurveEditerGadget::AttrKeyModifier& box = panel->modifier();
    ASSERT_TRUE(box.isShow());
    ASSERT_EQ(box.targets().size(), 3u);
    const int width = pressRightEdge();
    ASSERT_EQ(box.hoverEdge(), KvBoxRight);
    move(edgeAt + QPoint(width, 0));
    bool found = false;
    // Asks the box for the key as it is to be drawn during the drag. The factor is 2, so 13 lies
    // at 10 + 3 * 2 = 16 while the stored key is still at 13.
    const KvKeyframe* shown = box.getProcKeyframe(list(K::POSX), list(K::POSX)->equalKey(13), &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(shown->time, 16);
    EXPECT_EQ(keysOf(K::POSX), (std::map<int, float>{{10, 0}, {13, 2}, {20, 4}})) << "shown, not written";
    release(edgeAt + QPoint(width, 0));
    EXPECT_EQ(keysOf(K::POSX), (std::map<int, float>{{10, 0}, {16, 2}, {30, 4}}));
    EXPECT_TRUE(box.isShow());
    EXPECT_DOUBLE_EQ(box.rect().w, 20) << "the frame fits the keys' new places";
    ASSERT_EQ(undo()->undoStack().size(), 1u);
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(keysOf(K::POSX), (std::map<int, float>{{10, 0}, {13, 2}, {20, 4}}));
}

TEST_F(CurveEditing, ABoxScalePastTheAnimationHandsTheMoveOnAndTheKeyLeavesAsAMoveLetsIt)
{
    key(K::POSX, 10, 0);
    key(K::POSX, 40, 2);
    show(K::POSX);
    band(at(9, 4), at(41, -2));
    CurveEditerGadget::AttrKeyModifier& box = panel->modifier();
    // The box spans 30 frames, so pulling the edge one width further sends the key from 40 to 10 +
    // 30 * 2 = 70.
    const int width = pressRightEdge();
    move(edgeAt + QPoint(width, 0));
    release(edgeAt + QPoint(width, 0));
    // Frame 70 lies past the 60 frames: the move takes the key out of the animation.
    EXPECT_EQ(keysOf(K::POSX), (std::map<int, float>{{10, 0}}));
    ASSERT_EQ(undo()->undoStack().size(), 1u);
    EXPECT_TRUE(box.isShow());
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(keysOf(K::POSX), (std::map<int, float>{{10, 0}, {40, 2}}));
}

TEST_F(CurveEditing, TheRightEdgeDraggedOntoOrPastTheLeftCollapsesOrMirrorsTheKeys)
{
    // One drag of the right edge and the keys it must leave. A move of 1 width left gives factor
    // 0, and 2 widths give -1; the values stay with their keys in both cases.
    struct Case {
        const char* what;
        int widths;  // how far left of the press, in box widths
        std::map<int, float> keys;
    };
    const Case cases[] = {
        // Every key onto the left edge's frame: the one standing there remains.
        {"collapsed", 1, {{10, 0}}},
        // As far again: mirrored about the left edge, 13 to 7 and 20 to 0.
        {"mirrored", 2, {{0, 4}, {7, 2}, {10, 0}}},
    };
    boxThreeKeys();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // From well outside the box, so that the press takes none of its edges.
        band(at(5, 7), at(25, -3));
        ASSERT_EQ(panel->modifier().targets().size(), 3u);
        // Steps are counted from where each case starts, so the check doesn't depend on what the
        // earlier one left on the stack.
        const size_t steps = undo()->undoStack().size();
        const int width = pressRightEdge();
        ASSERT_EQ(panel->modifier().hoverEdge(), KvBoxRight);
        move(edgeAt - QPoint(c.widths * width, 0));
        release(edgeAt - QPoint(c.widths * width, 0));
        EXPECT_EQ(keysOf(K::POSX), c.keys);
        ASSERT_EQ(undo()->undoStack().size(), steps + 1) << "one undo group";
        ASSERT_TRUE(undo()->undo());
        EXPECT_EQ(keysOf(K::POSX), (std::map<int, float>{{10, 0}, {13, 2}, {20, 4}}));
    }
}

TEST_F(CurveEditing, TheTopEdgeScalesValuesAboutTheBottomInOneUndoGroup)
{
    boxThreeKeys();
    CurveEditerGadget::AttrKeyModifier& box = panel->modifier();
    const KvBoxPixels px = KvBoxPixelFrame(panel->viewport(), box.rect());
    const int top = KvCurvePixel(px.top), bottom = KvCurvePixel(px.bottom);
    const QPoint edge(qRound((KvCurvePixel(px.left) + KvCurvePixel(px.right)) / 2.0), top);
    hover(edge);
    ASSERT_EQ(box.hoverEdge(), KvBoxTop);
    press(edge);
    // Pulled up by its own height: every value twice as far from the bottom.
    move(edge - QPoint(0, bottom - top));
    release(edge - QPoint(0, bottom - top));
    EXPECT_EQ(keysOf(K::POSX), (std::map<int, float>{{10, 0}, {13, 4}, {20, 8}}));
    ASSERT_EQ(undo()->undoStack().size(), 1u);
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(keysOf(K::POSX), (std::map<int, float>{{10, 0}, {13, 2}, {20, 4}}));
}

TEST_F(CurveEditing, SelectedKeysMoveTogetherWithoutLosingOne)
{
    key(K::POSX, 5, 1);
    key(K::POSX, 6, 2);
    key(K::POSX, 7, 3);
    show(K::POSX);
    band(at(4, 6), at(8, -2));
    ASSERT_EQ(panel->keySelection().size(), 3u);
    // Moves the whole selection by the difference of the two frames. Each key's target but one is
    // still held by another selected key, so the order matters: going right it starts with 7 to 8
    // and ends with 5 to 6, going left the other way round. The current frame afterwards, 6 and
    // then 7, is that of the key moved last.
    panel->myMoveKeyframe(5, 6);
    EXPECT_EQ(keysOf(K::POSX), (std::map<int, float>{{6, 1}, {7, 2}, {8, 3}}));
    EXPECT_EQ(panel->GetCurrent(), 6) << "the last moved key's frame";
    panel->myMoveKeyframe(6, 5);
    EXPECT_EQ(keysOf(K::POSX), (std::map<int, float>{{5, 1}, {6, 2}, {7, 3}}));
    EXPECT_EQ(panel->GetCurrent(), 7);
    EXPECT_EQ(undo()->undoStack().size(), 2u);
}

// Handles of 2.5 to either side, which differ from the lengths stubAsker enters, so an edit that
// was not made shows up.
KvCurve handles()
{
    KvCurve c;
    c.startTime = 2.5f;
    c.endTime = -2.5f;
    return c;
}

// Answers in place of the input dialog, and returns true as if the user had accepted. Both times
// have the wrong sign on purpose: the start handle is given as -2 and the end handle as 3, so the
// panel has to turn them to 2 and -3.
bool stubAsker(KvCurveParamInput& values, const KvCurveParamInput&)
{
    values = {-2, 0.5f, 3, 0};
    return true;
}

TEST_F(CurveEditing, NumericHandleEntryTurnsTheHandlesOutwardAndStopsAtTheMaximum)
{
    key(K::ALPH, 10, 0.9f, KvInterpolationType::bezier)->curve = handles();
    key(K::ALPH, 20, 0.2f, KvInterpolationType::bezier)->curve = handles();
    show(K::ALPH);
    press(at(10, 0.9));
    release(at(10, 0.9));
    // The asker is static and shared by every panel, so the previous one is kept and put back
    // right after the call.
    const auto previous = CurveEditerGadget::setCurveParamAsker(&stubAsker);
    panel->InputCurveParam();
    CurveEditerGadget::setCurveParamAsker(previous);
    const KvKeyframe* edited = list(K::ALPH)->equalKey(10);
    EXPECT_FLOAT_EQ(edited->curve.startTime, 2);
    EXPECT_FLOAT_EQ(edited->curve.endTime, -3);
    // The entered 0.5 would take the handle to 0.9 + 0.5 = 1.4, above this kind's maximum of 1. It
    // is shortened to about 0.1, and the tolerance covers the float rounding.
    EXPECT_NEAR(0.9f + edited->curve.startValue, 1.0f, 1e-6) << "shortened to reach the maximum exactly";
    EXPECT_EQ(undo()->undoStack().size(), 1u);
}

TEST_F(CurveEditing, NumericHandleEntryEditsTheShownKeyWhateverPartIsCurrent)
{
    KvPart* arm = scene.add("arm");
    for (KvPart* part : {body, arm})
        for (int frame : {10, 20})
            key(K::POSX, frame, 0, KvInterpolationType::bezier, part)->curve = handles();
    scene.project.setCurrentPart(arm);
    show(K::POSX);
    press(at(10, 0));
    release(at(10, 0));
    // Picking the key may have changed the current part, so arm is made current again. Only then
    // does the entry have to choose between the selected key of body and arm's key at the same
    // frame.
    scene.project.setCurrentPart(arm);
    const auto previous = CurveEditerGadget::setCurveParamAsker(&stubAsker);
    EXPECT_EQ(panel->keySelection().size(), 1u);
    panel->InputCurveParam();
    CurveEditerGadget::setCurveParamAsker(previous);
    EXPECT_FLOAT_EQ(list(K::POSX)->equalKey(10)->curve.startTime, 2);
    EXPECT_FLOAT_EQ(list(K::POSX, arm)->equalKey(10)->curve.startTime, 2.5f);
    EXPECT_EQ(scene.project.currentPart(), arm);
}

// Puts a clipboard of its own behind the global pointer for the length of a test. The process id
// in its name keeps test programs running at the same time apart. The destructor's body restores
// the pointer before the clip member is destroyed, so the global never points to a dead clipboard.
class ClipScope {
public:
    ClipScope() : previous(gClipboard) { gClipboard = &clip; }
    ~ClipScope() { gClipboard = previous; }
    KvClipboard clip{KvClipboard::userBlockName("kvtest.curveedit.") + std::to_string(QCoreApplication::applicationPid())};
    KvClipboard* previous;
};

TEST_F(CurveEditing, CopyingNoKeysLeavesAnEmptyListAndEachKindAndFrameIsCopiedOncePerPart)
{
    ClipScope clip;
    KvPart* arm = scene.add("arm");
    key(K::POSX, 10, 1);
    key(K::POSX, 10, 2, KvInterpolationType::linear, arm);
    show(K::POSX);
    panel->CopyKeyframe();
    // An empty selection still puts an item on the clipboard, one frame long and without rows. A
    // paste after it thus can't bring back keys from an earlier copy.
    auto* copied = dynamic_cast<KvKeyframeAndTimeList*>(gClipboard->items.front());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->frameLength, 1);
    EXPECT_TRUE(copied->rows.empty());

    // Both parts' POSX at frame 10: neither is lost.
    press(at(10, 1));
    release(at(10, 1));
    // Showing arm's list keeps body's key selected, so the Control press adds to it and the
    // selection spans two parts.
    panel->SetKeyList(list(K::POSX, arm));
    press(at(10, 2), Qt::ControlModifier);
    release(at(10, 2));
    ASSERT_EQ(panel->keySelection().size(), 2u);
    panel->CutKeyframe();
    copied = dynamic_cast<KvKeyframeAndTimeList*>(gClipboard->items.front());
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->rows.size(), 2u);
    // Two rows with two cells between them: the keys share kind and frame, so treating those alone
    // as the identity of a key would lose one.
    EXPECT_EQ(copied->rows[0].size() + copied->rows[1].size(), 2u);
    // Checks for the list first, because cutting a part's only key may leave it without a list of
    // that kind.
    const auto keyed = [&](KvPart* part) { return list(K::POSX, part) && list(K::POSX, part)->equalKey(10); };
    EXPECT_FALSE(keyed(arm));
    EXPECT_FALSE(keyed(body));
    ASSERT_EQ(undo()->undoStack().size(), 1u);
    ASSERT_TRUE(undo()->undo());
    EXPECT_TRUE(keyed(arm));
    EXPECT_TRUE(keyed(body));
}

TEST_F(CurveEditing, PastingCurveParametersNeedsAKeyAtTheCurrentFrame)
{
    scene.project.setCurrentPart(body);
    key(K::POSX, 10, 0, KvInterpolationType::bezier);
    key(K::POSX, 20, 0, KvInterpolationType::bezier);
    show(K::POSX);
    // Frame 15 lies between the two keys, so neither the plain nor the flipped paste has a target,
    // and neither may leave an undo step.
    panel->SetCurrent(15);
    panel->PasteCurveParam(false);
    panel->PasteCurveParam(true);
    EXPECT_TRUE(undo()->undoStack().empty());
}

TEST_F(CurveEditing, TheKeyMenuHasItsNineEntriesAndTheOtherNamesItsAddEntry)
{
    key(K::POSX, 10, 0);
    show(K::POSX);
    QStringList seen;
    QString title;
    QString hereText;
    // Must be called before the menu is opened. The timer fires once the menu's own event loop
    // runs, notes the title and commands, and closes it, which lets the opening call return.
    // Without it the test would wait there for a user.
    const auto look = [&] {
        QTimer::singleShot(0, [&] {
            if (PopupMenu* menu = CurveEditerGadget::shownMenu()) {
                title = menu->getText();
                seen.clear();
                for (KvMenuAction* a : menu->createdActions())
                    seen << a->getCommand();
                for (KvMenuAction* a : menu->createdActions())
                    if (a->getCommand() == QLatin1String("CeAddOrMoveKeyHere"))
                        hereText = a->text();
                menu->close();
            }
        });
    };
    look();
    const QPoint onKey = image()->mapToGlobal(at(10, 0));
    panel->onContextMenuScrollBox(static_cast<float>(onKey.x()), static_cast<float>(onKey.y()));
    EXPECT_EQ(title, QStringLiteral("CurveEditorOnKey"));
    EXPECT_EQ(seen, (QStringList{"CutKeyframe", "CopyKeyframe", "PasteKeyframe", "CeDeleteKey", "CopyCurveParam",
                                 "PasteCurveParam", "PasteCurveFlipParam", "CeInputCurveParam",
                                 "ChangeInterpolationType"}));
    look();
    const QPoint empty = image()->mapToGlobal(at(15, 0));
    panel->onContextMenuScrollBox(static_cast<float>(empty.x()), static_cast<float>(empty.y()));
    EXPECT_EQ(title, QStringLiteral("CurveEditorNotOnKey"));
    EXPECT_EQ(seen, (QStringList{"PasteKeyframe", "CeAddOrMoveKeyHere", "ChangeInterpolationType"}));
    // Over a frame without a key the entry adds one.
    EXPECT_EQ(hereText, QString::fromStdString(KvGUIStringArgs("CurveEditorAddKeyHereMac")));
    // The entry's point is where the menu opened.
    EXPECT_TRUE(panel->AddOrMoveKeyHere());
    EXPECT_NE(list(K::POSX)->equalKey(15), nullptr);
    // Over a key's frame, away from the key, it moves that key there.
    look();
    // Forty pixels below the key is outside its marker but still in its frame's column, so the
    // menu is the one for an empty spot while the entry speaks of moving.
    const QPoint besideKey = image()->mapToGlobal(at(10, 0) + QPoint(0, 40));
    panel->onContextMenuScrollBox(static_cast<float>(besideKey.x()), static_cast<float>(besideKey.y()));
    EXPECT_EQ(title, QStringLiteral("CurveEditorNotOnKey"));
    EXPECT_EQ(hereText, QString::fromStdString(KvGUIStringArgs("CurveEditorMoveKeyHereMac")));
}

TEST_F(CurveEditing, TheTopRowShowsTheKeysAroundTheFrameAndItsBoxesEditThem)
{
    key(K::POSX, 10, 4);
    key(K::POSX, 20, 1, KvInterpolationType::bezier);
    panel->Rebuild(&scene.project);
    show(K::POSX);
    const auto& types = scene.project.settings().availableInterpolationTypeSet;
    // The boxes list the types in the order of the settings' set, so a type's place in the set is
    // its index in the box.
    const auto indexOf = [&types](KvInterpolationType t) {
        return static_cast<int>(std::distance(types.begin(), types.find(t)));
    };
    // What the row shows at one frame. The left box stands for the key before the frame and is off
    // when there is none; the right box stands for the key at or after it. At 10 the right box
    // shows that key itself, and at 15 it shows the one at 20. The value can be edited only on a
    // key.
    struct Case {
        int frame;
        bool leftOn;
        int left, right;
        bool valueOn;
    };
    for (const Case& c : {Case{5, false, 0, indexOf(KvInterpolationType::linear), false},
                          Case{10, false, 0, indexOf(KvInterpolationType::linear), true},
                          Case{15, true, indexOf(KvInterpolationType::linear), indexOf(KvInterpolationType::bezier), false}}) {
        gController.SetCurrentTime(c.frame);
        panel->UpdateControl();
        EXPECT_EQ(panel->leftInterpolationBox()->isEnabled(), c.leftOn) << c.frame;
        EXPECT_EQ(panel->leftInterpolationBox()->currentIndex(), c.left) << c.frame;
        EXPECT_EQ(panel->rightInterpolationBox()->currentIndex(), c.right) << c.frame;
        EXPECT_EQ(panel->valueBox()->isEnabled(), c.valueOn) << c.frame;
        EXPECT_FALSE(panel->syncBox()->isEnabled()) << c.frame;
    }
    gController.SetCurrentTime(10);
    panel->UpdateControl();
    EXPECT_DOUBLE_EQ(panel->valueBox()->value(), 4);

    // At frame 15 the right box retypes the key at 20, in one undo step, its handles reset.
    gController.SetCurrentTime(15);
    panel->UpdateControl();
    const size_t steps = undo()->undoStack().size();
    panel->rightInterpolationBox()->setCurrentIndex(indexOf(KvInterpolationType::easeIn));
    EXPECT_EQ(list(K::POSX)->equalKey(20)->ipType, KvInterpolationType::easeIn);
    EXPECT_EQ(undo()->undoStack().size(), steps + 1);
    ASSERT_TRUE(undo()->undo());
    EXPECT_EQ(list(K::POSX)->equalKey(20)->ipType, KvInterpolationType::bezier);
    // The undo changed the key behind the boxes, so they are refreshed before the next choice is
    // made in them.
    panel->UpdateControl();
    panel->leftInterpolationBox()->setCurrentIndex(indexOf(KvInterpolationType::none));
    EXPECT_EQ(list(K::POSX)->equalKey(10)->ipType, KvInterpolationType::none);
}

TEST_F(CurveEditing, PageKeysMoveTheGraphByAStepNotPastTheTop)
{
    key(K::POSX, 0, 0);
    key(K::POSX, 10, 400);
    show(K::POSX);
    QScrollBar* bar = panel->scrollBox()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 300);
    panel->scrollBox()->setFocus();
    QApplication::processEvents();
    panel->SetVerticalScroll(50);
    // A page is 40 per cent of the box's height less 20 pixels, but at least 100. A box 170 high
    // would give 60, which is raised to 100.
    const int step = std::max(100, static_cast<int>(0.4 * (panel->scrollBox()->height() - 20)));
    QTest::keyClick(panel->scrollBox(), Qt::Key_PageDown);
    // Page Down lowers the bar here. From 50, a step of at least 100 would go below zero, so it
    // stops at 0.
    EXPECT_EQ(bar->value(), 0);
    QTest::keyClick(panel->scrollBox(), Qt::Key_PageUp);
    EXPECT_EQ(bar->value(), std::min(step, bar->maximum()));
    // End brings the smallest value to the middle, Home the largest.
    QTest::keyClick(panel->scrollBox(), Qt::Key_Home);
    const int home = bar->value();
    QTest::keyClick(panel->scrollBox(), Qt::Key_End);
    EXPECT_GT(bar->value(), home);
}

}  // namespace

// The UV frame of the current part over the texture sheet: its corners, its dashed picture,
// and drags that write UV keys as one undo step with recording always switched back on.
#include "cellviewsfixture.h"

#include "goldenimage.h"
#include "edit/controllers/modelcontroller.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/partanime.h"
#include "model/attr/attributekind.h"
#include "model/options/option.h"
#include "model/part/model.h"

#include <QScrollArea>

namespace {

// The fixture pack's "run" animation with its part "arm" current (its cell "arm" of
// "hero.kvce" at 32, 0, 16 x 32) and the view shown over that map at rate 1.
struct UvScene {
    // Each early return leaves ready false, so a test checks it before it uses run, arm or map.
    UvScene()
    {
        if (!pack.loaded)
            return;
        KvProject* project = pack.project.get();
        gController.SetCurrentProject(project, true);
        run = pack.pack->anime("run");
        arm = pack.pack->model()->findPart("arm");
        map = dynamic_cast<KvCellMap*>(project->cellMaps().at("hero.kvce"));
        if (!run || !arm || !map)
            return;
        project->setCurrentAnimation(run);
        project->setCurrentPart(arm);
        project->setCurrentCellMap(map);
        views.show(map);
        view().resize(300, 200);
        view().show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view()));
        // Index 7 is rate 1, so the coordinates in the tests are both image and view pixels.
        view().SetZoomRate(7);
        QApplication::processEvents();
        ready = true;
    }
    // The body runs before the members are destroyed, so the controller lets go of the project
    // while the pack still holds it.
    ~UvScene() { gController.SetCurrentProject(nullptr, true); }
    // A copy would clear the controller's current project when it died, under the scene still in
    // use.
    UvScene(const UvScene&) = delete;
    UvScene& operator=(const UvScene&) = delete;
    cellmapWidget& view() { return *views.view; }
    QWidget* port() { return view().scrollBox()->viewport(); }
    QPoint at(double x, double y) { return view().viewPointOfPixel(x, y); }
    // The key is written straight through the model controller at time 0, so the view is told by
    // hand to work out its frame again.
    void key(KvAttributeKind kind, float value)
    {
        gModelController.ChangeAttribute(kind, value, true, arm, 0, nullptr, run);
        view().OnUVAnimeChange();
    }
    // Without a part animation or a key list the fallback comes back. Callers pass the neutral
    // value or one that would fail their check.
    float value(KvAttributeKind kind, float fallback)
    {
        KvPartAnime* anime = run->anime(arm);
        KvAttrKeyList* list = anime ? anime->keyframes(kind) : nullptr;
        float v = fallback;
        if (list)
            list->value(0, &v);
        return v;
    }
    void press(double x, double y) { QTest::mousePress(port(), Qt::LeftButton, {}, at(x, y)); }
    void move(double x, double y)
    {
        QMouseEvent e(QEvent::MouseMove, at(x, y), port()->mapToGlobal(at(x, y)), Qt::NoButton,
                      Qt::LeftButton, {});
        QApplication::sendEvent(port(), &e);
    }
    void release(double x, double y) { QTest::mouseRelease(port(), Qt::LeftButton, {}, at(x, y)); }

    edittest::LoadedPack pack;
    edittest::EditScope edit;
    // Declared after the pack, so the view is destroyed before the project whose map it shows.
    CellViews views;
    KvAnimation* run = nullptr;
    KvPart* arm = nullptr;
    KvCellMap* map = nullptr;
    bool ready = false;
};

} // namespace

TEST(CellMapUvFrame, TheNeutralFrameIsTheCellAndAnInsideDragUndoesInOneStep)
{
    UvScene s;
    ASSERT_TRUE(s.ready);
    EXPECT_FALSE(s.view().isUVAnimeBorderValid()) << "no UV keys, no frame";
    // A scale of 1 changes nothing in the picture, but a UV key now exists, and that is what makes
    // the frame appear.
    s.key(KvAttributeKind::UVSX, 1.0f);
    ASSERT_TRUE(s.view().isUVAnimeBorderValid());
    const auto& f = s.view().uvAnimeFrame();
    // Corner 0 is the top left and corner 3 the bottom right: the cell at (32, 0), 16 x 32, ends
    // at (48, 32).
    EXPECT_FLOAT_EQ(f.corners[0].x, 32);
    EXPECT_FLOAT_EQ(f.corners[0].y, 0);
    EXPECT_FLOAT_EQ(f.corners[3].x, 48);
    EXPECT_FLOAT_EQ(f.corners[3].y, 32);
    // UV keys belong to the animation pack, so the pack's undo buffer is the one to count, not the
    // cell map's.
    KvUndoBuffer* buffer = KvUndoBufferManager::getBuffer(s.pack.pack);
    ASSERT_TRUE(buffer);
    const size_t before = buffer->undoStack().size();
    // The press is at the middle of the cell, 32 + 8 and 0 + 16, well away from edges and corners,
    // so the frame is moved and not scaled.
    s.press(40, 16);
    EXPECT_TRUE(s.view().isUVAnimeDragging());
    s.move(42, 18);
    EXPECT_FALSE(gModelController.GetUndoEnabled()) << "later writes of the drag are not recorded";
    // A second move is needed to show that writes made while recording is off still reach the
    // keys.
    s.move(44, 20);
    s.release(44, 20);
    EXPECT_TRUE(gModelController.GetUndoEnabled());
    EXPECT_FALSE(s.view().isUVAnimeDragging());
    const float tx = s.value(KvAttributeKind::UVTX, 0), ty = s.value(KvAttributeKind::UVTY, 0);
    EXPECT_NE(tx, 0);
    EXPECT_NE(ty, 0);
    // The frame sits where it was dragged: written and read through the same units.
    EXPECT_FLOAT_EQ(s.view().uvAnimeFrame().corners[0].x, 36);
    EXPECT_FLOAT_EQ(s.view().uvAnimeFrame().corners[0].y, 4);
    EXPECT_EQ(buffer->undoStack().size(), before + 1) << "the whole drag is one step";
    // The recorded first write holds the state before the drag, so undoing it also takes back the
    // unrecorded moves after it.
    ASSERT_TRUE(buffer->undo());
    EXPECT_EQ(s.value(KvAttributeKind::UVTX, 0), 0);
    EXPECT_EQ(s.value(KvAttributeKind::UVTY, 0), 0);
}

TEST(CellMapUvFrame, RecordingComesBackWhenThePointerLeavesOrTheFocusGoes)
{
    UvScene s;
    ASSERT_TRUE(s.ready);
    s.key(KvAttributeKind::UVSX, 1.0f);
    // Both events end a drag without a release. If recording stayed off then, later edits anywhere
    // could not be undone.
    for (QEvent::Type end : {QEvent::Leave, QEvent::FocusOut}) {
        s.press(40, 16);
        s.move(43, 17);
        ASSERT_TRUE(s.view().isUVAnimeDragging()) << int(end);
        ASSERT_FALSE(gModelController.GetUndoEnabled()) << int(end);
        // The two events go to different widgets: leaving concerns the viewport under the pointer,
        // focus the scroll box that takes the keys.
        if (end == QEvent::Leave) {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(s.port(), &leave);
        } else {
            QFocusEvent out(QEvent::FocusOut);
            QApplication::sendEvent(s.view().scrollBox(), &out);
        }
        EXPECT_TRUE(gModelController.GetUndoEnabled()) << int(end);
        EXPECT_FALSE(s.view().isUVAnimeDragging()) << int(end);
        // The late release lets the next round begin with the button up.
        QTest::mouseRelease(s.port(), Qt::LeftButton, {}, s.at(43, 17));
    }
}

TEST(CellMapUvFrame, TheRightEdgeDraggedPastTheCentreMirrorsTheFrame)
{
    UvScene s;
    ASSERT_TRUE(s.ready);
    s.key(KvAttributeKind::UVSX, 1.0f);
    // The press is on the right edge, 8 pixels right of the centre at 40; the move ends 4 pixels
    // left of it, which turns the scale negative.
    s.press(48, 16);
    s.move(36, 16);
    s.release(36, 16);
    // The fallback 1 is positive, so a missing key fails here too.
    EXPECT_LT(s.value(KvAttributeKind::UVSX, 1), 0);
}

TEST(CellMapUvFrame, ATurnedFrameIsDrawnDashedInItsColour)
{
    UvScene s;
    ASSERT_TRUE(s.ready);
    s.key(KvAttributeKind::UVRZ, 30.0f);
    ASSERT_TRUE(s.view().isUVAnimeBorderValid());
    QWidget* overlay = s.view().uvOverlay();
    ASSERT_TRUE(overlay->isVisible());
    QImage picture(overlay->size(), QImage::Format_ARGB32);
    picture.fill(Qt::black);
    // Only the overlay and its children are drawn, without a window background, so the black fill
    // stays behind the dashes.
    overlay->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    // Counting pixels of the exact frame colour shows that something was drawn at all, before the
    // stricter picture comparison.
    int frame = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            frame += picture.pixelColor(x, y) == QColor(250, 250, 255);
    EXPECT_GT(frame, 40);
    // An empty text means that the pictures match; otherwise the text appears in the failure.
    EXPECT_EQ(kvtest::compareGolden(picture, "cellmap_uvframe30.png"), "");
}

TEST(CellMapUvFrame, TheFrameIsEvaluatedAtTheEditingFrameAndOnlyForACellOfTheShownMap)
{
    UvScene s;
    ASSERT_TRUE(s.ready);
    s.key(KvAttributeKind::UVSX, 1.0f);
    // The second key sits at time 1, so the scale is 1 at time 0 and 2 at time 1.
    gModelController.ChangeAttribute(KvAttributeKind::UVSX, 2.0f, true, s.arm, 1, nullptr, s.run);
    gController.SetCurrentTime(1);
    s.view().OnUVAnimeChange();
    ASSERT_TRUE(s.view().isUVAnimeBorderValid());
    EXPECT_FLOAT_EQ(s.view().uvAnimeFrame().corners[0].x, 24) << "16 wide doubled around x 40";
    // From frame 7 on the part shows a cell of another map: no frame.
    gController.SetCurrentTime(7);
    s.view().OnUVAnimeChange();
    EXPECT_FALSE(s.view().isUVAnimeBorderValid());
    // Going back to time 0 must bring back both the frame and its first scale, so nothing from the
    // later times may linger.
    gController.SetCurrentTime(0);
    s.view().OnUVAnimeChange();
    ASSERT_TRUE(s.view().isUVAnimeBorderValid());
    EXPECT_FLOAT_EQ(s.view().uvAnimeFrame().corners[0].x, 32);
}

// Editing keys in the curve editor of the running editor: the context menus on and off a key,
// Delete on the focused graph, and the key commands run from the main window.
#include "app/shell/mainformunit.h"
#include "app/shell/tasks/edittests.h"
#include "app/shell/shellcallpoints.h"
#include "foundation/qtsupport/stringresource.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "gui/widgets/menuaction.h"
#include "gui/widgets/popupmenu.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "views/timeline/curveeditorboxscale.h"
#include "views/timeline/curveeditergadget.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

bool run(const char* command) { return kvshell::executeCommand(QString::fromUtf8(command), gMainFormUnit, QString()); }

// The fixture project open, its arm part current with POSX keys at frames 2 and 6 in the
// current animation, and the curve editor showing them.
KvAttrKeyList* openWithKeys()
{
    const std::string dir = QDir::tempPath().toStdString() + "/kvprogram-curveediting";
    std::filesystem::remove_all(dir);
    std::filesystem::copy(KV_FIXTURES_DIR "/shell", dir, std::filesystem::copy_options::recursive);
    kvshell::executeCommand(QStringLiteral("OpenProject"), gMainFormUnit, QString::fromStdString(dir + "/game.kvpj"));
    KvProject* project = gController.getProject();
    if (!project)
        return nullptr;
    KvAnimation* animation = nullptr;
    for (const auto& [path, file] : project->animePacks())
        if (auto* pack = dynamic_cast<KvAnimePack*>(file); pack && !animation)
            animation = pack->anime("run");
    if (!animation)
        return nullptr;
    gController.SetCurrentAnimation(animation);
    KvPart* arm = animation->pack()->model()->findPart("arm");
    if (!arm)
        return nullptr;
    gController.SetCurrentPart(arm, -1, true);
    for (int frame : {2, 6})
        gModelController.AddKeyframe(frame, KvAttributeKind::POSX, arm);
    KvPartAnime* anime = animation->anime(arm);
    KvAttrKeyList* list = anime ? anime->keyframes(KvAttributeKind::POSX) : nullptr;
    gMainFormUnit->dock(MainFormUnit::CurveEditor)->raise();
    CurveEditerGadget::m_pForm->SetKeyList(list);
    QApplication::processEvents();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(CurveEditerGadget::m_pForm->scrollBox(), &enter);
    return list;
}

QPoint keyPoint(const KvAttrKeyList* list, int frame)
{
    CurveEditerGadget* panel = CurveEditerGadget::m_pForm;
    const KvCurveViewport view = panel->viewport();
    return QPoint(qRound(KvCurveX(view, frame)), qRound(KvCurveY(view, panel->GetKeyValue(list, list->equalKey(frame)))));
}

// The menu's title and commands, read while it is open and then closed.
struct MenuSeen {
    QString title;
    QStringList commands;
    QStringList texts;
    void watch()
    {
        QTimer::singleShot(0, [this] {
            if (PopupMenu* menu = CurveEditerGadget::shownMenu()) {
                title = menu->getText();
                for (KvMenuAction* a : menu->createdActions()) {
                    commands << a->getCommand();
                    texts << a->text();
                }
                menu->close();
            }
        });
    }
};

} // namespace

TEST(EditorAsMain, TheCurveEditorsMenusDeleteAndKeyCommandsWorkInTheMainWindow)
{
    KvAttrKeyList* list = openWithKeys();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->equalKey(2), nullptr);
    CurveEditerGadget* panel = CurveEditerGadget::m_pForm;
    QWidget* image = panel->image();

    // A right click on a key, and one beside the keys.
    MenuSeen onKey;
    onKey.watch();
    QContextMenuEvent keyMenu(QContextMenuEvent::Mouse, keyPoint(list, 2), image->mapToGlobal(keyPoint(list, 2)));
    QApplication::sendEvent(image, &keyMenu);
    EXPECT_EQ(onKey.title, QStringLiteral("CurveEditorOnKey"));
    EXPECT_EQ(onKey.commands.size(), 9);
    MenuSeen beside;
    beside.watch();
    // Frame 5 at the height of key 2, whatever zoom showing the new list chose.
    const QPoint empty(qRound(KvCurveX(panel->viewport(), 5)), keyPoint(list, 2).y());
    QContextMenuEvent emptyMenu(QContextMenuEvent::Mouse, empty, image->mapToGlobal(empty));
    QApplication::sendEvent(image, &emptyMenu);
    EXPECT_EQ(beside.title, QStringLiteral("CurveEditorNotOnKey"));
    EXPECT_EQ(beside.commands, (QStringList{"PasteKeyframe", "CeAddOrMoveKeyHere", "ChangeInterpolationType"}));
    // Frame 5 holds no key: the entry adds one.
    EXPECT_TRUE(beside.texts.contains(QStringLiteral("Add Key Here"))) << beside.texts.join(QLatin1Char('|')).toStdString();

    // The menu's add entry through the dispatcher: a key where the menu opened, at frame 5.
    ASSERT_TRUE(run("CeAddOrMoveKeyHere"));
    EXPECT_NE(list->equalKey(5), nullptr);

    // Delete on the focused graph deletes the picked key, as one undo step.
    QTest::mouseClick(image, Qt::LeftButton, {}, keyPoint(list, 6));
    ASSERT_EQ(panel->keySelection().size(), 1u);
    image->setFocus();
    QApplication::processEvents();
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Delete, Qt::NoModifier);
    override.setTimestamp(1);
    QApplication::sendEvent(image, &override);
    QApplication::processEvents();
    EXPECT_EQ(list->equalKey(6), nullptr);
    EXPECT_NE(list->equalKey(2), nullptr);
    run("Undo");
    EXPECT_NE(list->equalKey(6), nullptr);

    // The curve commands reach the panel: the picked key's curve parameters copied and laid
    // back onto it, plainly and flipped; the keys stay where they are.
    QTest::mouseClick(image, Qt::LeftButton, {}, keyPoint(list, 2));
    ASSERT_TRUE(run("CopyCurveParam"));
    ASSERT_TRUE(run("PasteCurveParam"));
    ASSERT_TRUE(run("PasteCurveFlipParam"));
    EXPECT_NE(list->equalKey(2), nullptr);
    EXPECT_NE(list->equalKey(6), nullptr);
}

namespace {

// A key pressed on the focused graph, as the window's shortcut handling sees it.
void pressOnGraph(QWidget* image, Qt::Key key)
{
    image->setFocus();
    QApplication::processEvents();
    QKeyEvent override(QEvent::ShortcutOverride, key, Qt::NoModifier);
    override.setTimestamp(2);
    QApplication::sendEvent(image, &override);
    QApplication::processEvents();
}

} // namespace

TEST(EditorAsMain, TheCurveEditorsDockPaintsItsKeysAndItsBindingsStepAndZoom)
{
    KvAttrKeyList* list = openWithKeys();
    ASSERT_NE(list, nullptr);
    CurveEditerGadget* panel = CurveEditerGadget::m_pForm;
    QWidget* image = panel->image();
    QApplication::processEvents();
    QTest::qWait(50);  // the redraw timer's tick

    // The graph in the dock shows the keys' markers.
    const QImage shot = panel->scrollBox()->viewport()->grab().toImage();
    const QPoint scroll(panel->scrollBox()->horizontalScrollBar()->value(),
                        panel->scrollBox()->verticalScrollBar()->value());
    for (int frame : {2, 6})
        EXPECT_EQ(shot.pixelColor(keyPoint(list, frame) - scroll - QPoint(1, 1)), QColor(255, 89, 179)) << frame;

    // The edit tests' view check runs the panel's own checks.
    EXPECT_TRUE(kvtest::edit::view::isVisibleObjectsValid());
    EXPECT_EQ(panel->windowTitle().left(panel->windowTitle().indexOf(QLatin1String(" - "))),
              qtliblayer::qtlStringResource::getTextsString("CurveEditorCaption"));

    // Left and Right step the frame; A zooms to all keys.
    pressOnGraph(image, Qt::Key_Right);
    const int stepped = gController.getTime_();
    EXPECT_GT(stepped, 0);
    EXPECT_EQ(panel->GetCurrent(), stepped);
    pressOnGraph(image, Qt::Key_Right);
    EXPECT_EQ(gController.getTime_(), stepped + 1);
    pressOnGraph(image, Qt::Key_Left);
    EXPECT_EQ(gController.getTime_(), stepped);
    EXPECT_EQ(panel->GetCurrent(), stepped);
    ASSERT_TRUE(run("CeZoomInH"));
    const float zoomed = panel->scaleX();
    pressOnGraph(image, Qt::Key_A);
    EXPECT_NE(panel->scaleX(), zoomed);
    const float fitted = panel->scaleX();
    panel->ZoomAllKeys();
    EXPECT_EQ(panel->scaleX(), fitted) << "A ran the fit to all keys";
}

// The wheel over the graph zooms both axes; with Space held (the application's own key
// watch) a left press scrolls the graph by hand instead of picking.
TEST(EditorAsMain, TheCurveEditorsWheelZoomsAndALeftPressWithSpaceHeldScrollsByHand)
{
    KvAttrKeyList* list = openWithKeys();
    ASSERT_NE(list, nullptr);
    CurveEditerGadget* panel = CurveEditerGadget::m_pForm;
    QWidget* image = panel->image();
    const QPoint over = keyPoint(list, 2) + QPoint(3, 20);

    const float sx = panel->scaleX(), sy = panel->scaleY();
    ASSERT_LT(sx, 800);
    ASSERT_LT(sy, 800);
    QWheelEvent wheel(QPointF(over), QPointF(image->mapToGlobal(over)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(image, &wheel);
    EXPECT_FLOAT_EQ(panel->scaleX(), sx * 1.09375f);
    EXPECT_FLOAT_EQ(panel->scaleY(), sy * 1.09375f);

    QScrollBar* h = panel->scrollBox()->horizontalScrollBar();
    QScrollBar* v = panel->scrollBox()->verticalScrollBar();
    for (int i = 0; i < 9 && v->maximum() <= 0; ++i)
        panel->ZoomInV();
    QApplication::processEvents();
    ASSERT_GT(h->maximum() + v->maximum(), 0) << "a scroll bar to move";

    QObject anyone;
    QKeyEvent spaceDown(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(&anyone, &spaceDown);
    QTest::mousePress(image, Qt::LeftButton, {}, over);
    EXPECT_TRUE(panel->isScrollDragging());
    EXPECT_TRUE(panel->keySelection().empty());
    QTest::mouseRelease(image, Qt::LeftButton, {}, over);
    EXPECT_FALSE(panel->isScrollDragging());

    QKeyEvent spaceUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(&anyone, &spaceUp);
    QTest::mousePress(image, Qt::LeftButton, {}, over);
    EXPECT_FALSE(panel->isScrollDragging());
    QTest::mouseRelease(image, Qt::LeftButton, {}, over);
}

// An undo step keeps what the curve editor showed: undo brings back its list and its picked
// key, whatever it showed since.
TEST(EditorAsMain, UndoBringsBackTheCurveEditorsListAndPickedKeys)
{
    KvAttrKeyList* list = openWithKeys();
    ASSERT_NE(list, nullptr);
    CurveEditerGadget* panel = CurveEditerGadget::m_pForm;
    QWidget* image = panel->image();
    const auto valueAt = [list](int frame) {
        const KvKeyframe* k = list->equalKey(frame);
        return k ? static_cast<const KvTAttrValue<float>*>(k->value)->value : -1e9f;
    };
    const float before = valueAt(2);
    // Key 2 picked and dragged up: one undo step that changes its value.
    const QPoint at = keyPoint(list, 2);
    QTest::mousePress(image, Qt::LeftButton, {}, at);
    QTest::mouseMove(image, at + QPoint(0, -6));
    QTest::mouseMove(image, at + QPoint(0, -30));
    QTest::mouseRelease(image, Qt::LeftButton, {}, at + QPoint(0, -30));
    ASSERT_NE(valueAt(2), before);
    ASSERT_EQ(panel->keySelection().size(), 1u);
    ASSERT_EQ(panel->GetKeyList(), list);

    // The editor shows nothing now, and nothing is picked.
    panel->Update(nullptr, true, false);
    ASSERT_EQ(panel->GetKeyList(), nullptr);
    ASSERT_TRUE(panel->keySelection().empty());

    ASSERT_TRUE(run("Undo"));
    QApplication::processEvents();
    EXPECT_EQ(valueAt(2), before);
    EXPECT_EQ(panel->GetKeyList(), list);
    EXPECT_EQ(panel->CurrentAttributeKind(), static_cast<int>(KvAttributeKind::POSX));
    ASSERT_EQ(panel->keySelection().size(), 1u);
    EXPECT_EQ(panel->keySelection().begin()->first, list);
    EXPECT_EQ(panel->keySelection().begin()->second, list->equalKey(2));
}

// A part picked while the curve editor's dock is hidden is fitted again when the dock shows:
// its keys span the graph's width as laid out, not the hidden panel's old one.
TEST(EditorAsMain, TheCurveEditorFitsAPartPickedWhileItsDockWasHiddenToTheGraphItShows)
{
    KvAttrKeyList* list = openWithKeys();
    ASSERT_NE(list, nullptr);
    CurveEditerGadget* panel = CurveEditerGadget::m_pForm;
    KvAnimation* animation = gController.getProject()->currentAnimation();
    KvPart* arm = animation->pack()->model()->findPart("arm");
    KvPart* body = animation->pack()->model()->findPart("body");
    ASSERT_TRUE(arm && body);
    QDockWidget* dock = gMainFormUnit->dock(MainFormUnit::CurveEditor);
    dock->hide();
    QApplication::processEvents();
    gController.SetCurrentPart(body, -1, true);
    gController.SetCurrentPart(arm, -1, true);
    QApplication::processEvents();
    dock->show();
    dock->raise();
    QApplication::processEvents();
    QTest::qWait(50);
    ASSERT_TRUE(panel->isVisible());

    // Keys at frames 2 and 6 fill the view from frame 1 to frame 7.
    QScrollArea* box = panel->scrollBox();
    const KvCurveViewport view = panel->viewport();
    const int scroll = box->horizontalScrollBar()->value();
    const double first = KvCurveX(view, 2) - scroll;
    const double end = KvCurveX(view, 7) - scroll;
    const int width = box->viewport()->width();
    EXPECT_GE(first, 0);
    EXPECT_LE(end, width + 1);
    EXPECT_GE(end, width * 0.9) << "the keys take " << end << " of " << width << " pixels";
}

// The box around two picked keys, its right edge dragged to twice its width as a user drags
// it: after the release and the editor's refresh the keys stand at their scaled frames and
// the box is drawn again around them, ready for the next drag.
TEST(EditorAsMain, AfterABoxScaleTheBoxStaysAroundTheScaledKeys)
{
    KvAttrKeyList* list = openWithKeys();
    ASSERT_NE(list, nullptr);
    CurveEditerGadget* panel = CurveEditerGadget::m_pForm;
    QWidget* image = panel->image();
    const auto pause = [] {
        QApplication::processEvents();
        QTest::qWait(60);  // the redraw timer's tick
    };
    const auto hover = [image](QPoint p) {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(image->mapToGlobal(p)), Qt::NoButton, {}, {});
        QApplication::sendEvent(image, &e);
    };
    // Key 6 dragged up, so that the two keys differ in value as well as in frame.
    const QPoint six = keyPoint(list, 6);
    QTest::mousePress(image, Qt::LeftButton, {}, six);
    QTest::mouseMove(image, six + QPoint(0, -6));
    QTest::mouseMove(image, six + QPoint(0, -40));
    QTest::mouseRelease(image, Qt::LeftButton, {}, six + QPoint(0, -40));
    pause();
    // A rubber band around both, from an empty spot (Shift: no key is picked at the press).
    const QPoint two = keyPoint(list, 2), moved = keyPoint(list, 6);
    const QPoint from(std::min(two.x(), moved.x()) - 20, std::min(two.y(), moved.y()) - 20);
    const QPoint to(std::max(two.x(), moved.x()) + 20, std::max(two.y(), moved.y()) + 20);
    QTest::mousePress(image, Qt::LeftButton, Qt::ShiftModifier, from);
    QTest::mouseMove(image, from + QPoint(5, 5));
    QTest::mouseMove(image, to);
    QTest::mouseRelease(image, Qt::LeftButton, {}, to);
    pause();
    CurveEditerGadget::AttrKeyModifier& box = panel->modifier();
    ASSERT_TRUE(box.isShow());
    ASSERT_EQ(box.targets().size(), 2u);
    ASSERT_DOUBLE_EQ(box.rect().w, 4);

    const auto rightEdge = [&] {
        const KvBoxPixels px = KvBoxPixelFrame(panel->viewport(), box.rect());
        return QPoint(KvCurvePixel(px.right), qRound((KvCurvePixel(px.top) + KvCurvePixel(px.bottom)) / 2.0));
    };
    const KvBoxPixels before = KvBoxPixelFrame(panel->viewport(), box.rect());
    const int width = KvCurvePixel(before.right) - KvCurvePixel(before.left);
    const QPoint edge = rightEdge();
    hover(edge);
    ASSERT_EQ(box.hoverEdge(), KvBoxRight);
    QTest::mousePress(image, Qt::LeftButton, {}, edge);
    hover(edge + QPoint(width / 2, 0));
    hover(edge + QPoint(width, 0));
    QTest::mouseRelease(image, Qt::LeftButton, {}, edge + QPoint(width, 0));
    pause();
    std::vector<int> frames;
    for (const auto& [frame, key] : list->keyframeDic())
        frames.push_back(frame);
    EXPECT_EQ(frames, (std::vector<int>{2, 10}));

    EXPECT_TRUE(box.isShow());
    EXPECT_EQ(box.targets().size(), 2u);
    EXPECT_DOUBLE_EQ(box.rect().w, 8) << "the box fits the keys' new places";
    // Drawn: the box's fill shows between the keys, where the curve alone does not reach.
    const QImage shown = panel->scrollBox()->viewport()->grab().toImage();
    box.hide();
    panel->image()->update();
    pause();
    const QImage hidden = panel->scrollBox()->viewport()->grab().toImage();
    box.show();
    EXPECT_NE(shown, hidden) << "the box is drawn";
    // And it takes the next drag: its right edge reacts again.
    hover(rightEdge());
    EXPECT_EQ(box.hoverEdge(), KvBoxRight);
}

// The curve editor's graph as painted under Xvfb: the current curve in its kind's colour, the
// key markers, the current-frame line and the grid read back from the picture, the handles only
// while the panel's window is active, and the whole graph against a reviewed golden picture.

#include "goldenimage.h"
#include "timelinescene.h"

#include "views/timeline/curveeditergadget.h"

#include "gui/qtsupport/windowstate.h"

#include "model/anim/attrkeylist.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace timelinetest;
using K = KvAttributeKind;

namespace {

class CurvePainting : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The panel takes its last saved layout at a show: the pictures want the one set here,
        // whatever an earlier panel of this program saved at its close.
        forgetLayout();
        QCursor::setPos(1900, 1000);  // no crosshair or add marker in the pictures
        scene.walk->settings.frameCount = 40;
        body = scene.add("body");
        host = std::make_unique<QWidget>();
        host->setWindowTitle(QStringLiteral("curve painting"));
        host->resize(700, 300);
        panel = new CurveEditerGadget(host.get());
        panel->setGeometry(0, 0, 700, 300);
        panel->splitter()->setSizes({120, 580});
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        panel->Rebuild(&scene.project);
        scene.project.setCurrentPart(body);
    }
    void TearDown() override
    {
        host.reset();
        forgetLayout();
    }
    static void forgetLayout()
    {
        QtlWindowStateFile* states = QtlWindowStateFile::getInstance();
        states->clearForTest();
        QFile::remove(states->getLayoutFolderPath() + QStringLiteral("/default.json"));
    }

    KvKeyframe* key(int frame, float value, KvInterpolationType type = KvInterpolationType::linear)
    {
        KvKeyframe* k = Scene::key(scene.walk, body, K::POSX, frame, type);
        static_cast<KvTAttrValue<float>*>(k->value)->value = value;
        return k;
    }
    KvAttrKeyList* list() const { return scene.walk->anime(body)->keyframes(K::POSX); }
    // A rise, a step held from frame 10 and a drop at 20; frame 12 current; the view fitted.
    void showThreeKeys()
    {
        key(0, 0);
        key(10, 5, KvInterpolationType::none);
        key(20, 2);
        panel->SetPartsSelection({body});
        panel->Update(list(), true, false);  // a new list: the view fits its keys
        panel->SetCurrent(12);
        QApplication::processEvents();
    }
    // What the graph's scroll area shows.
    QImage shot() const
    {
        return panel->scrollBox()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // A point of the graph as drawn, in the scroll area's view.
    QPoint point(double frame, double value) const
    {
        KvCurveViewport view = panel->viewport();
        const QPoint scroll(panel->scrollBox()->horizontalScrollBar()->value(),
                            panel->scrollBox()->verticalScrollBar()->value());
        return QPoint(KvCurvePixel(KvCurveX(view, frame)), KvCurvePixel(KvCurveY(view, value))) - scroll;
    }
    // Whether a pixel within one of p has the colour.
    static bool near(const QImage& image, QPoint p, QColor colour)
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (image.pixelColor(p + QPoint(dx, dy)) == colour)
                    return true;
        return false;
    }

    Scene scene;
    KvPart* body = nullptr;
    std::unique_ptr<QWidget> host;
    CurveEditerGadget* panel = nullptr;
};

TEST_F(CurvePainting, TheCurveMarkersCurrentLineAndGridShowInTheirColours)
{
    showThreeKeys();
    const QImage image = shot();
    ASSERT_FALSE(image.isNull());
    const QColor posx(208, 0, 0);  // the kind's curve colour
    EXPECT_TRUE(near(image, point(5, 2.5), posx)) << "halfway along the rising segment";
    EXPECT_TRUE(near(image, point(20, 3.5), posx)) << "the step's drop at frame 20";
    // Two pixels wide: across the held step the colour covers two rows.
    const QPoint held = point(15, 5);
    int rows = 0;
    for (int dy = -3; dy <= 3; ++dy)
        rows += image.pixelColor(held.x(), held.y() + dy) == posx;
    EXPECT_EQ(rows, 2);

    // Markers sit one pixel up and left of the key's point, tinted.
    for (int frame : {0, 10, 20}) {
        const float v = panel->GetKeyValue(list(), list()->equalKey(frame));
        EXPECT_EQ(image.pixelColor(point(frame, v) - QPoint(1, 1)), QColor(255, 89, 179)) << frame;
    }
    // The current frame's line and a grid line away from the curve.
    const int current = point(12, 0).x() - 1;
    EXPECT_EQ(image.pixelColor(current, 3), QColor(232, 205, 60));
    EXPECT_EQ(panel->visibleFirstFrame(), 0);
    EXPECT_GE(panel->visibleLastFrame(), 20);
    EXPECT_EQ(image.pixelColor(point(20, 0).x() - 1, 3), QColor(102, 102, 102));
}

TEST_F(CurvePainting, HandlesShowOnlyWhileThePanelsWindowIsActive)
{
    KvKeyframe* first = key(0, 0, KvInterpolationType::bezier);
    first->curve.startTime = 4;
    first->curve.startValue = 3;
    first->curve.endTime = -2;
    first->curve.endValue = 0;
    key(10, 5);
    panel->SetPartsSelection({body});
    panel->Update(list(), true, false);
    QApplication::processEvents();
    const QColor handle(60, 232, 97);

    QWidget other;
    other.resize(100, 100);
    other.move(800, 500);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(panel, &deactivate);
    ASSERT_FALSE(panel->isActiveWidget());
    EXPECT_FALSE(near(shot(), point(4, 3), handle)) << "another window is active";

    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    ASSERT_TRUE(panel->isActiveWidget());
    const QImage active = shot();
    EXPECT_TRUE(near(active, point(4, 3), handle)) << "the start handle's end";
    EXPECT_TRUE(near(active, point(8, 5), handle)) << "the end handle's end";
}

TEST_F(CurvePainting, TheGraphMatchesItsGoldenPicture)
{
    showThreeKeys();
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(panel, &deactivate);
    const QImage image = shot();
    EXPECT_EQ(kvtest::compareGolden(image, "curveeditor-graph.png"), "");

    // A show after a close makes the pens again and paints.
    panel->close();
    panel->show();
    QApplication::processEvents();
    EXPECT_EQ(shot().pixelColor(point(10, 5) - QPoint(1, 1)), QColor(255, 89, 179));
}

}  // namespace

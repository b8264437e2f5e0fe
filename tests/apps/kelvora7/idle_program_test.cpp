// The editor left alone with an animation current: nothing paints, nothing flushes the window,
// the ticker sleeps, the OpenGL work widget gets no render event and the curve editor's redraw
// timer is off; playing wakes them again.
#include "app/shell/mainformunit.h"
#include "edit/controllers/controller.h"
#include "foundation/thread/thread.h"
#include "gui/widgets/notifierwidget.h"
#include "gui/widgets/openglprocwidget.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "playback/animecontroller.h"
#include "views/canvas/layoutgadget.h"
#include "views/timeline/curveeditergadget.h"
#include "views/timeline/framecontrolfloating.h"

#include "programfixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QSplashScreen>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

class PaintCounter : public QObject {
public:
    PaintCounter()
    {
        qApp->installEventFilter(this);
        sinceLast.start();
    }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == KvOpenGLProcWidget::GlRenderEvent::kType)
            ++renders;
        if (!object->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(object);
        if (event->type() == QEvent::Paint) {
            ++paints[widget];
            sinceLast.restart();
        } else if (event->type() == QEvent::UpdateRequest && widget->isWindow()) {
            ++flushes;
            sinceLast.restart();
        }
        return false;
    }
    int total() const
    {
        int sum = 0;
        for (const auto& [widget, count] : paints)
            sum += count;
        return sum;
    }
    std::string names() const
    {
        std::string text;
        for (const auto& [widget, count] : paints)
        {
            text += std::string(widget->metaObject()->className()) + " " +
                    widget->objectName().toStdString() + ": " + std::to_string(count);
            if (auto* label = qobject_cast<QLabel*>(widget))
                text += " \"" + label->text().toStdString() + "\"";
            text += "\n";
        }
        return text;
    }
    void clear()
    {
        paints.clear();
        flushes = 0;
        renders = 0;
    }
    std::map<QWidget*, int> paints;
    int flushes = 0;
    // Render events of the OpenGL work widget: with no hook registered it is asked for none.
    int renders = 0;
    QElapsedTimer sinceLast;
};

// The shell project opened with its walk animation current, the time line and the curve
// editor shown, nothing playing.
KvAnimation* walkCurrent()
{
    if (!kvprogram::openShellCopy("kvprogram-idle"))
        return nullptr;
    KvAnimePack* pack = kvprogram::openedPack();
    KvAnimation* walk = pack ? pack->anime("walk") : nullptr;
    if (!walk)
        return nullptr;
    gController.SetCurrentAnimation(walk);
    gMainFormUnit->dock(MainFormUnit::TimeLine)->raise();
    gMainFormUnit->dock(MainFormUnit::CurveEditor)->show();
    gMainFormUnit->dock(MainFormUnit::CurveEditor)->raise();
    if (KvAnimeController* player = gAnimeController.load())
        player->stop();
    QApplication::processEvents();
    return walk;
}

} // namespace

TEST(EditorAsMainIdle, LeftAloneNothingPaintsAndTheTickerSleepsUntilPlaybackWakesIt)
{
    KvAnimation* walk = walkCurrent();
    ASSERT_NE(walk, nullptr);
    LayoutGadget* canvas = gMainFormUnit->findChild<LayoutGadget*>();
    CurveEditerGadget* curves = CurveEditerGadget::m_pForm;
    TFrameControlFloatingWidget* timeLine = FrameControlFloating;
    KvAnimeController* player = gAnimeController.load();
    ASSERT_TRUE(canvas && curves && timeLine && player);
    ASSERT_EQ(player->anime(), walk);
    ASSERT_TRUE(curves->image()->isVisible());
    ASSERT_TRUE(canvas->view()->isVisible());

    auto* notifier = gMainFormUnit->findChild<KvNotifierWidget*>();
    ASSERT_TRUE(notifier);
    // The start's last lines are logged when its splash closes; the notifier lists them on
    // its next tick.
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<QSplashScreen*>(w) && w->isVisible())
                    return false;
            return true;
        },
        20000));
    PaintCounter counter;
    QSignalSpy notifierTicks(notifier->timer(), &QTimer::timeout);
    // What the opening asked for is drawn first: then a second goes by without a paint.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !canvas->isRenderPending() && !canvas->core().isRedrawRequested() &&
                   !curves->isRedrawTimerActive() && !player->isDirty() &&
                   notifierTicks.count() >= 1 && counter.sinceLast.elapsed() > 1000;
        },
        20000))
        << counter.names();
    counter.clear();
    const uint64_t passes = KvThread::m_Main.passes();
    QTest::qWait(3000);
    EXPECT_EQ(counter.total(), 0) << counter.names();
    EXPECT_EQ(counter.flushes, 0);
    EXPECT_EQ(counter.renders, 0);
    EXPECT_FALSE(curves->isRedrawTimerActive());
    // Asleep, the ticker makes its late pass twice a second; awake it makes 180 in 3 s.
    EXPECT_LE(KvThread::m_Main.passes() - passes, 20u);

    // The time line's play button plays: the ticker wakes and the canvas draws the frames.
    auto* playStop = timeLine->findChild<QAbstractButton*>(QStringLiteral("btn_playstop"));
    ASSERT_TRUE(playStop && playStop->isVisible());
    const float frame = player->currentFrame();
    QTest::mouseClick(playStop, Qt::LeftButton);
    ASSERT_TRUE(player->isPlaying());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return counter.paints[canvas->view()] >= 5 && player->currentFrame() != frame; },
        20000))
        << counter.paints[canvas->view()];
    EXPECT_FALSE(curves->isRedrawTimerActive()) << "off while playing";

    // Stopped, the curve editor draws what playback moved once.
    QTest::mouseClick(playStop, Qt::LeftButton);
    EXPECT_FALSE(player->isPlaying());
    const int curvePaints = counter.paints[curves->image()];
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints[curves->image()] > curvePaints; },
                                20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !curves->isRedrawTimerActive(); }, 20000));
    player->stop();
    gController.getProject()->setDirty_(false);
}

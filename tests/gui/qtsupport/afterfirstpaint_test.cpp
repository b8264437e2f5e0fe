// Work held for a window's first paint runs after that paint, on a later turn of the loop,
// once; at once for a window that already shows; and is not lost when the window goes,
// unless it is the window's own.
#include "gui/qtsupport/afterfirstpaint.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QEventLoop>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace {

class CountingWindow : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), Qt::darkCyan);
    }
};

TEST(AfterFirstPaint, RunsOnceAfterThePaintAndAtOnceForAWindowThatShows)
{
    CountingWindow window;
    window.resize(120, 80);
    int runs = 0;
    int paintsSeenByWork = -1;
    KvAfterFirstPaint(&window, [&] {
        ++runs;
        paintsSeenByWork = window.paints;
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0) << "a window not shown yet has not painted";

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, 3000));
    EXPECT_GE(paintsSeenByWork, 1) << "the work ran before the paint it waits for";
    window.update();
    QTest::qWait(50);
    EXPECT_EQ(runs, 1);

    int later = 0;
    KvAfterFirstPaint(&window, [&] { ++later; });
    EXPECT_EQ(later, 1) << "a window that shows runs the work at once";
    int without = 0;
    KvAfterFirstPaint(nullptr, [&] { ++without; });
    EXPECT_EQ(without, 1);
}

TEST(AfterFirstPaint, AWindowThatGoesBeforeItPaintsStillRunsTheWorkButDropsItsOwn)
{
    auto window = std::make_unique<QWidget>();
    int runs = 0;
    KvAfterFirstPaint(window.get(), [&] { ++runs; });
    window.reset();
    EXPECT_EQ(runs, 1);
    QTest::qWait(20);
    EXPECT_EQ(runs, 1);

    // The window's own work goes with it.
    window = std::make_unique<QWidget>();
    int own = 0;
    KvAfterFirstPaint(window.get(), [&] { ++own; }, KvWhenWindowGoes::dropWork);
    window.reset();
    QTest::qWait(20);
    EXPECT_EQ(own, 0);
}

// The work asks a question in a loop of its own, as a start-up question does; the watch's
// longest wait, or the window's end, comes round inside that loop. The work still runs once,
// and nothing the watch held is touched after the question is answered.
TEST(AfterFirstPaint, WorkThatAsksAQuestionOutlastsTheLongestWaitAndItsWindow)
{
    struct Case {
        const char* what;
        int questionOpenMs;
        bool windowGoesMeanwhile;
    };
    for (const Case& c : {Case{"answered after the longest wait", kKvFirstPaintLongestWaitMs + 400, false},
                          Case{"the window went while it was open", 100, true}}) {
        SCOPED_TRACE(c.what);
        auto window = std::make_unique<CountingWindow>();
        window->resize(120, 80);
        int runs = 0;
        bool answered = false;
        KvAfterFirstPaint(window.get(), [&] {
            ++runs;
            QEventLoop question;
            if (c.windowGoesMeanwhile)
                QTimer::singleShot(20, [&] { window.reset(); });
            QTimer::singleShot(c.questionOpenMs, &question, &QEventLoop::quit);
            question.exec();
            answered = true;
        });
        window->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, c.questionOpenMs + 5000));
        QTest::qWait(50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(runs, 1);
    }
}

} // namespace

namespace {

// Made once, on the first ask; a thing dropped before is never made, and one made is handed
// back for its owner to delete.
TEST(MadeOnFirstUse, MakesOnceOnTheFirstAskAndNeverOnceDropped)
{
    int makes = 0;
    KvMadeOnFirstUse<QWidget> thing([&] {
        ++makes;
        return new QWidget;
    });
    EXPECT_TRUE(thing.waiting());
    EXPECT_EQ(thing.made(), nullptr);
    QWidget* made = thing.get();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(thing.get(), made);
    EXPECT_EQ(makes, 1);
    EXPECT_FALSE(thing.waiting());
    std::unique_ptr<QWidget> owned(thing.drop());
    EXPECT_EQ(owned.get(), made);
    EXPECT_EQ(thing.get(), nullptr);

    KvMadeOnFirstUse<QWidget> dropped([&] {
        ++makes;
        return new QWidget;
    });
    EXPECT_EQ(dropped.drop(), nullptr);
    EXPECT_EQ(dropped.get(), nullptr);
    EXPECT_EQ(makes, 1);
}

// Declared again over a thing made, the old one goes and the new maker makes the next.
TEST(MadeOnFirstUse, DeclaredAgainItDeletesWhatItMadeBefore)
{
    KvMadeOnFirstUse<QWidget> thing([] { return new QWidget; });
    QPointer<QWidget> first = thing.get();
    ASSERT_TRUE(first);
    thing.declare([] { return new QWidget; });
    EXPECT_FALSE(first) << "the first thing made is left behind, with nobody to delete it";
    EXPECT_TRUE(thing.waiting());
    std::unique_ptr<QWidget> second(thing.get());
    EXPECT_NE(second.get(), nullptr);
    thing.drop();
}

} // namespace

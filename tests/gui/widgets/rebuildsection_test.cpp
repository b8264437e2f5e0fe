/*
 * Checks that a KvRebuildSection holds a widget's painting off for its scope and afterwards
 * restores the update state it found, by counting paint events on a shown window.
 */
#include "gui/widgets/rebuildsection.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>
#include <QTest>
#include <QWidget>

namespace {
class CountingWidget : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};
} // namespace

TEST(RebuildSection, PaintsOffForTheScopeThenOnceAfter)
{
    CountingWidget w;
    w.resize(40, 40);
    w.show();
    // The first paint waits for the server's expose, which one pass of events may miss.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QApplication::processEvents();
    // Showing may paint more than once, so later checks compare with this count and not with a
    // fixed number.
    const int before = w.paints;
    {
        KvRebuildSection section(&w);
        EXPECT_FALSE(w.updatesEnabled());
        // Qt drops this request while updates are off; the paint awaited after the scope comes
        // from switching them on again.
        w.update();
        QApplication::processEvents();
        EXPECT_EQ(w.paints, before);
    }
    EXPECT_TRUE(w.updatesEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.paints > before; }, 2000));
}

TEST(RebuildSection, KeepsUpdatesOffWhenTheyWereOffAndIgnoresNull)
{
    CountingWidget w;
    w.setUpdatesEnabled(false);
    {
        KvRebuildSection section(&w);
    }
    EXPECT_FALSE(w.updatesEnabled());
    {
        KvRebuildSection none(nullptr);
    }
}

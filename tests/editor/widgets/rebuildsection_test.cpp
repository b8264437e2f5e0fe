/*
 * Checks that a KvRebuildSection holds back a widget's painting while it lives and gives back the
 * update state it found, by counting the paint events of a shown widget.
 */
#include "editor/widgets/rebuildsection.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>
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
    QApplication::processEvents();
    // Taken once the paints caused by showing the widget are delivered, so that they don't count
    // below.
    const int before = w.paints;
    {
        KvRebuildSection section(&w);
        EXPECT_FALSE(w.updatesEnabled());
        w.update();
        QApplication::processEvents();
        EXPECT_EQ(w.paints, before);
    }
    EXPECT_TRUE(w.updatesEnabled());
    QApplication::processEvents();
    EXPECT_GT(w.paints, before);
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

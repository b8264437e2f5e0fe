/*
 * Drives icon jobs through a fake presenter that writes each step into a text, so the result shows
 * which steps ran and in which order. Applying a widget shows the current icon at once and keeps
 * the widget waiting if the job is not ready. exec decodes the source on the calling thread; the
 * icon is made and shown to the waiting widgets on the job's own thread, once its event loop
 * turns. That is why the tests call processEvents between exec and their checks. The presenter is
 * shared by all jobs and set for one test at a time.
 */
#include "foundation/tasks/taskicon.h"
#include "foundation/tasks/taskrunner.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <mutex>
#include <utility>
#include <vector>

namespace {

// Stands in for the editor's half. Icons are texts here; widgets are identities only,
// since this layer never touches the widgets it is given.
class FakePresenter : public TaskIcon::Presenter {
public:
    QVariant decode(const QString& source) override
    {
        // The runner's thread may be the one calling here.
        std::lock_guard<std::mutex> lock(mutex);
        decodeThread = QThread::currentThread();
        return QVariant(QStringLiteral("image:") + source);
    }
    QVariant iconFromDecoded(const QVariant& decoded) override
    {
        return QVariant(QStringLiteral("icon:") + decoded.toString());
    }
    QVariant iconFromPixmap(const QPixmap&) override { return QVariant(QStringLiteral("pixmap")); }
    void show(QAbstractButton* b, const QVariant& icon) override { record(b, icon); }
    void show(QListWidgetItem* i, const QVariant& icon) override { record(i, icon); }
    void show(QTableWidgetItem* i, const QVariant& icon) override { record(i, icon); }

    std::vector<std::pair<const void*, QString>> shown;
    std::vector<QThread*> showThreads;
    std::mutex mutex;
    QThread* decodeThread = nullptr;

private:
    // Takes no lock: shows belong on the test's thread, which the runner test checks through
    // showThreads.
    void record(const void* widget, const QVariant& icon)
    {
        shown.emplace_back(widget, icon.toString());
        showThreads.push_back(QThread::currentThread());
    }
};

// Only the addresses of these bytes count. They tell the widgets apart and must never be read
// through, as no widget lives there.
alignas(16) char g_buttonTag, g_listTag, g_tableTag;
QAbstractButton* const button = reinterpret_cast<QAbstractButton*>(&g_buttonTag);
QListWidgetItem* const listItem = reinterpret_cast<QListWidgetItem*>(&g_listTag);
QTableWidgetItem* const tableItem = reinterpret_cast<QTableWidgetItem*>(&g_tableTag);
alignas(16) char g_pixmapTag;
const QPixmap& pixmap = *reinterpret_cast<const QPixmap*>(&g_pixmapTag);

class TaskIconTest : public ::testing::Test {
protected:
    void SetUp() override { TaskIcon::setPresenter(&presenter); }
    // Cleared while the fake still exists, so no later test finds a pointer to a destroyed
    // presenter.
    void TearDown() override { TaskIcon::setPresenter(nullptr); }
    FakePresenter presenter;
};

using Shown = std::vector<std::pair<const void*, QString>>;

} // namespace

TEST_F(TaskIconTest, IconFallsBackToTheNearestReadyParent)
{
    TaskIcon placeholder;
    TaskIcon middle(&placeholder);
    TaskIcon job(&middle);
    EXPECT_FALSE(job.isReady());
    EXPECT_FALSE(job.getIcon().isValid()); // no ready job on the way: the last one's own
    // The search passes over middle, which is still not ready, and stops here.
    placeholder.setPixmap(pixmap);
    EXPECT_EQ(job.getIcon().toString(), "pixmap");
    TaskIcon orphan;
    EXPECT_FALSE(orphan.getIcon().isValid());
}

TEST_F(TaskIconTest, WaitingWidgetsRegisterOnceAndGetTheLoadedIcon)
{
    TaskIcon job;
    // The source starts with a colon of its own, hence the two in "icon:image::/icons/a.png".
    job.setSource(":/icons/a.png");
    job.apply(button);
    job.apply(button);
    job.apply(listItem);
    job.apply(tableItem);
    EXPECT_EQ(presenter.shown.size(), 4u); // each apply shows the current icon at once

    EXPECT_TRUE(job.exec(0, 0));
    EXPECT_FALSE(job.isReady()); // the icon is made on the job's own thread
    QCoreApplication::processEvents();
    ASSERT_TRUE(job.isReady());
    const QString icon = "icon:image::/icons/a.png";
    EXPECT_EQ(job.getIcon().toString(), icon);
    const Shown after(presenter.shown.begin() + 4, presenter.shown.end());
    EXPECT_EQ(after, (Shown{{button, icon}, {listItem, icon}, {tableItem, icon}}));

    // Ready: shown at once, nothing left waiting.
    job.apply(button);
    EXPECT_EQ(presenter.shown.back(), (std::pair<const void*, QString>(button, icon)));
    const size_t count = presenter.shown.size();
    // The waiting list was emptied when the icon arrived, so a second call shows nothing.
    job.onDone();
    EXPECT_EQ(presenter.shown.size(), count);
    EXPECT_TRUE(job.exec(1, 0)); // a ready job is done at once
}

TEST_F(TaskIconTest, SetPixmapLeavesWaitingWidgetsAlone)
{
    TaskIcon job;
    job.apply(button);
    // Makes the job ready without telling the button, which gets the pixmap only from the onDone
    // call below.
    job.setPixmap(pixmap);
    EXPECT_TRUE(job.isReady());
    EXPECT_EQ(job.getIcon().toString(), "pixmap");
    EXPECT_EQ(presenter.shown, (Shown{{button, QString()}}));
    job.onDone();
    EXPECT_EQ(presenter.shown.back(), (std::pair<const void*, QString>(button, "pixmap")));
}

TEST_F(TaskIconTest, DecodedOnTheRunnersThreadShownOnTheGuiThread)
{
    TaskIcon placeholder;
    placeholder.setPixmap(pixmap);
    TaskIcon job(&placeholder);
    job.setSource("b.png");
    job.apply(button);
    {
        // The runner ends with this block, before the recorded threads are read; the job is
        // declared outside and outlives it.
        TaskRunner runner;
        runner.push(&job);
        runner.setInterval(1);
        runner.start();
        QElapsedTimer t;
        t.start();
        // The icon arrives through this thread's event loop, so waiting without turning it would
        // never end. After ten seconds the check below fails instead of hanging.
        while (!job.isReady() && t.elapsed() < 10000) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
    }
    ASSERT_TRUE(job.isReady());
    EXPECT_NE(presenter.decodeThread, QThread::currentThread());
    for (QThread* t : presenter.showThreads)
        EXPECT_EQ(t, QThread::currentThread());
    EXPECT_EQ(presenter.shown, (Shown{{button, "pixmap"}, {button, "icon:image:b.png"}}));
}

TEST_F(TaskIconTest, JobDeletedBeforeItsIconArrivesDropsIt)
{
    auto* job = new TaskIcon;
    job->apply(button);
    job->exec(0, 0);
    // Deleted between decoding and delivery: the one show left is the one from apply.
    delete job;
    QCoreApplication::processEvents();
    EXPECT_EQ(presenter.shown.size(), 1u);
}

TEST(TaskIconWithoutPresenter, ReadyWithAnEmptyIcon)
{
    // Without a presenter the job still finishes, so ready does not promise a valid icon.
    TaskIcon job;
    job.setSource("missing.png");
    job.apply(button);
    EXPECT_TRUE(job.exec(0, 0));
    QCoreApplication::processEvents();
    EXPECT_TRUE(job.isReady());
    EXPECT_FALSE(job.getIcon().isValid());
}

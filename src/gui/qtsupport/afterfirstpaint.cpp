#include "gui/qtsupport/afterfirstpaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace {

class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget* window, std::function<void()> work, KvWhenWindowGoes gone)
        : QObject(QCoreApplication::instance()), m_window(window), m_work(std::move(work))
    {
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, this, [this, gone] {
            m_window = nullptr;
            if (gone == KvWhenWindowGoes::dropWork)
                m_work = nullptr;
            finish();
        });
        m_longestWait.setSingleShot(true);
        connect(&m_longestWait, &QTimer::timeout, this, [this] { finish(); });
        m_longestWait.start(kKvFirstPaintLongestWaitMs);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { finish(); });
        }
        return false;
    }

private:
    // The work may ask a question in a loop of its own, inside which this watch's wait or
    // its window's end would come round again: the watch is done with and on its way out
    // before the work runs, and the work runs from here, never touching the watch after.
    void finish()
    {
        if (std::exchange(m_done, true))
            return;
        m_longestWait.stop();
        if (m_window)
            m_window->removeEventFilter(this);
        std::function<void()> work = std::exchange(m_work, nullptr);
        deleteLater();
        if (work)
            work();
    }

    QWidget* m_window;
    std::function<void()> m_work;
    QTimer m_longestWait;
    bool m_done = false;
};

} // namespace

void KvAfterFirstPaint(QWidget* window, std::function<void()> work, KvWhenWindowGoes gone)
{
    if (!window || (window->windowHandle() && window->windowHandle()->isExposed())) {
        work();
        return;
    }
    new FirstPaintWatch(window, std::move(work), gone);
}

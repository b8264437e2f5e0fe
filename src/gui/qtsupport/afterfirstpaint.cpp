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
        : QObject(QCoreApplication::instance()), m_work(std::move(work))
    {
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, this, [this, gone] {
            if (gone == KvWhenWindowGoes::dropWork)
                m_work = nullptr;
            finish();
        });
        QTimer::singleShot(kKvFirstPaintLongestWaitMs, this, [this] { finish(); });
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
    void finish()
    {
        if (std::function<void()> work = std::exchange(m_work, nullptr))
            work();
        deleteLater();
    }

    std::function<void()> m_work;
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

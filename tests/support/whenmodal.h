#pragma once
// Acts inside a modal loop that a call is about to run: polls until the top modal window is a
// T, then hands it to the action once.

#include <QApplication>
#include <QTimer>

#include <functional>

namespace kvtest {

template <class T>
void whenModalShown(std::function<void(T*)> action)
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        }
    });
    timer->start(20);
}

} // namespace kvtest

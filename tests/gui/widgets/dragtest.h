#pragma once
// Runs scripted drag events while a real drag of this process is under way, so that the
// drop events name this process's own drag as their source.

#include <QCoreApplication>
#include <QDrag>
#include <QTimer>

#include <functional>

namespace kvtest {

// start() begins the drag (it returns when the drag ends); events() runs inside it, after
// which the drag is cancelled. The display may refuse a drag's pointer grab while other
// programs use it, ending the drag at once; such a start is tried again. Answers whether
// the events ran inside a drag.
inline bool duringDrag(const std::function<void()>& start, const std::function<void()>& events)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        bool inDrag = true;
        bool ran = false;
        QTimer::singleShot(0, [&] {
            if (!inDrag)
                return;
            ran = true;
            events();
            QDrag::cancel();
        });
        start();
        inDrag = false;
        QCoreApplication::processEvents();
        if (ran)
            return true;
    }
    return false;
}

} // namespace kvtest

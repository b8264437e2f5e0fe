#pragma once
// Runs a popup the way a user ends it: exec(), and once it is on the screen a real X click
// outside it. A popup still open afterwards is ended with 7, so a lost click never hangs the
// run. Needs the pointer lock (kvtest::XPointerScope).

#include "xinput.h"

#include <QDialog>
#include <QTest>
#include <QTimer>

#include <functional>

namespace popuptest {

// before runs inside exec(), before the click; clicked tells whether the click was sent.
inline int execClickingOutside(QDialog& popup, bool& clicked,
                               const std::function<void()>& before = {})
{
    clicked = false;
    QTimer::singleShot(0, [&] {
        if (QTest::qWaitForWindowExposed(&popup)) {
            if (before)
                before();
            clicked = kvtest::xMovePointer(popup.geometry().topLeft() - QPoint(40, 40)) &&
                      kvtest::xClick(1);
        }
        kvtest::xSettle(100);
        if (popup.isVisible())
            popup.done(7);
    });
    return popup.exec();
}

} // namespace popuptest

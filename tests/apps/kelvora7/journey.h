#pragma once
// What the journeys share: the message boxes the start-up answered, waiting on what the user
// would see, the menus clicked as a user clicks them, and the canvas as it is drawn.

#include "app/shell/mainformunit.h"
#include "gui/qtsupport/menumanager.h"
#include "views/canvas/layoutgadget.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QOpenGLWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kvjourney {

// A message box seen while the editor ran, and the button pressed on it.
struct SeenBox {
    std::string text;
    std::string pressed;
    bool whileTestsRan = false;
    // The application's own box, not the plain one shown while it does not exist.
    bool ours = false;
};
// Every box seen since the start; the journey main answers them.
std::vector<SeenBox>& seenBoxes();

// What stood when the main window first painted.
struct FirstPaint {
    bool seen = false;
    bool projectCurrent = false;
    int loopLevel = 0;
};
const FirstPaint& firstPaint();

// Polls with the event loop running until done() or the time is up; done() at the end.
inline bool waitFor(const std::function<bool()>& done, int ms = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return done();
        QTest::qWait(20);
    }
    return true;
}

inline QString plain(QString text)
{
    text.remove(QLatin1Char('&'));
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    return tab < 0 ? text : text.left(tab);
}

// The menu's item of that command.
inline QAction* itemOf(QMenu* menu, const QString& command)
{
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->data().value<commandVar>().command == command)
            return action;
    return nullptr;
}

// A click on the title of the menu bar's menu that holds the command, then on its item once it
// is enabled, as a user picks a menu item. What the item opens runs inside the click; false when
// no menu holds it, the menu did not open or the item stayed disabled.
inline bool clickMenu(const QString& command)
{
    QMenuBar* bar = gMainFormUnit->menuBar();
    for (QAction* top : bar->actions()) {
        QMenu* menu = top->menu();
        QAction* action = menu ? itemOf(menu, command) : nullptr;
        if (!action)
            continue;
        if (!waitFor([&] { return top->isEnabled() && bar->actionGeometry(top).isValid(); }))
            return false;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
        if (!waitFor([&] { return menu->isVisible(); }))
            return false;
        if (!waitFor([&] { return action->isEnabled() && action->isVisible(); })) {
            menu->hide();
            return false;
        }
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        return true;
    }
    return false;
}

// Runs step once on the first shown modal window of class T, from inside that window's own
// loop; the flag tells whether it ran.
template <class T> std::shared_ptr<bool> onShown(std::function<void(T&)> step)
{
    auto shown = std::make_shared<bool>(false);
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step, shown] {
        auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        *shown = true;
        step(*window);
    });
    timer->start();
    return shown;
}

inline LayoutGadget* canvas() { return gMainFormUnit->findChild<LayoutGadget*>(); }

// The canvas as it draws now.
inline QImage canvasPicture()
{
    LayoutGadget* panel = canvas();
    auto* view = panel ? qobject_cast<QOpenGLWidget*>(panel->view()) : nullptr;
    return view ? view->grabFramebuffer().convertToFormat(QImage::Format_RGB32) : QImage();
}

// Where a colour shows on a picture: the count of its pixels and their centre.
struct Blob {
    int count = 0;
    QPointF centre;
};
inline Blob blobOf(const QImage& picture, QRgb colour, int tolerance = 12)
{
    Blob blob;
    double sx = 0, sy = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) <= tolerance &&
                std::abs(qGreen(p) - qGreen(colour)) <= tolerance &&
                std::abs(qBlue(p) - qBlue(colour)) <= tolerance) {
                ++blob.count;
                sx += x;
                sy += y;
            }
        }
    if (blob.count)
        blob.centre = QPointF(sx / blob.count, sy / blob.count);
    return blob;
}

} // namespace kvjourney

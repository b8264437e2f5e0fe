#include "gui/widgets/popupplacement.h"

#include "foundation/math/kvmath.h"

#include <QApplication>
#include <QCursor>
#include <QLayout>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace KvPopupPlacement {

QRect screenRegion()
{
    QScreen* screen = nullptr;
    if (QWidget* active = QApplication::activeWindow())
        screen = active->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QPoint cursorPosition()
{
    return QCursor::pos();
}

void place(QWidget* popup, const QPoint& pos)
{
    popup->adjustSize();
    QRect r = popup->geometry();
    r.moveTopLeft(pos);
    r = KvMath::adjustInside(r, screenRegion());
    popup->setGeometry(r);
}

void keepInside(QWidget* window, const QRect& region)
{
    if (region.isEmpty())
        return;
    QRect frame = window->frameGeometry();
    const QSize border = frame.size() - window->size();
    if (frame.width() > region.width() || frame.height() > region.height()) {
        window->resize(window->size().boundedTo(region.size() - border));
        frame = window->frameGeometry();
    }
    // The fit keeps a pixel free at the right and bottom: a frame as large as the region goes
    // to its top-left corner, not a pixel above or left of it.
    QPoint corner = KvMath::adjustInside(frame, region).topLeft();
    corner = QPoint(std::max(corner.x(), region.left()), std::max(corner.y(), region.top()));
    if (corner != frame.topLeft())
        window->move(corner);
}

void showInside(QWidget* window, const QPoint& pos, const QRect& region)
{
    // Give the hidden window the size it will show with, as far as it can be known now.
    window->ensurePolished();
    if (QLayout* layout = window->layout())
        layout->activate();
    if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    QRect frame = window->frameGeometry();
    frame.moveTopLeft(pos);
    window->move(frame.topLeft());
    keepInside(window, region);
    window->show();
    keepInside(window, region);
}

} // namespace KvPopupPlacement

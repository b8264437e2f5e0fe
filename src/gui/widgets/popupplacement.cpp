#include "gui/widgets/popupplacement.h"

#include "foundation/math/kvmath.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QWidget>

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

} // namespace KvPopupPlacement

#include "gui/widgets/circle.h"

#include <QPainter>

#include <algorithm>

KvCircle::KvCircle(QWidget* parent) : QWidget(parent) {}

void KvCircle::applyRegion(QRect& r) const
{
    const int s = std::min(width(), height());
    r = QRect(QPoint(width() - s, height() - s), QPoint(width() - 1, height() - 1));
}

void KvCircle::paintEvent(QPaintEvent*)
{
    QRect r;
    applyRegion(r);
    QPainter p(this);
    // Drawn over what the parent painted: a clearing fill would punch a hole through to the
    // window's opaque backing store, which shows black.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(m_drawColor);
    p.setBrush(QBrush(m_fillColor));
    p.drawEllipse(r);
}

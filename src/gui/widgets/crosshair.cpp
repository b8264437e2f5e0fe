/*
 * Tracks hover and drag of the marker in image pixels and paints it in screen pixels. A move over
 * the hit area must come first, since a press starts a drag only when the marker is hovered.
 * During the drag only the offset changes; the release adds it to the position. Painting and hit
 * testing both use the sum of the two, so the marker follows the mouse before the move is final.
 */
#include "gui/widgets/crosshair.h"

#include <QPainter>

KvCrossHair::KvCrossHair(QObject* parent) : QObject(parent) {}

void KvCrossHair::setSize(int w, int h)
{
    size_ = QSize(w, h);
    // QRect takes both corners as inside, hence the -1 at the far end: a width of 24 spans -12 to
    // 11, a width of 25 spans -12 to 12. The bar is two pixels thick, rows -1 and 0.
    barH_ = QRect(QPoint(-(w >> 1), -1), QPoint(w - (w >> 1) - 1, 0));
    barV_ = QRect(QPoint(-1, -(h >> 1)), QPoint(0, h - (h >> 1) - 1));
}

void KvCrossHair::setScale(float x, float y)
{
    // A scale that is not positive would turn the hit area inside out.
    if (x > 0.0f)
        scaleX_ = x;
    if (y > 0.0f)
        scaleY_ = y;
}

QRect KvCrossHair::calcRectCH(const QSize& size, int thickness)
{
    const int w = size.width();
    return QRect(QPoint(-(w >> 1), -(thickness >> 1)),
                 QPoint(w - (w >> 1) - 1, thickness - (thickness >> 1) - 1));
}

QRect KvCrossHair::calcRectCV(const QSize& size, int thickness)
{
    const int h = size.height();
    return QRect(QPoint(-(thickness >> 1), -(h >> 1)),
                 QPoint(thickness - (thickness >> 1) - 1, h - (h >> 1) - 1));
}

QRect KvCrossHair::hitRect() const
{
    // The marker keeps its screen size at any zoom, so its image size shrinks as the scale grows:
    // 24 at scale 2 covers 12 image pixels.
    const int sw = int(float(size_.width()) / scaleX_);
    const int sh = int(float(size_.height()) / scaleY_);
    const QPoint at = position_ + dragOffset_;
    return QRect(at.x() - (sw >> 1), at.y() - (sh >> 1), sw, sh);
}

bool KvCrossHair::mouseDown(const QPoint& p, Qt::MouseButton)
{
    if (!visible_)
        return false;
    if (hovered_ && !dragging_) {
        dragging_ = true;
        pressPoint_ = p;
        dragOffset_ = QPoint(0, 0);
        emit mouseDown(p);
    }
    return hovered_;
}

bool KvCrossHair::mouseMove(const QPoint& p, Qt::MouseButton)
{
    if (!visible_)
        return false;
    if (!hovered_) {
        if (!hitRect().contains(p))
            return false;
        hovered_ = true;
        emit enter();
        // The move that enters emits enter alone; mouseMove signals start with the next one.
        return true;
    }
    if (dragging_) {
        // No hit test while dragging, so a fast mouse cannot lose the marker.
        dragOffset_ = p - pressPoint_;
        emit mouseMove(p);
        return true;
    }
    if (hitRect().contains(p)) {
        emit mouseMove(p);
        return true;
    }
    hovered_ = false;
    emit leave();
    return false;
}

bool KvCrossHair::mouseUp(const QPoint& p, Qt::MouseButton)
{
    if (!visible_)
        return false;
    if (dragging_) {
        dragging_ = false;
        // The position is settled before the signal, so a slot that calls getPosition() gets the
        // final place. Pressed at 98 and released after a move to 108, a marker at 100 ends at
        // 110.
        position_ += dragOffset_;
        dragOffset_ = QPoint(0, 0);
        emit mouseUp(p);
    }
    return false;
}

QPoint KvCrossHair::screenPlace() const
{
    const QPoint at = position_ + dragOffset_;
    return QPoint(int(float(at.x()) * scaleX_), int(float(at.y()) * scaleY_));
}

void KvCrossHair::paintMarker(QPainter& painter)
{
    painter.save();
    // Only the origin is moved, not the scale, which keeps the bars at their screen size.
    painter.translate(screenPlace());
    painter.setPen(Qt::NoPen);
    painter.setBrush(markBrush_);
    painter.drawRect(barH_);
    painter.drawRect(barV_);
    painter.restore();
}

void KvCrossHair::paint(QPainter& painter)
{
    if (visible_)
        paintMarker(painter);
}

KvGuideCrossHair::KvGuideCrossHair(QObject* parent) : KvCrossHair(parent) {}

void KvGuideCrossHair::setRange(int w, int h)
{
    range_ = QSize(w, h);
    // The guides are centred on the marker, not on the view: a width of 400 reaches from 200
    // pixels left of it to 199 right.
    guideH_ = calcRectCH(range_, 1);
    guideV_ = calcRectCV(range_, 1);
}

void KvGuideCrossHair::paint(QPainter& painter)
{
    if (!isVisible())
        return;
    painter.save();
    painter.translate(screenPlace());
    painter.setPen(Qt::NoPen);
    painter.setBrush(guideBrush_);
    painter.drawRect(guideH_);
    painter.drawRect(guideV_);
    painter.restore();
    // Drawn after the guides so that the marker lies on top of them.
    paintMarker(painter);
}

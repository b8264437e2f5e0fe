#pragma once
// A drawing surface over a bitmap: the painter on it and the current fill and stroke
// colours, stroke thickness and font pixel size. Destroying it ends the painter.

#include "foundation/values/color.h"

#include <QPainter>

class QImage;

class FMXCanvas {
public:
    explicit FMXCanvas(QImage* bitmap);
    ~FMXCanvas();
    FMXCanvas(const FMXCanvas&) = delete;
    FMXCanvas& operator=(const FMXCanvas&) = delete;

    void FillRect(const QRectF& rect);
    void DrawImage(const QImage& image, const QPointF& at);
    // The font of the painter at the current pixel size.
    void ApplyFont();

    QImage* Bitmap = nullptr;
    QPainter Painter;
    KvTColor<unsigned char> Fill{255, 255, 255, 255};
    KvTColor<unsigned char> Stroke{0, 0, 0, 255};
    float StrokeThickness = 1.0f;
    int FontPixelSize = 12;
};

inline QColor KvQColor(const KvTColor<unsigned char>& c)
{
    return QColor(c.r, c.g, c.b, c.a);
}

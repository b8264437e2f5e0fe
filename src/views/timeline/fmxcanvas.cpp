/*
 * Draws onto a bitmap through a painter that the constructor starts and the destructor ends; with
 * a null or empty bitmap the painter stays inactive, and fills and image draws do nothing.
 */
#include "views/timeline/fmxcanvas.h"

#include <QImage>

FMXCanvas::FMXCanvas(QImage* bitmap) : Bitmap(bitmap)
{
    if (bitmap && !bitmap->isNull())
        Painter.begin(bitmap);
}

FMXCanvas::~FMXCanvas()
{
    if (Painter.isActive())
        Painter.end();
}

void FMXCanvas::FillRect(const QRectF& rect)
{
    if (Painter.isActive())
        Painter.fillRect(rect, KvQColor(Fill));
}

void FMXCanvas::DrawImage(const QImage& image, const QPointF& at)
{
    if (Painter.isActive() && !image.isNull())
        Painter.drawImage(at, image);
}

void FMXCanvas::ApplyFont()
{
    QFont font = Painter.font();
    font.setPixelSize(FontPixelSize);
    Painter.setFont(font);
}

#include "gui/widgets/thumbnaildrawing.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

QSize KvFitWithin(const QSize& imageSize, const QSize& box)
{
    if (imageSize.isEmpty())
        return {};
    const double f = std::min({1.0, double(box.width()) / imageSize.width(),
                               double(box.height()) / imageSize.height()});
    return QSize(static_cast<int>(std::lround(imageSize.width() * f)),
                 static_cast<int>(std::lround(imageSize.height() * f)));
}

void KvDrawOutlinedText(QPainter* painter, const QRect& box, const QString& text,
                        const QColor& outline)
{
    painter->setPen(outline);
    for (const QPoint d : {QPoint(-1, -1), QPoint(1, -1), QPoint(1, 1), QPoint(-1, 1)})
        painter->drawText(box.translated(d), Qt::AlignLeft | Qt::AlignTop, text);
    painter->setPen(Qt::white);
    painter->drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
}

/*
 * Measures and draws texts for font textures with QPainter, unless another raster is registered.
 * boxSize and draw take their flags from the same textFlags, so that wrapping and alignment follow
 * the same rules in both. The registered raster is only pointed to, so it must outlive its
 * registration.
 */
#include "playback/text/textraster.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPoint>
#include <QRect>

namespace {
int textFlags(const KvTextRasterJob& job)
{
    return static_cast<int>(job.alignment) | (job.wordWrap ? Qt::TextWordWrap : 0);
}

class PainterRaster final : public IKvTextRaster {
public:
    QSize boxSize(const KvTextRasterJob& job) override
    {
        const QFontMetrics metrics(job.font);
        const QRect bounds(QPoint(0, 0), job.maximumSize);
        QSize size = job.text.isEmpty() ? QSize(0, metrics.height())
                                        : metrics.boundingRect(bounds, textFlags(job), job.text)
                                              .size();
        // The maximum is applied last and wins over the minimum. An empty text in a font 20 pixels
        // high starts as 0x20 and becomes 8x20 with the default limits.
        return size.expandedTo(job.minimumSize).boundedTo(job.maximumSize);
    }

    void draw(const KvTextRasterJob& job, const QSize& box, const QRect& region,
              const QPoint& at, QPainter& painter) override
    {
        painter.save();
        painter.translate(at);
        // Set after the translation, so that region is read in the coordinates of the box.
        painter.setClipRect(region);
        painter.setFont(job.font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(QPoint(0, 0), box), textFlags(job), job.text);
        painter.restore();
    }
};

PainterRaster gPainterRaster;
IKvTextRaster* gRaster = nullptr;
} // namespace

IKvTextRaster* KvSetTextRaster(IKvTextRaster* raster)
{
    IKvTextRaster* previous = gRaster;
    gRaster = raster;
    return previous;
}

IKvTextRaster* KvTextRaster() { return gRaster ? gRaster : &gPainterRaster; }

#pragma once
// How font textures lay out and draw a text in a system font. The built-in form draws with
// QPainter on the texture's image; the editor may register a widget-based one.

#include <QFont>
#include <QSize>
#include <QString>

class QPainter;
class QPoint;
class QRect;

struct KvTextRasterJob {
    QString text; // lines separated by line feeds, already broken to fit
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false;
    QSize minimumSize{8, 8};
    QSize maximumSize{8192, 8192};
};

class IKvTextRaster {
public:
    // The size of the box the text fills, within the job's minimum and maximum sizes.
    virtual QSize boxSize(const KvTextRasterJob& job) = 0;
    // Draws the text in white, laid out in a box of boxSize whose origin lies at `at`, only
    // inside `region` of the box. The painter's composition mode and hints are kept.
    virtual void draw(const KvTextRasterJob& job, const QSize& box, const QRect& region,
                      const QPoint& at, QPainter& painter) = 0;

protected:
    ~IKvTextRaster() = default;
};

// Returns the previous registration; null brings the built-in form back.
IKvTextRaster* KvSetTextRaster(IKvTextRaster* raster);
// Never null.
IKvTextRaster* KvTextRaster();

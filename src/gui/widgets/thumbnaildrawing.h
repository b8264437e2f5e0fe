#pragma once
// What the image lists draw their rows with: an image shrunk to fit a box (never enlarged)
// and a bold label with a dark outline that stays readable on any picture.

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

// The size an image of imageSize is drawn at inside box: shrunk to fit, never enlarged,
// each side to the nearest whole pixel (halves away from zero). Empty for an empty image.
QSize KvFitWithin(const QSize& imageSize, const QSize& box);

// Draws text at box's top-left, four times in outline at the diagonal offsets and once in
// white on top; the painter's font is used as it is.
void KvDrawOutlinedText(QPainter* painter, const QRect& box, const QString& text,
                        const QColor& outline);

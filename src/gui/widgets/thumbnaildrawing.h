#pragma once
// What the image lists (the cell list, the instance list) share: the rows of their bar,
// their list box, an image shrunk to fit a box (never enlarged), drawn centred or as a drag
// picture, and a bold label with a dark outline that stays readable on any picture.

#include <QAbstractItemView>
#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>

class KvSimpleListWidget;
class QHBoxLayout;

// A row layout on widget, named name, with spacing between its items and no margins.
QHBoxLayout* KvNewBarRow(QWidget* widget, const QString& name, int spacing);

// The list box of an image panel, named "ListBox": its rows are dragged and dropped (moved
// by default) and renamed by no edit trigger of Qt's, its context menu is the panel's, it
// alternates its row colours and snaps moved rows.
KvSimpleListWidget* KvNewImageListBox(QWidget* parent, QAbstractItemView::SelectionMode mode);

// The size an image of imageSize is drawn at inside box: shrunk to fit, never enlarged,
// each side to the nearest whole pixel (halves away from zero). Empty for an empty image.
QSize KvFitWithin(const QSize& imageSize, const QSize& box);

// A drag picture: image drawn at size with hints on a transparent ground; one transparent
// pixel when size is empty.
QPixmap KvThumbPixmap(const QImage& image, const QSize& size, QPainter::RenderHints hints);

// Draws image at size centred in box, smoothly (the hint stays set); nothing when size is
// empty.
void KvDrawCentred(QPainter* painter, const QRect& box, const QImage& image, const QSize& size);

// Draws text at box's top-left, four times in outline at the diagonal offsets and once in
// white on top; the painter's font is used as it is.
void KvDrawOutlinedText(QPainter* painter, const QRect& box, const QString& text,
                        const QColor& outline);

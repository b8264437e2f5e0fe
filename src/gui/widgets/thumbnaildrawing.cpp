#include "gui/widgets/thumbnaildrawing.h"
#include "gui/widgets/simplelistwidget.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

QHBoxLayout* KvNewBarRow(QWidget* widget, const QString& name, int spacing)
{
    auto* row = new QHBoxLayout(widget);
    row->setObjectName(name);
    row->setSpacing(spacing);
    row->setContentsMargins(0, 0, 0, 0);
    return row;
}

KvSimpleListWidget* KvNewImageListBox(QWidget* parent, QAbstractItemView::SelectionMode mode)
{
    auto* list = new KvSimpleListWidget(parent);
    list->setObjectName(QStringLiteral("ListBox"));
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setDragEnabled(true);
    list->setDragDropMode(QAbstractItemView::DragDrop);
    list->setDefaultDropAction(Qt::MoveAction);
    list->setAlternatingRowColors(true);
    list->setSelectionMode(mode);
    list->setMovement(QListView::Snap);
    return list;
}

QSize KvFitWithin(const QSize& imageSize, const QSize& box)
{
    if (imageSize.isEmpty())
        return {};
    const double f = std::min({1.0, double(box.width()) / imageSize.width(),
                               double(box.height()) / imageSize.height()});
    return QSize(static_cast<int>(std::lround(imageSize.width() * f)),
                 static_cast<int>(std::lround(imageSize.height() * f)));
}

QPixmap KvThumbPixmap(const QImage& image, const QSize& size, QPainter::RenderHints hints)
{
    QImage thumb(size.isEmpty() ? QSize(1, 1) : size, QImage::Format_RGBA8888);
    thumb.fill(Qt::transparent);
    if (!size.isEmpty()) {
        QPainter painter(&thumb);
        painter.setRenderHints(hints);
        painter.drawImage(QRect(QPoint(0, 0), size), image);
    }
    return QPixmap::fromImage(thumb);
}

void KvDrawCentred(QPainter* painter, const QRect& box, const QImage& image, const QSize& size)
{
    if (size.isEmpty())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRect(box.left() + (box.width() - size.width()) / 2,
                             box.top() + (box.height() - size.height()) / 2, size.width(),
                             size.height()),
                       image);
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

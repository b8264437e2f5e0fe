// The time line panel's images: full and incremental redraws on resize and scroll, the
// overlays drawn at paint time, scrolling into view and the hit tests.

#include "views/timeline/framecontrolfloating.h"

#include "views/timeline/fmxcanvas.h"

#include "foundation/log/log.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

// A bar's own state: the panel as a whole is disabled while it shows no animation.
int barValue(const QScrollBar* bar, const QWidget* panel)
{
    // isEnabledTo(panel) leaves the panel's own disabled state out of account, so a bar keeps its
    // position while the panel is off. A bar that is itself disabled counts as position 0,
    // whatever value it still holds.
    return bar->isEnabledTo(panel) ? bar->value() : 0;
}

// Moves an image's pixels into a fresh image of the given size (transparent elsewhere).
std::unique_ptr<QImage> freshImage(QSize size)
{
    auto image = std::make_unique<QImage>(size, QImage::Format_RGBA8888);
    // QImage leaves the pixels of a new image uninitialised, so without this fill stray memory
    // would show wherever nothing is drawn.
    image->fill(Qt::transparent);
    return image;
}

// Source mode replaces target pixels, alpha included, instead of blending over them. Target pixels
// outside the source keep what they held, which is why callers clear a reused scratch image first.
void copyInto(QImage& target, const QImage& source, QPoint at = QPoint())
{
    QPainter p(&target);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(at, source);
}

// The still-valid part of the view and the strip a change of delta exposes.
void splitView(const QRect& view, const QSize* delta, QRect& valid, QRect& exposed)
{
    // Two null rectangles stand for a full redraw: the row drawing takes a null exposed strip as
    // the whole view.
    valid = exposed = QRect();
    if (!delta)
        return;
    valid = view;
    exposed = QRect();
    const int dx = delta->width();
    const int dy = delta->height();
    // A positive delta opens the strip at the right or bottom edge, a negative one at the left or
    // top. In a view 100 pixels wide, dx = 10 makes valid end at x = 89 and exposed cover 90 to
    // 99; dx = -10 makes exposed cover 0 to 9 and valid start at 10.
    if (dx > 0) {
        valid.setRight(view.right() - dx);
        exposed = QRect(view.right() - dx + 1, view.top(), dx, view.height());
    } else if (dx < 0) {
        valid.setLeft(view.left() - dx);
        exposed = QRect(view.left(), view.top(), -dx, view.height());
    }
    // A change in height overwrites the strip found for dx, so one call can describe movement in
    // one direction only.
    if (dy > 0) {
        valid.setBottom(view.bottom() - dy);
        exposed = QRect(view.left(), view.bottom() - dy + 1, view.width(), dy);
    } else if (dy < 0) {
        valid.setTop(view.top() - dy);
        exposed = QRect(view.left(), view.top(), view.width(), -dy);
    }
}

} // namespace

// Drawing and hit tests read positions through these three, so they agree on 0 for a disabled bar.
// The chart takes its vertical position from treeVPos too, which keeps its rows level with the
// tree's.
int TFrameControlFloatingWidget::treeHPos() const { return barValue(m_pTreeHSB, this); }
int TFrameControlFloatingWidget::treeVPos() const { return barValue(m_pTreeVSB, this); }
int TFrameControlFloatingWidget::chartHPos() const { return barValue(m_pChartHSB, this); }

// Uses the painter's current composition mode: a translucent colour tints what is below in
// SourceOver mode and replaces it in Source mode.
void TFrameControlFloatingWidget::fillColour(QPainter& p, const QRect& rect, int slot) const
{
    p.fillRect(rect, KvQColor(m_Colors[static_cast<size_t>(slot)]));
}

// ---- resize

void TFrameControlFloatingWidget::TreeResize(QObject*)
{
    // Redraws the tree image for the new widget size, then refits both scroll bars. Sides are held
    // at 1 or more because a QImage with a zero side is null and can't be painted on.
    const QSize size(std::max(1, m_pTree->width()), std::max(1, m_pTree->height()));
    // Only growth counts; a side that shrank gives 0. From 300x200 to 350x180 grow is 50x0, so one
    // strip 50 pixels wide needs drawing.
    QSize grow(std::max(0, size.width() - m_TreeViewSize.width()),
               std::max(0, size.height() - m_TreeViewSize.height()));
    // Images are replaced only when the widget outgrows them, so after shrinking they stay larger
    // than the view. m_TreeViewSize, not the image size, tells how much is in use.
    const bool larger = m_pTreeBuffer->width() < size.width() || m_pTreeBuffer->height() < size.height();
    if (size == m_TreeViewSize && !larger) {
        // Nothing exposed: the image stays as it is.
    } else if (grow.width() > 0 && grow.height() > 0) {
        // Growth in both directions would expose two strips, so the whole view is redrawn and the
        // old pixels needn't be saved.
        m_TreeViewSize = size;
        if (larger) {
            m_pTreeBuffer = freshImage(size);
            m_pTreeScratch = freshImage(size);
        }
        UpdateTreeBuffer(nullptr, false);
    } else {
        // The current pixels go into the scratch image before UpdateTreeBuffer clears
        // m_pTreeBuffer. If neither side grew, grow is 0x0 and the update merely puts these pixels
        // back.
        if (!m_pTreeScratch->isNull()) {
            m_pTreeScratch->fill(Qt::transparent);
            copyInto(*m_pTreeScratch, *m_pTreeBuffer);
        }
        m_TreeViewSize = size;
        if (larger) {
            m_pTreeBuffer = freshImage(size);
            UpdateTreeBuffer(&grow, false);
            // The scratch image still supplies the old pixels during the update, so it can be
            // exchanged for one of the new size only afterwards.
            auto scratch = freshImage(size);
            m_pTreeScratch.swap(scratch);
        } else {
            UpdateTreeBuffer(&grow, false);
        }
    }

    // Changing a bar's range can clamp its value and signal a change. While this flag is set
    // TreeSBChange returns at once, so no redraw runs with one bar updated and the other not.
    m_bTreeScrollAdjusting = true;
    const int contentHeight = m_TreeContentRect.height();
    bool verticalChanged = false;
    bool disableVertical = false;
    if (size.height() < contentHeight) {
        // Compared before the setters run, because afterwards the old range is gone. The result is
        // needed below when the horizontal bar gives no reason to redraw.
        verticalChanged = !m_pTreeVSB->isEnabledTo(this) ||
                          m_pTreeVSB->maximum() != contentHeight - size.height() ||
                          m_pTreeVSB->pageStep() != size.height();
        m_pTreeVSB->setEnabled(true);
        // The maximum is the last position that still fills the view: content 500 high in a view
        // of 200 gives 300, which shows pixel rows 300 to 499.
        m_pTreeVSB->setMaximum(contentHeight - size.height());
        m_pTreeVSB->setSingleStep(TKVItem::ItemHeight);
        m_pTreeVSB->setPageStep(size.height());
    } else if (m_pTreeVSB->isEnabledTo(this)) {
        m_pTreeVSB->setMaximum(0);
        m_pTreeVSB->setValue(0);
        disableVertical = verticalChanged = true;
    }
    const int contentWidth = std::max(0, m_TreeContentRect.width());
    if (size.width() < contentWidth) {
        m_pTreeHSB->setEnabled(true);
        m_pTreeHSB->setMaximum(contentWidth - size.width());
        m_pTreeHSB->setSingleStep(TKVItem::ChartChipWidth);
        m_pTreeHSB->setPageStep(size.width());
        // The flag has to drop before this direct call, or TreeSBChange would return without
        // redrawing.
        m_bTreeScrollAdjusting = false;
        TreeSBChange();
    } else if (!m_pTreeHSB->isEnabledTo(this)) {
        // The width fitted before and still fits, so a redraw is due only if the vertical bar
        // changed.
        m_bTreeScrollAdjusting = false;
        if (verticalChanged)
            TreeSBChange();
    } else {
        // The width has just come to fit, so the view goes back to the left edge and is redrawn
        // there.
        m_pTreeHSB->setMaximum(0);
        m_pTreeHSB->setValue(0);
        m_bTreeScrollAdjusting = false;
        TreeSBChange();
        m_pTreeHSB->setEnabled(false);
    }
    if (disableVertical)
        m_pTreeVSB->setEnabled(false);
    m_bTreeScrollAdjusting = false;
    m_nTreeVPos = treeVPos();
    m_nTreeHPos = treeHPos();
}

void TFrameControlFloatingWidget::ChartResize(QObject*)
{
    // Unlike TreeResize, this leaves the image alone when nothing grew, since the pixels already
    // drawn cover the smaller view.
    const QSize size(std::max(1, m_pChart->width()), std::max(1, m_pChart->height()));
    const bool grew = size.width() > m_ChartViewSize.width() || size.height() > m_ChartViewSize.height();
    // The position the image was last drawn for; the range changes below may move the bar away
    // from it.
    const int oldPos = m_nChartHPos;
    if (!grew) {
        m_ChartViewSize = size;
    } else {
        QSize grow(std::max(0, size.width() - m_ChartViewSize.width()),
                   std::max(0, size.height() - m_ChartViewSize.height()));
        const bool larger =
            m_pChartBuffer->width() < size.width() || m_pChartBuffer->height() < size.height();
        if (grow.width() > 0 && grow.height() > 0) {
            m_ChartViewSize = size;
            if (larger) {
                m_pChartBuffer = freshImage(size);
                m_pChartScratch = freshImage(size);
            }
            // The bar's range is still the old one here, so this redraw and the strip redraw below
            // use the old position. The shift near the end of the method corrects them.
            UpdateChartBuffer(nullptr, false);
        } else {
            if (!m_pChartScratch->isNull()) {
                m_pChartScratch->fill(Qt::transparent);
                copyInto(*m_pChartScratch, *m_pChartBuffer);
            }
            // Must be set before the update: UpdateChartBufferSub1 places the exposed strip at the
            // far edge of the new view.
            m_ChartViewSize = size;
            if (larger) {
                m_pChartBuffer = freshImage(size);
                UpdateChartBuffer(&grow, false);
                auto scratch = freshImage(size);
                m_pChartScratch.swap(scratch);
            } else {
                UpdateChartBuffer(&grow, false);
            }
        }
    }

    m_bChartScrollAdjusting = true;
    // The extra pixel matches UpdateChartBufferSub2, whose row rectangles are also one pixel wider
    // than their cells together.
    const int contentWidth = m_nFrameCount * TKVItem::ChartChipWidth + 1;
    bool disable = false;
    if (size.width() < contentWidth) {
        m_pChartHSB->setEnabled(true);
        m_pChartHSB->setMaximum(contentWidth - size.width());
        m_pChartHSB->setSingleStep(TKVItem::ChartChipWidth);
        m_pChartHSB->setPageStep(size.width());
    } else if (m_pChartHSB->isEnabledTo(this)) {
        m_pChartHSB->setMaximum(0);
        m_pChartHSB->setValue(0);
        disable = true;
    }
    // The content fitted before and fits now, so the position stays 0 and there is nothing to
    // shift.
    if (!disable && !m_pChartHSB->isEnabledTo(this) && size.width() >= contentWidth) {
        m_bChartScrollAdjusting = false;
        m_nChartHPos = chartHPos();
        return;
    }
    if (grew) {
        // Widening the view lowers the bar's maximum and can push its value back. With content
        // 1000 wide and a view of 400 at position 600, growing to 500 clamps the bar to 500. moved
        // is then -100: the image shifts 100 pixels to the right and the strip from 0 to 99 is
        // redrawn. If the bar stayed put, moved is 0 and the update returns at once.
        QSize moved(chartHPos() - oldPos, 0);
        m_nChartHPos = chartHPos();
        UpdateChartBuffer(&moved, true);
        m_pChart->update();
        m_pChartSlider->update();
    }
    if (disable)
        m_pChartHSB->setEnabled(false);
    m_bChartScrollAdjusting = false;
    m_nChartHPos = chartHPos();
}

// ---- image updates

void TFrameControlFloatingWidget::UpdateTreeBuffer(QSize* delta, bool scrolled)
{
    // scrolled tells who saves the old pixels. On a resize the caller has already filled the
    // scratch image, as the buffer may have been replaced since; on a scroll it is done here.
    if (delta && scrolled) {
        if (delta->isNull())
            return;
        if (!m_pTreeScratch->isNull()) {
            m_pTreeScratch->fill(Qt::black);
            copyInto(*m_pTreeScratch, *m_pTreeBuffer);
        }
    }
    if (delta && delta->width() != 0 && delta->height() != 0) {
        QSize horizontal(delta->width(), 0);
        QSize vertical(0, delta->height());
        UpdateTreeBufferSub1(&horizontal, scrolled);
        UpdateTreeBufferSub1(&vertical, scrolled);
    } else {
        UpdateTreeBufferSub1(delta, scrolled);
    }
}

void TFrameControlFloatingWidget::UpdateTreeBufferSub1(QSize* delta, bool)
{
    FMXCanvas canvas(m_pTreeBuffer.get());
    if (!canvas.Painter.isActive())
        return;
    // Source mode lets the background replace old pixels even where its colour is translucent. The
    // fill covers the whole image, which can be larger than the view.
    canvas.Painter.setCompositionMode(QPainter::CompositionMode_Source);
    fillColour(canvas.Painter, m_pTreeBuffer->rect(), TreeBack);
    canvas.Painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QRect view(0, 0, m_TreeViewSize.width(), m_TreeViewSize.height());
    const int hPos = treeHPos();
    const int vPos = treeVPos();
    // The saved image goes back unshifted, since TreeResize passes a delta for growth and not for
    // movement. Scrolling comes through TreeSBChange with a null delta and redraws the whole view.
    if (delta)
        canvas.Painter.drawImage(QPoint(0, 0), *m_pTreeScratch);
    QRect valid, exposed;
    splitView(view, delta, valid, exposed);
    // A delta without a strip, as after shrinking, is done once the saved pixels are back.
    if (delta && exposed.isNull())
        return;
    // y is the content height passed so far. The recursion takes it by reference, so a row starts
    // where the last unfolded descendant of the row before it ended.
    int y = 0;
    if (m_pRootItem)
        UpdateTreeBufferSub2(canvas, *m_pRootItem, y, view, valid, exposed, hPos, vPos);
    const QRect bottom(0, 0 - vPos, view.width(), 2);
    if (m_pRootItem && bottom.intersects(view))
        TKVItem::DrawTreeBottomLine(&canvas, bottom);
}

void TFrameControlFloatingWidget::drawTreeRow(FMXCanvas& canvas, TKVItem& row, int top, int hPos,
                                              int vPos, const QRect& view, const QRect& valid,
                                              const QRect& exposed)
{
    // Turns a content position into view coordinates: top 60 at vPos 40 gives 20. The left edge
    // lies hPos to the left of the view, so hPos is added to the width to bring the right edge at
    // least to the view's own.
    const QRect rowRect(-hPos, top - vPos, std::max(view.width() + hPos, m_TreeContentRect.width()),
                        row.CalcTreeTotalHeight());
    // ItemFromPointSub shifts titleRect by the same step per level. Change both together, or
    // clicks miss the drawn title.
    const QRect title = row.titleRect.translated(rowRect.left() + row.level * TKVItem::TreeLevelWidth,
                                                 rowRect.top());
    const QRect paint = exposed.isNull() ? view : exposed;
    (void)valid;
    row.DrawTreeItem(&canvas, view, rowRect, title, paint, view.translated(hPos, vPos), false);
}

void TFrameControlFloatingWidget::UpdateTreeBufferSub2(FMXCanvas& canvas, TKVItem& row, int& y,
                                                       const QRect& view, const QRect& valid,
                                                       const QRect& exposed, int hPos, int vPos)
{
    // Rows come in order from top to bottom, so once y is past the view nothing further down can
    // show.
    if (y > vPos + view.height())
        return;
    const int height = row.CalcTreeTotalHeight();
    // A row wholly above the view isn't drawn, but y still has to move past it.
    if (y + height >= vPos)
        drawTreeRow(canvas, row, y, hPos, vPos, view, valid, exposed);
    y += height;
    // Children of a folded row take no height, so y isn't advanced for them. UpdateChartBufferSub2
    // and ItemFromPointSub count the same way, which keeps both panels and the clicks in step.
    if (row.childrenFolded)
        return;
    for (auto& child : row.children) {
        UpdateTreeBufferSub2(canvas, *child, y, view, valid, exposed, hPos, vPos);
        if (y > vPos + view.height())
            return;
    }
}

void TFrameControlFloatingWidget::UpdateChartBuffer(QSize* delta, bool scrolled)
{
    if (delta && scrolled) {
        // The position hasn't changed, so the image is already right.
        if (delta->isNull())
            return;
        if (!m_pChartScratch->isNull()) {
            m_pChartScratch->fill(Qt::transparent);
            copyInto(*m_pChartScratch, *m_pChartBuffer);
        }
    }
    if (delta && delta->width() != 0 && delta->height() != 0) {
        QSize horizontal(delta->width(), 0);
        QSize vertical(0, delta->height());
        UpdateChartBufferSub1(&horizontal, scrolled);
        UpdateChartBufferSub1(&vertical, scrolled);
    } else {
        UpdateChartBufferSub1(delta, scrolled);
    }
}

void TFrameControlFloatingWidget::UpdateChartBufferSub1(QSize* delta, bool scrolled)
{
    FMXCanvas canvas(m_pChartBuffer.get());
    if (!canvas.Painter.isActive())
        return;
    // The fill and the saved image are both drawn in Source mode, so reused pixels come back
    // unchanged. Rows are blended on top in SourceOver mode afterwards.
    canvas.Painter.setCompositionMode(QPainter::CompositionMode_Source);
    fillColour(canvas.Painter, m_pChartBuffer->rect(), ChartBack);
    const QRect view(0, 0, m_ChartViewSize.width(), m_ChartViewSize.height());
    const int hPos = chartHPos();
    const int vPos = treeVPos();
    // A scroll shifts the saved image against the movement: delta 30 draws it at x = -30, so what
    // stood at 130 comes to 100 and the 30 columns at the right edge are left for the rows to
    // fill.
    if (delta)
        canvas.Painter.drawImage(scrolled ? QPoint(-delta->width(), -delta->height()) : QPoint(0, 0),
                                 *m_pChartScratch);
    canvas.Painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    QRect valid, exposed;
    splitView(view, delta, valid, exposed);
    if (delta && exposed.isNull())
        return;
    const int w = TKVItem::ChartChipWidth;
    // Integer division picks the cell that the left edge cuts: with cells 10 pixels wide and hPos
    // 25 it is cell 2, which starts at 20.
    const int first = hPos / w;
    // Capped at the last frame. Without frames last becomes -1, below first, so the range is
    // empty.
    const int last = std::min(m_nFrameCount - 1, first + view.width() / w);
    int y = 0;
    if (m_pRootItem)
        UpdateChartBufferSub2(canvas, *m_pRootItem, y, view, valid, exposed, hPos, vPos, first, last);
    const QRect bottom(0, 0 - vPos, view.width(), 2);
    if (m_pRootItem && bottom.intersects(view))
        TKVItem::DrawChartBottomLine(&canvas, bottom);
}

void TFrameControlFloatingWidget::UpdateChartBufferSub2(FMXCanvas& canvas, TKVItem& row, int& y,
                                                        const QRect& view, const QRect& valid,
                                                        const QRect& exposed, int hPos, int vPos,
                                                        int first, int last)
{
    const int height = row.CalcTreeTotalHeight();
    // Rows below the view would draw nothing.
    if (y > vPos + view.height())
        return;
    if (y + height >= vPos) {
        const int w = TKVItem::ChartChipWidth;
        // A QRect made from two points includes both, so the row is m_nFrameCount * w + 1 pixels
        // wide and height pixels high.
        const QRect rowRect(QPoint(-hPos, y - vPos), QPoint(m_nFrameCount * w - hPos, y - vPos + height - 1));
        const QRect paint = exposed.isNull() ? view : exposed;
        row.DrawChartItem(&canvas, view, rowRect, paint, valid, first, last);
    }
    y += height;
    if (row.childrenFolded)
        return;
    for (auto& child : row.children) {
        UpdateChartBufferSub2(canvas, *child, y, view, valid, exposed, hPos, vPos, first, last);
        if (y > vPos + view.height())
            return;
    }
}

// ---- scrolling

void TFrameControlFloatingWidget::TreeSBChange(QObject*)
{
    if (m_bTreeScrollAdjusting)
        return;
    // The chart is redrawn as well, because its rows follow the tree's vertical position.
    UpdateTreeBuffer(nullptr, false);
    UpdateChartBuffer(nullptr, false);
    m_pTree->update();
    m_pChart->update();
    m_nTreeVPos = treeVPos();
    m_nTreeHPos = treeHPos();
}

void TFrameControlFloatingWidget::ChartSBChange(QObject*)
{
    if (m_bChartScrollAdjusting)
        return;
    // m_nChartHPos is the position the image was drawn for, so the difference is how far its
    // pixels must shift. It may be updated only after moved has been taken from it.
    QSize moved(chartHPos() - m_nChartHPos, 0);
    UpdateChartBuffer(&moved, true);
    m_pChart->update();
    m_nChartHPos = chartHPos();
    m_pChartSlider->update();
}

void TFrameControlFloatingWidget::RedrawTreeItem(TKVItem& row)
{
    FMXCanvas canvas(m_pTreeBuffer.get());
    if (!canvas.Painter.isActive())
        return;
    const QRect view(0, 0, m_TreeViewSize.width(), m_TreeViewSize.height());
    // treeRect.top() + 1 serves here as the y that the full walk would count for this row. The
    // null rectangles let the row paint anywhere in the view.
    drawTreeRow(canvas, row, row.treeRect.top() + 1, treeHPos(), treeVPos(), view, QRect(), QRect());
}

void TFrameControlFloatingWidget::RedrawChartItem(TKVItem& row)
{
    FMXCanvas canvas(m_pChartBuffer.get());
    if (!canvas.Painter.isActive())
        return;
    const int w = TKVItem::ChartChipWidth;
    const int hPos = chartHPos();
    const int top = row.treeRect.top() + 1 - treeVPos();
    const QRect view(0, 0, m_ChartViewSize.width(), m_ChartViewSize.height());
    const QRect rowRect(QPoint(-hPos, top), QPoint(m_nFrameCount * w - hPos, top + row.treeRect.height() - 1));
    const int first = hPos / w;
    const int last = std::min(m_nFrameCount - 1, first + view.width() / w);
    row.DrawChartItem(&canvas, view, rowRect, view, QRect(), first, last);
}

// ---- paint

void TFrameControlFloatingWidget::TreePaint(QWidget* widget, const QRectF&)
{
    // A row requested through m_pTreeRedrawPart is redrawn into the image just before the image is
    // shown. The request is dropped afterwards even if the part has no row or the row is hidden.
    if (m_pTreeRedrawPart) {
        TKVItem* row = ItemFromPart(m_pTreeRedrawPart);
        if (row && !row->hidden)
            RedrawTreeItem(*row);
        m_pTreeRedrawPart = nullptr;
    }
    QPainter p(widget);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(widget->rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Source and target rectangles are equal, so the image is copied without scaling and the
    // surplus it has after shrinking is cut off.
    p.drawImage(widget->rect(), *m_pTreeBuffer, widget->rect());
    // The drop mark goes onto the widget and not into the image, so the next paint without a
    // target removes it.
    if (!m_bTreeDragOver || !m_pDragTargetItem)
        return;
    const int hPos = treeHPos();
    const int L = m_pDragTargetItem->treeRect.top() - treeVPos();
    const int h = m_pDragTargetItem->treeRect.bottom() - m_pDragTargetItem->treeRect.top();
    // T and B lie just inside the row. A treeRect from 40 to 60 at scroll position 0 gives L = 40,
    // h = 20, T = 41 and B = 59.
    const int T = L + 1;
    const int B = L + h - 1;
    const int indented = m_pDragTargetItem->level * 10 + TKVItem::ButtonHeight + 4 - hPos;
    const int right = widget->width() - 1;
    auto band = [&](int x0, int y0, int y1, int slot) {
        fillColour(p, QRect(QPoint(x0, y0), QPoint(right, y1)), slot);
    };
    // TreeDragOver chooses these numbers and TreeDragDrop acts on them: 1 and 5 put the parts
    // under the row, 2 before it, 3 under the root and 4 after it. A position of -1 draws nothing.
    switch (m_nDropPosition) {
    case 0: band(indented, B - 5, B, TreeDragOverBorder); break;
    case 1: band(0, T, B, TreeDragOverItem); break;
    case 2: band(0, T, T + 5, TreeDragOverBorder); break;
    case 3: band(TKVItem::ButtonHeight + 14 - hPos, T, T + 5, TreeDragOverBorder); break;
    case 4: band(0, B - 5, B, TreeDragOverBorder); break;
    case 5: band(widget->width() / 2, B - 5, B, TreeDragOverBorder); break;
    default: break;
    }
}

void TFrameControlFloatingWidget::ChartPaint(QWidget* widget, const QRectF&)
{
    // Selection, current frame and drag marks are painted over the finished image, so a change to
    // them needs a repaint but no image update. Later layers cover earlier ones, so the order
    // below matters: row bands, selected cells, the active row's frame, the time line and the key
    // drag column.
    if (m_pChartRedrawPart) {
        TKVItem* row = ItemFromPart(m_pChartRedrawPart);
        if (row && !row->hidden)
            RedrawChartItem(*row);
        m_pChartRedrawPart = nullptr;
    }
    QPainter p(widget);
    p.drawImage(widget->rect(), *m_pChartBuffer, widget->rect());
    const int w = TKVItem::ChartChipWidth;
    const int hPos = chartHPos();
    const int vPos = treeVPos();
    const int width = m_nFrameCount * w;
    auto top = [&](const TKVItem& row) { return row.treeRect.top() - vPos; };
    auto lineIndex = [](const TKVItem& row, KvAttributeKind kind) {
        int i = 0;
        for (const auto& entry : row.AttrsMerged) {
            if (entry.first == kind)
                return i;
            ++i;
        }
        return -1;
    };
    const bool linesShown = m_bShowAttrLines;

    std::list<TKVItem*> selected;
    GetSelectedItems(selected);
    for (TKVItem* row : selected) {
        if (row->hidden)
            continue;
        const int L = top(*row);
        const bool odd = !row->shadeOne;
        // With activeAttr at -1 the title band of a selected row is marked, otherwise just its
        // lines named in treeAttrs.
        if (m_Sel.activeAttr == -1) {
            fillColour(p, QRect(QPoint(0, L), QPoint(width, L + 20)), odd ? ChartSelectedBase1 : ChartSelectedBase2);
        } else if (!row->attributeLinesFolded && linesShown) {
            int i = 0;
            for (const auto& entry : row->AttrsMerged) {
                if (m_Sel.treeAttrs.count(entry.first))
                    fillColour(p, QRect(QPoint(0, L + 20 + 16 * i), QPoint(width, L + 36 + 16 * i)),
                               odd ? ChartSelectedBase2 : ChartSelectedBase1);
                ++i;
            }
        }
    }

    if (m_Sel.chartAttrMode) {
        // Cells of a pending box are added to a copy, so they show without becoming part of the
        // selection.
        AttrSelection pairs = m_Sel.attrCells;
        if (m_bShowPendingSelection)
            pairs.insert(m_Sel.boxAttrCells.begin(), m_Sel.boxAttrCells.end());
        TKVItem* row = m_Sel.owner;
        // The stored row may be gone by now, so isAlive has to answer before row is dereferenced.
        const bool alive = isAlive(row);
        for (const auto& [kind, frame] : pairs) {
            if (!alive) {
                KvLog(ERR, "m_Sel.owner is already deleted.");
                continue;
            }
            if (row->hidden || row->attributeLinesFolded || row->AttrsMerged.empty() || !linesShown)
                continue;
            const int i = lineIndex(*row, kind);
            if (i < 0)
                continue;
            // Column C itself stays uncovered: frame 3 in cells 10 pixels wide at hPos 5 gives C =
            // 25 and fills 26 to 35.
            const int C = frame * w - hPos;
            const int L = top(*row);
            fillColour(p, QRect(QPoint(C + 1, L + 21 + 16 * i), QPoint(C + w, L + 36 + 16 * i)),
                       ChartAttrSelectedOverlay);
        }
    } else {
        ChartSelection pairs = m_Sel.partCells;
        if (m_bShowPendingSelection)
            pairs.insert(m_Sel.boxPartCells.begin(), m_Sel.boxPartCells.end());
        for (const auto& [row, frame] : pairs) {
            if (!row || row->hidden)
                continue;
            const int C = frame * w - hPos;
            const int L = top(*row);
            fillColour(p, QRect(QPoint(C + 1, L + 1), QPoint(C + w, L + row->treeRect.height())),
                       ChartSelectedOverlay);
        }
    }

    if (m_Sel.active && !m_Sel.active->hidden) {
        const int L = top(*m_Sel.active);
        int A = L;
        int Z = L + 20;
        bool draw = true;
        // With an active attribute the two border lines move from the title to that attribute's
        // line. A folded row gets no frame, and an attribute the row doesn't list leaves the frame
        // on the title.
        if (m_Sel.activeAttr != -1) {
            if (m_Sel.active->attributeLinesFolded) {
                draw = false;
            } else if (const int i = lineIndex(*m_Sel.active, static_cast<KvAttributeKind>(m_Sel.activeAttr)); i >= 0) {
                A = L + 20 + 16 * i;
                Z = A + 16;
            }
        }
        if (draw) {
            fillColour(p, QRect(0, A, widget->width(), 2), TreeSelectedBorder);
            fillColour(p, QRect(0, Z, widget->width(), 2), TreeSelectedBorder);
            const int C = m_nCurrentFrame * w - hPos;
            p.setPen(QPen(KvQColor(m_Colors[ChartTimeLineSelectionAvailable]), 3));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRect(QPoint(C - 1, A - 1), QPoint(C + w + 1, Z + 2)));
        }
    }

    // Centres the line, 4 pixels wide, in its cell: a cell of 10 pixels is filled from column 1 to
    // 10, and the line takes 4 to 7.
    const int lineX = m_nCurrentFrame * w - hPos + (w - 3) / 2 + 1;
    const QRect line(lineX, 0, 4, widget->height());
    if (line.intersects(widget->rect()))
        fillColour(p, line,
                   m_Sel.partCells.empty() && m_Sel.attrCells.empty() ? ChartTimeLine
                                                                      : ChartTimeLineSelectionAvailable);
    if (m_bKeyDragging && m_nKeyDragFrame != -1) {
        const QRect column(m_nKeyDragFrame * w - hPos + 1, 0, w - 1, widget->height());
        if (column.intersects(widget->rect()))
            fillColour(p, column, ChartKeyDragOverlay);
    }
}

// ---- scroll into view

void TFrameControlFloatingWidget::TreeEnsureVisible(TKVItem* row, KvAttributeKind kind)
{
    // A disabled bar means that the content fits, so there is nowhere to scroll.
    if (!row || !m_pTreeVSB->isEnabledTo(this))
        return;
    const int L = row->treeRect.top();
    int top = L;
    int bottom = L + 20;
    // invalid asks for the title band alone. A kind the row doesn't list widens the range to the
    // whole row.
    if (kind != KvAttributeKind::invalid) {
        int i = 0;
        bool found = false;
        for (const auto& entry : row->AttrsMerged) {
            if (entry.first == kind) {
                found = true;
                break;
            }
            ++i;
        }
        if (found) {
            top = L + 20 + 16 * i;
            bottom = L + 36 + 16 * i;
        } else {
            bottom = row->treeRect.bottom();
        }
    }
    const int pos = m_pTreeVSB->value();
    const int height = m_pTree->height();
    // Scrolls by the least amount that shows the range. With bottom at 250, a height of 200 and
    // position 0, the new position is 51, which puts the bottom on pixel row 199, the last visible
    // one.
    if (top - pos < 0)
        m_pTreeVSB->setValue(top);
    else if (bottom - pos >= height)
        m_pTreeVSB->setValue(bottom - height + 1);
}

void TFrameControlFloatingWidget::ChartEnsureVisible(int frame)
{
    if (!m_pChartHSB->isEnabledTo(this))
        return;
    const int w = TKVItem::ChartChipWidth;
    // x is the cell's left edge in the view. For cells 10 wide, frame 30, a chart 200 wide and
    // position 0, x is 300 and the bar goes to 110, so the cell takes the last 10 columns.
    const int x = frame * w - m_pChartHSB->value();
    if (x < 0)
        m_pChartHSB->setValue(m_pChartHSB->value() + x);
    else if (x + w >= m_pChart->width())
        m_pChartHSB->setValue(m_pChartHSB->value() + x + w - m_pChart->width());
}

// ---- hit tests

bool TFrameControlFloatingWidget::ItemFromTreePoint(QPoint point, TKVItemFromPointResult& result,
                                                    bool contentCoords) const
{
    if (!m_pRootItem || point.x() < 0 || point.y() < 0)
        return false;
    if (!contentCoords && !m_pTree->rect().contains(point))
        return false;
    // A point in content coordinates needs no scroll offset and isn't tied to the visible widget,
    // so rows scrolled out of sight can be found too.
    const int h = contentCoords ? 0 : treeHPos();
    const int v = contentCoords ? 0 : treeVPos();
    int y = 0;
    TKVItem* row = ItemFromPointSub(true, point, result, *m_pRootItem, 0, y, h, v, contentCoords);
    // Written on a miss as well, so item is then null. ItemFromChartPoint leaves result.item
    // untouched on a miss.
    result.item = row;
    return row;
}

bool TFrameControlFloatingWidget::ItemFromChartPoint(QPoint point, TKVItemFromPointResult& result,
                                                     bool contentCoords) const
{
    // Negative points are turned away first: integer division rounds toward zero and would put x =
    // -5 into frame 0.
    if (!m_pRootItem || point.x() < 0 || point.y() < 0)
        return false;
    if (!contentCoords && !m_pChart->rect().contains(point))
        return false;
    const int h = contentCoords ? 0 : chartHPos();
    const int v = contentCoords ? 0 : treeVPos();
    const int frame = (point.x() + h) / TKVItem::ChartChipWidth;
    if (frame >= m_nFrameCount)
        return false;
    int y = 0;
    TKVItem* row = ItemFromPointSub(false, point, result, *m_pRootItem, 0, y, h, v, contentCoords);
    if (!row)
        return false;
    result.item = row;
    result.frame = frame;
    return true;
}

TKVItem* TFrameControlFloatingWidget::ItemFromPointSub(bool tree, QPoint point,
                                                       TKVItemFromPointResult& result,
                                                       TKVItem& row, int level, int& y,
                                                       int hScroll, int vScroll,
                                                       bool contentCoords) const
{
    // Depth-first search in the order and with the heights used for drawing. y is shared by the
    // whole recursion, so a row that misses must still add its height before its children are
    // tried.
    const int height = row.CalcTreeTotalHeight();
    if (y + height - 1 >= vScroll || contentCoords) {
        const int width = contentCoords
                              ? (tree ? m_TreeContentRect.width() : m_nFrameCount * TKVItem::ChartChipWidth)
                              : (tree ? m_pTree->width() : m_pChart->width());
        const int top = contentCoords ? y : y - vScroll;
        const QRect hit(0, top, width, height);
        if (hit.contains(point)) {
            if (tree) {
                const int bw = TKVItem::ButtonWidth;
                const int bh = TKVItem::ButtonHeight;
                // Button places are counted in content x, so the scroll offset is added to the
                // point rather than taken from every button.
                const int x = point.x() + hScroll;
                const int by = top + (TKVItem::ItemHeight - bh) / 2;
                auto on = [&](int left) { return QRect(left, by, bw, bh).contains(x, point.y()); };
                int left = TKVItem::ButtonStartX;
                result.onShowButton = on(left);
                if (m_bShowLockButtons) {
                    left += bw + TKVItem::ButtonSpacingX;
                    result.onLockButton = on(left);
                }
                // Indentation starts after the show and lock buttons, so these two sit in the same
                // column at every level. The expand button's room is kept even for a row without
                // children.
                left += bw + TKVItem::ButtonSpacingX + level * TKVItem::TreeLevelWidth;
                result.onExpandButton = !row.children.empty() && on(left);
                if (m_bShowAttrLines) {
                    left += bw + TKVItem::ButtonSpacingX;
                    result.onAttrLinesButton = on(left);
                }
                left += bw + TKVItem::ButtonToIconSpacingX;
                result.onIcon = m_bShowIcons && on(left);
                result.onTitle = row.titleRect
                                     .translated(level * TKVItem::TreeLevelWidth - hScroll, top)
                                     .contains(point);
            }
            if (m_bShowAttrLines && !row.attributeLinesFolded) {
                int i = 0;
                for (const auto& entry : row.AttrsMerged) {
                    // The rectangle reaches just past the point, so the x test passes and y alone
                    // picks the line.
                    const QRect line(0, top + 20 + 16 * i, std::max(point.x() + 1, 1), 16);
                    if (line.contains(point)) {
                        result.attribute = static_cast<int32_t>(entry.first);
                        break;
                    }
                    ++i;
                }
            }
            return &row;
        }
    }
    y += height;
    if (row.childrenFolded)
        return nullptr;
    for (auto& child : row.children)
        if (TKVItem* found = ItemFromPointSub(tree, point, result, *child, level + 1, y, hScroll,
                                              vScroll, contentCoords))
            return found;
    return nullptr;
}

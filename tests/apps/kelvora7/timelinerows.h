#pragma once
// The time line's tree rows read back from what the tree draws.

#include "views/timeline/framecontrolfloating.h"
#include "views/timeline/kvitem.h"

#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace kvtest {

// A point on the title of the part's row in the tree; (-1, -1) when it shows none.
inline QPoint titlePointOf(TFrameControlFloatingWidget* panel, const KvPart* part)
{
    TKVItem* row = panel ? panel->ItemFromPart(part) : nullptr;
    if (!row)
        return {-1, -1};
    const QRect area = panel->treeWidget()->rect();
    for (int y = area.top(); y < area.bottom(); ++y)
        for (int x = area.left() + 40; x < area.right(); x += 4) {
            TKVItemFromPointResult hit;
            if (panel->ItemFromTreePoint(QPoint(x, y), hit, false) && hit.item == row && hit.onTitle &&
                hit.attribute == -1)
                return {x, y};
        }
    return {-1, -1};
}

// The top of the row's band on the tree as it shows now; -1 when the row is not shown.
inline int treeRowTop(TFrameControlFloatingWidget* panel, const TKVItem* row)
{
    QWidget* tree = panel->treeWidget();
    for (int y = 0; y < tree->height(); ++y) {
        TKVItemFromPointResult hit;
        if (panel->ItemFromTreePoint(QPoint(tree->width() / 2, y), hit, false) && hit.item == row &&
            hit.attribute == -1)
            return y;
    }
    return -1;
}

// Where the first thing past the row's buttons is drawn (its part's icon), less the indent of
// the row's level: the same for every row drawn at its depth, whatever its name. -1 when the
// row is not shown or nothing is drawn there.
inline int iconLeftLessIndent(TFrameControlFloatingWidget* panel, const TKVItem* row, const QImage& tree)
{
    const int top = treeRowTop(panel, row);
    if (top < 0)
        return -1;
    const int slot = TKVItem::ButtonWidth + TKVItem::ButtonSpacingX;
    // The visible and lock buttons, the indent, the fold and the attribute-lines buttons.
    const int from = TKVItem::ButtonStartX + (panel->ShowsLockButtons() ? 2 : 1) * slot +
                     row->level * TKVItem::TreeLevelWidth + slot + (panel->ShowsAttributeLines() ? slot : 0);
    const QRgb back = tree.pixel(tree.width() - 6, top + 5);
    auto ink = [&](QRgb p) {
        return std::max({std::abs(qRed(p) - qRed(back)), std::abs(qGreen(p) - qGreen(back)),
                         std::abs(qBlue(p) - qBlue(back))}) > 48;
    };
    for (int x = std::max(0, from); x < tree.width() - 8; ++x)
        for (int y = top + 2; y < top + TKVItem::ItemHeight - 2 && y < tree.height(); ++y)
            if (ink(tree.pixel(x, y)))
                return x - row->level * TKVItem::TreeLevelWidth;
    return -1;
}

} // namespace kvtest

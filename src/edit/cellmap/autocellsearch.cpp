#include "edit/cellmap/autocellsearch.h"

#include "foundation/log/log.h"
#include "model/cell/cell.h"
#include "model/project/filesethooks.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const char* const kLimitWarning = "CellMapAutoCellDlgLimitWarn";

bool limitReached(const std::vector<KvCellRect>& result)
{
    return result.size() >= KvAutoCellSearch::kRectLimit;
}

KvCellRect unite(const KvCellRect& a, const KvCellRect& b)
{
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.w, b.x + b.w);
    const int bottom = std::max(a.y + a.h, b.y + b.h);
    return {left, top, right - left, bottom - top};
}

} // namespace

KvAutoCellSearch::KvAutoCellSearch(KvAutoCellImage image, std::vector<KvCellRect> existing,
                                   std::string name, bool merge)
    : image_(image), existing_(std::move(existing)), name_(std::move(name)), merge_(merge)
{
    if (!image_.bits || image_.width <= 0 || image_.height <= 0)
        image_ = {};
}

bool KvAutoCellSearch::overlaps(const KvCellRect& a, const KvCellRect& b)
{
    const float dx = (a.x + a.w * 0.5f) - (b.x + b.w * 0.5f);
    const float dy = (a.y + a.h * 0.5f) - (b.y + b.h * 0.5f);
    return std::fabs(dx) < (a.w + b.w) * 0.5f && std::fabs(dy) < (a.h + b.h) * 0.5f;
}

bool KvAutoCellSearch::overlapsAnyRect(const KvCellRect& rect, const std::vector<KvCellRect>& list)
{
    return std::any_of(list.begin(), list.end(),
                       [&rect](const KvCellRect& other) { return overlaps(rect, other); });
}

std::vector<KvCellRect> KvAutoCellSearch::cellRectsOf(const std::vector<KvCell*>& cells)
{
    std::vector<KvCellRect> rects;
    rects.reserve(cells.size());
    for (const KvCell* cell : cells)
        if (cell)
            rects.emplace_back(cell->pos.x, cell->pos.y, cell->size.x, cell->size.y);
    return rects;
}

void KvAutoCellSearch::startProgress(LoadProgressDialogAccessor& progress, int rows) const
{
    progress.SetCaption("Progress...");
    progress.UpdateFilename(name_);
    progress.UpdateProgress(0);
    progress.SetProgressBarVisibility(true);
    progress.Pump();
    progress.SetProgressMinMax(0, rows);
}

void KvAutoCellSearch::rowDone(LoadProgressDialogAccessor& progress, int done, int rows)
{
    progress.SetCaption("Progress... " + std::to_string(done) + " / " + std::to_string(rows));
    progress.UpdateProgress(done);
    progress.SetProgressBarVisibility(true);
    progress.Pump();
}

void KvAutoCellSearch::calcTileRects(LoadProgressDialogAccessor& progress,
                                     std::vector<KvCellRect>& result, int tileWidth,
                                     int tileHeight) const
{
    // Sizes below one pixel make no grid (the dialog's sliders start at 8).
    const bool grid = image_.bits && tileWidth > 0 && tileHeight > 0;
    const int columns = grid ? image_.width / tileWidth : 0;
    const int rows = grid ? std::max(0, image_.height / tileHeight) : 0;
    startProgress(progress, rows);
    result.clear();
    for (int i = 0; i < rows; ++i) {
        const int y0 = i * tileHeight;
        for (int j = 0; j < columns && !limitReached(result); ++j) {
            const int x0 = j * tileWidth;
            bool visible = false;
            for (int y = y0; y < y0 + tileHeight && !visible; ++y)
                for (int x = x0; x < x0 + tileWidth; ++x)
                    if (opaque(x, y)) {
                        visible = true;
                        break;
                    }
            const KvCellRect tile(x0, y0, tileWidth, tileHeight);
            if (visible && !overlapsAnyRect(tile, existing_))
                result.push_back(tile);
        }
        rowDone(progress, i + 1, rows);
        if (limitReached(result)) {
            KvLogId(WRN, kLimitWarning);
            break;
        }
    }
}

void KvAutoCellSearch::calcAutoRects(LoadProgressDialogAccessor& progress,
                                     std::vector<KvCellRect>& result, int padWidth,
                                     int padHeight, int minWidth, int minHeight) const
{
    const int width = image_.width;
    const int height = image_.height;
    std::vector<uint8_t> visited(static_cast<std::size_t>(width) * height, 0);
    startProgress(progress, height);
    result.clear();
    std::vector<KvCellRect> active;
    std::vector<int> pending;
    bool stopped = false;
    for (int y = 0; y < height && !stopped; ++y) {
        // Boxes stay active through the row just below their bottom edge, pruned before the
        // row's first pixel: pruned only after it, that pixel would still see a box two rows
        // up and jump over a region there, which would get no cell.
        std::erase_if(active, [y](const KvCellRect& r) { return r.y + r.h < y; });
        int x = 0;
        while (x < width) {
            if (!opaque(x, y)) {
                ++x;
                continue;
            }
            const auto covering =
                std::find_if(active.begin(), active.end(),
                             [x](const KvCellRect& r) { return r.x <= x && x < r.x + r.w; });
            if (covering != active.end()) {
                x = covering->x + covering->w;
                continue;
            }
            const std::size_t start = static_cast<std::size_t>(y) * width + x;
            if (visited[start]) {
                ++x;
                continue;
            }
            int minX = x, maxX = x, minY = y, maxY = y;
            visited[start] = 1;
            pending.assign(1, static_cast<int>(start));
            while (!pending.empty()) {
                const int at = pending.back();
                pending.pop_back();
                const int px = at % width;
                const int py = at / width;
                minX = std::min(minX, px);
                maxX = std::max(maxX, px);
                minY = std::min(minY, py);
                maxY = std::max(maxY, py);
                const auto reach = [&](int nx, int ny) {
                    const std::size_t n = static_cast<std::size_t>(ny) * width + nx;
                    if (!visited[n] && opaque(nx, ny)) {
                        visited[n] = 1;
                        pending.push_back(static_cast<int>(n));
                    }
                };
                if (px + 1 < width)
                    reach(px + 1, py);
                if (py + 1 < height)
                    reach(px, py + 1);
                if (px > 0)
                    reach(px - 1, py);
                if (py > 0)
                    reach(px, py - 1);
            }
            const KvCellRect box(minX, minY, maxX - minX + 1, maxY - minY + 1);
            active.push_back(box);
            if (box.w >= minWidth && box.h >= minHeight && !overlapsAnyRect(box, existing_)) {
                result.push_back(box);
                if (limitReached(result) && merge_)
                    mergeOverlappingRects(progress, result);
                if (limitReached(result)) {
                    stopped = true;
                    break;
                }
            }
            // The box holds the pixel, so its right edge lies beyond it.
            x = box.x + box.w;
        }
        rowDone(progress, y + 1, height);
    }
    if (stopped)
        KvLogId(WRN, kLimitWarning);
    std::vector<uint8_t>().swap(visited);
    active.clear();
    applyPads(result, padWidth, padHeight);
    if (merge_)
        mergeOverlappingRects(progress, result);
    std::stable_sort(result.begin(), result.end(), [](const KvCellRect& a, const KvCellRect& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
}

void KvAutoCellSearch::applyPads(std::vector<KvCellRect>& result, int padWidth,
                                 int padHeight) const
{
    std::vector<KvCellRect> padded;
    padded.reserve(result.size());
    for (const KvCellRect& r : result) {
        const int w = r.w + 2 * padWidth;
        const int h = r.h + 2 * padHeight;
        if (w <= 0 || h <= 0)
            continue;
        const int x = std::max(0, r.x - padWidth);
        const int y = std::max(0, r.y - padHeight);
        padded.emplace_back(x, y, x + w <= image_.width ? w : image_.width - x,
                            y + h <= image_.height ? h : image_.height - y);
    }
    result = std::move(padded);
}

void KvAutoCellSearch::mergeOverlappingRects(LoadProgressDialogAccessor& progress,
                                             std::vector<KvCellRect>& list)
{
    progress.SetCaption("Merging...");
    progress.SetProgressBarVisibility(false);
    progress.UpdateProgress(0);
    progress.Pump();
    std::size_t i = 0;
    while (i < list.size()) {
        const KvCellRect c = list[i];
        std::vector<KvCellRect> unions;
        std::vector<KvCellRect> noted;
        for (std::size_t k = i + 1; k < list.size(); ++k)
            if (overlaps(c, list[k])) {
                unions.push_back(unite(c, list[k]));
                noted.push_back(list[k]);
            }
        progress.SetProgressBarVisibility(false);
        progress.Pump();
        if (unions.empty()) {
            ++i;
            continue;
        }
        noted.push_back(c);
        std::erase_if(list, [&noted](const KvCellRect& r) {
            return std::find(noted.begin(), noted.end(), r) != noted.end();
        });
        list.insert(list.end(), unions.begin(), unions.end());
        i = 0;
    }
}

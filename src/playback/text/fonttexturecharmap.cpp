// The bitmap-font back end: glyphs of a character map of the current project, scaled so that
// one line is the description's size.

#include "playback/text/fonttexture.h"

#include "model/font/charmap.h"
#include "model/image/bitmap.h"
#include "model/image/image.h"
#include "model/part/textanchor.h"
#include "model/project/project.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {
// The source is in pixels of the page image; the target is in layout coordinates, before the
// alignment shift.
struct Placement {
    int line = 0;
    QRectF source;
    QRectF target;
};

struct Layout {
    std::map<int, std::vector<Placement>> pages; // ascending page order
    std::vector<int> lineRight{0};
    int left = 0, top = 0, right = 0, bottom = 0;
    bool placed = false;
};

KvCharMap* findCharMap(const QString& name)
{
    const KvProject* project = getCurrentKvProject();
    if (!project)
        return nullptr;
    const std::string wanted = name.toStdString();
    // The match is on the map's own name, not its path; if several share it, the first in
    // iteration order wins.
    for (const auto& [path, map] : project->charMaps())
        if (map && map->name() == wanted)
            return map;
    return nullptr;
}

// Places the glyphs from left to right and collects their bounds, without alignment. A fixedWidth
// of 0 or less turns wrapping off.
Layout layOut(const KvCharMap& map, const QString& text, const KvFontDesc& desc, double scale,
              int fixedWidth)
{
    const KvCharMap::Chars& chars = *map.getChars();
    const QPoint least = chars.getOffset();
    Layout out;
    double penX = 0;
    double lineTop = 0;
    int line = 0;
    bool first = true;
    const auto newLine = [&] {
        out.lineRight.push_back(0);
        lineTop += desc.getSize();
        penX = 0;
        ++line;
        first = true;
    };
    for (const QChar c : text) {
        const auto found = chars.elems.find(c);
        if (found == chars.elems.end()) {
            // A line break counts only when the map has no glyph for it. Other characters without
            // a glyph are dropped and do not move the pen.
            if (c == u'\n')
                newLine();
            continue;
        }
        const KvCharMap::Chars::Elem& glyph = found->second;
        const QRect& src = glyph.getSrcRect();
        const double dx = glyph.getOffset().x() - least.x();
        const double dy = glyph.getOffset().y() - least.y();
        // Sizes are cut to whole pixels: a 15 pixel glyph at scale 0.5 becomes 7 wide.
        const int width = static_cast<int>(src.width() * scale);
        const int height = static_cast<int>(src.height() * scale);
        double gx = std::round(dx * scale) + penX;
        double gy = std::round(dy * scale) + lineTop;
        // With a fixed width of 100, a glyph 16 wide at 90 would reach 106, so it moves to the
        // next line and its position is computed again. The test is not repeated, so a glyph wider
        // than the limit still gets placed.
        if (fixedWidth > 0 && gx + width > fixedWidth) {
            newLine();
            gx = std::round(dx * scale) + penX;
            gy = std::round(dy * scale) + lineTop;
        }
        const int x = static_cast<int>(gx);
        const int y = static_cast<int>(gy);
        const int right = static_cast<int>(gx + width);
        const int bottom = static_cast<int>(gy + height);
        out.pages[glyph.getPage()].push_back(
            {line, QRectF(src), QRectF(x, y, width, height)});
        // The first glyph sets the bounds directly; starting from zeros would pull them to the
        // origin.
        if (!out.placed) {
            out.left = x;
            out.top = y;
            out.right = right;
            out.bottom = bottom;
            out.placed = true;
        } else {
            out.left = std::min(out.left, x);
            out.top = std::min(out.top, y);
            out.right = std::max(out.right, right);
            out.bottom = std::max(out.bottom, bottom);
        }
        int& lineRight = out.lineRight[static_cast<size_t>(line)];
        lineRight = first ? right : std::max(lineRight, right);
        // The scaled advance is cut to whole pixels before the spacing is added: 15 at scale 0.5
        // with spacing 1 moves the pen by 8.
        penX += static_cast<int>(glyph.getAdvance() * scale) + static_cast<double>(desc.getSpace());
        first = false;
    }
    return out;
}
} // namespace

void KvFontTexture::updateFromCharMap()
{
    KvCharMap* map = findCharMap(m_desc.getCharMap());
    // A line height of 0 gives no scale: such a font draws nothing, like a missing one.
    if (!map || map->getCommon()->getLineHeight() == 0)
        return;
    // A size of 24 with a line height of 32 gives 0.75. The zero check above protects this
    // division.
    const double scale =
        static_cast<double>(m_desc.getSize()) / map->getCommon()->getLineHeight();
    const bool fixed = m_fixedSize.width() > 0 || m_fixedSize.height() > 0;
    const Layout layout =
        layOut(*map, m_text, m_desc, scale, fixed ? m_fixedSize.width() : 0);

    // The left margin is repeated on the right: left 2 and right 50 give 53. With no glyph placed
    // this is 1, which prepareImage_() raises to kMinSide.
    m_imageWidth = layout.right + layout.left + 1;
    m_imageHeight = layout.bottom + layout.top + 1;
    if (fixed && m_fixedSize.width() > 0)
        m_imageWidth = m_fixedSize.width();
    if (fixed && m_fixedSize.height() > 0)
        m_imageHeight = m_fixedSize.height();
    // Has to run before the shifts are worked out, because they use the clamped image size.
    prepareImage_();

    const Qt::Alignment align = toAlignment(m_desc.getAnchor());
    const auto shiftX = [&](int line) {
        // Each line is aligned by its own right edge: in an image 100 wide, a line ending at 60
        // moves by 20 when centered and by 40 when right-aligned.
        const int free = m_imageWidth - layout.lineRight[static_cast<size_t>(line)];
        if (align & Qt::AlignHCenter)
            return free / 2;
        return (align & Qt::AlignRight) ? free : 0;
    };
    // Vertically the whole block moves by one amount, taken from the bottom of its lowest glyph.
    int shiftY = 0;
    if (align & Qt::AlignVCenter)
        shiftY = (m_imageHeight - layout.bottom) / 2;
    else if (align & Qt::AlignBottom)
        shiftY = m_imageHeight - layout.bottom;

    {
        QPainter painter(m_pixels.get());
        // Glyph boxes may overlap, and blending keeps the transparent part of one from erasing its
        // neighbour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setRenderHint(QPainter::Antialiasing, true);
        for (const auto& [page, placements] : layout.pages) {
            KvImage* image = map->getPages()->getImage(page);
            const KvBitmap* bitmap = image ? image->getBitmap() : nullptr;
            // A page whose image is not available loses only its own glyphs; the other pages are
            // still drawn.
            if (!bitmap || !bitmap->image)
                continue;
            for (const Placement& p : placements) {
                // Without the reset the shifts of successive glyphs would add up.
                painter.resetTransform();
                painter.translate(shiftX(p.line), shiftY);
                painter.drawImage(p.target, *bitmap->image, p.source, Qt::AutoColor);
            }
        }
    }
    // whiten() is not applied on this path, so the glyphs keep the colours of their page image.
    upload_();
}

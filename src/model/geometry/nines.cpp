/*
 * Builds the polygon of a rectangle cut into nine parts by four margins, whose middle parts are
 * either stretched or tiled. The setters store a value and raise a dirty flag; update() then fits
 * the margins into the cell, derives four grid lines per axis with their texture coordinates, and
 * emits vertices, indices and strip lengths. Those stages run in that order because each reads
 * what the one before left in the members. The inputs, but none of the derived values, travel
 * through EncodeData and DecodeData, and decoding raises the flag again.
 */
#include "model/geometry/nines.h"

#include "foundation/math/kvmath.h"
#include "model/clipboard/bytestream.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Margins come from files and other processes: out-of-range sums must not overflow.
int clampToInt(double value)
{
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// Fits one pair of margins into the cell's extent: an excess is taken from both, the first
// margin giving up the smaller half.
void fitMargins(int first, int second, double extent, int& safeFirst, int& safeSecond)
{
    // Truncation ignores an excess below one unit: margins 20 and 21 in an extent of 40.5 stay as
    // they are. With 30 and 30 in 41 the excess is 19, so the first gives up 9 and the second 10,
    // leaving 21 and 20, which add up to 41. The sum is formed in double, so two large ints cannot
    // overflow.
    const double over = std::trunc(static_cast<double>(first) + second - extent);
    if (over > 0) {
        const double half = std::floor(over / 2);
        safeFirst = clampToInt(first - half);
        safeSecond = clampToInt(second - (over - half));
    } else {
        safeFirst = first;
        safeSecond = second;
    }
}

// How many tiles of the given size cover a run; 0 unless that is a positive finite number.
// Counts past the vertex limit all stand for "too many".
int64_t tileCount(float run, float tile)
{
    const float q = run / tile;
    // A zero tile gives infinity or NaN here, and a size smaller than its margins gives a negative
    // run; both end as no tiles.
    if (!std::isfinite(q) || q <= 0)
        return 0;
    // Checked before rounding up, so that the result stays small enough for the products in
    // tileCounts().
    if (q > static_cast<float>(KvNines::kMaxVertices))
        return KvNines::kMaxVertices + 1;
    // A partly covered tile counts as a whole one: a run of 100 with tiles of 40 gives 3, and the
    // last is cut to 20 by columnTile() or rowTile().
    return KvMath::Ceil(q);
}

} // namespace

KvNines::KvNines() = default;

void KvNines::setCoord(const QRectF& coord)
{
    // A change within the fuzzy tolerance is dropped: the old value stays and the polygon is not
    // rebuilt.
    if (!KvFuzzyEqual(m_coord, coord)) {
        m_coord = coord;
        m_dirty = true;
    }
}

void KvNines::setRegion(const QRectF& region)
{
    if (!KvFuzzyEqual(m_region, region)) {
        m_region = region;
        m_dirty = true;
    }
}

void KvNines::setSize(const QSizeF& size)
{
    if (!KvFuzzyEqual(m_size, size)) {
        m_size = size;
        m_dirty = true;
    }
}

void KvNines::setMargin(const QMargins& margin)
{
    if (m_margin != margin) {
        m_margin = margin;
        m_dirty = true;
    }
}

void KvNines::setFillMode(int mode)
{
    if (m_fillMode != mode) {
        m_fillMode = mode;
        m_dirty = true;
    }
}

bool KvNines::update()
{
    // The result tells the caller whether the polygon was rebuilt.
    if (!m_dirty)
        return false;
    updateSafeMargin();
    updatePoints();
    createPolygon();
    m_dirty = false;
    return true;
}

void KvNines::updateSafeMargin()
{
    fitMargins(m_margin.left(), m_margin.right(), m_coord.width(), m_safeLeft, m_safeRight);
    fitMargins(m_margin.top(), m_margin.bottom(), m_coord.height(), m_safeTop, m_safeBottom);
}

void KvNines::updatePoints()
{
    const float hw = static_cast<float>(m_size.width() * 0.5);
    const float hh = static_cast<float>(m_size.height() * 0.5);
    m_halfWidth = hw;
    m_halfHeight = hh;

    // The grid is centred on the origin, and the margins keep their own length whatever the size:
    // width 200 with a left margin of 10 gives -100 and -90.
    m_x[0] = -hw;
    m_x[1] = static_cast<float>(m_safeLeft) - hw;
    m_x[2] = hw - static_cast<float>(m_safeRight);
    m_x[3] = hw;
    m_y[0] = -hh;
    m_y[1] = static_cast<float>(m_safeBottom) - hh;
    m_y[2] = hh - static_cast<float>(m_safeTop);
    m_y[3] = hh;

    const double x = m_coord.x();
    const double y = m_coord.y();
    const double w = m_coord.width();
    const double h = m_coord.height();
    const double rw = m_region.width();
    const double rh = m_region.height();
    m_u[0] = static_cast<float>(x / rw);
    m_u[1] = static_cast<float>((x + m_safeLeft) / rw);
    m_u[2] = static_cast<float>((x + w - m_safeRight) / rw);
    m_u[3] = static_cast<float>((x + w) / rw);
    // Index 0 is the lowest y but the largest v, because y grows upwards while v grows downwards
    // in the image. m_y and m_v must keep this opposite order, since they are always used with the
    // same index.
    m_v[0] = static_cast<float>((y + h) / rh);
    m_v[1] = static_cast<float>((y + h - m_safeBottom) / rh);
    m_v[2] = static_cast<float>((y + m_safeTop) / rh);
    m_v[3] = static_cast<float>(y / rh);
}

bool KvNines::createPolygon()
{
    m_polygon.clear();
    m_polygon.setVertexOrder(KvPolygon::VERTEX_ORDER_STRIPS);
    // Any other mode leaves the polygon empty.
    if (m_fillMode == FILL_STRETCH)
        createStretchPolygon();
    else if (m_fillMode == FILL_TILE)
        createTilePolygon();
    return true;
}

bool KvNines::createStretchPolygon()
{
    // Two bands of bottom-top pairs from left to right: the bottom band on Y0/Y1, the top
    // band on Y2/Y3.
    for (int band = 0; band < 2; ++band) {
        for (int n = 0; n < 8; ++n) {
            const int xi = n / 2;
            const int yi = 2 * band + n % 2;
            m_polygon.addVertex(KvVertex(QPointF(m_x[xi], m_y[yi]), QPointF(m_u[xi], m_v[yi])));
        }
    }
    // Three strips of eight: the bottom band, the top band, and the middle band, which has no
    // vertices of its own. It zigzags between Y1 of the bottom band (odd 1 to 7) and Y2 of the top
    // band (even 8 to 14).
    static constexpr unsigned int kIndices[24] = {0, 1, 2,  3, 4,  5, 6,  7, 8,  9, 10, 11,
                                                  12, 13, 14, 15, 1, 8, 3, 10, 5, 12, 7, 14};
    for (unsigned int index : kIndices)
        m_polygon.addVertexIndex(index);
    for (int strip = 0; strip < 3; ++strip)
        m_polygon.addStride(8);
    return true;
}

bool KvNines::createTilePolygon()
{
    createTilePolygonCC();
    createTilePolygonLC();
    createTilePolygonRC();
    createTilePolygonCT();
    createTilePolygonCB();
    createTilePolygonLT();
    createTilePolygonRT();
    createTilePolygonLB();
    createTilePolygonRB();
    return true;
}

float KvNines::tileWidth() const
{
    return static_cast<float>(m_coord.width() - m_safeLeft - m_safeRight);
}

float KvNines::tileHeight() const
{
    return static_cast<float>(m_coord.height() - m_safeTop - m_safeBottom);
}

KvNines::TileCounts KvNines::tileCounts() const
{
    // The drawn run is divided by the tile's length in the image, so tiles appear unscaled.
    const int64_t cols = tileCount(m_x[2] - m_x[1], tileWidth());
    const int64_t rows = tileCount(m_y[2] - m_y[1], tileHeight());
    // Centre tiles, four edges and four corners, four vertices each. Beyond what 16-bit
    // indices reach the tiling would draw as garbage, so it is left out altogether.
    const int64_t vertices = 4 * cols * rows + 8 * cols + 8 * rows + 16;
    // For 3 columns and 2 rows the sum is 24 + 24 + 16 + 16 = 80. Past the limit the centre and
    // edges get no tiles, while the corners, which do not ask for counts, are still emitted.
    if (vertices > kMaxVertices)
        return {};
    return {static_cast<int>(cols), static_cast<int>(rows)};
}

void KvNines::columnTile(int i, float& left, float& right, float& uRight) const
{
    const float tile = tileWidth();
    left = m_x[1] + static_cast<float>(i) * tile;
    right = left + tile;
    uRight = m_u[2];
    if (right > m_x[2]) {
        // Tiles are unscaled, so the length cut off on screen is also the length to take off the
        // right end in the image, before dividing by the region's width.
        const double overflow = static_cast<double>(right) - static_cast<double>(m_x[2]);
        right = m_x[2];
        uRight = static_cast<float>(
            ((m_coord.x() + m_coord.width() - m_safeRight) - overflow) / m_region.width());
    }
}

void KvNines::rowTile(int t, float& bottom, float& top, float& vTop) const
{
    const float tile = tileHeight();
    bottom = m_y[1] + static_cast<float>(t) * tile;
    top = bottom + tile;
    vTop = m_v[2];
    if (top > m_y[2]) {
        const double overflow = static_cast<double>(top) - static_cast<double>(m_y[2]);
        top = m_y[2];
        // The overflow is added here, where columnTile() subtracts it, because v falls towards the
        // top: cutting 20 off the top moves the upper edge 20 further down the image.
        vTop = static_cast<float>((overflow + (m_safeTop + m_coord.y())) / m_region.height());
    }
}

void KvNines::addQuad(float x0, float u0, float x1, float u1, float y0, float v0, float y1,
                      float v1, bool rowsFirst)
{
    auto add = [this](float x, float u, float y, float v) {
        m_polygon.addVertex(KvVertex(QPointF(x, y), QPointF(u, v)));
    };
    // The order must follow the direction in which quads are chained. Rows first ends on the top
    // edge, where the next quad upwards starts; the other order ends on the right edge, where the
    // next quad to the right starts. The joining triangles then have no area. Tiles repeat the
    // shared corners because the texture coordinates start over there.
    if (rowsFirst) {
        add(x0, u0, y0, v0);
        add(x1, u1, y0, v0);
        add(x0, u0, y1, v1);
        add(x1, u1, y1, v1);
    } else {
        add(x0, u0, y0, v0);
        add(x0, u0, y1, v1);
        add(x1, u1, y0, v0);
        add(x1, u1, y1, v1);
    }
}

void KvNines::addIndicesFrom(int base)
{
    // Turns all vertices added since base into one strip, so base must be read before the first
    // quad and nothing else added in between.
    const int end = m_polygon.getVertexCount();
    for (int i = base; i < end; ++i)
        m_polygon.addVertexIndex(static_cast<unsigned int>(i));
    m_polygon.addStride(static_cast<unsigned int>(end - base));
}

bool KvNines::createTilePolygonCC()
{
    const TileCounts counts = tileCounts();
    for (int t = 0; t < counts.rows; ++t) {
        float bottom, top, vTop;
        rowTile(t, bottom, top, vTop);
        // Each row is a strip of its own; one strip through all rows would draw triangles from the
        // end of a row back to the start of the next.
        const int base = m_polygon.getVertexCount();
        for (int i = 0; i < counts.cols; ++i) {
            float left, right, uRight;
            columnTile(i, left, right, uRight);
            addQuad(left, m_u[1], right, uRight, bottom, m_v[1], top, vTop, false);
        }
        addIndicesFrom(base);
    }
    return true;
}

// The arguments are the first grid line of the part, 0 or 2, as the part reaches to the line after
// it. For y, 0 is the band at the lowest y and 2 the one at the highest.
bool KvNines::createTilePolygonLC() { return addSideColumn(0); }
bool KvNines::createTilePolygonRC() { return addSideColumn(2); }
bool KvNines::createTilePolygonCT() { return addSideRow(0); }
bool KvNines::createTilePolygonCB() { return addSideRow(2); }
bool KvNines::createTilePolygonLT() { return addCorner(0, 0); }
bool KvNines::createTilePolygonRT() { return addCorner(2, 0); }
bool KvNines::createTilePolygonLB() { return addCorner(0, 2); }
bool KvNines::createTilePolygonRB() { return addCorner(2, 2); }

bool KvNines::addSideColumn(int xi)
{
    const int rows = tileCounts().rows;
    const int base = m_polygon.getVertexCount();
    for (int t = 0; t < rows; ++t) {
        float bottom, top, vTop;
        rowTile(t, bottom, top, vTop);
        addQuad(m_x[xi], m_u[xi], m_x[xi + 1], m_u[xi + 1], bottom, m_v[1], top, vTop, true);
    }
    addIndicesFrom(base);
    return true;
}

bool KvNines::addSideRow(int yi)
{
    const int cols = tileCounts().cols;
    const int base = m_polygon.getVertexCount();
    for (int i = 0; i < cols; ++i) {
        float left, right, uRight;
        columnTile(i, left, right, uRight);
        addQuad(left, m_u[1], right, uRight, m_y[yi], m_v[yi], m_y[yi + 1], m_v[yi + 1], false);
    }
    addIndicesFrom(base);
    return true;
}

bool KvNines::addCorner(int xi, int yi)
{
    const int base = m_polygon.getVertexCount();
    addQuad(m_x[xi], m_u[xi], m_x[xi + 1], m_u[xi + 1], m_y[yi], m_v[yi], m_y[yi + 1],
            m_v[yi + 1], false);
    addIndicesFrom(base);
    return true;
}

int KvNines::GetSize() const { return kDataSize; }

int KvNines::EncodeData(void* dst) const
{
    // The writer is given no length, so dst must have room for GetSize() bytes. The order of the
    // fields has to match DecodeData().
    KvByteWriter out(dst);
    out.f64(m_coord.x());
    out.f64(m_coord.y());
    out.f64(m_coord.width());
    out.f64(m_coord.height());
    out.f64(m_region.x());
    out.f64(m_region.y());
    out.f64(m_region.width());
    out.f64(m_region.height());
    out.i32(m_margin.left());
    out.i32(m_margin.top());
    out.i32(m_margin.right());
    out.i32(m_margin.bottom());
    out.i32(m_fillMode);
    out.f64(m_size.width());
    out.f64(m_size.height());
    return out.pos();
}

int KvNines::DecodeData(const void* src, int size)
{
    KvByteReader in(src, size);
    // Short input is refused before any member changes.
    if (!in.need(kDataSize))
        return -1;
    // Read one per statement, since the order in which constructor arguments are evaluated is not
    // fixed.
    const double cx = in.f64();
    const double cy = in.f64();
    const double cw = in.f64();
    const double ch = in.f64();
    const double rx = in.f64();
    const double ry = in.f64();
    const double rw = in.f64();
    const double rh = in.f64();
    const int left = in.i32();
    const int top = in.i32();
    const int right = in.i32();
    const int bottom = in.i32();
    m_fillMode = in.i32();
    const double sw = in.f64();
    const double sh = in.f64();
    m_coord = QRectF(cx, cy, cw, ch);
    m_region = QRectF(rx, ry, rw, rh);
    m_margin = QMargins(left, top, right, bottom);
    m_size = QSizeF(sw, sh);
    // Set without comparing values; the polygon stays the old one until update() runs.
    m_dirty = true;
    return in.pos();
}

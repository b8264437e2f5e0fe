/*
 * Tests the nine-slice geometry: how a texture cell with fixed margins becomes triangle strips,
 * either stretched (fill mode 0) or tiled (fill mode 1), centred on the origin with y pointing up.
 * Settings only mark the object as changed; update() builds the polygon and returns whether it
 * did, so each test sets values first, updates, then reads vertices, indices and strides. Most
 * expected numbers follow from the four x lines X0..X3 and four y lines Y0..Y3 that the size and
 * margins define. The last tests cover copying and the 100-byte serialized form.
 */
#include "model/geometry/nines.h"

#include <gtest/gtest.h>

#include <QMargins>

#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <vector>

namespace {

using Strides = std::vector<unsigned int>;

// Builds a nine-slice of a cell in a texture and updates it.
KvNines build(const QRectF& coord, const QSizeF& region, const QMargins& margin,
              const QSizeF& size, int fillMode)
{
    // The region starts at the origin, so texture coordinates are cell pixels divided by the
    // region size. The update check is an EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    KvNines nines;
    nines.setCoord(coord);
    nines.setRegion(QRectF(QPointF(0, 0), region));
    nines.setMargin(margin);
    nines.setSize(size);
    nines.setFillMode(fillMode);
    EXPECT_TRUE(nines.update());
    return nines;
}

// The expected doubles are narrowed to float and compared within a few units in the last place, so
// fractions such as 10/64 or 0.33 can be written directly.
void expectVertex(const KvVertex& v, double x, double y, double u, double t)
{
    EXPECT_FLOAT_EQ(v.getPosition().x(), x);
    EXPECT_FLOAT_EQ(v.getPosition().y(), y);
    EXPECT_FLOAT_EQ(v.getCoord().x(), u);
    EXPECT_FLOAT_EQ(v.getCoord().y(), t);
}

// Every strip takes its stride's share of the indices; no index passes the vertices.
void expectConsistent(const KvPolygon& p)
{
    const Strides& strides = p.getStrides();
    EXPECT_EQ(std::accumulate(strides.begin(), strides.end(), 0u),
              static_cast<unsigned int>(p.getVertexIndexCount()));
    // ASSERT leaves only this helper at the first bad index; the calling test goes on.
    for (unsigned int index : p.getVertexIndices())
        ASSERT_LT(index, static_cast<unsigned int>(p.getVertexCount()));
}

TEST(NineSlice, DefaultStretchPolygon)
{
    KvNines nines;
    // Before the first update there is no geometry, and the order is NONE rather than STRIPS.
    EXPECT_EQ(nines.getPolygon()->getVertexCount(), 0);
    EXPECT_EQ(nines.getPolygon()->getVertexOrder(), KvPolygon::VERTEX_ORDER_NONE);
    ASSERT_TRUE(nines.update());

    const KvPolygon& p = *nines.getPolygon();
    EXPECT_EQ(p.getVertexOrder(), KvPolygon::VERTEX_ORDER_STRIPS);
    ASSERT_EQ(p.getVertexCount(), 16);
    // The default size is 1 x 1 with no margins, so the inner lines fall on the outer ones and all
    // 16 vertices sit on the four corners. 0.5 is exact in binary, hence the exact comparison.
    for (const KvVertex& v : p.getVertices()) {
        EXPECT_EQ(std::abs(v.getPosition().x()), 0.5);
        EXPECT_EQ(std::abs(v.getPosition().y()), 0.5);
        // The left edge samples u 0, the bottom edge (y low) the last image row, v 1.
        EXPECT_EQ(v.getCoord().x(), v.getPosition().x() < 0 ? 0.0 : 1.0);
        EXPECT_EQ(v.getCoord().y(), v.getPosition().y() < 0 ? 1.0 : 0.0);
    }
    // Three strips of eight: 0-7 is the bottom band, 8-15 the top band. The middle band adds no
    // vertices; it pairs the upper row of the bottom band (1, 3, 5, 7) with the lower row of the
    // top band (8, 10, 12, 14).
    const std::vector<unsigned int> indices = {0, 1, 2, 3, 4,  5, 6,  7,  8, 9,  10, 11,
                                               12, 13, 14, 15, 1, 8, 3, 10, 5, 12, 7, 14};
    EXPECT_EQ(p.getVertexIndices(), indices);
    EXPECT_EQ(p.getStrides(), (Strides{8, 8, 8}));
}

TEST(NineSlice, StretchVerticesFollowLinesAndCoordinates)
{
    // Cell (10, 20, 30, 40) in a 100 x 200 texture; margins left 5, top 6, right 7, bottom 8.
    const KvNines nines =
        build(QRectF(10, 20, 30, 40), QSizeF(100, 200), QMargins(5, 6, 7, 8), QSizeF(100, 50), 0);
    // Margins keep their pixel size: X1 = -50 + 5 and X2 = 50 - 7. As y points up, Y1 uses the
    // bottom margin, -25 + 8 = -17, and Y2 the top one, 25 - 6 = 19.
    const double X[4] = {-50, -45, 43, 50};
    const double Y[4] = {-25, -17, 19, 25};
    const double U[4] = {0.10, 0.15, 0.33, 0.40};
    // Image rows count downwards, so V runs from the cell's bottom, (20 + 40) / 200 = 0.30, to its
    // top, 20 / 200 = 0.10. The inner rows are (60 - 8) / 200 and (20 + 6) / 200.
    const double V[4] = {0.30, 0.26, 0.13, 0.10};
    const KvPolygon& p = *nines.getPolygon();
    ASSERT_EQ(p.getVertexCount(), 16);
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE(n);
        // Vertices go column by column, lower row first: n = 5 is column 2, row 1, at (43, -17),
        // and its partner 13 is at (43, 25).
        const int xi = n / 2;
        expectVertex(p.getVertices()[n], X[xi], Y[n % 2], U[xi], V[n % 2]);
        expectVertex(p.getVertices()[8 + n], X[xi], Y[2 + n % 2], U[xi], V[2 + n % 2]);
    }
}

TEST(NineSlice, RebuildsOnlyAfterARealChange)
{
    KvNines nines;
    EXPECT_TRUE(nines.update());
    EXPECT_FALSE(nines.update());

    // Equal again, or within rounding noise: nothing to rebuild.
    nines.setSize(QSizeF(1, 1));
    // These differences lie below the tolerance, so the setters must not mark the geometry as
    // changed.
    nines.setSize(QSizeF(1 + 1e-13, 1));
    nines.setCoord(QRectF(0, 1e-13, 1, 1)); // against an exact 0: absolute tolerance 1e-12
    nines.setRegion(QRectF(0, 0, 1, 1 - 1e-13));
    nines.setMargin(QMargins());
    nines.setFillMode(0);
    EXPECT_FALSE(nines.update());

    struct Change {
        const char* what;
        void (*apply)(KvNines&);
    };
    const Change changes[] = {
        {"size", [](KvNines& n) { n.setSize(QSizeF(1 + 1e-9, 1)); }},
        {"coord near 0", [](KvNines& n) { n.setCoord(QRectF(1e-11, 0, 1, 1)); }},
        {"region", [](KvNines& n) { n.setRegion(QRectF(0, 0, 2, 1)); }},
        {"margin", [](KvNines& n) { n.setMargin(QMargins(0, 0, 0, 1)); }},
        {"fill mode", [](KvNines& n) { n.setFillMode(1); }},
    };
    // The changes pile up on one object. The second update must return false, or a leftover mark
    // would let the next case pass without its own change.
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply(nines);
        EXPECT_TRUE(nines.update());
        EXPECT_FALSE(nines.update());
    }
}

// The safe margins are limited by the cell, not by the target size, which stays at its default
// here. The excess over the cell is cut to whole pixels and split, with the odd pixel taken from
// the right or bottom. After truncation the pair may still exceed a fractional cell: 6 + 5 against
// 10.5.
TEST(NineSlice, SafeMarginsFitTheCell)
{
    struct Case {
        double width, height;
        QMargins margin; // left, top, right, bottom
        int left, top, right, bottom;
    };
    const Case cases[] = {
        // Excess 5: the left margin gives up 2, the right 3.
        {10, 100, QMargins(8, 0, 7, 0), 6, 0, 4, 0},
        // Excess 2 vertically: top 5 -> 4, bottom 6 -> 5.
        {100, 9, QMargins(0, 5, 0, 6), 0, 4, 0, 5},
        // An excess of 0.5 truncates to none.
        {10.5, 100, QMargins(6, 0, 5, 0), 6, 0, 5, 0},
        {10, 10, QMargins(8, 8, 8, 8), 5, 5, 5, 5},
        {30, 30, QMargins(10, 10, 10, 10), 10, 10, 10, 10},
        {10, 10, QMargins(0, 0, 0, 0), 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        KvNines nines;
        nines.setCoord(QRectF(0, 0, c.width, c.height));
        nines.setMargin(c.margin);
        nines.update();
        EXPECT_EQ(nines.safeLeft(), c.left);
        EXPECT_EQ(nines.safeTop(), c.top);
        EXPECT_EQ(nines.safeRight(), c.right);
        EXPECT_EQ(nines.safeBottom(), c.bottom);
    }
}

// The margins fit the 30-pixel cell, so they stay unreduced although the target is only 10 wide.
// X2 then lies left of X1 and Y2 below Y1, and the vertex count does not change.
TEST(NineSlice, StretchBelowTheMarginsFoldsTheMiddle)
{
    const KvNines nines =
        build(QRectF(0, 0, 30, 30), QSizeF(64, 64), QMargins(8, 8, 7, 7), QSizeF(10, 10), 0);
    const KvPolygon& p = *nines.getPolygon();
    ASSERT_EQ(p.getVertexCount(), 16);
    EXPECT_FLOAT_EQ(p.getVertices()[2].getPosition().x(), 3);  // X1 = 8 - 5
    EXPECT_FLOAT_EQ(p.getVertices()[4].getPosition().x(), -2); // X2 = 5 - 7
    EXPECT_FLOAT_EQ(p.getVertices()[1].getPosition().y(), 2);  // Y1 = 7 - 5
    EXPECT_FLOAT_EQ(p.getVertices()[8].getPosition().y(), -3); // Y2 = 5 - 8
}

TEST(NineSlice, TileModeCutsTheLastTile)
{
    const KvNines nines =
        build(QRectF(0, 0, 30, 30), QSizeF(64, 64), QMargins(10, 10, 10, 10), QSizeF(55, 30), 1);
    const KvPolygon& p = *nines.getPolygon();
    EXPECT_EQ(p.getVertexOrder(), KvPolygon::VERTEX_ORDER_STRIPS);
    // The centre is 35 wide and tiles are 10, so 4 columns by 1 row. Tiles have four vertices of
    // their own: centre 16, left and right 4 each, bottom and top 16 each, corners 16, in that
    // order, making 72.
    ASSERT_EQ(p.getVertexCount(), 72);
    EXPECT_EQ(p.getStrides(), (Strides{16, 4, 4, 16, 16, 4, 4, 4, 4}));
    std::vector<unsigned int> all(72);
    std::iota(all.begin(), all.end(), 0u);
    EXPECT_EQ(p.getVertexIndices(), all);

    // Centre row: four tiles from X1 = -17.5, the fourth cut at X2 = 17.5.
    const std::vector<KvVertex>& v = p.getVertices();
    // The fourth tile starts at -17.5 + 30 = 12.5 and has 5 of its 10 pixels left, so its u stops
    // at (10 + 5) / 64 instead of being squeezed to u2.
    const double u1 = 10.0 / 64, u2 = 20.0 / 64, cut = 15.0 / 64;
    const double v1 = 20.0 / 64, v2 = 10.0 / 64;
    expectVertex(v[0], -17.5, -5, u1, v1);
    expectVertex(v[1], -17.5, 5, u1, v2);
    expectVertex(v[2], -7.5, -5, u2, v1);
    expectVertex(v[3], -7.5, 5, u2, v2);
    expectVertex(v[12], 12.5, -5, u1, v1);
    expectVertex(v[15], 17.5, 5, cut, v2);
    // Left edge (X0..X1, rows first), then the bottom edge's cut tile and the corners.
    expectVertex(v[16], -27.5, -5, 0, v1);
    expectVertex(v[17], -17.5, -5, u1, v1);
    expectVertex(v[18], -27.5, 5, 0, v2);
    expectVertex(v[24 + 14], 17.5, -15, cut, 30.0 / 64);
    expectVertex(v[56], -27.5, -15, 0, 30.0 / 64);  // bottom-left corner
    expectVertex(v[71], 27.5, 15, 30.0 / 64, 0);    // top-right corner
}

TEST(NineSlice, TileModeCutsTheLastRowAtItsBottomPart)
{
    // Y1 = -12.5, Y2 = 12.5: rows of 10 at -12.5, -2.5 and 7.5, the last cut at 12.5.
    const KvNines nines =
        build(QRectF(0, 0, 30, 30), QSizeF(64, 64), QMargins(10, 10, 10, 10), QSizeF(30, 45), 1);
    const KvPolygon& p = *nines.getPolygon();
    // The centre gives one strip per row, here three of one tile. The side edges are one strip
    // each over all three rows, 3 * 4 = 12; bottom, top and the corners take 4 each.
    EXPECT_EQ(p.getStrides(), (Strides{4, 4, 4, 12, 12, 4, 4, 4, 4, 4, 4}));
    const KvVertex& bottom = p.getVertices()[8];
    const KvVertex& top = p.getVertices()[9];
    expectVertex(bottom, -5, 7.5, 10.0 / 64, 20.0 / 64);
    // Only 5 of the row's 10 pixels remain. Cutting keeps the lower part of the tile image, so v
    // runs from 20/64 up to 15/64, not to 10/64.
    expectVertex(top, -5, 12.5, 10.0 / 64, 15.0 / 64);
    expectConsistent(p);
}

TEST(NineSlice, TileModeBelowTheMarginsKeepsOnlyCorners)
{
    const KvNines nines =
        build(QRectF(0, 0, 30, 30), QSizeF(64, 64), QMargins(10, 10, 10, 10), QSizeF(15, 15), 1);
    const KvPolygon& p = *nines.getPolygon();
    // X1 = -7.5 + 10 = 2.5 lies past X2 = -2.5, so there is nothing to tile. The centre adds no
    // strides at all, while the four edges keep theirs with length 0.
    EXPECT_EQ(p.getStrides(), (Strides{0, 0, 0, 0, 4, 4, 4, 4}));
    EXPECT_EQ(p.getVertexCount(), 16);
    expectConsistent(p);
}

TEST(NineSlice, TileModeWithoutASourceCentreBuildsNoTiles)
{
    // Margins eat the whole cell: the tile size is 0.
    const KvNines nines =
        build(QRectF(0, 0, 20, 20), QSizeF(64, 64), QMargins(10, 10, 10, 10), QSizeF(100, 100), 1);
    // The target has an 80-pixel middle, but 20 - 10 - 10 leaves no source pixels to repeat, so
    // the result is the same corners-only layout.
    EXPECT_EQ(nines.getPolygon()->getStrides(), (Strides{0, 0, 0, 0, 4, 4, 4, 4}));
}

TEST(NineSlice, TileCountsStayWithinSixteenBitIndices)
{
    // A one-pixel centre: 126 x 126 tiles give exactly 65536 vertices, one more column
    // and row would not be addressable.
    const KvNines fits =
        build(QRectF(0, 0, 3, 3), QSizeF(3, 3), QMargins(1, 1, 1, 1), QSizeF(128, 128), 1);
    // With n tiles each way the total is 4 * (n + 2) * (n + 2): n = 126 gives 4 * 128 * 128 =
    // 65536, whose highest index is 65535. n = 127 gives 66564, and the tiles are then dropped
    // altogether, leaving the corners.
    EXPECT_EQ(fits.getPolygon()->getVertexCount(), KvNines::kMaxVertices);
    expectConsistent(*fits.getPolygon());

    const KvNines tooMany =
        build(QRectF(0, 0, 3, 3), QSizeF(3, 3), QMargins(1, 1, 1, 1), QSizeF(129, 129), 1);
    EXPECT_EQ(tooMany.getPolygon()->getVertexCount(), 16);
    EXPECT_EQ(tooMany.getPolygon()->getStrides(), (Strides{0, 0, 0, 0, 4, 4, 4, 4}));

    // A tile count near 1e30 does not fit an integer, so the limit has to hold for such sizes too.
    const KvNines huge =
        build(QRectF(0, 0, 3, 3), QSizeF(3, 3), QMargins(1, 1, 1, 1), QSizeF(1e30, 1e30), 1);
    EXPECT_EQ(huge.getPolygon()->getVertexCount(), 16);
}

TEST(NineSlice, UnknownFillModeBuildsNothing)
{
    const KvNines nines =
        build(QRectF(0, 0, 30, 30), QSizeF(64, 64), QMargins(10, 10, 10, 10), QSizeF(55, 30), 2);
    EXPECT_EQ(nines.getPolygon()->getVertexCount(), 0);
    EXPECT_EQ(nines.getPolygon()->getVertexIndexCount(), 0);
    EXPECT_EQ(nines.getPolygon()->getStrideCount(), 0);
    // An unknown mode still counts as a completed update: the polygon is empty but its order is
    // STRIPS, unlike that of an object never updated.
    EXPECT_EQ(nines.getPolygon()->getVertexOrder(), KvPolygon::VERTEX_ORDER_STRIPS);
}

TEST(NineSlice, AssignmentCopiesSettingsAndGeometry)
{
    const KvNines source =
        build(QRectF(0, 0, 30, 30), QSizeF(64, 64), QMargins(10, 10, 10, 10), QSizeF(55, 30), 1);
    KvNines copy;
    // Assigning to an existing object exercises operator=, not the copy constructor. The
    // up-to-date state comes along, so no rebuild is due, but the serial number is not taken over.
    copy = source;
    EXPECT_FALSE(copy.update());
    EXPECT_EQ(copy.getPolygon()->getVertexCount(), 72);
    EXPECT_EQ(copy.getMargin(), QMargins(10, 10, 10, 10));
    EXPECT_NE(copy.serialNumber(), source.serialNumber());
}

TEST(NineSlice, ByteFormRoundTrips)
{
    KvNines source;
    source.setCoord(QRectF(1.25, 2.5, 30.75, 40.125));
    source.setRegion(QRectF(0, 0, 256, 512));
    source.setMargin(QMargins(5, -6, 7, 8));
    source.setFillMode(1);
    source.setSize(QSizeF(123.456, 78.9));
    source.update();

    ASSERT_EQ(source.GetSize(), 100);
    // The non-zero fill keeps a field that was never written from passing as a zero.
    std::vector<unsigned char> bytes(100, 0xEE);
    ASSERT_EQ(source.EncodeData(bytes.data()), 100);
    // The second argument only supplies the type to read. memcpy is needed because the doubles at
    // 84 and 92 are not 8-byte aligned.
    auto at = [&](int offset, auto value) {
        std::memcpy(&value, bytes.data() + offset, sizeof(value));
        return value;
    };
    EXPECT_EQ(at(0, 0.0), 1.25);
    // Layout: cell as four doubles from 0, region from 32 (so 48 is its width), four 32-bit
    // margins from 64, fill mode at 80, size at 84 and 92. The margin of -6 is stored as set, not
    // in its reduced form.
    EXPECT_EQ(at(48, 0.0), 256.0);
    EXPECT_EQ(at(64, int32_t()), 5);
    EXPECT_EQ(at(68, int32_t()), -6);
    EXPECT_EQ(at(80, int32_t()), 1);
    EXPECT_EQ(at(84, 0.0), 123.456);
    EXPECT_EQ(at(92, 0.0), 78.9);

    KvNines read;
    // Clears the initial pending state, so the later true result comes from decoding.
    read.update();
    ASSERT_EQ(read.DecodeData(bytes.data(), 100), 100);
    EXPECT_EQ(read.getCoord(), source.getCoord());
    EXPECT_EQ(read.getRegion(), source.getRegion());
    EXPECT_EQ(read.getMargin(), source.getMargin());
    EXPECT_EQ(read.getFillMode(), 1);
    // QSizeF compares fuzzily, so the two doubles are checked one by one for an exact round trip.
    EXPECT_EQ(read.getSize().width(), 123.456);
    EXPECT_EQ(read.getSize().height(), 78.9);
    EXPECT_TRUE(read.update());

    // Decoding marks the geometry for rebuilding even when nothing differs.
    ASSERT_EQ(read.DecodeData(bytes.data(), 100), 100);
    EXPECT_TRUE(read.update());
}

TEST(NineSlice, ShortOrHostileBytes)
{
    KvNines source;
    std::vector<unsigned char> bytes(100);
    source.EncodeData(bytes.data());

    KvNines read;
    // Mode 2 differs from the encoded default of 0, so a partial decode would show. One byte too
    // few must give -1 and leave both the settings and the up-to-date state alone.
    read.setFillMode(2);
    read.update();
    EXPECT_EQ(read.DecodeData(bytes.data(), 99), -1);
    EXPECT_EQ(read.getFillMode(), 2);
    EXPECT_FALSE(read.update());

    // Extreme margins and a cell of no finite size: built without overflow.
    const int32_t big = std::numeric_limits<int32_t>::max();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Offset 16 is the cell's width. NaN makes ordered comparisons false, and two margins of the
    // largest 32-bit value no longer add up within 32 bits.
    std::memcpy(bytes.data() + 16, &nan, 8);
    for (int offset : {64, 68, 72, 76})
        std::memcpy(bytes.data() + offset, &big, 4);
    const int32_t tile = 1;
    std::memcpy(bytes.data() + 80, &tile, 4);
    // Extreme values are accepted by decoding; it is update() that must still produce matching
    // strides, valid indices and at most kMaxVertices vertices.
    ASSERT_EQ(read.DecodeData(bytes.data(), 100), 100);
    EXPECT_TRUE(read.update());
    expectConsistent(*read.getPolygon());
    EXPECT_LE(read.getPolygon()->getVertexCount(), KvNines::kMaxVertices);
}

} // namespace

#pragma once
// Nine-slice geometry: from the cell's rectangle in its texture, four margins and the drawn
// size, a polygon whose corner cells keep their pixel size while the edge cells and the
// centre stretch or tile. Playback sets the rectangles and size every frame, so the lines
// and texture coordinates are cached and the polygon is rebuilt only after a change.

#include "model/clipboard/clipboardobject.h"
#include "model/geometry/polygon.h"

#include <QMargins>
#include <QRectF>
#include <QSizeF>

class KvNines : public KvClipboardObject {
public:
    enum FillMode : int {
        FILL_STRETCH = 0,
        FILL_TILE = 1,
    };
    // Bytes of the clipboard form.
    static constexpr int kDataSize = 100;
    // The most vertices a polygon may have: drawing hands its indices over as 16-bit values.
    static constexpr int kMaxVertices = 65536;

    KvNines();

    // Rectangles and size change the geometry only when they differ beyond rounding noise.
    void setCoord(const QRectF& coord);
    void setRegion(const QRectF& region);
    void setSize(const QSizeF& size);
    void setMargin(const QMargins& margin);
    // 0 stretches, 1 tiles; any other mode builds an empty polygon.
    void setFillMode(int mode);

    QRectF getCoord() const { return m_coord; }
    QRectF getRegion() const { return m_region; }
    QMargins getMargin() const { return m_margin; }
    int getFillMode() const { return m_fillMode; }
    QSizeF getSize() const { return m_size; }

    // Rebuilds the polygon when a setting changed since the last rebuild; true when it did.
    bool update();
    const KvPolygon* getPolygon() const { return &m_polygon; }

    int GetSize() const override;
    int EncodeData(void* dst) const override;
    // Always leaves the geometry to be rebuilt.
    int DecodeData(const void* src, int size) override;

    // Clears the polygon and builds it from the derived values; always true.
    virtual bool createPolygon();

    void updateSafeMargin();
    void updatePoints();
    bool createStretchPolygon();
    bool createTilePolygon();
    // C centre, L and R the left and right columns, T the band of the bottom margin (y low)
    // and B that of the top margin (y high).
    bool createTilePolygonCC();
    bool createTilePolygonLC();
    bool createTilePolygonRC();
    bool createTilePolygonCT();
    bool createTilePolygonCB();
    bool createTilePolygonLT();
    bool createTilePolygonRT();
    bool createTilePolygonLB();
    bool createTilePolygonRB();

    // The margins as fitted into the cell, after update.
    int safeLeft() const { return m_safeLeft; }
    int safeTop() const { return m_safeTop; }
    int safeRight() const { return m_safeRight; }
    int safeBottom() const { return m_safeBottom; }

private:
    struct TileCounts {
        int cols = 0;
        int rows = 0;
    };
    TileCounts tileCounts() const;
    float tileWidth() const;
    float tileHeight() const;
    // Tile i of the centre column run: its x span and its right u (the last tile is cut).
    void columnTile(int i, float& left, float& right, float& uRight) const;
    void rowTile(int t, float& bottom, float& top, float& vTop) const;
    void addQuad(float x0, float u0, float x1, float u1, float y0, float v0, float y1, float v1,
                 bool yFirst);
    void addIndicesFrom(int base);
    // One strip each: the edge column from line xi, the edge row from line yi (tiled along
    // the centre), the corner cell from lines xi and yi.
    bool addSideColumn(int xi);
    bool addSideRow(int yi);
    bool addCorner(int xi, int yi);

    QRectF m_coord{0, 0, 1, 1};
    QRectF m_region{0, 0, 1, 1};
    QMargins m_margin;
    int m_fillMode = FILL_STRETCH;
    QSizeF m_size{1, 1};
    bool m_dirty = true;
    int m_safeLeft = 0;
    int m_safeTop = 0;
    int m_safeRight = 0;
    int m_safeBottom = 0;
    float m_halfWidth = 0;
    float m_halfHeight = 0;
    float m_x[4] = {};
    float m_y[4] = {};
    float m_u[4] = {};
    float m_v[4] = {};
    KvPolygon m_polygon;
};

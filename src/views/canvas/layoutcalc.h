#pragma once
// Pure geometry of the canvas: the bone shape, corner points through a matrix, texture
// coordinates and the axis-aligned bounds of points.

#include "foundation/values/vector.h"

class QImage;

class LayoutCalc {
public:
    // Tip, upper shoulder, lower shoulder, base; (x, y, z) each.
    static void makeBoneShape(float length, float* out12);
    // Four points of the quad order (top left, top right, bottom left, bottom right) through
    // the column-major matrix, in polygon order: 0, 1, 3, 2.
    static void CalcPartsVertexLayoutPos(const float* matrix, const float* vertices12,
                                         KvVector2* out4);
    static void CalcUVS(KvVector2& uv0, KvVector2& uv1, QImage* image, KvVector2 position,
                        KvVector2 size);
    // Any output may be null; nothing is written for no points.
    static void CalcBoundAABB(const KvVector2* points, int count, KvVector2* rect4,
                              KvVector2* centre, KvVector2* size);
};

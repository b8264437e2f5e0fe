/*
 * Turns nine-slice and shape polygons into client-side vertex arrays and draws them with
 * fixed-function OpenGL. Both drawers give up early on fewer than three vertices or a zero side,
 * then ask KvCornerWeights for each vertex's share of the four corners and let blend mix the
 * corner colours with it. The shape drawer uses the same weights to bend positions by the offsets
 * last given to setSkew.
 */
#include <GL/glew.h>

#include "playback/opengl/polygondrawer.h"

#include "model/geometry/nines.h"
#include "model/geometry/polygon.h"
#include "model/geometry/shape.h"

#include <cstdint>
#include <vector>

// The weights sum to 1. In a 100 by 50 rectangle, (-25, 25) gives left 0.75 and top 1, so out is
// 0.75, 0.25, 0, 0. A point outside the rectangle gets negative weights; on false, out is left
// unwritten.
bool KvCornerWeights(float w, float h, float x, float y, float out[4])
{
    if (w == 0 || h == 0)
        return false;
    const float left = (w / 2 - x) / w;
    const float top = (y + h / 2) / h;
    out[0] = left * top;
    out[1] = (1 - left) * top;
    out[2] = left * (1 - top);
    out[3] = (1 - left) * (1 - top);
    return true;
}

namespace {
void blend(const float weights[4], const float* colors, float* out)
{
    for (int c = 0; c < 4; ++c)
        out[c] = weights[0] * colors[c] + weights[1] * colors[4 + c] +
                 weights[2] * colors[8 + c] + weights[3] * colors[12 + c];
}
} // namespace

bool KvOpenGLNinesDrawer::execute(const KvNines& nines, const float* /*unused*/,
                                  const float* colors)
{
    const KvPolygon& polygon = *nines.getPolygon();
    if (polygon.getVertexCount() < 3)
        return true;
    const float w = static_cast<float>(nines.getSize().width());
    const float h = static_cast<float>(nines.getSize().height());
    if (w == 0 || h == 0)
        return true;
    const size_t n = polygon.getVertices().size();
    std::vector<float> positions(n * 3), coords(n * 2), vertexColors(n * 4);
    for (size_t i = 0; i < n; ++i) {
        const KvVertex& v = polygon.getVertices()[i];
        const float x = static_cast<float>(v.getPosition().x());
        const float y = static_cast<float>(v.getPosition().y());
        positions[i * 3] = x;
        positions[i * 3 + 1] = y;
        positions[i * 3 + 2] = 0;
        coords[i * 2] = static_cast<float>(v.getCoord().x());
        coords[i * 2 + 1] = static_cast<float>(v.getCoord().y());
        float weights[4];
        // The result can be ignored because zero sides returned above.
        KvCornerWeights(w, h, x, y, weights);
        blend(weights, colors, &vertexColors[i * 4]);
    }
    // The element type must match the GL_UNSIGNED_SHORT passed to glDrawElements.
    std::vector<uint16_t> indices;
    indices.reserve(polygon.getVertexIndices().size());
    for (unsigned index : polygon.getVertexIndices())
        indices.push_back(static_cast<uint16_t>(index & 0xFFFF));

    // OpenGL keeps only these addresses and reads the data when drawing, so the vectors must live
    // until the last draw call.
    glVertexPointer(3, GL_FLOAT, 0, positions.data());
    glTexCoordPointer(2, GL_FLOAT, 0, coords.data());
    glColorPointer(4, GL_FLOAT, 0, vertexColors.data());
    size_t start = 0;
    for (unsigned stride : polygon.getStrides()) {
        // Each stride is the index count of one strip. With 6 indices and strides 4 and 4, the
        // first strip is drawn and the second, which would end at 8, stops the loop.
        if (start + stride > indices.size())
            break;
        glDrawElements(GL_TRIANGLE_STRIP, static_cast<GLsizei>(stride), GL_UNSIGNED_SHORT,
                       indices.data() + start);
        start += stride;
    }
    return true;
}

void KvOpenGLShapeDrawer::setSkew(const QPointF& leftTop, const QPointF& rightTop,
                                  const QPointF& leftBottom, const QPointF& rightBottom)
{
    // Same corner order as the weights, which execute relies on. The offsets persist across draws
    // until set again.
    skew_[0] = leftTop;
    skew_[1] = rightTop;
    skew_[2] = leftBottom;
    skew_[3] = rightBottom;
}

bool KvOpenGLShapeDrawer::execute(const KvShape& shape, const float* /*unused*/,
                                  const float* colors)
{
    const KvPolygon& polygon = *shape.getPolygon();
    if (polygon.getVertexCount() < 3)
        return true;
    const float w = static_cast<float>(shape.getSize().width());
    const float h = static_cast<float>(shape.getSize().height());
    if (w == 0 || h == 0)
        return true;
    const size_t n = polygon.getVertices().size();
    std::vector<float> positions(n * 3), vertexColors(n * 4);
    for (size_t i = 0; i < n; ++i) {
        const QPointF& p = polygon.getVertices()[i].getPosition();
        const float x = static_cast<float>(p.x()), y = static_cast<float>(p.y());
        float weights[4];
        KvCornerWeights(w, h, x, y, weights);
        // With only the left-top offset set, to (8, 0), that corner moves by 8 and the centre,
        // weighing 0.25, by 2. Colours follow the unbent position.
        float dx = 0, dy = 0;
        for (int c = 0; c < 4; ++c) {
            dx += weights[c] * static_cast<float>(skew_[c].x());
            dy += weights[c] * static_cast<float>(skew_[c].y());
        }
        positions[i * 3] = x + dx;
        positions[i * 3 + 1] = y + dy;
        positions[i * 3 + 2] = 0;
        blend(weights, colors, &vertexColors[i * 4]);
    }
    glDisable(GL_TEXTURE_2D);
    glColorPointer(4, GL_FLOAT, 0, vertexColors.data());
    glVertexPointer(3, GL_FLOAT, 0, positions.data());
    // The fan pivots on the first vertex and takes vertices in stored order, ignoring the
    // polygon's indices and strides.
    glDrawArrays(GL_TRIANGLE_FAN, 0, static_cast<GLsizei>(n));
    return true;
}

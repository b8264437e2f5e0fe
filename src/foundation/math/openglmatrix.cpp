/*
 * Fills, combines, inverts and applies 4x4 part transforms, and tests points against polygons. The
 * rotation and scale setters overwrite all 16 elements, so nothing has to be cleared before them,
 * and multiply then chains the results. Since the translation sits in m[12] to m[14], the
 * transform methods read the array by columns, while the product and the inverse walk it by rows.
 */
#include "foundation/math/openglmatrix.h"

#include "foundation/values/vector.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace {

void sinCos(float angle, float& s, float& c)
{
    s = std::sin(angle);
    c = std::cos(angle);
}

// The given elements, all others 0.
void setOnly(float* m, std::initializer_list<std::pair<int, float>> elements)
{
    std::memset(m, 0, 16 * sizeof(float));
    for (const auto& [index, value] : elements)
        m[index] = value;
}

} // namespace

KvOpenGLMatrix::~KvOpenGLMatrix() = default;

void KvOpenGLMatrix::identityMatrix()
{
    std::memset(m, 0, sizeof m);
    m[0] = m[5] = m[10] = m[15] = 1;
}

void KvOpenGLMatrix::pushMatrix(const float* src) { std::memcpy(m, src, sizeof m); }

void KvOpenGLMatrix::popMatrix(float* dst) const { std::memcpy(dst, m, sizeof m); }

void KvOpenGLMatrix::Matrix4RotationX(float angle)
{
    float s, c;
    sinCos(angle, s, c);
    setOnly(m, {{0, 1}, {5, c}, {6, s}, {9, -s}, {10, c}, {15, 1}});
}

void KvOpenGLMatrix::Matrix4RotationY(float angle)
{
    float s, c;
    sinCos(angle, s, c);
    setOnly(m, {{0, c}, {2, -s}, {5, 1}, {8, s}, {10, c}, {15, 1}});
}

void KvOpenGLMatrix::Matrix4RotationZ(float angle)
{
    float s, c;
    sinCos(angle, s, c);
    setOnly(m, {{0, c}, {1, s}, {4, -s}, {5, c}, {10, 1}, {15, 1}});
}

void KvOpenGLMatrix::setScaleMatrix(float x, float y, float z)
{
    setOnly(m, {{0, x}, {5, y}, {10, z}, {15, 1}});
}

void KvOpenGLMatrix::setTranslationMatrix(float x, float y, float z)
{
    identityMatrix();
    m[12] = x;
    m[13] = y;
    m[14] = z;
}

void KvOpenGLMatrix::multiply(const KvOpenGLMatrix& a, const KvOpenGLMatrix& b)
{
    // Each output element needs a whole row of a and column of b, so writing straight into m would
    // spoil an argument that is this matrix.
    float product[16];
    multiplyMatrix(a.m, b.m, product);
    std::memcpy(m, product, sizeof m);
}

// Row by column on the arrays as stored, which for column-major data is b x a. With a scaling by 2
// and b moving x by 5, out[0] is 2 and out[12] is 5, so x = 1 becomes 7.
void multiplyMatrix(const float* a, const float* b, float* out)
{
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[4 * i + k] * b[4 * k + j];
            out[4 * i + j] = sum;
        }
    }
}

void KvOpenGLMatrix::inverseMatrix()
{
    // Elements too small to divide by safely are raised to 0.00001, keeping their sign.
    for (float& e : m) {
        // Exact zeros stay zero; 1e-13 becomes 0.00001.
        const double magnitude = std::fabs(static_cast<double>(e));
        if (magnitude > 0 && magnitude < 1e-12)
            e = e < 0 ? -0.00001f : 0.00001f;
    }
    // Reading the columns as rows is harmless, since the inverse of a transpose is the transpose
    // of the inverse. The work is done in double and rounded to float once at the end.
    double a[4][4], inv[4][4];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            a[r][c] = m[4 * r + c];
            inv[r][c] = r == c ? 1 : 0;
        }
    }
    // Gauss-Jordan with the pivots on the diagonal, no exchange of lines.
    for (int p = 0; p < 4; ++p) {
        const double pivot = a[p][p];
        // The elimination works on local copies, so stopping here leaves m unwritten.
        if (pivot == 0)
            return;
        for (int c = 0; c < 4; ++c) {
            a[p][c] /= pivot;
            inv[p][c] /= pivot;
        }
        for (int r = 0; r < 4; ++r) {
            if (r == p)
                continue;
            // Kept aside because the loop below changes a[r][p] to 0 at its first steps.
            const double f = a[r][p];
            for (int c = 0; c < 4; ++c) {
                a[r][c] -= a[p][c] * f;
                inv[r][c] -= inv[p][c] * f;
            }
        }
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[4 * r + c] = static_cast<float>(inv[r][c]);
}

void KvOpenGLMatrix::TransformVector3(const KvVector3& in, KvVector3& out) const
{
    // Copied first, so that writing out.x cannot alter the input when both are one vector.
    const float x = in.x, y = in.y, z = in.z;
    out.x = m[0] * x + m[4] * y + m[8] * z + m[12];
    out.y = m[1] * x + m[5] * y + m[9] * z + m[13];
    out.z = m[2] * x + m[6] * y + m[10] * z + m[14];
}

void KvOpenGLMatrix::TransformVector4(const KvVector4& in, KvVector4& out) const
{
    const float x = in.x, y = in.y, z = in.z, w = in.w;
    out.x = m[0] * x + m[4] * y + m[8] * z + m[12] * w;
    out.y = m[1] * x + m[5] * y + m[9] * z + m[13] * w;
    out.z = m[2] * x + m[6] * y + m[10] * z + m[14] * w;
    out.w = m[3] * x + m[7] * y + m[11] * z + m[15] * w;
}

bool IsPointInPolygon(const KvVector2& p, unsigned count, const KvVector2* vertices,
                      float* value)
{
    if (value)
        *value = 10000000.0f;
    if (count == 0)
        return false;
    int winding = 0;
    // The remainder brings the last edge back to vertex 0, so the polygon needs no repeated end
    // point.
    for (unsigned k = 1; k <= count; ++k) {
        const KvVector2& s = vertices[k - 1];
        const KvVector2& e = vertices[k % count];
        // A vertex level with p counts as above it, so a crossing at a shared vertex is not
        // counted twice. Edges that stay on one side, horizontal ones among them, are skipped,
        // which keeps e.y - s.y below from being 0.
        const bool sUp = s.y >= p.y;
        const bool eUp = e.y >= p.y;
        if (sUp == eUp)
            continue;
        bool crosses;
        const bool sRight = s.x >= p.x;
        const bool eRight = e.x >= p.x;
        if (sRight == eRight)
            crosses = sRight;
        else
            crosses = (p.y - s.y) * (e.x - s.x) / (e.y - s.y) + s.x >= p.x;
        // Counts edges to the right of p, upward +1 and downward -1. For the square (0,0), (2,0),
        // (2,2), (0,2) and p = (1,1), only the edge at x = 2 counts, giving 1: inside.
        if (crosses)
            winding += sUp ? -1 : 1;
    }
    return winding != 0;
}

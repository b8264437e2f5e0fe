/*
 * Implements the arithmetic, geometry and archive text of the float vectors, and three hit tests
 * in the plane. The local helpers dot, length and minus serve both the static methods and the free
 * tests. Angles are in radians, and functions that expect unit vectors do not normalise their
 * arguments. Results go to an output reference or into the object itself, so the order of reads
 * and writes matters where an output may also be an input.
 */
#include "foundation/values/vector.h"

#include "foundation/text/strings.h"
#include "foundation/values/point.h"
#include "foundation/values/valuetext.h"

#include <algorithm>
#include <cmath>

namespace {
float dot(const KvVector2& a, const KvVector2& b) { return a.x * b.x + a.y * b.y; }
float length(const KvVector2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }
KvVector2 minus(const KvVector2& a, const KvVector2& b) { return {a.x - b.x, a.y - b.y}; }
} // namespace

KvVector2::KvVector2(const KvPoint2& p) : x(static_cast<float>(p.x)), y(static_cast<float>(p.y))
{
}

std::string KvVector2::toString() const
{
    return dnlib::Format("x: %f y: %f ", static_cast<double>(x), static_cast<double>(y));
}

bool KvVector2::save(KvXmlOArchive& ar, unsigned) const
{
    // %g writes six significant digits, so 1234.5678 is stored as 1234.57 and reads back as that.
    kvvalue::saveText(ar, dnlib::Format("%g %g", static_cast<double>(x), static_cast<double>(y)));
    return true;
}

bool KvVector2::load(KvXmlIArchive& ar, unsigned)
{
    DnStringArray tokens = DnSplitString(kvvalue::loadText(ar), " ");
    // A token that does not convert stays in place, so y then tries the same token and keeps its
    // value too.
    kvvalue::readFloat(tokens, &x);
    kvvalue::readFloat(tokens, &y);
    return true;
}

KvVector2& KvVector2::operator+=(const KvVector2& v)
{
    x += v.x;
    y += v.y;
    return *this;
}

KvVector2& KvVector2::operator-=(const KvVector2& v)
{
    x -= v.x;
    y -= v.y;
    return *this;
}

KvVector2& KvVector2::operator*=(const KvVector2& v)
{
    // Multiplies component by component; this is not a dot product.
    x *= v.x;
    y *= v.y;
    return *this;
}

KvVector2& KvVector2::operator/=(const KvVector2& v)
{
    x /= v.x;
    y /= v.y;
    return *this;
}

KvVector2& KvVector2::operator*=(float s)
{
    x *= s;
    y *= s;
    return *this;
}

KvVector2& KvVector2::operator/=(float s)
{
    x /= s;
    y /= s;
    return *this;
}

void KvVector2::normalize(const KvVector2& src, KvVector2& dst)
{
    const float len = length(src);
    // Keeps 1 / len from dividing by zero. Very small vectors such as (1e-30, 0) end here as well,
    // because their squares underflow to 0.
    if (len == 0.0f) {
        dst.x = 0;
        dst.y = 0;
        return;
    }
    const float inv = 1.0f / len;
    dst.x = src.x * inv;
    dst.y = src.y * inv;
}

void KvVector2::negate(const KvVector2& src, KvVector2& dst)
{
    dst.x = -src.x;
    dst.y = -src.y;
}

float KvVector2::distance_sq(const KvVector2& a, const KvVector2& b)
{
    // Without the square root this is enough for comparing distances: (0, 0) and (3, 4) give 25,
    // where distance gives 5.
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

float KvVector2::distance(const KvVector2& a, const KvVector2& b)
{
    return std::sqrt(distance_sq(a, b));
}

float KvVector2::get_angle_unit(const KvVector2& a, const KvVector2& b)
{
    // Rounding can push the dot product of two unit vectors just past 1 or -1, where acos would
    // return NaN.
    return std::acos(std::clamp(dot(a, b), -1.0f, 1.0f));
}

float KvVector2::get_angle_360_unit(const KvVector2& a, const KvVector2& b)
{
    const float theta = get_angle_unit(a, b);
    // The sign of the cross product tells the side. For a = (1, 0) and b = (0, -1) theta is pi/2
    // and the cross product -1, so the result is 3pi/2. Opposite vectors give 0 here and keep pi.
    if (a.x * b.y - b.x * a.y < 0)
        return 6.2831855f - theta;
    return theta;
}

void KvVector2::reflect(const KvVector2& n, const KvVector2& v, KvVector2& out)
{
    const float d = 2.0f * dot(n, v);
    // Built in a temporary so that out may be the same object as n or v. For n = (0, 1) and v =
    // (1, -1), d is -2 and the result (1, 1).
    const KvVector2 r(v.x - d * n.x, v.y - d * n.y);
    out = r;
}

void KvVector2::rot_z(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Both results are computed from the old x and y before either is stored; writing x first
    // would spoil ny.
    const float nx = x * c - y * s;
    const float ny = x * s + y * c;
    x = nx;
    y = ny;
}

std::string KvVector3::toString() const
{
    return dnlib::Format("x: %f y: %f z: %f ", static_cast<double>(x), static_cast<double>(y),
                         static_cast<double>(z));
}

bool KvVector3::save(KvXmlOArchive& ar, unsigned) const
{
    kvvalue::saveText(ar, dnlib::Format("%g %g %g", static_cast<double>(x),
                                        static_cast<double>(y), static_cast<double>(z)));
    return true;
}

bool KvVector3::load(KvXmlIArchive& ar, unsigned)
{
    DnStringArray tokens = DnSplitString(kvvalue::loadText(ar), " ");
    kvvalue::readFloat(tokens, &x);
    kvvalue::readFloat(tokens, &y);
    kvvalue::readFloat(tokens, &z);
    return true;
}

bool KvIsPointOnLine(const KvVector2& p, const KvVector2& a, const KvVector2& b)
{
    const KvVector2 u = minus(b, a);
    const KvVector2 w = minus(p, a);
    const float lu = length(u);
    const float lw = length(w);
    // The dot product equals the product of the lengths only when w points the same way as u; lw
    // <= lu then excludes points beyond b. For a = (0, 0), b = (4, 0), p = (2, 0) this is 8 == 4 *
    // 2 and 2 <= 4. The comparison is exact, without a tolerance.
    return dot(u, w) == lu * lw && lw <= lu;
}

bool KvIsCircleOnLine(const KvVector2& c, int radius, const KvVector2& a, const KvVector2& b)
{
    const float r2 = static_cast<float>(radius) * static_cast<float>(radius);
    const KvVector2 u = minus(b, a);
    const KvVector2 ca = minus(c, a);
    // The centre lies behind a, so a is the nearest point of the segment. A segment of zero length
    // also returns here and does not reach the division by lu.
    if (dot(u, ca) <= 0)
        return r2 >= dot(ca, ca);
    const KvVector2 cb = minus(c, b);
    // The same test from the other end: past b, the nearest point is b.
    if (dot(KvVector2(-u.x, -u.y), cb) <= 0)
        return r2 >= dot(cb, cb);
    const float lu = length(u);
    const float along = dot(KvVector2(u.x / lu, u.y / lu), ca);
    // Pythagoras gives the squared distance to the line. For a = (0, 0), b = (10, 0), c = (5, 3)
    // and radius 3 it is 34 - 25 = 9, equal to r2, so touching counts.
    return r2 >= dot(ca, ca) - along * along;
}

bool KvIsInCircle(const KvVector2& p, float radius, const KvVector2& c)
{
    const float dx = p.x - c.x;
    const float dy = p.y - c.y;
    // A NaN difference counts as a distance of 10000000, which puts the point outside for any
    // radius up to that.
    const float d = (std::isnan(dx) || std::isnan(dy)) ? 10000000.0f : std::sqrt(dx * dx + dy * dy);
    return radius > d;
}

#pragma once
// Float vectors and the plane tests on them.

#include <string>

class KvXmlOArchive;
class KvXmlIArchive;
class KvPoint2;

class KvVector2 {
public:
    KvVector2() = default;
    KvVector2(float x_, float y_) : x(x_), y(y_) {}
    explicit KvVector2(const KvPoint2& p);

    // "x: 1.500000 y: 2.000000 "
    virtual std::string toString() const;
    virtual std::string describe() const { return toString(); }
    // The text "%g %g"; reading keeps fields for which no number is left.
    virtual bool save(KvXmlOArchive& ar, unsigned version) const;
    virtual bool load(KvXmlIArchive& ar, unsigned version);

    KvVector2& operator+=(const KvVector2& v);
    KvVector2& operator-=(const KvVector2& v);
    KvVector2& operator*=(const KvVector2& v);
    KvVector2& operator/=(const KvVector2& v);
    KvVector2& operator*=(float s);
    KvVector2& operator/=(float s);
    bool operator==(const KvVector2& o) const { return x == o.x && y == o.y; }

    // dst = src / |src|; a zero vector gives (0, 0). src and dst may be one vector.
    static void normalize(const KvVector2& src, KvVector2& dst);
    static void negate(const KvVector2& src, KvVector2& dst);
    static float distance_sq(const KvVector2& a, const KvVector2& b);
    static float distance(const KvVector2& a, const KvVector2& b);
    // Angle between two unit vectors, 0..pi.
    static float get_angle_unit(const KvVector2& a, const KvVector2& b);
    // The same measured counter-clockwise from a, 0..2pi.
    static float get_angle_360_unit(const KvVector2& a, const KvVector2& b);
    // out = v - 2 (n.v) n for the unit normal n.
    static void reflect(const KvVector2& n, const KvVector2& v, KvVector2& out);
    // Rotates in place by angle radians.
    void rot_z(float angle);

    float x = 0;
    float y = 0;
};

class KvVector3 {
public:
    KvVector3() = default;
    KvVector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    // "x: 1.000000 y: 2.000000 z: 3.000000 "
    virtual std::string toString() const;
    virtual std::string describe() const { return toString(); }
    // The text "%g %g %g".
    virtual bool save(KvXmlOArchive& ar, unsigned version) const;
    virtual bool load(KvXmlIArchive& ar, unsigned version);

    bool operator==(const KvVector3& o) const { return x == o.x && y == o.y && z == o.z; }

    float x = 0;
    float y = 0;
    float z = 0;
};

// A plain record of four floats.
struct KvVector4 {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;
};

// p lies on the segment a-b.
bool KvIsPointOnLine(const KvVector2& p, const KvVector2& a, const KvVector2& b);
// The circle of centre c touches or crosses the segment a-b.
bool KvIsCircleOnLine(const KvVector2& c, int radius, const KvVector2& a, const KvVector2& b);
// p lies strictly inside the circle of centre c.
bool KvIsInCircle(const KvVector2& p, float radius, const KvVector2& c);

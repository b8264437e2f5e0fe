/*
 * Builds row-vector transforms out of angles, quaternions and offsets, joins them by product and
 * applies them to vectors. The makers start from the identity that the Matrix constructor writes
 * and set just the elements they own, so their fourth column stays 0, 0, 0, 1. Rotations land in
 * the upper 3x3 and translations in the fourth row, which lets TransformNormal leave the
 * translation out and TransformCoord add it on top.
 */
#include "foundation/math/lnmath.h"

#include <cmath>

namespace ln {

float Vector3::length() const
{
    return std::sqrt(x * x + y * y + z * z);
}

void Vector3::normalize()
{
    const float len = length();
    // Dividing by a zero length would turn the components into NaN.
    if (len == 0)
        return;
    x /= len;
    y /= len;
    z /= len;
}

Quaternion Quaternion::MakeFromYawPitchRoll(float yaw, float pitch, float roll)
{
    // A quaternion holds half the turn: a yaw of pi/2 alone gives (0, 0.707, 0, 0.707).
    const float sy = std::sin(yaw * 0.5f), cy = std::cos(yaw * 0.5f);
    const float sp = std::sin(pitch * 0.5f), cp = std::cos(pitch * 0.5f);
    const float sr = std::sin(roll * 0.5f), cr = std::cos(roll * 0.5f);
    return Quaternion(cy * sp * cr + sy * cp * sr, sy * cp * cr - cy * sp * sr,
                      cy * cp * sr - sy * sp * cr, cy * cp * cr + sy * sp * sr);
}

Matrix::Matrix()
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m[i][j] = i == j ? 1.0f : 0.0f;
}

Matrix Matrix::operator*(const Matrix& b) const
{
    Matrix c;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += m[i][k] * b.m[k][j];
            c.m[i][j] = sum;
        }
    return c;
}

bool Matrix::operator==(const Matrix& o) const
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != o.m[i][j])
                return false;
    return true;
}

namespace {
// A turn in the plane of axes i and j, taking axis i towards axis j.
Matrix planeRotation(float angle, int i, int j)
{
    const float s = std::sin(angle), c = std::cos(angle);
    Matrix r;
    r.m[i][i] = c;
    r.m[i][j] = s;
    r.m[j][i] = -s;
    r.m[j][j] = c;
    return r;
}
} // namespace

Matrix MakeRotationX(float angle)
{
    return planeRotation(angle, 1, 2);
}

Matrix MakeRotationY(float angle)
{
    // Z before x, not x before z: this keeps the cyclic order of the other two, so a positive
    // angle turns the same way about each axis and agrees with MakeRotationQuaternion.
    return planeRotation(angle, 2, 0);
}

Matrix MakeRotationZ(float angle)
{
    return planeRotation(angle, 0, 1);
}

Matrix MakeRotationQuaternion(const Quaternion& q)
{
    // Expects a unit quaternion, as nothing here normalises it; another length would bring in
    // scale and skew.
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix r;
    r.m[0][0] = 1 - 2 * (yy + zz);
    r.m[0][1] = 2 * (xy + wz);
    r.m[0][2] = 2 * (xz - wy);
    r.m[1][0] = 2 * (xy - wz);
    r.m[1][1] = 1 - 2 * (xx + zz);
    r.m[1][2] = 2 * (yz + wx);
    r.m[2][0] = 2 * (xz + wy);
    r.m[2][1] = 2 * (yz - wx);
    r.m[2][2] = 1 - 2 * (xx + yy);
    return r;
}

Matrix MakeTranslation(const Vector3& v)
{
    Matrix r;
    r.m[3][0] = v.x;
    r.m[3][1] = v.y;
    r.m[3][2] = v.z;
    return r;
}

Vector3 TransformNormal(const Vector3& v, const Matrix& m)
{
    return Vector3(v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
                   v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
                   v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]);
}

Vector3 TransformCoord(const Vector3& v, const Matrix& m)
{
    Vector3 r = TransformNormal(v, m);
    r.x += m.m[3][0];
    r.y += m.m[3][1];
    r.z += m.m[3][2];
    const float w = v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + m.m[3][3];
    // Products of rotations and translations give w = 1 and skip the division; w = 0 has no finite
    // point, so the undivided sum is returned.
    if (w != 0 && w != 1) {
        r.x /= w;
        r.y /= w;
        r.z /= w;
    }
    return r;
}

} // namespace ln

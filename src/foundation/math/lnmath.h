#pragma once
// Row-vector 3D math for the joint solver: a point v is transformed as v x M, and A x B
// applies A first, then B. Element (i, j) is row i, column j, 0-based in m[i][j]; the
// translation is the fourth row.

namespace ln {

struct Vector3 {
    Vector3() = default;
    Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    float length() const;
    // A zero vector stays zero.
    void normalize();

    float x = 0;
    float y = 0;
    float z = 0;
};

struct Quaternion {
    Quaternion() = default;
    Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    // Roll about z first, then pitch about x, then yaw about y (radians).
    static Quaternion MakeFromYawPitchRoll(float yaw, float pitch, float roll);

    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;
};

struct Matrix {
    Matrix(); // identity

    Matrix operator*(const Matrix& b) const;
    bool operator==(const Matrix& o) const;
    Vector3 translation() const { return Vector3(m[3][0], m[3][1], m[3][2]); }

    float m[4][4];
};

Matrix MakeRotationX(float angle);
Matrix MakeRotationY(float angle);
Matrix MakeRotationZ(float angle);
Matrix MakeRotationQuaternion(const Quaternion& q);
Matrix MakeTranslation(const Vector3& v);
// v x M with w 0: the translation does not apply.
Vector3 TransformNormal(const Vector3& v, const Matrix& m);
// v x M with w 1, divided by the resulting w.
Vector3 TransformCoord(const Vector3& v, const Matrix& m);

} // namespace ln

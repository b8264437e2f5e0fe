#pragma once
// The 4x4 float matrix of part transforms, column-major as OpenGL takes it: the element
// in row i and column j is m[4j + i], the translation m[12], m[13], m[14]. A new matrix
// is not initialised; callers start with identityMatrix().

class KvVector2;
class KvVector3;
struct KvVector4;

class KvOpenGLMatrix {
public:
    virtual ~KvOpenGLMatrix();

    void identityMatrix();
    // Copies 16 floats in; there is no matrix stack.
    void pushMatrix(const float* src);
    void popMatrix(float* dst) const;
    void Matrix4RotationX(float angle);
    void Matrix4RotationY(float angle);
    void Matrix4RotationZ(float angle);
    void setScaleMatrix(float x, float y, float z);
    void setTranslationMatrix(float x, float y, float z);
    // The product b x a: a vector transformed by the result goes through a, then b.
    // Either argument may be this matrix.
    void multiply(const KvOpenGLMatrix& a, const KvOpenGLMatrix& b);
    // Leaves the matrix as it is (but for tiny elements) when it cannot be inverted.
    void inverseMatrix();
    // w taken as 1, no division; in and out may be the same vector.
    void TransformVector3(const KvVector3& in, KvVector3& out) const;
    void TransformVector4(const KvVector4& in, KvVector4& out) const;

    float m[16];
};

// The same product as KvOpenGLMatrix::multiply on bare arrays; out must be neither input.
void multiplyMatrix(const float* a, const float* b, float* out);

// Whether p lies inside the closed polygon, by a winding count. On an axis-aligned edge a
// point counts as outside where x or y is least, inside where it is greatest. value, when
// given, is set to 10,000,000.
bool IsPointInPolygon(const KvVector2& p, unsigned count, const KvVector2* vertices,
                      float* value);

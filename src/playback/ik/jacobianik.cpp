/*
 * Turns a tree of joints so that chosen effectors approach their x and y targets. SolveJacobian
 * reads the joint rotations into angles in radians; each step then measures the errors, fills the
 * Jacobian, adds its damped pseudo-inverse times the errors to the angles, and rebuilds rotations
 * and world matrices for the next step. Vectors are rows, so the left matrix of a product acts
 * first. Angles are stored by list position but read by joint index, so the two must agree.
 */
#include "playback/ik/jacobianik.h"

#include "playback/opengl/opengl.h"

#include <cmath>
#include <numbers>

using namespace ln;

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// The derivative of the turn in the plane of axes i and j, with a zero homogeneous element.
Matrix dPlaneRotation(float a, int i, int j)
{
    const float s = std::sin(a), c = std::cos(a);
    Matrix m;
    for (auto& row : m.m)
        for (float& v : row)
            v = 0;
    // Rows are the images of the axes: at a = 0 axis i starts to move toward +j and axis j toward
    // -i, so m[i][j] is 1 and m[j][i] is -1.
    m.m[i][i] = -s;
    m.m[i][j] = c;
    m.m[j][i] = -c;
    m.m[j][j] = -s;
    return m;
}

Matrix dRotX(float a) { return dPlaneRotation(a, 1, 2); }
Matrix dRotY(float a) { return dPlaneRotation(a, 2, 0); }
Matrix dRotZ(float a) { return dPlaneRotation(a, 0, 1); }

void setColumn(KvRowMatrix& j, size_t row, size_t column, const Vector3& u)
{
    j[row][column] = u.x;
    j[row + 1][column] = u.y;
    j[row + 2][column] = u.z;
}
} // namespace

Matrix CalcMatrixRPY(float r, float p, float y)
{
    return MakeRotationZ(r) * MakeRotationX(p) * MakeRotationY(y);
}

void CalcAngleRPY(float& r, float& p, float& y, Matrix m)
{
    // The elements are sin r cos p and cos r cos p for r, cos p sin y and cos p cos y for y, so
    // the common factor cancels in atan2. asin keeps p within a quarter turn of 0, where cos p is
    // not negative and leaves the signs alone.
    r = std::atan2(m.m[0][1], m.m[1][1]);
    p = std::asin(-m.m[2][1]);
    y = std::atan2(m.m[2][0], m.m[2][2]);
    if (std::fabs(static_cast<double>(std::cos(p))) < 0.000001) {
        r += m.m[0][1] > 0 ? kPi : -kPi;
        y += m.m[2][0] > 0 ? kPi : -kPi;
    }
}

void DifferentiateRPY(Matrix& dr, Matrix& dp, Matrix& dy, float r, float p, float y)
{
    dr = dRotZ(r) * MakeRotationX(p) * MakeRotationY(y);
    dp = MakeRotationZ(r) * dRotX(p) * MakeRotationY(y);
    dy = MakeRotationZ(r) * MakeRotationX(p) * dRotY(y);
}

void CalcJacobianMatrix(KvRowMatrix& jacobian, Skeleton*, std::vector<IKConstraint> constraints,
                        float* angles)
{
    // The matrix is not cleared here: columns of joints off the path to the root keep what they
    // held, which SolveJacobian has set to 0. The walk starts at the effector's parent, so the
    // columns of an effector below the root are among them.
    for (size_t c = 0; c < constraints.size(); ++c) {
        const size_t row = 3 * c;
        Vector3 v = constraints[c].effector->position;
        const SkeletonJoint* s = constraints[c].effector->parent;
        Matrix d[3];
        while (s && s->parent) {
            const size_t i = static_cast<size_t>(s->index);
            DifferentiateRPY(d[0], d[1], d[2], angles[3 * i], angles[3 * i + 1], angles[3 * i + 2]);
            for (size_t k = 0; k < 3; ++k)
                setColumn(jacobian, row, 3 * i + k,
                          TransformCoord(TransformNormal(v, d[k]), s->parent->world));
            v = TransformNormal(v, MakeRotationQuaternion(s->rotation) * MakeTranslation(s->position));
            s = s->parent;
        }
        DifferentiateRPY(d[0], d[1], d[2], angles[0], angles[1], angles[2]);
        for (size_t k = 0; k < 3; ++k)
            setColumn(jacobian, row, k, TransformNormal(v, d[k]));
    }
}

KvRowMatrix MatrixMultiply(const KvRowMatrix& a, const KvRowMatrix& b)
{
    const size_t columns = b.empty() ? 0 : b[0].size();
    KvRowMatrix c(a.size(), std::vector<float>(columns, 0.0f));
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t k = 0; k < columns; ++k) {
            float sum = 0;
            for (size_t j = 0; j < a[i].size(); ++j)
                sum += a[i][j] * b[j][k];
            c[i][k] = sum;
        }
    return c;
}

KvRowMatrix PseudoInverse(KvRowMatrix a, float lambda)
{
    const size_t rows = a.size();
    const size_t columns = rows ? a[0].size() : 0;
    KvRowMatrix t(columns, std::vector<float>(rows, 0.0f));
    for (size_t i = 0; i < rows; ++i)
        for (size_t j = 0; j < columns; ++j)
            t[j][i] = a[i][j];
    KvRowMatrix s = MatrixMultiply(a, t);
    // Gauss-Jordan in place, without pivoting; the damping keeps the pivots away from 0.
    for (size_t i = 0; i < rows; ++i) {
        // Adding lambda as each pivot is reached equals adding it to the whole diagonal
        // beforehand, since earlier steps only subtract from that element. For a = [2], s is 4, p
        // is 4.0001 and the result about 0.49999.
        const float p = s[i][i] + lambda;
        s[i][i] = 1;
        for (float& v : s[i])
            v /= p;
        for (size_t k = 0; k < rows; ++k) {
            if (k == i)
                continue;
            const float f = s[k][i];
            // Column i now stores part of the inverse: cleared once f is saved, it ends as -f / p.
            s[k][i] = 0;
            for (size_t j = 0; j < rows; ++j)
                s[k][j] -= f * s[i][j];
        }
    }
    return MatrixMultiply(t, s);
}

void UpdateJointWorldMatrix(SkeletonJoint* joint)
{
    joint->world = MakeRotationQuaternion(joint->rotation) * MakeTranslation(joint->position);
    // The parent's world must be current already, so a call on a subtree relies on everything
    // above it.
    if (joint->parent)
        joint->world = joint->world * joint->parent->world;
    for (SkeletonJoint* child : joint->children)
        UpdateJointWorldMatrix(child);
}

void SolveJacobian(Skeleton* skeleton, std::vector<IKConstraint>& constraints, int iterations)
{
    GetOpenGLDebugView()->SetText("SolveJacobian");
    const size_t m = constraints.size();
    const size_t n = skeleton->joints.size();
    KvRowMatrix jacobian(3 * m, std::vector<float>(3 * n, 0.0f));
    std::vector<float> angles(3 * n, 0.0f);
    for (size_t j = 0; j < n; ++j)
        CalcAngleRPY(angles[3 * j], angles[3 * j + 1], angles[3 * j + 2],
                     MakeRotationQuaternion(skeleton->joints[j]->rotation));
    for (int step = 0; step < iterations; ++step) {
        std::vector<float> e(3 * m, 0.0f);
        for (size_t c = 0; c < m; ++c) {
            // The first step reads the world matrices as the caller left them, so they must match
            // the rotations on entry.
            const Vector3 w = constraints[c].effector->world.translation();
            // An offset of (3, 4) has length 5 and is cut to (0.6, 0.8), while (0.3, 0.4) is kept.
            Vector3 err(constraints[c].target.x - w.x, constraints[c].target.y - w.y, 0);
            // One unit of error at most per constraint and step.
            if (err.length() > 1)
                err.normalize();
            e[3 * c] = err.x;
            e[3 * c + 1] = err.y;
            e[3 * c + 2] = err.z;
        }
        CalcJacobianMatrix(jacobian, skeleton, constraints, angles.data());
        const KvRowMatrix inverse = PseudoInverse(jacobian, 0.0001f);
        for (size_t i = 0; i < inverse.size(); ++i) {
            float d = 0;
            for (size_t k = 0; k < inverse[i].size(); ++k)
                d += inverse[i][k] * e[k];
            angles[i] += d;
        }
        // Pitch and yaw stay in the angle list and shape the next Jacobian, while the joints
        // receive roll alone.
        for (size_t j = 0; j < n; ++j)
            skeleton->joints[j]->rotation = Quaternion::MakeFromYawPitchRoll(0, 0, angles[3 * j]);
        UpdateJointWorldMatrix(skeleton->root);
    }
}

void SolveJacobian_Test_Init() {}
void SolveJacobian_Test_Draw() {}
void SolveJacobian_Test_Solver(int, int) {}

#pragma once
// Inverse kinematics on a free-standing skeleton by the damped least-squares pseudo-inverse
// of the Jacobian: every joint has roll, pitch and yaw angles, each step moves them by
// J+ e, and the joints then turn about z by their roll alone. Matrices of the solver's own
// linear algebra are lists of rows.

#include "foundation/math/lnmath.h"

#include <vector>

using KvRowMatrix = std::vector<std::vector<float>>;

struct SkeletonJoint {
    int index = 0; // its angles and Jacobian columns are 3 x index .. 3 x index + 2
    SkeletonJoint* parent = nullptr;
    std::vector<SkeletonJoint*> children;
    ln::Vector3 position;   // relative to the parent
    ln::Quaternion rotation; // relative to the parent
    ln::Matrix world;
};

struct Skeleton {
    SkeletonJoint* root = nullptr; // index 0
    std::vector<SkeletonJoint*> joints;
};

struct IKConstraint {
    SkeletonJoint* effector = nullptr;
    ln::Vector3 target; // x and y only
};

// RotZ(r) x RotX(p) x RotY(y).
ln::Matrix CalcMatrixRPY(float r, float p, float y);
void CalcAngleRPY(float& r, float& p, float& y, ln::Matrix m);
// The partial derivatives of CalcMatrixRPY by r, p and y.
void DifferentiateRPY(ln::Matrix& dr, ln::Matrix& dp, ln::Matrix& dy, float r, float p,
                      float y);
// 3 rows per constraint, 3 columns per joint; jacobian must have that shape already.
void CalcJacobianMatrix(KvRowMatrix& jacobian, Skeleton* skeleton,
                        std::vector<IKConstraint> constraints, float* angles);
// A^T (A A^T + lambda I)^-1.
KvRowMatrix PseudoInverse(KvRowMatrix a, float lambda);
KvRowMatrix MatrixMultiply(const KvRowMatrix& a, const KvRowMatrix& b);
void SolveJacobian(Skeleton* skeleton, std::vector<IKConstraint>& constraints, int iterations);
// Forward kinematics of the joint and its subtree.
void UpdateJointWorldMatrix(SkeletonJoint* joint);

// Hooks the layout canvas calls; they do nothing.
void SolveJacobian_Test_Init();
void SolveJacobian_Test_Draw();
void SolveJacobian_Test_Solver(int x, int y);

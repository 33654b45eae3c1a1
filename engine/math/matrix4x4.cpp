/*
 * Does the matrix arithmetic behind transforms and projections: building, multiplying, inverting
 * and decomposing. Inverse, transpose and determinant are handed to GLM by a plain memory copy,
 * while the rest works directly on `m`. Builders that start from the identity overwrite only the
 * cells that differ; Perspective() starts from zero because its bottom-right cell must be 0.
 * Rotations pass through Quaternion both ways: Rotate() and TRS() store the rotated axes as
 * columns, and rotation() reads two of those columns back.
 */
#include "engine/math/matrix4x4.h"

#include <cmath>
#include <cstring>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

#include "engine/math/mathf.h"

namespace engine {

namespace {

glm::mat4 ToGlm(const Matrix4x4& a) {
  glm::mat4 g;
  std::memcpy(&g[0][0], a.m, sizeof a.m);  // both column-major
  return g;
}

Matrix4x4 FromGlm(const glm::mat4& g) {
  Matrix4x4 a;
  std::memcpy(a.m, &g[0][0], sizeof a.m);
  return a;
}

}  // namespace

Vector4 Matrix4x4::GetColumn(int index) const {
  const float* c = m + index * 4;
  return {c[0], c[1], c[2], c[3]};
}

Vector4 Matrix4x4::GetRow(int index) const {
  return {m[index], m[4 + index], m[8 + index], m[12 + index]};
}

void Matrix4x4::SetColumn(int index, Vector4 column) {
  for (int row = 0; row < 4; ++row) (*this)(row, index) = column[row];
}

void Matrix4x4::SetRow(int index, Vector4 row) {
  for (int column = 0; column < 4; ++column) (*this)(index, column) = row[column];
}

Quaternion Matrix4x4::rotation() const {
  // LookRotation() normalises both columns, so scale drops out here. The X column is not
  // consulted: right is rebuilt from up and forward, so a mirrored X axis does not show in the
  // result.
  const Vector3 forward(m[8], m[9], m[10]);
  const Vector3 up(m[4], m[5], m[6]);
  return Quaternion::LookRotation(forward, up);
}

Vector3 Matrix4x4::lossyScale() const {
  return {Vector3(m[0], m[1], m[2]).magnitude(), Vector3(m[4], m[5], m[6]).magnitude(),
          Vector3(m[8], m[9], m[10]).magnitude()};
}

Matrix4x4 Matrix4x4::inverse() const {
  const glm::mat4 g = ToGlm(*this);
  // The test is exact, so a nearly singular matrix still goes through glm::inverse and can give
  // very large elements.
  if (glm::determinant(g) == 0.f) return zero;
  return FromGlm(glm::inverse(g));
}

Matrix4x4 Matrix4x4::transpose() const { return FromGlm(glm::transpose(ToGlm(*this))); }

float Matrix4x4::determinant() const { return glm::determinant(ToGlm(*this)); }

bool Matrix4x4::isIdentity() const {
  for (int i = 0; i < 16; ++i) {
    // Exact comparison, unlike operator==: an element off by 1e-6 already makes this false.
    if (m[i] != identity.m[i]) return false;
  }
  return true;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  const Vector4 r = *this * Vector4(p, 1.f);
  // A point that maps to w = 0 has no finite image; the division then yields infinities or NaN.
  const float invW = 1.f / r.w;
  return {r.x * invW, r.y * invW, r.z * invW};
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  const Matrix4x4& a = *this;
  return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
          a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
          a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  const Matrix4x4& a = *this;
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z,
          a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

Matrix4x4 Matrix4x4::Translate(Vector3 t) {
  Matrix4x4 r;
  r.m[12] = t.x;
  r.m[13] = t.y;
  r.m[14] = t.z;
  return r;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
  Matrix4x4 r;
  const Vector3 right = q * Vector3::right;
  const Vector3 up = q * Vector3::up;
  const Vector3 forward = q * Vector3::forward;
  r.SetColumn(0, Vector4(right, 0.f));
  r.SetColumn(1, Vector4(up, 0.f));
  r.SetColumn(2, Vector4(forward, 0.f));
  return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
  Matrix4x4 r;
  r.m[0] = s.x;
  r.m[5] = s.y;
  r.m[10] = s.z;
  return r;
}

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
  Matrix4x4 r;
  // Scaling each rotated axis gives the same columns as Translate * Rotate * Scale without two
  // full matrix products.
  r.SetColumn(0, Vector4(rotation * Vector3::right * scale.x, 0.f));
  r.SetColumn(1, Vector4(rotation * Vector3::up * scale.y, 0.f));
  r.SetColumn(2, Vector4(rotation * Vector3::forward * scale.z, 0.f));
  r.SetColumn(3, Vector4(position, 1.f));
  return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
  // Half the field of view sets the scale: 90 degrees gives 1 / tan(45) = 1, so a point at view y
  // = 5, z = -5 lands on the top edge.
  const float cotangent = 1.f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
  const float depth = zNear - zFar;
  Matrix4x4 r = zero;
  r(0, 0) = cotangent / aspect;
  r(1, 1) = cotangent;
  // `depth` is negative. With near 1 and far 3 the two cells are -2 and -3: z = -1 gives -1 over w
  // = 1, and z = -3 gives 3 over w = 3, hence NDC -1 and 1.
  r(2, 2) = (zFar + zNear) / depth;
  r(2, 3) = 2.f * zFar * zNear / depth;
  r(3, 2) = -1.f;
  return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear,
                           float zFar) {
  Matrix4x4 r;
  // Each axis maps its range onto [-1, 1], so opposite bounds must differ. For left 0 and right 10
  // the scale is 0.2 and the offset -1: x = 0 gives -1 and x = 10 gives 1.
  r(0, 0) = 2.f / (right - left);
  r(1, 1) = 2.f / (top - bottom);
  r(2, 2) = -2.f / (zFar - zNear);
  r(0, 3) = -(right + left) / (right - left);
  r(1, 3) = -(top + bottom) / (top - bottom);
  r(2, 3) = -(zFar + zNear) / (zFar - zNear);
  return r;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 from, Vector3 to, Vector3 up) {
  return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 r = Matrix4x4::zero;
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0.f;
      for (int k = 0; k < 4; ++k) sum += a(row, k) * b(k, column);
      r(row, column) = sum;
    }
  }
  return r;
}

Vector4 operator*(const Matrix4x4& a, Vector4 v) {
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
          a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
          a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
  for (int i = 0; i < 4; ++i) {
    if (a.GetColumn(i) != b.GetColumn(i)) return false;
  }
  return true;
}

}  // namespace engine

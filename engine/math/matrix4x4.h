#pragma once

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"

namespace engine {

/// 4x4 matrix acting on column vectors (M * v), stored column-major: m[column * 4 + row].
/// Default-constructed as the identity.
///
/// Camera convention (as the cameras of the engine the game assumes): view space is
/// right-handed with the camera looking down -Z, i.e. worldToCamera = Scale(1, 1, -1) *
/// cameraPose.inverse(); Perspective() maps view-space z = -near to NDC z = -1 and z = -far
/// to +1 (OpenGL clip space).
struct Matrix4x4 {
  float m[16] = {1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f};

  static const Matrix4x4 identity;
  static const Matrix4x4 zero;

  float& operator()(int row, int column) { return m[column * 4 + row]; }
  float operator()(int row, int column) const { return m[column * 4 + row]; }
  Vector4 GetColumn(int index) const;
  Vector4 GetRow(int index) const;
  void SetColumn(int index, Vector4 column);
  void SetRow(int index, Vector4 row);
  /// Translation part (the last column).
  Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
  /// Rotation of the upper 3x3 with scale removed (assumes no shear).
  Quaternion rotation() const;
  /// Lengths of the first three columns (sign of a mirrored axis is lost).
  Vector3 lossyScale() const;

  /// The zero matrix when singular (determinant exactly 0).
  Matrix4x4 inverse() const;
  Matrix4x4 transpose() const;
  float determinant() const;
  bool isIdentity() const;

  /// Full projective transform, dividing by w.
  Vector3 MultiplyPoint(Vector3 point) const;
  /// Affine transform (rotation, scale, translation); ignores the bottom row.
  Vector3 MultiplyPoint3x4(Vector3 point) const;
  /// Direction transform: upper 3x3 only, no translation.
  Vector3 MultiplyVector(Vector3 vector) const;

  static Matrix4x4 Translate(Vector3 translation);
  static Matrix4x4 Rotate(Quaternion rotation);
  static Matrix4x4 Scale(Vector3 scale);
  /// Translate(position) * Rotate(rotation) * Scale(scale): scale first, translate last.
  static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
  /// Vertical field of view in degrees; near and far are positive distances.
  static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  /// Pose (not view) matrix of an object at `from` whose +Z faces `to`:
  /// TRS(from, LookRotation(to - from, up), one).
  static Matrix4x4 LookAt(Vector3 from, Vector3 to, Vector3 up);
};

inline constexpr Matrix4x4 Matrix4x4::identity{};
inline constexpr Matrix4x4 Matrix4x4::zero{
    {0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f}};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& a, Vector4 v);
/// Approximate: every column within 1e-5 (as Vector4 ==).
bool operator==(const Matrix4x4& a, const Matrix4x4& b);
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }

}  // namespace engine

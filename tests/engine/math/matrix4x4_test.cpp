/*
 * Checks 4x4 matrices against values worked out by hand: building and undoing poses, projections,
 * look-at poses, and row and column access. Matrices act on column vectors, so the rightmost
 * factor of a product applies first. Poses take +z as forward, while the projections look down -z
 * and map the near plane to depth -1 and the far plane to 1.
 */
#include "engine/math/matrix4x4.h"

#include <gtest/gtest.h>

#include "tests/engine/math/math_expect.h"

namespace engine {
namespace {

using test::Near;
using test::SameRotation;

TEST(Matrix4x4Test, TrsScalesThenRotatesThenTranslates) {
  const Matrix4x4 m =
      Matrix4x4::TRS(Vector3(1, 2, 3), Quaternion::AngleAxis(90, Vector3::up), Vector3(2, 2, 2));
  // (0, 0, 1) -> scaled (0, 0, 2) -> yawed (2, 0, 0) -> moved (3, 2, 3).
  EXPECT_TRUE(Near(m.MultiplyPoint3x4(Vector3::forward), Vector3(3, 2, 3)));
  EXPECT_TRUE(Near(m.MultiplyPoint(Vector3::forward), Vector3(3, 2, 3)));
  // A direction is scaled and rotated but not moved, so the translation (1, 2, 3) must not show
  // up.
  EXPECT_TRUE(Near(m.MultiplyVector(Vector3::forward), Vector3(2, 0, 0)));
  EXPECT_TRUE(Near(m.GetPosition(), Vector3(1, 2, 3)));
  EXPECT_TRUE(Near(m.lossyScale(), Vector3(2, 2, 2)));
  EXPECT_TRUE(SameRotation(m.rotation(), Quaternion::AngleAxis(90, Vector3::up)));
  EXPECT_TRUE(m == Matrix4x4::Translate(Vector3(1, 2, 3)) *
                       Matrix4x4::Rotate(Quaternion::AngleAxis(90, Vector3::up)) *
                       Matrix4x4::Scale(Vector3(2, 2, 2)));
  // Column-major storage: the translation is elements 12..14, row 0 column 3.
  EXPECT_FLOAT_EQ(m.m[12], 1.f);
  // The arguments are row, then column; element 0 + 3 * 4 = 12 is the same one as above.
  EXPECT_FLOAT_EQ(m(0, 3), 1.f);
}

TEST(Matrix4x4Test, InverseUndoesTrs) {
  // An even scale, an uneven scale under a general rotation, and a mirror, whose determinant is
  // negative.
  const Matrix4x4 cases[] = {
      Matrix4x4::TRS(Vector3(1, 2, 3), Quaternion::AngleAxis(90, Vector3::up), Vector3(2, 2, 2)),
      Matrix4x4::TRS(Vector3(-5, 0.5f, 7), Quaternion::Euler(30, -60, 10), Vector3(1, 3, 0.5f)),
      Matrix4x4::TRS(Vector3::zero, Quaternion::identity, Vector3(-1, 1, 1)),
  };
  for (const auto& m : cases) {
    const Matrix4x4 inv = m.inverse();
    // Both orders are checked, since matrix products do not commute.
    EXPECT_TRUE(inv * m == Matrix4x4::identity);
    EXPECT_TRUE(m * inv == Matrix4x4::identity);
    const Vector3 p(0.3f, -2.f, 4.f);
    EXPECT_TRUE(Near(inv.MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p));
  }
  // Worked by hand from the first case: (3, 2, 3) maps back to forward.
  EXPECT_TRUE(Near(cases[0].inverse().MultiplyPoint3x4(Vector3(3, 2, 3)), Vector3::forward));
  // A scale of 0 on one axis cannot be undone; the result is the zero matrix, with no infinities
  // or NaN.
  EXPECT_TRUE(Matrix4x4::Scale(Vector3(1, 0, 1)).inverse() == Matrix4x4::zero);
}

TEST(Matrix4x4Test, PerspectiveMapsTheFrustumToClipSpace) {
  // fov 90: half-height at distance d is d; aspect 2: half-width is 2d.
  const Matrix4x4 p = Matrix4x4::Perspective(90.f, 2.f, 1.f, 100.f);
  // MultiplyPoint divides by w, so these results are already in the -1 to 1 range.
  EXPECT_TRUE(Near(p.MultiplyPoint(Vector3(0, 0, -1)), Vector3(0, 0, -1)));
  EXPECT_TRUE(Near(p.MultiplyPoint(Vector3(0, 0, -100)), Vector3(0, 0, 1)));
  EXPECT_TRUE(Near(p.MultiplyPoint(Vector3(0, 1, -1)), Vector3(0, 1, -1)));
  EXPECT_TRUE(Near(p.MultiplyPoint(Vector3(2, 0, -1)), Vector3(1, 0, -1)));
  // At distance 100 the half-height is 100 and the half-width 200, so this is the far plane's top
  // left corner.
  EXPECT_TRUE(Near(p.MultiplyPoint(Vector3(-200, 100, -100)), Vector3(-1, 1, 1)));
  // Before the divide, w holds the distance in front of the eye.
  const Vector4 clip = p * Vector4(0, 0, -10, 1);
  EXPECT_FLOAT_EQ(clip.w, 10.f);
}

TEST(Matrix4x4Test, OrthoMapsTheBoxToClipSpace) {
  // The arguments are left, right, bottom, top, near and far; the depths 1 and 11 lie at z = -1
  // and z = -11.
  const Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -2, 2, 1, 11);
  EXPECT_TRUE(Near(o.MultiplyPoint(Vector3(4, -2, -1)), Vector3(1, -1, -1)));
  EXPECT_TRUE(Near(o.MultiplyPoint(Vector3(0, 0, -11)), Vector3(0, 0, 1)));
}

TEST(Matrix4x4Test, LookAtIsThePoseFacingTheTarget) {
  // This is a pose at the first point, not a view matrix: two units forward from (1, 0, 0) land on
  // (3, 0, 0).
  const Matrix4x4 m = Matrix4x4::LookAt(Vector3(1, 0, 0), Vector3(5, 0, 0), Vector3::up);
  EXPECT_TRUE(Near(m.MultiplyVector(Vector3::forward), Vector3::right));
  EXPECT_TRUE(Near(m.MultiplyVector(Vector3::up), Vector3::up));
  EXPECT_TRUE(Near(m.MultiplyPoint3x4(Vector3(0, 0, 2)), Vector3(3, 0, 0)));
}

TEST(Matrix4x4Test, RowsColumnsAndTranspose) {
  Matrix4x4 m;
  m.SetRow(1, Vector4(1, 2, 3, 4));
  EXPECT_FLOAT_EQ(m(1, 2), 3.f);
  // A new matrix is the identity, so column 3 keeps 0, 0 and 1 from the other rows and takes 4
  // from row 1.
  EXPECT_TRUE(m.GetColumn(3) == Vector4(0, 4, 0, 1));
  EXPECT_TRUE(m.transpose().GetColumn(1) == Vector4(1, 2, 3, 4));
  EXPECT_FLOAT_EQ(Matrix4x4::Scale(Vector3(2, 3, 4)).determinant(), 24.f);
  EXPECT_TRUE(Matrix4x4().isIdentity());
  EXPECT_FALSE(m.isIdentity());
}

}  // namespace
}  // namespace engine

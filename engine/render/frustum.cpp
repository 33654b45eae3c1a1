#include "engine/render/frustum.h"

#include <cmath>

namespace engine {

Plane::Plane(Vector3 inNormal, Vector3 point)
    : normal(inNormal.normalized()), distance(-Vector3::Dot(normal, point)) {}

// A zero normal puts every point at distance 0, which counts as inside.
Frustum::Frustum() { planes_.fill(Plane(Vector3::zero, 0.f)); }

Frustum Frustum::FromMatrix(const Matrix4x4& m) {
  // Each clip-space bound -w <= x, y, z <= w is a sum or difference of two matrix rows.
  const Vector4 r0 = m.GetRow(0);
  const Vector4 r1 = m.GetRow(1);
  const Vector4 r2 = m.GetRow(2);
  const Vector4 r3 = m.GetRow(3);
  const Vector4 raw[kSideCount] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  Frustum f;
  for (int i = 0; i < kSideCount; ++i) {
    const Vector3 n(raw[i].x, raw[i].y, raw[i].z);
    const float length = n.magnitude();
    if (length <= 0.f) continue;  // degenerate matrix: the plane keeps accepting everything
    f.planes_[i] = Plane(n / length, raw[i].w / length);
  }
  return f;
}

bool Frustum::Contains(Vector3 point) const {
  for (const Plane& p : planes_) {
    if (p.GetDistanceToPoint(point) < 0.f) return false;
  }
  return true;
}

bool Frustum::Intersects(const Bounds& box) const {
  for (const Plane& p : planes_) {
    // Projected half-size of the box onto the plane normal.
    const float radius = box.extents.x * std::fabs(p.normal.x) +
                         box.extents.y * std::fabs(p.normal.y) +
                         box.extents.z * std::fabs(p.normal.z);
    if (p.GetDistanceToPoint(box.center) + radius < 0.f) return false;
  }
  return true;
}

}  // namespace engine

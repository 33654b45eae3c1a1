/*
 * Keeps a grid of heights and answers height and bounds queries from it. SetHeights checks its
 * input before it changes a member, so a refused call leaves the previous terrain whole. It then
 * caches the lowest and highest sample for ComputeBounds. Both queries fall back to the object's
 * position while the grid is empty.
 */
#include "engine/physics/terrain_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {

bool TerrainCollider::SetHeights(int columns, int rows, std::vector<float> heights, float spacingX,
                                 float spacingZ) {
  ENGINE_FAIL_COND_MSG(columns < 2 || rows < 2, "TerrainCollider",
                       "a heightfield needs at least 2 x 2 samples; ignored", false);
  // Both counts are widened before multiplying, so a large grid cannot overflow int.
  ENGINE_FAIL_COND_MSG(heights.size() != static_cast<size_t>(columns) * static_cast<size_t>(rows),
                       "TerrainCollider", "height count does not match columns x rows; ignored",
                       false);
  ENGINE_FAIL_COND_MSG(!(spacingX > 0.f) || !(spacingZ > 0.f), "TerrainCollider",
                       "sample spacing must be > 0; ignored", false);
  for (float h : heights) {
    ENGINE_FAIL_COND_MSG(!std::isfinite(h), "TerrainCollider", "heights must be finite; ignored",
                         false);
  }
  columns_ = columns;
  rows_ = rows;
  spacingX_ = spacingX;
  spacingZ_ = spacingZ;
  heights_ = std::move(heights);
  // The size checks guarantee samples here, so both iterators can be dereferenced.
  const auto [lo, hi] = std::minmax_element(heights_.begin(), heights_.end());
  minHeight_ = *lo;
  maxHeight_ = *hi;
  ShapeChanged();
  return true;
}

// Does no range check; the caller keeps column and row inside the grid.
float TerrainCollider::Height(int column, int row) const {
  return heights_[static_cast<size_t>(row) * static_cast<size_t>(columns_) +
                  static_cast<size_t>(column)];
}

float TerrainCollider::SampleHeight(float worldX, float worldZ) const {
  const Vector3 origin = transform().position();
  if (heights_.empty()) return origin.y;
  const float gx = std::clamp((worldX - origin.x) / spacingX_, 0.f, float(columns_ - 1));
  const float gz = std::clamp((worldZ - origin.z) / spacingZ_, 0.f, float(rows_ - 1));
  // The cap keeps i + 1 inside the grid at the far edge: with 5 columns gx reaches 4, i stops at 3
  // and fx becomes 1.
  const int i = std::min(static_cast<int>(gx), columns_ - 2);
  const int j = std::min(static_cast<int>(gz), rows_ - 2);
  // Position within the cell, 0 to 1. A point at (0.25, 0.25) sums to 0.5 and uses the triangle at
  // h00; (0.75, 0.75) uses the one at h11.
  const float fx = gx - static_cast<float>(i);
  const float fz = gz - static_cast<float>(j);
  const float h00 = Height(i, j);
  const float h10 = Height(i + 1, j);
  const float h01 = Height(i, j + 1);
  const float h11 = Height(i + 1, j + 1);
  // The same two triangles per cell as the collision surface.
  const float h = fx + fz <= 1.f ? h00 + fx * (h10 - h00) + fz * (h01 - h00)
                                 : h11 + (1.f - fx) * (h01 - h11) + (1.f - fz) * (h10 - h11);
  return origin.y + h;
}

Bounds TerrainCollider::ComputeBounds() const {
  const Vector3 origin = transform().position();
  if (heights_.empty()) return Bounds(origin, Vector3::zero);
  Bounds b;
  b.SetMinMax(
      origin + Vector3(0.f, minHeight_, 0.f),
      origin + Vector3(spacingX_ * float(columns_ - 1), maxHeight_, spacingZ_ * float(rows_ - 1)));
  return b;
}

}  // namespace engine

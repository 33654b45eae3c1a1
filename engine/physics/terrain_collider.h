#pragma once

#include <vector>

#include "engine/physics/collider.h"

namespace engine {

/// A heightfield. Sample (column, row) sits at the object's position + (column * spacingX,
/// height, row * spacingZ); heights are in world units. The terrain uses its object's position
/// only (no rotation or scale). Each grid cell is split into two triangles along the diagonal
/// from (column + 1, row) to (column, row + 1).
class TerrainCollider final : public Collider {
 public:
  TerrainCollider() : Collider(ColliderKind::kTerrain) {}

  /// `heights` holds columns x rows samples, row by row (index = row * columns + column).
  /// Refused with an error unless columns and rows are >= 2, the count matches and the
  /// spacings are > 0.
  bool SetHeights(int columns, int rows, std::vector<float> heights, float spacingX,
                  float spacingZ);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  float spacingX() const { return spacingX_; }
  float spacingZ() const { return spacingZ_; }
  const std::vector<float>& heights() const { return heights_; }
  float minHeight() const { return minHeight_; }
  float maxHeight() const { return maxHeight_; }

  /// World height of the surface at a world point (clamped to the grid's edges); the object's
  /// height when no heights are set.
  float SampleHeight(float worldX, float worldZ) const;
  bool ContainsPoint(Vector3) const override { return false; }

 protected:
  Bounds ComputeBounds() const override;

 private:
  float Height(int column, int row) const;

  int columns_ = 0;
  int rows_ = 0;
  float spacingX_ = 1.f;
  float spacingZ_ = 1.f;
  float minHeight_ = 0.f;
  float maxHeight_ = 0.f;
  std::vector<float> heights_;
};

}  // namespace engine

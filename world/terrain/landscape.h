#pragma once

#include <vector>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "world/layout/world_layout.h"

namespace world {

/// The ground of a world: a square grid of heights made from a layout's seed (hills, valleys and
/// plains from noise), with the layout's lakes and river carved in and flat ground round the
/// places the layout names. The same layout always gives the same heights.
class Landscape {
 public:
  /// A box of water: its top is the water level.
  struct WaterVolume {
    engine::Vector3 centre;
    engine::Vector3 size;
  };

  /// Height above the waterline up to which a shore is sand.
  static constexpr float kBeachRise = 3.f;  // world units

  static Landscape Generate(const WorldLayout& layout);

  int samplesPerSide() const { return samples_; }
  float spacing() const { return spacing_; }
  float halfSize() const { return half_; }
  /// World position of sample (0, 0), the south-west corner (y = 0).
  engine::Vector3 origin() const { return {-half_, 0.f, -half_}; }
  /// Row by row, samplesPerSide() squared.
  const std::vector<float>& heights() const { return heights_; }
  float minHeight() const { return minHeight_; }
  float maxHeight() const { return maxHeight_; }

  /// Ground height at a world point over the grid's two triangles per cell, split as the
  /// terrain collider splits them, so it matches the surface the creatures stand on. Points off
  /// the grid take the nearest edge's height.
  float Height(float x, float z) const;
  /// Rise per unit along the steepest way at a point (0 on the flat, 1 at 45 degrees).
  float Slope(float x, float z) const;
  /// Distance to the nearest waterline (world units): negative in the water.
  float WaterDistance(float x, float z) const;
  /// Whether a point is in a lake or the river (below the water level and in a volume).
  bool IsWater(float x, float z) const;
  /// The lakes' and the river's water boxes. They never overlap; each reaches past its shore
  /// under the land, so only the carved water shows.
  const std::vector<WaterVolume>& waterVolumes() const { return water_; }

  /// Shortest distance from `p` to the course through `points` (at least one).
  static float DistanceToCourse(const std::vector<engine::Vector2>& points, engine::Vector2 p);

 private:
  float Sample(int column, int row) const;
  void BuildWaterVolumes();

  int samples_ = 0;
  float spacing_ = 1.f;
  float half_ = 0.f;
  std::vector<float> heights_;
  float minHeight_ = 0.f;
  float maxHeight_ = 0.f;
  std::vector<WorldLayout::Lake> lakes_;
  WorldLayout::Polyline river_;
  float bedHeight_ = 0.f;
  std::vector<WaterVolume> water_;
};

}  // namespace world

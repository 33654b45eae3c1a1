#pragma once

#include "engine/math/color.h"
#include "engine/math/vector3.h"

namespace app {

/// How the sky looks this frame: the renderer's only input for the sky dome, the sun disc, the
/// ambient light and the fog. A fixed clear afternoon for now; the day and night cycle will
/// drive these values.
struct DaySky {
  engine::Color zenith{0.23f, 0.47f, 0.85f};
  engine::Color horizon{0.72f, 0.83f, 0.93f};
  /// Below the horizon, where the terrain ends.
  engine::Color ground{0.52f, 0.55f, 0.5f};
  engine::Color sunColor{1.f, 0.96f, 0.86f};
  /// Towards the sun, unit length. When the scene has a directional light its direction wins,
  /// so the disc sits where the shading says the sun is.
  engine::Vector3 sunDirection = engine::Vector3{0.35f, 0.77f, -0.53f}.normalized();
  /// Angular radius of the disc, degrees.
  float sunRadius = 1.6f;
  /// Light from the sky on surfaces facing up, and from the ground on those facing down.
  float ambientSky = 0.42f;
  float ambientGround = 0.22f;
  /// Exponential-squared fog: 1 - exp(-(distance * density)^2), towards the horizon colour.
  float fogDensity = 0.0024f;  // per world unit
};

}  // namespace app

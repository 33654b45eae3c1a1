#pragma once

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"

namespace engine {

/// How the world is lit this frame, as game code sets it (the sky clock, the weather) and the
/// renderer reads it: sky colours, the sun, ambient light, fog and a lightning flash. The last
/// one enabled in the scene counts; without one the renderer keeps its clear afternoon.
class Environment final : public Component {
 public:
  Color zenith{0.23f, 0.47f, 0.85f};
  Color horizon{0.72f, 0.83f, 0.93f};
  Color ground{0.52f, 0.55f, 0.5f};  // below the horizon
  Color sunColor{1.f, 0.96f, 0.86f};
  Vector3 sunDirection = Vector3{0.35f, 0.77f, -0.53f}.normalized();  // towards the sun
  float sunBrightness = 1.f;  // 0..1: the disc and the sunlight
  float ambientSky = 0.42f;   // light from above on upward faces
  float ambientGround = 0.22f;
  float fogDensity = 0.0024f;  // per world unit, exponential-squared
  float flash = 0.f;           // 0..1, a lightning strike lighting everything for a moment

  /// A look for an hour of the day (0..24): night, dawn, day and dusk blended smoothly, the sun
  /// following `sunDirection`; `overcast` (0..1) greys the sky, dims the sun and thickens the
  /// fog, as rain and snow do.
  void SetTimeOfDay(float hour, Vector3 towardsSun, float overcast = 0.f);

  /// The environment the renderer reads, or nullptr.
  static const Environment* Active();

  void OnEngineActivate() override;
  void OnEngineDeactivate() override;
};

}  // namespace engine

#pragma once

#include "engine/core/component.h"
#include "engine/math/color.h"

namespace engine {

enum class LightType { kDirectional, kPoint, kSpot };
enum class LightShadows { kNone, kHard, kSoft };

/// A light the renderer shades with. Directional lights shine along the transform's forward;
/// point and spot lights sit at its position (spots also aim along the forward).
class Light final : public Component {
 public:
  LightType type = LightType::kPoint;
  Color color = Color::white;
  float intensity = 1.f;
  /// World units a point or spot light reaches.
  float range = 10.f;
  /// Full cone angle of a spot light, degrees.
  float spotAngle = 30.f;
  LightShadows shadows = LightShadows::kNone;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }

 protected:
  // Listed in the scene while its object is active, so the renderer finds it every frame
  // without a search.
  void OnEngineActivate() override;
  void OnEngineDeactivate() override;

 private:
  bool enabled_ = true;
};

}  // namespace engine

#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace game {

/// A plain follow camera: keeps a fixed offset from its target and turns with the movement
/// stick's direction.
class CameraFollow : public engine::Behaviour {
 public:
  /// Reads a named input axis (-1..1); the scene sets it to its virtual-input store. Without
  /// one both axes read 0.
  using AxisReader = std::function<float(std::string_view axisName)>;

  engine::Ref<engine::Transform> target;
  /// Own position minus the target's (world units).
  engine::Vector3 cameraOffset;
  /// Takes the offset from where the camera and the target stand at start.
  bool useEditorOffset = true;
  /// Degrees per second of turning (x) and of tilting (y) at full stick.
  engine::Vector2 rotationSpeed{50.f, 0.f};
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  /// This frame's turn (x) and tilt (y), degrees.
  engine::Vector2 camRotation;
  AxisReader axisReader;

  void OnEnable() override;
  void Start() override;
  void LateUpdate() override;

 private:
  float ReadAxis(std::string_view name) const { return axisReader ? axisReader(name) : 0.f; }
};

}  // namespace game

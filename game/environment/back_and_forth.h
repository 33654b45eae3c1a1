#pragma once

#include "engine/core/behaviour.h"
#include "engine/math/vector3.h"

namespace game {

/// A screen hint that slides to and fro between where it is anchored and pointB (half a second
/// each way, for ever) and shows for a few seconds when activated. It hides itself at start.
class BackAndForth : public engine::Behaviour {
 public:
  static constexpr float kLegSeconds = 0.5f;
  static constexpr float kShownSeconds = 4.f;

  engine::Vector3 pointB;  // canvas units; x and y are used

  void Start() override;
  /// Shows it and hides it kShownSeconds later; another call meanwhile keeps the first end.
  void Activate();
  void Deactivate();
};

}  // namespace game

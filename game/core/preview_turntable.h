#pragma once

#include "engine/core/behaviour.h"

namespace game {

/// Turns its object about the vertical axis on real time, so a preview keeps turning while the
/// game clock is stopped behind a menu.
class PreviewTurntable : public engine::Behaviour {
 public:
  float degreesPerSecond = 30.f;

  void Update() override;
};

}  // namespace game

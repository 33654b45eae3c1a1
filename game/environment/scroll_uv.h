#pragma once

#include "engine/core/behaviour.h"

namespace game {

/// Scrolls the main texture of its renderer's own material (water, clouds, a sparkle).
class ScrollUV : public engine::Behaviour {
 public:
  float scrollSpeed_X = 0.5f;  // texture widths per second
  float scrollSpeed_Y = 0.5f;

  void Start() override;
  void Update() override;

 private:
  float startTime_ = 0.f;  // game seconds
};

}  // namespace game

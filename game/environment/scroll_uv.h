#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Renderer;
}  // namespace engine

namespace game {

/// Scrolls the main texture of its renderer's own material (water, clouds, a sparkle).
class ScrollUV : public engine::Behaviour {
 public:
  float scrollSpeed_X = 0.5f;  // texture widths per second
  float scrollSpeed_Y = 0.5f;

  void Start() override;
  void Update() override;

 private:
  float startTime_ = 0.f;                   // game seconds
  engine::Ref<engine::Renderer> renderer_;  // found at start
};

}  // namespace game

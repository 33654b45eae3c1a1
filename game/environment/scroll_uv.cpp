/*
 * Moves the texture offset with the time since start; without a renderer it does nothing.
 */
#include "game/environment/scroll_uv.h"

#include "engine/core/game_object.h"
#include "engine/render/renderer.h"
#include "engine/time/time.h"

namespace game {

void ScrollUV::Start() {
  startTime_ = engine::Time::time();
  renderer_ = gameObject().GetComponent<engine::Renderer>();
}

void ScrollUV::Update() {
  engine::Renderer* renderer = renderer_.Get();
  if (!renderer) return;
  const float t = engine::Time::time() - startTime_;
  // Computed from the elapsed time, not summed per frame: 3 s at 0.5 gives 1.5 widths.
  renderer->material().mainTextureOffset = {t * scrollSpeed_X, t * scrollSpeed_Y};
}

}  // namespace game

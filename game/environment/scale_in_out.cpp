/*
 * Runs one endless yoyo tween on the local scale, begun on enable and killed on disable.
 */
#include "game/environment/scale_in_out.h"

#include "engine/core/transform.h"
#include "engine/ui/tween.h"

namespace game {

void ScaleInOut::StartAnimation() {
  // Kills a pulse already running, so that two endless tweens never drive the same scale.
  StopAnimation();
  transform().SetLocalScale(engine::Vector3::one * kSmall);
  engine::Tween::Scale(transform(), kLarge, kHalfSeconds)
      .SetEase(engine::Ease::kLinear)
      .SetLoops(-1, engine::LoopType::kYoyo);
}

void ScaleInOut::StopAnimation() { engine::Tween::Kill(transform()); }

}  // namespace game

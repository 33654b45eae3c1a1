#include "game/environment/back_and_forth.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/tween.h"

namespace game {

void BackAndForth::Start() {
  if (auto* rect = engine::RectTransform::Of(gameObject())) {
    engine::Tween::Move(*rect, {pointB.x, pointB.y}, kLegSeconds)
        .SetEase(engine::Ease::kLinear)
        .SetLoops(-1, engine::LoopType::kYoyo);
  } else {
    engine::Log::Warning("BackAndForth", "not on a screen element; it stays where it is");
  }
  Deactivate();
}

void BackAndForth::Activate() {
  SetEnabled(true);
  gameObject().SetActive(true);
  // The first end stands: a second call within the time does not push it back.
  if (!IsInvoking("Deactivate")) Invoke("Deactivate", kShownSeconds, [this] { Deactivate(); });
}

void BackAndForth::Deactivate() {
  SetEnabled(false);
  gameObject().SetActive(false);
}

}  // namespace game

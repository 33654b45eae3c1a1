/*
 * Polls a condition and touches the target only when the answer differs from the last one applied.
 */
#include "game/core/shown_while.h"

#include "engine/core/game_object.h"

namespace game {

void ShownWhile::Update() {
  engine::GameObject* object = target.Get();
  if (!object || !condition) return;
  const bool show = condition();
  // An empty last_ equals neither true nor false, so the first check gets past this.
  if (last_ == show) return;
  last_ = show;
  object->SetActive(show);
}

}  // namespace game

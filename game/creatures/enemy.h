#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/core/constants.h"

namespace engine {
class Renderer;
}

namespace game {

/// A creature of the world. Its decisions are answered by the game mode's adapter: the creature
/// raises events and the adapter runs the shared action code.
class Enemy : public engine::Behaviour {
 public:
  /// The carcass was eaten and taken out of play.
  engine::Event<Enemy&> onRemoveFromScene;
  /// Removal was asked for; the argument says whether the body was eaten.
  engine::Event<bool> onRemove;
  /// The player hit it: damage, attacker id (-1 in the single-player world).
  engine::Event<int32_t, int32_t> onApplyDamage;

  /// The renderer whose visibility counts as the creature being seen.
  engine::Ref<engine::Renderer> enemyRenderer;

  Constants::EnemyState State() const { return state_; }
  void SetState(Constants::EnemyState state) { state_ = state; }

  /// Raises `onRemove`; true when the creature is dead (only a carcass can go).
  bool Remove(bool isEaten);
  /// Raises `onApplyDamage`; the game mode's adapter carries the damage out.
  void ApplyDamage(int32_t playerDamage, int32_t playerId) {
    onApplyDamage.Invoke(playerDamage, playerId);
  }

  bool IsProvoked() const;
  bool IsDead() const;
  /// Seen by some camera as of the last visibility pass.
  bool IsVisible() const;

  /// Quest hook for a carcass that was eaten; no quest listens to it yet.
  void CheckForEatQuestCompletion() {}

 private:
  Constants::EnemyState state_ = Constants::kEnemyFree;
};

}  // namespace game

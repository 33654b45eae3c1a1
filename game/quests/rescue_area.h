#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "game/quests/guard_watch.h"

namespace engine {
class GameObject;
}

namespace game {

class Enemy;
class FamilyMember;

/// A cage where a future family member waits behind a shield until every guard has died at the
/// cat's paws. An area without guards keeps its shield up for good.
class RescueArea : public engine::Behaviour {
 public:
  std::vector<engine::Ref<Enemy>> enemies;
  engine::Ref<engine::GameObject> shield;
  engine::Ref<FamilyMember> memberToRescue;
  /// Frees the caged member once the shield is down: its behaviour, collider and body wake and
  /// it can be met. Set by the family's meeting when the scene is built; without it the member
  /// only wakes.
  std::function<void(FamilyMember&)> onRescue;

  int32_t totalEnemies() const { return watch_.maxEnemiesCount(); }
  int32_t killedEnemies() const { return watch_.deadEnemiesCount(); }

  void Rescue();

  void Start() override;
  void OnDestroy() override { watch_.Stop(); }

 private:
  GuardWatch watch_;
};

}  // namespace game

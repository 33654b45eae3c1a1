#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "game/quests/guard_watch.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace game {

class Enemy;
class FamilyMember;

/// A cage where a future family member waits behind a shield until every guard has died at the
/// cat's paws. An area without guards keeps its shield up for good. Once the shield is down the
/// cat walks into the cage (a trigger on the area's object) and frees the member.
class RescueArea : public engine::Behaviour {
 public:
  std::vector<engine::Ref<Enemy>> enemies;
  engine::Ref<engine::GameObject> shield;
  engine::Ref<FamilyMember> memberToRescue;
  /// Frees the caged member when the cat walks into the open cage; set when the scene is built
  /// (the family befriends it where it stands). Called once, never for a member already in the
  /// family.
  std::function<void(FamilyMember&)> onRescue;

  int32_t totalEnemies() const { return watch_.maxEnemiesCount(); }
  int32_t killedEnemies() const { return watch_.deadEnemiesCount(); }
  bool shieldDown() const { return rescued_; }
  bool freed() const { return freed_; }

  /// Holds `member` still in its cage: its behaviour, its body box and its meeting are off and
  /// its body does not move until the rescue wakes them. Done at the area's start.
  static void Cage(FamilyMember& member);

  /// The last guard fell: the shield goes down and the member wakes and can be met.
  void Rescue();
  /// The cat stepped into the open cage: the member is freed (once).
  void Free();

  void Start() override;
  void OnDestroy() override { watch_.Stop(); }
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  GuardWatch watch_;
  bool rescued_ = false;
  bool freed_ = false;
};

}  // namespace game

#pragma once

#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "game/core/constants.h"

namespace engine {
class GameObject;
}

namespace game {

class Enemy;

/// Makes a creature a boss or a super boss: ties it to its defeat record, to the scene group
/// that goes with it, to the quest task it reveals at its death, to its minimap marker and to
/// the boss attack sound. The fight itself is the creature's own.
class EnemyBoss : public engine::Behaviour {
 public:
  static constexpr std::string_view kAlertText = "The Boss is After You!";
  static constexpr int32_t kAlertBlinks = 16;
  static constexpr std::string_view kDefeatedText = "Boss Defeated!";
  static constexpr std::string_view kSuperDefeatedText = "Super Boss Defeated!";
  static constexpr std::string_view kAllDefeatedText = "All Bosses have been Defeated!!";
  static constexpr std::string_view kAllSuperDefeatedText = "All Super Bosses have been Defeated!!";
  static constexpr float kDefeatTipSeconds = 3.f;

  /// The boss's group; hidden once the defeat is recorded (at placement, or when the beaten boss
  /// has been eaten). Falls back to the creature itself.
  engine::Ref<engine::GameObject> myCompleteGroup;
  Constants::BossCategory bossCategory = Constants::kBossNormal;
  Constants::EnemyBossType bossType = Constants::kBossNone;
  /// A behaviour that is also a BossRevealTarget, or none.
  engine::Ref<engine::Behaviour> task;
  /// Cleared by the first boss sound; nothing sets it again.
  bool canPlayBossAttackSound = true;

  /// Whether the store has this boss (of its category) recorded defeated.
  bool IsRecordedDefeated() const;
  /// At placement: a defeated boss hides its group for good, a living one shows its marker.
  void CheckIfKilled();
  void PlayBossSound();
  /// Reveals the task unless it is already completed.
  void CheckForTask();
  void ShowMiniMapItem();
  void HideMiniMapItem();
  void HideMeAndUnlockDependentItems();
  /// The death hook: reveals the task and removes the marker.
  void Killed();
  /// Writes the defeat into the store and announces it. Returns false when it was recorded
  /// already (nothing is announced twice).
  bool RecordDefeat();

  void Start() override;

 private:
  Enemy* Creature() const;
  engine::GameObject& Group();
};

}  // namespace game

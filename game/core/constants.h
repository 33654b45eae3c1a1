#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace game {

/// Enumerations shared by several subsystems, plus the creature tuning values. The numbers are
/// saved in the progress store and `EnemyBossType` names are part of saved keys: never renumber
/// or rename an enumerator.
class Constants {
 public:
  enum Quality : int32_t {
    kQualityHigh = 0,
    kQualityMedium = 1,
    kQualityLow = 2,
  };

  enum PlayerState : int32_t {
    kPlayerIdle = 0,
    kPlayerWalking = 1,
    kPlayerRunning = 2,
    kPlayerJumpingUp = 3,
    kPlayerJumpingDown = 4,
    kPlayerJumping = 5,
    kPlayerAttacking = 6,
    kPlayerTakingDamage = 7,
    kPlayerDead = 8,
  };

  enum EnemyState : int32_t {
    kEnemyFree = 0,
    kEnemyIdle = 1,
    kEnemyRunning = 2,
    kEnemyDead = 3,
    kEnemyChangingDirection = 4,
    kEnemyAttacking = 5,
    kEnemeyChangingForcedDirection = 6,  // spelled so in saved and scripted data
    kEnemyEaten = 7,
    kEnemyRunAway = 8,
  };

  enum FamilyMemberState : int32_t {
    kFamilyMemberIdle = 0,
    kFamilyMemberRunning = 1,
    kFamilyMemberDead = 2,
    kFamilyMemberAttacking = 3,
    kFamilyMemberRunningBack = 4,
    kFamilyMemberFree = 5,
    kFamilyMemberChangingDirection = 6,
    kFamilyMemberFollow = 7,
  };

  enum GameType : int32_t {
    kGameTypeNormal = 0,
    kGameTypeAdventures = 1,
    kGameTypeBattles = 2,
  };

  enum GameState : int32_t {
    kGameStateNotStarted = 0,
    kGameStateStarted = 1,
    kGameStatePaused = 2,
    kGameStateEnded = 3,
    kGameStateWaiting = 4,
  };

  /// Companion creature that a creature brings or releases.
  enum ExtraType : int32_t {
    kExtraNone = 0,
    kExtraMate = 1,
    kExtraSpecialLion = 2,
    kExtraBabyPteranodon = 3,
    kExtraBabyFireAnt = 4,
    kExtraCount = 5,  // number of kinds, not a kind
  };

  /// Which of a creature's two trigger volumes reported a contact.
  enum EnemyTriggerType : int32_t {
    kEnemyTriggerSmall = 0,
    kEnemyTriggerBig = 1,
  };

  /// Result of the player's call for family help.
  enum HelpState : int32_t {
    kHelpNoFamily = 0,
    kHelpNoEnemy = 1,
    kHelpOn = 2,
  };

  enum BossCategory : int32_t {
    kBossNormal = 0,
    kBossSuper = 1,
  };

  enum EnemyType : int32_t {
    kEnemyNone = 0,
    kEnemyFish = 1,
    kEnemyRabbit = 2,
    kEnemyFawn = 3,
    kEnemyCougar = 4,
    kEnemyBear = 5,
    kEnemyStag = 6,
    kEnemyElemental = 7,
    kEnemyBee = 8,
    kEnemySpider = 9,
    kEnemyScorpion = 10,
    kEnemyCerebus = 11,
    kEnemyFireWolf = 12,
    kEnemyPurpleWolf = 13,
    kEnemyEagle = 14,
    kEnemyWolf = 15,
    kEnemyPhrynus = 16,
    kEnemyFireDragon = 17,
    kEnemyCat = 18,
    kEnemyFireCat = 19,
    kEnemyIceCat = 20,
    kEnemyGoat = 21,
    kEnemyBuffalo = 22,
    kEnemyFireTiger = 23,
    kEnemyBlackTiger = 24,
    kEnemyFlyingMonster = 25,
    kEnemyRhinoBeetle = 26,
    kEnemyHorse = 27,
  };

  /// Boss kinds. The enumerator name text is part of the kill-record keys.
  enum EnemyBossType : int32_t {
    kBossNone = 0,  // not a boss
    kBossSpider = 1,
    kBossPlantMonster = 2,
    kBossBee = 3,
    kBossDragonFly = 4,
    kBossRhinoBeetle = 5,
    kBossScorpion = 6,
    kBossAnt = 7,
    kEnemyButterFly = 8,  // a boss kind despite the "kEnemy" name
    kBossEagle = 9,
  };

  /// Creatures may deal damage (their damage is halved, not zeroed, at initialisation).
  static inline bool canAttack = true;
  /// At creature initialisation: damage becomes damage - trunc(damage * damageMult).
  static constexpr float damageMult = 0.5f;
  /// At creature initialisation: max health becomes health - trunc(health * healthMult).
  static constexpr float healthMult = 0.5f;

  /// Every `EnemyBossType` value, ascending.
  static constexpr std::array<EnemyBossType, 10> AllBossTypes() {
    return {kBossNone,        kBossSpider,   kBossPlantMonster, kBossBee,        kBossDragonFly,
            kBossRhinoBeetle, kBossScorpion, kBossAnt,          kEnemyButterFly, kBossEagle};
  }

  /// Enumerator name texts ("kBossBee", "kEnemyBear", ...); "" for a value outside the enumeration.
  static std::string_view BossTypeName(EnemyBossType type);
  static std::string_view EnemyTypeName(EnemyType type);
  static std::string_view GameStateName(GameState state);
  static std::string_view PlayerStateName(PlayerState state);
};

}  // namespace game

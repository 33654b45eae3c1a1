#pragma once

// Enemy is one class in five files, one or two of its sections each:
//   Pool and placement ............. enemy.cpp
//   Provocation, damage and death .. enemy_combat.cpp
//   Bar, marker and sounds ......... enemy_presentation.cpp
//   Animation and model height ..... enemy_presentation.cpp
//   Sensing and contacts ........... enemy_sensing.cpp
//   Movement, and SteerToward ...... enemy_movement.cpp

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/templates.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/time/routine.h"
#include "game/core/constants.h"
#include "game/core/scene_contract.h"

namespace engine {
class Animator;
class AudioSource;
class BarWidget;
class Collider;
class GameObject;
class MapItem;
class Renderer;
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

class RagdollSwitcher;
class VelPlayer;

/// A creature of the world: prey that flees or a foe that chases and bites. It senses the player
/// through the player's two trigger volumes, keeps its health bar, minimap marker and sounds,
/// moves its body each physics step and dies into an edible carcass. How a sensed event changes
/// its state is not decided here: it raises an event and the game mode's adapter answers it
/// through EnemyActions, so one creature serves the single-player world and online rooms alike.
class Enemy : public engine::Behaviour {
 public:
  using Clip = std::shared_ptr<const engine::AudioClip>;

  // Events, answered by the game mode's adapter.
  engine::Event<VelPlayer&, bool> onProvoked;  // player, isForced
  engine::Event<> onAttack;
  engine::Event<> onEndAttack;
  engine::Event<> onBecomeSafe;
  /// The player hit it: damage, attacker id (-1 in the single-player world).
  engine::Event<int32_t, int32_t> onApplyDamage;
  /// Removal was asked for; the argument says whether the body was eaten.
  engine::Event<bool> onRemove;
  /// The carcass was eaten and taken out of play, or the creature is being destroyed.
  engine::Event<Enemy&> onRemoveFromScene;
  /// Died at the player's hands (or as a hand-placed carcass).
  engine::Event<Enemy&> onDeath;
  /// Every creature's onDeath, for observers that watch the whole world (session statistics)
  /// rather than one creature. Cleared with the process state.
  static engine::Event<Enemy&>& AnyDeath();

  // Authored on the template.
  engine::Ref<engine::GameObject> model;  // falls back to this object
  engine::Ref<engine::Transform> lineCastEnd;
  Constants::EnemyType type = Constants::kEnemyNone;
  Constants::ExtraType extra = Constants::kExtraNone;
  engine::Ref<engine::BarWidget> energyBar;
  engine::Ref<engine::GameObject> dieEffect;
  bool canAttack = false;
  bool isSmall = false;
  /// Placed by hand in the scene rather than by the spawner; initialises itself at start.
  bool isColliderTriggerEnemy = false;
  bool canColliderTriggerEnemyBeAttacked = false;
  bool canFly = false;
  bool canDrown = false;
  bool onWaterOnly = false;
  bool attackInAir = false;
  bool isDeadAtStart = false;
  bool isAmbushEnemy = false;
  int32_t maxHealth = 80;
  int32_t rewardValue = 60;
  int32_t damageValue = 0;
  /// Scaled by the physics step: 300 moves 6 units per second at 0.02 s steps.
  int32_t speed = 0;
  int32_t smallColliderMultiplier = 1;
  float normalModelYPos = 0.f;
  float flyingModelYPos = 1.f;
  float deathModelYPos = 0.f;
  std::string deadEnemyLayerName = std::string(layers::names::kEnemyDead);
  std::string originalEnemyLayerName = std::string(layers::names::kEnemy);
  engine::Template graphicTemplate;
  std::string icon;
  Clip attackClip;
  Clip deathClip;
  Clip attackBeginClip;
  engine::Ref<RagdollSwitcher> ragdollSwitcher;
  float ragdollEnableDelayMultiplier = 1.f;
  bool enableRagdoll = false;
  /// Online only the owner's copy moves itself.
  bool isControllable = true;
  /// Whether a death at a player's hands is this client's own kill: it refills the local cat's
  /// health and counts among its kills. Online only the killer's client says yes.
  bool deathIsLocalKill = true;

  // Run-time state.
  bool shouldStop = false;
  bool isOnWater = false;
  bool hasShownBossNotification = false;
  bool isEaten = false;
  bool isBeginAttackSoundPlayed = false;
  int32_t health = 0;
  engine::Ref<engine::Rigidbody> myRigidbody;
  engine::Ref<engine::Transform> myTransform;
  engine::Ref<engine::Animator> myAnimator;
  engine::Ref<engine::Transform> playerTransform;
  engine::Vector3 targetDir;
  engine::Vector3 targetForcedDir{-1.f, -1.f, -1.f};
  float targetModelYPos = 0.f;
  /// The renderer whose visibility counts as the creature being seen.
  engine::Ref<engine::Renderer> enemyRenderer;
  engine::Ref<engine::MapItem> mapItem;
  engine::Ref<engine::AudioSource> deathSource;
  engine::Ref<engine::AudioSource> attackSource;

  Constants::EnemyState State() const { return state_; }
  void SetState(Constants::EnemyState state) { state_ = state; }
  Constants::EnemyType Type() const { return type; }
  bool IsSafe() const { return isSafe_; }
  void SetIsSafe(bool safe) { isSafe_ = safe; }

  /// Back to the pool: Free, full health, upright and quiet.
  void Reset();
  /// Placement: halves health and damage, shows the bar and marker, stands on the ground and
  /// starts dormant until seen or provoked.
  void Init();
  void Provoked(VelPlayer& player, bool isForced);
  bool CanProvoke() const;
  void ApplyDamage(int32_t playerDamage, int32_t playerId) {
    onApplyDamage.Invoke(playerDamage, playerId);
  }
  /// Raises `onRemove`; true when the creature is dead (only a carcass can go).
  bool Remove(bool isEaten);
  /// `shouldPlaySound` selects a death at the player's hands (reward, carcass, sound) over a
  /// silent one (removal, failed placement, the world's edge). Once dead it does nothing.
  void Die(bool shouldPlaySound);
  void RunAway();
  /// Stands still for good; later calls do nothing.
  void Stop();
  void CheckForAttack() { onAttack.Invoke(); }
  void EndAttack() { onEndAttack.Invoke(); }
  void BecomeSafe() { onBecomeSafe.Invoke(); }
  /// Wakes (enable) or lays dormant a creature that is Free, Idle or in a forced turn.
  /// `isExternal`: the renderer's visibility asked, so the idle patrol follows.
  void EnableComponents(bool enable, bool isExternal);

  bool IsIdle() const { return state_ == Constants::kEnemyIdle; }
  bool IsFree() const { return state_ == Constants::kEnemyFree; }
  bool IsProvoked() const;
  bool IsDead() const;
  bool IsHealthZero() const { return health < 1; }
  /// Seen by some camera as of the last visibility pass.
  bool IsVisible() const;

  /// Fires "Attack"; the length of the animator's current state.
  float PlayAttackAnim();
  float GetAttackAnimLength() const;
  void PlayIdleAnimation();
  void PlayIdleAnim() { PlayIdleAnimation(); }
  void RepeatIdleAnimation() { PlayIdleAnimation(); }
  void SetFlyingModelPos(bool halfFlying);
  void SetGroundedModelPos(bool isDeath);

  // Quest hooks; no quest listens to them yet.
  void CheckForEatQuestCompletion() {}
  void CheckForKillQuestCompletion() {}
  void CheckForSubMiniQuestCompletion() {}

  // Bosses and clan leaders (EnemyBoss, EnemyClanBoss on the same object).
  /// At placement: a boss or leader already recorded defeated hides its group.
  void CheckForBossDisabling();
  /// At a death with consequences: reveals the task, removes the marker, records the defeat.
  void CheckForBossKill();
  void CheckForEnemyClanBossKill();
  /// Records clan `clanNumber` (1..4) defeated and announces it, with the all-clans banner
  /// once the last one falls.
  static void KillEnemyClan(int32_t clanNumber);
  static constexpr std::string_view kClanDefeatedText = "Clan Boss Defeated!";
  static constexpr std::string_view kAllClansDefeatedText = "All Clans have been Defeated!!";
  static constexpr float kClanTipSeconds = 3.f;
  /// A ranged creature stops hurling its effect when it is provoked.
  void StopSpecialEffects();

  // Movement and steering.
  void CalculateInitialDirection(const engine::Transform& target);
  /// Flee steering: veers away from the pursuer's side while the flight path climbs or falls.
  void CalculateMoveDirection();
  bool isPlayerOnLeft() const;
  /// Leans with the slope under the creature.
  void AdjustRotation();
  void RotateOnSlope() { AdjustRotation(); }
  /// Turns away from an obstacle on the line ahead.
  void CheckInFront();
  void SetupIdleMovement();
  void StopIdleMovement(bool canResume);
  void ContinueIdleMovement();

  // Used by EnemyActions.
  void CheckAndPlayAttackSound();
  void ShowBossNotification();
  /// Clears the player's facing target if this creature holds it.
  void StopBeingLookedAt();
  /// The repeating hit while attacking.
  void DecreasePlayerHealth();
  /// Starts the repeating hit every `interval` seconds (never less than a small minimum).
  void ScheduleDecreasePlayerHealth(float interval);
  void HandleAdjustVolume(float volume);
  /// The player who provoked it, if still there.
  VelPlayer* Player() const;
  /// Fires an animator trigger when the animator has it.
  void Trigger(std::string_view name);
  bool HasParameter(std::string_view name) const;
  /// Frees the body from a full freeze, keeping rotation frozen.
  void RelaxBody();
  void FreezeAll();

  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnDisable() override;
  void Awake() override;
  void OnDestroy() override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;

  /// Smallest interval of the repeating hit, so an animation state of length 0 cannot make it
  /// fire every frame.
  static constexpr float kMinHitInterval = 0.1f;

 private:
  void CacheParts();
  void SetupSounds();
  engine::AudioSource& GetAudioSource(Clip clip, float volume, bool loop);
  void SetupRendererWatch();
  void CreateMiniMapItem();
  void HideMiniMapItem();
  void ShowBar(bool show);
  void SetBarColor(engine::Color color);
  void SetLayer(const std::string& layerName);
  void CheckForRemoval();
  void RegisterForVolumeEvents();
  void EnableRagdoll();
  engine::Routine HideRendererSoon();
  /// Turn and move toward `targetDir` for one physics step.
  void TurnAndMove(float dt);
  /// Obstacle line start: collider centre, lowered for big creatures, raised for small ones.
  engine::Vector3 LineCastStart() const;
  engine::Collider* OwnCollider() const;
  /// Water counts as ground; terrain too unless `waterOnly`.
  static bool IsGround(const engine::GameObject& object, bool waterOnly);
  void MoveModelTowardTarget(float dt);

  Constants::EnemyState state_ = Constants::kEnemyFree;
  bool isSafe_ = true;
  engine::Subscription volumeSubscription_;
};

/// Turns `forward` toward `target` by the fraction `t` of the angle between them, turning about
/// the up axis when the two are exactly opposite. A zero target leaves `forward` as it is.
engine::Vector3 SteerToward(engine::Vector3 forward, engine::Vector3 target, float t);

}  // namespace game

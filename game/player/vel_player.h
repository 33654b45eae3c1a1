// The controllable big cat. One class, implemented across several files:
//
// Index of this header and the files behind it:
// [SECTION] Events, tuning and run-time state        (this header)
// [SECTION] Properties, creation and appearance      vel_player.cpp
// [SECTION] State machine, locomotion, per frame     vel_player_locomotion.cpp
// [SECTION] The character's own sounds               vel_player_sounds.cpp
// [SECTION] Combat, contacts and triggers            vel_player_combat.cpp
// [SECTION] Feeding and drinking                     vel_player_feeding.cpp
// [SECTION] Family and howling                       vel_player_family.cpp

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/templates.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/physics/layer_mask.h"
#include "engine/time/routine.h"
#include "game/core/constants.h"

namespace engine {
class Animator;
class AudioSource;
class Collider;
class GameObject;
class Material;
class Renderer;
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

class Enemy;
class FamilyMember;
class Mushroom;
class PlayerModel;
class PlayerSpawnPoint;
class RagdollSwitcher;
class SurvivalMeters;
class UIController;
class Water;

/// The controllable big cat. It never performs jumps, attacks, magic, drinking or death itself:
/// its input operations raise events, and the game mode's adapter answers them through the
/// action relay, which changes the state with SetState and plays the animations.
class VelPlayer : public engine::Behaviour {
 public:
  using Clip = std::shared_ptr<const engine::AudioClip>;

  // Events.
  engine::Event<int32_t> onDeath;  // killer id; -1 in the single-player world
  engine::Event<> onHighSpeedStart;
  engine::Event<> onHighSpeedEnd;
  engine::Event<> onJump;
  engine::Event<> onAttack;
  engine::Event<bool> onStartDrink;  // whether to play the eating sound
  engine::Event<> onEndDrink;
  /// A meal finished: a carcass or a mushroom eaten to the end.
  engine::Event<> onMealEaten;
  engine::Event<> onMagicInvincible;
  engine::Event<> onMagicFireball;
  engine::Event<> onMagicLightening;
  engine::Event<> onMagicFrostBall;

  // Tuning, set on the object template.
  float sphereRadius = 30.f;        // world units: family calls' foe search, nearby-foe test
  float attackRadius = 5.f;         // world units; x3 for lightning and magic balls
  float groundedModelYPos = 0.04f;  // replaced at start by the model's own local height
  float flyingModelYPos = 0.f;
  float attackModelYPos = 0.5f;
  float highFlyingYAddPos = 45.f;  // world units climbed when high flying starts on the ground
  float deathModelYPos = 0.f;
  float swimmingYPos = 0.f;
  float minYPos = 0.f;  // lowest world height while on water
  float runningVolume = 0.2f;
  bool canFly = false;
  bool canChangeModelPosForSwim = false;
  bool canSwim = false;
  bool changeSwimPosForCub = false;
  bool canChangeModelPosOnDeath = false;
  bool canHighFly = false;
  bool canFlyOnWalk = false;
  bool isCub = false;
  /// Entering and leaving creature areas switches creature placement.
  bool canLimitEnemyArea = false;
  /// The visual child: animator, PlayerModel and a box collider.
  engine::Ref<engine::GameObject> model;
  engine::LayerMask terrainLayer;
  engine::LayerMask enemyLayer;
  engine::LayerMask onlineEnemyLayer;
  std::vector<Clip> startingClip;
  std::vector<Clip> attackingClip;
  std::vector<Clip> randomSoundClip;
  Clip runningClip;
  Clip swimmingClip;
  Clip deathClip;
  Clip jumpClip;
  Clip eatingClip;
  Clip foodPickUpClip;
  Clip foodDropClip;
  engine::Template fireballTemplate;
  engine::Template iceballTemplate;
  engine::Ref<engine::Transform> throwHandTransform;
  engine::Ref<engine::Transform> faceTransform;
  engine::Ref<engine::Transform> foodPickupLocation;
  engine::Ref<engine::Transform> foodDropLocation;
  engine::Ref<engine::GameObject> effectHitTarget;
  engine::Ref<RagdollSwitcher> ragdollSwitcher;
  engine::Ref<engine::Transform> homeTransform;
  std::vector<engine::Ref<engine::Renderer>> myRenderer;
  int32_t tatooMatIndex = 1;  // material slot that carries the tattoo
  std::shared_ptr<engine::Material> invincibilityMat;
  /// The appearance catalogues: coats and tattoo textures, by the indexes the store keeps.
  std::vector<std::shared_ptr<engine::Material>> coatMaterials;
  std::vector<std::string> tatooTextures;

  /// Where the player may enter the world; handed over by the session controller.
  std::vector<engine::Ref<PlayerSpawnPoint>> spawnPoints;

  // Run-time state.
  /// Health, water, hunger, stamina and eating: the session's for the cat played here (handed
  /// over before Start, or taken from the session at Start), else this copy's own.
  std::shared_ptr<SurvivalMeters> survival;
  /// False on online copies owned elsewhere: no turning, slope or facing, no input animation.
  bool isControllable = true;
  Constants::PlayerState state = Constants::kPlayerIdle;
  engine::Vector2 movingVec;  // x turns, y drives forward (negative: backward)
  engine::Vector3 startingPos;
  engine::Vector3 startingAngles;
  bool isCameraRotationComplete = false;
  bool isOnWater = false;
  bool isGrounded = true;
  bool isInAir = false;
  bool isHighFlying = false;
  bool isStoppedByRoof = false;
  bool isInvincible = false;
  bool isDoubleRun = false;
  bool isDrinking = false;
  bool isEating = false;
  bool isHowling = false;
  bool isPickingUpFood = false;
  bool isSecondAttack = false;
  float targetModelYPos = 0.f;
  float highFlyingYPos = 0.f;
  float highFlyingRoofPosY = -1.f;  // -1: no roof stopped the climb
  int32_t damageValue = 0;
  engine::Ref<Enemy> rotationTargetEnemy;
  std::vector<engine::Ref<FamilyMember>> familyMembers;
  engine::Ref<Water> water;
  engine::Ref<Enemy> eatingEnemy;
  engine::Ref<Mushroom> eatingMushroom;
  std::shared_ptr<engine::Material> normalMat;
  engine::Ref<engine::AudioSource> attackSource;
  engine::Ref<engine::AudioSource> runningSource;
  engine::Ref<engine::AudioSource> startingSource;
  engine::Ref<engine::AudioSource> jumpSource;
  engine::Ref<engine::AudioSource> eatingSource;
  engine::Ref<engine::AudioSource> foodPickDropSource;

  // Read-only properties.
  Constants::PlayerState State() const { return state; }
  int32_t DamageValue() const { return damageValue; }
  bool IsCub() const { return isCub; }
  bool IsCameraRotationComplete() const { return isCameraRotationComplete; }
  bool CanBeFollowed() const { return false; }
  float Speed() const;
  float GetXJoystickValue() const { return movingVec.x; }
  engine::Animator* animator() const { return animator_.Get(); }
  /// The model's animation-event relay, when the model has one.
  PlayerModel* playerModel() const;

  // State machine and locomotion.
  void Move(float x, float y);
  void SetState(Constants::PlayerState newState, bool isForcing);
  void Walk();
  void Run(bool isForced);
  void BecomeIdle(bool isForcing);
  /// After `delay` seconds, unless dead: back to running while high flying, else idle.
  void GoToIdle(float delay, bool isForcing);
  /// After `delay` seconds, unless dead: forced idle. Runs by name; a new one replaces it.
  void GoToIdleForced(float delay);
  void Jump();
  /// Subscribes JumpComplete to the model's jump end, once.
  void ListenForJumpComplete();
  void JumpComplete();
  void CameraRotationComplete() { isCameraRotationComplete = true; }
  void StartDoubleRun();
  void EndDoubleRun();
  void StartHighFly();
  void EndHighFly();
  void SetGroundedPos(bool isForcedGround);
  void SetFlyingPos();
  void SetAttackingPos();
  void MovePlayerToHomePosition();
  void IncreaseDrag() {}  // drag is fixed on the body
  void DecreaseDrag() {}
  /// The creature claims the facing target when none is held; true when it did.
  bool MakeLookAt(Enemy& enemy);
  /// Clears the facing target only if `enemy` holds it.
  void StopLookAt(Enemy& enemy);

  // The character's own sounds.
  void StopRunningSound();
  void PlayJumpSound();
  void PlayAttackSound();
  void PlayDeathSound();
  void PlayEatSource();
  void StopEatSource();
  /// Half a second later the start call, then an idle call every 30 s.
  void SetupStartingSound();
  void PlayStartingSource();
  void PlayRandomSound();
  void HandleAdjustVolume(float volume);

  // Combat.
  void Attack();
  /// Subscribes AttackComplete to the model's attack end, once.
  void ListenForAttackComplete();
  void AttackComplete();
  void ApplyDamage(int32_t damage, bool isMultiplayerAttack);
  void TakeDamage();
  bool CanTakeDamage() const { return state != Constants::kPlayerDead; }
  void Die(int32_t killingId) { onDeath.Invoke(killingId); }
  void EnableRagdoll();
  void UpdateDamageValue();

  // Feeding and drinking.
  bool PrepareEatEnemy(Enemy& enemy);
  void PrepareToEat(Mushroom& mushroom);
  /// Ends a meal; the creature argument is not used.
  void EatComplete(bool isComplete, Enemy* enemy, Mushroom* mushroom);
  void Eat(bool playSound);
  void StartEat();
  void EndEat();
  void SetEatingEnemyBeEaten(bool canBeEaten);
  void CheckForOwnershipForOnlineGame();
  void OnRemoveEatingEnemyFromScene(Enemy& enemy);
  void PickedUpFood();
  void DroppedFood();
  void StartDrink(bool playEatSound) { onStartDrink.Invoke(playEatSound); }
  void EndDrink() { onEndDrink.Invoke(); }

  // Family and howling.
  /// Sends the family against the nearest visible creature, if any.
  Constants::HelpState CallFamilyMembers();
  void Howl(bool isCallingFamily);
  void StopHowl();
  void StopHowling(bool goToIdle);
  void MakeFamilyMembersHowl();
  void StopFamilyMembersHowl();
  void SendBackFamilyMembers();
  void CheckForEnablingCallButton();
  void CheckForNearbyEnemies();
  void JumpAndPlay();
  void StopJumpAndPlay();

  // Magic entry points.
  void ApplyInvincibility() { onMagicInvincible.Invoke(); }
  void ThrowFireball() { onMagicFireball.Invoke(); }
  void ThrowIceBall() { onMagicFrostBall.Invoke(); }
  void ApplyThunderbolt() { onMagicLightening.Invoke(); }
  /// The invincibility cast ends: hurtable again, the real coat back on.
  void TurnOffInvincibility();

  // Appearance.
  void UpdateMaterial(int32_t index);
  void UpdateTatoo(int32_t index);

  /// Single-player, or the online copy this device drives.
  bool IsOwnedHere() const;

  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  // The hazard that last burned the cat, and the physics step it did: touching the cat's body
  // box and its capsule at once is one burn, not two.
  engine::Ref<engine::GameObject> lastHazard_;
  float lastHazardTime_ = -1.f;
  engine::Routine GoToIdleRoutine(float delay, bool isForcing);
  engine::Routine GoToIdleForcedRoutine(float delay);
  engine::Routine StartingSoundRoutine();
  void DoPhysics();
  void Look();
  void RotateOnSlope();
  void PlayRunningSound(bool swimming);
  void SetHomeMiniMapObj();
  void RegisterForVolumeEvents();
  void CreateAudioSources();
  engine::AudioSource& AddSource(Clip clip, bool loop, float volume);
  void ChooseStartingPosition();
  /// Once placed, the single-player adapter starts the camera on this player.
  engine::Routine SetupCameraAtEndOfFrame();
  void Trigger(const char* name);
  /// Drops the pending meal: unsubscribes from it and clears it.
  void ReleaseEatingEnemy();
  /// Cave mouths and creature areas steer the session's spawner. False when `other` is none of
  /// them (or there is no spawner).
  bool TellSpawnerAboutArea(engine::Collider& other, bool entering);
  /// The pending meal left without telling us (destroyed): tidy up as if it had.
  void CheckLostMeal();
  float RunningVolume() const;

  engine::Ref<engine::Animator> animator_;
  engine::Ref<engine::Rigidbody> body_;
  engine::Ref<engine::Collider> collider_;
  engine::Subscription eatingEnemySubscription_;
  bool hasEatingEnemy_ = false;  // set with eatingEnemy, so a destroyed meal is noticed
  engine::Subscription jumpCompleteSubscription_;
  engine::Subscription attackCompleteSubscription_;
  engine::Subscription howlCompleteSubscription_;
};

}  // namespace game

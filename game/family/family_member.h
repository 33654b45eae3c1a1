#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/templates.h"
#include "engine/math/vector3.h"
#include "game/core/constants.h"
#include "game/family/family_slots.h"

namespace engine {
class Animator;
class AudioSource;
class Collider;
class GameObject;
class MapItem;
class Material;
class Renderer;
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

class Enemy;
class VelPlayer;

/// A member of the player's family (1..4; 1 is the mate). Before it is befriended it stands in
/// the world with a minimap marker; afterwards it follows the player, stops when close, queues
/// behind a stopped member, runs to a creature the player calls it against and holds it there
/// (it never hurts it), howls with the player and goes home with it.
///
/// Everything that needs the player waits until the session has one: `StartWithPlayer` runs
/// from the family controller when the session's player enters, or at Start when it already
/// exists.
class FamilyMember : public engine::Behaviour {
 public:
  // Authored.
  engine::Ref<engine::GameObject> model;  // the visible model; its animator is used
  engine::Ref<engine::AudioSource> speakSource;
  std::vector<engine::Ref<engine::Renderer>> meshRenderers;  // take the coat and the tattoo
  int32_t familyNumber = 0;                                  // 1..4; 1 is the mate
  /// Scaled by the physics step, as for creatures: 500 moves 10 units per second.
  float speed = 0.f;
  float normalModelYPos = 1.5f;  // model local height standing, and while moving
  float flyingModelYPos = 1.5f;
  bool isHelpful = false;  // answers the player's call for help at all
  bool canFly = true;      // the model's height follows targetModelYPos
  int32_t tatooMatIndex = 1;
  engine::Template miniMapGraphicTemplate;
  std::string miniMapIcon;
  /// Coats and tattoo textures by the indexes the store keeps for this member.
  std::vector<std::shared_ptr<engine::Material>> coatMaterials;
  std::vector<std::string> tatooTextures;
  /// The coat and tattoo worn, as last applied (the character editor may set them directly).
  int32_t coatIndex = 0;
  int32_t tatooIndex = 0;
  /// A member never chases one creature longer than this, seconds; then it comes back.
  float maxChaseSeconds = 15.f;

  /// A member waiting behind this stopped one; restarted with it.
  engine::Ref<FamilyMember> dependendFamilyMember;

  // Run-time state, readable for the HUD, the autopilot and tests.
  Constants::FamilyMemberState state = Constants::kFamilyMemberFree;
  Constants::FamilyMemberState prevState = Constants::kFamilyMemberFree;
  bool canHelp = false;  // befriended
  bool isGrounded = true;
  float inAirTime = 0.f;  // seconds
  bool isHelping = false;
  bool canReturnBack = false;
  bool isDead = false;
  bool isStartingSpeedReduced = false;
  bool isSprinting = false;
  float normalSpeed = 0.f;  // the authored speed, taken at Start
  float lastSpeed = 0.f;    // the speed before the current sprint
  bool isGivingBirth = false;
  bool isHowling = false;
  float posChangeVal = 0.f;
  float targetModelYPos = 0.f;
  engine::Vector3 targetDirection;
  engine::Ref<engine::Transform> targetTransform;
  int32_t raycastCount = 1;
  float collisionStayCount = 0.f;  // seconds touching a stopped member ahead
  float chaseTime = 0.f;           // seconds running after the current target
  engine::Ref<engine::MapItem> mapItem;
  /// The spot beside the cat this member walks to and waits at while following
  /// (`FamilySlots`), or FamilySlots::kNone.
  int32_t slot = FamilySlots::kNone;

  /// Befriends the member: from the meeting, from touching the player, or from outside (a
  /// rescue). Only a Free or Idle member not yet befriended is changed.
  void Unlock();
  /// Records the member as found; every time, the tip says all were found.
  void UnlockOnly();
  void FollowPlayer();
  /// Sends the member against `myTarget`; true only when it was moved next to the player.
  bool Help(float pChangeVal, engine::Vector3 direction, engine::Transform& myTarget);
  bool IsHelping() const { return isHelping; }
  bool CanHelp() const { return canHelp; }
  void BecomeIdle(bool isForced, bool isStart);
  void Howl();
  void StopHowling();
  /// A found and befriended member steps in front of the player; the mate then gives birth.
  void PlaceInfrontOfPlayer();
  void StopBirth() { isGivingBirth = false; }
  void UpdateTexture();
  void UpdateTatoo();
  void HideMapIcon();
  bool CanBeAttacked() const;
  void ApplyDamage() {}
  void Hunt() {}
  void CheckForQuestCompletion() {}
  void Stay() { BecomeIdle(false, false); }
  void OnHighSpeedStart();
  void OnHighSpeedEnd();
  void HandleAdjustVolume(float volume);

  void StopWhileFollowing();
  void StartAgainWhileFollowing();
  void StartAttacking();

  /// Sideways offset from the player's path by family number, for each placement; 0 for a number
  /// outside 1..4.
  static float BackOffset(int32_t familyNumber);
  static float InFrontOffset(int32_t familyNumber);
  static float HelpingOffset(int32_t familyNumber);

  /// Where this member's spot beside `player` is in the world (at the player's height), or the
  /// player's own position when it has none.
  engine::Vector3 SlotPosition(const VelPlayer& player) const;
  /// Shares the spots beside `player` among its following members: a stopped member keeps its
  /// spot, the moving ones share out the rest so their walks do not cross (`FamilySlots`),
  /// changing over only when that is clearly shorter, so the family does not dither.
  static void ShareSlots(VelPlayer& player);

  /// The start steps that need the player: placement of a befriended member behind it and the
  /// sprint events. Runs once; later calls do nothing.
  void StartWithPlayer(VelPlayer& player);
  bool HasStartedWithPlayer() const { return startedWithPlayer_; }

  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionStay(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  void CacheParts();
  void Fire(const char* trigger);
  void Freeze(bool all);
  bool IsFullyFrozen() const;
  void ApplySpeed();
  void CreateMiniMapItem();
  void RegisterForVolumeEvents();
  void JoinFamilyList(VelPlayer& player);
  /// Out of sight and more than the teleport distance from the player.
  bool IsFarAndUnseen(const VelPlayer& player) const;
  void PlaceAtBack(const VelPlayer& player, float zPosDiff, float yPos);
  void PlaceInFront(const VelPlayer& player, float zPosDiff, float yPos);
  void SetHelpingPosition(const VelPlayer& player);
  void DropOnto(engine::Vector3 from, int layerMask);
  void LookAtFlat(engine::Vector3 point);
  void RunToTarget(float dt);
  void HoldTarget();
  /// The target is gone, dead, or has calmed down after being provoked.
  bool TargetLost() const;
  void GiveUpChase();
  void ReturnBack();
  void RotateOnSlope(float dt);
  /// The physics step while following: walk to the spot, stop there, start again once the
  /// spot has moved on.
  void FollowStep(float dt);
  bool IsWorkerFollowCollider(const engine::Collider& other) const;

  engine::Ref<engine::Rigidbody> myRigidBody_;
  engine::Ref<engine::Collider> myCollider_;
  engine::Ref<engine::Animator> modelAnimator_;
  engine::Ref<engine::Renderer> childRenderer_;
  engine::Ref<Enemy> targetEnemy_;
  bool targetWasProvoked_ = false;
  bool startedWithPlayer_ = false;
  bool insideFollowZone_ = false;           // within the player's follow sphere
  engine::Vector3 lastSpot_;                // the spot at the last physics step, for its speed
  engine::Ref<FamilyMember> queuedBehind_;  // stopped behind this member until it moves
};

}  // namespace game

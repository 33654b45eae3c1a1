#pragma once

#include <functional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/templates.h"
#include "engine/math/vector3.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

enum class CutSceneType : int32_t { kShowMagic = 0, kFight, kTakeAway, kDropping, kFinal };
enum class AnimType : int32_t {
  kThrow = 0,
  kFight,
  kIdle,
  kFly,
  kToBePicked,
  kFairyAdvice,
  kToBeDropped,
  kJump,
  kExplode
};
enum class CharacterState : int32_t {
  kIdle = 0,
  kMove,
  kPerformMagic,
  kFight,
  kWaitingForFight,
  kFlying,
  kDropping,
  kExploding,
  kJumping,
  kWaitingForJump
};

/// One scripted character of a story scene: it walks for a while, then does what its scene
/// and animation types say (throws magic, fights, carries or drops a creature, gives advice,
/// jumps, explodes), reporting each completed action so the next character can start.
class CutSceneCharacter : public engine::Behaviour {
 public:
  std::function<void(int, CutSceneCharacter&)> onActionComplete;
  std::function<void(CutSceneCharacter&)> onStartInteraction;
  std::function<void(CutSceneCharacter&)> onUpdateMessage;

  CutSceneType sceneType = CutSceneType::kShowMagic;
  AnimType animType = AnimType::kIdle;
  engine::Ref<engine::Transform> effectOriginator;
  engine::Ref<engine::GameObject> effect;  // a shield or explosion here, or a magic template
  engine::Template effectTemplate;         // the magic a thrower throws
  float walkTime = 0.f;                    // seconds of walking before the action; 0: none
  float effectTime = 0.f;                  // seconds before an explosion or a shield break
  float speed = 15.f;                      // world units per second
  engine::Vector3 moveDirection = engine::Vector3::forward;  // in the character's own space
  std::string idleAnimTrigger = "Idle";
  std::string moveAnimTrigger = "Walk";
  std::string actionAnim1Trigger = "Attack";
  engine::Ref<engine::Transform> targetTransform1;
  engine::Ref<engine::Transform> targetTransform2;

  CharacterState myState = CharacterState::kIdle;
  int myIndex = 0;

  void InitialSetup();
  void Init(int index);
  void Move();
  void Interact();

  void PerformMagic();
  void Fight();
  void PickUp();
  void Drop();
  void GiveAdvice();
  void CompleteAdviceAction();
  void Jump();
  void CompleteAction();
  void Explode();
  void RemoveSelf();
  void BreakShield();
  void BecomeIdle();
  void ThrowComplete();

  void Update() override;

  engine::Transform* targetTransform() const { return targetTransform_.Get(); }

 private:
  void SetTrigger(const std::string& trigger);
  const std::string& ActionTrigger() const;
  void RaiseActionComplete();

  engine::Ref<engine::Animator> myAnimator_;
  engine::Ref<engine::Transform> targetTransform_;
  engine::Ref<engine::GameObject> marker_;  // made for a flight's target
};

}  // namespace game

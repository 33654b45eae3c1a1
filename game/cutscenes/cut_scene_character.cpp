/*
 * Drives one scene actor as a small state machine: Init starts a timer, a walk or an immediate
 * report, Move schedules the action for the scene and animation types after walkTime, and the
 * action reports through onActionComplete. Update moves the actor only while the state is kMove,
 * so an action that changes the state ends the walk, while PickUp and Drop leave the flyer under
 * way. For a dropping flyer InitialSetup has to run before Init, because it makes the marker that
 * the first flight aims at.
 */
#include "game/cutscenes/cut_scene_character.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/time/time.h"
#include "game/creatures/enemy_eat_transform.h"
#include "game/player/magic_ball.h"
#include "game/player/player_model.h"
#include "game/player/propeller.h"

namespace game {
namespace {

constexpr float kThrowIdleSeconds = 0.5f;
constexpr float kThrowForce = 2000.f;
constexpr float kRemoveShare = 0.7f;  // of effectTime, from the explosion to the removal

/// Puts `carried` under `holder` at the creature's authored eat pose, or keeps its own pose
/// when it has none.
void Carry(engine::Transform& carried, engine::Transform& holder) {
  // Reparenting comes first because the eat pose is relative to the holder: the local values below
  // mean nothing until the holder is the parent.
  carried.SetParent(&holder, true);
  if (auto* eat = carried.gameObject().GetComponent<EnemyEatTransform>()) {
    carried.SetLocalPosition(eat->eatPosition);
    carried.SetLocalRotation(engine::Quaternion::Euler(eat->eatRotation));
  }
}

}  // namespace

// Fixes the drop point in the scene: the marker copies the first target's pose before Carry
// attaches that target to the flyer. Aiming at the target itself would make the flyer chase what
// it carries.
void CutSceneCharacter::InitialSetup() {
  if (sceneType != CutSceneType::kDropping || animType != AnimType::kFly) return;
  engine::Transform* first = targetTransform1.Get();
  if (!first) return;
  engine::GameObject& marker = gameObject().scene().CreateObject(gameObject().name + " Target");
  marker.transform().SetPositionAndRotation(first->position(), first->rotation());
  marker_ = &marker;
  targetTransform_ = &marker.transform();
  // The flyer starts out carrying the creature.
  engine::Transform* holder = effectOriginator.Get();
  if (holder && first->gameObject().GetComponent<EnemyEatTransform>()) Carry(*first, *holder);
}

void CutSceneCharacter::Init(int index) {
  myAnimator_ = gameObject().GetComponentInChildren<engine::Animator>();
  // In the final scene a positive effectTime delays the actor: an exploder goes off after it, a
  // jumper loses its shield after it and only then walks. Completion is reported later, by
  // RemoveSelf or by Jump.
  if (effectTime > 0.f && sceneType == CutSceneType::kFinal &&
      (animType == AnimType::kExplode || animType == AnimType::kJump)) {
    if (animType == AnimType::kExplode) {
      Invoke("Explode", effectTime, [this] { Explode(); });
    } else {
      Invoke("BreakShield", effectTime, [this] { BreakShield(); });
    }
    myIndex = index;
    return;
  }
  myIndex = index;
  if (walkTime > 0.f) {
    Move();
    return;
  }
  if (!onActionComplete) return;
  // The waiting state is set before the report, because the report can start another actor whose
  // action makes the controller call Interact on the whole cast; a jumper not yet waiting would
  // miss it.
  if (sceneType == CutSceneType::kFinal && animType == AnimType::kJump) {
    myState = CharacterState::kWaitingForJump;
  }
  onActionComplete(index, *this);
}

void CutSceneCharacter::Update() {
  if (myState != CharacterState::kMove) return;
  engine::Transform& self = transform();
  // A flyer turns to its target every frame before stepping, so a forward moveDirection follows a
  // target that moves or is swapped in flight.
  if (animType == AnimType::kFly) {
    if (engine::Transform* target = targetTransform_.Get()) self.LookAt(target->position());
  }
  // Scaled by frame time: a unit direction at speed 15 over a 0.02 s frame gives a step of 0.3
  // units.
  const engine::Vector3 step =
      self.TransformDirection(moveDirection) * speed * engine::Time::deltaTime();
  self.SetPosition(self.position() + step);
}

void CutSceneCharacter::Move() {
  // Only an idle actor can start walking, so a repeated call cannot schedule the action twice.
  if (myState != CharacterState::kIdle) return;
  myState = CharacterState::kMove;
  SetTrigger(moveAnimTrigger);
  // An animation type with no branch in its scene's case just keeps walking: nothing is scheduled
  // and nothing is reported.
  switch (sceneType) {
    case CutSceneType::kShowMagic:
      Invoke("PerformMagic", walkTime, [this] { PerformMagic(); });
      return;
    case CutSceneType::kFight:
      Invoke("Fight", walkTime, [this] { Fight(); });
      return;
    case CutSceneType::kTakeAway:
      if (animType == AnimType::kFly) {
        // The first leg heads for the creature itself; PickUp then switches the target to the
        // second one. A dropping flyer needs no such line, since InitialSetup has set its marker.
        targetTransform_ = targetTransform1;
        Invoke("PickUp", walkTime, [this] { PickUp(); });
      } else if (animType == AnimType::kFairyAdvice) {
        Invoke("GiveAdvice", walkTime, [this] { GiveAdvice(); });
      }
      return;
    case CutSceneType::kDropping:
      if (animType == AnimType::kFly) Invoke("Drop", walkTime, [this] { Drop(); });
      return;
    case CutSceneType::kFinal:
      if (animType == AnimType::kJump) Invoke("Jump", walkTime, [this] { Jump(); });
      if (animType == AnimType::kIdle)
        Invoke("CompleteAction", walkTime, [this] { CompleteAction(); });
      return;
  }
}

const std::string& CutSceneCharacter::ActionTrigger() const {
  // Static because the method returns a reference, which must stay valid after the call.
  // SetTrigger ignores the empty string.
  static const std::string kNone;
  if (animType == AnimType::kIdle) return idleAnimTrigger;
  if (animType == AnimType::kThrow || animType == AnimType::kFight) return actionAnim1Trigger;
  return kNone;
}

void CutSceneCharacter::SetTrigger(const std::string& trigger) {
  if (trigger.empty()) return;
  if (auto* animator = myAnimator_.Get()) animator->SetTrigger(trigger);
}

// The controller clears onActionComplete at the first report, so a later action of the same actor,
// such as a waiting fighter's actual fight, does not advance the chain again.
void CutSceneCharacter::RaiseActionComplete() {
  if (onActionComplete) onActionComplete(myIndex, *this);
}

void CutSceneCharacter::PerformMagic() {
  if (myState != CharacterState::kMove) return;
  myState = CharacterState::kPerformMagic;
  SetTrigger(ActionTrigger());
  if (animType == AnimType::kThrow) {
    if (auto* model = gameObject().GetComponentInChildren<PlayerModel>()) {
      // The handler removes itself after one throw, but its subscription exists only once Add has
      // returned, so the handler and this code share it through a pointer.
      auto subscription = std::make_shared<engine::Subscription>();
      *subscription = model->onThrow.Add(
          [this, model, subscription] {
            model->onThrow.Remove(*subscription);
            ThrowComplete();
          },
          this);
      return;
    }
    ThrowComplete();  // no model to wait for: the throw happens at once
    return;
  }
  if (auto* e = effect.Get()) e->SetActive(true);
  RaiseActionComplete();
}

// Completion is reported at once, while the return to idle follows half a second later, so the
// next actor can start before this one has finished its throw.
void CutSceneCharacter::ThrowComplete() {
  Invoke("BecomeIdle", kThrowIdleSeconds, [this] { BecomeIdle(); });
  engine::Transform* origin = effectOriginator.Get();
  if (!effectTemplate.empty() && origin) {
    engine::GameObject* thrown =
        engine::Instantiate(effectTemplate, origin->position(), origin->rotation(), origin);
    if (thrown) {
      if (auto* ball = thrown->GetComponent<MagicBall>()) {
        ball->Throw(transform(), 0, kThrowForce);
      } else if (auto* bolt = thrown->GetComponent<Propeller>()) {
        // Unparented before Init so that the projectile no longer moves with the thrower's
        // effectOriginator.
        thrown->transform().SetParent(nullptr, true);
        bolt->Init(transform());
      }
    }
  }
  RaiseActionComplete();
}

// Works in two stages for an idle type: on arrival it stops, becomes a kFight type and waits; the
// second call, from Interact, takes the other branch and plays actionAnim1Trigger.
void CutSceneCharacter::Fight() {
  if (myState != CharacterState::kWaitingForFight && myState != CharacterState::kMove) return;
  if (animType == AnimType::kIdle) {
    BecomeIdle();
    animType = AnimType::kFight;
    // Has to follow BecomeIdle, which sets kIdle; in that state Interact would pass this fighter
    // over.
    myState = CharacterState::kWaitingForFight;
  } else {
    myState = CharacterState::kFight;
    SetTrigger(ActionTrigger());
    // The state is already kFight here, so when the controller calls Interact on the whole cast,
    // this actor does not start its fight again.
    if (onStartInteraction) onStartInteraction(*this);
  }
  RaiseActionComplete();
}

void CutSceneCharacter::PickUp() {
  engine::Transform* carried = targetTransform_.Get();
  if (engine::Transform* holder = effectOriginator.Get(); carried && holder) {
    Carry(*carried, *holder);
  }
  // The state stays kMove, so the flight goes on with the creature attached, now towards the
  // second target.
  targetTransform_ = targetTransform2;
  RaiseActionComplete();
}

void CutSceneCharacter::Drop() {
  // The creature is let go where it is; the next flight goes to the second target.
  if (engine::Transform* carried = targetTransform1.Get()) {
    carried->SetParent(transform().parent(), true);
  }
  targetTransform_ = targetTransform2;
  RaiseActionComplete();
}

void CutSceneCharacter::GiveAdvice() {
  if (myState != CharacterState::kMove) return;
  myState = CharacterState::kIdle;
  SetTrigger(idleAnimTrigger);
  // The advice stays up for half the walking time before the report: a walkTime of 4 gives 2
  // seconds.
  Invoke("CompleteAdviceAction", walkTime * 0.5f, [this] { CompleteAdviceAction(); });
  if (onUpdateMessage) onUpdateMessage(*this);
}

void CutSceneCharacter::CompleteAdviceAction() { RaiseActionComplete(); }
void CutSceneCharacter::CompleteAction() { RaiseActionComplete(); }

void CutSceneCharacter::Jump() {
  if (myState != CharacterState::kMove && myState != CharacterState::kWaitingForJump) return;
  myState = CharacterState::kJumping;
  SetTrigger(actionAnim1Trigger);
  // Reported before the interaction, so a following actor has been initialised by the time the
  // cast is asked to interact.
  RaiseActionComplete();
  if (onStartInteraction) onStartInteraction(*this);
}

void CutSceneCharacter::Explode() {
  if (auto* e = effect.Get()) e->SetActive(true);
  // With an effectTime of 2 the character goes 1.4 seconds after the explosion appears.
  Invoke("RemoveSelf", effectTime * kRemoveShare, [this] { RemoveSelf(); });
}

void CutSceneCharacter::RemoveSelf() {
  // The explosion outlives the character.
  if (auto* e = effect.Get()) e->transform().SetParent(transform().parent(), true);
  // Comes after the effect is detached, because deactivating a parent also hides its children.
  gameObject().SetActive(false);
  RaiseActionComplete();
}

void CutSceneCharacter::BreakShield() {
  if (auto* e = effect.Get()) e->SetActive(false);
  if (onUpdateMessage) onUpdateMessage(*this);
  Move();
}

void CutSceneCharacter::BecomeIdle() {
  myState = CharacterState::kIdle;
  SetTrigger(idleAnimTrigger);
}

// The controller calls this on the whole cast, so an actor that is not waiting for a fight or a
// jump ignores it.
void CutSceneCharacter::Interact() {
  if (myState == CharacterState::kWaitingForFight) {
    Fight();
    return;
  }
  if (sceneType == CutSceneType::kFinal && myState == CharacterState::kWaitingForJump &&
      animType == AnimType::kJump) {
    Jump();
  }
}

}  // namespace game

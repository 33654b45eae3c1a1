/*
 * Carries out the player's actions on the VelPlayer found in Awake: state first, then animation,
 * body and sound. Thrown magic comes in two halves. BeginCast strikes the attack pose and
 * ListenForThrow subscribes to the model's onThrow; when that event comes, the handler
 * unsubscribes, releases its bolt or ball and sends the player back to idle. throwSubscriptions_
 * ties the halves together, with one slot for each Throw value. Hits are returned or passed to the
 * caster's handlers, which deal with the damage.
 */
#include "game/player/player_actions.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "game/core/game_controller.h"
#include "game/core/scene_contract.h"
#include "game/core/session_access.h"
#include "game/core/sound_manager.h"
#include "game/player/effects_handler.h"
#include "game/player/magic_ball.h"
#include "game/player/player_model.h"
#include "game/player/vel_player.h"
#include "game/quests/water.h"

namespace game {
namespace {

constexpr float kJumpImpulse = 150.f;  // upward, impulse mode
constexpr float kSendBackDelay = 1.f;  // seconds after death before the family goes home
constexpr float kThrowForce = 1000.f;
constexpr float kCastIdleDelay = 0.001f;  // seconds: back to idle right after the release
constexpr float kMagicReach = 3.f;        // attack radii a lightning strike reaches

// Accepts null, so the actions can pass on the player's animator without checking it first.
void StopMovingAnimation(engine::Animator* animator) {
  if (!animator) return;
  animator->SetFloat(anim::kSpeedY, 0.f);
  animator->SetFloat(anim::kSpeedX, 0.f);
}

}  // namespace

void PlayerActions::Awake() { player = GetComponent<VelPlayer>(); }

engine::Rigidbody* PlayerActions::body() const { return GetComponent<engine::Rigidbody>(); }

void PlayerActions::Move(float x, float y) {
  if (auto* p = player.Get()) p->Move(x, y);
}

void PlayerActions::CameraRotationComplete() {
  if (auto* p = player.Get()) p->CameraRotationComplete();
}

void PlayerActions::Jump() {
  VelPlayer* p = player.Get();
  if (!p || !p->isGrounded) return;
  // The state is checked as well as the ground contact, so a second press in the jumping state
  // adds no second impulse.
  if (p->state == Constants::kPlayerJumping || p->state == Constants::kPlayerDead) return;
  // While attacking the state stays, but the jump still plays.
  p->SetState(Constants::kPlayerJumping, false);
  engine::Animator* animator = p->animator();
  StopMovingAnimation(animator);
  if (animator) animator->SetTrigger(anim::kJump);
  if (auto* b = body()) b->AddForce({0.f, kJumpImpulse, 0.f}, engine::ForceMode::kImpulse);
  p->PlayJumpSound();
  p->ListenForJumpComplete();
}

// Hits are taken at the call, not at a later moment of the clip, so the caller can apply damage at
// once. The list holds colliders, not creatures: one creature with several colliders can appear
// more than once. Without a collider of its own the cat still plays the attack but finds nothing.
std::vector<engine::Collider*> PlayerActions::Attack() {
  VelPlayer* p = player.Get();
  if (!p || p->state == Constants::kPlayerDead) return {};
  p->SetState(Constants::kPlayerAttacking, false);
  engine::Animator* animator = p->animator();
  StopMovingAnimation(animator);
  if (animator) animator->SetTrigger(p->isSecondAttack ? anim::kAttack2 : anim::kAttack);
  // Flipped after the trigger is chosen, so successive attacks alternate between the two clips.
  p->isSecondAttack = !p->isSecondAttack;
  p->StopRunningSound();
  p->SetAttackingPos();
  // Slows the cat instead of stopping it: 4 units per second become 2. The vertical part is halved
  // too, and another attack halves what is left.
  if (auto* b = body()) b->SetVelocity(b->velocity() * 0.5f);

  std::vector<engine::Collider*> hits;
  if (auto* own = GetComponent<engine::Collider>()) {
    hits =
        engine::Physics::OverlapSphere(own->bounds().center, p->attackRadius, p->onlineEnemyLayer);
  }
  p->PlayAttackSound();
  p->ListenForAttackComplete();
  return hits;
}

// The state set here makes a repeated call return at the guard, so the sound, the triggers and the
// timer below start once for a death.
void PlayerActions::PlayerDeath() {
  VelPlayer* p = player.Get();
  if (!p || p->state == Constants::kPlayerDead) return;
  p->SetState(Constants::kPlayerDead, true);
  engine::Animator* animator = p->animator();
  StopMovingAnimation(animator);
  engine::Rigidbody* b = body();
  if (b) b->SetVelocity(engine::Vector3::zero);
  if (animator) {
    animator->SetTrigger(anim::kDead);
    animator->SetBool(anim::kIsDead, true);
  }
  p->StopRunningSound();
  p->SetGroundedPos(false);
  engine::GameObject* model = p->model.Get();
  if (p->canChangeModelPosOnDeath && model) {
    // Only the height changes; x and z of the model's local position are written back as they were
    // read.
    engine::Vector3 local = model->transform().localPosition();
    local.y = p->deathModelYPos;
    model->transform().SetLocalPosition(local);
  }
  p->PlayDeathSound();
  p->isDrinking = false;

  // The timers run on the VelPlayer, so they are cancelled there. Clearing the send-back timer
  // before starting it leaves a single one pending.
  p->CancelInvoke("SendBackFamilyMembers");
  p->CancelInvoke("PlayRandomSound");
  engine::Ref<VelPlayer> dying = p;
  p->Invoke("SendBackFamilyMembers", kSendBackDelay, [dying] {
    if (auto* d = dying.Get()) d->SendBackFamilyMembers();
  });

  // The colliders go off next, and a body under gravity with nothing to rest on would sink through
  // the ground. Freezing it first keeps the dead cat in place.
  if (b) b->SetConstraints(engine::RigidbodyConstraints::kFreezeAll);
  if (auto* own = GetComponent<engine::Collider>()) own->SetEnabled(false);
  if (model) {
    if (auto* modelCollider = model->GetComponent<engine::BoxCollider>()) {
      modelCollider->SetEnabled(false);
    }
  }
}

// isDrinking is set and the water is told in whatever state the player is, but the pose and the
// eating sound come only from idle. A repeated call while drinking changes nothing.
void PlayerActions::StartDrink(bool playEatSound) {
  VelPlayer* p = player.Get();
  if (!p || p->isDrinking) return;
  p->isDrinking = true;
  if (p->state == Constants::kPlayerIdle) {
    if (auto* animator = p->animator()) animator->SetTrigger(anim::kEat);
    // Both flags are needed to skip the lowered pose: an adult, or a cub without
    // changeSwimPosForCub, still gets it.
    if (!(p->isCub && p->changeSwimPosForCub)) p->SetGroundedPos(true);
    if (playEatSound) p->PlayEatSource();
  }
  if (auto* w = p->water.Get()) w->StartDrink();
}

// Undoes StartDrink. The sound is stopped whatever the state, because the player may have left
// idle since it began; the pose is touched only if the player is idle now.
void PlayerActions::EndDrink() {
  VelPlayer* p = player.Get();
  if (!p || !p->isDrinking) return;
  p->isDrinking = false;
  p->StopEatSource();
  if (p->state == Constants::kPlayerIdle) {
    engine::Animator* animator = p->animator();
    if (animator) animator->SetTrigger(anim::kIdle);
    // Still in the water after drinking: the grounded pose is dropped, and a cat that can swim
    // gets its water animation back.
    if (p->isOnWater) {
      p->SetGroundedPos(false);
      if (p->canSwim && animator) animator->SetBool(anim::kIsInWater, true);
    }
  }
  if (auto* w = p->water.Get()) w->EndDrink();
}

// [SECTION] Magic

void PlayerActions::MagicInvincible(int32_t invincibleTime) {
  VelPlayer* p = player.Get();
  if (!p) return;
  // Takes effect at once: this cast does not go through BeginCast, so it has no attack pose and no
  // wait for the throw moment.
  p->isInvincible = true;
  engine::Ref<VelPlayer> caster = p;
  // A new cast replaces the running timer instead of adding to it: 10 s cast at 0 s and again at 6
  // s runs out at 16 s.
  p->CancelInvoke("TurnOffInvincibility");
  p->Invoke("TurnOffInvincibility", static_cast<float>(invincibleTime), [caster] {
    if (auto* c = caster.Get()) c->TurnOffInvincibility();
  });
  if (!p->myRenderer.empty()) {
    if (engine::Renderer* coat = p->myRenderer.front().Get()) {
      // A local copy of the slots, so the change shows only once SetSharedMaterials hands it back.
      // Just the first slot of the first renderer is swapped; the other slots keep their
      // materials.
      std::vector<std::shared_ptr<engine::Material>> slots = coat->sharedMaterials();
      if (slots.empty()) slots.resize(1);
      // A second cast while shining keeps the real coat to go back to.
      if (slots[0] != p->invincibilityMat) p->normalMat = slots[0];
      slots[0] = p->invincibilityMat;
      coat->SetSharedMaterials(std::move(slots));
    }
  }
  if (SoundManager* sounds = Sounds()) sounds->PlayInvincibilitySound();
}

// Leaves isSecondAttack alone, so a cast does not disturb the alternation of claw attacks. It also
// sets up no attack-complete listener: the release handlers end the pose through GoToIdle.
bool PlayerActions::BeginCast() {
  VelPlayer* p = player.Get();
  if (!p || p->state == Constants::kPlayerDead) return false;
  p->SetState(Constants::kPlayerAttacking, false);
  engine::Animator* animator = p->animator();
  StopMovingAnimation(animator);
  if (animator) animator->SetTrigger(anim::kAttack);
  p->StopRunningSound();
  p->SetAttackingPos();
  if (auto* b = body()) b->SetVelocity(b->velocity() * 0.5f);
  return true;
}

void PlayerActions::ListenForThrow(Throw which, void (PlayerActions::*handler)()) {
  VelPlayer* p = player.Get();
  PlayerModel* model = p ? p->playerModel() : nullptr;
  if (!model) {
    engine::Log::Warning("PlayerActions", "the player has no model to throw with; cast lost");
    return;
  }
  // The enum value is the index, so the array in the header must have as many slots as Throw has
  // values.
  engine::Subscription& subscription = throwSubscriptions_[static_cast<int>(which)];
  if (subscription) return;  // already waiting for this throw
  subscription = model->onThrow.Add([this, handler] { (this->*handler)(); }, this);
}

bool PlayerActions::IsThrowPending() const {
  // A slot stays set from ListenForThrow until StopListening clears it.
  for (const engine::Subscription& s : throwSubscriptions_) {
    if (s) return true;
  }
  return false;
}

// Called first in each throw handler, which makes the wait last for one throw; otherwise a later
// throw event would release the magic again. The slot is cleared even when the model is gone, so
// that a later cast can listen anew.
void PlayerActions::StopListening(Throw which) {
  engine::Subscription& subscription = throwSubscriptions_[static_cast<int>(which)];
  VelPlayer* p = player.Get();
  if (PlayerModel* model = p ? p->playerModel() : nullptr) model->onThrow.Remove(subscription);
  subscription = {};
}

void PlayerActions::MagicLightening(int32_t damageValue) {
  lighteningDamageValue = damageValue;
  if (!BeginCast()) return;
  ListenForThrow(Throw::kThunder, &PlayerActions::ApplyThunderEffect);
}

void PlayerActions::ApplyThunderEffect() {
  StopListening(Throw::kThunder);
  VelPlayer* p = player.Get();
  if (!p) return;
  if (auto* session = GameController::SharedController()) {
    if (auto* effects = session->effectsHandler.Get()) effects->ShowThunderEffect(*p);
  }
  // Targets are gathered at the throw moment, around where the cat is by then. An attackRadius of
  // 2 gives a reach of 6. The handler is called even when nothing was hit.
  std::vector<engine::Collider*> hits;
  if (auto* own = GetComponent<engine::Collider>()) {
    hits = engine::Physics::OverlapSphere(own->bounds().center, p->attackRadius * kMagicReach,
                                          p->onlineEnemyLayer);
  }
  if (onApplyThunderEffect) onApplyThunderEffect(hits, lighteningDamageValue);
  p->GoToIdle(kCastIdleDelay, true);
}

void PlayerActions::MagicFireBall(int32_t damageValue) {
  // Kept in a field because the ball is made later, in ReleaseBall, which reads the value as it
  // stands at the throw moment.
  fireBallDamageValue = damageValue;
  if (!BeginCast()) return;
  ListenForThrow(Throw::kFireBall, &PlayerActions::ReleaseBall);
}

void PlayerActions::MagicFrostBall(int32_t damageValue) {
  frostBallDamageValue = damageValue;
  if (!BeginCast()) return;
  ListenForThrow(Throw::kIceBall, &PlayerActions::ReleaseIceBall);
}

void PlayerActions::ReleaseBall() {
  StopListening(Throw::kFireBall);
  if (VelPlayer* p = player.Get()) {
    ReleaseMagicBall(p->fireballTemplate, fireBallDamageValue,
                     &PlayerActions::onApplyFireBallEffect);
  }
}

void PlayerActions::ReleaseIceBall() {
  StopListening(Throw::kIceBall);
  if (VelPlayer* p = player.Get()) {
    ReleaseMagicBall(p->iceballTemplate, frostBallDamageValue,
                     &PlayerActions::onApplyFrostBallEffect);
  }
}

// Makes the ball at the paw, wires its report and throws it; the two callers differ only in
// template, damage and handler. `report` points to the member instead of copying the handler, so
// it can be read at the hit. If no usable ball is made, nothing is thrown, yet the player still
// returns to idle.
void PlayerActions::ReleaseMagicBall(const engine::Template& ballTemplate, int32_t damage,
                                     HitHandler PlayerActions::*report) {
  VelPlayer* p = player.Get();
  if (!p) return;
  engine::Transform* hand = p->throwHandTransform.Get();
  engine::GameObject* made =
      hand ? engine::Instantiate(ballTemplate, hand->position(), hand->rotation(), hand)
           : engine::Instantiate(ballTemplate);
  MagicBall* ball = made ? made->GetComponent<MagicBall>() : nullptr;
  if (made && !ball) {
    engine::Log::Error("PlayerActions", "the magic ball template has no MagicBall");
  }
  if (ball) {
    // The ball is a child of the hand here, so zero puts it exactly at the paw. Throw then
    // detaches it at that world position.
    if (hand) made->transform().SetLocalPosition(engine::Vector3::zero);
    // The handler as it is when the ball lands, not as it was at the throw.
    engine::Ref<PlayerActions> self = this;
    // The ball flies on after the throw and may outlast this object, hence the lookup through the
    // Ref. hitDamage is the figure worked out at the blast, not the `damage` given to Throw.
    ball->onApplyDamage = [self, report](const std::vector<engine::Collider*>& hits,
                                         int32_t hitDamage) {
      PlayerActions* actions = self.Get();
      if (actions && actions->*report) (actions->*report)(hits, hitDamage);
    };
    ball->Throw(p->transform(), damage, kThrowForce);
  }
  p->GoToIdle(kCastIdleDelay, true);
}

}  // namespace game

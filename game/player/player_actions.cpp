#include "game/player/player_actions.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/player/vel_player.h"
#include "game/quests/water.h"

namespace game {
namespace {

constexpr float kJumpImpulse = 150.f;  // upward, impulse mode
constexpr float kSendBackDelay = 1.f;  // seconds after death before the family goes home

void StopMovingAnimation(engine::Animator* animator) {
  if (!animator) return;
  animator->SetFloat("SpeedY", 0.f);
  animator->SetFloat("SpeedX", 0.f);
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
  if (p->state == Constants::kPlayerJumping || p->state == Constants::kPlayerDead) return;
  // While attacking the state stays, but the jump still plays.
  p->SetState(Constants::kPlayerJumping, false);
  engine::Animator* animator = p->animator();
  StopMovingAnimation(animator);
  if (animator) animator->SetTrigger("Jump");
  if (auto* b = body()) b->AddForce({0.f, kJumpImpulse, 0.f}, engine::ForceMode::kImpulse);
  p->PlayJumpSound();
  p->ListenForJumpComplete();
}

std::vector<engine::Collider*> PlayerActions::Attack() {
  VelPlayer* p = player.Get();
  if (!p || p->state == Constants::kPlayerDead) return {};
  p->SetState(Constants::kPlayerAttacking, false);
  engine::Animator* animator = p->animator();
  StopMovingAnimation(animator);
  if (animator) animator->SetTrigger(p->isSecondAttack ? "Attack2" : "Attack");
  p->isSecondAttack = !p->isSecondAttack;
  p->StopRunningSound();
  p->SetAttackingPos();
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

void PlayerActions::PlayerDeath() {
  VelPlayer* p = player.Get();
  if (!p || p->state == Constants::kPlayerDead) return;
  p->SetState(Constants::kPlayerDead, true);
  engine::Animator* animator = p->animator();
  StopMovingAnimation(animator);
  engine::Rigidbody* b = body();
  if (b) b->SetVelocity(engine::Vector3::zero);
  if (animator) {
    animator->SetTrigger("Dead");
    animator->SetBool("IsDead", true);
  }
  p->StopRunningSound();
  p->SetGroundedPos(false);
  engine::GameObject* model = p->model.Get();
  if (p->canChangeModelPosOnDeath && model) {
    engine::Vector3 local = model->transform().localPosition();
    local.y = p->deathModelYPos;
    model->transform().SetLocalPosition(local);
  }
  p->PlayDeathSound();
  p->isDrinking = false;

  p->CancelInvoke("SendBackFamilyMembers");
  p->CancelInvoke("PlayRandomSound");
  engine::Ref<VelPlayer> dying = p;
  p->Invoke("SendBackFamilyMembers", kSendBackDelay, [dying] {
    if (auto* d = dying.Get()) d->SendBackFamilyMembers();
  });

  if (b) b->SetConstraints(engine::RigidbodyConstraints::kFreezeAll);
  if (auto* own = GetComponent<engine::Collider>()) own->SetEnabled(false);
  if (model) {
    if (auto* modelCollider = model->GetComponent<engine::BoxCollider>()) {
      modelCollider->SetEnabled(false);
    }
  }
}

void PlayerActions::StartDrink(bool playEatSound) {
  VelPlayer* p = player.Get();
  if (!p || p->isDrinking) return;
  p->isDrinking = true;
  if (p->state == Constants::kPlayerIdle) {
    if (auto* animator = p->animator()) animator->SetTrigger("Eat");
    if (!(p->isCub && p->changeSwimPosForCub)) p->SetGroundedPos(true);
    if (playEatSound) p->PlayEatSource();
  }
  if (auto* w = p->water.Get()) w->StartDrink();
}

void PlayerActions::EndDrink() {
  VelPlayer* p = player.Get();
  if (!p || !p->isDrinking) return;
  p->isDrinking = false;
  p->StopEatSource();
  if (p->state == Constants::kPlayerIdle) {
    engine::Animator* animator = p->animator();
    if (animator) animator->SetTrigger("Idle");
    if (p->isOnWater) {
      p->SetGroundedPos(false);
      if (p->canSwim && animator) animator->SetBool("IsInWater", true);
    }
  }
  if (auto* w = p->water.Get()) w->EndDrink();
}

}  // namespace game

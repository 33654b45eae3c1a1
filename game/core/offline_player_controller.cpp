/*
 * Connects the player's events to the shared PlayerActions code for single-player play. Start
 * finds both components and subscribes; from then on each event runs a small handler that forwards
 * to PlayerActions, adding a computed value where the action takes one. A bite deals its damage at
 * once to the colliders that Attack returns, while lightning, fireball and frost ball hand
 * DamageCreatures over as a callback. Both ways end in the same function, so the rule of one hit
 * per creature holds for all of them.
 */
#include "game/core/offline_player_controller.h"

#include <unordered_set>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/creatures/enemy.h"
#include "game/player/camera_movement.h"
#include "game/player/player_actions.h"
#include "game/player/vel_player.h"

namespace game {
namespace {

constexpr float kAppearanceDelay = 0.2f;  // seconds after start

// Looks first on the rigidbody's object, which need not be the one holding the collider, then
// searches upward from the collider itself. Null means that the hit was not a creature.
Enemy* CreatureOf(engine::Collider& collider) {
  if (auto* body = collider.attachedRigidbody()) {
    if (auto* enemy = body->gameObject().GetComponent<Enemy>()) return enemy;
  }
  return collider.gameObject().GetComponentInParent<Enemy>();
}

}  // namespace

void OfflinePlayerController::Start() {
  playerActions = GetComponent<PlayerActions>();
  player = GetComponent<VelPlayer>();
  VelPlayer* p = player.Get();
  // Returning here leaves every event unsubscribed, so the handlers are never reached through
  // them.
  if (!p || !playerActions) {
    engine::Log::Error("OfflinePlayerController",
                       "needs a VelPlayer and PlayerActions on its object; the player stays idle");
    return;
  }
  // The handle is kept because PlayerDeath ends this subscription early; the others just name this
  // object as their owner.
  deathSubscription_ = p->onDeath.Add([this](int32_t killer) { PlayerDeath(killer); }, this);
  p->onJump.Add([this] { Jump(); }, this);
  p->onAttack.Add([this] { Attack(); }, this);
  p->onStartDrink.Add([this](bool playEatSound) { StartDrink(playEatSound); }, this);
  p->onEndDrink.Add([this] { EndDrink(); }, this);
  p->onMagicInvincible.Add([this] { MagicInvincible(); }, this);
  p->onMagicLightening.Add([this] { MagicLightening(); }, this);
  p->onMagicFireball.Add([this] { MagicFireBall(); }, this);
  p->onMagicFrostBall.Add([this] { MagicFrostBall(); }, this);
  // Movement comes from the session, not the player, and is hooked up only if a session exists at
  // this moment.
  if (auto* session = GameController::SharedController()) {
    session->onMove.Add([this](engine::Vector2 v) { Move(v.x, v.y); }, this);
  }
  Invoke("ApplyStoredAppearance", kAppearanceDelay, [this] { ApplyStoredAppearance(); });
}

void OfflinePlayerController::OnDestroy() {
  if (auto* p = player.Get()) p->onDeath.Remove(deathSubscription_);
}

void OfflinePlayerController::ApplyStoredAppearance() {
  VelPlayer* p = player.Get();
  if (!p) return;
  p->UpdateMaterial(Controller::GetTextureIndex(0));
  p->UpdateTatoo(Controller::GetTatooIndex(0));
}

void OfflinePlayerController::SetupCamera() {
  engine::Camera* camera = engine::Camera::main();
  auto* movement = camera ? camera->gameObject().GetComponent<CameraMovement>() : nullptr;
  // Without CameraMovement there is no introduction to report its end, so the completion step is
  // called directly.
  if (!movement) {
    engine::Log::Warning("OfflinePlayerController",
                         "the main camera has no CameraMovement; movement unlocks at once");
    CameraRotationComplete();
    return;
  }
  // The callback fires later, when this controller may be gone; the Ref lets it find that out,
  // which a captured raw pointer could not.
  engine::Ref<OfflinePlayerController> self = this;
  movement->Init(transform(), /*isOnline=*/false, [self] {
    if (auto* s = self.Get()) s->CameraRotationComplete();
  });
}

void OfflinePlayerController::Move(float x, float y) {
  if (auto* actions = playerActions.Get()) actions->Move(x, y);
}

void OfflinePlayerController::Jump() {
  if (auto* actions = playerActions.Get()) actions->Jump();
}

void OfflinePlayerController::StartDrink(bool canPlayEatSound) {
  if (auto* actions = playerActions.Get()) actions->StartDrink(canPlayEatSound);
}

void OfflinePlayerController::EndDrink() {
  if (auto* actions = playerActions.Get()) actions->EndDrink();
}

void OfflinePlayerController::CameraRotationComplete() {
  if (auto* actions = playerActions.Get()) actions->CameraRotationComplete();
}

void OfflinePlayerController::Attack() {
  PlayerActions* actions = playerActions.Get();
  VelPlayer* p = player.Get();
  if (!actions || !p) return;
  // C++ leaves the evaluation order of these two arguments open, so Attack and DamageValue must
  // not depend on each other.
  DamageCreatures(actions->Attack(), p->DamageValue());
}

void OfflinePlayerController::DamageCreatures(const std::vector<engine::Collider*>& hits,
                                              int32_t damage) {
  // A creature with several colliders in reach is bitten once.
  std::unordered_set<Enemy*> bitten;
  // Targets are collected before any damage is dealt, so the raw collider pointers are no longer
  // read once a kill may have removed objects.
  std::vector<engine::Ref<Enemy>> targets;
  for (engine::Collider* collider : hits) {
    Enemy* enemy = collider ? CreatureOf(*collider) : nullptr;
    if (!enemy || enemy->State() == Constants::kEnemyDead) continue;
    // The insert succeeds only for a creature's first collider: hits on A, A and B give the
    // targets A and B.
    if (bitten.insert(enemy).second) targets.emplace_back(enemy);
  }
  // Damage may kill and remove a creature; each one is re-checked before it is hit.
  for (const engine::Ref<Enemy>& target : targets) {
    if (auto* enemy = target.Get()) enemy->ApplyDamage(damage, -1);
  }
}

void OfflinePlayerController::PlayerDeath(int32_t /*killingId*/) {
  // Ends the death subscription, so a further death event does not reach this handler. Clearing
  // the handle leaves OnDestroy with an empty one instead of one already removed.
  if (auto* p = player.Get()) p->onDeath.Remove(deathSubscription_);
  deathSubscription_ = {};
  if (auto* actions = playerActions.Get()) actions->PlayerDeath();
}

void OfflinePlayerController::MagicInvincible() {
  if (auto* actions = playerActions.Get()) {
    // Half the stamina points plus 4, with the fraction cut off: 10 points give 9, and 5 points
    // give 6.
    actions->MagicInvincible(
        static_cast<int32_t>(static_cast<float>(Controller::GetStaminaPoints()) * 0.5f + 4.f));
  }
}

void OfflinePlayerController::MagicLightening() {
  PlayerActions* actions = playerActions.Get();
  VelPlayer* p = player.Get();
  if (!actions || !p) return;
  // Damage times stamina is multiplied as integers and then quartered: 30 damage and 5 points make
  // 150, and 37.5 is cut to 37. With no stamina points the result is 0.
  const int32_t product = p->DamageValue() * Controller::GetStaminaPoints();
  actions->MagicLightening(static_cast<int32_t>(static_cast<float>(product) * 0.25f));
  // DamageCreatures is static, so the callback holds no pointer to this controller and does not
  // depend on its lifetime.
  actions->onApplyThunderEffect = &OfflinePlayerController::DamageCreatures;
}

void OfflinePlayerController::MagicFireBall() {
  PlayerActions* actions = playerActions.Get();
  VelPlayer* p = player.Get();
  if (!actions || !p) return;
  // The plain damage value goes in here; unlike for lightning, stamina is not multiplied in at
  // this point.
  actions->MagicFireBall(p->DamageValue());
  actions->onApplyFireBallEffect = &OfflinePlayerController::DamageCreatures;
}

void OfflinePlayerController::MagicFrostBall() {
  PlayerActions* actions = playerActions.Get();
  VelPlayer* p = player.Get();
  if (!actions || !p) return;
  actions->MagicFrostBall(p->DamageValue());
  actions->onApplyFrostBallEffect = &OfflinePlayerController::DamageCreatures;
}

}  // namespace game

#include "game/creatures/ambush_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/math/random.h"
#include "engine/physics/physics.h"
#include "game/core/game_controller.h"
#include "game/core/sound_manager.h"
#include "game/creatures/ambush_enemy.h"
#include "game/creatures/enemy.h"
#include "game/creatures/enemy_generator.h"
#include "game/player/vel_player.h"

namespace game {
namespace {

constexpr int kDrawEnd = 15;  // r is drawn from 0..14
constexpr float kSecondsPerMinute = 60.f;

int32_t Weakened(int32_t value, float mult) {
  return static_cast<int32_t>(std::trunc(mult * static_cast<float>(value)));
}

}  // namespace

float AmbushController::IntervalSeconds(int r) const {
  float minutes = ambushEndingTimeRange;
  if (r <= 4) {
    minutes = ambushStartingTimeRange;
  } else if (r <= 9) {
    // The middle band is the range's width; a range of one value has none, so that value it is.
    minutes = ambushEndingTimeRange - ambushStartingTimeRange;
    if (!(minutes > 0.f)) minutes = ambushStartingTimeRange;
  }
  return std::max(kMinIntervalSeconds, minutes * kSecondsPerMinute);
}

void AmbushController::ScheduleAmbush() {
  const int r = engine::Runtime::Get().random().Range(0, kDrawEnd);
  interval_ = IntervalSeconds(r);
  CancelInvoke("CreateAmbush");
  InvokeRepeating("CreateAmbush", interval_, interval_, [this] { CreateAmbush(); });
}

void AmbushController::CreateAmbush() {
  if (ambushEnemyTemplates.empty()) return;
  GameController* session = GameController::SharedController();
  VelPlayer* player = session ? session->player.Get() : nullptr;
  if (!player) {
    engine::Log::Warning("AmbushController", "no player to ambush");
    return;
  }
  // Nothing drops on a dead cat or over the game-over screen.
  if (player->State() == Constants::kPlayerDead ||
      session->GameState() == Constants::kGameStateEnded) {
    return;
  }
  engine::Random& random = engine::Runtime::Get().random();
  const auto pick =
      static_cast<size_t>(random.Range(0, static_cast<int>(ambushEnemyTemplates.size())));
  engine::GameObject* object = engine::Instantiate(ambushEnemyTemplates[pick]);
  if (!object) return;  // logged by Instantiate
  auto* enemy = object->GetComponent<Enemy>();
  if (!enemy) {
    engine::Log::Error("AmbushController",
                       "template \"" + ambushEnemyTemplates[pick].path + "\" has no creature");
    engine::Destroy(*object);
    return;
  }
  enemy->isAmbushEnemy = true;
  enemy->isColliderTriggerEnemy = true;
  enemy->canColliderTriggerEnemyBeAttacked = true;
  // At least 1: the creature's own halving keeps a health of 1, a health of 0 could not fight.
  enemy->maxHealth = std::max(1, Weakened(enemy->maxHealth, enemyAttributesMult));
  enemy->damageValue = Weakened(enemy->damageValue, enemyAttributesMult);
  ++ambushCount_;

  session->ShowAchNotification(enemy->canFly ? kBirdAmbushText : kAmbushText, kBannerBlinks);
  if (auto* sounds = session->soundManager.Get()) sounds->PlayAmbushSound();

  float difference = placementDifference;
  if (auto* generator = session->enemyGenerator.Get()) {
    difference = generator->placementDifference;
  }
  const engine::Vector3 local = engine::Vector3{-0.5f, 0.f, -1.f} * (difference * 0.5f);
  engine::Vector3 at = player->transform().TransformPoint(local);
  at.y = kDropHeight;
  object->transform().SetPosition(at);
  // Solid surfaces only: an attacker must not come to stand on an invisible volume in the air.
  engine::RaycastHit hit;
  if (engine::Physics::Raycast(at, engine::Vector3::down, hit, engine::Physics::kInfinity,
                               engine::Physics::kDefaultRaycastLayers,
                               engine::QueryTriggerInteraction::kIgnore)) {
    object->transform().SetPosition(hit.point);
  }
  object->AddComponent<AmbushEnemy>().Init(runAwayDelayInSeconds);
  player->CheckForEnablingCallButton();
}

}  // namespace game

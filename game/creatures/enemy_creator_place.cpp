/*
 * Wakes hand-placed creatures when the player walks into a trigger volume. The volume checks who
 * entered, switches itself off and hands the player to its creator place, which provokes either
 * the small group or the big creature and then offers the call button to a player with family.
 * Provoking may remove the player or change the group, so both are looked at again after it.
 */
#include "game/creatures/enemy_creator_place.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "game/core/game_controller.h"
#include "game/core/scene_contract.h"
#include "game/core/ui_controller.h"
#include "game/creatures/enemy.h"
#include "game/player/vel_player.h"

namespace game {

void EnemyCreatorPlace::Start() {
  for (const engine::Ref<Enemy>& ref : smallEnemies) {
    if (Enemy* e = ref.Get()) e->gameObject().SetActive(true);
  }
}

bool EnemyCreatorPlace::Provoke(Enemy* enemy, VelPlayer& player) {
  if (!enemy) return false;
  // TurnAndMove sets no velocity on a kinematic body, so the body is released before the chase
  // starts.
  if (auto* body = enemy->GetComponent<engine::Rigidbody>()) body->SetIsKinematic(false);
  enemy->Provoked(player, false);
  return true;
}

void EnemyCreatorPlace::OfferCallButton(const VelPlayer& player) {
  if (player.familyMembers.empty()) return;
  GameController* session = GameController::SharedController();
  if (UIController* ui = session ? session->uiController.Get() : nullptr) ui->EnableCallButton();
}

void EnemyCreatorPlace::ProvokeSmallEnemies(VelPlayer& player) {
  engine::Ref<VelPlayer> who = &player;
  // Copied: a provoked creature may leave the group while the others are woken.
  const std::vector<engine::Ref<Enemy>> group = smallEnemies;
  for (const engine::Ref<Enemy>& ref : group) {
    // The handle empties if waking an earlier creature took the player away; `player` would then
    // dangle.
    if (!who) return;
    Provoke(ref.Get(), player);
  }
  // Reads the member, not the copy: a group that emptied itself while waking offers no button.
  if (who && !smallEnemies.empty()) OfferCallButton(player);
}

void EnemyCreatorPlace::ProvokeBigEnemy(VelPlayer& player) {
  engine::Ref<VelPlayer> who = &player;
  Provoke(bigEnemy.Get(), player);
  if (who) OfferCallButton(player);
}

void EnemyTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag(tags::kPlayer)) return;
  auto* volume = GetComponent<engine::SphereCollider>();
  if (volume && !volume->enabled()) return;  // fired already this step
  auto* player = other.gameObject().GetComponentInParent<VelPlayer>();
  EnemyCreatorPlace* place = creatorPlace.Get();
  if (!player || !place) {
    engine::Log::Error("EnemyTrigger", "needs a creator place and a player to wake it for");
    return;
  }
  // Must come before provoking, so another player collider entering in the same step stops at the
  // check above.
  if (volume) volume->SetEnabled(false);
  if (type == Constants::kEnemyTriggerBig) {
    place->ProvokeBigEnemy(*player);
  } else {
    place->ProvokeSmallEnemies(*player);
  }
}

}  // namespace game

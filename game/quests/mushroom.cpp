/*
 * Offers a mushroom to the player while the cat's body is in its trigger and withdraws the offer
 * when the body leaves. The trigger handlers only inform the player object; Eat is the separate
 * step that pays, plays the sound and removes the mushroom.
 */
#include "game/quests/mushroom.h"

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/kits/map_item.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/scene_contract.h"
#include "game/core/session_access.h"
#include "game/core/sound_manager.h"
#include "game/core/ui_controller.h"
#include "game/player/vel_player.h"

namespace game {

VelPlayer* Mushroom::PlayerOf(engine::Collider& other) {
  // The cat's sensing spheres are triggers on its body too; only the body itself reaches.
  if (other.isTrigger()) return nullptr;
  engine::GameObject* owner = &other.gameObject();
  // The collider may sit on a child of the body, while the tag and the VelPlayer are looked for on
  // the body's own object.
  if (auto* body = other.attachedRigidbody()) owner = &body->gameObject();
  if (!owner->CompareTag(tags::kPlayer)) return nullptr;
  return owner->GetComponent<VelPlayer>();
}

void Mushroom::OnTriggerEnter(engine::Collider& other) {
  if (auto* player = PlayerOf(other)) player->PrepareToEat(*this);
}

// The offer is repeated for as long as contact lasts, so PrepareToEat has to accept repeated calls
// for the same mushroom.
void Mushroom::OnTriggerStay(engine::Collider& other) { OnTriggerEnter(other); }

void Mushroom::OnTriggerExit(engine::Collider& other) {
  auto* player = PlayerOf(other);
  if (!player) return;
  player->EatComplete(false, nullptr, this);
  if (UIController* ui = Hud()) ui->ShowEatButton(false);
}

void Mushroom::Eat() {
  // The currency is credited even when no session exists to take the update below.
  Controller::UpdateCurrency(kReward);
  if (GameController* session = Session()) {
    session->UpdateData(kReward, Constants::kEnemyNone, Constants::kExtraNone);
  }
  if (SoundManager* sounds = Sounds()) sounds->PlayMushroomSound();
  if (auto* marker = GetComponent<engine::MapItem>()) marker->DestroyItem(false);
  engine::Destroy(gameObject());
}

}  // namespace game

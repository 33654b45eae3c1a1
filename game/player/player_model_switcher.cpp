/*
 * Hands the adult model's points, renderers and tattoo slot to the VelPlayer on the same object,
 * where the player's actions then find them. The child model is destroyed first, even if one of
 * the checks after it fails.
 */
#include "game/player/player_model_switcher.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "game/player/model_details.h"
#include "game/player/vel_player.h"

namespace game {

void PlayerModelSwitcher::Awake() {
  if (auto* child = childModel.Get()) engine::Destroy(child->gameObject());
  auto* player = GetComponent<VelPlayer>();
  ModelDetails* adult = adultModel.Get();
  ENGINE_FAIL_COND_MSG(!player, "PlayerModelSwitcher", "no VelPlayer on the object");
  ENGINE_FAIL_COND_MSG(!adult, "PlayerModelSwitcher", "please assign the adult model");
  player->model = &adult->gameObject();
  player->throwHandTransform = adult->throwHandTransform;
  player->faceTransform = adult->faceTransform;
  player->foodPickupLocation = adult->pickupLocation;
  player->foodDropLocation = adult->dropLocation;
  // Cleared first so that a model without a hit target leaves null here, not an earlier value.
  player->effectHitTarget = nullptr;
  if (auto* hit = adult->effectHitTarget.Get()) player->effectHitTarget = &hit->gameObject();
  player->myRenderer = adult->modelRenderer;
  player->tatooMatIndex = adult->tatooMatIndex;
}

}  // namespace game

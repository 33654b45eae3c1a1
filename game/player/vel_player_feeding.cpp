// VelPlayer: feeding on carcasses and mushrooms, carrying food.
//
// Index of this file:
// [SECTION] Feeding

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics.h"
#include "game/core/scene_contract.h"
#include "game/core/sound_manager.h"
#include "game/creatures/enemy.h"
#include "game/creatures/enemy_eat_transform.h"
#include "game/family/food.h"
#include "game/online/network_enemy.h"
#include "game/player/survival_meters.h"
#include "game/player/vel_player.h"
#include "game/player/vel_player_detail.h"
#include "game/quests/mushroom.h"

namespace game {
using namespace vel_player_detail;

namespace {

constexpr float kDropRayHeight = 5.f;  // world units above dropped food
constexpr float kDropLift = 0.1f;      // world units dropped food rests above the ground

/// Puts `clip` on the source and plays it; a missing source or clip is skipped.
void PlayOn(const engine::Ref<engine::AudioSource>& source, const VelPlayer::Clip& clip) {
  auto* s = source.Get();
  if (!s || !clip) return;
  s->clip = clip;
  s->Play();
}

}  // namespace

// [SECTION] Feeding

void VelPlayer::ReleaseEatingEnemy() {
  // The handler is removed while the reference still leads to the enemy; after Reset there would
  // be no way to reach its event.
  if (auto* meal = eatingEnemy.Get()) meal->onRemoveFromScene.Remove(eatingEnemySubscription_);
  eatingEnemySubscription_ = {};
  eatingEnemy.Reset();
  hasEatingEnemy_ = false;
}

void VelPlayer::CheckLostMeal() {
  // hasEatingEnemy_ remembers that a meal was taken. If it is set while the reference reads empty,
  // the enemy went without a release, so there is no event left to unsubscribe from and the handle
  // is just cleared. The flag drops first, which makes the HUD clean-up happen once.
  if (!hasEatingEnemy_ || eatingEnemy) return;
  hasEatingEnemy_ = false;
  eatingEnemySubscription_ = {};
  if (!IsOwnedHere()) return;
  HideFoodButtons(false);
  if (UIController* hud = Hud()) hud->EnemyEatReleased();
}

// Returns false only when a meal is already held. Online, a player not owned here or a carcass
// that can't be eaten also gives true, but nothing is taken and no button appears; so true doesn't
// prove that eatingEnemy is set.
bool VelPlayer::PrepareEatEnemy(Enemy& enemy) {
  if (eatingEnemy) return false;
  if (IsOnline()) {
    auto* handle = enemy.GetComponent<EnemyEatTransform>();
    if (!IsOwnedHere() || (handle && !handle->CanBeEaten())) return true;
  }
  eatingEnemy = &enemy;
  hasEatingEnemy_ = true;
  eatingEnemySubscription_ =
      enemy.onRemoveFromScene.Add([this](Enemy& e) { OnRemoveEatingEnemyFromScene(e); }, this);
  if (UIController* hud = Hud()) {
    hud->ShowEatButton(true);
    if (!IsOnline()) {
      hud->ShowPickUpButton(true);
      hud->ShowDropDownButton(false);
    }
  }
  return true;
}

void VelPlayer::PrepareToEat(Mushroom& mushroom) {
  if (eatingMushroom) return;
  eatingMushroom = &mushroom;
  if (UIController* hud = Hud()) {
    hud->ShowEatButton(true);
    hud->ShowPickUpButton(false);
    hud->ShowDropDownButton(false);
  }
}

// An unfinished meal only hides the buttons and releases the mushroom. A finished one takes the
// carcass first and turns to the mushroom only when there is no carcass, so one call doesn't
// consume both.
void VelPlayer::EatComplete(bool isComplete, Enemy* /*enemy*/, Mushroom* mushroom) {
  HideFoodButtons(false);
  if (isComplete) {
    if (auto* meal = eatingEnemy.Get()) {
      meal->CheckForEatQuestCompletion();
      meal->Remove(true);
    } else if (auto* m = eatingMushroom.Get()) {
      m->Eat();
    }
    if (survival) survival->hunger.Refill();
    if (SoundManager* sounds = Sounds()) sounds->PlayFoodEatenSound();
    onMealEaten.Invoke();
  }
  // A null mushroom clears whichever one is held; a given one clears the reference only if it is
  // the one held, so a call for another leaves the current one alone.
  if (!mushroom || eatingMushroom == mushroom) eatingMushroom.Reset();
}

void VelPlayer::Eat(bool playSound) {
  if (state == Constants::kPlayerIdle && eatingEnemy && playSound) PlayEatSource();
}

void VelPlayer::StartEat() {
  if (isEating) return;
  // The flag is set even when the state isn't idle; then no animation or sound starts, but EndEat
  // can still clear it.
  isEating = true;
  if (state != Constants::kPlayerIdle) return;
  Trigger(anim::kEat);
  PlayEatSource();
}

void VelPlayer::EndEat() {
  if (!isEating) return;
  isEating = false;
  if (state == Constants::kPlayerIdle) Trigger(anim::kIdle);
}

void VelPlayer::SetEatingEnemyBeEaten(bool canBeEaten) {
  if (!IsOnline()) return;
  auto* meal = eatingEnemy.Get();
  if (!meal) return;
  if (auto* handle = meal->GetComponent<EnemyEatTransform>()) handle->SetCanBeEaten(canBeEaten);
}

void VelPlayer::CheckForOwnershipForOnlineGame() {
  // The eater's client must hold the carcass, so that its removal is the one the room hears.
  auto* meal = eatingEnemy.Get();
  if (!meal) return;
  if (auto* networked = meal->GetComponent<NetworkEnemy>()) networked->CheckAndRequestOwnership();
}

void VelPlayer::OnRemoveEatingEnemyFromScene(Enemy& enemy) {
  auto* meal = eatingEnemy.Get();
  if (!meal || !IsOwnedHere()) return;
  if (enemy.transform().position() != meal->transform().position()) return;
  HideFoodButtons(false);
  if (UIController* hud = Hud()) hud->EnemyEatReleased();
  if (auto* m = eatingEnemy.Get()) m->onRemoveFromScene.Remove(eatingEnemySubscription_);
  eatingEnemySubscription_ = {};
  // This must run before Reset, since it finds the carcass through eatingEnemy.
  SetEatingEnemyBeEaten(true);
  eatingEnemy.Reset();
  hasEatingEnemy_ = false;
}

void VelPlayer::PickedUpFood() {
  auto* meal = eatingEnemy.Get();
  if (!meal) {
    HideFoodButtons(true);
    return;
  }
  if (state == Constants::kPlayerDead || !IsOwnedHere()) return;
  isPickingUpFood = true;
  if (auto* handle = meal->GetComponent<EnemyEatTransform>()) {
    if (auto* mouth = foodPickupLocation.Get()) handle->SetPickUpPosition(*mouth);
  }
  // Online, PrepareEatEnemy won't take a carcass marked like this; DroppedFood lifts the mark
  // again. Offline the call does nothing.
  SetEatingEnemyBeEaten(false);
  if (auto* food = meal->GetComponent<Food>()) food->Pick();
  PlayOn(foodPickDropSource, foodPickUpClip);
}

void VelPlayer::DroppedFood() {
  auto* meal = eatingEnemy.Get();
  if (!meal) {
    HideFoodButtons(true);
    return;
  }
  if (state == Constants::kPlayerDead) return;
  isPickingUpFood = false;
  engine::Transform& carcass = meal->transform();
  if (auto* drop = foodDropLocation.Get()) carcass.SetPosition(drop->position());
  carcass.SetParent(transform().root().parent());
  if (auto* food = meal->GetComponent<Food>()) food->Drop();
  SetEatingEnemyBeEaten(true);
  engine::RaycastHit hit;
  // The ray starts above the carcass so that it still meets ground lying higher than the drop
  // point. With the drop at y = 2 and the ground at 2.5, it starts at 7, hits at 2.5 and leaves
  // the carcass at 2.6. Without a hit the drop position stands.
  if (engine::Physics::Raycast(carcass.position() + engine::Vector3::up * kDropRayHeight,
                               engine::Vector3::down, hit, engine::Physics::kInfinity,
                               terrainLayer)) {
    carcass.SetPosition(hit.point + engine::Vector3::up * kDropLift);
  }
  // Releasing comes after SetEatingEnemyBeEaten, which needs eatingEnemy to find the carcass.
  ReleaseEatingEnemy();
  PlayOn(foodPickDropSource, foodDropClip);
}

}  // namespace game

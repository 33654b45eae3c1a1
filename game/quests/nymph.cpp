/*
 * Runs a nymph from idle through petal-blowing to flight, giving its gift at the first touch.
 * Awake hooks callbacks into the animated model and the first renderer: the end of the clip starts
 * the flight, and dropping out of sight ends it. PickUp also borrows the cut-scene camera and sets
 * a timer, so timer or invisibility, whichever comes first, leads to DestroySelf. Update moves the
 * nymph or spins the held item according to the state.
 */
#include "game/quests/nymph.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/kits/map_item.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/time/time.h"
#include "game/core/controller.h"
#include "game/core/session_access.h"
#include "game/core/sound_manager.h"
#include "game/creatures/enemy.h"
#include "game/quests/collection_shot.h"
#include "game/quests/quest_item.h"
#include "game/quests/quest_names.h"

namespace game {

void Nymph::Awake() {
  if (auto* animator = GetComponentInChildren<engine::Animator>()) {
    myAnimator = animator;
    auto* model = animator->gameObject().GetComponent<NymphModel>();
    if (!model) model = &animator->gameObject().AddComponent<NymphModel>();
    model->onBlowPetalsCompleteAction = [this](NymphModel& m) { OnBlowPetalsComplete(m); };
    model_ = model;
  }
  if (auto* renderer = GetComponentInChildren<engine::Renderer>()) {
    auto* watcher = renderer->gameObject().GetComponent<NymphRenderer>();
    if (!watcher) watcher = &renderer->gameObject().AddComponent<NymphRenderer>();
    watcher->onBecameInvisibleAction = [this](NymphRenderer& r) { OnRendererBecomeInvisible(r); };
    myRenderer = watcher;
  }
  Invoke("CheckForAlreadyQuestCompletion", kOwnedCheckDelay,
         [this] { CheckForAlreadyQuestCompletion(); });
}

void Nymph::OnDestroy() {
  // Both callbacks capture this nymph by raw pointer, so the helper components must not keep them
  // once it is gone.
  if (auto* m = model_.Get()) m->onBlowPetalsCompleteAction = nullptr;
  if (auto* r = myRenderer.Get()) r->onBecameInvisibleAction = nullptr;
}

void Nymph::CheckForAlreadyQuestCompletion() {
  const bool owned = (pickUpType == kKey && Controller::IsKeyUnlocked(keyType)) ||
                     (pickUpType == kPotion && Controller::IsPotionUnlocked(potionType));
  // A nymph touched within the first 0.3 seconds already has its gift unlocked; removing it here
  // would skip EndCollectionShot and leave the cut-scene camera on.
  if (!owned || state_ != kIdle) return;
  for (const engine::Ref<Enemy>& guard : guardingEnemies) {
    Enemy* enemy = guard.Get();
    if (!enemy) continue;
    if (auto* marker = enemy->mapItem.Get()) marker->DestroyItem(false);
  }
  RemoveMarker();
  engine::Destroy(gameObject());
}

void Nymph::Update() {
  const float dt = engine::Time::deltaTime();
  if (state_ == kFly) {
    transform().Translate(engine::Vector3::up * (kFlySpeed * dt), engine::Space::kSelf);
    if (usesCamera_) {
      // BeginCollectionShot aims only once, so the camera has to be turned again each frame as the
      // nymph climbs.
      if (engine::Camera* camera = CutSceneCamera()) camera->transform().LookAt(transform());
    }
    return;
  }
  if (auto* item = pickingObj.Get()) {
    item->transform().Rotate(engine::Vector3::up, kSpeed * dt, engine::Space::kWorld);
  }
}

void Nymph::PickUp() {
  if (state_ != kIdle) return;
  if (auto* item = pickingObj.Get()) item->SetActive(false);
  // Leaving kIdle is what stops a further touch from paying twice.
  state_ = kBlowPetals;
  // Without the animation no clip end arrives, the state stays kBlowPetals, and the nymph waits
  // for the timer instead of flying.
  if (auto* animator = myAnimator.Get(); animator && animator->HasParameter(actionAnimKey)) {
    animator->SetTrigger(actionAnimKey);
  }
  std::string text;
  switch (pickUpType) {
    case kPoints:
      PayPoints(freePoints);
      text = std::to_string(freePoints) + " Points";
      break;
    case kKey:
      Controller::UnlockKey(keyType);
      text = std::string(KeyName(keyType)) + " Key";
      PayPoints(kItemReward);
      break;
    case kPotion:
      Controller::UnlockPotion(potionType);
      text = std::string(PotionName(potionType)) + " Potion";
      PayPoints(kItemReward);
      break;
  }
  if (SoundManager* sounds = Sounds()) {
    sounds->PlayPotionSound();
    sounds->PlayNymphSound();
  }
  AnnounceCollected(text + " Collected!");
  usesCamera_ = BeginCollectionShot(transform(), {0.f, 4.f, 3.f});
  if (!usesCamera_) {
    DestroySelf();
    return;
  }
  Invoke("DestroySelf", kShotSeconds, [this] { DestroySelf(); });
}

void Nymph::OnBlowPetalsComplete(NymphModel& model) {
  model.onBlowPetalsCompleteAction = nullptr;
  if (state_ == kBlowPetals) state_ = kFly;
}

void Nymph::OnRendererBecomeInvisible(NymphRenderer& /*renderer*/) {
  // Going out of view while still blowing petals must not end the shot early.
  if (state_ == kFly) DestroySelf();
}

void Nymph::DestroySelf() {
  if (gameObject().IsDestroying()) return;
  CancelInvoke("DestroySelf");
  if (auto* r = myRenderer.Get()) r->onBecameInvisibleAction = nullptr;
  // Only a nymph that was given the camera may switch it off.
  if (usesCamera_) EndCollectionShot();
  usesCamera_ = false;
  RemoveMarker();
  engine::Destroy(gameObject());
}

void Nymph::RemoveMarker() {
  if (auto* marker = GetComponent<engine::MapItem>()) marker->DestroyItem(false);
}

}  // namespace game

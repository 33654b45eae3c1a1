/*
 * Runs a collectible from its idle spin to its removal. PickUp latches, lets the kind's Collect
 * record and pay, then asks for the collection shot. DestroySelf ends that shot, calls OnShotEnd
 * and destroys the object, at once if no shot began and otherwise by timer.
 */
#include "game/quests/quest_item.h"

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/kits/map_item.h"
#include "engine/physics/collider.h"
#include "engine/time/time.h"
#include "engine/ui/tween.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/session_access.h"
#include "game/quests/collection_shot.h"

namespace game {

void AnnounceCollected(std::string_view text) {
  if (GameController* session = Session()) session->ShowAchNotification(text, 20);
}

void PayPoints(int points) {
  Controller::UpdateCurrency(points);
  if (GameController* session = Session()) {
    session->UpdateData(points, Constants::kEnemyNone, Constants::kExtraNone);
  }
}

void QuestItem::Update() {
  if (speed == 0.f) return;
  transform().Rotate(engine::Vector3::up, speed * engine::Time::deltaTime(), engine::Space::kWorld);
}

void QuestItem::PickUp() {
  if (isCollected_) return;
  isCollected_ = true;
  if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(false);
  Collect();
  if (Flourishes()) {
    // With the default speed of 20 the spin jumps to 400 degrees per second and eases to 0 over 4
    // s. The shot lasts 2 s, so the item goes while still turning.
    engine::Tween::Value(speed * kFlourishFactor, 0.f, kFlourishSeconds, [this](float v) {
      speed = v;
    }).SetTarget(*this);
  }
  if (!BeginCollectionShot(transform(), ShotOffset())) {
    DestroySelf();
    return;
  }
  Invoke("DestroySelf", kShotSeconds, [this] { DestroySelf(); });
}

void QuestItem::DestroySelf() {
  // Drops the pending timed call, so ending the shot early does not end it twice.
  CancelInvoke("DestroySelf");
  EndCollectionShot();
  OnShotEnd();
  RemoveMarker();
  engine::Destroy(gameObject());
}

void QuestItem::RemoveMarker() {
  if (auto* marker = GetComponent<engine::MapItem>()) marker->DestroyItem(false);
}

}  // namespace game

/*
 * Places surprises in the world and applies their content when touched. The controller draws child
 * spots and hands each a content, or creates magic surprises beside the player. Both ways end in
 * SurpriseObject::Init, which stores the content and has OnEnable settle the object on the
 * terrain. Collect later latches and switches on the content type to change the HUD meters, grant
 * magic or spawn a nymph or an enemy.
 */
#include "game/quests/surprise_object.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/kits/map_item.h"
#include "engine/math/random.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/render/particle_system.h"
#include "game/core/game_controller.h"
#include "game/core/game_mode_type.h"
#include "game/core/scene_contract.h"
#include "game/core/session_access.h"
#include "game/core/sound_manager.h"
#include "game/core/ui_controller.h"
#include "game/creatures/enemy.h"
#include "game/player/vel_player.h"
#include "game/quests/nymph.h"

namespace game {
namespace {

engine::Random& Rng() { return engine::Runtime::Get().random(); }

void Banner(const char* text) {
  if (GameController* session = Session()) session->ShowAchNotification(text, 10);
}

/// Builds `t` under the surprise's parent at its world position, keeping the template's scale.
engine::GameObject* SpawnAt(const engine::Template& t, const SurpriseObject& at) {
  // An unset template gives null, which callers treat as nothing to spawn.
  if (t.empty()) return nullptr;
  const engine::Vector3 position = at.transform().position();
  return engine::Instantiate(t, position, engine::Quaternion::identity, at.transform().parent());
}

}  // namespace

// [SECTION] Surprise

void SurpriseObject::Init(const SurpriseData& content) {
  // The content must be stored before activation, because OnEnable does nothing without it.
  data = content;
  // Activating an object that is already active would not trigger OnEnable, so it is called
  // directly to place the object.
  if (gameObject().activeSelf()) {
    OnEnable();
  } else {
    gameObject().SetActive(true);
  }
}

void SurpriseObject::OnEnable() {
  if (!data) return;
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(transform().position(), engine::Vector3::down, hit)) return;
  // Only terrain counts as ground: if the ray first meets another collider, the object stays at
  // its present height.
  if (!hit.collider || !hit.collider->CompareTag(tags::kTerrain)) return;
  float halfHeight = 0.f;
  // The pivot is lifted by half the box height so that the box rests on the ground: a box 2 high
  // puts it 1 above the hit point. Without a box it sits on the point itself.
  if (auto* box = GetComponent<engine::BoxCollider>()) halfHeight = box->size().y * 0.5f;
  transform().SetPosition(hit.point + engine::Vector3{0.f, halfHeight, 0.f});
}

void SurpriseObject::Collect() {
  if (isCollected) return;
  // Set before any effect, so a second touch cannot grant the content again.
  isCollected = true;
  if (auto* marker = GetComponent<engine::MapItem>()) marker->DestroyItem(false);
  if (auto* particles = GetComponentInChildren<engine::ParticleSystem>()) {
    engine::Destroy(*particles);
  }
  if (SoundManager* sounds = Sounds()) sounds->PlayTouchQuestionMarkSound();
  if (auto* box = GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
  // A surprise without content still loses its marker, particles and collider and plays its sound,
  // but gives nothing.
  if (!data) return;

  UIController* ui = Hud();
  switch (data->type) {
    case kFillHunger:
      if (ui) ui->RefillHunger();
      Banner("Hunger Refilled!");
      break;
    case kFillWater:
      if (ui) ui->RefillWater();
      Banner("Water Refilled!");
      break;
    case kDepleteHunger:
      if (ui) ui->DepleteHunger();
      Banner("Hunger Depleted!");
      break;
    case kDepleteWater:
      if (ui) ui->DepleteWater();
      Banner("Water Depleted!");
      break;
    case kFreePoints:
      if (engine::GameObject* made = SpawnAt(data->nymph, *this)) {
        // The points are not paid here; they are handed to the nymph that was spawned.
        if (auto* nymph = made->GetComponent<Nymph>()) nymph->freePoints = data->val;
      }
      break;
    case kEnemyGiant: {
      // Leaves before the draw, which needs at least one entry, and before the banner.
      if (data->enemies.empty()) break;
      const int pick = Rng().Range(0, static_cast<int>(data->enemies.size()));
      if (engine::GameObject* made = SpawnAt(data->enemies[static_cast<size_t>(pick)], *this)) {
        if (auto* enemy = made->GetComponent<Enemy>()) {
          // Both flags are set on this spawned enemy only, not on its template.
          enemy->isColliderTriggerEnemy = true;
          enemy->canColliderTriggerEnemyBeAttacked = true;
        }
      }
      Banner("Giant Attack!");
      break;
    }
    case kMagicFireball:
      if (ui) ui->PurchaseFireball(true);
      Banner("You got free Fireballs!");
      break;
    case kMagicIceball:
      if (ui) ui->PurchaseIceBall(true);
      Banner("You got free Iceballs!");
      break;
    case kMagicInvincibility:
      if (ui) ui->PurchaseInvicibility(true);
      Banner("You got free Invincibility!");
      break;
    case kMagicThunderbolt:
      if (ui) ui->PurchaseLightening(true);
      Banner("You got free Thunderbolts!");
      break;
  }
}

// [SECTION] Controller

std::vector<int32_t> SurpriseObjectController::GetRandomUniqueIndexes(int32_t maxRandomNumber,
                                                                      int32_t maxArrayCount) {
  return GetRandomUniqueIndexes(maxRandomNumber, maxArrayCount, Rng());
}

// Draws by rejection: a number already picked is drawn again until a new one comes up. The count
// is clamped first, so asking for 5 out of 3 gives all three in random order, and a zero or
// negative range gives an empty list without drawing.
std::vector<int32_t> SurpriseObjectController::GetRandomUniqueIndexes(int32_t maxRandomNumber,
                                                                      int32_t maxArrayCount,
                                                                      engine::Random& rng) {
  // More numbers than there are would never finish drawing.
  const int32_t count = std::clamp(maxArrayCount, 0, std::max(maxRandomNumber, 0));
  std::vector<int32_t> picked;
  picked.reserve(static_cast<size_t>(count));
  while (static_cast<int32_t>(picked.size()) < count) {
    int32_t n = rng.Range(0, maxRandomNumber);
    while (std::find(picked.begin(), picked.end(), n) != picked.end()) {
      n = rng.Range(0, maxRandomNumber);
    }
    picked.push_back(n);
  }
  return picked;
}

void SurpriseObjectController::Init() {
  // An empty content list must stop here, as the draw below indexes into it.
  if (IsOnline() || surprisesData.empty()) return;
  engine::Transform& t = transform();
  const int32_t n = t.childCount();
  // Integer division rounds down, so 7 children give 3 spots and a single child gives none.
  for (int32_t index : GetRandomUniqueIndexes(n, n / 2)) {
    engine::Transform* child = t.GetChild(index);
    auto* spot = child ? child->gameObject().GetComponent<SurpriseObject>() : nullptr;
    // A drawn child without the component is skipped and not replaced, so fewer surprises may
    // appear.
    if (!spot) continue;
    // Contents are drawn independently, so several spots can get the same one.
    const int pick = Rng().Range(0, static_cast<int>(surprisesData.size()));
    spot->Init(surprisesData[static_cast<size_t>(pick)]);
  }
}

void SurpriseObjectController::SetupStartingMagicItem(VelPlayer& player) {
  const engine::Transform& frame = player.transform();
  // The offsets are in the player's local frame, 80 to either side, so the drop points turn with
  // the player. Starting 120 up lets the downward ray meet ground that is higher than the player.
  for (const engine::Vector3 local :
       {engine::Vector3{-80.f, 120.f, 10.f}, engine::Vector3{80.f, 120.f, 10.f}}) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(frame.TransformPoint(local), engine::Vector3::down, hit))
      continue;
    // A hit exactly at the world origin is treated as no hit.
    if (hit.point == engine::Vector3::zero) continue;
    engine::GameObject* made =
        engine::Instantiate(surpriseObjTemplate, hit.point + engine::Vector3{0.f, 0.5f, 0.f},
                            engine::Quaternion::identity, nullptr);
    if (!made) continue;
    if (auto* obj = made->GetComponent<SurpriseObject>()) AssignRandomMagicItem(*obj);
  }
}

void SurpriseObjectController::AssignRandomMagicItem(SurpriseObject& obj) {
  // The draw covers 0 to 19, and each of the four magic types owns five values, a chance of one in
  // four. For example, 4 gives fireballs, 5 iceballs and 15 thunderbolts.
  const int r = Rng().Range(0, 20);
  const SurpriseItemType type = r <= 4    ? kMagicFireball
                                : r <= 9  ? kMagicIceball
                                : r <= 14 ? kMagicInvincibility
                                          : kMagicThunderbolt;
  obj.Init(SurpriseData(type));
}

}  // namespace game

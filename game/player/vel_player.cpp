// The controllable big cat: properties, creation and appearance. The other parts of the class
// live beside this file (see the index in vel_player.h).
//
// Index of this file:
// [SECTION] Properties
// [SECTION] Creation
// [SECTION] Appearance

#include "game/player/vel_player.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/math/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/offline_player_controller.h"
#include "game/core/player_spawn_point.h"
#include "game/core/sound_manager.h"
#include "game/creatures/enemy.h"
#include "game/player/player_model.h"
#include "game/player/ragdoll_switcher.h"
#include "game/player/survival_meters.h"
#include "game/player/vel_player_detail.h"

namespace game {
using namespace vel_player_detail;

namespace {

constexpr float kScalePerLevel = 0.0125f;  // growth per level above the first
// Reached at level 17: 1 + 16 * 0.0125 = 1.2. Higher levels no longer grow the cat.
constexpr float kMaxScale = 1.2f;
constexpr int32_t kMaxStartingDamage = 200;  // the cap applies at creation only
constexpr float kSpawnRayHeight = 10.f;      // world units above the spawn point
constexpr float kHomeMarkerDelay = 0.2f;     // seconds
constexpr float kVolumeEventsDelay = 0.25f;  // seconds

}  // namespace

// [SECTION] Properties

float VelPlayer::Speed() const { return movingVec.y * static_cast<float>(Controller::GetSpeed()); }

PlayerModel* VelPlayer::playerModel() const {
  auto* m = model.Get();
  return m ? m->GetComponent<PlayerModel>() : nullptr;
}

bool VelPlayer::IsOwnedHere() const { return !IsOnline() || isControllable; }

void VelPlayer::Trigger(const char* name) {
  auto* a = animator_.Get();
  // A model whose animator lacks this parameter skips the animation silently, so callers need not
  // check which triggers a model supports.
  if (a && a->HasParameter(name)) a->SetTrigger(name);
}

// [SECTION] Creation

void VelPlayer::Start() {
  if (auto* m = model.Get()) {
    animator_ = m->GetComponent<engine::Animator>();
    // The animator may sit on a child of the model; the model's own one takes precedence.
    if (!animator_) animator_ = m->GetComponentInChildren<engine::Animator>();
  }
  if (auto* ragdoll = ragdollSwitcher.Get()) ragdoll->EnableRagdoll(false);
  Invoke("SetHomeMiniMapObj", kHomeMarkerDelay, [this] { SetHomeMiniMapObj(); });

  // Meters handed over before Start are kept. Otherwise only the cat played here shares the
  // session's meters; a copy owned elsewhere gets its own, so damage to it does not drain the
  // local player's health.
  if (!survival) {
    GameController* session = Session();
    survival = session && IsOwnedHere() ? session->survival : std::make_shared<SurvivalMeters>();
  }
  body_ = GetComponent<engine::Rigidbody>();
  state = Constants::kPlayerIdle;
  movingVec = engine::Vector2::zero;
  isCameraRotationComplete = false;
  // A provisional home. ChooseStartingPosition replaces it once an offline adult is placed; cubs
  // and online players keep this one.
  startingPos = transform().position();
  startingAngles = transform().eulerAngles();
  CreateAudioSources();
  rotationTargetEnemy.Reset();
  SetGroundedPos(false);

  const float level = static_cast<float>(Controller::GetLevel());
  // Level 1 gives exactly 1, and level 9 gives 1 + 8 * 0.0125 = 1.1.
  const float scale = std::min(kMaxScale, 1.f + (level - 1.f) * kScalePerLevel);
  transform().SetLocalScale({scale, scale, scale});

  // UpdateDamageValue later assigns the attack value uncapped: an attack of 250 starts as 200 and
  // becomes 250 after that call.
  damageValue = std::min(Controller::GetAttack(), kMaxStartingDamage);

  collider_ = GetComponent<engine::Collider>();
  if (auto* m = model.Get()) groundedModelYPos = m->transform().localPosition().y;
  Invoke("RegisterForVolumeEvents", kVolumeEventsDelay, [this] { RegisterForVolumeEvents(); });

  if (!isCub) ChooseStartingPosition();
}

void VelPlayer::ChooseStartingPosition() {
  // Online, the position the player was created at stands, and neither the spawn choice nor the
  // camera routine below runs.
  if (IsOnline()) return;
  // A copy, so dropping dead references below leaves the player's and the session's lists
  // untouched. The player's own list wins; the session's is used only when that one is empty.
  std::vector<engine::Ref<PlayerSpawnPoint>> points = spawnPoints;
  if (points.empty()) {
    if (GameController* session = Session()) points = session->spawnPoints;
  }
  // Spawn points may have been destroyed since the list was filled. Removing them before the pick
  // means the chosen reference can be dereferenced without a check.
  std::erase_if(points, [](const engine::Ref<PlayerSpawnPoint>& p) { return !p; });
  ENGINE_FAIL_COND_MSG(points.empty(), "VelPlayer", "no spawn point to start the player at");
  const int pick = engine::Runtime::Get().random().Range(0, static_cast<int>(points.size()));
  const engine::Vector3 spawn = points[static_cast<size_t>(pick)]->transform().position();
  transform().SetPosition(spawn);
  engine::RaycastHit hit;
  // Starting above the point finds ground that rises over it: a spawn at height 3 casts from 13,
  // and terrain at 5 puts the cat at 5. With no hit, the cat stays at the spawn point itself.
  if (engine::Physics::Raycast(spawn + engine::Vector3::up * kSpawnRayHeight, engine::Vector3::down,
                               hit, engine::Physics::kInfinity, terrainLayer)) {
    transform().SetPosition(hit.point);
  }
  // Home is where the cat first stood in the world, not where its template was authored.
  startingPos = transform().position();
  // Started only after the final position is set, so the camera never begins from the place the
  // template was created at.
  StartRoutine("SetupCamera", SetupCameraAtEndOfFrame());
}

engine::Routine VelPlayer::SetupCameraAtEndOfFrame() {
  co_await engine::WaitEndOfFrame();
  if (auto* adapter = GetComponent<OfflinePlayerController>()) adapter->SetupCamera();
}

void VelPlayer::SetHomeMiniMapObj() {
  auto* home = homeTransform.Get();
  if (!home) return;
  // The marker stays where the player started.
  home->SetParent(transform().parent());
  home->gameObject().SetActive(true);
}

void VelPlayer::RegisterForVolumeEvents() {
  // Owned by this behaviour, so the subscription goes when the player is destroyed.
  if (auto* sounds = Sounds()) {
    sounds->AdjustVolume.Add([this](float volume) { HandleAdjustVolume(volume); }, this);
  }
}

// The model's relay and the meal are separate objects that can outlive this player, while the
// attack callback captures it. A subscription may be empty here, as AttackComplete clears its own
// after use, so Remove has to accept an empty one.
void VelPlayer::OnDestroy() {
  if (auto* relay = playerModel()) {
    relay->onJumpComplete.Remove(jumpCompleteSubscription_);
    relay->onCompleteAttackComplete.Remove(attackCompleteSubscription_);
    relay->onHowlComplete.Remove(howlCompleteSubscription_);
  }
  if (auto* meal = eatingEnemy.Get()) meal->onRemoveFromScene.Remove(eatingEnemySubscription_);
}

// [SECTION] Appearance

void VelPlayer::UpdateMaterial(int32_t index) {
  // Valid indexes run from 0 to the catalogue size minus 1. Anything else is logged and the
  // current coat stays on.
  if (index < 0 || static_cast<size_t>(index) >= coatMaterials.size()) {
    engine::Log::Error("VelPlayer", "no coat " + std::to_string(index) + " in the catalogue");
    return;
  }
  for (const auto& r : myRenderer) {
    if (auto* renderer = r.Get())
      renderer->SetSharedMaterial(coatMaterials[static_cast<size_t>(index)]);
  }
}

void VelPlayer::UpdateTatoo(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= tatooTextures.size()) {
    engine::Log::Error("VelPlayer", "no tattoo " + std::to_string(index) + " in the catalogue");
    return;
  }
  for (const auto& r : myRenderer) {
    auto* renderer = r.Get();
    // A negative slot index means no renderer gets a tattoo. Slot 1 needs at least two materials;
    // a renderer with fewer is skipped, and the others are still updated.
    if (!renderer || tatooMatIndex < 0) continue;
    const auto& slots = renderer->materials();  // this renderer's own copies
    if (static_cast<size_t>(tatooMatIndex) >= slots.size()) continue;
    // Only the texture of this renderer's copy changes, so other users of the same shared material
    // keep theirs.
    slots[static_cast<size_t>(tatooMatIndex)]->mainTexture =
        tatooTextures[static_cast<size_t>(index)];
  }
}

void VelPlayer::TurnOffInvincibility() {
  // Cleared before the early returns, so the cat becomes hurtable again even when it has no
  // renderer or no normal material to restore.
  isInvincible = false;
  if (myRenderer.empty()) return;
  engine::Renderer* coat = myRenderer.front().Get();
  if (!coat || !normalMat) return;
  // The whole list is read, changed in slot 0 and written back, so materials in later slots, such
  // as a tattoo in slot 1, stay in place. Only the first renderer is restored.
  std::vector<std::shared_ptr<engine::Material>> slots = coat->sharedMaterials();
  // An empty list gets one slot, so that the write to slot 0 stays in range.
  if (slots.empty()) slots.resize(1);
  slots[0] = normalMat;
  coat->SetSharedMaterials(std::move(slots));
}

}  // namespace game

/*
 * Stages one named scene for a screenshot, from a set moment of the session on. AfterFrame runs
 * again on every later frame: the name picks a branch, and step_ keeps the one-time work, such as
 * building a creature or jumping, from repeating. Camera positions are worked out from the cat's
 * place and flattened facing, then applied through HoldCamera, which also switches off the follow
 * camera. Branches without a step_ check hold their shot every frame, while the others set it up
 * once and leave it.
 */
#include "app/frontend/debug_stage.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/kits/bar_widget.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "game/core/constants.h"
#include "game/core/game_controller.h"
#include "game/core/tutorial_controller.h"
#include "game/creatures/enemy.h"
#include "game/creatures/enemy_actions.h"
#include "game/family/family_controller.h"
#include "game/family/family_member.h"
#include "game/player/camera_movement.h"
#include "game/player/player_actions.h"
#include "game/player/vel_player.h"
#include "world/scenes/game_play_scene.h"
#include "world/templates/creature_templates.h"
#include "world/ui/hud_layout.h"

namespace app {
namespace {

using engine::Vector3;

constexpr float kDeg = 3.14159265f / 180.f;

// A vector pointing almost straight up or down has nearly no length left once y is dropped, so the
// world's forward stands in and callers get a unit vector either way.
Vector3 Flat(Vector3 v) {
  v.y = 0.f;
  return v.sqrMagnitude() > 1e-6f ? v.normalized() : Vector3::forward;
}

// The follow component is disabled first, as it could otherwise move the camera away from this
// pose, and nothing here enables it again. The eye is raised to at least 0.4 above the terrain,
// and LookAt comes after SetPosition because the direction depends on where the camera stands.
void HoldCamera(engine::Camera& camera, Vector3 eye, Vector3 look) {
  if (auto* follow = camera.gameObject().GetComponent<game::CameraMovement>()) {
    follow->SetEnabled(false);
  }
  eye.y = std::max(eye.y, world::TerrainHeight(eye.x, eye.z) + 0.4f);
  camera.transform().SetPosition(eye);
  camera.transform().LookAt(look);
}

/// One boss of every kind side on in a row `distance` ahead of the cat, the camera back far
/// enough for the whole row.
void StandBosses(engine::Camera& camera, const game::VelPlayer& cat) {
  engine::Scene& scene = engine::Runtime::Get().scene();
  constexpr float kGap = 1.5f;
  std::vector<game::Enemy*> row;
  float length = 0.f;
  for (game::Constants::EnemyBossType type : game::Constants::AllBossTypes()) {
    if (type == game::Constants::kBossNone) continue;
    engine::GameObject* go = world::BuildCreature(
        scene, world::BossTemplatePath(type, game::Constants::kBossNormal), {}, false);
    if (!go) continue;
    row.push_back(go->GetComponent<game::Enemy>());
    // Bosses stand side on, so their z size is what they take up along the row. The sum is needed
    // before any of them can be placed.
    length += go->GetComponent<engine::BoxCollider>()->size().z + kGap;
  }
  const Vector3 forward = Flat(cat.transform().forward());
  const Vector3 right{forward.z, 0.f, -forward.x};
  const Vector3 middle = cat.transform().position() + forward * 40.f;
  float along = -length / 2.f;
  for (game::Enemy* enemy : row) {
    const float size = enemy->GetComponent<engine::BoxCollider>()->size().z;
    // Sizes 3 and 5 give a length of 11: along starts at -5.5, the first centre is at -4, along
    // moves on to -1 and the second centre is at 1.5, which leaves 1.5 between the boxes.
    const Vector3 at = middle + right * (along + size / 2.f);
    along += size + kGap;
    if (auto* bar = enemy->energyBar.Get()) bar->gameObject().SetActive(false);
    engine::Transform& t = enemy->transform();
    t.SetPosition({at.x, world::TerrainHeight(at.x, at.z) + 0.5f, at.z});
    t.SetForward(right);
    if (enemy->canFly && enemy->model) {
      // The target height is set together with the present one, so the two agree and the flyer is
      // aloft from the start.
      enemy->targetModelYPos = enemy->flyingModelYPos;
      enemy->model->transform().SetLocalPosition({0.f, enemy->flyingModelYPos, 0.f});
    }
  }
  const float halfWidth = std::tan(camera.fieldOfView() * 0.5f * kDeg) * camera.aspect();
  // halfWidth is half the view's width at distance 1, so dividing half the row by it gives the
  // distance at which the row just fits, and 1.05 adds a small margin.
  const float back = length / 2.f / halfWidth * 1.05f;
  const float ground = world::TerrainHeight(middle.x, middle.z);
  Vector3 eye = middle - forward * back;
  eye.y = std::max(ground, world::TerrainHeight(eye.x, eye.z)) + 6.f;
  HoldCamera(camera, eye, {middle.x, ground + 2.f, middle.z});
}

/// The first object named `name` at or below `root`, shown or hidden.
engine::GameObject* FindBelow(engine::Transform& root, std::string_view name) {
  if (root.gameObject().name == name) return &root.gameObject();
  // The search goes depth first: a child's whole subtree is looked through before its next
  // sibling, which decides the winner when a name occurs twice.
  for (engine::Transform* child : root.children()) {
    if (engine::GameObject* found = FindBelow(*child, name)) return found;
  }
  return nullptr;
}

}  // namespace

void DebugStage::AfterFrame(double realtime) {
  // There is no done flag, so this lets every frame from at_ on through. The bite sequence also
  // uses it as a timer by moving at_ forward.
  if (name_.empty() || at_ < 0.0 || realtime + 1e-9 < at_) return;
  game::GameController* session = game::GameController::SharedController();
  game::VelPlayer* cat = session ? session->player.Get() : nullptr;
  engine::Camera* camera = engine::Camera::main();
  if (!cat || !camera) return;
  // This branch returns before the hints are closed below, since it is meant to show the controls
  // together with an open hint.
  if (name_ == "buttons") {
    // Every HUD control that can show at once, beside whichever hint is open; the drop button
    // only ever takes the pick-up button's place.
    engine::GameObject* hud = session->defaultUI.Get();
    for (const world::HudSlot& slot : world::HudSlots()) {
      if (slot.name == "dropButton" || !hud) continue;
      if (engine::GameObject* widget = FindBelow(hud->transform(), slot.name)) {
        widget->SetActive(true);
      }
    }
    return;
  }
  // First-time hints would cover what is staged.
  if (auto* hints = session->tutorialController.Get()) hints->CloseAll();
  // Read afresh each frame, so the shots held every frame move along with the cat.
  const Vector3 paws = cat->transform().position();
  const Vector3 forward = Flat(cat->transform().forward());
  const Vector3 right{forward.z, 0.f, -forward.x};
  const Vector3 chest = paws + Vector3::up * 0.8f;

  if (name_ == "cat-side" || name_ == "jump") {
    HoldCamera(*camera, paws + right * 5.f + forward * 0.4f + Vector3::up * 1.2f, chest);
    // The camera is held on every frame, but the jump is asked for only on the first.
    if (name_ == "jump" && step_ == 0) {
      step_ = 1;
      if (auto* actions = cat->GetComponent<game::PlayerActions>()) actions->Jump();
    }
  } else if (name_ == "cat-behind") {
    HoldCamera(*camera, paws - forward * 4.6f + right * 0.8f + Vector3::up * 1.8f, chest);
  } else if (name_ == "bite") {
    if (step_ == 0) {
      step_ = 1;
      engine::GameObject* go =
          world::BuildCreature(engine::Runtime::Get().scene(),
                               world::CreatureTemplatePath(game::Constants::kEnemyWolf), {}, true);
      // step_ is already 1 here, so a failed build is not tried again; the next frame finds no
      // wolf and just moves on to step 2.
      if (!go) return;
      const Vector3 at = paws + forward * 3.2f;
      go->transform().SetPosition({at.x, world::TerrainHeight(at.x, at.z) + 0.3f, at.z});
      go->transform().SetForward(right);
      game::Enemy* wolf = go->GetComponent<game::Enemy>();
      wolf_ = wolf;
      HoldCamera(*camera, paws - forward * 3.f + right * 1.6f + Vector3::up * 2.4f,
                 at + Vector3::up * 0.8f);
      if (auto* bite = wolf->GetComponent<game::EnemyActions>()) bite->ApplyDamage(9, false);
      // Puts the second bite off by 0.35 s: if the first lands at 10.0, the check at the top turns
      // frames away until 10.35.
      at_ = realtime + 0.35;
    } else if (step_ == 1) {
      step_ = 2;
      // The wolf was stored on an earlier frame, so it is looked up again and checked before it is
      // used.
      game::Enemy* wolf = wolf_.Get();
      if (auto* bite = wolf ? wolf->GetComponent<game::EnemyActions>() : nullptr) {
        bite->ApplyDamage(14, false);
      }
    }
  } else if (name_ == "boss" && step_ == 0) {
    step_ = 1;
    if (auto* hud = session->defaultUI.Get()) hud->SetActive(false);
    engine::GameObject* go = world::BuildCreature(
        engine::Runtime::Get().scene(),
        world::BossTemplatePath(game::Constants::kBossSpider, game::Constants::kBossNormal), {},
        false);
    if (!go) return;
    const Vector3 at = paws + forward * 9.f;
    go->transform().SetPosition({at.x, world::TerrainHeight(at.x, at.z) + 0.5f, at.z});
    go->transform().SetForward(right);
    HoldCamera(*camera, paws + right * 2.f + Vector3::up * 2.5f, at + Vector3::up * 1.f);
  } else if ((name_ == "family" || name_ == "family-above") && step_ == 0) {
    // Every family member befriended from a little way behind the cat; they come up and stop
    // round it, and the follow camera frames them as it would in play.
    step_ = 1;
    int i = 0;
    game::FamilyController* family = game::FamilyController::Shared();
    for (game::FamilyMember* member :
         engine::Runtime::Get().scene().FindObjectsOfType<game::FamilyMember>(true)) {
      // Members alternate sides and spread outwards in pairs: i = 0, 1, 2, 3 gives 2, -2, 4, -4.
      // Each also starts 1.5 further back than the one before, so no two share a spot.
      const float side = static_cast<float>(i % 2 == 0 ? 1 : -1) * (2.f + 2.f * (i / 2));
      const Vector3 at = paws - forward * (9.f + 1.5f * i) + right * side;
      member->transform().SetPosition({at.x, world::TerrainHeight(at.x, at.z) + 0.3f, at.z});
      // As a rescue frees one: a member sitting out its meeting, or caged, walks too.
      if (family) {
        family->UnlockFamilyMember(member->familyNumber);
      } else {
        member->Unlock();
      }
      ++i;
    }
  }
  // A separate if rather than another else, so that the frame which frees the family also gets
  // this camera, and later frames keep it after step_ has moved on.
  if (name_ == "family-above") {
    if (auto* hud = session->defaultUI.Get()) hud->SetActive(false);
    // The eye sits half a unit behind the cat because a view straight down would leave LookAt
    // without a clear up direction.
    HoldCamera(*camera, paws + Vector3::up * 24.f - forward * 0.5f, paws);
  } else if (name_ == "bosses" && step_ == 0) {
    step_ = 1;
    if (auto* hud = session->defaultUI.Get()) hud->SetActive(false);
    StandBosses(*camera, *cat);
  }
}

}  // namespace app

/*
 * Builds one creature for each type number from 1 to 27 that has a template, lines them up ahead
 * of the cat and frames the row with the main camera. A first pass creates them and sums their
 * lengths, because the total must be known before a second pass can centre the row. The camera's
 * distance comes from the same total. It happens once: until both a cat and a camera exist, each
 * frame past the set time tries again.
 */
#include "app/frontend/creature_lineup.h"

#include <algorithm>
#include <cmath>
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
#include "game/creatures/enemy.h"
#include "game/player/camera_movement.h"
#include "game/player/vel_player.h"
#include "world/scenes/game_play_scene.h"
#include "world/templates/creature_templates.h"

namespace app {
namespace {

constexpr float kGap = 1.2f;          // world units between two creatures' boxes
constexpr float kRowDistance = 30.f;  // from the cat to the row's middle
constexpr float kCameraHeight = 5.f;

}  // namespace

bool CreatureLineup::AfterFrame(double realtime) {
  if (done_ || at_ < 0.0 || realtime + 1e-9 < at_) return false;
  game::GameController* session = game::GameController::SharedController();
  game::VelPlayer* cat = session ? session->player.Get() : nullptr;
  engine::Camera* camera = engine::Camera::main();
  if (!cat || !camera) return false;
  done_ = true;
  engine::Scene& scene = engine::Runtime::Get().scene();

  std::vector<game::Enemy*> row;
  float length = 0.f;
  for (int type = 1; type <= 27; ++type) {
    const auto kind = static_cast<game::Constants::EnemyType>(type);
    engine::GameObject* go =
        world::BuildCreature(scene, world::CreatureTemplatePath(kind), {}, false);
    if (!go) continue;
    auto* enemy = go->GetComponent<game::Enemy>();
    row.push_back(enemy);
    // The creatures stand side on, so their z size runs along the row.
    length += go->GetComponent<engine::BoxCollider>()->size().z + kGap;
  }

  engine::Vector3 forward = cat->transform().forward();
  forward.y = 0.f;
  forward = forward.normalized();
  const engine::Vector3 right{forward.z, 0.f, -forward.x};
  const engine::Vector3 middle = cat->transform().position() + forward * kRowDistance;
  float along = -length / 2.f;
  for (game::Enemy* enemy : row) {
    const float size = enemy->GetComponent<engine::BoxCollider>()->size().z;
    // Sizes 2 and 4 give a length of 8.4, so along starts at -4.2 and the centres land at -3.2 and
    // 1.0, with a gap of 1.2 between the boxes.
    const engine::Vector3 at = middle + right * (along + size / 2.f);
    along += size + kGap;
    if (auto* bar = enemy->energyBar.Get()) bar->gameObject().SetActive(false);
    engine::Transform& t = enemy->transform();
    t.SetPosition({at.x, world::TerrainHeight(at.x, at.z) + 0.5f, at.z});
    t.SetForward(right);  // side on to the camera
    if (enemy->canFly && enemy->model) {
      enemy->targetModelYPos = enemy->flyingModelYPos;
      enemy->model->transform().SetLocalPosition({0.f, enemy->flyingModelYPos, 0.f});
    }
  }

  if (auto* hud = session->defaultUI.Get()) hud->SetActive(false);
  // Far enough back that the row fills the width of the view.
  const float halfWidth =
      std::tan(camera->fieldOfView() * 0.5f * 3.14159265f / 180.f) * camera->aspect();
  // halfWidth is half the view's width at distance 1, so a row of 60 with halfWidth 1 puts the
  // camera 31.5 back, 5% more than an exact fit.
  const float back = length / 2.f / halfWidth * 1.05f;
  engine::Transform& view = camera->transform();
  if (auto* follow = camera->gameObject().GetComponent<game::CameraMovement>()) {
    follow->SetEnabled(false);
  }
  const float ground = world::TerrainHeight(middle.x, middle.z);
  engine::Vector3 eye = middle - forward * back;
  // Taking the higher of the two grounds keeps the eye out of a hillside behind the cat.
  eye.y = std::max(ground, world::TerrainHeight(eye.x, eye.z)) + kCameraHeight;
  view.SetPosition(eye);
  view.LookAt(engine::Vector3{middle.x, ground + 1.f, middle.z});
  return true;
}

}  // namespace app

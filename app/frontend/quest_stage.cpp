/*
 * Stages one quest scene in front of the camera, once, when its time has come. AfterFrame waits
 * for the moment, the cat and the main camera, hides the tutorial view, then finds the nearest
 * active object by name prefix with Nearest and acts on it. The nymph, cage and stack scenes end
 * in Frame, which takes the camera over; the shot only picks up the book.
 */
#include "app/frontend/quest_stage.h"

#include <algorithm>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "game/core/game_controller.h"
#include "game/player/camera_movement.h"
#include "game/player/vel_player.h"
#include "game/quests/book.h"
#include "game/quests/physical_props.h"
#include "world/scenes/game_play_scene.h"

namespace app {
namespace {

/// The main camera stops following the cat and looks at `target` from `distance` away, on the
/// side the cat stands, `height` above the ground there.
void Frame(engine::Camera& camera, const game::VelPlayer& cat, engine::Vector3 target,
           float distance, float height) {
  if (auto* follow = camera.gameObject().GetComponent<game::CameraMovement>()) {
    follow->SetEnabled(false);
  }
  engine::Vector3 towardCat = cat.transform().position() - target;
  towardCat.y = 0.f;
  // A cat straight above or below the target gives no direction, so the camera then goes to the +z
  // side.
  towardCat = towardCat.sqrMagnitude() > 0.f ? towardCat.normalized() : engine::Vector3{0, 0, 1};
  engine::Vector3 eye = target + towardCat * distance;
  // Measured from the higher of the ground under the eye and the target: ground at 5, a target at
  // 2 and a height of 3 put the eye at 8.
  eye.y = std::max(world::TerrainHeight(eye.x, eye.z), target.y) + height;
  camera.transform().SetPosition(eye);
  camera.transform().LookAt(target + engine::Vector3{0.f, 0.8f, 0.f});
}

engine::GameObject* Nearest(engine::Scene& scene, std::string_view prefix, engine::Vector3 from) {
  engine::GameObject* best = nullptr;
  float bestSq = std::numeric_limits<float>::max();
  for (const auto& object : scene.objects()) {
    // rfind with position 0 matches only at the start of the name. Inactive objects are passed
    // over, and null is returned when none is left.
    if (!object->activeInHierarchy() || object->name.rfind(prefix, 0) != 0) continue;
    const float d = (object->transform().position() - from).sqrMagnitude();
    if (d < bestSq) {
      bestSq = d;
      best = object.get();
    }
  }
  return best;
}

}  // namespace

bool QuestStage::AfterFrame(double realtime) {
  if (done_ || what_.empty() || realtime + 1e-9 < at_) return false;
  game::GameController* session = game::GameController::SharedController();
  game::VelPlayer* cat = session ? session->player.Get() : nullptr;
  engine::Camera* camera = engine::Camera::main();
  // Returns before done_ is set, so the next frame tries again.
  if (!cat || !camera) return false;
  // The one attempt is spent from here on: if the object is not found below, later calls do
  // nothing.
  done_ = true;
  engine::Scene& scene = engine::Runtime::Get().scene();
  const engine::Vector3 catAt = cat->transform().position();
  // The first hints would cover the middle of the view.
  for (const auto& object : scene.objects()) {
    if (object->name == "TutorialView") object->SetActive(false);
  }

  if (what_ == "shot") {
    engine::GameObject* book = Nearest(scene, "Book_", catAt);
    auto* item = book ? book->GetComponent<game::Book>() : nullptr;
    if (!item) return false;
    item->PickUp();
    return true;
  }
  if (what_ == "nymph") {
    engine::GameObject* nymph = Nearest(scene, "Nymph_", catAt);
    if (!nymph) return false;
    Frame(*camera, *cat, nymph->transform().position(), 4.5f, 1.2f);
    return true;
  }
  if (what_ == "cage") {
    engine::GameObject* cage = Nearest(scene, "RescueArea_", catAt);
    if (!cage) return false;
    Frame(*camera, *cat, cage->transform().position(), 12.f, 3.f);
    return true;
  }
  if (what_ == "stack") {
    engine::GameObject* stack = Nearest(scene, "PropStack_", catAt);
    if (!stack) return false;
    const engine::Vector3 at = stack->transform().position();
    engine::Vector3 from = catAt;
    // The cat's position at the stack's height, so the point given to the crates and the pot
    // differs from the stack only sideways.
    from.y = at.y;
    for (game::WakeOnTouch* crate : stack->GetComponentsInChildren<game::WakeOnTouch>()) {
      crate->Wake(from, true);
    }
    // Searched from the stack, not the cat. The pot is optional: without one the scene still
    // counts as staged.
    if (engine::GameObject* pot = Nearest(scene, "Breakable_", at)) {
      if (auto* breakable = pot->GetComponent<game::Breakable>()) breakable->Break(from);
    }
    Frame(*camera, *cat, at, 9.f, 3.f);
    return true;
  }
  return false;
}

}  // namespace app

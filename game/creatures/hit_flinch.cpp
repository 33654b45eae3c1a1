/*
 * Watches the creature's health once a frame and plays a short squash and tint on its model when
 * it falls. Update compares with the last health seen, Begin stores the rest look and restarts the
 * countdown, and Step derives scale and colour from the time left. Each step works from the stored
 * rest values, so steps don't add up.
 */
#include "game/creatures/hit_flinch.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/kits/bar_widget.h"
#include "engine/render/mesh_renderer.h"
#include "engine/time/time.h"
#include "game/core/damage_numbers.h"
#include "game/creatures/enemy.h"

namespace game {
namespace {

engine::GameObject& ModelOf(Enemy& e) {
  engine::GameObject* model = e.model.Get();
  return model ? *model : e.gameObject();
}

}  // namespace

void HitFlinch::Awake() {
  if (!enemy) enemy = gameObject().GetComponent<Enemy>();
}

void HitFlinch::Update() {
  Enemy* e = enemy.Get();
  if (!e) return;
  const bool placed = !e->IsFree();
  // Being placed in both frames keeps a health change on entering or leaving the pool from
  // counting. Several hits between two updates show as one: 50 down to 30 gives a single 20.
  if (placed && wasPlaced_ && e->health < lastHealth_) {
    Begin(*e);
    ShowNumber(*e, lastHealth_ - e->health);
  }
  lastHealth_ = e->health;
  wasPlaced_ = placed;
  if (left_ > 0.f) Step(*e, engine::Time::deltaTime());
}

void HitFlinch::Begin(Enemy& e) {
  ++flinchCount_;
  engine::GameObject& model = ModelOf(e);
  if (left_ <= 0.f) {
    // From rest: what to come back to. A hit during a flinch starts it over from the same rest.
    restScale_ = model.transform().localScale();
    if (auto* renderer = model.GetComponent<engine::MeshRenderer>()) {
      restColor_ = renderer->material().color;
    }
  }
  left_ = seconds;
  // Takes no time off, so the model gets its full squash; Update's own Step follows in the same
  // frame.
  Step(e, 0.f);
}

void HitFlinch::ShowNumber(Enemy& e, int32_t amount) {
  DamageNumbers* numbers = gameObject().scene().FirstListed<DamageNumbers>();
  if (!numbers) return;
  // Just over the creature's energy bar, which stands over its back at any size.
  engine::Vector3 at = e.transform().position() + engine::Vector3::up;
  if (auto* bar = e.energyBar.Get()) at = bar->transform().position() + engine::Vector3::up * 0.25f;
  numbers->Show(at, static_cast<int>(amount));
}

void HitFlinch::Step(Enemy& e, float dt) {
  left_ = std::max(0.f, left_ - dt);
  const float k = seconds > 0.f ? left_ / seconds : 0.f;  // 1 at the hit, 0 at rest
  engine::GameObject& model = ModelOf(e);
  // Halfway through, k is 0.5: with squash 0.14 the height is 93% of rest and the width and depth
  // are 103.5%.
  const float down = squash * k;
  model.transform().SetLocalScale({restScale_.x * (1.f + down * 0.5f), restScale_.y * (1.f - down),
                                   restScale_.z * (1.f + down * 0.5f)});
  if (auto* renderer = model.GetComponent<engine::MeshRenderer>()) {
    renderer->material().color = engine::Color::Lerp(restColor_, flashColor, k);
  }
}

}  // namespace game

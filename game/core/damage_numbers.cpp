/*
 * Wounds are shown through parallel lists: slot, label and shadow with the same index belong
 * together. Show claims a slot, writes its text and places it at once. LateUpdate then ages the
 * active slots and places them again. Place turns a slot's state into a visible or a hidden label,
 * so changes to a slot are followed by a call to it.
 */
#include "game/core/damage_numbers.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/time/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {
namespace {

void Hide(engine::Text* label) {
  if (label) label->gameObject().SetActive(false);
}

void PinAt(engine::Text& label, engine::Vector2 viewport, float alpha, engine::Color color) {
  if (!label.gameObject().activeSelf()) label.gameObject().SetActive(true);
  if (auto* rect = label.gameObject().GetComponent<engine::RectTransform>()) {
    // With both anchors on the viewport point and no offset, the label keeps its place whatever
    // the size of its parent.
    rect->SetAnchors(viewport, viewport);
    rect->SetAnchoredPosition(engine::Vector2::zero);
  }
  color.a *= alpha;
  label.color = color;
}

}  // namespace

// Listed in the scene, so whatever sees a wound finds the numbers without a search.
void DamageNumbers::Awake() {
  gameObject().scene().Enlist(*this);
  slots_.assign(labels.size(), {});
  for (auto& label : labels) Hide(label.Get());
  for (auto& shadow : shadows) Hide(shadow.Get());
}

void DamageNumbers::OnDestroy() { gameObject().scene().Delist(*this); }

void DamageNumbers::Show(engine::Vector3 world, int amount) {
  if (amount < 1 || labels.empty()) return;
  // Keeps one slot per label if the pool was changed after Awake; the indexing below depends on
  // it.
  if (slots_.size() != labels.size()) slots_.resize(labels.size());
  size_t pick = 0;
  // The first free slot wins; if none is free, the lowest serial does. With active serials 7, 5, 6
  // the pick moves from 0 to 1 and stays there.
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (!slots_[i].active) {
      pick = i;
      break;
    }
    if (slots_[i].serial < slots_[pick].serial) pick = i;
  }
  slots_[pick] = {world, 0.f, true, ++serial_};
  const std::string text = std::to_string(amount);
  if (auto* label = labels[pick].Get()) label->text = text;
  if (pick < shadows.size()) {
    if (auto* shadow = shadows[pick].Get()) shadow->text = text;
  }
  Place(pick);
}

int DamageNumbers::showing() const {
  return static_cast<int>(
      std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.active; }));
}

engine::Vector3 DamageNumbers::WorldPoint(size_t i) const {
  if (i >= slots_.size()) return engine::Vector3::zero;
  const Slot& s = slots_[i];
  // A duration of zero counts as finished. Halfway, t = 0.5 gives 1 - 0.25 = 0.75 of the rise, 0.9
  // of the default 1.2 units.
  const float t = seconds > 0.f ? std::clamp(s.age / seconds, 0.f, 1.f) : 1.f;
  // Quick at first, easing to a stop.
  return s.world + engine::Vector3::up * (rise * (1.f - (1.f - t) * (1.f - t)));
}

void DamageNumbers::LateUpdate() {
  const float dt = engine::Time::deltaTime();
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (!slots_[i].active) continue;
    slots_[i].age += dt;
    // Cleared before Place, which then hides the label; later frames skip the slot.
    if (slots_[i].age >= seconds) slots_[i].active = false;
    Place(i);
  }
}

void DamageNumbers::Place(size_t i) {
  engine::Text* label = i < labels.size() ? labels[i].Get() : nullptr;
  engine::Text* shadow = i < shadows.size() ? shadows[i].Get() : nullptr;
  const engine::Camera* camera = engine::Camera::main();
  if (!slots_[i].active || !camera || !label) {
    Hide(label);
    Hide(shadow);
    return;
  }
  const engine::Vector3 v = camera->WorldToViewportPoint(WorldPoint(i));
  if (v.z <= 0.f) {
    Hide(label);
    Hide(shadow);
    return;
  }
  // Full for the first half, then fading out.
  const float t = seconds > 0.f ? slots_[i].age / seconds : 1.f;
  // At t = 0.25 the value 1.5 is clamped to 1; at t = 0.75 it is 0.5.
  const float alpha = std::clamp(2.f * (1.f - t), 0.f, 1.f);
  if (shadow) {
    PinAt(*shadow, {v.x + shadowOffset, v.y - shadowOffset}, alpha * 0.8f,
          {0.05f, 0.03f, 0.02f, 1.f});
  }
  PinAt(*label, {v.x, v.y}, alpha, color);
}

}  // namespace game

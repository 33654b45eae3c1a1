/*
 * Drives a health bar: Init sets its range and first value, then SetCurrentValue moves it and
 * picks its colour. Both do nothing without a bar.
 */
#include "game/online/network_health.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/kits/bar_widget.h"
#include "engine/math/color.h"

namespace game {

void NetworkHealth::Init(int32_t health) {
  engine::BarWidget* bar = energyBar.Get();
  if (!bar) return;
  // A bar needs a range: a cat with no health still gets one unit.
  bar->SetRange(0.f, static_cast<float>(std::max(health, 1)));
  bar->SetValue(static_cast<float>(health));
}

void NetworkHealth::SetCurrentValue(int32_t updatedHealth) {
  engine::BarWidget* bar = energyBar.Get();
  if (!bar) return;
  bar->SetValue(static_cast<float>(updatedHealth));
  // Red is tested first, so a value within both limits turns red; zero or less also deactivates
  // the bar's object.
  if (updatedHealth <= kRedAt) {
    if (bar->color != engine::Color::red) bar->color = engine::Color::red;
    if (updatedHealth <= 0) bar->gameObject().SetActive(false);
  } else if (updatedHealth <= kYellowAt) {
    if (bar->color != engine::Color::yellow) bar->color = engine::Color::yellow;
  }
}

}  // namespace game

/*
 * Turns objects on or off by comparing the sky's clock with the wanted part of the day.
 */
#include "engine/kits/sky_reactive.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/kits/sky_cycle.h"

namespace engine {

void SkyTimeActivation::Start() {
  if (!sky) sky = gameObject().scene().FindObjectOfType<SkyCycle>();
  Update();
}

void SkyTimeActivation::Update() {
  const SkyCycle* cycle = sky.Get();
  if (!cycle) return;
  // At night with kByNight both sides are false, which compares equal, so the targets show.
  const bool shown = cycle->IsDay() == (when == When::kByDay);
  for (const Ref<GameObject>& target : targets) {
    GameObject* object = target.Get();
    if (object && object->activeSelf() != shown) object->SetActive(shown);
  }
}

}  // namespace engine

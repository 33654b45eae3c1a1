#include "engine/kits/sky_reactive.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/kits/sky_cycle.h"
#include "tests/support/harness.h"

namespace engine_test {
namespace {

using engine::SkyTimeActivation;

// Night things show from dusk to dawn and day things the rest of the time, following the sky
// as it turns; without a sky they are left as they are.
TEST(SkyTimeActivationTest, TargetsFollowTheSkysDayAndNight) {
  testing_support::Harness harness;
  engine::Scene& scene = harness.scene();
  auto& sky = scene.CreateObject("Sky").AddComponent<engine::SkyCycle>();
  sky.SetDateTime(2026, 6, 1, 17.5f);
  engine::GameObject& night = scene.CreateObject("Fireflies");
  engine::GameObject& day = scene.CreateObject("Butterflies");
  auto& byNight = scene.CreateObject("Night Switch").AddComponent<SkyTimeActivation>();
  byNight.targets = {&night};
  auto& byDay = scene.CreateObject("Day Switch").AddComponent<SkyTimeActivation>();
  byDay.when = SkyTimeActivation::When::kByDay;
  byDay.targets = {&day};
  harness.Step();
  EXPECT_FALSE(night.activeSelf());
  EXPECT_TRUE(day.activeSelf());
  sky.AddHours(1.f);  // 18:30
  harness.Step();
  EXPECT_TRUE(night.activeSelf());
  EXPECT_FALSE(day.activeSelf());
  sky.AddHours(12.f);  // 06:30
  harness.Step();
  EXPECT_FALSE(night.activeSelf());
  EXPECT_TRUE(day.activeSelf());

  engine::GameObject& loose = scene.CreateObject("Loose");
  engine::Destroy(sky.gameObject());
  harness.Step();
  auto& skyless = scene.CreateObject("Skyless Switch").AddComponent<SkyTimeActivation>();
  skyless.targets = {&loose};
  harness.Step(3);
  EXPECT_TRUE(loose.activeSelf());
}

}  // namespace
}  // namespace engine_test

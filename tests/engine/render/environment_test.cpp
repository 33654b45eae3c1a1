#include "engine/render/environment.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "tests/support/harness.h"

namespace engine_test {
namespace {

float Luma(engine::Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

TEST(EnvironmentTest, TheHourSetsALookThatBrightensByDayAndGreysUnderCloud) {
  testing_support::Harness harness;
  auto& env = harness.scene().CreateObject("Sky").AddComponent<engine::Environment>();
  env.SetTimeOfDay(12.f, {0.f, 2.f, 0.f});
  const float noonSky = Luma(env.zenith), noonSun = env.sunBrightness;
  EXPECT_FLOAT_EQ(env.sunDirection.y, 1.f) << "the sun's way is kept as a unit vector";
  env.SetTimeOfDay(0.f, {0.f, -1.f, 0.f});
  EXPECT_LT(Luma(env.zenith), 0.3f * noonSky);
  EXPECT_LT(env.sunBrightness, 0.5f * noonSun);
  env.SetTimeOfDay(18.5f, {-1.f, 0.1f, 0.f});
  EXPECT_GT(env.horizon.r, env.horizon.b) << "dusk glows warm at the horizon";
  env.SetTimeOfDay(23.99f, {0.f, -1.f, 0.f});
  const float lateNight = Luma(env.zenith);
  env.SetTimeOfDay(24.01f, {0.f, -1.f, 0.f});
  EXPECT_NEAR(Luma(env.zenith), lateNight, 0.01f) << "no jump at midnight";

  env.SetTimeOfDay(12.f, {0.f, 1.f, 0.f}, 1.f);  // rain
  EXPECT_LT(env.sunBrightness, noonSun);
  EXPECT_GT(env.fogDensity, 0.0024f);
}

TEST(EnvironmentTest, TheLastActiveEnvironmentCountsAndAGoneOneStopsCounting) {
  testing_support::Harness harness;
  EXPECT_EQ(engine::Environment::Active(), nullptr);
  auto& first = harness.scene().CreateObject("Day").AddComponent<engine::Environment>();
  engine::GameObject& stormObject = harness.scene().CreateObject("Storm");
  auto& storm = stormObject.AddComponent<engine::Environment>();
  EXPECT_EQ(engine::Environment::Active(), &storm);
  stormObject.SetActive(false);
  EXPECT_EQ(engine::Environment::Active(), &first);
  engine::Destroy(first.gameObject());
  harness.Step();
  EXPECT_EQ(engine::Environment::Active(), nullptr);
}

}  // namespace
}  // namespace engine_test

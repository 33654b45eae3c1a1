/*
 * Checks how an environment turns an hour and a direction towards the sun into a sky look, and
 * which of several environments is the active one. SetTimeOfDay leaves its results in public
 * fields, which the tests read back and compare with a noon reading or fixed limits. Active() is
 * queried again as objects are added, deactivated and destroyed.
 */
#include "engine/render/environment.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "tests/support/harness.h"

namespace engine_test {
namespace {

// The weights add up to 1, so a grey of value v has a luma of v.
float Luma(engine::Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

TEST(EnvironmentTest, TheHourSetsALookThatBrightensByDayAndGreysUnderCloud) {
  testing_support::Harness harness;
  auto& env = harness.scene().CreateObject("Sky").AddComponent<engine::Environment>();
  // The direction passed in has length 2, so reading back a y of 1 shows that it was normalised.
  env.SetTimeOfDay(12.f, {0.f, 2.f, 0.f});
  const float noonSky = Luma(env.zenith), noonSun = env.sunBrightness;
  EXPECT_FLOAT_EQ(env.sunDirection.y, 1.f) << "the sun's way is kept as a unit vector";
  env.SetTimeOfDay(0.f, {0.f, -1.f, 0.f});
  EXPECT_LT(Luma(env.zenith), 0.3f * noonSky);
  EXPECT_LT(env.sunBrightness, 0.5f * noonSun);
  env.SetTimeOfDay(18.5f, {-1.f, 0.1f, 0.f});
  EXPECT_GT(env.horizon.r, env.horizon.b) << "dusk glows warm at the horizon";
  // The two hours lie 0.02 apart on either side of midnight, the second one past 24, so the look
  // must wrap round to the new day without a step.
  env.SetTimeOfDay(23.99f, {0.f, -1.f, 0.f});
  const float lateNight = Luma(env.zenith);
  env.SetTimeOfDay(24.01f, {0.f, -1.f, 0.f});
  EXPECT_NEAR(Luma(env.zenith), lateNight, 0.01f) << "no jump at midnight";

  env.SetTimeOfDay(12.f, {0.f, 1.f, 0.f}, 1.f);  // rain
  EXPECT_LT(env.sunBrightness, noonSun);
  EXPECT_GT(env.fogDensity, 0.0024f);
}

// By night the moon, across the sky from the sun, lights the world; as the sun sets and the
// moon rises the light fades out and back in rather than jumping from west to east.
TEST(EnvironmentTest, TheMoonLightsTheNightAndTheLightFadesOverTheHorizon) {
  testing_support::Harness harness;
  auto& env = harness.scene().CreateObject("Sky").AddComponent<engine::Environment>();
  env.SetTimeOfDay(0.f, {0.f, -1.f, 0.f});
  EXPECT_FLOAT_EQ(env.sunDirection.y, 1.f) << "the moon overhead at midnight";
  EXPECT_GT(env.sunBrightness, 0.2f);
  EXPECT_GT(env.ambientSky, 0.4f) << "a moonlit night, not a black one";

  const engine::Vector3 west{-1.f, 0.f, 0.f};
  struct Row {
    float hour;
    engine::Vector3 towardsSun;
    float atMost;   // brightness
    float atLeast;  // brightness
    float lightX;   // the light's east-west side: the sun's in the west, the moon's east
  };
  // West is negative x. At 17.9 the sun is still up and the light keeps its side; at 18.1 the sun
  // is at y -0.03 and the light must come from positive x. At 18 the light is all but out, so a
  // lightX of 0 skips the side check.
  const Row rows[] = {{17.f, {-0.97f, 0.26f, 0.f}, 1.f, 0.3f, -1.f},
                      {17.9f, {-1.f, 0.03f, 0.f}, 0.2f, 0.f, -1.f},
                      {18.f, west, 0.001f, 0.f, 0.f},
                      {18.1f, {-1.f, -0.03f, 0.f}, 0.1f, 0.f, 1.f},
                      {20.f, {-0.87f, -0.5f, 0.f}, 1.f, 0.15f, 1.f}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.hour);
    env.SetTimeOfDay(row.hour, row.towardsSun);
    EXPECT_LE(env.sunBrightness, row.atMost);
    EXPECT_GE(env.sunBrightness, row.atLeast);
    EXPECT_GE(env.sunDirection.y, 0.f) << "light never comes from under the ground";
    if (row.lightX != 0.f) {
      EXPECT_GT(env.sunDirection.x * row.lightX, 0.f);
    }
  }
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
  // The storm object still exists but is inactive, so with the first one gone there is nothing
  // left to count.
  engine::Destroy(first.gameObject());
  harness.Step();
  EXPECT_EQ(engine::Environment::Active(), nullptr);
}

}  // namespace
}  // namespace engine_test

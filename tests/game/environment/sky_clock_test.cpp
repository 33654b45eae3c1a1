#include "game/environment/sky_clock.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/kits/sky_cycle.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/time/time.h"
#include "game/core/controller.h"
#include "game/core/sound_manager.h"
#include "tests/support/harness.h"

namespace game_test {
namespace {

constexpr float kFirstHour = 8.f;

struct Sky {
  engine::SkyCycle* cycle;
  game::SkyClock* clock;
  engine::Light* light;
};

Sky MakeSky(engine::Scene& scene, float dayTime = 30.f, float nightTime = 30.f) {
  engine::GameObject& object = scene.CreateObject("Sky");
  auto& cycle = object.AddComponent<engine::SkyCycle>();
  cycle.SetDateTime(2026, 6, 1, kFirstHour);
  auto& light = scene.CreateObject("PlayerLight").AddComponent<engine::Light>();
  auto& clock = object.AddComponent<game::SkyClock>();
  clock.dayTime = dayTime;
  clock.nightTime = nightTime;
  clock.playerLight = &light;
  return {&cycle, &clock, &light};
}

/// Hours from `from` to `to` going forwards round the clock.
float HoursBetween(float from, float to) { return std::fmod(to - from + 48.f, 24.f); }

// Each creation of the sky is a game start: the stored preset picks the hour, the light and
// whether the music starts as day music, then moves on, wrapping after four.
TEST(SkyClockTest, FiveStartsCycleThroughThePresets) {
  testing_support::Harness harness;
  engine::Scene& scene = harness.scene();
  auto& sounds = scene.CreateObject("SoundManager").AddComponent<game::SoundManager>();
  struct Row {
    int preset;
    float hour;  // kFirstHour + added + 18, round the clock
    float brightness;
    bool byDay;
  };
  const Row rows[] = {{0, 6.5f, 0.3f, true},
                      {1, 14.f, 0.3f, true},
                      {2, 0.f, 0.2f, false},
                      {3, 2.f, 0.7f, false},
                      {0, 6.5f, 0.3f, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "preset " << row.preset);
    sounds.SetIsDayTime(!row.byDay);
    Sky sky = MakeSky(scene);
    harness.Step();
    EXPECT_EQ(sky.clock->startPreset(), row.preset);
    EXPECT_NEAR(sky.cycle->hour(), row.hour, 1e-3f);
    EXPECT_FLOAT_EQ(sky.cycle->sunBrightness, row.brightness);
    EXPECT_FLOAT_EQ(sky.light->intensity, row.brightness);
    EXPECT_EQ(sounds.isDay, !row.byDay) << "told before 0.1 s";
    harness.Advance(0.15);
    EXPECT_EQ(sounds.isDay, row.byDay);
    engine::Destroy(sky.clock->gameObject());
    engine::Destroy(sky.light->gameObject());
    harness.Step();
  }
  EXPECT_EQ(game::Controller::GetDayTimeValue(), 1);
}

TEST(SkyClockTest, OnePhysicsStepAtThirtyMinutesAdvancesTwentyFourSecondsOfHours) {
  testing_support::Harness harness;
  Sky sky = MakeSky(harness.scene());
  harness.Step();
  ASSERT_FLOAT_EQ(sky.clock->dayLengthInMinutes, 30.f);
  const double before = sky.cycle->hour();
  const double fixedBefore = engine::Time::fixedTime();
  harness.Step(1, 0.02);
  const double steps = std::round((engine::Time::fixedTime() - fixedBefore) / 0.02);
  ASSERT_EQ(steps, 1.0);
  EXPECT_NEAR(sky.cycle->hour() - before, 0.02 * 24.0 / 3600.0, 2e-6);
}

// A 2-minute day half and a 1-minute night half each cover 12 hours of the sky, and the clock
// goes back to the day speed after the night.
TEST(SkyClockTest, DayAndNightHalvesRunAtTheirOwnSpeeds) {
  testing_support::Harness harness;
  Sky sky = MakeSky(harness.scene(), 2.f, 1.f);
  harness.Step();
  const float start = sky.cycle->hour();
  const double t0 = engine::Time::timeAsDouble();
  auto at = [&](double seconds) { harness.Advance(t0 + seconds - engine::Time::timeAsDouble()); };
  EXPECT_FLOAT_EQ(sky.clock->dayLengthInMinutes, 2.f);

  struct Row {
    double seconds;  // after the start
    float hours;     // the sky has moved on by
    float speed;     // dayLengthInMinutes then
  };
  const Row rows[] = {{60.0, 6.f, 2.f},   {119.5, 11.95f, 2.f}, {120.5, 12.1f, 1.f},
                      {150.0, 18.f, 1.f}, {179.5, 23.9f, 1.f},  {180.5, 0.05f, 2.f},
                      {240.5, 6.05f, 2.f}};
  for (const Row& row : rows) {
    at(row.seconds);
    SCOPED_TRACE(testing::Message() << row.seconds << " s");
    const float moved = HoursBetween(start, sky.cycle->hour());
    EXPECT_NEAR(std::remainder(moved - row.hours, 24.f), 0.f, 0.03f) << "moved " << moved;
    EXPECT_FLOAT_EQ(sky.clock->dayLengthInMinutes, row.speed);
  }
}

// The music hears of dusk and dawn as the sky crosses them, not before.
TEST(SkyClockTest, TheMusicHearsOfDuskAndDawn) {
  testing_support::Harness harness;
  auto& sounds = harness.scene().CreateObject("SoundManager").AddComponent<game::SoundManager>();
  game::Controller::SetDayTimeValue();           // preset 1: starts at 14:00, by day
  Sky sky = MakeSky(harness.scene(), 1.f, 1.f);  // 12 sky hours a minute: 5 s an hour
  harness.Advance(0.2);
  ASSERT_NEAR(sky.cycle->hour(), 14.f, 0.1f);
  ASSERT_TRUE(sounds.isDay);
  harness.Advance(19.5);  // 17:56
  EXPECT_TRUE(sounds.isDay);
  harness.Advance(1.f);  // past 18:00
  EXPECT_FALSE(sounds.isDay);
  harness.Advance(60.f);  // past 06:00
  EXPECT_TRUE(sounds.isDay);
}

// The environment the renderer reads follows the sky: dark at midnight, bright at noon, and
// greyer under rain than under a clear sky at the same hour.
TEST(SkyClockTest, TheEnvironmentFollowsTheHourAndTheWeather) {
  testing_support::Harness harness;
  Sky sky = MakeSky(harness.scene());
  auto& env = sky.cycle->gameObject().AddComponent<engine::Environment>();
  sky.clock->environment = &env;
  harness.Step();

  sky.cycle->SetDateTime(2026, 6, 1, 0.f);
  harness.Step();
  const float midnight = env.sunBrightness;
  sky.cycle->SetDateTime(2026, 6, 1, 12.f);
  harness.Step();
  const float noon = env.sunBrightness;
  EXPECT_GT(noon, midnight + 0.3f);
  EXPECT_GT(env.sunDirection.y, 0.9f) << "the sun overhead at noon";

  const float clearFog = env.fogDensity;
  sky.cycle->weather = engine::SkyWeather::kRain;
  harness.Step();
  EXPECT_LT(env.sunBrightness, noon);
  EXPECT_GT(env.fogDensity, clearFog);
}

}  // namespace
}  // namespace game_test

/*
 * Runs the effects handler through a short timetable of rain and snow and looks at it just before
 * and after each turn. WeatherFixture wires the handler to a sky, a lightning source and the
 * background music; AdvanceTo then moves the clock to absolute times, and the tests read the
 * effects shown, the sky's weather, the strikes and the mute flag. Rain and snow shut each other
 * out: a turn that falls inside the other weather is skipped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/kits/sky_cycle.h"
#include "engine/kits/sky_lightning.h"
#include "engine/time/time.h"
#include "game/core/sound_manager.h"
#include "game/player/effects_handler.h"
#include "tests/support/harness.h"

namespace game_test {
namespace {

// A schedule whose rains and snows meet: rain from 60 s to 123 s and from 300 s, snow due at
// 90 s (in the rain), at 270 s (clear) and at 450 s.
struct WeatherFixture {
  testing_support::Harness harness;
  game::EffectsHandler* handler = nullptr;
  engine::SkyLightning* lightning = nullptr;
  engine::SkyCycle* sky = nullptr;
  engine::AudioSource* music = nullptr;

  WeatherFixture() {
    engine::Scene& scene = harness.scene();
    engine::GameObject& skyObject = scene.CreateObject("Sky");
    sky = &skyObject.AddComponent<engine::SkyCycle>();
    lightning = &skyObject.AddComponent<engine::SkyLightning>();
    auto& sounds = scene.CreateObject("SoundManager").AddComponent<game::SoundManager>();
    music = &scene.CreateObject("Music").AddComponent<engine::AudioSource>();
    sounds.backgroundSource = music;
    handler = &scene.CreateObject("Effects").AddComponent<game::EffectsHandler>();
    // Two of each, so that one chosen effect can be told from all of them being shown.
    for (int i = 0; i < 2; ++i) {
      handler->rainEffects.emplace_back(&scene.CreateObject("Rain"));
      handler->snowEffects.emplace_back(&scene.CreateObject("Snow"));
    }
    handler->sky = sky;
    // Times are in minutes. Rain starts at 1 x 60 = 60 s, lasts 1.05 x 60 = 63 s until 123 s, and
    // comes round 4 x 60 = 240 s after its start, at 300 s. Snow follows the same way: 90 s, then
    // every 180 s, lasting 60 s when it falls.
    handler->firstRainTime = 1.f;
    handler->otherRainTime = 4.f;
    handler->rainDurationInMinutes = 1.05f;
    handler->firstSnowTime = 1.5f;
    handler->otherSnowTime = 3.f;
    handler->snowDurationInMinutes = 1.f;
    // This first frame runs the components' Start, so the lists, times and links above must be in
    // place before it.
    harness.Step();
    // The sound manager's Start made its own background source; the fixture's stands in.
    sounds.backgroundSource = music;
  }

  // Counts the effects that are switched on, passing over references that no longer point at an
  // object.
  int Shown(const std::vector<engine::Ref<engine::GameObject>>& effects) const {
    return static_cast<int>(std::count_if(effects.begin(), effects.end(), [](const auto& e) {
      return e.Get() && e.Get()->activeSelf();
    }));
  }
  // Takes a time on the game clock, not a duration. Goals within a test must rise, as an earlier
  // one would give a negative step.
  void AdvanceTo(double seconds) { harness.Advance(seconds - engine::Time::timeAsDouble()); }
};

TEST(WeatherScheduleTest, RainBringsLightningEveryFiveSecondsAndNoneAfterIt) {
  WeatherFixture f;
  EXPECT_EQ(f.handler->thunderAndLightening.Get(), f.lightning) << "found in the scene";
  EXPECT_EQ(f.Shown(f.handler->rainEffects) + f.Shown(f.handler->snowEffects), 0);

  f.AdvanceTo(60.5);
  ASSERT_TRUE(f.handler->isRaining);
  EXPECT_EQ(f.Shown(f.handler->rainEffects), 1) << "one rain effect, chosen";
  EXPECT_EQ(f.sky->weather, engine::SkyWeather::kRain);
  f.AdvanceTo(64.8);
  EXPECT_EQ(f.lightning->strikes(), 0) << "the first strike is 5 s in";
  f.AdvanceTo(65.2);
  EXPECT_EQ(f.lightning->strikes(), 1);
  // From 65 s to 120 s in steps of five makes (120 - 65) / 5 + 1 = 12 strikes; the next would fall
  // at 125 s, after the rain's end at 123 s.
  f.AdvanceTo(122.8);
  EXPECT_EQ(f.lightning->strikes(), 12) << "65, 70, ... 120 s";
  f.AdvanceTo(123.2);
  EXPECT_FALSE(f.handler->isRaining);
  EXPECT_EQ(f.Shown(f.handler->rainEffects), 0);
  EXPECT_EQ(f.sky->weather, engine::SkyWeather::kClear);
  f.AdvanceTo(200.0);
  EXPECT_EQ(f.lightning->strikes(), 12) << "no strike once the rain is over";
}

TEST(WeatherScheduleTest, RainAndSnowNeverOverlapAndSnowMutesTheMusic) {
  WeatherFixture f;
  f.AdvanceTo(90.5);
  EXPECT_TRUE(f.handler->isRaining);
  EXPECT_FALSE(f.handler->isSnowing) << "the snow's turn in the rain is skipped";
  EXPECT_FALSE(f.music->mute);

  f.AdvanceTo(270.5);
  ASSERT_TRUE(f.handler->isSnowing);
  EXPECT_TRUE(f.music->mute);
  EXPECT_EQ(f.Shown(f.handler->snowEffects), 1);
  EXPECT_GE(f.handler->snowEffectIndex, 0);
  EXPECT_EQ(f.sky->weather, engine::SkyWeather::kSnow);
  // The first rain has already left strikes behind, so the count is kept for comparison instead of
  // expecting zero.
  const int strikes = f.lightning->strikes();

  f.AdvanceTo(300.5);
  EXPECT_FALSE(f.handler->isRaining) << "the rain's turn in the snow is skipped";
  EXPECT_EQ(f.lightning->strikes(), strikes);

  // Snow that began at 270 s and lasts 60 s is over at 330 s.
  f.AdvanceTo(330.5);
  EXPECT_FALSE(f.handler->isSnowing);
  EXPECT_FALSE(f.music->mute);
  EXPECT_EQ(f.Shown(f.handler->snowEffects), 0);
  EXPECT_EQ(f.sky->weather, engine::SkyWeather::kClear);
}

// Scenes may give no weather effects at all: the weather still comes and goes, unseen.
TEST(WeatherScheduleTest, EmptyEffectListsAreSkipped) {
  WeatherFixture f;
  f.handler->rainEffects.clear();
  f.handler->snowEffects.clear();
  f.AdvanceTo(60.5);
  EXPECT_TRUE(f.handler->isRaining);
  f.AdvanceTo(270.5);
  EXPECT_TRUE(f.handler->isSnowing);
  // -1 means that no effect was chosen. The snow itself still runs, and ends on time.
  EXPECT_EQ(f.handler->snowEffectIndex, -1);
  f.AdvanceTo(330.5);
  EXPECT_FALSE(f.handler->isSnowing);
  EXPECT_FALSE(f.music->mute);
}

}  // namespace
}  // namespace game_test

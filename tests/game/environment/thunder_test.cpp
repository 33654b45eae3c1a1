/*
 * Checks how a lightning strike becomes a delayed rumble. The distance formulas are tested alone
 * first. Then a small sky object carries a strike through the whole path: the lightning tells the
 * thunder, the thunder holds the sound as pending, and the audio source plays once enough game
 * time has passed.
 */
#include "game/environment/thunder.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/kits/sky_lightning.h"
#include "engine/time/time.h"
#include "tests/support/harness.h"

namespace {

using game::Thunder;

TEST(ThunderTest, SoundTakesItsTimeAndFadesWithDistance) {
  struct Case {
    float metres;
    float delay;
    float volume;
  };
  // Sound covers 343 metres a second, and beyond 400 metres the volume is 400 divided by the
  // distance, so 800 m gives about 2.33 s and 0.5. At 10000 m the wait would be about 29 s, but it
  // stops at 8.
  const Case cases[] = {
      {0.f, 0.f, 1.f},    // overhead
      {-5.f, 0.f, 1.f},   // nonsense reads as overhead
      {343.f, 1.f, 1.f},  // a second a third of a kilometre
      {Thunder::kFullVolumeMetres, 400.f / 343.f, 1.f},
      {800.f, 800.f / 343.f, 0.5f},              // twice as far, half as loud
      {343.f * 8.f, 8.f, 400.f / 2744.f},        // the longest wait
      {10000.f, 8.f, Thunder::kFaintestVolume},  // capped both ways
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.metres);
    EXPECT_NEAR(Thunder::DelaySeconds(c.metres), c.delay, 1e-5f);
    EXPECT_NEAR(Thunder::VolumeAt(c.metres), c.volume, 1e-5f);
  }
}

/// A sky with lightning and thunder on its own object, as the game scene has it.
struct Sky {
  // Members are built in the order they are declared, so the harness exists before the constructor
  // creates the sky object.
  testing_support::Harness harness;
  engine::SkyLightning& lightning;
  engine::AudioSource& sound;
  Thunder& thunder;

  Sky()
      : lightning(engine::GameObject::Create("Sky").AddComponent<engine::SkyLightning>()),
        sound(lightning.gameObject().AddComponent<engine::AudioSource>()),
        thunder(lightning.gameObject().AddComponent<Thunder>()) {
    // 22050 samples at 22050 a second make a clip of exactly one second.
    sound.clip = engine::AudioClip::Create("rumble", std::vector<float>(22050, 0.1f), 22050);
    sound.playOnAwake = false;
    thunder.source = &sound;  // the lightning is found in the scene
    harness.Step();
  }
};

TEST(ThunderTest, EachStrikeIsHeardOnceAfterItsDistanceAndNeverShiftsPlay) {
  Sky sky;
  // Compared again at the end: choosing strike distances must leave the game's own random sequence
  // where it was.
  const uint64_t gameSequence = sky.harness.runtime().random().StateHash();
  for (const bool intense : {true, false, true, false}) {
    SCOPED_TRACE(intense ? "intense" : "faint");
    sky.lightning.Strike(intense);
    const float metres = sky.thunder.lastDistance();
    const float* range = intense ? Thunder::kNearStrikeMetres : Thunder::kFarStrikeMetres;
    EXPECT_GE(metres, range[0]);
    EXPECT_LE(metres, range[1]);
    ASSERT_EQ(sky.thunder.pending(), 1u);

    const double delay = Thunder::DelaySeconds(metres);
    // The two advances bracket the arrival: silent 0.05 s before it, playing 0.05 s after it.
    sky.harness.Advance(delay - 0.05);
    EXPECT_FALSE(sky.sound.isPlaying()) << "heard before sound could cross " << metres << " m";
    sky.harness.Advance(0.1);
    EXPECT_TRUE(sky.sound.isPlaying());
    EXPECT_EQ(sky.thunder.pending(), 0u);
    sky.harness.Advance(1.5);  // the clip plays out
    EXPECT_FALSE(sky.sound.isPlaying()) << "heard once";
  }
  EXPECT_EQ(sky.harness.runtime().random().StateHash(), gameSequence);
}

TEST(ThunderTest, StrikesInQuickSuccessionEachRollInAndAPausedGameHoldsThem) {
  Sky sky;
  sky.thunder.Hear(343.f * 3.f);
  sky.harness.Advance(1.0);
  sky.thunder.Hear(343.f);  // later, nearer: heard first
  EXPECT_EQ(sky.thunder.pending(), 2u);
  engine::Time::SetTimeScale(0.f);
  // Five real seconds exceed both remaining waits, so a real-time countdown would have emptied the
  // queue here.
  sky.harness.AdvanceReal(5.0);
  EXPECT_EQ(sky.thunder.pending(), 2u) << "game time carries the sound";
  engine::Time::SetTimeScale(1.f);
  // The first sound has 2 s left and the second 1 s, so 1.05 s releases only the second and one
  // more second releases the first.
  sky.harness.Advance(1.05);
  EXPECT_EQ(sky.thunder.pending(), 1u);
  sky.harness.Advance(1.0);
  EXPECT_EQ(sky.thunder.pending(), 0u);
}

}  // namespace

// A long session: the autopilot plays a quarter of an hour of game time in the real scene, with
// the spawner's default population, for each of a few seeds. Every minute the meters, the scene
// and the process's memory are looked at; at the end the session must have been lived in.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "autopilot/autopilot.h"
#include "autopilot/session_runner.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/time/time.h"
#include "game/core/game_controller.h"
#include "game/core/ui_controller.h"
#include "game/core/vel_slider.h"
#include "game/player/vel_player.h"
#include "tests/support/session_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#define STRIPEVELD_SOAK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STRIPEVELD_SOAK_SANITIZED 1
#endif
#endif

namespace {

using autopilot::Autopilot;
using game::Constants;

constexpr double kGameSeconds = 15 * 60;
constexpr double kCheckEvery = 60;

/// Resident memory of this process in MiB, from /proc; 0 where it cannot be read.
double ResidentMiB() {
  std::FILE* file = std::fopen("/proc/self/statm", "r");
  if (!file) return 0;
  long pages = 0;
  long resident = 0;
  const int read = std::fscanf(file, "%ld %ld", &pages, &resident);
  std::fclose(file);
  if (read != 2) return 0;
  return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

struct Sample {
  double gameTime;
  size_t objects;
  double residentMiB;
};

class SoakTest : public game_test::SessionTest, public ::testing::WithParamInterface<uint64_t> {
 protected:
  SoakTest() : SessionTest(testing_support::Harness::Options{GetParam()}) {}

  void SetUp() override {
    SessionTest::SetUp();
    errors = engine::Log::ErrorCount();
    Autopilot::Options bot;
    bot.seed = GetParam();
    runner.SetInputSource(std::make_unique<Autopilot>(bot));
  }

  /// The meters as the HUD and the cat hold them agree and stay in range.
  void CheckMeters() {
    for (const game::VelSlider* bar :
         {ui->healthSlider.Get(), ui->waterSlider.Get(), ui->hungerSlider.Get()}) {
      ASSERT_NE(bar, nullptr);
      EXPECT_TRUE(std::isfinite(bar->fill()));
      EXPECT_GE(bar->fill(), 0.f) << bar->gameObject().name;
      EXPECT_LE(bar->fill(), 1.f) << bar->gameObject().name;
      EXPECT_GE(bar->CurrentValue(), bar->minValue) << bar->gameObject().name;
      EXPECT_LE(bar->CurrentValue(), bar->maxValue + 1e-3f) << bar->gameObject().name;
    }
    const game::VelPlayer* cat = session->player.Get();
    if (!cat) return;
    const bool empty = ui->healthSlider->CurrentValue() <= ui->healthSlider->minValue;
    if (cat->State() != Constants::kPlayerDead) {
      EXPECT_FALSE(empty) << "the cat lives on an empty health bar";
    }
  }

  autopilot::SessionRunner runner{harness.runtime(), {}};
  int errors = 0;
};

TEST_P(SoakTest, TheAutopilotLivesAQuarterOfAnHourWithoutFaults) {
  std::vector<Sample> samples;
  double nextCheck = kCheckEvery;
  const int64_t maxFrames = static_cast<int64_t>((kGameSeconds + 60) * runner.fps());
  while (runner.frames() < maxFrames && !runner.inputSource()->finished()) {
    runner.Frame();
    if (engine::Time::timeAsDouble() < nextCheck) continue;
    nextCheck += kCheckEvery;
    CheckMeters();
    samples.push_back({engine::Time::timeAsDouble(), harness.scene().objectCount(), ResidentMiB()});
    if (engine::Time::timeAsDouble() >= kGameSeconds) break;
    if (HasFatalFailure()) return;
  }

  const autopilot::SessionStats& stats = runner.stats();
  const std::string summary = "kills " + std::to_string(stats.kills()) + ", meals " +
                              std::to_string(stats.meals()) + ", drinks " +
                              std::to_string(stats.drinks()) + ", deaths " +
                              std::to_string(stats.deaths()) + " (" + stats.causeOfDeath() + ")";
  // The world has predators and ambushers that can win a fight: dying of a creature's wounds
  // is a way for a session to end. Thirst, hunger or an early end are the bot's faults.
  const bool killedByACreature =
      stats.deaths() > 0 && stats.causeOfDeath().rfind("wounds from ", 0) == 0;
  EXPECT_TRUE(engine::Time::timeAsDouble() >= kGameSeconds ||
              (killedByACreature && engine::Time::timeAsDouble() >= kGameSeconds / 3))
      << "the session ended early: " << summary;
  EXPECT_GT(stats.kills(), 0) << summary;
  EXPECT_GT(stats.meals(), 0) << summary;
  EXPECT_EQ(engine::Log::ErrorCount(), errors) << "the session logged errors";

  // Whatever the first minutes build up (carcasses, spawner rounds, the allocator's pools)
  // levels off: the last ten minutes add no more than the scene's churn.
  ASSERT_GE(samples.size(), 6u);
  const Sample& early = samples[4];
  const Sample& late = samples.back();
  EXPECT_LE(late.objects, early.objects + early.objects / 2)
      << "scene objects grew from " << early.objects << " at " << early.gameTime << " s to "
      << late.objects << " at " << late.gameTime << " s";
#ifndef STRIPEVELD_SOAK_SANITIZED
  // (Under the address sanitizer freed memory is held in quarantine, so there the resident
  // size says nothing about leaks; the sanitizer's own leak check covers them.)
  if (early.residentMiB > 0) {
    EXPECT_LE(late.residentMiB, early.residentMiB + 32.0)
        << "resident memory grew from " << early.residentMiB << " MiB at " << early.gameTime
        << " s to " << late.residentMiB << " MiB at " << late.gameTime << " s";
  }
#endif
}

INSTANTIATE_TEST_SUITE_P(Seeds, SoakTest, ::testing::Values(1u, 2u, 3u));

}  // namespace

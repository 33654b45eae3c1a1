/*
 * Runs the splash scene on a harness and checks when it hands over to the game scene, played here
 * by a stub that holds one marker object. One test holds the old-progress fetch open and answers
 * it by hand; the other sets no source, so the change comes after one frame. Both begin at a time
 * scale of 0.25, so a 1 or 0 read back was written during the run.
 */
#include "game/core/splash.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/time/time.h"
#include "game/core/legacy_prefs_source.h"
#include "game/core/scene_contract.h"
#include "game/core/vel_prefs.h"
#include "tests/support/harness.h"
#include "world/scenes/splash_scene.h"

namespace game_test {
namespace {

/// A phone's native store that answers when the test says so.
class LateLegacySource : public game::LegacyPrefsSource {
 public:
  void FetchAllKeys(OnFetched onFetched) override { pending = std::move(onFetched); }
  OnFetched pending;
};

class SplashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world::RegisterSplashScene(harness.runtime().scenes());
    harness.runtime().scenes().Register(
        std::string(game::scenes::kGamePlayScene),
        [](engine::Scene& scene) { scene.CreateObject("GameMarker"); });
    engine::Time::SetTimeScale(0.25f);
  }
  // VelPrefs is reached through static calls, so a source set by one test would outlive its
  // fixture without this.
  void TearDown() override { game::VelPrefs::ResetForTests(); }

  const std::string& ActiveScene() { return harness.runtime().scenes().activeSceneName(); }

  testing_support::Harness harness;
};

TEST_F(SplashTest, RunsTheClockUntilTheOldProgressArrivesThenLoadsTheGameWithItStopped) {
  auto source = std::make_shared<LateLegacySource>();
  game::VelPrefs::SetLegacySource(source);
  ASSERT_TRUE(harness.LoadScene(game::scenes::kSplashScene));
  harness.Step(3);
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_EQ(ActiveScene(), game::scenes::kSplashScene);
  ASSERT_TRUE(source->pending);

  // The clock stops inside this call, before another frame runs; the scene itself changes only in
  // the next step.
  source->pending({"Level"}, {"i$3"});
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  harness.Step();
  EXPECT_EQ(ActiveScene(), game::scenes::kGamePlayScene);
  EXPECT_NE(harness.scene().Find("GameMarker"), nullptr);
  EXPECT_EQ(harness.scene().Find("Splash"), nullptr);
}

TEST_F(SplashTest, WithoutANativeStoreTheGameLoadsAfterTheFirstFrame) {
  ASSERT_TRUE(harness.LoadScene(game::scenes::kSplashScene));
  harness.Step();
  EXPECT_EQ(ActiveScene(), game::scenes::kGamePlayScene);
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
}

}  // namespace
}  // namespace game_test

#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "autopilot/input_script.h"
#include "autopilot/script_source.h"
#include "autopilot/session_runner.h"
#include "autopilot/state_hash.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "game/core/controller.h"
#include "game/core/scene_contract.h"
#include "tests/support/harness.h"
#include "world/scenes/game_play_scene.h"
#include "world/scenes/splash_scene.h"

namespace autopilot_test {

/// A whole program's session in a fresh process state: splash first, then the game scene,
/// frames of 1/60 s through a SessionRunner, played by a script.
class ScriptedSession {
 public:
  explicit ScriptedSession(uint64_t seed) : harness_(testing_support::Harness::Options{seed}) {
    game::Controller::Init();
    world::RegisterSplashScene(harness_.runtime().scenes());
    world::RegisterGamePlayScene(harness_.runtime().scenes());
    EXPECT_TRUE(harness_.LoadScene(game::scenes::kSplashScene));
    runner_ = std::make_unique<autopilot::SessionRunner>(harness_.runtime(),
                                                         autopilot::SessionRunner::Options{});
  }
  ~ScriptedSession() {
    runner_.reset();
    engine::Templates::Clear();
  }

  void Play(const std::string& scriptText) {
    std::string error;
    std::optional<autopilot::InputScript> script =
        autopilot::InputScript::Parse(scriptText, "test.script", error);
    ASSERT_TRUE(script) << error;
    runner_->SetInputSource(std::make_unique<autopilot::ScriptSource>(std::move(*script)));
  }
  /// Runs until `seconds` of run time; the digest of every frame on the way.
  std::vector<uint64_t> RunUntil(double seconds) {
    std::vector<uint64_t> hashes;
    while (runner_->runTime() + 1e-9 < seconds) {
      runner_->Frame();
      hashes.push_back(autopilot::StateHash::Of(harness_.runtime()));
    }
    return hashes;
  }

  autopilot::SessionRunner& runner() { return *runner_; }
  testing_support::Harness& harness() { return harness_; }

 private:
  testing_support::Harness harness_;
  std::unique_ptr<autopilot::SessionRunner> runner_;
};

/// Plays the single-player start from the menu: Play as soon as the menu shows, the
/// camera's introduction, then a walk forward of 3 s.
inline constexpr const char* kWalkScript = R"(# start a single-player game and walk
3.0 press offlineGameButton
+12 joystick 0 1
+3 joystick 0 0
)";

}  // namespace autopilot_test

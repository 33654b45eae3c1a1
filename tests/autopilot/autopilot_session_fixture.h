#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "autopilot/autopilot.h"
#include "autopilot/session_runner.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/creatures/enemy.h"
#include "game/creatures/enemy_generator.h"
#include "game/player/vel_player.h"
#include "tests/support/session_fixture.h"

namespace autopilot_test {

/// The real game scene played by the autopilot, frame by frame through a SessionRunner.
class AutopilotSessionTest : public game_test::SessionTest {
 protected:
  void SetUp() override {
    for (int n : befriendedBefore) game::Controller::MakeFamilyFriend(n);
    SessionTest::SetUp();
    auto owned = std::make_unique<autopilot::Autopilot>(autopilot::Autopilot::Options{});
    bot = owned.get();
    runner.SetInputSource(std::move(owned));
  }

  /// Frames until `done` holds, at most `seconds` of them; whether it came to hold.
  template <class Done>
  bool RunUntil(double seconds, Done done) {
    const int frames = static_cast<int>(seconds * runner.fps());
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      runner.Frame();
    }
    return done();
  }

  /// Play is pressed and the camera's introduction is over; no creature comes to distract the
  /// bot: none is placed, and those the layout places by hand (bosses, clans) sleep.
  void EnterQuietly() {
    session->enemyGenerator->CanPlaceEnemies(false);
    for (game::Enemy* creature : harness.scene().FindObjectsOfType<game::Enemy>()) {
      creature->gameObject().SetActive(false);
    }
    ASSERT_TRUE(RunUntil(20.0, [&] {
      const game::VelPlayer* p = session->player.Get();
      return p && p->IsCameraRotationComplete() &&
             bot->mode() == autopilot::Autopilot::Mode::kExplore;
    }));
    cat = session->player.Get();
  }

  /// Family members befriended in an earlier session (stored before the scene loads).
  std::vector<int> befriendedBefore;
  autopilot::SessionRunner runner{harness.runtime(), {}};
  autopilot::Autopilot* bot = nullptr;  // owned by the runner
  game::VelPlayer* cat = nullptr;
};

}  // namespace autopilot_test

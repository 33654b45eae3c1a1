#pragma once

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/time/time.h"
#include "game/core/game_controller.h"
#include "game/core/scene_contract.h"
#include "game/core/tutorial_controller.h"
#include "game/core/ui_controller.h"
#include "game/core/vel_slider.h"
#include "game/player/vel_player.h"
#include "tests/support/session_harness.h"
#include "world/scenes/game_play_scene.h"

namespace game_test {

/// The real game scene and "Player" template, loaded headless; the player's deaths are counted.
class SessionTest : public ::testing::Test {
 protected:
  SessionTest() = default;
  /// The same session on a runtime seeded as `options` say.
  explicit SessionTest(testing_support::SessionHarness::Options options) : harness(options) {}

  void SetUp() override {
    world::RegisterGamePlayScene(harness.runtime().scenes());
    ASSERT_TRUE(harness.LoadScene(game::scenes::kGamePlayScene));
    harness.Step();  // the scene's first frame: every Start has run
    session = game::GameController::SharedController();
    ASSERT_NE(session, nullptr);
    ui = session->uiController.Get();
    ASSERT_NE(ui, nullptr);
    MarkHintsSeen();
  }
  /// A player who has seen every first-time hint, so no hint card covers what a test presses.
  /// The hints' own tests undo it.
  void MarkHintsSeen(int32_t marker = game::TutorialController::kShownMarker) {
    if (const auto* tutorials = session->tutorialController.Get()) {
      for (const game::TutorialData& hint : tutorials->tutorialData) {
        harness.prefs().SetInt(hint.key, marker);
      }
    }
  }
  void TearDown() override { engine::Templates::Clear(); }

  /// As the start menu does: the player enters and the clock runs.
  void StartSinglePlayer() {
    session->InitializePlayer();
    player = session->player.Get();
    ASSERT_NE(player, nullptr);
    player->onDeath.Add([this](int killer) {
      ++deaths;
      lastKiller = killer;
    });
    harness.FindWidgetObject("menuUI")->SetActive(false);
    session->PauseGame(false);
  }

  testing_support::SessionHarness harness;
  game::GameController* session = nullptr;
  game::UIController* ui = nullptr;
  game::VelPlayer* player = nullptr;
  int deaths = 0;
  int lastKiller = 0;
};

}  // namespace game_test

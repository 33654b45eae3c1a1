#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animator.h"
#include "engine/physics/rigidbody.h"
#include "game/player/player_actions.h"
#include "game/player/vel_player.h"
#include "tests/support/session_fixture.h"

namespace game {

/// The real "Player" in the game scene, its camera introduction over, with its actions (moves
/// and casts) at hand.
class PlayerActionsTest : public game_test::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    StartSinglePlayer();
    harness.Advance(10.0);
    ASSERT_TRUE(player->IsCameraRotationComplete());
    actions = player->gameObject().GetComponent<PlayerActions>();
    ASSERT_NE(actions, nullptr);
    body = player->gameObject().GetComponent<engine::Rigidbody>();
  }

  std::string AnimState() const { return player->animator()->GetCurrentStateInfo().name; }

  PlayerActions* actions = nullptr;
  engine::Rigidbody* body = nullptr;
};

}  // namespace game

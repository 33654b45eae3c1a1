// The game scene's movement stick and its road to the cat, and the HUD action buttons.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/kits/joystick.h"
#include "engine/physics/rigidbody.h"
#include "engine/time/time.h"
#include "game/core/constants.h"
#include "game/player/virtual_input.h"
#include "tests/support/session_fixture.h"
#include "world/scenes/hud_controls.h"

namespace game_test {
namespace {

using engine::Vector2;
using engine::Vector3;
using game::Constants;
using game::VirtualInput;

constexpr float kPi = std::numbers::pi_v<float>;

void ExpectAxis(Vector2 actual, Vector2 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// Records the moves the session raises, next to the stick that causes them. A test can so compare
// the stick's own axis with what the session passes on.
class TouchSessionTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    stick = session->joystick.Get();
    ASSERT_NE(stick, nullptr);
    session->onMove.Add([this](Vector2 v) { moves.push_back(v); });
  }

  /// The player enters and the session runs with the camera introduction over.
  void Enter() {
    StartSinglePlayer();
    // Ten seconds of game time carry the session past the camera introduction; the two asserts
    // stop a test that would otherwise begin before the cat takes input.
    harness.Advance(10.0);
    ASSERT_TRUE(session->CanInteract());
    ASSERT_TRUE(player->IsCameraRotationComplete());
    // The listener has been attached since SetUp, so moves gathered on the way in are dropped
    // before a test starts counting.
    moves.clear();
  }

  engine::Joystick* stick = nullptr;
  std::vector<Vector2> moves;
};

TEST_F(TouchSessionTest, StickDeadZoneAndRimThroughTheSession) {
  Enter();
  struct Case {
    Vector2 deflection;
    Vector2 axis;  // what the stick reports
  };
  // A deflection past the rim is divided by its length: (3, 4) has length 5 and gives (0.6, 0.8).
  // Just outside the dead zone the value passes unchanged, 0.12 in and 0.12 out, so the axis is
  // not rescaled to start from zero at the edge.
  const Case cases[] = {
      {{0.06f, 0.07f}, {0.f, 0.f}},  // length 0.092: inside the dead zone
      {{0.f, -0.09f}, {0.f, 0.f}},  {{0.f, 0.12f}, {0.f, 0.12f}},  // just outside
      {{3.f, 4.f}, {0.6f, 0.8f}},  // past the rim: length 1, direction kept
      {{0.f, -1.f}, {0.f, -1.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.deflection.x << ", " << c.deflection.y);
    moves.clear();
    ASSERT_TRUE(harness.DragJoystick(c.deflection, 3));
    ExpectAxis(stick->axis(), c.axis);
    ASSERT_FALSE(moves.empty());
    // The session multiplies the two components separately, so unequal multipliers would change
    // the direction of the move but not that of the stick's axis.
    ExpectAxis(moves.back(),
               {c.axis.x * session->joystickMultiplier.x, c.axis.y * session->joystickMultiplier.y},
               1e-3f);
    // The next case must start from a stick at rest, because after a release the axis takes
    // several frames to reach zero.
    harness.ReleaseJoystick();
    harness.Step(30);  // let it spring back
  }
}

TEST_F(TouchSessionTest, TheStickCurveShapesTheLengthAndKeepsTheDirection) {
  Enter();
  // The curve receives the length and returns a new one: 0.5 becomes 0.25. The direction (-0.6,
  // 0.8) is kept, which gives the axis (-0.15, 0.2) and, times the multiplier, the move checked
  // below.
  stick->outputCurve = [](float m) { return m * m; };
  ASSERT_TRUE(harness.DragJoystick({-0.3f, 0.4f}, 3));  // length 0.5
  ExpectAxis(stick->axis(), Vector2{-0.6f, 0.8f} * 0.25f);
  ExpectAxis(moves.back(),
             {-0.15f * session->joystickMultiplier.x, 0.2f * session->joystickMultiplier.y}, 1e-3f);
  harness.ReleaseJoystick();
}

TEST_F(TouchSessionTest, AHeldStillStickMovesEveryFrameAndSpringsBackSilently) {
  Enter();
  ASSERT_TRUE(harness.DragJoystick({0.f, 1.f}, 2));
  // Cleared after the drag, so the five moves counted next come from frames in which the finger
  // rests.
  moves.clear();
  harness.Step(5);  // the finger does not move
  EXPECT_EQ(moves.size(), 5u);
  for (const Vector2& m : moves) ExpectAxis(m, {0.f, session->joystickMultiplier.y});

  moves.clear();
  harness.ReleaseJoystick();
  ASSERT_EQ(moves.size(), 1u);  // the release stops the cat at once
  ExpectAxis(moves[0], {0.f, 0.f});
  // The stick's own axis winds down: by axis x frame time x spring each frame, no events.
  const float keep =
      1.f - static_cast<float>(testing_support::Harness::kFrame) * world::kJoystickSpring;
  // The axis was 1 when the finger left, and the release has already taken one frame of spring
  // from it, so what remains equals `keep` itself.
  EXPECT_NEAR(stick->axis().y, keep, 1e-4f);
  float previous = stick->axis().y;
  harness.Step();
  EXPECT_NEAR(stick->axis().y, previous * keep, 1e-4f);
  int frames = 0;
  // The limit of 100 frames turns a stick that never settles into a failed check instead of an
  // endless loop.
  while (stick->axis() != Vector2::zero && frames < 100) {
    previous = stick->axis().y;
    EXPECT_GT(previous, 0.f);  // never carried through to the other side
    harness.Step();
    ++frames;
  }
  EXPECT_LT(frames, 100) << "the stick never came to rest";
  // `previous` is the last length above zero. One more frame of spring would have left previous *
  // keep, and that had to be within 0.0001 for the axis to be set to exactly zero.
  EXPECT_LE(previous * keep, 0.0001f);  // it rests once no longer than 0.0001
  EXPECT_EQ(moves.size(), 1u);
}

TEST_F(TouchSessionTest, APausedSessionIgnoresTheStick) {
  Enter();
  session->PauseGame(true);
  const Vector3 start = player->transform().position();
  ASSERT_TRUE(harness.DragJoystick({0.f, 1.f}, 20));
  harness.ReleaseJoystick();
  EXPECT_TRUE(moves.empty());
  EXPECT_EQ(player->State(), Constants::kPlayerIdle);
  EXPECT_NEAR((player->transform().position() - start).magnitude(), 0.f, 1e-4f);
}

TEST_F(TouchSessionTest, PullingTheStickBackMovesTheCatBackward) {
  Enter();
  const Vector3 start = player->transform().position();
  // Taken before the drag, so the movement is measured against the way the cat faced at first,
  // even if it turns while walking. A negative dot product means it went against that heading.
  const Vector3 forward = player->transform().forward();
  ASSERT_TRUE(harness.DragJoystick({0.f, -1.f}, 40));
  const Vector3 moved = player->transform().position() - start;
  EXPECT_LT(Vector3::Dot(moved, forward), -0.5f);
  harness.ReleaseJoystick();
}

TEST_F(TouchSessionTest, TheBiteButtonBitesOnlyWhileTheSessionRuns) {
  Enter();
  int bites = 0;
  player->onAttack.Add([&] { ++bites; });
  session->PauseGame(true);
  // The widget accepts the press even while paused, hence the true result. It is the bite behind
  // it that is refused, which the counter and the state show.
  EXPECT_TRUE(harness.PressWidget("attackButton"));
  EXPECT_EQ(bites, 0);
  EXPECT_NE(player->State(), Constants::kPlayerAttacking);

  session->PauseGame(false);
  EXPECT_TRUE(harness.PressWidget("attackButton"));
  EXPECT_EQ(bites, 1);
  EXPECT_EQ(player->State(), Constants::kPlayerAttacking);
}

TEST_F(TouchSessionTest, TheJumpButtonJumpsButNotWhilePaused) {
  Enter();
  // The cat needs time to settle on the ground, since a jump is refused in the air.
  harness.Step(30);
  ASSERT_TRUE(player->isGrounded);
  session->PauseGame(true);
  EXPECT_TRUE(harness.PressWidget("jumpButton"));
  EXPECT_NE(player->State(), Constants::kPlayerJumping);

  session->PauseGame(false);
  const float ground = player->transform().position().y;
  // Held rather than pressed, to show that the jump begins when the finger goes down and does not
  // wait for the release.
  EXPECT_TRUE(harness.HoldWidget("jumpButton"));
  EXPECT_EQ(player->State(), Constants::kPlayerJumping);
  harness.ReleaseWidget("jumpButton");
  harness.Step(10);
  EXPECT_GT(player->transform().position().y, ground + 0.2f);
}

TEST_F(TouchSessionTest, SprintAndFlyLastWhileHeldAndEndEvenWhenPausedMeanwhile) {
  Enter();
  ASSERT_TRUE(harness.HoldWidget("sprintButton"));
  EXPECT_TRUE(player->isDoubleRun);
  // The pause falls between press and release. If a paused session dropped the release, the sprint
  // would still be on after resuming with no finger on the button.
  session->PauseGame(true);
  harness.ReleaseWidget("sprintButton");
  EXPECT_FALSE(player->isDoubleRun);
  session->PauseGame(false);

  player->canHighFly = true;
  ASSERT_TRUE(harness.DragJoystick({0.f, 1.f}, 10));  // high flight starts from a run
  ASSERT_EQ(player->State(), Constants::kPlayerRunning);
  ASSERT_TRUE(harness.HoldWidget("flyButton"));
  EXPECT_TRUE(player->isHighFlying);
  harness.ReleaseWidget("flyButton");
  EXPECT_FALSE(player->isHighFlying);
  harness.ReleaseJoystick();
}

}  // namespace
}  // namespace game_test

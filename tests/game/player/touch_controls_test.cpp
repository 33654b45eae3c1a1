// The on-screen controls: the movement stick of the game scene and its road to the cat, the
// HUD action buttons, the self-contained stick with its virtual-input store, and the camera's
// handling of taps that fall between physics steps.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/kits/joystick.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "game/core/constants.h"
#include "game/player/camera_movement.h"
#include "game/player/camera_relative_movement.h"
#include "game/player/joystick_and_button_controller.h"
#include "game/player/touch_joystick.h"
#include "game/player/virtual_input.h"
#include "tests/game/core/session_fixture.h"
#include "tests/support/harness.h"
#include "world/scenes/hud_controls.h"

namespace game_test {
namespace {

using engine::Vector2;
using engine::Vector3;
using game::Constants;
using game::VirtualInput;

constexpr float kPi = std::numbers::pi_v<float>;

// Compares the two components separately, so a failure names the one that is off.
void ExpectAxis(Vector2 actual, Vector2 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// ---------------------------------------------------------------------------------------------
// The game scene's movement stick and buttons.

class TouchSessionTest : public SessionTest {
 protected:
  // The fatal check here keeps the test body from running with a null stick. The recorder sits on
  // the session's onMove, so it sees the movement after the session has filtered and scaled it,
  // not the raw stick axis.
  void SetUp() override {
    SessionTest::SetUp();
    stick = session->joystick.Get();
    ASSERT_NE(stick, nullptr);
    session->onMove.Add([this](Vector2 v) { moves.push_back(v); });
  }

  /// The player enters and the session runs with the camera introduction over.
  void Enter() {
    // Ten seconds let the camera introduction finish, which both checks then confirm. Moves heard
    // up to that point are dropped, so a test sees just the ones it causes.
    StartSinglePlayer();
    harness.Advance(10.0);
    ASSERT_TRUE(session->CanInteract());
    ASSERT_TRUE(player->IsCameraRotationComplete());
    moves.clear();
  }

  engine::Joystick* stick = nullptr;
  // What the session passed on, oldest first; the vectors already include joystickMultiplier.
  std::vector<Vector2> moves;
};

TEST_F(TouchSessionTest, StickDeadZoneAndRimThroughTheSession) {
  Enter();
  struct Case {
    Vector2 deflection;
    Vector2 axis;  // what the stick reports
  };
  // Lengths of 0.092 and 0.09 read as zero while 0.12 passes through unchanged, so the output is
  // not rescaled from the edge of the dead zone. {3, 4} has length 5 and is divided by it, giving
  // {0.6, 0.8}.
  const Case cases[] = {
      {{0.06f, 0.07f}, {0.f, 0.f}},  // length 0.092: inside the dead zone
      {{0.f, -0.09f}, {0.f, 0.f}},  {{0.f, 0.12f}, {0.f, 0.12f}},  // just outside
      {{3.f, 4.f}, {0.6f, 0.8f}},  // past the rim: length 1, direction kept
      {{0.f, -1.f}, {0.f, -1.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.deflection.x << ", " << c.deflection.y);
    // Without this, the check for a non-empty list could pass on moves left over from the previous
    // case.
    moves.clear();
    ASSERT_TRUE(harness.DragJoystick(c.deflection, 3));
    ExpectAxis(stick->axis(), c.axis);
    ASSERT_FALSE(moves.empty());
    // The session scales x and y with separate factors. The last move is compared because the drag
    // takes several frames to settle.
    ExpectAxis(moves.back(),
               {c.axis.x * session->joystickMultiplier.x, c.axis.y * session->joystickMultiplier.y},
               1e-3f);
    harness.ReleaseJoystick();
    harness.Step(30);  // let it spring back
  }
}

TEST_F(TouchSessionTest, TheStickCurveShapesTheLengthAndKeepsTheDirection) {
  Enter();
  // The curve gets the length alone. {-0.3, 0.4} has length 0.5, which becomes 0.25, and the
  // direction {-0.6, 0.8} times 0.25 gives {-0.15, 0.2}.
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
  moves.clear();
  harness.Step(5);  // the finger does not move
  // One move per frame, although no pointer event arrives: the cat would stop under a still finger
  // if the stick reported changes alone.
  EXPECT_EQ(moves.size(), 5u);
  for (const Vector2& m : moves) ExpectAxis(m, {0.f, session->joystickMultiplier.y});

  moves.clear();
  harness.ReleaseJoystick();
  ASSERT_EQ(moves.size(), 1u);  // the release stops the cat at once
  ExpectAxis(moves[0], {0.f, 0.f});
  // The stick's own axis winds down: by axis x frame time x spring each frame, no events.
  const float keep =
      1.f - static_cast<float>(testing_support::Harness::kFrame) * world::kJoystickSpring;
  // The axis stood at 1 before the release and has already shrunk by one factor, so the release
  // helper has run one frame itself.
  EXPECT_NEAR(stick->axis().y, keep, 1e-4f);
  float previous = stick->axis().y;
  harness.Step();
  EXPECT_NEAR(stick->axis().y, previous * keep, 1e-4f);
  int frames = 0;
  // The limit of 100 frames turns a stick that never rests into a failed check below instead of an
  // endless loop.
  while (stick->axis() != Vector2::zero && frames < 100) {
    previous = stick->axis().y;
    EXPECT_GT(previous, 0.f);  // never carried through to the other side
    harness.Step();
    ++frames;
  }
  EXPECT_LT(frames, 100) << "the stick never came to rest";
  // previous holds the last axis before it became zero. One more shrink would have brought it to
  // 0.0001 or less, which is where the stick snaps to rest.
  EXPECT_LE(previous * keep, 0.0001f);  // it rests once no longer than 0.0001
  // The whole wind-down added no move beyond the single zero sent at the release.
  EXPECT_EQ(moves.size(), 1u);
}

TEST_F(TouchSessionTest, APausedSessionIgnoresTheStick) {
  Enter();
  session->PauseGame(true);
  const Vector3 start = player->transform().position();
  // Twenty frames of full deflection would start a run in a live session. While paused, not even
  // the zero move of the release is passed on.
  ASSERT_TRUE(harness.DragJoystick({0.f, 1.f}, 20));
  harness.ReleaseJoystick();
  EXPECT_TRUE(moves.empty());
  EXPECT_EQ(player->State(), Constants::kPlayerIdle);
  EXPECT_NEAR((player->transform().position() - start).magnitude(), 0.f, 1e-4f);
}

TEST_F(TouchSessionTest, PullingTheStickBackMovesTheCatBackward) {
  Enter();
  const Vector3 start = player->transform().position();
  const Vector3 forward = player->transform().forward();
  ASSERT_TRUE(harness.DragJoystick({0.f, -1.f}, 40));
  const Vector3 moved = player->transform().position() - start;
  // The movement is projected on the direction faced before the drag, so the sign stays meaningful
  // even if the cat turns while it backs away.
  EXPECT_LT(Vector3::Dot(moved, forward), -0.5f);
  harness.ReleaseJoystick();
}

TEST_F(TouchSessionTest, TheBiteButtonBitesOnlyWhileTheSessionRuns) {
  Enter();
  int bites = 0;
  player->onAttack.Add([&] { ++bites; });
  session->PauseGame(true);
  // The press itself succeeds, since the button exists and can be reached; it is the paused
  // session that ignores it. The same holds for the jump button in the next test.
  EXPECT_TRUE(harness.PressWidget("attackButton"));
  EXPECT_EQ(bites, 0);
  EXPECT_NE(player->State(), Constants::kPlayerAttacking);

  // The same press after resuming bites once, which also shows that the paused press was dropped
  // and not queued.
  session->PauseGame(false);
  EXPECT_TRUE(harness.PressWidget("attackButton"));
  EXPECT_EQ(bites, 1);
  EXPECT_EQ(player->State(), Constants::kPlayerAttacking);
}

TEST_F(TouchSessionTest, TheJumpButtonJumpsButNotWhilePaused) {
  Enter();
  // Half a second or so of frames lets the cat settle, because a jump is expected to start from
  // the ground.
  harness.Step(30);
  ASSERT_TRUE(player->isGrounded);
  session->PauseGame(true);
  EXPECT_TRUE(harness.PressWidget("jumpButton"));
  EXPECT_NE(player->State(), Constants::kPlayerJumping);

  session->PauseGame(false);
  const float ground = player->transform().position().y;
  // The button is held rather than clicked, so the check below shows that the jump starts on the
  // press and does not wait for the release.
  EXPECT_TRUE(harness.HoldWidget("jumpButton"));
  EXPECT_EQ(player->State(), Constants::kPlayerJumping);
  harness.ReleaseWidget("jumpButton");
  harness.Step(10);
  // The state alone could change without any motion, so the height is checked too: ten frames must
  // lift the cat by more than 0.2.
  EXPECT_GT(player->transform().position().y, ground + 0.2f);
}

TEST_F(TouchSessionTest, SprintAndFlyLastWhileHeldAndEndEvenWhenPausedMeanwhile) {
  Enter();
  ASSERT_TRUE(harness.HoldWidget("sprintButton"));
  EXPECT_TRUE(player->isDoubleRun);
  session->PauseGame(true);
  // Starting an action is blocked by a pause, but ending one must not be: if this release were
  // ignored, the cat would still be sprinting after the game resumes with no finger on the button.
  harness.ReleaseWidget("sprintButton");
  EXPECT_FALSE(player->isDoubleRun);
  session->PauseGame(false);

  // High flight is gated by this flag as well as by the running state reached below.
  player->canHighFly = true;
  ASSERT_TRUE(harness.DragJoystick({0.f, 1.f}, 10));  // high flight starts from a run
  ASSERT_EQ(player->State(), Constants::kPlayerRunning);
  ASSERT_TRUE(harness.HoldWidget("flyButton"));
  EXPECT_TRUE(player->isHighFlying);
  harness.ReleaseWidget("flyButton");
  EXPECT_FALSE(player->isHighFlying);
  harness.ReleaseJoystick();
}

// ---------------------------------------------------------------------------------------------
// The self-contained stick and the virtual-input store.

class TouchJoystickTest : public ::testing::Test {
 protected:
  // Builds a 200 by 200 base with an 80 by 80 thumb inside it. The stick's parts are assigned
  // before the first frame, and the centre is read after that frame. With canvas units equal to
  // pixels, pointer offsets can be compared directly with the stick's radius of 100.
  void SetUp() override {
    // Canvas units are pixels on a screen of the reference size.
    engine::Canvas::SetScreenSize({1920.f, 1080.f});
    engine::GameObject& canvas = engine::CreateCanvas("Canvas");
    canvasTransform = &canvas.transform();
    engine::GameObject& base = engine::CreateUiObject("Base", canvas.transform(), {200.f, 200.f});
    base.AddComponent<engine::Image>();
    engine::GameObject& knob = engine::CreateUiObject("Thumb", base.transform(), {80.f, 80.f});
    knob.AddComponent<engine::Image>();
    stick = &base.AddComponent<game::TouchJoystick>();
    stick->back = engine::RectTransform::Of(base);
    stick->thumb = engine::RectTransform::Of(knob);
    harness.Step();
    centre = harness.WidgetCenter("Base");
  }

  /// Presses at the centre, moves to centre + `offset` pixels, holds a frame.
  void Drag(Vector2 offset) {
    engine::Input& input = harness.runtime().input();
    // The press comes first and gets a frame of its own, so the drag starts from the centre and
    // the offset is the full deflection.
    input.SetPointer(kFinger, centre, true);
    harness.Step();
    input.SetPointer(kFinger, centre + offset, true);
    harness.Step(2);
  }
  // Lifts the finger at the centre, whatever the last drag offset was, and runs the frame in which
  // the stick notices it.
  void Lift() {
    harness.runtime().input().SetPointer(kFinger, centre, false);
    harness.Step();
  }

  static constexpr int kFinger = 90;  // clear of the harness's own pointer ids
  testing_support::Harness harness;
  game::TouchJoystick* stick = nullptr;
  engine::Transform* canvasTransform = nullptr;
  // Screen position of the base's middle, the origin for the drag offsets.
  Vector2 centre;
};

TEST_F(TouchJoystickTest, ThumbFollowsTheFingerWithinTheRadiusAndDropsBackOnRelease) {
  ASSERT_NEAR(stick->radius, 100.f, 1e-3f);
  // The finger goes 250 pixels up, while the thumb stops at 100 and the axis at length 1.
  Drag({0.f, 250.f});  // far past the rim
  EXPECT_TRUE(stick->thumbDrag);
  ExpectAxis(stick->RawAxis(), {0.f, 1.f});
  // The thumb's position is measured from where it started, since its rest place need not be the
  // origin of its parent.
  ExpectAxis(stick->thumb->anchoredPosition(), stick->thumbStartPosition + Vector2{0.f, 100.f});
  EXPECT_NEAR(stick->GetForce(), 1.f, 1e-4f);

  Lift();
  EXPECT_FALSE(stick->thumbDrag);
  ExpectAxis(stick->Axis(), {0.f, 0.f});
  ExpectAxis(stick->RawAxis(), {0.f, 0.f});
  ExpectAxis(stick->thumb->anchoredPosition(), stick->thumbStartPosition);
  EXPECT_EQ(stick->GetAngleRad(), 0.f);
}

TEST_F(TouchJoystickTest, OutputCurvesShapeTheForceAndKeepTheDirection) {
  struct Case {
    game::TouchJoystick::ForceType type;
    float deflection;  // of the radius
    float force;
  };
  // Despite its name, kCubic squares the deflection: 0.5 gives 0.25. kExp follows (e^d - 1) / (e -
  // 1), which is about 0.378 at 0.5. All three curves start at 0 and meet at 1 on the rim.
  const Case cases[] = {
      {game::TouchJoystick::kLinear, 0.5f, 0.5f},
      {game::TouchJoystick::kCubic, 0.5f, 0.25f},
      {game::TouchJoystick::kCubic, 1.f, 1.f},
      {game::TouchJoystick::kExp, 1.f, 1.f},
      {game::TouchJoystick::kExp, 0.5f, (std::exp(0.5f) - 1.f) / (std::exp(1.f) - 1.f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.deflection);
    stick->forceType = c.type;
    // {-0.6, 0.8} has length 1, so the product is an offset of exactly the wanted share of the
    // radius: at 0.5 it is 30 pixels left and 40 up.
    Drag(Vector2{-0.6f, 0.8f} * (c.deflection * stick->radius));
    EXPECT_NEAR(stick->GetForce(), c.force, 1e-4f);
    ExpectAxis(stick->Axis(), Vector2{-0.6f, 0.8f} * c.force);
    // Lifting lets the next case begin with a new press, under its own force type.
    Lift();
  }
}

TEST_F(TouchJoystickTest, ABackwardThumbGivesABackwardAxis) {
  Drag({0.f, -50.f});
  ExpectAxis(stick->Axis(), {0.f, -0.5f});
  // Straight back is half a turn either way, so both pi and -pi are right; the absolute value
  // accepts either.
  EXPECT_NEAR(std::abs(stick->GetAngleRad()), kPi, 1e-4f);
  Lift();
  Drag({-50.f, -50.f});
  // Angles run from straight up and are negative to the left, so down-left is three quarters of pi
  // on the negative side.
  EXPECT_NEAR(stick->GetAngleRad(), -0.75f * kPi, 1e-4f);
  EXPECT_LT(stick->Axis().x, 0.f);
  EXPECT_LT(stick->Axis().y, 0.f);
  Lift();
}

TEST(VirtualInputTest, RotationCoversEveryQuadrant) {
  struct Case {
    float h, v, radians;
  };
  // The angle is measured from the vertical axis and grows toward positive h, as atan2(h, v) does.
  // Length plays no part: {0, -0.3} still gives pi. A centred stick gives 0.
  const Case cases[] = {
      {0.f, 0.f, 0.f},          {0.f, 1.f, 0.f},          {1.f, 0.f, 0.5f * kPi},
      {-1.f, 0.f, -0.5f * kPi}, {1.f, -1.f, 0.75f * kPi}, {-1.f, -1.f, -0.75f * kPi},
      {0.f, -0.3f, kPi},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(VirtualInput::GetRotation(c.h, c.v), c.radians, 1e-5f) << c.h << ", " << c.v;
  }
}

TEST(VirtualInputTest, StoresEachAxisAndButtonApartAndRejectsUnknownOnes) {
  // The harness is held by pointer because the test destroys it halfway to check what the next one
  // starts with.
  auto harness = std::make_unique<testing_support::Harness>();
  VirtualInput& input = VirtualInput::Shared();
  input.SetAxis(VirtualInput::kLookHorizontal, 0.4f);
  input.SetAxis(VirtualInput::kHorizontal, -0.2f);
  input.SetAxis(VirtualInput::kVertical, 0.9f);
  input.SetButton(VirtualInput::kRun, true);
  // An axis that was never set reads 0, even though its horizontal partner holds 0.4.
  EXPECT_EQ(input.GetAxis(VirtualInput::kLookVertical), 0.f);
  EXPECT_EQ(input.GetAxis(VirtualInput::kLookHorizontal), 0.4f);
  ExpectAxis(input.UpdateAxis(VirtualInput::kHorizontal, VirtualInput::kVertical), {-0.2f, 0.9f});
  EXPECT_TRUE(input.GetButton(VirtualInput::kRun));
  EXPECT_FALSE(input.GetButton(VirtualInput::kJump));

  std::vector<std::string> errors;
  // Errors are collected instead of printed. The sink refers to a local list, so the previous one
  // is put back before the fatal check below, which could otherwise leave the test with the sink
  // still installed.
  auto previous = engine::Log::SetSink([&](engine::LogLevel level, std::string_view line) {
    if (level == engine::LogLevel::kError) errors.emplace_back(line);
  });
  // Three bad identifiers follow: one past the last axis, one below the first and an unknown
  // button. Each must log one error, and the read must fall back to 0.
  input.SetAxis(static_cast<VirtualInput::Axis>(VirtualInput::kAxisCount), 1.f);
  EXPECT_EQ(input.GetAxis(static_cast<VirtualInput::Axis>(-1)), 0.f);
  input.SetButton(static_cast<VirtualInput::Button>(42), true);
  engine::Log::SetSink(previous);
  ASSERT_EQ(errors.size(), 3u);
  // A match at position 0 means that the line begins with this prefix.
  EXPECT_EQ(errors[0].rfind("VirtualInput > ", 0), 0u) << errors[0];

  // A fresh process starts with everything cleared.
  harness.reset();
  testing_support::Harness fresh;
  // The store is fetched anew here, because the earlier reference belongs to the harness that is
  // gone.
  EXPECT_EQ(VirtualInput::Shared().GetAxis(VirtualInput::kLookHorizontal), 0.f);
  EXPECT_FALSE(VirtualInput::Shared().GetButton(VirtualInput::kRun));
}

TEST_F(TouchJoystickTest, TheControllerFeedsStickAndButtonsAndClearsThemWhenSwitchedOff) {
  engine::GameObject& fire = engine::CreateUiObject("Fire", *canvasTransform, {100.f, 100.f});
  fire.AddComponent<engine::Image>();
  // The button sits 600 units to the side, well clear of the stick, so a press on one does not
  // land on the other.
  engine::RectTransform::Of(fire)->SetAnchoredPosition({600.f, 0.f});
  auto& fireButton = fire.AddComponent<engine::Button>();
  auto& controller =
      harness.scene().CreateObject("Controls").AddComponent<game::JoystickAndButtonController>();
  controller.joystick = stick;
  controller.fireButton = &fireButton;
  // AddComponent ran before the button was assigned, so the component is switched off and on again
  // to make it bind with its fields filled in.
  controller.SetEnabled(false);
  controller.SetEnabled(true);  // bound to the buttons when enabled

  VirtualInput& input = VirtualInput::Shared();
  Drag({0.f, -100.f});
  harness.Step(2);  // at least one physics step
  EXPECT_NEAR(input.GetAxis(VirtualInput::kVertical), -1.f, 1e-4f);
  EXPECT_NEAR(input.GetAxis(VirtualInput::kHorizontal), 0.f, 1e-4f);
  // The stick is still held here, so two pointers are down at once; the button must register
  // without disturbing the stick.
  ASSERT_TRUE(harness.HoldWidget("Fire"));
  EXPECT_TRUE(input.GetButton(VirtualInput::kFire));
  EXPECT_FALSE(input.GetButton(VirtualInput::kFireAlt));
  harness.ReleaseWidget("Fire");
  EXPECT_FALSE(input.GetButton(VirtualInput::kFire));

  ASSERT_TRUE(harness.HoldWidget("Fire"));
  // Switched off with both the button and the stick held. The store must be cleared at that
  // moment, since the later releases no longer reach it and the input would otherwise stay on.
  controller.SetEnabled(false);
  EXPECT_FALSE(input.GetButton(VirtualInput::kFire));
  EXPECT_EQ(input.GetAxis(VirtualInput::kVertical), 0.f);
  harness.ReleaseWidget("Fire");
  ASSERT_TRUE(harness.HoldWidget("Fire"));  // switched off: presses no longer count
  // The finger still rests at full deflection during these frames, so a zero axis proves that the
  // stick is no longer copied into the store.
  harness.Step(2);
  EXPECT_FALSE(input.GetButton(VirtualInput::kFire));
  EXPECT_EQ(input.GetAxis(VirtualInput::kVertical), 0.f);
  harness.ReleaseWidget("Fire");
  Lift();
}

// ---------------------------------------------------------------------------------------------
// Camera-relative movement.

class CameraRelativeMovementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::GameObject& cam = harness.scene().CreateObject("Main Camera");
    // The mover is given no camera in these tests and finds this one as the main camera.
    cam.tag = "MainCamera";
    cam.AddComponent<engine::Camera>();
    camera = &cam.transform();
    character = &harness.scene().CreateObject("Character");
  }

  testing_support::Harness harness;
  engine::Transform* camera = nullptr;
  engine::GameObject* character = nullptr;
};

TEST_F(CameraRelativeMovementTest, WithoutABodyItLogsAndSwitchesOff) {
  std::vector<std::string> errors;
  auto previous = engine::Log::SetSink([&](engine::LogLevel level, std::string_view line) {
    if (level == engine::LogLevel::kError) errors.emplace_back(line);
  });
  // The character has no Rigidbody, so the component cannot work. It is expected to disable itself
  // on its first frame and to log a single error, not one per frame.
  auto& mover = character->AddComponent<game::CameraRelativeMovement>();
  harness.Step();
  // Put back before the checks, since the sink writes to a local list.
  engine::Log::SetSink(previous);
  EXPECT_FALSE(mover.enabled());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("CameraRelativeMovement > ", 0), 0u) << errors[0];
}

TEST_F(CameraRelativeMovementTest, TheStickIsReadInTheCamerasFrameBackwardIncluded) {
  // The pitch of 30 degrees is there to be ignored: if it leaked in, pushing the stick forward
  // would drive the character into the ground and shorten its flat movement.
  camera->SetEulerAngles({30.f, 90.f, 0.f});  // looking down toward +x
  auto& body = character->AddComponent<engine::Rigidbody>();
  body.SetUseGravity(false);
  auto& mover = character->AddComponent<game::CameraRelativeMovement>();
  harness.Step();
  ASSERT_TRUE(mover.enabled());
  ASSERT_EQ(mover.cameraTransform.Get(), camera);  // the main camera by default

  struct Case {
    Vector2 stick;
    Vector3 normalized;  // in the character's plane
    Vector3 movement;    // in the world
  };
  // Full deflection moves at 5 units per second. Facing +x, the camera's right is -z, so {1, 0}
  // gives {0, 0, -5}. Half a stick backward halves the speed to 2.5 but leaves normalizedMovement
  // at length 1. At rest the movement is zero, while normalizedMovement keeps pointing forward.
  const Case cases[] = {
      {{0.f, 1.f}, {0.f, 0.f, 1.f}, {5.f, 0.f, 0.f}},
      {{0.f, -0.5f}, {0.f, 0.f, -1.f}, {-2.5f, 0.f, 0.f}},
      {{1.f, 0.f}, {1.f, 0.f, 0.f}, {0.f, 0.f, -5.f}},
      {{0.f, 0.f}, {0.f, 0.f, 1.f}, {0.f, 0.f, 0.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stick.x << ", " << c.stick.y);
    // The axes are written straight into the shared store, which the mover reads, so no on-screen
    // stick is needed here.
    VirtualInput::Shared().SetAxis(VirtualInput::kHorizontal, c.stick.x);
    VirtualInput::Shared().SetAxis(VirtualInput::kVertical, c.stick.y);
    harness.Step();
    EXPECT_NEAR((mover.normalizedMovement - c.normalized).magnitude(), 0.f, 1e-4f);
    EXPECT_NEAR((mover.movement - c.movement).magnitude(), 0.f, 1e-3f);
  }
}

TEST_F(CameraRelativeMovementTest, TheCharacterTurnsToWhereItsBodyGoes) {
  auto& body = character->AddComponent<engine::Rigidbody>();
  body.SetUseGravity(false);
  character->AddComponent<game::CameraRelativeMovement>();
  harness.Step();
  body.SetVelocity({0.f, 0.f, 0.05f});  // too slow to turn for
  harness.Step(5);
  EXPECT_NEAR(Vector3::Angle(character->transform().forward(), Vector3::forward), 0.f, 1e-3f);

  body.SetVelocity({0.f, -3.f, -4.f});  // backward and falling: only the flat part counts
  harness.Step(3);
  const float early = Vector3::Angle(character->transform().forward(), Vector3::back);
  // The target is directly behind, so the angle starts at 180 degrees. Falling below 179 after a
  // few frames shows that the turn has begun.
  EXPECT_LT(early, 180.f - 1.f);
  for (int i = 0; i < 300; ++i) {
    // The velocity is set again before each frame, so whatever the mover or the physics does to it
    // cannot end the turn early.
    body.SetVelocity({0.f, -3.f, -4.f});
    harness.Step();
  }
  EXPECT_LT(Vector3::Angle(character->transform().forward(), Vector3::back), 1.f);
}

// ---------------------------------------------------------------------------------------------
// Camera drags begun or ended in frames that run no physics step.

class CameraTapTest : public ::testing::Test {
 protected:
  // Brings the camera to the state in which touch counts: the introduction is over and interaction
  // is on. The initial pause is removed before the first frame, and the wait is one second longer
  // than the longest introduction.
  void SetUp() override {
    cat = &harness.scene().CreateObject("Cat").transform();
    camera = &harness.scene().CreateObject("Main Camera").AddComponent<game::CameraMovement>();
    camera->initialPause = 0.f;
    harness.Step();
    camera->Init(*cat, false, [] {});
    harness.Advance(game::CameraMovement::kMaxIntroductionTime + 1.0);
    ASSERT_TRUE(camera->canRotateWithTouch);
    camera->SetInteraction(true);
    harness.Advance(0.5);
  }

  // Sets the pointer and nothing more; the camera cannot react until a frame is run.
  void Finger(Vector2 position, bool down) {
    harness.runtime().input().SetPointer(kFinger, position, down);
  }
  /// Brings the clock just past a physics step so that short frames run none.
  void AlignToStep() {
    while (harness.runtime().clock().fixedResidual > 0.005) harness.Step();
  }
  /// A 1 ms frame; fails when it ran a physics step.
  void ShortFrame() {
    // Physics time advances with physics steps alone, so an unchanged value proves that none ran.
    // The exact comparison is right because the value is merely read twice.
    const float before = engine::Time::fixedTime();
    harness.Step(1, 0.001);
    ASSERT_EQ(engine::Time::fixedTime(), before) << "the frame ran a physics step";
  }

  static constexpr int kFinger = 1;
  testing_support::Harness harness;
  engine::Transform* cat = nullptr;
  game::CameraMovement* camera = nullptr;
};

TEST_F(CameraTapTest, ALiftInAFrameWithoutAPhysicsStepStillEndsTheDrag) {
  Finger({600.f, 400.f}, true);
  harness.Step(3);
  // Moving the finger 200 pixels sideways makes the drag real, so that there is a way back to
  // travel after the lift.
  Finger({800.f, 400.f}, true);  // swing the view away from its rest place
  harness.Step(3);
  ASSERT_TRUE(camera->isDragging);
  AlignToStep();
  // The lift is seen in a frame with no physics step. If the camera looked for it in physics steps
  // alone, it would miss the edge and stay in the drag.
  Finger({800.f, 400.f}, false);
  ShortFrame();
  // Normal frames follow, so that a physics step can act on the remembered lift.
  harness.Step(2);
  EXPECT_FALSE(camera->isDragging);
  EXPECT_TRUE(camera->isMovingBack);
}

TEST_F(CameraTapTest, ATapWhollyBetweenTwoPhysicsStepsStillCounts) {
  // The limit is still 0 and is first set when a drag starts. That makes it the trace of a drag
  // that is already over when the test looks.
  ASSERT_EQ(camera->rotationMaxAngle, 0.f);  // no drag yet
  AlignToStep();
  Finger({600.f, 400.f}, true);
  // Press and lift get a frame each, so the input reports two separate edges. Both frames last 1
  // ms and come right after a physics step, so neither reaches the next one.
  ShortFrame();
  Finger({600.f, 400.f}, false);
  ShortFrame();
  harness.Step();  // the next physics step takes both edges: a drag begun and ended
  EXPECT_FALSE(camera->isDragging);
  // The drag's start set its tilt limits round the resting tilt.
  EXPECT_NEAR(camera->rotationMaxAngle, camera->targetLocalAngles.x + camera->verticalMaxAngle,
              0.5f);
}

}  // namespace
}  // namespace game_test

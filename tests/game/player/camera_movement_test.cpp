/*
 * Takes the camera through its introduction, the drags that swing it round the cat, and the glide
 * back to its rest place, with a real scene and simulated pointers. The order matters: the
 * component gets one frame, Init starts the introduction, and drags are switched on with
 * SetInteraction only after that has run out. Pointer changes arrive with frames while drags start
 * and end in physics steps, so most helpers step two frames after a change. The last tests do the
 * reverse and press or lift in frames too short for a physics step.
 */
#include "game/player/camera_movement.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <ostream>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/time/time.h"
#include "tests/support/harness.h"

namespace game_test {
namespace {

using engine::Vector2;
using engine::Vector3;
using game::CameraMovement;

constexpr int kFinger = 1;

// The cat stands away from the origin, so a mix-up of local and world places would show. Both
// pointers refer to objects owned by the harness's scene.
class CameraMovementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cat = &harness.scene().CreateObject("Cat").transform();
    cat->SetPosition({10.f, 2.f, -4.f});
    camera = &harness.scene().CreateObject("Main Camera").AddComponent<CameraMovement>();
    camera->initialPause = 0.5f;
    harness.Step();
  }

  // May be called again on the same camera, which sets the introduction up afresh. The callback
  // only counts, so a test can tell no call, one call and a repeated call apart.
  void Init(bool online = false) {
    camera->Init(*cat, online, [this] { ++completions; });
  }

  /// Runs the introduction out and lets the follow settle, with drags on.
  void FinishIntroduction() {
    Init();
    // The extra half second leaves room for the introduction to end at its latest allowed time.
    // The two seconds further down let the smoothed follow close in on the anchor, so that drags
    // are measured from rest.
    harness.Advance(camera->initialPause + CameraMovement::kMaxIntroductionTime + 0.5);
    ASSERT_EQ(completions, 1);
    ASSERT_TRUE(camera->canRotateWithTouch);
    camera->SetInteraction(true);
    harness.Advance(2.0);
  }

  engine::Transform& anchor() { return *camera->myTargetToFollow.Get(); }
  // Worked out from the cat's current transform, so a tilted cat tilts the rest place with it.
  Vector3 RestPlace() { return cat->TransformPoint(camera->targetLocalPosition); }

  /// The anchor's turn about the character's vertical, degrees (0 at the rest place).
  float AnchorYaw() {
    // Both vectors are negated to measure the direction from the anchor towards the cat. With a
    // rest place of (0, 2, -6), an anchor at (-6, 2, 0) gives atan2(6, 0) - atan2(0, 6) = 90
    // degrees. The difference is not wrapped, so swings should stay well short of half a turn.
    const Vector3 local = anchor().localPosition();
    const Vector3 rest = camera->targetLocalPosition;
    return engine::Mathf::Rad2Deg * (std::atan2(-local.x, -local.z) - std::atan2(-rest.x, -rest.z));
  }

  void Finger(Vector2 position, bool down) {
    harness.runtime().input().SetPointer(kFinger, position, down);
  }
  /// Down, a move of `pixels` spread over a few frames, a still frame; the finger stays down.
  void DragBy(Vector2 pixels) {
    // Every drag starts from this same point. Calling DragBy again with the finger still down
    // therefore adds no jump as long as the previous drag ended here, as one of zero pixels does.
    const Vector2 start{600.f, 400.f};
    Finger(start, true);
    harness.Step();
    for (int i = 1; i <= 4; ++i) {
      // A drag of 300 px passes through x = 675, 750, 825 and 900, two frames at each place.
      Finger(start + pixels * (i / 4.f), true);
      harness.Step(2);
    }
    harness.Step(2);
  }
  void Lift() {
    // Lifts at the last known position, so the release itself adds no movement to the drag.
    const engine::Touch* t = harness.runtime().input().FindPointer(kFinger);
    Finger(t ? t->position : Vector2{}, false);
    harness.Step(2);  // at least one physics step
  }

  testing_support::Harness harness;
  engine::Transform* cat = nullptr;
  CameraMovement* camera = nullptr;
  int completions = 0;
};

TEST_F(CameraMovementTest, StartsInFrontOfTheAnimalFacingIt) {
  Init();
  const Vector3 rest = camera->targetLocalPosition;
  EXPECT_EQ(camera->transform().parent(), cat);
  const Vector3 local = camera->transform().localPosition();
  // The start place mirrors the rest place through the cat's local z, so the camera begins on the
  // opposite side at the same height.
  EXPECT_FLOAT_EQ(local.z, -rest.z);
  EXPECT_FLOAT_EQ(local.y, rest.y);
  // The remainder brings the sum into the range of the Euler angle read back: a rest yaw of 200
  // gives 380, which is compared as 20.
  EXPECT_NEAR(camera->transform().localEulerAngles().y,
              std::fmod(camera->targetLocalAngles.y + 180.f, 360.f), 1e-3f);
  EXPECT_FLOAT_EQ(camera->targetRotationDistance, 0.5f);
  EXPECT_FALSE(camera->canRotateWithTouch);
  Init(true);
  EXPECT_FLOAT_EQ(camera->targetRotationDistance, 2.f);
}

struct IntroductionCase {
  const char* name;
  double frame;  // real seconds per frame
  Vector3 tilt;  // the character's orientation, Euler degrees
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// IntroductionCase. Failures then show the case's name instead of its raw bytes.
void PrintTo(const IntroductionCase& c, std::ostream* os) { *os << c.name; }

class CameraIntroductionTest : public CameraMovementTest,
                               public ::testing::WithParamInterface<IntroductionCase> {};

// Long frames step the circle past the tolerance window, and a tilted character puts the rest
// place off the circle altogether; the introduction must end anyway, once, at the rest place.
TEST_P(CameraIntroductionTest, EndsOnceNearTheRestPlaceAndHandsOverToTheFollow) {
  const IntroductionCase& c = GetParam();
  cat->SetRotation(engine::Quaternion::Euler(c.tilt));
  Init();
  // One frame is added because the end can only be noticed at a frame boundary, up to a third of a
  // second late with the longest frames. The loop runs a second beyond the bound, so an
  // introduction that never ends fails the test instead of hanging it.
  const double bound = engine::Time::timeAsDouble() + camera->initialPause +
                       CameraMovement::kMaxIntroductionTime + c.frame;
  while (completions == 0 && engine::Time::time() < bound + 1.0) harness.Step(1, c.frame);
  ASSERT_EQ(completions, 1) << c.name;
  EXPECT_LE(engine::Time::time(), bound + 1e-3) << c.name;
  // The cat has no parent here, so the camera ends at the root of the scene.
  EXPECT_EQ(camera->transform().parent(), nullptr) << "re-parented to the character's parent";
  // The hand-over may happen up to half a unit away from the rest place; the follow then has three
  // seconds to close the gap to under 0.05.
  EXPECT_LE(engine::Vector3::Distance(camera->transform().position(), RestPlace()), 0.5f + 1e-3f);
  EXPECT_TRUE(camera->canRotateWithTouch) << "set at the end of the completing frame";
  harness.Advance(3.0);
  EXPECT_EQ(completions, 1) << "the callback is dropped after its call";
  EXPECT_LT(engine::Vector3::Distance(camera->transform().position(), anchor().position()), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Frames, CameraIntroductionTest,
                         ::testing::Values(IntroductionCase{"level", 1.0 / 60, {}},
                                           IntroductionCase{"level, long frames", 1.0 / 3, {}},
                                           IntroductionCase{"tilted", 1.0 / 60, {25.f, 40.f, 20.f}},
                                           IntroductionCase{
                                               "tilted, long frames", 1.0 / 3, {-30.f, 0.f, 35.f}}),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores here, and the
                           // names must stay unique after the replacement. "level, long frames"
                           // becomes "level__long_frames", as comma and space each turn into an
                           // underscore.
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             // The cast is needed because isalnum is undefined for negative char
                             // values.
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

TEST_F(CameraMovementTest, DestroyedBeforeTheEndNeverCallsBack) {
  Init();
  // One second is past the 0.5 second pause, so the introduction is already moving. Had it ended
  // by then, the count would be 1 and the test would fail. The camera pointer must not be used
  // after Destroy.
  harness.Advance(1.0);
  harness.scene().Destroy(camera->gameObject());
  harness.Advance(CameraMovement::kMaxIntroductionTime + 1.0);
  EXPECT_EQ(completions, 0);
}

TEST_F(CameraMovementTest, DragSwingsTheViewAndReleaseGlidesItBackToAnExactSnap) {
  FinishIntroduction();
  // 300 px at 0.02 degrees per pixel and speed 10: a 60 degree swing round the animal.
  DragBy({300.f, 0.f});
  EXPECT_TRUE(camera->isDragging);
  EXPECT_NEAR(AnchorYaw(), 60.f, 0.01f);
  EXPECT_NEAR(anchor().localPosition().y, camera->targetLocalPosition.y, 1e-4f);

  Lift();
  EXPECT_FALSE(camera->isDragging);
  EXPECT_TRUE(camera->isMovingBack);
  harness.Advance(0.2);
  const float partWay = AnchorYaw();
  EXPECT_GT(partWay, 0.5f);
  EXPECT_LT(partWay, 60.f);

  harness.Advance(6.0);
  EXPECT_FALSE(camera->isMovingBack);
  // Compared exactly, not within a tolerance: easing alone would only come close, so the glide has
  // to finish by setting the rest place itself.
  const Vector3 local = anchor().localPosition();
  EXPECT_EQ(local.x, camera->targetLocalPosition.x);
  EXPECT_EQ(local.y, camera->targetLocalPosition.y);
  EXPECT_EQ(local.z, camera->targetLocalPosition.z);
}

TEST_F(CameraMovementTest, SwitchingDragsOffMidDragEndsItAndGlidesBackWhileOff) {
  FinishIntroduction();
  DragBy({200.f, 0.f});
  ASSERT_TRUE(camera->isDragging);
  const float swung = AnchorYaw();

  camera->SetInteraction(false);  // the joystick is held
  EXPECT_FALSE(camera->isDragging);
  EXPECT_TRUE(camera->isMovingBack);
  // The drag left the finger at x = 800. If this move still steered, 400 px more would add 80
  // degrees to the 40 already swung, and the next check would fail.
  Finger({1200.f, 400.f}, true);  // the finger keeps moving: it no longer steers
  harness.Step(3);
  EXPECT_LT(AnchorYaw(), swung);

  harness.Advance(6.0);
  EXPECT_FALSE(camera->isMovingBack);
  EXPECT_NEAR(AnchorYaw(), 0.f, 1e-4f);
}

TEST_F(CameraMovementTest, MouseDragTurnsPointThreeDegreesPerAxisUnitTimesSpeed) {
  FinishIntroduction();
  engine::Input& input = harness.runtime().input();
  input.SetPointer(engine::Input::kMousePointerId, {300.f, 300.f}, true);
  // The press is taken in before the pointer moves, so that exactly the 50 px that follow count as
  // the drag.
  harness.Step(2);
  input.SetPointer(engine::Input::kMousePointerId, {350.f, 300.f}, true);
  harness.Step(2);
  // 50 px is 5 axis units: 5 x 0.3 x 10 = 15 degrees.
  EXPECT_NEAR(AnchorYaw(), 15.f, 0.01f);
}

TEST_F(CameraMovementTest, PressInAFrameWithoutAPhysicsStepStillStartsADrag) {
  FinishIntroduction();
  while (harness.runtime().clock().fixedResidual > 0.01) harness.Step();
  // Fixed time advances only with physics steps, so an unchanged value proves that none ran. The
  // loop above leaves at most 0.01 s of residue, which the 1 ms frame raises to 0.011 at most.
  const double stepsBefore = engine::Time::fixedTime();
  Finger({600.f, 400.f}, true);
  harness.Step(1, 0.001);
  ASSERT_EQ(engine::Time::fixedTime(), stepsBefore) << "the press frame ran no physics step";
  harness.Step();
  EXPECT_TRUE(camera->isDragging);
}

TEST_F(CameraMovementTest, ADragBegunDuringTheGlideKeepsTheEarlierTiltLimits) {
  FinishIntroduction();
  // A drag of no pixels fixes the limits round the resting tilt without changing the view.
  DragBy({0.f, 0.f});
  const float maxAngle = camera->rotationMaxAngle;
  const float minAngle = camera->rotationMinAngle;
  EXPECT_NEAR(maxAngle, camera->targetLocalAngles.x + camera->verticalMaxAngle, 0.1f);
  DragBy({0.f, 150.f});  // finger already down: the tilt changes, the limits stay
  Lift();
  ASSERT_TRUE(camera->isMovingBack);
  harness.Step(3);
  const float tiltNow =
      CameraMovement::UpdateAnglePositiveNegative(camera->transform().localEulerAngles().x);
  // Without this the test could pass for the wrong reason: with the tilt back at rest, freshly
  // computed limits would equal the old ones.
  ASSERT_GT(std::abs(tiltNow - camera->targetLocalAngles.x), 1.f);
  DragBy({0.f, 0.f});
  EXPECT_EQ(camera->rotationMaxAngle, maxAngle);
  EXPECT_EQ(camera->rotationMinAngle, minAngle);
}

TEST_F(CameraMovementTest, StopInteractionFreezesTheCamera) {
  FinishIntroduction();
  DragBy({200.f, 0.f});
  camera->StopInteraction();
  // The finger is still down and the view is swung away, so neither the 700 px move nor a glide
  // back may shift the camera; the position has to match exactly.
  const Vector3 frozen = camera->transform().position();
  Finger({100.f, 400.f}, true);
  harness.Advance(1.0);
  EXPECT_EQ(camera->transform().position(), frozen);
}

// ---------------------------------------------------------------------------------------------
// Camera drags begun or ended in frames that run no physics step.

class CameraTapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cat = &harness.scene().CreateObject("Cat").transform();
    camera = &harness.scene().CreateObject("Main Camera").AddComponent<game::CameraMovement>();
    camera->initialPause = 0.f;
    harness.Step();
    camera->Init(*cat, false, [] {});
    harness.Advance(game::CameraMovement::kMaxIntroductionTime + 1.0);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no tap is tried on a camera
    // that is still in its introduction.
    ASSERT_TRUE(camera->canRotateWithTouch);
    camera->SetInteraction(true);
    harness.Advance(0.5);
  }

  void Finger(Vector2 position, bool down) {
    harness.runtime().input().SetPointer(kFinger, position, down);
  }
  /// Brings the clock just past a physics step so that short frames run none.
  void AlignToStep() {
    while (harness.runtime().clock().fixedResidual > 0.005) harness.Step();
  }
  /// A 1 ms frame; fails when it ran a physics step.
  void ShortFrame() {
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
  Finger({800.f, 400.f}, true);  // swing the view away from its rest place
  harness.Step(3);
  ASSERT_TRUE(camera->isDragging);
  // Aligning comes after the drag has begun, because the frames that start it use up any earlier
  // alignment.
  AlignToStep();
  Finger({800.f, 400.f}, false);
  ShortFrame();
  harness.Step(2);
  EXPECT_FALSE(camera->isDragging);
  EXPECT_TRUE(camera->isMovingBack);
}

TEST_F(CameraTapTest, ATapWhollyBetweenTwoPhysicsStepsStillCounts) {
  // A zero limit marks a camera that has not been dragged yet, which gives the last check its
  // meaning.
  ASSERT_EQ(camera->rotationMaxAngle, 0.f);  // no drag yet
  AlignToStep();
  Finger({600.f, 400.f}, true);
  ShortFrame();
  Finger({600.f, 400.f}, false);
  ShortFrame();
  harness.Step();  // the next physics step takes both edges: a drag begun and ended
  // This alone would also hold if the tap had been lost; only the tilt limits below show that a
  // drag really began.
  EXPECT_FALSE(camera->isDragging);
  // The drag's start set its tilt limits round the resting tilt.
  EXPECT_NEAR(camera->rotationMaxAngle, camera->targetLocalAngles.x + camera->verticalMaxAngle,
              0.5f);
}

}  // namespace
}  // namespace game_test

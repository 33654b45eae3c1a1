/*
 * Checks that each kind of input action reaches the engine's widgets as a finger or key would,
 * over a bare screen with no game scene. A test opens a frame with BeginFrame(), applies actions,
 * then steps with Frame(), because the driver spreads one action over several frames. Results are
 * read from the widgets' own events, from `applied`, which lists what the driver reported as done,
 * and from the error log.
 */
#include "autopilot/input_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/kits/joystick.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using autopilot::InputAction;
using autopilot::InputDriver;
using engine::Vector2;

/// A driver over the fixture's screen; each Frame() is what a session runner does.
class InputDriverTest : public ui_test::UiFixture {
 protected:
  InputDriverTest() : driver(h.runtime()) {
    driver.onApplied.Add([this](const InputAction& a) { applied.push_back(a); });
  }

  bool Apply(const InputAction& action) { return driver.Apply(action); }
  // Runs the driver's frame start and one engine step for each frame. After BeginFrame() the first
  // start is skipped, having been done already: BeginFrame(), Apply(), Frame(3) gives three starts
  // and three steps, with the action inside the first.
  void Frame(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      if (i > 0 || !framed_) driver.BeforeFrame();
      framed_ = false;
      h.Step();
    }
  }
  /// Starts a frame whose actions the test applies next.
  void BeginFrame() {
    driver.BeforeFrame();
    framed_ = true;
  }

  InputDriver driver;
  std::vector<InputAction> applied;

 private:
  // True between BeginFrame() and the first step after it.
  bool framed_ = false;
};

TEST_F(InputDriverTest, PressClicksOnceThroughRoutingAndACoverStopsIt) {
  engine::Button& play = MakeButton("Play", {400, 300});
  int clicks = 0;
  play.onClick.Add([&] { ++clicks; });
  BeginFrame();
  ASSERT_TRUE(Apply(InputAction::Press("Play")));
  // More frames than a tap needs, so a repeated click or a finger left down would show.
  Frame(3);
  EXPECT_EQ(clicks, 1);
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied[0], InputAction::Press("Play"));
  EXPECT_FALSE(driver.busy());

  // A panel on top takes the finger: the button hears nothing, as with a person's tap.
  Box("Cover", {400, 300}, {600, 400}).AddComponent<engine::Button>();
  BeginFrame();
  // Applying still succeeds under the cover: the driver puts the finger down, and the screen's
  // routing decides who hears it.
  ASSERT_TRUE(Apply(InputAction::Press("Play")));
  Frame(3);
  EXPECT_EQ(clicks, 1);
}

TEST_F(InputDriverTest, ActionsThatCannotBeDoneFailLoudlyAndAreNotReported) {
  MakeButton("Play", {400, 300});
  const int errors = engine::Log::ErrorCount();
  BeginFrame();
  EXPECT_FALSE(Apply(InputAction::Press("NoSuchButton")));
  EXPECT_FALSE(Apply(InputAction::Release("Play")));    // never held
  EXPECT_FALSE(Apply(InputAction::Type("Play", "x")));  // not a text field
  EXPECT_FALSE(Apply(InputAction::Joystick({1, 0})));   // no stick in this scene
  EXPECT_FALSE(Apply(InputAction::Key(engine::KeyCode::kNone)));
  Frame();
  // Five refused actions, five errors. None of them may reach `applied`, which holds only actions
  // that were carried out.
  EXPECT_EQ(engine::Log::ErrorCount() - errors, 5);
  EXPECT_TRUE(applied.empty());
}

TEST_F(InputDriverTest, HoldKeepsTheFingerDownUntilRelease) {
  engine::Button& eat = MakeButton("Eat", {400, 300});
  int presses = 0;
  int releases = 0;
  eat.onPress.Add([&] { ++presses; });
  eat.onRelease.Add([&] { ++releases; });
  BeginFrame();
  ASSERT_TRUE(Apply(InputAction::Hold("Eat")));
  // Ten frames with the finger down must not repeat the press or end it; only the Release below
  // does.
  Frame(10);
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(releases, 0);
  BeginFrame();
  ASSERT_TRUE(Apply(InputAction::Release("Eat")));
  Frame();
  EXPECT_EQ(releases, 1);
}

TEST_F(InputDriverTest, JoystickLandsOnTheCentreThenPushesAndZeroLifts) {
  engine::Joystick& stick = engine::Joystick::Create("joystick", root(), {300, 300});
  std::vector<Vector2> starts;
  int ends = 0;
  stick.onDragStart.Add([&](Vector2 a) { starts.push_back(a); });
  stick.onDragEnd.Add([&](Vector2) { ++ends; });
  BeginFrame();
  ASSERT_TRUE(Apply(InputAction::Joystick({0, 1})));
  // The first push needs more than one frame, since the finger lands on the centre before it
  // moves. The later change of direction takes one, as the finger is already down.
  Frame(3);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_NEAR(starts[0].magnitude(), 0.f, 1e-4f);  // a thumb lands before it pushes
  EXPECT_NEAR(stick.axis().y, 1.f, 1e-4f);
  BeginFrame();
  ASSERT_TRUE(Apply(InputAction::Joystick({-1, 0})));
  Frame();
  EXPECT_NEAR(stick.axis().x, -1.f, 1e-4f);
  EXPECT_EQ(starts.size(), 1u);  // the same drag
  BeginFrame();
  // A zero direction means lifting the thumb, not holding it at the centre, so the drag ends.
  ASSERT_TRUE(Apply(InputAction::Joystick({0, 0})));
  Frame();
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(stick.isDragging());
}

TEST_F(InputDriverTest, TypeFocusesTheFieldTypesAndEndsTheEdit) {
  engine::GameObject& box = Box("Name", {400, 300}, {400, 80});
  auto& field = box.AddComponent<engine::InputField>();
  std::vector<std::string> ended;
  field.onEndEdit.Add([&](const std::string& text) { ended.push_back(text); });
  BeginFrame();
  ASSERT_TRUE(Apply(InputAction::Type("Name", "Sabre")));
  // Eight frames cover the focusing tap, the five letters and the end of the edit, which must be
  // reported once with the whole text.
  Frame(8);
  EXPECT_EQ(field.text(), "Sabre");
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0], "Sabre");
  EXPECT_FALSE(field.isFocused());
}

TEST_F(InputDriverTest, KeysTapThroughTheSinkAndDragsStartOnOpenScreen) {
  std::vector<std::pair<engine::KeyCode, bool>> keys;
  // Catches the key events in the test. The two halves of a tap come on separate frames: one event
  // after the first step, the release after the second.
  driver.keySink = [&](engine::KeyCode key, bool down) { keys.emplace_back(key, down); };
  BeginFrame();
  ASSERT_TRUE(Apply(InputAction::Key(engine::KeyCode::kSpace)));
  Frame();
  ASSERT_EQ(keys.size(), 1u);
  Frame();
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[1], std::make_pair(engine::KeyCode::kSpace, false));

  // A big button over the middle of the screen: the drag must begin beside it.
  MakeButton("Wide", {960, 540}, {1200, 700});
  BeginFrame();
  ASSERT_TRUE(Apply(InputAction::Drag({120, -40})));
  // The driver's fingers have ids from kFirstPointerId up, which tells them apart from other
  // pointers.
  const engine::Touch* finger = nullptr;
  for (const engine::Touch& t : h.runtime().input().pointers()) {
    if (t.fingerId >= InputDriver::kFirstPointerId) finger = &t;
  }
  ASSERT_NE(finger, nullptr);
  // A copy of the landing point, kept because the finger moves on in the frames below.
  const Vector2 from = finger->position;
  EXPECT_EQ(engine::UiSystem::Get().HandlerAt(from), nullptr);
  // One frame for the landing and kDragFrames for the movement, after which the finger is down at
  // the full offset of (120, -40). The frame after that lifts it and leaves the driver idle.
  Frame(1 + InputDriver::kDragFrames);
  const engine::Touch* moved = h.runtime().input().FindPointer(finger->fingerId);
  ASSERT_NE(moved, nullptr);
  EXPECT_NEAR(moved->position.x - from.x, 120.f, 1e-3f);
  EXPECT_NEAR(moved->position.y - from.y, -40.f, 1e-3f);
  Frame();
  EXPECT_FALSE(driver.busy());
}

}  // namespace

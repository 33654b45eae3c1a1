#pragma once

#include <gtest/gtest.h>

#include <numbers>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "game/player/touch_joystick.h"
#include "tests/support/harness.h"

namespace game_test {

inline constexpr float kPi = std::numbers::pi_v<float>;

inline void ExpectAxis(engine::Vector2 actual, engine::Vector2 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

/// A self-contained stick on a canvas of the reference size, and one finger to drag it.
class TouchJoystickTest : public ::testing::Test {
 protected:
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
  void Drag(engine::Vector2 offset) {
    engine::Input& input = harness.runtime().input();
    input.SetPointer(kFinger, centre, true);
    harness.Step();
    input.SetPointer(kFinger, centre + offset, true);
    harness.Step(2);
  }
  void Lift() {
    harness.runtime().input().SetPointer(kFinger, centre, false);
    harness.Step();
  }

  static constexpr int kFinger = 90;  // clear of the harness's own pointer ids
  testing_support::Harness harness;
  game::TouchJoystick* stick = nullptr;
  engine::Transform* canvasTransform = nullptr;
  engine::Vector2 centre;
};

}  // namespace game_test

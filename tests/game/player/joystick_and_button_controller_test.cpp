/*
 * Checks that the on-screen stick and fire button reach the shared VirtualInput, and that
 * disabling the controller clears whatever is held and ignores later presses. The stick is read in
 * physics steps, hence the double frames, while button changes are expected at once.
 */
#include "game/player/joystick_and_button_controller.h"

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "game/player/virtual_input.h"
#include "tests/game/player/touch_joystick_fixture.h"

namespace game_test {
namespace {

using engine::Vector2;
using engine::Vector3;
using game::VirtualInput;

TEST_F(TouchJoystickTest, TheControllerFeedsStickAndButtonsAndClearsThemWhenSwitchedOff) {
  engine::GameObject& fire = engine::CreateUiObject("Fire", *canvasTransform, {100.f, 100.f});
  fire.AddComponent<engine::Image>();
  engine::RectTransform::Of(fire)->SetAnchoredPosition({600.f, 0.f});
  auto& fireButton = fire.AddComponent<engine::Button>();
  auto& controller =
      harness.scene().CreateObject("Controls").AddComponent<game::JoystickAndButtonController>();
  controller.joystick = stick;
  controller.fireButton = &fireButton;
  // The fields are assigned after the component was added, so it is switched off and on to bind
  // the button it now has.
  controller.SetEnabled(false);
  controller.SetEnabled(true);  // bound to the buttons when enabled

  VirtualInput& input = VirtualInput::Shared();
  Drag({0.f, -100.f});
  harness.Step(2);  // at least one physics step
  EXPECT_NEAR(input.GetAxis(VirtualInput::kVertical), -1.f, 1e-4f);
  EXPECT_NEAR(input.GetAxis(VirtualInput::kHorizontal), 0.f, 1e-4f);
  ASSERT_TRUE(harness.HoldWidget("Fire"));
  EXPECT_TRUE(input.GetButton(VirtualInput::kFire));
  EXPECT_FALSE(input.GetButton(VirtualInput::kFireAlt));
  harness.ReleaseWidget("Fire");
  EXPECT_FALSE(input.GetButton(VirtualInput::kFire));

  ASSERT_TRUE(harness.HoldWidget("Fire"));
  controller.SetEnabled(false);
  EXPECT_FALSE(input.GetButton(VirtualInput::kFire));
  // The finger still holds the stick down, as Lift comes only at the end, so this zero comes from
  // disabling the controller and not from the stick springing back.
  EXPECT_EQ(input.GetAxis(VirtualInput::kVertical), 0.f);
  harness.ReleaseWidget("Fire");
  ASSERT_TRUE(harness.HoldWidget("Fire"));  // switched off: presses no longer count
  harness.Step(2);
  EXPECT_FALSE(input.GetButton(VirtualInput::kFire));
  EXPECT_EQ(input.GetAxis(VirtualInput::kVertical), 0.f);
  harness.ReleaseWidget("Fire");
  Lift();
}

}  // namespace
}  // namespace game_test

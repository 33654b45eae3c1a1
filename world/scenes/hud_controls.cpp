/*
 * Wires the action buttons to the scene's click handler and tunes the movement stick.
 * AddHudControls makes the buttons and hangs wrapped handler methods on their events; the wrapper
 * keeps the method and finds its target at press time.
 */
#include "world/scenes/hud_controls.h"

#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/kits/joystick.h"
#include "engine/ui/button.h"
#include "game/core/game_controller.h"
#include "game/core/gameplay_click_handler.h"
#include "world/ui/ui_builders.h"

namespace world {
namespace {

/// An action button `size` across, pinned to the screen's bottom-right corner.
engine::Button& ActionButton(std::string name, engine::Transform& parent, engine::Vector2 position,
                             float size) {
  return MakeButton(std::move(name), parent, position, {size, size}, kAnchorBottomRight);
}

}  // namespace

std::function<void()> ToClickHandler(ClickAction action) {
  // The closure owns the action, so it can outlive the caller. A method such as &H::JumpPressed
  // fits ClickAction because std::function calls it on the handler it is given.
  return [action = std::move(action)] {
    auto* handler = engine::Runtime::Get().scene().FindObjectOfType<game::GameplayClickHandler>();
    if (!handler) {
      engine::Log::Error("HudControls", "no click handler in the scene; the press is dropped");
      return;
    }
    action(*handler);
  };
}

void AddHudControls(engine::GameObject& gameUI, game::GameController& session) {
  engine::Transform& parent = gameUI.transform();

  using H = game::GameplayClickHandler;

  engine::Button& attack = ActionButton("attackButton", parent, {-120.f, 160.f}, 180.f);
  attack.onClick.Add(ToClickHandler(&H::AttackClicked));

  engine::Button& jump = ActionButton("jumpButton", parent, {-320.f, 160.f}, 160.f);
  jump.onPress.Add(ToClickHandler(&H::JumpPressed));

  engine::Button& sprint = ActionButton("sprintButton", parent, {-100.f, 440.f}, 140.f);
  // Sprint and fly need both routes: without the release one the handler would never hear that the
  // button was let go.
  sprint.onPress.Add(ToClickHandler(&H::DoubleRunPressed));
  sprint.onRelease.Add(ToClickHandler(&H::DoubleRunReleased));

  engine::Button& fly = ActionButton("flyButton", parent, {-580.f, 160.f}, 140.f);
  fly.onPress.Add(ToClickHandler(&H::FlyPressed));
  fly.onRelease.Add(ToClickHandler(&H::FlyReleased));

  engine::Button& groupAttack = ActionButton("groupAttackButton", parent, {-740.f, 320.f}, 140.f);
  groupAttack.onClick.Add(ToClickHandler(&H::GroupAttackPressed));

  // The session may have no stick; the buttons above are wired either way.
  if (engine::Joystick* stick = session.joystick.Get()) {
    stick->deadZone = kJoystickDeadZone;
    stick->spring = kJoystickSpring;
    stick->dragEveryFrame = true;  // a held stick keeps the cat moving without a moving thumb
  }
}

}  // namespace world

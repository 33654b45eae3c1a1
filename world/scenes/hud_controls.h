#pragma once

#include <functional>

namespace engine {
class GameObject;
}

namespace game {
class GameController;
class GameplayClickHandler;
}  // namespace game

namespace world {

/// Shapes of the movement stick: a small dead zone against a resting thumb, and a quick
/// spring-back once the thumb lifts.
inline constexpr float kJoystickDeadZone = 0.1f;
inline constexpr float kJoystickSpring = 25.f;

using ClickAction = std::function<void(game::GameplayClickHandler&)>;

/// A button callback that hands the press to the scene's click handler. The handler is looked up
/// when the button fires, so the HUD can be wired before the menu layer creates it; a press with
/// no handler in the scene is logged and dropped.
std::function<void()> ToClickHandler(ClickAction action);

/// Adds the action buttons of the in-game HUD under `gameUI` ("attackButton", "jumpButton",
/// "sprintButton", "flyButton", "groupAttackButton") and routes them through the scene's click
/// handler, and sets the movement stick's response. The handler decides what a press does while
/// the session is paused or over.
void AddHudControls(engine::GameObject& gameUI, game::GameController& session);

}  // namespace world

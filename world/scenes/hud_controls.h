#pragma once

namespace engine {
class GameObject;
}

namespace game {
class GameController;
}

namespace world {

/// Shapes of the movement stick: a small dead zone against a resting thumb, and a quick
/// spring-back once the thumb lifts.
inline constexpr float kJoystickDeadZone = 0.1f;
inline constexpr float kJoystickSpring = 25.f;

/// Adds the action buttons of the in-game HUD under `gameUI` ("attackButton", "jumpButton",
/// "sprintButton", "flyButton", "groupAttackButton") and wires them to the player through the
/// session controller, and sets the movement stick's response. A press reaches the player only
/// while the session runs; the release of a held button always does, so pausing mid-sprint or
/// mid-flight never leaves the cat stuck in it.
void AddHudControls(engine::GameObject& gameUI, game::GameController& session);

}  // namespace world

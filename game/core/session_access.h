#pragma once

namespace engine {
class Scene;
}

namespace game {

class GameController;
class SoundManager;
class UIController;
class VelPlayer;

// Shortcuts to the running game session and the parts of it most code reaches for. Each is null
// when there is no session (outside the game scene, or after it is destroyed) or when the session
// has no such part; callers skip their step then.

/// The game scene's session controller.
GameController* Session();
/// The session's HUD.
UIController* Hud();
/// The session's sound manager.
SoundManager* Sounds();
/// The session's sound manager, or else the first in `scene` (a scene with music but no session,
/// such as the story's).
SoundManager* SoundsIn(const engine::Scene& scene);
/// The cat the session plays (the local player).
VelPlayer* SessionPlayer();
/// Whether this run is an online match (a setting of the run, not of the session).
bool IsOnline();

}  // namespace game

#pragma once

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
/// The cat the session plays (the local player).
VelPlayer* SessionPlayer();
/// Whether this run is an online match (a setting of the run, not of the session).
bool IsOnline();

}  // namespace game

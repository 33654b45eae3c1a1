#pragma once

namespace engine {
class Scene;
}
namespace game {
class GameController;
}

namespace world {

/// The single-player world's ambushes: an AmbushController on its own object, choosing among
/// the ambush templates (a flying one among them), wired to the session.
void BuildAmbushes(engine::Scene& scene, game::GameController& session);

}  // namespace world

#pragma once

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace game {
class EffectsHandler;
}

namespace world {

/// The game scene's sky: the sky cycle and its day clock with the day and night lengths, the
/// environment the renderer reads, lightning, the cat's light, and the rain and snow effects
/// the weather schedule of `effects` chooses from. `carrier` trails the cat without turning:
/// the light and the weather ride on it.
void BuildSkyAndWeather(engine::Scene& scene, game::EffectsHandler& effects,
                        engine::Transform& carrier);

}  // namespace world

#pragma once

namespace game {
class EffectsHandler;
}

namespace world {

/// Registers the thrown balls and the lightning bolt. Safe to call more than once.
void RegisterMagicTemplates();

/// Gives the scene's effect holder its bolt template and its three effects (a thunderbolt
/// glow, rising hearts, a ring of light on the ground), hidden until a cast shows them.
void BuildMagicEffects(game::EffectsHandler& effects);

}  // namespace world

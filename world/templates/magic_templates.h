#pragma once

#include <string_view>

namespace game {
class EffectsHandler;
}

namespace world {

inline constexpr std::string_view kFireballTemplate = "Magic/Fireball";
inline constexpr std::string_view kIceballTemplate = "Magic/Iceball";
inline constexpr std::string_view kElectricityPropellerTemplate = "Magic/ElectricityPropeller";

/// Registers the thrown balls and the lightning bolt. Safe to call more than once.
void RegisterMagicTemplates();

/// Gives the scene's effect holder its bolt template and its three effects (a thunderbolt
/// glow, rising hearts, a ring of light on the ground), hidden until a cast shows them.
void BuildMagicEffects(game::EffectsHandler& effects);

}  // namespace world

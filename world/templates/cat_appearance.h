#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Material;
}

namespace world {

/// The appearance catalogues every cat reads entry n of: the player, its family, the editor's
/// preview. Coat materials are fresh instances per call, so one cat's tint never leaks to another.
std::vector<std::shared_ptr<engine::Material>> CatCoatMaterials();
/// Tattoo texture names; entry 0 wears none.
std::vector<std::string> CatTatooTextures();
/// Call sounds by sound-bank name, in the editor's order.
std::vector<std::string> CatCallSounds();
/// A coat material: `name` is also its texture's.
std::shared_ptr<engine::Material> CatCoat(std::string name, float r, float g, float b);
/// The tattoo slot's material before a tattoo is chosen: the first tattoo, which draws nothing.
std::shared_ptr<engine::Material> CatTatooSlot();

}  // namespace world

#pragma once

namespace engine {
class Transform;
}

namespace world {

/// Widget names of the crafting rows, by magic kind ("Fireball", "Lightening", "IceBall",
/// "Invincibility"): "craft<Kind>Button" crafts, "<kind>BookItem", "<kind>PotionItem" and
/// "<kind>OtherItem" show the recipe's items, "<kind>CraftedItem" the crafted magic.
inline constexpr const char* kCraftKinds[] = {"Fireball", "Lightening", "IceBall", "Invincibility"};

/// Under each magic column of the menu's magic page (columns at `columnX`, in the order of the
/// magic kinds' values): the recipe's three item indicators, the crafted indicator and the craft
/// button. Recipe n takes book n, potion n and other magic item n.
void BuildCraftRows(engine::Transform& page, const float (&columnX)[4]);

/// The treasure tattoos the menu crafts, by tattoo number (the character editor's order).
struct TattooRecipe {
  int tattoo;
  const char* name;  ///< "Stripes": "craftStripesTattooButton", "stripesKeyItem", ...
  int key;           ///< the key type it takes
  int chest;         ///< the chest type it takes
};
inline constexpr TattooRecipe kTattooRecipes[] = {{1, "Stripes", 0, 0}, {2, "Flame", 1, 1}};
/// Where the cat's menu page puts the rows: their columns and their middle line.
inline constexpr float kTattooColumnX[2] = {-330.f, 430.f};
inline constexpr float kTattooRowY = -300.f;
/// A row spans from 310 left of its column to 105 right of it.
inline constexpr float kTattooRowMiddle = -102.f;

/// A row per treasure tattoo, centred on `y` at `columnX`: the key and chest indicators, the
/// crafted tattoo's indicator and the craft button below them.
void BuildTattooCraftRows(engine::Transform& page, float y, const float (&columnX)[2]);

}  // namespace world

/*
 * Supplies the coats, tattoos and calls a cat can wear or use. The lists are read by index, so
 * reordering or inserting entries changes the look of cats already chosen.
 */
#include "world/templates/cat_appearance.h"

#include "engine/render/material.h"

namespace world {

std::shared_ptr<engine::Material> CatCoat(std::string name, float r, float g, float b) {
  auto coat = std::make_shared<engine::Material>();
  coat->name = std::move(name);
  coat->color = {r, g, b, 1.f};
  // Read from the material, because the parameter was moved from above and no longer holds the
  // name.
  coat->mainTexture = coat->name;
  return coat;
}

std::shared_ptr<engine::Material> CatTatooSlot() {
  auto slot = std::make_shared<engine::Material>();
  slot->name = "Tattoo";
  slot->color = {1.f, 1.f, 1.f, 1.f};
  slot->mainTexture = CatTatooTextures().front();
  return slot;
}

std::vector<std::shared_ptr<engine::Material>> CatCoatMaterials() {
  return {CatCoat("Coat_Tiger", 0.93f, 0.55f, 0.18f), CatCoat("Coat_Snow", 0.92f, 0.92f, 0.95f),
          CatCoat("Coat_Golden", 0.95f, 0.78f, 0.35f), CatCoat("Coat_Black", 0.12f, 0.11f, 0.12f)};
}

std::vector<std::string> CatTatooTextures() {
  return {"Tattoo_None", "Tattoo_Stripes", "Tattoo_Flame", "Tattoo_Moon"};
}

std::vector<std::string> CatCallSounds() {
  return {"Call_Roar", "Call_Howl", "Call_Growl", "Call_Chuff"};
}

}  // namespace world

/*
 * Builds the crafting rows of two menu pages from one set of helpers: small toggles that only
 * display a recipe's items and its result, and a button below them with two looks. The indicators
 * of a row are made first, because the craft component on the button is then pointed at them.
 * Magic rows take their item types from the loop index, tattoo rows from kTattooRecipes. Nothing
 * is returned; the widgets live under the page and go by their names.
 */
#include "world/ui/craft_panel.h"

#include <iterator>
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"
#include "game/core/craft_button.h"
#include "game/core/magic_type.h"
#include "game/core/quest_item_indicators.h"
#include "world/ui/ui_builders.h"

namespace world {
namespace {

using engine::Vector2;

// With its caption an indicator reaches down to -316, and the button's top edge is at -322, so the
// two lines sit 6 apart.
constexpr float kIndicatorY = -262.f;  // under the magic names
constexpr float kButtonY = -362.f;
constexpr Vector2 kIndicator{64.f, 64.f};
// Four indicators at a step of 70 are 274 wide in all, so the button is just wider than the row
// above it.
constexpr Vector2 kCraftButton{280.f, 80.f};

// The rows share their drawings: one per kind of widget, not per widget.
void Sprite(engine::GameObject& object, const char* sprite) {
  // An object without an Image is left as it is.
  if (auto* image = object.GetComponent<engine::Image>()) image->sprite = sprite;
}

// Lowers the first letter only, so "IceBall" gives "iceBall" and then "iceBallBookItem". The name
// must not be empty and must start with a capital A to Z, since the letter is shifted without a
// test.
std::string Lower(const char* kind) {
  std::string s = kind;
  s[0] = static_cast<char>(s[0] - 'A' + 'a');
  return s;
}

// Returns the object rather than the toggle, so that the caller can add the component that tells
// which item it stands for.
engine::GameObject& IndicatorToggle(const std::string& name, engine::Transform& page, Vector2 at,
                                    const char* caption) {
  engine::Toggle& toggle = MakeToggle(name, page, at, kIndicator);
  Sprite(toggle.gameObject(), "craftItemIndicator");
  toggle.interactable = false;  // it shows a record; it changes none
  Label(name + "Caption", toggle.transform(), {0.f, -42.f}, {90.f, 24.f}, 18, caption);
  return toggle.gameObject();
}

// The indicator class is named by the caller and the kind is deduced from the argument. The
// default height is that of the magic page; the tattoo rows pass their own.
template <typename Indicator, typename Kind>
Indicator& MakeIndicator(const std::string& name, engine::Transform& page, float x, Kind type,
                         const char* caption, float y = kIndicatorY) {
  auto& indicator = IndicatorToggle(name, page, {x, y}, caption).AddComponent<Indicator>();
  indicator.type = type;
  return indicator;
}

/// One of the button's looks: a backdrop with the word on it.
void Look(engine::GameObject& button, const char* child, const char* sprite, engine::Color color,
          const char* text) {
  // The look lies over the button, so its image must not be a raycast target or it would take the
  // presses.
  engine::GameObject& look = Layer(child, button.transform());
  engine::Image& image = Backdrop(look, color);
  image.raycastTarget = false;
  image.sprite = sprite;
  Label(std::string(child) + "Text", look.transform(), {}, kCraftButton, 30, text);
}

}  // namespace

// The index serves as column, name and enum value at once: for i = 2 the row is "IceBall" with
// book, potion, other item and magic of value 2. Reordering kCraftKinds alone would put names on
// the wrong recipes.
void BuildCraftRows(engine::Transform& page, const float (&columnX)[4]) {
  for (int i = 0; i < 4; ++i) {
    const std::string kind = Lower(kCraftKinds[i]);
    const float x = columnX[i];
    auto& book = MakeIndicator<game::BookUIItem>(kind + "BookItem", page, x - 105.f,
                                                 static_cast<game::BookType>(i), "Book");
    auto& potion = MakeIndicator<game::PotionUIItem>(kind + "PotionItem", page, x - 35.f,
                                                     static_cast<game::PotionType>(i), "Potion");
    auto& other = MakeIndicator<game::OtherMagicUIItem>(
        kind + "OtherItem", page, x + 35.f, static_cast<game::OtherMagicItemType>(i), "Item");
    auto& crafted = MakeIndicator<game::MagicItemUI>(kind + "CraftedItem", page, x + 105.f,
                                                     static_cast<game::MagicType>(i), "Made");
    engine::Button& button = MakeButton(std::string("craft") + kCraftKinds[i] + "Button", page,
                                        {x, kButtonY}, kCraftButton);
    Sprite(button.gameObject(), "craftButton");
    // The word is part of both looks, so it reads the same whichever one is showing.
    Look(button.gameObject(), "active", "craftButtonActive", engine::Color::white, "Craft");
    Look(button.gameObject(), "deactive", "craftButtonDeactive", engine::Color::white, "Craft");
    auto& craft = button.gameObject().AddComponent<game::CraftButton>();
    craft.bookItem = &book;
    craft.potionItem = &potion;
    craft.otherMagicItem = &other;
    craft.magicItem = &crafted;
  }
}

// The given height is the row's middle: for -300 the indicators are at -250 and the button at
// -350, and the captions end 6 above the button's top.
void BuildTattooCraftRows(engine::Transform& page, float y, const float (&columnX)[2]) {
  const float indicatorY = y + 50.f;
  const float buttonY = y - 50.f;
  // Runs over the recipes, not the columns, so a further recipe also needs a further entry in
  // columnX.
  for (size_t i = 0; i < std::size(kTattooRecipes); ++i) {
    const TattooRecipe& recipe = kTattooRecipes[i];
    const std::string kind = Lower(recipe.name);
    const float x = columnX[i];
    // The title spans 310 to 150 left of the column and ends 13 short of the key indicator's left
    // edge.
    Label(kind + "TattooTitle", page, {x - 230.f, indicatorY}, {160.f, 60.f}, 28, recipe.name);
    auto& key =
        MakeIndicator<game::KeyItemUI>(kind + "KeyItem", page, x - 105.f,
                                       static_cast<game::KeyType>(recipe.key), "Key", indicatorY);
    auto& chest = MakeIndicator<game::ChestItemUI>(kind + "ChestItem", page, x - 35.f,
                                                   static_cast<game::ChestType>(recipe.chest),
                                                   "Chest", indicatorY);
    // Made without MakeIndicator because this component is given a tattoo number instead of a
    // type.
    auto& tattoo = IndicatorToggle(kind + "TattooItem", page, {x + 35.f, indicatorY}, "Tattoo")
                       .AddComponent<game::TatooItemUI>();
    tattoo.tatooNum = recipe.tattoo;
    // Set 35 left of the column, which is the middle of the three indicators at -105, -35 and 35.
    engine::Button& button = MakeButton(std::string("craft") + recipe.name + "TattooButton", page,
                                        {x - 35.f, buttonY}, kCraftButton);
    Sprite(button.gameObject(), "craftButton");
    Look(button.gameObject(), "active", "craftButtonActive", engine::Color::white, "Craft");
    Look(button.gameObject(), "deactive", "craftButtonDeactive", engine::Color::white, "Craft");
    auto& craft = button.gameObject().AddComponent<game::TatooCraftButton>();
    craft.keyItem = &key;
    craft.chestItem = &chest;
    craft.tatooItem = &tattoo;
  }
}

}  // namespace world

#pragma once

#include <vector>

namespace engine {
class GameObject;
}

namespace world {

/// The menu card's boxes, as the menu layer built them for a wide screen.
struct MenuCard {
  engine::GameObject* frame = nullptr;
  engine::GameObject* tabs = nullptr;
  engine::GameObject* pagesRoot = nullptr;
  /// Player, upgrades, magic, points, settings, map.
  std::vector<engine::GameObject*> pages;
  engine::GameObject* map = nullptr;  // the map page's picture; optional
};

/// Gives the menu card a second layout for tall screens (narrower than square): a card as
/// tall as the screen, the tabs in two rows of three, and each page's rows folded into the
/// narrower width (the magic columns two by two, the upgrade and volume rows on two lines, the
/// links in a square), so text reads at the size it has on a wide screen. Wide screens keep the
/// layout as built.
void AddPortraitLayout(const MenuCard& card);

}  // namespace world

// The menu card on a tall screen: the same boxes, placed again by an aspect layout.

#include "world/scenes/menu_portrait.h"

#include <cmath>
#include <functional>
#include <iterator>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/aspect_layout.h"
#include "engine/ui/rect_transform.h"
#include "world/ui/craft_panel.h"

namespace world {
namespace {

using engine::Vector2;
using Placement = engine::AspectLayout::Placement;

// Canvas units: a 9:16 screen is about 1080 by 1920 of them.
constexpr Vector2 kCard{1040.f, 1860.f};
constexpr Vector2 kTabs{1000.f, 200.f};
constexpr Vector2 kPages{1000.f, 1500.f};
constexpr float kTabStep = 330.f;

bool EndsWith(const std::string& s, const char* tail) {
  const std::string t(tail);
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

Placement Wide(const engine::RectTransform& rect) {
  return {rect.anchorMin(), rect.anchoredPosition(), rect.sizeDelta()};
}

struct Folder {
  engine::AspectLayout& layout;

  void Add(engine::GameObject* object, const std::function<Placement(Placement)>& fold) {
    if (!object) return;
    auto* rect = object->GetComponent<engine::RectTransform>();
    if (!rect) return;
    const Placement wide = Wide(*rect);
    layout.entries.push_back({rect, wide, fold(wide)});
  }
  /// Every box directly under `page`, each folded by `fold`.
  void Children(engine::GameObject* page,
                const std::function<Placement(const std::string&, Placement)>& fold) {
    if (!page) return;
    for (engine::Transform* child : page->transform().children()) {
      engine::GameObject& object = child->gameObject();
      Add(&object, [&](Placement p) { return fold(object.name, p); });
    }
  }
};

Placement Moved(Placement p, Vector2 to) {
  p.position = to;
  return p;
}

}  // namespace

void AddPortraitLayout(const MenuCard& card) {
  if (!card.frame) return;
  auto& layout = card.frame->AddComponent<engine::AspectLayout>();
  layout.wideAspect = 1.f;  // portrait screens only
  Folder f{layout};
  f.Add(card.frame, [](Placement p) {
    p.size = kCard;
    return p;
  });
  f.Add(card.tabs, [](Placement p) {
    p.size = kTabs;
    p.position = {0.f, -210.f};
    return p;
  });
  // The tabs in two rows of three, in their order.
  if (card.tabs) {
    int i = 0;
    for (engine::Transform* child : card.tabs->transform().children()) {
      const float x = kTabStep * static_cast<float>(i % 3 - 1);
      const float y = i < 3 ? 50.f : -50.f;
      f.Add(&child->gameObject(), [x, y](Placement p) {
        p.size.x = 300.f;
        return Moved(p, {x, y});
      });
      ++i;
    }
  }
  f.Add(card.pagesRoot, [](Placement p) {
    p.size = kPages;
    p.position = {0.f, -160.f};
    return p;
  });
  for (engine::GameObject* page : card.pages) {
    f.Add(page, [](Placement p) {
      p.size = kPages;
      return p;
    });
  }
  f.Add(card.map, [](Placement p) {
    p.size = {1000.f, 1000.f};
    p.position = {0.f, -160.f};
    return p;
  });
  if (card.pages.size() < 5) return;

  // The cat's page: the name's field a little narrower, inside the card; the treasure tattoo
  // rows one under the other, each centred.
  f.Children(card.pages[0], [](const std::string& name, Placement p) {
    if (name == "nameField") {
      p.size.x = 420.f;
      p.position.x = 225.f;
    }
    for (size_t i = 0; i < std::size(kTattooRecipes); ++i) {
      std::string lower = kTattooRecipes[i].name;
      lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
      const std::string craft = std::string("craft") + kTattooRecipes[i].name;
      if (name.rfind(lower, 0) == 0 || name.rfind(craft, 0) == 0) {
        p.position.x -= kTattooColumnX[i] + kTattooRowMiddle;
        p.position.y -= 250.f * static_cast<float>(i);
      }
    }
    return p;
  });
  // Upgrades: the name and the buy button on one line, the bar under them; rows further apart.
  f.Children(card.pages[1], [](const std::string& name, Placement p) {
    const float row = p.position.y * 1.7f;
    if (EndsWith(name, "Title")) return Moved(p, {-300.f, row + 50.f});
    if (EndsWith(name, "UpgradeButton")) return Moved(p, {300.f, row + 50.f});
    return Moved(p, {0.f, row - 50.f});
  });
  // Magic: the four columns two by two, the left pair on top.
  f.Children(card.pages[2], [](const std::string&, Placement p) {
    const bool left = p.position.x < 0.f;
    return Moved(p,
                 {p.position.x + (left ? 360.f : -360.f), p.position.y + (left ? 420.f : -200.f)});
  });
  // Settings: each volume's name and figure over its slider, the links in a square.
  f.Children(card.pages[4], [](const std::string& name, Placement p) {
    const float y = p.position.y;
    if (EndsWith(name, "Button") && name != "qualityButton") {
      // Left to right in a row of four, then two rows of two.
      const int order = static_cast<int>(std::lround((p.position.x + 450.f) / 300.f));
      return Moved(p, {-150.f + 300.f * static_cast<float>(order % 2),
                       y - 40.f - 120.f * static_cast<float>(order / 2)});
    }
    if (name == "qualityButton") return Moved(p, {0.f, 20.f});
    const float row = y * 1.8f;
    if (EndsWith(name, "Title")) return Moved(p, {-300.f, row + 45.f});
    if (EndsWith(name, "Slider")) return Moved(p, {0.f, row - 40.f});
    if (EndsWith(name, "Text")) return Moved(p, {300.f, row + 45.f});
    return p;
  });
}

}  // namespace world

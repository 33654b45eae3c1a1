/*
 * Switches menu pages by pairing child toggles with pages of the same index. At Start each
 * switcher collects the toggles, listens to them and applies their state once; after that any
 * change recomputes every pair. Both switchers share ShowPages, and PageToggleGroupOld passes it a
 * callback that also drives the full map.
 */
#include "game/core/page_toggle_group.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "game/core/game_controller.h"
#include "game/core/sound_manager.h"

namespace game {
namespace {

void PlayButtonSound() {
  if (auto* gc = GameController::SharedController()) {
    if (auto* sounds = gc->soundManager.Get()) sounds->PlayButtonClickSound();
  }
}

// Looks at direct children only and keeps their order. A child without a Toggle takes no index:
// toggle, label, toggle gives indices 0 and 1, so the pages must be listed to match.
std::vector<engine::Ref<engine::Toggle>> ChildToggles(const engine::GameObject& object) {
  std::vector<engine::Ref<engine::Toggle>> found;
  for (engine::Transform* child : object.transform().children()) {
    if (auto* toggle = child->gameObject().GetComponent<engine::Toggle>()) {
      found.emplace_back(toggle);
    }
  }
  return found;
}

/// Page i shows while toggle i is on; indices beyond either list are left alone.
template <typename PageShown>
void ShowPages(const std::vector<engine::Ref<engine::Toggle>>& toggles,
               const std::vector<engine::Ref<engine::GameObject>>& pages, PageShown onShown) {
  // With 4 toggles and 3 pages only the first 3 pairs are handled.
  const size_t n = std::min(toggles.size(), pages.size());
  for (size_t i = 0; i < n; ++i) {
    auto* toggle = toggles[i].Get();
    auto* page = pages[i].Get();
    if (!toggle || !page) continue;
    page->SetActive(toggle->isOn());
    onShown(*page, toggle->isOn());
  }
}

}  // namespace

engine::Toggle* ToggleGroupExtension::GetActive(const engine::ToggleGroup& group) {
  std::vector<engine::Toggle*> active = group.ActiveToggles();
  return active.empty() ? nullptr : active.front();
}

void PageToggleGroupOld::Start() {
  toggles = ChildToggles(gameObject());
  for (const engine::Ref<engine::Toggle>& toggle : toggles) {
    // The new value is ignored because UpdatePages reads all toggles again, which suits a toggle
    // going off as well as one going on.
    toggle->onValueChanged.Add(
        [this](bool) {
          PlayButtonSound();
          UpdatePages();
        },
        this);
  }
  UpdatePages();
}

void PageToggleGroupOld::UpdatePages() {
  ShowPages(toggles, pages, [this](engine::GameObject& page, bool shown) {
    // The map page is recognised by its object name, so renaming that object cuts the link to the
    // full map and the session.
    if (page.name != "page_map" && page.name != "map") return;
    if (auto* map = miniFullMap.Get()) map->SetActive(shown);
    if (auto* gc = GameController::SharedController()) gc->SetShowingMap(shown);
  });
}

void PageToggleGroup::Start() {
  toggles = ChildToggles(gameObject());
  for (const engine::Ref<engine::Toggle>& toggle : toggles) {
    toggle->onValueChanged.Add(
        [this](bool) {
          UpdatePages();
          PlayButtonSound();
        },
        this);
  }
  UpdatePages();
}

void PageToggleGroup::UpdatePages() {
  ShowPages(toggles, pages, [](engine::GameObject&, bool) {});
}

}  // namespace game

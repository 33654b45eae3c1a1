#include "game/quests/chest.h"

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/kits/map_item.h"
#include "game/core/controller.h"
#include "game/core/mini_map_item_placer.h"
#include "game/core/session_access.h"
#include "game/core/sound_manager.h"
#include "game/quests/quest_names.h"

namespace game {
namespace {

constexpr float kMarkerSize = 15.f;  // minimap pixels

/// The marker of a chest or gem: small, not pressable, hidden while off the map.
engine::MapItem* AddMarker(engine::GameObject& object, const engine::Template& graphic,
                           const std::string& icon) {
  // The map draws the icon itself; a graphic template is optional here.
  if (icon.empty()) return nullptr;
  return &AddMapMarker(object, graphic, icon, kMarkerSize);
}

}  // namespace

void Chest::Start() {
  if (!showAtStart) return;
  Show();
  if (!Controller::IsChestUnlocked(type)) return;
  RemoveMarker();
  engine::Destroy(gameObject());
}

void Chest::Show() {
  gameObject().SetActive(true);
  if (!mapItem.Get()) mapItem = AddMarker(gameObject(), miniMapGraphicTemplate, miniMapIcon);
}

void Chest::Collect() {
  RemoveMarker();
  if (SoundManager* sounds = Sounds()) sounds->PlayChestSound();
  AnnounceCollected(std::string(ChestName(type)) + " Chest" + " Collected!");
}

void Chest::OnShotEnd() { Controller::UnlockChest(type); }

void Gem::Show() {
  gameObject().SetActive(true);
  if (!mapItem.Get()) mapItem = AddMarker(gameObject(), miniMapGraphicTemplate, miniMapIcon);
}

void Gem::Collect() {
  RemoveMarker();
  if (SoundManager* sounds = Sounds()) sounds->PlayGemFoundSound();
  AnnounceCollected(std::string(GemName(type)) + " Gem" + " Collected!");
}

void Gem::OnShotEnd() { Controller::UnlockGem(type); }

void ChestPlacer::Start() {
  Chest* c = chest.Get();
  if (!c) return;
  c->gameObject().SetActive(false);
  if (Controller::IsChestUnlocked(c->type)) {
    DeactivateGuards(enemies);
    return;
  }
  watch_.Watch(*this, enemies, [this] {
    if (Chest* shown = chest.Get()) shown->Show();
  });
  // Nobody left to fall: nothing would ever show it.
  if (watch_.maxEnemiesCount() == 0) c->Show();
}

void GemPlacer::Start() {
  Gem* g = gem.Get();
  if (!g) return;
  g->gameObject().SetActive(false);
  if (Controller::IsGemUnlocked(g->type)) {
    DeactivateGuards(enemies);
    return;
  }
  watch_.Watch(*this, enemies, [this] {
    if (Gem* shown = gem.Get()) shown->Show();
  });
  // Nobody left to fall: nothing would ever show it.
  if (watch_.maxEnemiesCount() == 0) g->Show();
}

}  // namespace game

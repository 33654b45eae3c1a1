#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/templates.h"
#include "game/core/quest_item_types.h"
#include "game/quests/guard_watch.h"
#include "game/quests/quest_item.h"

namespace engine {
class MapItem;
}

namespace game {

class Enemy;

/// A treasure chest. Owned when its collection shot ends, so a session quit during the shot
/// leaves it unowned. Pays nothing.
class Chest : public QuestItem {
 public:
  ChestType type = ChestType::kRed;
  bool showAtStart = false;
  engine::Template miniMapGraphicTemplate;
  std::string miniMapIcon;
  engine::Ref<engine::MapItem> mapItem;

  Chest() { speed = 0.f; }

  /// Activates the chest and gives it its own minimap marker.
  void Show();
  void Start() override;

 protected:
  void Collect() override;
  void OnShotEnd() override;
  engine::Vector3 ShotOffset() const override { return {0.f, 4.f, 1.f}; }
  bool Flourishes() const override { return false; }
};

/// A gem. Owned when its collection shot ends; pays nothing.
class Gem : public QuestItem {
 public:
  GemType type = GemType::kRed;
  engine::Template miniMapGraphicTemplate;
  std::string miniMapIcon;
  engine::Ref<engine::MapItem> mapItem;

  /// Activates the gem and gives it its own minimap marker.
  void Show();

 protected:
  void Collect() override;
  void OnShotEnd() override;
};

/// Keeps its chest hidden until every guard has died at the player's hands; an owned chest
/// stays hidden and its guards are sent away.
class ChestPlacer : public engine::Behaviour {
 public:
  std::vector<engine::Ref<Enemy>> enemies;
  engine::Ref<Chest> chest;

  int32_t maxEnemiesCount() const { return watch_.maxEnemiesCount(); }
  int32_t deadEnemiesCount() const { return watch_.deadEnemiesCount(); }

  void Start() override;
  void OnDestroy() override { watch_.Stop(); }

 private:
  GuardWatch watch_;
};

/// The same for a gem.
class GemPlacer : public engine::Behaviour {
 public:
  engine::Ref<Gem> gem;
  std::vector<engine::Ref<Enemy>> enemies;

  int32_t maxEnemiesCount() const { return watch_.maxEnemiesCount(); }
  int32_t deadEnemiesCount() const { return watch_.deadEnemiesCount(); }

  void Start() override;
  void OnDestroy() override { watch_.Stop(); }

 private:
  GuardWatch watch_;
};

}  // namespace game

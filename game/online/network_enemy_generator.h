#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Random;
class Transform;
}  // namespace engine

namespace game {

/// Fills an online room with its creatures, once, on the master client at the match's start:
/// a giant boss at each giant spawn point and a normal creature of a random kind at half of the
/// creature spots, drawn at random. They belong to the room, so they stay when anyone leaves.
class NetworkEnemyGenerator : public engine::Behaviour {
 public:
  static constexpr const char* kNormalPrefix = "NormalEnemies/Enemy_";
  static constexpr const char* kGiantPrefix = "GiantBosses/Giant_";

  /// Normal templates are numbered 1 to this value.
  int32_t maxNormalEnemies = 0;
  /// One per giant template, in template order.
  std::vector<engine::Ref<engine::Transform>> giantSpawnPoints;
  /// Its children are the spots a normal creature may stand at; an active child is taken.
  engine::Ref<engine::Transform> normalSpots;

  /// "NormalEnemies/Enemy_3" for `number` 3.
  static std::string NormalTemplate(int32_t number);
  static std::string GiantTemplate(int32_t number);
  /// Whether `name` is a creature template of a room.
  static bool IsCreatureTemplate(const std::string& name);

  /// What the room gets: the giants first, then the normal creatures, as (template, spot) in
  /// creation order; `rng` draws the spots and kinds.
  struct Placement {
    std::string templateName;
    engine::Transform* spot = nullptr;
  };
  std::vector<Placement> Plan(engine::Random& rng) const;

  /// Creates the room's creatures; only the master does, and only in a room that has none yet.
  /// Returns how many were created.
  int32_t GenerateEnemies();
};

}  // namespace game

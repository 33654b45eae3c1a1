#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace world {

/// The creatures of online rooms: "NormalEnemies/Enemy_1".. are the world's own kinds as they
/// are, "GiantBosses/Giant_1".. are some of them grown to several times their size, with health
/// and bite to match. Each carries a networked creature.
struct NetworkCreatureKind {
  std::string_view basePath;  // the single-player template it is made from
  float scale = 1.f;
  float health = 1.f;  // multipliers of the base kind's values
  float damage = 1.f;
  float reward = 1.f;
};

const std::vector<NetworkCreatureKind>& NormalNetworkCreatures();
const std::vector<NetworkCreatureKind>& GiantNetworkCreatures();

/// Registers every room creature template; safe to call again.
void RegisterNetworkCreatureTemplates();

}  // namespace world

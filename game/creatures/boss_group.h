#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "game/core/constants.h"

namespace game {

/// Marks the root of a boss's group in the scene.
class BossGroup : public engine::Behaviour {
 public:
  /// The boss kind of the first boss on the root or beneath it; kBossNone without one.
  Constants::EnemyBossType GetBossType() const;
  /// That boss's category; kBossNormal (with a log line) when there is no boss beneath.
  Constants::BossCategory GetCategory() const;
};

}  // namespace game

#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"

namespace game {

/// Marks the root of an enemy clan's group in the scene.
class ClanGroup : public engine::Behaviour {
 public:
  /// The clan number of the first leader on the root or beneath it; -1 without one.
  int32_t GetClanNumber() const;
};

}  // namespace game

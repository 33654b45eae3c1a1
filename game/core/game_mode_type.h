#pragma once

#include <cstdint>

namespace game {

/// Whether the current session is an online room or the single-player world.
enum class GameModeType : int32_t {
  kOnline = 0,
  kOffline = 1,
};

}  // namespace game

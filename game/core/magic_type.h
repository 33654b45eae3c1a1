#pragma once

#include <cstdint>

namespace game {

/// Magic kinds; the value indexes the crafted-magic records of the progress store.
enum class MagicType : int32_t {
  kFireball = 0,
  kLightening = 1,
  kIceBall = 2,
  kInvincibility = 3,
};

}  // namespace game

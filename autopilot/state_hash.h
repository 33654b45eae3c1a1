#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Runtime;
}

namespace autopilot {

/// A 64-bit digest of everything a session's outcome depends on: the clock, the random
/// source's state, every object of the scene (name, active flag, layer, local pose), the state
/// of bodies, animators, meters, labels, the player and the creatures, the session state and
/// the progress records. Values are hashed by their bits, so two runs agree only when they are
/// the same bit for bit; the first frame at which two runs' digests differ is where they
/// parted.
class StateHash {
 public:
  static uint64_t Of(engine::Runtime& runtime);
  /// Sixteen lower-case hex digits.
  static std::string Hex(uint64_t hash);
};

}  // namespace autopilot

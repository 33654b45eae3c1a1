#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace net {

/// Names a replicated object in a room: a slot index plus the generation of the slot, so a stale
/// id reads as gone once the slot is reused. Each actor creates in its own index block
/// [actor * kViewsPerActor, (actor + 1) * kViewsPerActor); generation 0 is never valid.
struct ViewId {
  static constexpr uint32_t kViewsPerActor = 1000;

  uint32_t index = 0;
  uint32_t generation = 0;

  bool IsValid() const { return generation != 0; }
  /// The actor whose index block holds this id.
  int CreatorActor() const { return static_cast<int>(index / kViewsPerActor); }
  bool operator==(const ViewId&) const = default;
  std::string ToString() const { return std::to_string(index) + "." + std::to_string(generation); }
};

}  // namespace net

template <>
struct std::hash<net::ViewId> {
  size_t operator()(const net::ViewId& id) const noexcept {
    return std::hash<uint64_t>()((uint64_t{id.index} << 32) | id.generation);
  }
};

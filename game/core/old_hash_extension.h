#pragma once

#include <cstdint>
#include <string_view>

namespace game {

/// Hash codes that the earlier version of the game put into its kill-record keys.
class OldHashExtension {
 public:
  /// The earlier version's hash of one of the known kill-record key texts; 0 for any other text.
  static int32_t GetOldHashCode(std::string_view text);
};

}  // namespace game

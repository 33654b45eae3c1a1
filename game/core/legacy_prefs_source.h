#pragma once

#include <functional>
#include <string>
#include <vector>

namespace game {

/// Delivers the progress an earlier version of the game kept in the platform's native
/// preferences. A phone port implements it over the native helper; the desktop has none.
class LegacyPrefsSource {
 public:
  using OnFetched =
      std::function<void(std::vector<std::string> keys, std::vector<std::string> values)>;

  virtual ~LegacyPrefsSource() = default;

  /// Fetches every legacy entry and calls `onFetched` once with keys and values as parallel
  /// arrays. The call may come later, but must be made on the game thread.
  virtual void FetchAllKeys(OnFetched onFetched) = 0;
};

}  // namespace game

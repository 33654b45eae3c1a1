#pragma once

#include <string>

namespace game {

/// One promoted app, as the promotion list names it.
struct MoreGamesData {
  std::string appName;
  std::string appleId;
  std::string googlePlayPackageName;
  std::string amazonPackageName;

  bool operator==(const MoreGamesData&) const = default;
};

}  // namespace game

#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/core/constants.h"

namespace game {
class VelPlayer;
}

namespace autopilot {

/// What happened in a session, counted as it happens: kills by creature kind, meals, drinks
/// and deaths with their cause. It only watches (events and the HUD meters), so the same
/// numbers come out whoever plays: a person, a script or the bot.
class SessionStats {
 public:
  SessionStats();
  ~SessionStats();
  SessionStats(const SessionStats&) = delete;
  SessionStats& operator=(const SessionStats&) = delete;

  /// Call after every runtime frame: follows the session's player as it is replaced.
  void AfterFrame();

  int kills() const;
  const std::map<game::Constants::EnemyType, int>& killsByKind() const { return kills_; }
  int meals() const { return meals_; }
  int drinks() const { return drinks_; }
  int deaths() const { return deaths_; }
  /// Why the cat last died: "thirst", "hunger", "wounds from <kind>" or "wounds"; "" before a
  /// death.
  const std::string& causeOfDeath() const { return causeOfDeath_; }
  /// Game time of the last death, or negative before one.
  double lastDeathTime() const { return lastDeathTime_; }

  /// A creature kind as a reader says it: "wolf", "fire wolf".
  static std::string KindName(game::Constants::EnemyType kind);

 private:
  void Follow(game::VelPlayer& player);
  void Unfollow();
  void OnDeath(game::VelPlayer& player);

  std::map<game::Constants::EnemyType, int> kills_;
  int meals_ = 0;
  int drinks_ = 0;
  int deaths_ = 0;
  std::string causeOfDeath_;
  double lastDeathTime_ = -1.0;

  engine::Subscription killSubscription_;
  engine::Ref<game::VelPlayer> followed_;
  engine::Subscription mealSubscription_;
  engine::Subscription deathSubscription_;
  bool wasDrinking_ = false;
  float waterAtDrinkStart_ = 0.f;
};

}  // namespace autopilot

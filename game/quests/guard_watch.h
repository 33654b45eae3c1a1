#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace engine {
class Behaviour;
}

namespace game {

class Enemy;

/// Counts the deaths of a group of guards and calls back once the last of them has died. Only a
/// death at the player's hands counts: a guard removed silently raises no death and keeps the
/// count where it is. The subscriptions are owned by the watching behaviour (dropped with it)
/// and the guards are held by handle, so either side may go first.
class GuardWatch {
 public:
  /// Subscribes to every guard that still exists; `onAllDead` runs on the last one's death.
  void Watch(engine::Behaviour& owner, const std::vector<engine::Ref<Enemy>>& guards,
             std::function<void()> onAllDead);
  /// Unsubscribes from every guard that still exists.
  void Stop();

  int32_t maxEnemiesCount() const { return maxEnemiesCount_; }
  int32_t deadEnemiesCount() const { return deadEnemiesCount_; }

 private:
  struct Watched {
    engine::Ref<Enemy> enemy;
    engine::Subscription subscription;
  };
  void OnDeath(Enemy& enemy);

  std::vector<Watched> watched_;
  std::function<void()> onAllDead_;
  int32_t maxEnemiesCount_ = 0;
  int32_t deadEnemiesCount_ = 0;
};

/// Removes each guard that still exists, with its minimap marker.
void RemoveGuards(const std::vector<engine::Ref<Enemy>>& guards);
/// Deactivates each guard that still exists.
void DeactivateGuards(const std::vector<engine::Ref<Enemy>>& guards);

}  // namespace game

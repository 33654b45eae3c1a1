/*
 * Tracks which guards of a group are still to die and runs a callback on the last death. Watch
 * fills a list of handles and subscriptions, OnDeath takes entries out as deaths arrive, and Stop
 * drops whatever is left. Two free helpers work on guard lists directly, outside any watch.
 */
#include "game/quests/guard_watch.h"

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/kits/map_item.h"
#include "game/creatures/enemy.h"

namespace game {

void GuardWatch::Watch(engine::Behaviour& owner, const std::vector<engine::Ref<Enemy>>& guards,
                       std::function<void()> onAllDead) {
  Stop();
  onAllDead_ = std::move(onAllDead);
  deadEnemiesCount_ = 0;
  for (const engine::Ref<Enemy>& guard : guards) {
    Enemy* enemy = guard.Get();
    if (!enemy) continue;
    Watched w;
    w.enemy = enemy;
    w.subscription = enemy->onDeath.Add([this](Enemy& dead) { OnDeath(dead); }, &owner);
    watched_.push_back(w);
  }
  // Guards already gone are left out, so three handles with one empty give a target of 2. With a
  // target of 0 the callback never runs, and the caller has to handle that case.
  maxEnemiesCount_ = static_cast<int32_t>(watched_.size());
}

void GuardWatch::Stop() {
  for (Watched& w : watched_) {
    if (Enemy* enemy = w.enemy.Get()) enemy->onDeath.Remove(w.subscription);
  }
  watched_.clear();
}

void GuardWatch::OnDeath(Enemy& enemy) {
  for (auto it = watched_.begin(); it != watched_.end(); ++it) {
    if (it->enemy.Get() != &enemy) continue;
    enemy.onDeath.Remove(it->subscription);
    watched_.erase(it);
    ++deadEnemiesCount_;
    if (deadEnemiesCount_ == maxEnemiesCount_ && onAllDead_) onAllDead_();
    return;
  }
}

void RemoveGuards(const std::vector<engine::Ref<Enemy>>& guards) {
  for (const engine::Ref<Enemy>& guard : guards) {
    Enemy* enemy = guard.Get();
    if (!enemy) continue;
    if (auto* marker = enemy->mapItem.Get()) marker->DestroyItem(false);
    engine::Destroy(enemy->gameObject());
  }
}

void DeactivateGuards(const std::vector<engine::Ref<Enemy>>& guards) {
  for (const engine::Ref<Enemy>& guard : guards) {
    if (Enemy* enemy = guard.Get()) enemy->gameObject().SetActive(false);
  }
}

}  // namespace game

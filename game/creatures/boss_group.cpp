/*
 * Answers for a boss group by looking the boss up again on every call, so nothing is cached that
 * could go stale.
 */
#include "game/creatures/boss_group.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/creatures/enemy_boss.h"

namespace game {

namespace {

const EnemyBoss* FirstBoss(const engine::GameObject& root) {
  // A boss on the root wins over one further down.
  if (const auto* boss = root.GetComponent<EnemyBoss>()) return boss;
  return root.GetComponentInChildren<EnemyBoss>(true);
}

}  // namespace

Constants::EnemyBossType BossGroup::GetBossType() const {
  const EnemyBoss* boss = FirstBoss(gameObject());
  return boss ? boss->bossType : Constants::kBossNone;
}

Constants::BossCategory BossGroup::GetCategory() const {
  const EnemyBoss* boss = FirstBoss(gameObject());
  if (!boss) {
    engine::Log::Error("BossGroup", "\"" + gameObject().name + "\" holds no boss");
    // A normal boss is the fallback, so callers that must tell "no boss" apart should ask
    // GetBossType.
    return Constants::kBossNormal;
  }
  return boss->bossCategory;
}

}  // namespace game

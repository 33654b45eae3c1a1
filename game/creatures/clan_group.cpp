/*
 * Looks the leader up on each call, trying the root before its children, and reports its clan
 * number.
 */
#include "game/creatures/clan_group.h"

#include "engine/core/game_object.h"
#include "game/creatures/enemy_clan_boss.h"

namespace game {

int32_t ClanGroup::GetClanNumber() const {
  const auto* leader = gameObject().GetComponent<EnemyClanBoss>();
  if (!leader) leader = gameObject().GetComponentInChildren<EnemyClanBoss>(true);
  return leader ? leader->enemyClanNumber : -1;
}

}  // namespace game

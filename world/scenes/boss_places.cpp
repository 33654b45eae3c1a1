/*
 * Places the layout's bosses and clan leaders in the scene, each under its own group root with a
 * ring of followers around it. The leading creature is built first, because the followers are
 * added only once it exists and a boss's guards take their kind from it. Boss and clan groups
 * share the same placing and ring helpers and differ in their components, templates and names.
 */
#include "world/scenes/boss_places.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/creatures/boss_group.h"
#include "game/creatures/clan_group.h"
#include "game/creatures/enemy.h"
#include "game/creatures/enemy_attack_notification.h"
#include "game/creatures/enemy_boss.h"
#include "game/creatures/enemy_clan_boss.h"
#include "world/scenes/game_play_scene.h"
#include "world/scenes/game_world.h"
#include "world/templates/creature_templates.h"

namespace world {
namespace {

using game::Constants;

constexpr float kFollowerRing = 9.f;  // world units from the boss or leader
constexpr float kDropAbove = 2.f;     // placement stands each creature on what is below

// Builds one creature and hangs it under `group`; null when the template yields none, which
// callers must check before using the result.
engine::GameObject* Place(engine::Scene& scene, const GameWorld& world, std::string_view path,
                          engine::Vector2 at, engine::Transform& group) {
  // Where the land dips below the water, the water level counts as ground, so the creature starts
  // above the surface and not on the bed.
  const float ground = std::max(world.landscape.Height(at.x, at.y), kWaterLevel);
  engine::GameObject* creature =
      BuildCreature(scene, path, {at.x, ground + kDropAbove, at.y}, true);
  if (creature) creature->transform().SetParent(&group);
  return creature;
}

// Spreads `count` followers evenly, the first towards +x: with four, i = 1 stands 9 units along
// the second axis, which is world z. The floor of 1 keeps a zero count from dividing by zero.
engine::Vector2 OnRing(engine::Vector2 centre, int i, int count) {
  const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(std::max(1, count));
  return {centre.x + kFollowerRing * std::cos(angle), centre.y + kFollowerRing * std::sin(angle)};
}

}  // namespace

void BuildBossPlaces(engine::Scene& scene, const GameWorld& world) {
  for (const WorldLayout::BossPlace& place : world.layout.bosses) {
    const bool super = place.category == Constants::kBossSuper;
    const std::string name = std::string(super ? "SuperBossGroup_" : "BossGroup_")
                                 .append(Constants::BossTypeName(place.type));
    engine::GameObject& group = scene.CreateObject(name);
    group.AddComponent<game::BossGroup>();
    engine::GameObject* boss = Place(scene, world, BossTemplatePath(place.type, place.category),
                                     place.position, group.transform());
    // Without a boss the group root stays, empty of creatures, and the next place is still built.
    if (!boss) continue;
    auto* component = boss->GetComponent<game::EnemyBoss>();
    component->myCompleteGroup = &group;
    // Guards are the ordinary creatures of the boss's own enemy type, so the boss template must
    // carry an Enemy component as well as EnemyBoss.
    const Constants::EnemyType guardKind = boss->GetComponent<game::Enemy>()->type;
    for (int i = 0; i < place.guards; ++i) {
      Place(scene, world, CreatureTemplatePath(guardKind), OnRing(place.position, i, place.guards),
            group.transform());
    }
  }
  for (const WorldLayout::ClanPlace& place : world.layout.clans) {
    engine::GameObject& group = scene.CreateObject("ClanGroup_" + std::to_string(place.number));
    group.AddComponent<game::ClanGroup>();
    group.AddComponent<game::EnemyAttackNotification>().message =
        "Clan " + std::to_string(place.number) + " is after you!";
    engine::GameObject* leader = Place(scene, world, ClanLeaderTemplatePath(place.number),
                                       place.position, group.transform());
    // As with bosses, no leader means no members; the root keeps its clan components.
    if (!leader) continue;
    leader->GetComponent<game::EnemyClanBoss>()->myCompleteGroup = &group;
    for (int i = 0; i < place.members; ++i) {
      Place(scene, world, CreatureTemplatePath(ClanMemberType(place.number)),
            OnRing(place.position, i, place.members), group.transform());
    }
  }
}

}  // namespace world

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/math/vector3.h"
#include "game/core/constants.h"
#include "world/scenes/scene_contract.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace world {

/// Template paths of the kinds the game's scene contract does not name.
namespace creature_templates {
inline constexpr std::string_view kElemental = "NormalEnemies/Enemy_Elemental";
inline constexpr std::string_view kBee = "NormalEnemies/Enemy_Bee";
inline constexpr std::string_view kSpider = "NormalEnemies/Enemy_Spider";
inline constexpr std::string_view kScorpion = "NormalEnemies/Enemy_Scorpion";
inline constexpr std::string_view kCerebus = "NormalEnemies/Enemy_Cerebus";
inline constexpr std::string_view kFireWolf = "NormalEnemies/Enemy_FireWolf";
inline constexpr std::string_view kPurpleWolf = "NormalEnemies/Enemy_PurpleWolf";
inline constexpr std::string_view kPhrynus = "NormalEnemies/Enemy_Phrynus";
inline constexpr std::string_view kFireDragon = "NormalEnemies/Enemy_FireDragon";
inline constexpr std::string_view kCat = "NormalEnemies/Enemy_Cat";
inline constexpr std::string_view kFireCat = "NormalEnemies/Enemy_FireCat";
inline constexpr std::string_view kIceCat = "NormalEnemies/Enemy_IceCat";
inline constexpr std::string_view kFireTiger = "NormalEnemies/Enemy_FireTiger";
inline constexpr std::string_view kBlackTiger = "NormalEnemies/Enemy_BlackTiger";
inline constexpr std::string_view kFlyingMonster = "NormalEnemies/Enemy_FlyingMonster";
inline constexpr std::string_view kRhinoBeetle = "NormalEnemies/Enemy_RhinoBeetle";
inline constexpr std::string_view kHorse = "NormalEnemies/Enemy_Horse";
/// A burst with a DestroyObject timer, for exploding creatures.
inline constexpr std::string_view kExplosionTemplate = "Effects/Explosion";
/// The burning ball ranged creatures hurl; tagged "SpecialEffect".
inline constexpr std::string_view kHurledFireTemplate = "Effects/HurledFire";
}  // namespace creature_templates

/// "Bosses/Boss_kBossBee", "Bosses/SuperBoss_kBossBee"...
std::string BossTemplatePath(game::Constants::EnemyBossType type,
                             game::Constants::BossCategory category);
/// "Clans/ClanLeader_1".."Clans/ClanLeader_4".
std::string ClanLeaderTemplatePath(int32_t clanNumber);
/// The template of a creature kind; empty for kEnemyNone.
std::string_view CreatureTemplatePath(game::Constants::EnemyType type);
/// The attackers an ambush chooses from, the flying one among them.
std::vector<std::string> AmbushTemplatePaths();
/// The kind that follows a clan's leader; kEnemyNone for a number outside 1..4.
game::Constants::EnemyType ClanMemberType(int32_t clanNumber);

/// Every creature template path, in registration order.
std::vector<std::string_view> CreatureTemplatePaths();

/// The creatures' animation states: idle, run, swim, attack and dead, each by a trigger.
engine::AnimatorController CreatureAnimatorController();

/// Registers every "NormalEnemies/..." template and the carcass layer; safe to call again.
void RegisterCreatureTemplates();

/// Builds the creature of `path` in `scene` at `position`, as the template would; null for an
/// unknown path. `handPlaced` makes it one that initialises itself and can be provoked.
engine::GameObject* BuildCreature(engine::Scene& scene, std::string_view path,
                                  engine::Vector3 position, bool handPlaced);

/// Registers the templates, points the scene's spawner's placement at the ground and fills its
/// lists.
void SetUpSpawner(engine::Scene& scene);

}  // namespace world

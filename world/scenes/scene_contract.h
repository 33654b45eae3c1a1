#pragma once

#include <string_view>

namespace world {

/// Tags the game's components test for. A scene object carries at most one.
namespace tags {
inline constexpr std::string_view kPlayer = "Player";
inline constexpr std::string_view kFamily = "Family";
inline constexpr std::string_view kTerrain = "Terrain";
inline constexpr std::string_view kWater = "Water";
inline constexpr std::string_view kEatEnemy = "EatEnemy";
inline constexpr std::string_view kSurpriseObject = "SurpriseObject";
inline constexpr std::string_view kSpecialEffect = "SpecialEffect";
inline constexpr std::string_view kEnemyGeneratorTrigger = "EnemyGeneratorTrigger";
inline constexpr std::string_view kAttackCheckCollider = "AttackCheckCollider";
inline constexpr std::string_view kBoundaryCollider = "BoundaryCollider";
inline constexpr std::string_view kRoof = "Roof";
inline constexpr std::string_view kMainCamera = "MainCamera";
}  // namespace tags

/// The game's own physics layers (8..31; 0..7 are the engine's, "Water" = 4 among them).
namespace layers {
inline constexpr int kWater = 4;
inline constexpr int kTerrain = 8;
inline constexpr int kPlayer = 9;
inline constexpr int kEnemy = 10;
inline constexpr int kFamily = 11;
inline constexpr int kOnlineEnemy = 12;
inline constexpr int kProps = 13;
inline constexpr int kEnemyDead = 14;  // carcasses: out of the creatures' and the bite's way
inline constexpr int kMagic = 15;      // thrown balls: pass through their thrower and family
}  // namespace layers

/// Names the game's layers in the engine's table and sets which of them never collide; safe to
/// call more than once.
void RegisterLayers();

}  // namespace world

/*
 * Turns enumerator values into their names through fixed tables, one for each enumeration. The
 * four public functions differ only in the table they pass to NameAt, which does the range check.
 * The returned views point at string literals, so they stay valid for the whole run and need no
 * copy.
 */
#include "game/core/constants.h"

#include <cstddef>

namespace game {
namespace {

// Indexed by enumerator value; each table lists every value of its enumeration in order.
constexpr std::array<std::string_view, 10> kBossTypeNames = {
    "kBossNone",        "kBossSpider",   "kBossPlantMonster", "kBossBee",        "kBossDragonFly",
    "kBossRhinoBeetle", "kBossScorpion", "kBossAnt",          "kEnemyButterFly", "kBossEagle"};

// The position is the value, so a new enumerator must be inserted at the same place here. Too many
// names for the stated size fail to compile, but too few leave empty names at the end without an
// error.
constexpr std::array<std::string_view, 28> kEnemyTypeNames = {
    "kEnemyNone",       "kEnemyFish",          "kEnemyRabbit",      "kEnemyFawn",
    "kEnemyCougar",     "kEnemyBear",          "kEnemyStag",        "kEnemyElemental",
    "kEnemyBee",        "kEnemySpider",        "kEnemyScorpion",    "kEnemyCerebus",
    "kEnemyFireWolf",   "kEnemyPurpleWolf",    "kEnemyEagle",       "kEnemyWolf",
    "kEnemyPhrynus",    "kEnemyFireDragon",    "kEnemyCat",         "kEnemyFireCat",
    "kEnemyIceCat",     "kEnemyGoat",          "kEnemyBuffalo",     "kEnemyFireTiger",
    "kEnemyBlackTiger", "kEnemyFlyingMonster", "kEnemyRhinoBeetle", "kEnemyHorse"};

constexpr std::array<std::string_view, 5> kGameStateNames = {
    "kGameStateNotStarted", "kGameStateStarted", "kGameStatePaused", "kGameStateEnded",
    "kGameStateWaiting"};

constexpr std::array<std::string_view, 9> kPlayerStateNames = {
    "kPlayerIdle",      "kPlayerWalking",      "kPlayerRunning",
    "kPlayerJumpingUp", "kPlayerJumpingDown",  "kPlayerJumping",
    "kPlayerAttacking", "kPlayerTakingDamage", "kPlayerDead"};

// N comes from the table, so the bound follows its size. For the 28 enemy names, 27 gives
// "kEnemyHorse", while 28 and -1 give an empty view.
template <std::size_t N>
std::string_view NameAt(const std::array<std::string_view, N>& names, int32_t value) {
  if (value < 0 || static_cast<std::size_t>(value) >= N) return {};
  return names[static_cast<std::size_t>(value)];
}

}  // namespace

std::string_view Constants::BossTypeName(EnemyBossType type) {
  return NameAt(kBossTypeNames, type);
}

std::string_view Constants::EnemyTypeName(EnemyType type) { return NameAt(kEnemyTypeNames, type); }

std::string_view Constants::GameStateName(GameState state) {
  return NameAt(kGameStateNames, state);
}

std::string_view Constants::PlayerStateName(PlayerState state) {
  return NameAt(kPlayerStateNames, state);
}

}  // namespace game

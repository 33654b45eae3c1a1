/*
 * Translates a fixed set of key texts into stored 32-bit hash numbers by searching a constant
 * table from front to back. Nothing is computed: the numbers are plain data, so a text outside the
 * table cannot be hashed and gives 0.
 */
#include "game/core/old_hash_extension.h"

#include <array>
#include <utility>

namespace game {
namespace {

// As the earlier version saved them. The super boss kBossPlantMonster has no entry: its legacy
// key ends in "0".
constexpr std::array<std::pair<std::string_view, int32_t>, 19> kOldHashCodes = {{
    {"BKDLKas2oepweqwe@@!#@!#_kBossSpider", 224824609},
    {"BKDLKas2oepweqwe@@!#@!#_kBossPlantMonster", 2072551467},
    {"BKDLKas2oepweqwe@@!#@!#_kBossBee", 663605190},
    {"BKDLKas2oepweqwe@@!#@!#_kBossDragonFly", -281409116},
    {"BKDLKas2oepweqwe@@!#@!#_kBossRhinoBeetle", -764827773},
    {"BKDLKas2oepweqwe@@!#@!#_kBossScorpion", -1454502009},
    {"BKDLKas2oepweqwe@@!#@!#_kBossAnt", 663604523},
    {"BKDLKas2oepweqwe@@!#@!#_kEnemyButterFly", 1640971418},
    {"BKDLKas2oepweqwe@@!#@!#_kBossEagle", 2072084552},
    {"SBKDLKao2pe12op21pwqoeqqWEQWOpoppo_kBossSpider", 983177152},
    {"SBKDLKao2pe12op21pwqoeqqWEQWOpoppo_kBossBee", 1910268295},
    {"SBKDLKao2pe12op21pwqoeqqWEQWOpoppo_kBossDragonFly", 271222437},
    {"SBKDLKao2pe12op21pwqoeqqWEQWOpoppo_kBossRhinoBeetle", 2033117252},
    {"SBKDLKao2pe12op21pwqoeqqWEQWOpoppo_kBossScorpion", 1472818790},
    {"SBKDLKao2pe12op21pwqoeqqWEQWOpoppo_kBossAnt", 1910267628},
    {"SBKDLKao2pe12op21pwqoeqqWEQWOpoppo_kEnemyButterFly", 1592680377},
    {"SBKDLKao2pe12op21pwqoeqqWEQWOpoppo_kBossEagle", 1819452873},
    {"ECLdklasdklakalsdklasdkasldkl", 1168529319},
    {"fDDLKSalsdalsk", -1286313715},
}};

}  // namespace

int32_t OldHashExtension::GetOldHashCode(std::string_view text) {
  for (const auto& [key, hash] : kOldHashCodes) {
    // The whole text must match exactly, including upper and lower case. Several of the stored
    // numbers are negative, so the sign is part of the result.
    if (key == text) return hash;
  }
  // No entry holds 0, so this value cannot be confused with a stored hash and callers can test for
  // it.
  return 0;
}

}  // namespace game

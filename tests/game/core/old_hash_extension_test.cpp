/*
 * Checks that GetOldHashCode returns an exact signed 32-bit value for six known texts and 0 for
 * texts outside that set.
 */
#include "game/core/old_hash_extension.h"

#include <gtest/gtest.h>

#include <string>

namespace game {
namespace {

TEST(OldHashExtensionTest, KnownKeyTexts) {
  struct Case {
    std::string text;
    int32_t hash;
  };
  const Case cases[] = {
      {"BKDLKas2oepweqwe@@!#@!#_kBossSpider", 224824609},
      {"BKDLKas2oepweqwe@@!#@!#_kBossDragonFly", -281409116},
      {"BKDLKas2oepweqwe@@!#@!#_kEnemyButterFly", 1640971418},
      {"SBKDLKao2pe12op21pwqoeqqWEQWOpoppo_kBossEagle", 1819452873},
      {"ECLdklasdklakalsdklasdkasldkl", 1168529319},
      {"fDDLKSalsdalsk", -1286313715},
  };
  // The text is printed on a mismatch because the loop would otherwise not say which row failed.
  for (const Case& c : cases) EXPECT_EQ(OldHashExtension::GetOldHashCode(c.text), c.hash) << c.text;
}

TEST(OldHashExtensionTest, AnyOtherTextIsZero) {
  // A near miss must count as unknown: one trailing space after a known text already gives 0.
  const std::string others[] = {
      "SBKDLKao2pe12op21pwqoeqqWEQWOpoppo_kBossPlantMonster",  // never had an entry
      "BKDLKas2oepweqwe@@!#@!#_kBossNone",
      "bkdlkas2oepweqwe@@!#@!#_kbossspider",  // case matters
      "BKDLKas2oepweqwe@@!#@!#_kBossSpider ",
      "",
  };
  for (const std::string& text : others) EXPECT_EQ(OldHashExtension::GetOldHashCode(text), 0);
}

}  // namespace
}  // namespace game

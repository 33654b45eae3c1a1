/*
 * Pins the numbers, texts and tuning factors of the game's enumerations against literals, so that
 * inserting, reordering or renaming an entry fails here. Both numbers and boss names end up in
 * saved keys, where a changed one would no longer find the player's record. The names are
 * therefore written out and not derived from the enumerators.
 */
#include "game/core/constants.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "game/core/game_mode_type.h"
#include "game/core/magic_type.h"
#include "game/core/quest_item_types.h"

namespace game {
namespace {

TEST(ConstantsTest, BossTypesIterateZeroToNineInOrder) {
  const auto types = Constants::AllBossTypes();
  // Stops the test on a wrong size, because the loop below indexes ten entries.
  ASSERT_EQ(types.size(), 10u);
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(types[static_cast<std::size_t>(i)], i);
}

TEST(ConstantsTest, BossTypeNamesAreTheSavedTexts) {
  // The position is the enumeration value. Entry 8 has a different prefix from its neighbours and
  // must keep it, since kill records are stored under a key that ends in this text.
  const std::string names[] = {
      "kBossNone",        "kBossSpider",   "kBossPlantMonster", "kBossBee",        "kBossDragonFly",
      "kBossRhinoBeetle", "kBossScorpion", "kBossAnt",          "kEnemyButterFly", "kBossEagle"};
  for (Constants::EnemyBossType type : Constants::AllBossTypes()) {
    EXPECT_EQ(Constants::BossTypeName(type), names[type]) << "value " << type;
  }
  EXPECT_EQ(Constants::BossTypeName(Constants::kBossBee), "kBossBee");
  EXPECT_EQ(Constants::BossTypeName(Constants::kEnemyButterFly), "kEnemyButterFly");
}

TEST(ConstantsTest, NamesOutsideAnEnumerationAreEmpty) {
  // Values just past either end must give an empty name and not read beyond the names. Casting
  // them is well defined because the enumeration has a fixed underlying type.
  EXPECT_EQ(Constants::BossTypeName(static_cast<Constants::EnemyBossType>(10)), "");
  EXPECT_EQ(Constants::BossTypeName(static_cast<Constants::EnemyBossType>(-1)), "");
  EXPECT_EQ(Constants::EnemyTypeName(static_cast<Constants::EnemyType>(28)), "");
}

TEST(ConstantsTest, StateDumpNames) {
  // Holds views, so the name functions have to return text that outlives the call.
  struct Case {
    std::string_view actual;
    std::string_view expected;
  };
  const Case cases[] = {
      {Constants::EnemyTypeName(Constants::kEnemyNone), "kEnemyNone"},
      {Constants::EnemyTypeName(Constants::kEnemyBear), "kEnemyBear"},
      {Constants::EnemyTypeName(Constants::kEnemyEagle), "kEnemyEagle"},
      {Constants::EnemyTypeName(Constants::kEnemyHorse), "kEnemyHorse"},
      {Constants::GameStateName(Constants::kGameStateStarted), "kGameStateStarted"},
      {Constants::GameStateName(Constants::kGameStateWaiting), "kGameStateWaiting"},
      {Constants::PlayerStateName(Constants::kPlayerIdle), "kPlayerIdle"},
      {Constants::PlayerStateName(Constants::kPlayerTakingDamage), "kPlayerTakingDamage"},
      {Constants::PlayerStateName(Constants::kPlayerDead), "kPlayerDead"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(ConstantsTest, SavedEnumerationValues) {
  // Checked by the compiler: another width or signedness stops the build before any test runs.
  static_assert(std::is_same_v<std::underlying_type_t<Constants::EnemyBossType>, int32_t>);
  static_assert(std::is_same_v<std::underlying_type_t<ChestType>, int32_t>);
  // The numbers are spelled out because the enumerators alone would compile just as well after
  // being renumbered.
  EXPECT_EQ(Constants::kEnemeyChangingForcedDirection, 6);
  EXPECT_EQ(Constants::kEnemyRhinoBeetle, 26);
  EXPECT_EQ(Constants::kExtraCount, 5);
  EXPECT_EQ(Constants::kFamilyMemberFollow, 7);
  EXPECT_EQ(static_cast<int32_t>(GameModeType::kOffline), 1);
  EXPECT_EQ(static_cast<int32_t>(MagicType::kInvincibility), 3);
  EXPECT_EQ(static_cast<int32_t>(ChestType::kWood), 2);
  EXPECT_EQ(static_cast<int32_t>(GemType::kPink), 2);
  EXPECT_EQ(static_cast<int32_t>(KeyType::kSilver), 1);
  EXPECT_EQ(static_cast<int32_t>(OtherMagicItemType::kFeatherGreen), 3);
}

TEST(ConstantsTest, CreatureTuning) {
  EXPECT_TRUE(Constants::canAttack);
  EXPECT_FLOAT_EQ(Constants::damageMult, 0.5f);
  EXPECT_FLOAT_EQ(Constants::healthMult, 0.5f);
}

}  // namespace
}  // namespace game

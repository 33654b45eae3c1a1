// Boss and super-boss defeats, written by the boss's death and read back by the next start.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/prefs/preference_store.h"
#include "engine/prefs/sqlite_store.h"
#include "game/core/constants.h"
#include "game/core/controller.h"
#include "game/creatures/enemy.h"
#include "game/creatures/enemy_boss.h"
#include "tests/support/harness.h"
#include "tests/support/temp_dir.h"

namespace {

using game::Constants;
using game::Controller;

// Keeps the records in a database file, so that a test can close and reopen the store to stand for
// a restart. Each test opens the store itself.
class BossRecordsTest : public ::testing::Test {
 protected:
  void OpenStore() {
    store = engine::SqlitePreferenceStore::Open(dir.path() / "prefs.db");
    engine::SetActivePreferenceStore(store.get());
  }
  void CloseStore() {
    // The active store is a plain pointer, so it is cleared before the object it points to is
    // destroyed.
    engine::SetActivePreferenceStore(nullptr);
    store.reset();
  }
  void TearDown() override { CloseStore(); }

  /// A boss in its own group, as a boss place builds one.
  game::EnemyBoss& Boss(Constants::EnemyBossType type, Constants::BossCategory category) {
    engine::GameObject& group = harness.scene().CreateObject("Group");
    engine::GameObject& body = harness.scene().CreateObject("Boss", &group.transform());
    body.AddComponent<game::Enemy>();
    auto& boss = body.AddComponent<game::EnemyBoss>();
    boss.bossType = type;
    boss.bossCategory = category;
    // CheckIfKilled hides this whole group and not just the body, so each boss needs a group of
    // its own.
    boss.myCompleteGroup = &group;
    return boss;
  }

  testing_support::Harness harness;
  engine::test::TempDir dir;
  std::unique_ptr<engine::SqlitePreferenceStore> store;
};

TEST_F(BossRecordsTest, EachKindAndCategoryIsRecordedAloneAndOutlivesTheStore) {
  for (Constants::EnemyBossType type : Constants::AllBossTypes()) {
    if (type == Constants::kBossNone) continue;
    for (Constants::BossCategory category : {Constants::kBossNormal, Constants::kBossSuper}) {
      SCOPED_TRACE(std::string(Constants::BossTypeName(type)) +
                   (category == Constants::kBossSuper ? " super" : " normal"));
      // Each round starts without records. The store is closed before its directory is removed,
      // and opening it again creates a new file.
      CloseStore();
      std::filesystem::remove_all(dir.path());
      OpenStore();
      EXPECT_TRUE(Boss(type, category).RecordDefeat());
      // A second, newly built boss is refused, so the answer comes from the stored record and not
      // from a flag on the first object.
      EXPECT_FALSE(Boss(type, category).RecordDefeat());  // already on record
      // Reopening makes the checks below read what reached the file.
      CloseStore();
      OpenStore();
      for (Constants::EnemyBossType other : Constants::AllBossTypes()) {
        // For each kind, exactly one of the two questions may be answered yes, and only for the
        // kind and category just beaten.
        const bool same = other == type;
        EXPECT_EQ(Controller::IsBossKilled(other), same && category == Constants::kBossNormal)
            << Constants::BossTypeName(other);
        EXPECT_EQ(Controller::IsSuperBossKilled(other), same && category == Constants::kBossSuper)
            << Constants::BossTypeName(other);
      }
      // The next start: the beaten one hides its group, its other form stands.
      game::EnemyBoss& again = Boss(type, category);
      game::EnemyBoss& otherForm = Boss(
          type, category == Constants::kBossSuper ? Constants::kBossNormal : Constants::kBossSuper);
      again.CheckIfKilled();
      otherForm.CheckIfKilled();
      EXPECT_FALSE(again.myCompleteGroup->activeSelf());
      EXPECT_TRUE(otherForm.myCompleteGroup->activeSelf());
    }
  }
}

TEST_F(BossRecordsTest, TheLastKindAnswersThatAllAreDefeatedAndTheIgnoredOnesAreNotNeeded) {
  OpenStore();
  for (Constants::EnemyBossType type : Constants::AllBossTypes()) {
    // Besides the value for no boss, this leaves out the eagle, which is kept for last, and two
    // kinds that do not count towards the full set.
    if (type == Constants::kBossNone || type == Constants::kBossRhinoBeetle ||
        type == Constants::kEnemyButterFly || type == Constants::kBossEagle) {
      continue;
    }
    EXPECT_FALSE(Controller::KillBoss(type)) << Constants::BossTypeName(type);
  }
  // The eagle completes the set although the rhino beetle and the butterfly were never recorded.
  // Super bosses are counted apart and remain undefeated.
  EXPECT_TRUE(Controller::KillBoss(Constants::kBossEagle));
  EXPECT_FALSE(Controller::AreAllSuperBossesDefeated());
  Controller::ResetAllBosses();
  EXPECT_FALSE(Controller::AreAllBossesDefeated());
  EXPECT_FALSE(Controller::KillBoss(Constants::kBossNone));  // not a boss: nothing written
  EXPECT_FALSE(Controller::IsBossKilled(Constants::kBossNone));
}

}  // namespace

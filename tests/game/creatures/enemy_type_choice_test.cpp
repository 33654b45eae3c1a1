/*
 * Checks the weighted choice of an enemy kind by drawing many times and comparing the share of
 * each kind with its maxCount over the total of its list. The tests fill the generator's lists
 * directly. Frequencies reseeds the runtime's random source before each draw, so the shares do not
 * depend on what ran earlier.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/math/random.h"
#include "game/core/constants.h"
#include "game/creatures/enemy_generator.h"
#include "tests/support/harness.h"

namespace {

using game::Constants;
using game::EnemyData;

EnemyData Kind(std::string_view path, int maxCount,
               Constants::EnemyType type = Constants::kEnemyNone) {
  return EnemyData{engine::Template{std::string(path)}, maxCount, type};
}

// Kind choice alone: no pool needed, the kinds are given.
class EnemyTypeChoiceTest : public ::testing::Test {
 protected:
  // A type that was not drawn has no entry. Reading it with operator[] gives 0 but also adds the
  // entry, so a count() check has to come before such a read of the same type.
  std::map<Constants::EnemyType, double> Frequencies(Constants::EnemyType old, int draws = 4000) {
    std::map<Constants::EnemyType, double> f;
    for (int seed = 0; seed < draws; ++seed) {
      engine::Runtime::Get().random().Seed(static_cast<uint64_t>(seed) * 7919u + 1u);
      f[generator.GetEnemyTypeToAdd(old)] += 1.0 / draws;
    }
    return f;
  }
  testing_support::Harness harness;
  game::EnemyGenerator& generator =
      harness.scene().CreateObject("Spawner").AddComponent<game::EnemyGenerator>();
};

TEST_F(EnemyTypeChoiceTest, FrequenciesFollowTheWeightsOfTheWalkedListAlone) {
  generator.enemiesData = {Kind("a", 1, Constants::kEnemyWolf),
                           Kind("b", 3, Constants::kEnemyFawn)};
  generator.caveEnemiesData = {Kind("c", 2, Constants::kEnemyBear)};
  auto f = Frequencies(Constants::kEnemyNone);
  // Weights 1 and 3 make 1/4 and 3/4. Over 4000 draws the standard deviation is about 0.007, so
  // 0.03 leaves some four deviations of room.
  EXPECT_NEAR(f[Constants::kEnemyWolf], 0.25, 0.03);
  EXPECT_NEAR(f[Constants::kEnemyFawn], 0.75, 0.03);
  EXPECT_EQ(f.count(Constants::kEnemyNone), 0u);  // the cave budget no longer wastes draws

  // Excluding fawns: three tries at 1/4 each to find a wolf.
  f = Frequencies(Constants::kEnemyFawn);
  // All three tries hit a fawn with chance (3/4)^3 = 27/64, which gives kEnemyNone; the remaining
  // 37/64 find the wolf.
  EXPECT_NEAR(f[Constants::kEnemyWolf], 37.0 / 64.0, 0.03);
  EXPECT_NEAR(f[Constants::kEnemyNone], 27.0 / 64.0, 0.03);
  EXPECT_EQ(f.count(Constants::kEnemyFawn), 0u);

  generator.IsInCave(true);
  EXPECT_NEAR(Frequencies(Constants::kEnemyNone, 200)[Constants::kEnemyBear], 1.0, 1e-9);
}

TEST_F(EnemyTypeChoiceTest, ASingleKindOfWeightOneIsAlwaysChosenAndNoWeightChoosesNothing) {
  generator.enemiesData = {Kind("a", 1, Constants::kEnemyRabbit)};
  EXPECT_NEAR(Frequencies(Constants::kEnemyNone, 200)[Constants::kEnemyRabbit], 1.0, 1e-9);
  // Both lists have a total weight of zero, one for want of entries and one because its only entry
  // weighs 0.
  for (const auto& list : {std::vector<EnemyData>{}, std::vector<EnemyData>{Kind("z", 0)}}) {
    generator.enemiesData = list;
    EXPECT_EQ(generator.GetEnemyTypeToAdd(Constants::kEnemyNone), Constants::kEnemyNone);
    EXPECT_EQ(generator.GetEnemyToAdd(), nullptr);
  }
}

}  // namespace

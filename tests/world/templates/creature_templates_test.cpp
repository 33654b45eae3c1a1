/*
 * Builds creatures and effects from their registered templates and compares the resulting
 * components with a table of expected traits. The fixture registers the creature templates before
 * each test and clears the registry afterwards. The table is first matched against the registered
 * paths, so the tests that loop over it reach every registered kind. Other tests cover spawn
 * lists, effects, and bosses and clan leaders, the last two built directly into the harness scene.
 */
#include "world/templates/creature_templates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "game/core/constants.h"
#include "game/core/scene_contract.h"
#include "game/creatures/enemy.h"
#include "game/creatures/enemy_generator.h"
#include "tests/support/harness.h"
#include "world/meshes/creature_models.h"
#include "world/meshes/posed_models.h"
#include "world/meshes/procedural_meshes.h"
#include "world/templates/magic_templates.h"
#include "world/templates/spawn_lists.h"

namespace {

using game::Constants;

// One row of expectations for a creature, found by its template path.
struct Case {
  std::string_view path;
  Constants::EnemyType type;
  // Stands for three things at once: the creature can attack, its damage is above zero, and it may
  // appear in the cave spawn list.
  bool attacks;
  // A flier must also have a flying height above its normal one and a model with a left wing.
  bool flies;
};

// A new creature template needs a row here, or the coverage test fails. For example, the eagle's
// row with true, true demands canAttack, a positive damageValue, canFly and a wing part, while the
// rabbit's false, false demands that damageValue is not positive.
constexpr Case kCases[] = {
    {game::templates::kRabbit, Constants::kEnemyRabbit, false, false},
    {game::templates::kFawn, Constants::kEnemyFawn, false, false},
    {game::templates::kWolf, Constants::kEnemyWolf, true, false},
    {game::templates::kBear, Constants::kEnemyBear, true, false},
    {game::templates::kFish, Constants::kEnemyFish, false, false},
    {game::templates::kStag, Constants::kEnemyStag, false, false},
    {game::templates::kCougar, Constants::kEnemyCougar, true, false},
    {game::templates::kGoat, Constants::kEnemyGoat, false, false},
    {game::templates::kBuffalo, Constants::kEnemyBuffalo, true, false},
    {game::templates::kEagle, Constants::kEnemyEagle, true, true},
    {world::creature_templates::kElemental, Constants::kEnemyElemental, true, false},
    {world::creature_templates::kBee, Constants::kEnemyBee, true, true},
    {world::creature_templates::kSpider, Constants::kEnemySpider, true, false},
    {world::creature_templates::kScorpion, Constants::kEnemyScorpion, true, false},
    {world::creature_templates::kCerebus, Constants::kEnemyCerebus, true, false},
    {world::creature_templates::kFireWolf, Constants::kEnemyFireWolf, true, false},
    {world::creature_templates::kPurpleWolf, Constants::kEnemyPurpleWolf, true, false},
    {world::creature_templates::kPhrynus, Constants::kEnemyPhrynus, true, false},
    {world::creature_templates::kFireDragon, Constants::kEnemyFireDragon, true, true},
    {world::creature_templates::kCat, Constants::kEnemyCat, true, false},
    {world::creature_templates::kFireCat, Constants::kEnemyFireCat, true, false},
    {world::creature_templates::kIceCat, Constants::kEnemyIceCat, true, false},
    {world::creature_templates::kFireTiger, Constants::kEnemyFireTiger, true, false},
    {world::creature_templates::kBlackTiger, Constants::kEnemyBlackTiger, true, false},
    {world::creature_templates::kFlyingMonster, Constants::kEnemyFlyingMonster, true, true},
    {world::creature_templates::kRhinoBeetle, Constants::kEnemyRhinoBeetle, true, false},
    {world::creature_templates::kHorse, Constants::kEnemyHorse, false, false},
};

// Registers the creature templates afresh for each test. Tests that need other templates add them
// in their own body, and the teardown clears those as well.
class CreatureTemplatesTest : public ::testing::Test {
 protected:
  void SetUp() override { world::RegisterCreatureTemplates(); }
  void TearDown() override { engine::Templates::Clear(); }

  testing_support::Harness harness;
};

// The paths are compared as sorted vectors and not as sets, so a path listed twice in either place
// makes the lengths differ and fails, just as a missing one does.
TEST_F(CreatureTemplatesTest, EveryKindIsCoveredOnceAndEveryTypeIsItsOwn) {
  std::vector<std::string_view> registered = world::CreatureTemplatePaths();
  std::vector<std::string_view> covered;
  std::vector<Constants::EnemyType> types;
  for (const Case& c : kCases) {
    covered.push_back(c.path);
    types.push_back(c.type);
  }
  std::sort(registered.begin(), registered.end());
  std::sort(covered.begin(), covered.end());
  EXPECT_EQ(registered, covered);
  std::sort(types.begin(), types.end());
  // adjacent_find sees only neighbours that are equal, so it proves the types unique only because
  // they were sorted on the line before.
  EXPECT_EQ(std::adjacent_find(types.begin(), types.end()), types.end());
}

TEST_F(CreatureTemplatesTest, EveryTemplateBuildsAFightableCreatureWithADrawableModel) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.path));
    engine::GameObject* root = engine::Instantiate({std::string(c.path)});
    ASSERT_NE(root, nullptr);
    auto* enemy = root->GetComponent<game::Enemy>();
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->type, c.type);
    EXPECT_GT(enemy->maxHealth, 0);
    EXPECT_GT(enemy->speed, 0);
    EXPECT_EQ(enemy->canAttack, c.attacks);
    // Compares two truth values, so it fails both for a hunter that does no damage and for a
    // harmless animal that does some.
    EXPECT_EQ(enemy->damageValue > 0, c.attacks);
    EXPECT_EQ(enemy->canFly, c.flies);
    if (c.flies) {
      EXPECT_GT(enemy->flyingModelYPos, enemy->normalModelYPos);
    }

    // The model is an object apart from the root, and the renderer is looked up on the model. A
    // creature without one stops the test here, before it is dereferenced.
    ASSERT_TRUE(enemy->model);
    auto* renderer = enemy->model->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    // Drawn part by part when animated, and as one mesh otherwise.
    const world::PosedModel* posed = world::PosedModels::Find(renderer->meshId());
    ASSERT_NE(posed, nullptr) << renderer->meshId();
    // Birds fly; so does anything else with wings.
    if (posed->rig == world::Rig::kBird) {
      EXPECT_TRUE(c.flies);
    }
    if (c.flies) {
      // Index zero is a valid part, hence at least zero and not above it.
      EXPECT_GE(posed->Find(world::PartRole::kWingLeft), 0);
    }
    // The same mesh id must also lead to the single mesh, which is what gets drawn when the
    // creature is not animated.
    EXPECT_NE(world::ProceduralMeshes::Find(renderer->meshId()), nullptr);
  }
}

TEST_F(CreatureTemplatesTest, TheBigKindsOutweighAndOutlastTheSmallOnes) {
  auto build = [&](std::string_view path) {
    return engine::Instantiate({std::string(path)})->GetComponent<game::Enemy>();
  };
  game::Enemy* buffalo = build(game::templates::kBuffalo);
  game::Enemy* stag = build(game::templates::kStag);
  game::Enemy* goat = build(game::templates::kGoat);
  game::Enemy* eagle = build(game::templates::kEagle);
  // Together the three comparisons order all four: buffalo, stag, goat, eagle, from most health to
  // least. Only the order is fixed, so the values can be tuned freely within it.
  EXPECT_GT(buffalo->maxHealth, stag->maxHealth);
  EXPECT_GT(stag->maxHealth, goat->maxHealth);
  EXPECT_GT(goat->maxHealth, eagle->maxHealth);
  // The stag is the one prey that outruns the others.
  EXPECT_GT(stag->speed, goat->speed);
  EXPECT_GT(stag->speed, buffalo->speed);
}

TEST_F(CreatureTemplatesTest, SpawnListsDrawEveryKindFromKnownTemplates) {
  auto& generator = harness.scene().CreateObject("Spawner").AddComponent<game::EnemyGenerator>();
  // Fills both the open and the cave list of the generator, which starts out on a bare object in
  // the harness scene.
  world::FillSpawnLists(generator);
  const std::vector<std::string_view> known = world::CreatureTemplatePaths();
  // Applied to both lists. A path that matches no registered template would leave an entry that
  // can never be spawned, so each must be among the known ones.
  auto check = [&](const std::vector<game::EnemyData>& list) {
    for (const game::EnemyData& data : list) {
      SCOPED_TRACE(data.enemyTemplate.path);
      EXPECT_NE(std::find(known.begin(), known.end(), data.enemyTemplate.path), known.end());
      EXPECT_GT(data.maxCount, 0);
    }
  };
  check(generator.enemiesData);
  check(generator.caveEnemiesData);
  // Every kind turns up in the open; the cave holds only hunters.
  for (const Case& c : kCases) {
    // At least one entry per kind is enough; a kind may be listed more than once.
    EXPECT_TRUE(
        std::any_of(generator.enemiesData.begin(), generator.enemiesData.end(),
                    [&](const game::EnemyData& d) { return d.enemyTemplate.path == c.path; }))
        << c.path;
  }
  for (const game::EnemyData& data : generator.caveEnemiesData) {
    const auto it = std::find_if(std::begin(kCases), std::end(kCases),
                                 [&](const Case& c) { return c.path == data.enemyTemplate.path; });
    // Must stop the test on a miss, since the next line dereferences the iterator and the end of
    // the array holds no row.
    ASSERT_NE(it, std::end(kCases));
    EXPECT_TRUE(it->attacks) << data.enemyTemplate.path;
  }
}

TEST_F(CreatureTemplatesTest, TheCreaturesEffectsAreDrawnAndHeardAndTheHurledOneHurts) {
  // Adds to the creature templates that SetUp has already registered.
  world::RegisterMagicTemplates();
  // Hides the outer Case within this test; effects have other traits to check than creatures.
  struct Case {
    std::string_view path;
    std::string_view clip;  // empty: silent in flight
    bool hurts;
  };
  const Case cases[] = {{world::creature_templates::kExplosionTemplate, "Explosion", false},
                        {world::creature_templates::kHurledFireTemplate, "", true},
                        {game::templates::kElectricityPropeller, "Lightning_Crack", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path));
    // Placed well away from the origin so that the distance check below can tell the two apart: a
    // particle left at the origin would be about 7.35 units from (5, 2, 5), far over the limit of
    // 2.
    engine::GameObject* effect =
        engine::Instantiate({std::string(c.path)}, {5.f, 2.f, 5.f}, engine::Quaternion::identity);
    ASSERT_NE(effect, nullptr);
    // Gives the particle system a few updates to emit in before its particles are counted.
    harness.Step(3);
    auto* particles = effect->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(particles, nullptr);
    // Has to be an assertion that stops the test, because front() on an empty list is undefined.
    ASSERT_GT(particles->particleCount(), 0);
    // Made where the effect stands, not where its template was built.
    EXPECT_LT(engine::Vector3::Distance(particles->particles().front().position, {5.f, 2.f, 5.f}),
              2.f);
    auto* sound = effect->GetComponent<engine::AudioSource>();
    // A silent effect must have no audio source at all; one with a missing clip would fail too.
    if (c.clip.empty()) {
      EXPECT_EQ(sound, nullptr);
    } else {
      ASSERT_NE(sound, nullptr);
      ASSERT_TRUE(sound->clip);
      EXPECT_EQ(sound->clip->name(), c.clip);
      EXPECT_TRUE(sound->isPlaying());
    }
    // Checks both ways: the effect that hurts must carry the tag, and the harmless ones must not.
    EXPECT_EQ(effect->tag == game::tags::kSpecialEffect, c.hurts);
  }
}

TEST_F(CreatureTemplatesTest, BossesWearTheirOwnMarksAndOtherGrownCreaturesTheirKinds) {
  for (Constants::EnemyBossType type : Constants::AllBossTypes()) {
    // The list of boss types includes the value for no boss, which has no look of its own to
    // compare.
    if (type == Constants::kBossNone) continue;
    for (Constants::BossCategory category : {Constants::kBossNormal, Constants::kBossSuper}) {
      const std::string path = world::BossTemplatePath(type, category);
      SCOPED_TRACE(path);
      engine::GameObject* root = world::BuildCreature(harness.scene(), path, {}, false);
      ASSERT_NE(root, nullptr);
      auto* renderer =
          root->GetComponent<game::Enemy>()->model->GetComponent<engine::MeshRenderer>();
      // The expected mesh is looked up by type alone, so the normal and the super boss of one type
      // must share it.
      EXPECT_EQ(renderer->meshId(), world::CreatureModels::FindBoss(type)->meshId);
      EXPECT_NE(world::ProceduralMeshes::Find(renderer->meshId()), nullptr);
    }
  }
  // A clan leader is grown but no boss: its kind's own look.
  engine::GameObject* leader =
      world::BuildCreature(harness.scene(), world::ClanLeaderTemplatePath(1), {}, false);
  ASSERT_NE(leader, nullptr);
  const std::string& leaderMesh =
      leader->GetComponent<game::Enemy>()->model->GetComponent<engine::MeshRenderer>()->meshId();
  // rfind with position 0 can match only at the very start, so this is a test for a prefix: an id
  // beginning with "Boss" gives 0 and fails, and any other gives npos.
  EXPECT_EQ(leaderMesh.rfind("Boss", 0), std::string::npos) << leaderMesh;
}

TEST_F(CreatureTemplatesTest, UnknownPathBuildsNothing) {
  // An unknown path must give null and not some default creature, so that callers can detect a
  // misspelt name.
  EXPECT_EQ(world::BuildCreature(harness.scene(), "NormalEnemies/Enemy_Unicorn", {}, false),
            nullptr);
}

}  // namespace

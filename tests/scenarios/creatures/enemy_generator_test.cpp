// The spawner in the real game scene: rings of creatures around the player, weighted kinds,
// caves, an exhausted pool, the live count and the hand-placed groups' triggers.

#include "game/creatures/enemy_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/math/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "game/core/game_controller.h"
#include "game/core/scene_contract.h"
#include "game/core/ui_controller.h"
#include "game/core/vel_prefs.h"
#include "game/creatures/enemy.h"
#include "game/creatures/enemy_creator_place.h"
#include "game/family/family_member.h"
#include "game/player/vel_player.h"
#include "tests/support/session_fixture.h"
#include "world/scenes/game_play_scene.h"
#include "world/templates/creature_templates.h"

namespace {

using game::Constants;
using game::EnemyData;

EnemyData Kind(std::string_view path, int maxCount,
               Constants::EnemyType type = Constants::kEnemyNone) {
  return EnemyData{engine::Template{std::string(path)}, maxCount, type};
}

class EnemyGeneratorTest : public game_test::SessionTest {
 protected:
  /// The player is in the world; the spawner gets `open` and `cave` and builds its pool.
  void Start(std::vector<EnemyData> open, std::vector<EnemyData> cave = {}) {
    StartSinglePlayer();
    harness.Step(2);
    generator = session->enemyGenerator.Get();
    ASSERT_NE(generator, nullptr);
    generator->enemiesData = std::move(open);
    generator->caveEnemiesData = std::move(cave);
    generator->Init();
  }

  std::set<game::Enemy*> Live() const {
    std::set<game::Enemy*> live;
    for (const auto& ref : generator->enemyList) {
      if (ref && generator->IsLive(*ref)) live.insert(ref.Get());
    }
    return live;
  }

  int Pooled() const {
    return static_cast<int>(
        std::count_if(generator->enemyList.begin(), generator->enemyList.end(),
                      [](const auto& e) { return !e->isColliderTriggerEnemy; }));
  }

  /// Where `e` stands in the player's frame (x right, z forward).
  engine::Vector3 Local(const game::Enemy& e) const {
    return player->transform().InverseTransformPoint(e.transform().position());
  }

  game::EnemyGenerator* generator = nullptr;
};

// Which slot of a group a creature took, told from where it stands around the player. The
// tolerance covers the player's slight lean on the slope and the ground ray's landing point.
enum Slot { kBack, kLeft, kRight, kRightBack, kLeftBack, kNowhere };

Slot SlotOf(engine::Vector3 p) {
  constexpr float kSlack = 0.5f;
  const auto within = [](float v, float lo, float hi) {
    return v >= lo - kSlack && v <= hi + kSlack;
  };
  if (std::abs(p.x) < kSlack && within(-p.z, 37.5f, 72.5f)) return kBack;
  if (std::abs(p.z) < kSlack && within(-p.x, 37.5f, 72.5f)) return kLeft;
  if (std::abs(p.z) < kSlack && within(p.x, 37.5f, 72.5f)) return kRight;
  if (within(-p.z, 35.f, 69.f) && within(p.x, 72.5f, 141.5f)) return kRightBack;
  if (within(-p.z, 35.f, 69.f) && within(-p.x, 72.5f, 141.5f)) return kLeftBack;
  return kNowhere;
}

TEST_F(EnemyGeneratorTest, RoundsDropGroupsOfThreeToFiveInTheirRingSlotsThenSinglesNearTheBudget) {
  Start({Kind(game::templates::kRabbit, 30), Kind(game::templates::kFawn, 30)});
  ASSERT_EQ(generator->maxEnemies, 60);
  ASSERT_EQ(Pooled(), 60);
  engine::Runtime::Get().random().Seed(7);
  std::set<int> sizes;
  std::set<game::Enemy*> before = Live();
  while (generator->maxEnemies - generator->TotalEnemies() >= 6) {
    generator->PlaceRegularEnemies();
    std::vector<Slot> slots;
    for (game::Enemy* e : Live()) {
      if (before.count(e)) continue;
      EXPECT_EQ(e->State(), Constants::kEnemyIdle);
      EXPECT_LT(e->transform().position().y, 100.f);  // stood on the ground, not left hanging
      slots.push_back(SlotOf(Local(*e)));
    }
    before = Live();
    std::sort(slots.begin(), slots.end());
    const int n = static_cast<int>(slots.size());
    ASSERT_GE(n, 3);
    ASSERT_LE(n, 5);
    sizes.insert(n);
    for (int i = 0; i < n; ++i) EXPECT_EQ(slots[i], static_cast<Slot>(i)) << "group of " << n;
  }
  EXPECT_EQ(sizes, (std::set<int>{3, 4, 5}));
  // Fewer than six free: one creature a round, straight behind, until the budget is met.
  while (generator->TotalEnemies() < generator->maxEnemies) {
    const int total = generator->TotalEnemies();
    generator->PlaceRegularEnemies();
    ASSERT_EQ(generator->TotalEnemies(), total + 1);
    std::vector<game::Enemy*> fresh;
    for (game::Enemy* e : Live()) {
      if (!before.count(e)) fresh.push_back(e);
    }
    before = Live();
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(SlotOf(Local(*fresh[0])), kBack);
  }
  generator->PlaceRegularEnemies();
  EXPECT_EQ(generator->TotalEnemies(), generator->maxEnemies);
}

TEST_F(EnemyGeneratorTest, CavesDrawOnlyTheCaveListAndAnExhaustedKindIsNoLongerPlaced) {
  Start({Kind(game::templates::kWolf, 2)}, {Kind(game::templates::kBear, 1)});
  const auto place = [&] { return generator->AddEnemy({0.f, 0.f, -1.f}, false, {}, nullptr); };
  EXPECT_TRUE(place());
  EXPECT_TRUE(place());
  EXPECT_FALSE(place());  // both wolves used; the open list has no other kind
  generator->IsInCave(true);
  EXPECT_TRUE(place());
  EXPECT_FALSE(place());
  std::map<Constants::EnemyType, int> kinds;
  for (game::Enemy* e : Live()) ++kinds[e->type];
  EXPECT_EQ(kinds, (std::map<Constants::EnemyType, int>{{Constants::kEnemyWolf, 2},
                                                        {Constants::kEnemyBear, 1}}));
  EXPECT_EQ(generator->TotalEnemies(), 3);
  generator->PlaceRegularEnemies();  // at the budget: nothing
  EXPECT_EQ(generator->TotalEnemies(), 3);
}

TEST_F(EnemyGeneratorTest, AllowedRandomBossesJoinBothListsAndTheBudget) {
  game::VelPrefs::SetInt("canAddRandomBosses", 1);
  StartSinglePlayer();
  generator = session->enemyGenerator.Get();
  generator->enemiesData = {Kind(game::templates::kRabbit, 2)};
  generator->caveEnemiesData = {Kind(game::templates::kWolf, 1)};
  generator->bossEnemyData = {Kind(game::templates::kBear, 1)};
  generator->Init();
  EXPECT_EQ(generator->maxEnemies, 5);
  EXPECT_EQ(Pooled(), 5);
  ASSERT_EQ(generator->caveEnemiesData.size(), 2u);
  EXPECT_EQ(generator->caveEnemiesData.back().type, Constants::kEnemyBear);
}

TEST_F(EnemyGeneratorTest, AFailedDropLeavesNoBodyAndIsNotCounted) {
  Start({Kind(game::templates::kWolf, 3)});
  player->transform().SetPosition({5000.f, 0.f, 5000.f});  // far beyond the terrain
  EXPECT_FALSE(generator->AddEnemy({0.f, 0.f, -1.f}, false, {}, nullptr));
  EXPECT_EQ(generator->TotalEnemies(), 0);
  int hanging = 0, used = 0;
  for (const auto& ref : generator->enemyList) {
    if (ref->isColliderTriggerEnemy) continue;  // the world's own creatures
    if (!ref->IsFree()) ++used;
    if (ref->gameObject().activeInHierarchy()) ++hanging;
  }
  EXPECT_EQ(used, 1);  // the instance is spent, not recycled
  EXPECT_EQ(hanging, 0);
  harness.Step(5);  // its adapter never starts, nothing counts it off later
  EXPECT_EQ(generator->TotalEnemies(), 0);
}

TEST_F(EnemyGeneratorTest, EachPlacedCreatureCountsOffExactlyOnceAndOthersNever) {
  Start({Kind(game::templates::kWolf, 4)});
  std::vector<game::Enemy*> pool;
  for (const auto& e : generator->enemyList) {
    if (!e->isColliderTriggerEnemy) pool.push_back(e.Get());
  }
  ASSERT_EQ(pool.size(), 4u);
  game::Enemy& carcass = *pool[0];
  game::Enemy& straggler = *pool[1];
  ASSERT_TRUE(generator->AddEnemy({-1.f, 0.f, 0.f}, false, {}, &carcass));
  ASSERT_TRUE(generator->AddEnemy({0.f, 0.f, -1.f}, false, {}, &straggler));
  harness.Step(2);  // the adapters start
  EXPECT_EQ(generator->TotalEnemies(), 2);

  // A hand-placed creature never counted in, so it never counts off.
  engine::Vector3 at = player->transform().position() + engine::Vector3{0.f, 0.f, 8.f};
  at.y = world::TerrainHeight(at.x, at.z) + 1.f;
  auto* hand = world::BuildCreature(harness.scene(), game::templates::kFawn, at, true);
  harness.Step();
  hand->GetComponent<game::Enemy>()->Die(false);
  hand->GetComponent<game::Enemy>()->Remove(false);
  EXPECT_EQ(generator->TotalEnemies(), 2);

  // A carcass leaving the view twice, then eaten.
  carcass.Die(true);
  carcass.Remove(false);
  carcass.Remove(false);
  EXPECT_EQ(generator->TotalEnemies(), 1);
  carcass.Remove(true);
  EXPECT_EQ(generator->TotalEnemies(), 1);

  // Drifting away out of sight (the intro camera sweeps round, so its renderer is switched off):
  // it dies at its distance check, no view exit will ever report it, and the next round counts
  // it off.
  ASSERT_NE(straggler.enemyRenderer.Get(), nullptr);
  straggler.enemyRenderer->SetEnabled(false);
  straggler.transform().SetPosition(player->transform().position() -
                                    player->transform().forward() * 320.f);
  harness.Advance(2.5);
  ASSERT_EQ(straggler.State(), Constants::kEnemyDead);
  ASSERT_FALSE(straggler.IsVisible());
  EXPECT_EQ(generator->TotalEnemies(), 1);
  generator->CanPlaceEnemies(false);
  generator->PlaceRegularEnemies();  // suspended: no counting, no placing
  EXPECT_EQ(generator->TotalEnemies(), 1);
  generator->CanPlaceEnemies(true);
  generator->PlaceEnemies(false, 1);
  EXPECT_FALSE(generator->IsLive(straggler));
  EXPECT_EQ(generator->TotalEnemies(), 1);  // one gone, one new
  straggler.Remove(false);                  // a late view exit changes nothing
  EXPECT_EQ(generator->TotalEnemies(), 1);
}

TEST_F(EnemyGeneratorTest, TheFirstRoundComesThirtySecondsAfterInitAndStopsWithTheGame) {
  Start({Kind(game::templates::kRabbit, 10)});
  harness.Advance(29.0);
  EXPECT_EQ(generator->TotalEnemies(), 0);
  harness.Advance(1.5);
  const int first = generator->TotalEnemies();
  EXPECT_GE(first, 3);
  generator->StopGeneration();
  harness.Advance(31.0);
  EXPECT_EQ(generator->TotalEnemies(), first);
}

TEST_F(EnemyGeneratorTest, ATriggerWakesItsGroupOnceAndOffersTheCallButtonOnlyWithFamily) {
  StartSinglePlayer();
  harness.Step(2);
  engine::GameObject& placeObject = harness.scene().CreateObject("CreatorPlace");
  auto& place = placeObject.AddComponent<game::EnemyCreatorPlace>();
  std::vector<game::Enemy*> wolves;
  for (float x : {6.f, -6.f, 0.f}) {
    engine::Vector3 at = player->transform().position() + engine::Vector3{x, 0.f, 12.f};
    at.y = world::TerrainHeight(at.x, at.z) + 1.f;
    auto* go = world::BuildCreature(harness.scene(), game::templates::kWolf, at, true);
    wolves.push_back(go->GetComponent<game::Enemy>());
  }
  wolves[0]->gameObject().SetActive(false);  // small ones wait, inactive, for their place
  wolves[1]->gameObject().SetActive(false);
  place.smallEnemies = {wolves[0], wolves[1]};
  place.bigEnemy = wolves[2];
  harness.Step(2);
  ASSERT_TRUE(wolves[0]->gameObject().activeSelf());

  const auto trigger = [&](Constants::EnemyTriggerType type) -> game::EnemyTrigger& {
    engine::GameObject& go = harness.scene().CreateObject("Trigger");
    go.AddComponent<engine::SphereCollider>().SetIsTrigger(true);
    auto& t = go.AddComponent<game::EnemyTrigger>();
    t.creatorPlace = &place;
    t.type = type;
    return t;
  };
  game::EnemyTrigger& small = trigger(Constants::kEnemyTriggerSmall);
  game::EnemyTrigger& big = trigger(Constants::kEnemyTriggerBig);
  engine::Collider& body = *player->GetComponent<engine::Collider>();
  ui->DisableCallButton();

  small.OnTriggerEnter(body);
  EXPECT_TRUE(wolves[0]->IsProvoked());
  EXPECT_TRUE(wolves[1]->IsProvoked());
  EXPECT_FALSE(wolves[2]->IsProvoked());
  EXPECT_FALSE(small.GetComponent<engine::SphereCollider>()->enabled());
  EXPECT_FALSE(ui->callButton->gameObject().activeSelf());  // no family yet

  for (game::Enemy* w : wolves) w->SetState(Constants::kEnemyIdle);
  small.OnTriggerEnter(body);  // second entry: nothing
  EXPECT_FALSE(wolves[0]->IsProvoked());

  engine::GameObject& cub = harness.scene().CreateObject("Cub");
  player->familyMembers.emplace_back(&cub.AddComponent<game::FamilyMember>());
  big.OnTriggerEnter(body);
  EXPECT_TRUE(wolves[2]->IsProvoked());
  EXPECT_FALSE(wolves[0]->IsProvoked());
  EXPECT_TRUE(ui->callButton->gameObject().activeSelf());
}

}  // namespace

// Surprise pick-ups and the props that topple, in the real game scene.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/math/random.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/controller.h"
#include "game/quests/physical_props.h"
#include "game/quests/surprise_object.h"
#include "tests/scenarios/quests/quest_fixture.h"
#include "world/scenes/quest_world.h"

namespace game {
namespace {

using game_test::QuestTest;

// Runs pick-ups and topple-able props inside the real game scene, building each object in code and
// then advancing the harness so that its components act. Two fixtures share the scene, cat and
// helpers of QuestTest: one plants inactive pick-up spots, the other builds crates and hand-made
// collisions. A test places objects, steps the harness, triggers them by walking the cat into them
// or calling the component directly, and then reads back state, position or banner. Order matters
// throughout, because baselines are read before the trigger and a further step can move or destroy
// what is being checked.
class SurpriseTest : public QuestTest {
 protected:
  SurpriseObject& Spot(engine::Transform& parent, engine::Vector3 at) {
    engine::GameObject& go = harness.scene().CreateObject("Spot", &parent);
    go.tag = std::string(tags::kSurpriseObject);
    // Starts the spot 3 units above the requested point, so a test that expects it on the ground
    // passes only if something has lowered it.
    go.transform().SetPosition(at + engine::Vector3{0.f, 3.f, 0.f});
    auto& box = go.AddComponent<engine::BoxCollider>();
    box.SetSize({1.f, 1.f, 1.f});
    box.SetIsTrigger(true);
    auto& spot = go.AddComponent<SurpriseObject>();
    // Left inactive, so a spot found active later must have been switched on by the code under
    // test; the count of filled spots relies on this.
    go.SetActive(false);
    return spot;
  }
};

TEST_F(SurpriseTest, SevenSpotsFillThreeDistinctOnesThatRestOnTheGround) {
  engine::GameObject& root = harness.scene().CreateObject("Surprises");
  auto& controller = root.AddComponent<SurpriseObjectController>();
  // Two entries for three places: the list is shorter than the number of spots to fill, and the
  // test asks only that each filled spot has some data, not which.
  controller.surprisesData = {SurpriseData(kFillHunger), SurpriseData(kMagicIceball)};
  std::vector<SurpriseObject*> spots;
  for (int i = 0; i < 7; ++i) {
    spots.push_back(&Spot(root.transform(), Ahead(10.f + 4.f * static_cast<float>(i))));
  }
  controller.Init();
  harness.Step();
  int filled = 0;
  for (SurpriseObject* s : spots) {
    if (!s->gameObject().activeSelf()) continue;
    ++filled;
    ASSERT_TRUE(s->data.has_value());
    const engine::Vector3 p = s->transform().position();
    // The 0.5 is half the height of the 1-unit box, so the box's underside touches the terrain at
    // the spot's own x and z.
    EXPECT_NEAR(p.y, world::TerrainHeight(p.x, p.z) + 0.5f, 0.05f) << "rests on the ground";
  }
  EXPECT_EQ(filled, 3);
}

TEST(SurpriseIndexesTest, DistinctInRangeAndNeverMoreThanThereAre) {
  engine::Random rng(7);
  // Each row is the number available, the number asked for and the expected count, which is the
  // smaller of the two: asking for 5 out of 3 gives 3, and an empty pool gives an empty list.
  for (auto [m, k, expect] : {std::tuple{7, 3, 3}, {5, 5, 5}, {3, 5, 3}, {0, 2, 0}, {4, 0, 0}}) {
    const std::vector<int32_t> picked = SurpriseObjectController::GetRandomUniqueIndexes(m, k, rng);
    EXPECT_EQ(static_cast<int>(picked.size()), expect) << m << " " << k;
    // A set drops repeats, so equal sizes prove that no index was picked twice. With 5 of 5, this
    // and the range check together force exactly 0 to 4.
    const std::set<int32_t> distinct(picked.begin(), picked.end());
    EXPECT_EQ(distinct.size(), picked.size());
    for (int32_t n : picked) {
      EXPECT_GE(n, 0);
      EXPECT_LT(n, m);
    }
  }
}

TEST_F(SurpriseTest, AMagicSurpriseIsFreeAndATouchedOneDoesNothingAgain) {
  // Gives the cat a balance to lose, so that a price wrongly charged for the pick-up would show as
  // less than 5000.
  Controller::UpdateCurrency(5000);
  engine::GameObject& root = harness.scene().CreateObject("Surprises");
  SurpriseObject& spot = Spot(root.transform(), Ahead(12.f));
  spot.Init(SurpriseData(kMagicFireball));
  harness.Step();
  const int fireballs = Controller::GetFireballs();
  WalkTo(spot.transform().position());
  EXPECT_TRUE(spot.isCollected);
  EXPECT_EQ(Controller::GetFireballs(), fireballs + 3);
  EXPECT_EQ(Controller::GetCurrency(), 5000);
  EXPECT_EQ(Banner(), "You got free Fireballs!");
  EXPECT_TRUE(spot.gameObject().activeSelf()) << "the question mark stays where it was";
  // Tries both ways of collecting twice: a direct call, then a fresh visit. The cat has to walk
  // off to 30 first, or it would still be standing at the spot and would not enter its trigger
  // again.
  spot.Collect();
  WalkTo(Ahead(30.f));
  WalkTo(spot.transform().position());
  EXPECT_EQ(Controller::GetFireballs(), fireballs + 3);
}

TEST_F(SurpriseTest, AGiantSurpriseSendsAHandPlacedCreature) {
  engine::GameObject& root = harness.scene().CreateObject("Surprises");
  SurpriseObject& spot = Spot(root.transform(), Ahead(15.f));
  SurpriseData giant(kEnemyGiant);
  giant.enemies = {engine::Template{std::string(templates::kBear)}};
  spot.Init(giant);
  harness.Step();
  spot.Collect();
  EXPECT_EQ(Banner(), "Giant Attack!");
  Enemy* bear = nullptr;
  for (Enemy* e : harness.scene().FindObjectsOfType<Enemy>()) {
    // The scene may hold other creatures; the one sent by the surprise is recognised by sharing
    // the spot's parent.
    if (e->transform().parent() == &root.transform()) bear = e;
  }
  ASSERT_NE(bear, nullptr);
  EXPECT_TRUE(bear->isColliderTriggerEnemy);
  EXPECT_TRUE(bear->canColliderTriggerEnemyBeAttacked);
}

TEST_F(SurpriseTest, RandomMagicIsAlwaysMagicAndEachKindComes) {
  engine::GameObject& root = harness.scene().CreateObject("Surprises");
  SurpriseObject& spot = Spot(root.transform(), Ahead(12.f));
  std::set<SurpriseItemType> seen;
  // Each pass overwrites the spot's data. If the four kinds are equally likely, a given one is
  // missing after 200 draws with a chance of 0.75^200, about 1 in 10^25. Comparing whole sets also
  // fails on any kind that is not magic.
  for (int i = 0; i < 200; ++i) {
    SurpriseObjectController::AssignRandomMagicItem(spot);
    seen.insert(spot.data->type);
  }
  EXPECT_EQ(seen, (std::set<SurpriseItemType>{kMagicFireball, kMagicIceball, kMagicInvincibility,
                                              kMagicThunderbolt}));
}

TEST_F(SurpriseTest, TheOnlineStartDropsTwoMagicSurprisesBesideTheCat) {
  auto* controller = harness.scene().FindObjectOfType<SurpriseObjectController>();
  ASSERT_NE(controller, nullptr);
  const size_t before = harness.scene().FindObjectsOfType<SurpriseObject>(true).size();
  controller->SetupStartingMagicItem(*player);
  harness.Step();
  std::vector<SurpriseObject*> dropped;
  for (SurpriseObject* s : harness.scene().FindObjectsOfType<SurpriseObject>(true)) {
    // Dropped surprises have no parent and already carry data, which separates them from spots
    // placed under a parent or still unfilled.
    if (!s->transform().parent() && s->data) dropped.push_back(s);
  }
  ASSERT_EQ(harness.scene().FindObjectsOfType<SurpriseObject>(true).size(), before + 2);
  ASSERT_EQ(dropped.size(), 2u);
  // Straight below the points 80 to each side, 10 ahead and 120 up in the cat's own frame.
  for (float side : {-80.f, 80.f}) {
    const engine::Vector3 above = player->transform().TransformPoint({side, 120.f, 10.f});
    int matches = 0;
    for (SurpriseObject* s : dropped) {
      const engine::Vector3 p = s->transform().position();
      // Height is left out because the surprise ends up below the reference point. Exactly one
      // match per side means the two cannot both have landed on the same side.
      if (std::abs(p.x - above.x) < 0.1f && std::abs(p.z - above.z) < 0.1f) ++matches;
      // An order comparison, so it means magic only while every other kind comes before
      // kMagicFireball in the enum.
      EXPECT_GE(s->data->type, kMagicFireball) << "magic only";
    }
    EXPECT_EQ(matches, 1) << side;
  }
}

// [SECTION] Props

class PropTest : public QuestTest {
 protected:
  /// A crate standing on the ground ahead of the cat.
  WakeOnTouch& Crate(engine::Vector3 at) {
    engine::GameObject& go = harness.scene().CreateObject("Crate");
    go.layer = layers::kProps;
    go.transform().SetPosition(at + engine::Vector3{0.f, 0.5f, 0.f});
    go.AddComponent<engine::BoxCollider>();
    go.AddComponent<engine::Rigidbody>().SetMass(4.f);
    go.AddComponent<engine::MeshRenderer>().SetMesh("Box");
    // Added last, so the collider, body and mesh are already on the object when this component
    // starts.
    return go.AddComponent<WakeOnTouch>();
  }

  /// A bump by something that is not the cat, at `speed` units a second.
  static engine::Collision Bump(engine::GameObject& by, float speed) {
    // Filled in by hand and passed straight to OnCollisionEnter, so the speed is exact and no
    // physics contact is needed. The velocity lies along x alone, which makes its length equal to
    // `speed`.
    engine::Collision c;
    c.gameObject = &by;
    c.relativeVelocity = {speed, 0.f, 0.f};
    return c;
  }
};

TEST_F(PropTest, OnlyAHardEnoughBumpWakesAPropAndOnlyTheCatPushesIt) {
  engine::GameObject& rock = harness.scene().CreateObject("Rock");
  // The pair brackets the threshold and shows that it is inclusive: 4.9 leaves the crate asleep,
  // 5.0 wakes it.
  for (auto [speed, wakes] : {std::pair{4.9f, false}, {5.f, true}}) {
    WakeOnTouch& crate = Crate(Ahead(20.f));
    harness.Step();
    auto* body = crate.GetComponent<engine::Rigidbody>();
    crate.OnCollisionEnter(Bump(rock, speed));
    EXPECT_EQ(crate.activated(), wakes) << speed;
    EXPECT_EQ(body->isKinematic(), !wakes) << speed;
    // Read before any further step, since gravity would give a woken body some velocity of its
    // own.
    EXPECT_EQ(body->velocity().sqrMagnitude(), 0.f) << speed << ": no push";
    // The next pass builds its crate at the same distance, so this one has to be gone first.
    engine::Destroy(crate.gameObject());
    harness.Step();
  }
}

TEST_F(PropTest, TheCatWalkingIntoAPropPushesItAwayAndUp) {
  WakeOnTouch& crate = Crate(Ahead(4.f));
  harness.Step();
  const engine::Vector3 start = crate.transform().position();
  WalkTo(start - player->transform().forward() * 1.2f);
  EXPECT_TRUE(crate.activated());
  harness.Step(10);
  const engine::Vector3 moved = crate.transform().position() - start;
  // The dot product keeps only the movement along the cat's heading, so sliding sideways or
  // dropping does not count as being pushed away.
  EXPECT_GT(engine::Vector3::Dot(moved, player->transform().forward()), 0.1f) << "away";
}

// The camera follows the cat, so the cat's whereabouts say where the camera is.
TEST_F(PropTest, AWokenPropStaysDownWhileTheCameraIsNearAndGoesBackOnceItIsFar) {
  WakeOnTouch& near = Crate(Ahead(8.f));
  WakeOnTouch& far = Crate(Ahead(14.f));
  near.resetPlacement = far.resetPlacement = true;
  harness.Step();
  const engine::Vector3 nearHome = near.transform().position();
  const engine::Vector3 farHome = far.transform().position();
  for (WakeOnTouch* crate : {&near, &far}) {
    // The push comes from a point one unit from the crate on the cat's side, which sends it away
    // from the cat.
    crate->Wake(crate->transform().position() - player->transform().forward(), true);
  }
  harness.Advance(2.0);
  // Without real displacement here, the later check that the crate is back home would pass even if
  // nothing had been reset.
  ASSERT_GT((near.transform().position() - nearHome).magnitude(), 0.2f) << "the push moved it";

  // The cat stays by them: both are still down past the first check, at 17.5 s.
  const engine::Vector3 away = Ahead(-70.f);
  harness.Advance(15.5);
  EXPECT_TRUE(near.activated());
  EXPECT_TRUE(far.activated());

  // The cat and its camera go: the next check, a second on, puts both back.
  WalkTo(away);
  harness.Advance(2.5);
  for (auto [crate, home] : {std::pair{&near, nearHome}, {&far, farHome}}) {
    EXPECT_FALSE(crate->activated());
    EXPECT_LT((crate->transform().position() - home).magnitude(), 0.05f);
  }
}

TEST_F(PropTest, TheFirstResetCheckWaits15Seconds) {
  WakeOnTouch& crate = Crate(Ahead(8.f));
  crate.resetPlacement = true;
  harness.Step();
  crate.Wake(crate.transform().position() - player->transform().forward(), true);
  harness.Advance(1.0);
  WalkTo(Ahead(-70.f));   // the camera goes far at once
  // 1 s and 12.5 s plus the walk come to about 14 s, short of the 15 s wait although the camera
  // has long been far. The 2 s that follow carry the clock past it.
  harness.Advance(12.5);  // 14 s after waking
  EXPECT_TRUE(crate.activated());
  harness.Advance(2.0);
  EXPECT_FALSE(crate.activated());
}

TEST_F(PropTest, APotBreaksOnceUnderTheCatOrAHardBumpAndItsShardsFlyApart) {
  engine::GameObject& rock = harness.scene().CreateObject("Rock");
  const struct {
    const char* blow;
    float speed;  // of a bump by the rock; < 0: the cat walks into the pot
    bool breaks;
  } cases[] = {{"a soft bump", 4.9f, false}, {"a hard bump", 5.f, true}, {"the cat", -1.f, true}};
  for (const auto& c : cases) {
    engine::GameObject& pot = world::BuildBreakable(harness.scene(), nullptr, Ahead(4.f));
    auto* breakable = pot.GetComponent<Breakable>();
    ASSERT_FALSE(breakable->fragments.empty());
    harness.Step();
    const engine::Vector3 centre = pot.transform().position();
    if (c.speed < 0.f) {
      WalkTo(centre - player->transform().forward() * 1.2f);
    } else {
      breakable->OnCollisionEnter(Bump(rock, c.speed));
      harness.Step(10);
    }
    EXPECT_EQ(breakable->broken(), c.breaks) << c.blow;
    EXPECT_EQ(breakable->whole->activeSelf(), !c.breaks) << c.blow;
    float spread = 0.f;  // mean distance of the shards from the pot's axis
    for (const auto& ref : breakable->fragments) {
      engine::GameObject* shard = ref.Get();
      // The references turn null once a shard is destroyed, so this must hold before the shard is
      // used.
      ASSERT_NE(shard, nullptr) << c.blow << ": in view, every shard stays";
      EXPECT_EQ(shard->activeSelf(), c.breaks) << c.blow;
      if (!c.breaks) continue;
      EXPECT_EQ(shard->transform().parent(), nullptr) << "loose in the world";
      const engine::Vector3 out = shard->transform().position() - centre;
      // Adds each shard's share of the mean, using horizontal distance only, so that merely
      // falling adds nothing. From 0.3 at the start, the mean has to more than double to pass 0.6.
      spread += std::sqrt(out.x * out.x + out.z * out.z) /
                static_cast<float>(breakable->fragments.size());
    }
    // They start 0.3 from the axis, inside the pot.
    if (c.breaks) {
      EXPECT_GT(spread, 0.6f) << c.blow << ": flew apart";
    }
    if (c.breaks) {
      WalkTo(Ahead(60.f));  // on past it: the pieces drop out of view behind the camera
      // Comes after the spread is measured, because losing sight of the shards destroys them. They
      // have left the pot's hierarchy, so destroying the pot would not remove them.
      for (const auto& ref : breakable->fragments) EXPECT_FALSE(ref.Get()) << c.blow;
    }
    engine::Destroy(pot);
    harness.Step();
  }
}

TEST_F(PropTest, AFragmentGoesOnceNoCameraSeesIt) {
  engine::GameObject& piece = harness.scene().CreateObject("Fragment");
  piece.transform().SetPosition(Ahead(6.f) + engine::Vector3{0.f, 1.f, 0.f});
  piece.AddComponent<engine::MeshRenderer>().SetMesh("Box");
  piece.AddComponent<BreakableFragment>();
  // Can still be asked about the object after it is destroyed, whereas `piece` is a plain
  // reference and must not be used after the last step.
  engine::Ref<engine::GameObject> ref = &piece;
  harness.Step(3);
  ASSERT_TRUE(ref.Get()) << "seen while in view";
  // The piece has no rigidbody to move it, so it stays in view until this jump to 200 units below
  // the cat.
  piece.transform().SetPosition(player->transform().position() + engine::Vector3{0.f, -200.f, 0.f});
  harness.Step(3);
  EXPECT_FALSE(ref.Get());
}

}  // namespace
}  // namespace game

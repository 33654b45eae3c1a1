// Where the family waits: the spots beside the cat, how they are shared out, and that a family
// waiting there, or walking with the cat, stands in the follow camera's view.

#include "game/family/family_slots.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/frustum.h"
#include "engine/render/screen.h"
#include "game/family/family_member.h"
#include "game/player/vel_player.h"
#include "tests/scenarios/family/family_fixture.h"

namespace {

using engine::Vector2;
using game::FamilySlots;

constexpr std::array<bool, FamilySlots::kCount> kNoneHeld{};

float Cross(Vector2 o, Vector2 a, Vector2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

/// Whether the walks a→b and c→d cross at a point inside both.
bool Cross(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
  const float d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
  return ((d1 > 0.f && d2 < 0.f) || (d1 < 0.f && d2 > 0.f)) &&
         ((d3 > 0.f && d4 < 0.f) || (d3 < 0.f && d4 > 0.f));
}

TEST(FamilySlotsTest, SpotsAreBesideAndALittleBehindTheCatOnBothSides) {
  int left = 0, right = 0;
  for (int32_t s = 0; s < FamilySlots::kCount; ++s) {
    const Vector2 spot = FamilySlots::Local(s);
    EXPECT_GE(std::abs(spot.x), 2.5f) << s;  // clear of the cat's body
    EXPECT_LE(spot.y, 0.f) << s;             // never ahead of it
    EXPECT_GE(spot.y, -2.f) << s;            // well in front of the camera 7 behind
    (spot.x > 0.f ? right : left) += 1;
  }
  EXPECT_EQ(left, right);
  EXPECT_EQ(FamilySlots::Local(FamilySlots::kCount), Vector2{});
  EXPECT_EQ(FamilySlots::Local(FamilySlots::kNone), Vector2{});
}

TEST(FamilySlotsTest, EachMemberGetsItsOwnFreeSpotTheNearFirst) {
  const Vector2 leftBehind{-3.f, -9.f}, rightBehind{3.f, -9.f}, farRight{12.f, 0.f};
  const struct {
    std::string name;
    std::vector<Vector2> from;
    std::array<bool, FamilySlots::kCount> held;
    std::vector<int32_t> want;
  } cases[] = {
      {"one member takes the inner spot on its own side", {leftBehind}, kNoneHeld, {1}},
      {"two from behind go to their own sides", {rightBehind, leftBehind}, kNoneHeld, {0, 1}},
      {"listed the other way round, the same sides", {leftBehind, rightBehind}, kNoneHeld, {1, 0}},
      {"the far one takes the outer spot on its side",
       {{3.f, -1.5f}, farRight},
       {false, false, false, false},
       {0, 2}},
      {"a held spot is not given", {rightBehind}, {true, false, false, false}, {1}},
      {"no free spot: none", {rightBehind}, {true, true, true, true}, {FamilySlots::kNone}},
      {"nobody: nothing", {}, kNoneHeld, {}},
  };
  for (const auto& c : cases) {
    const std::vector<int32_t> got = FamilySlots::Assign(c.from, c.held);
    EXPECT_EQ(got, c.want) << c.name;
    EXPECT_GE(FamilySlots::TotalCost(c.from, got, c.held), 0.f) << c.name;
  }
  // Five members and four spots: one goes without, the others each have their own.
  const std::vector<Vector2> five{
      {-1.f, -8.f}, {1.f, -8.f}, {-6.f, -2.f}, {6.f, -2.f}, {0.f, -30.f}};
  const std::vector<int32_t> got = FamilySlots::Assign(five, kNoneHeld);
  EXPECT_EQ(got[4], FamilySlots::kNone);  // the farthest
  EXPECT_EQ(std::set<int32_t>(got.begin(), got.begin() + 4).size(), 4u);
}

TEST(FamilySlotsTest, TotalCostRefusesAShareThatIsNoShare) {
  const std::vector<Vector2> two{{3.f, -9.f}, {-3.f, -9.f}};
  const struct {
    std::string name;
    std::vector<int32_t> slots;
    std::array<bool, FamilySlots::kCount> held;
  } cases[] = {
      {"a spot given twice", {0, 0}, kNoneHeld},
      {"a held spot", {0, 1}, {false, true, false, false}},
      {"out of range", {0, FamilySlots::kCount}, kNoneHeld},
      {"left without while spots are free", {0, FamilySlots::kNone}, kNoneHeld},
      {"wrong length", {0}, kNoneHeld},
  };
  for (const auto& c : cases) {
    EXPECT_LT(FamilySlots::TotalCost(two, c.slots, c.held), 0.f) << c.name;
  }
  EXPECT_NEAR(FamilySlots::TotalCost(two, {0, 1}, kNoneHeld),
              FamilySlots::Cost(two[0], 0) + FamilySlots::Cost(two[1], 1), 1e-5f);
}

TEST(FamilySlotsTest, NoTwoWalksToTheSpotsCross) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> around(-20.f, 20.f);
  std::uniform_int_distribution<int> count(2, 4);
  for (int layout = 0; layout < 500; ++layout) {
    std::vector<Vector2> from(static_cast<size_t>(count(random)));
    for (Vector2& at : from) at = {around(random), around(random)};
    const std::vector<int32_t> slots = FamilySlots::Assign(from, kNoneHeld);
    for (size_t i = 0; i < from.size(); ++i) {
      for (size_t j = i + 1; j < from.size(); ++j) {
        EXPECT_FALSE(
            Cross(from[i], FamilySlots::Local(slots[i]), from[j], FamilySlots::Local(slots[j])))
            << "layout " << layout << ", members " << i << " and " << j;
      }
    }
  }
}

/// The whole family befriended in an earlier session, on a screen of the given size.
class FamilyInViewTest : public game_test::FamilyTest,
                         public ::testing::WithParamInterface<std::array<int, 2>> {
 protected:
  FamilyInViewTest() { befriendedBefore = {1, 2, 3, 4}; }
  void SetUp() override {
    engine::Screen::SetResolution(GetParam()[0], GetParam()[1]);
    game_test::FamilyTest::SetUp();
  }
  void TearDown() override {
    engine::Screen::SetResolution(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
    game_test::FamilyTest::TearDown();
  }

  std::vector<game::FamilyMember*> Family() {
    std::vector<game::FamilyMember*> all;
    for (int n = 1; n <= 4; ++n) all.push_back(&Member(n));
    return all;
  }

  static bool Waiting(const game::FamilyMember& m) {
    return m.state == game::Constants::kFamilyMemberFollow &&
           m.GetComponent<engine::Rigidbody>()->constraints() ==
               engine::RigidbodyConstraints::kFreezeAll;
  }

  /// Every member's body, its middle and its top, inside the main camera's view.
  void ExpectInView(const std::string& when) {
    const engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    const engine::Frustum view = camera->CalculateFrustum();
    for (game::FamilyMember* m : Family()) {
      const engine::Bounds body = m->GetComponent<engine::Collider>()->bounds();
      EXPECT_TRUE(view.Contains(body.center)) << when << ": member " << m->familyNumber;
      EXPECT_TRUE(view.Contains(body.center + engine::Vector3{0.f, body.extents.y, 0.f}))
          << when << ": member " << m->familyNumber;
    }
  }

  /// Each waits at a spot of its own beside the cat: within the 1.5 units a waiting member
  /// lets its spot drift before it walks again.
  void ExpectAtTheirSpots(const std::string& when) {
    std::set<int32_t> spots;
    for (game::FamilyMember* m : Family()) {
      spots.insert(m->slot);
      const engine::Vector3 off = m->transform().position() - m->SlotPosition(*player);
      EXPECT_LT(std::hypot(off.x, off.z), 1.6f) << when << ": member " << m->familyNumber;
    }
    EXPECT_EQ(spots.size(), 4u) << when;
    EXPECT_EQ(spots.count(FamilySlots::kNone), 0u) << when;
  }

  bool AllWaiting() {
    for (game::FamilyMember* m : Family()) {
      if (!Waiting(*m)) return false;
    }
    return true;
  }
};

TEST_P(FamilyInViewTest, TheFamilyWaitsBesideTheCatInTheCamerasViewAndWalksWithItInView) {
  Enter();
  for (game::FamilyMember* m : Family()) ASSERT_TRUE(InFamilyList(*m)) << m->familyNumber;
  // Placed behind the cat at the start, they come up to their spots.
  ASSERT_TRUE(AdvanceUntil([&] { return AllWaiting(); }, 15.0));
  harness.Advance(1.0);  // the camera settles
  ExpectAtTheirSpots("at the start");
  ExpectInView("at the start");

  // The cat turns a quarter and walks on at a stroll: they keep up beside it, in view.
  const float yaw = player->transform().eulerAngles().y + 90.f;
  PutPlayer(player->transform().position(), yaw);
  for (int step = 0; step < 40; ++step) {
    const engine::Transform& cat = player->transform();
    PutPlayer(OnGround(cat.position() + cat.forward() * 0.5f), yaw);
    harness.Advance(0.1);
    // Once they have come round to the new side, they stay in view.
    if (step >= 30 && step % 3 == 0) ExpectInView("walking, step " + std::to_string(step));
  }
  // It stops (its stride runs out over a second or two): they stop at their spots again, still
  // in view.
  engine::Vector3 last = player->transform().position();
  ASSERT_TRUE(AdvanceUntil(
      [&] {
        const engine::Vector3 now = player->transform().position();
        const bool still = engine::Vector3::Distance(now, last) < 0.01f;
        last = now;
        return still && AllWaiting();
      },
      10.0));
  ExpectAtTheirSpots("after the walk");
  ExpectInView("after the walk");
}

INSTANTIATE_TEST_SUITE_P(Screens, FamilyInViewTest,
                         ::testing::Values(std::array<int, 2>{1280, 720},
                                           std::array<int, 2>{2560, 1080}),
                         [](const auto& info) {
                           return std::to_string(info.param[0]) + "x" +
                                  std::to_string(info.param[1]);
                         });

}  // namespace

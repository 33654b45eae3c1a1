/*
 * Checks raycasts, linecasts, sphere casts and overlap queries against shapes placed so that the
 * expected distances can be worked out by hand. Nearly all the queries run right after the objects
 * are created, with no step in between, so they also require that a new collider can be found at
 * once. Boxes are given by centre and full size, which puts the face a ray meets half a size
 * before the centre. Several tests set up more than one candidate, so that the name of the object
 * hit tells which rule decided.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/layer_mask.h"
#include "engine/physics/mesh_collider.h"
#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using engine::Physics;
using engine::QueryTriggerInteraction;
using engine::RaycastHit;

using QueryTest = PhysicsTest;

TEST_F(QueryTest, NearestHitComesFirstAndRaycastAllIsSortedOncePerCollider) {
  // Created far to near, so creation order cannot pass for distance order.
  Box("far", {0, 0, 30}, {2, 2, 2});
  Box("middle", {0, 0, 20}, {2, 2, 2});
  Box("near", {0, 0, 10}, {2, 2, 2});
  Box("aside", {5, 0, 15}, {2, 2, 2});

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "near");
  // The near box is centred at z = 10 and is 2 deep, so its front face is at 9.
  EXPECT_NEAR(hit.distance, 9.f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 9.f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);
  // None of these boxes has a Rigidbody, so the hit carries null and the collider's own transform.
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_EQ(hit.transform, &hit.collider->transform());

  const std::vector<RaycastHit> all = Physics::RaycastAll({0, 0, 0}, {0, 0, 1});
  // The box set aside spans x from 4 to 6, so the ray along x = 0 misses it.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].collider->gameObject().name, "near");
  EXPECT_EQ(all[1].collider->gameObject().name, "middle");
  EXPECT_EQ(all[2].collider->gameObject().name, "far");
  EXPECT_NEAR(all[2].distance, 29.f, 1e-3f);

  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 8.5f)) << "beyond maxDistance";
  // Linecast takes an end point, not a direction: a segment to 9.5 crosses the face at 9, one to
  // 8.5 stops short.
  EXPECT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 9.5f}, hit));
  EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 8.5f}));
}

TEST_F(QueryTest, RayStartingInsideAColliderDoesNotReportIt) {
  Box("room", {0, 0, 0}, {4, 4, 4});
  Box("wall", {0, 0, 10}, {2, 2, 2});
  GameObject& ball = Ball("ball", {0, 0, 0}, 0.5f, false);

  RaycastHit hit;
  // The start at z = 0.2 is inside both the ball (radius 0.5) and the room (half size 2), so the
  // wall is the first thing left to report.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0.2f}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "wall");
  for (const RaycastHit& h : Physics::RaycastAll({0, 0, 0.2f}, {0, 0, 1})) {
    EXPECT_NE(h.collider->gameObject().name, "room");
    EXPECT_NE(&h.collider->gameObject(), &ball);
  }
  // From outside, the same colliders are hit.
  ASSERT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit));
  // The room's face at z = -2 comes before the ball's surface at -0.5.
  EXPECT_EQ(hit.collider->gameObject().name, "room");
}

TEST_F(QueryTest, LayerMasksAndIgnoreRaycastLayer) {
  Box("near-ignored", {0, 0, 5}, {2, 2, 2}, 2);
  Box("water", {0, 0, 10}, {2, 2, 2}, engine::LayerMask::NameToLayer("Water"));
  Box("default", {0, 0, 15}, {2, 2, 2}, 0);

  struct Case {
    int mask;
    const char* expected;  // nullptr: no hit
  };
  // Each case expects the nearest box whose layer bit is in the mask. The default mask leaves out
  // layer 2, so the closest box is passed over there but found with kAllLayers.
  const Case cases[] = {
      {Physics::kDefaultRaycastLayers, "water"},
      {Physics::kAllLayers, "near-ignored"},
      {1 << 2, "near-ignored"},
      {engine::LayerMask::GetMask("Default"), "default"},
      {engine::LayerMask::GetMask("Water", "Default"), "water"},
      {engine::LayerMask::GetMask("UI"), nullptr},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    const bool found = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.f, c.mask);
    if (!c.expected) {
      EXPECT_FALSE(found) << "mask " << c.mask;
      continue;
    }
    ASSERT_TRUE(found) << "mask " << c.mask;
    EXPECT_EQ(hit.collider->gameObject().name, c.expected) << "mask " << c.mask;
  }
  // A layer change after the collider joined is seen by the next query.
  GameObject::Find("near-ignored")->layer = 0;
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  // Straight after the assignment the query still goes by the old layer; it takes a step for the
  // new one to count.
  EXPECT_EQ(hit.collider->gameObject().name, "water");
  Steps(1);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "near-ignored");
}

TEST_F(QueryTest, TriggersAreHitUnlessTheQueryOrTheGlobalSettingSaysNot) {
  Box("trigger", {0, 0, 5}, {2, 2, 2}).GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
  Box("solid", {0, 0, 10}, {2, 2, 2});

  // Returns the name of the first object hit, or an empty name for a miss. The trigger stands in
  // front of the solid box, so the name shows whether triggers were counted.
  auto first = [](QueryTriggerInteraction q) {
    RaycastHit hit;
    Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.f, Physics::kDefaultRaycastLayers, q);
    return hit.collider ? hit.collider->gameObject().name : std::string();
  };
  EXPECT_EQ(first(QueryTriggerInteraction::kUseGlobal), "trigger");
  EXPECT_EQ(first(QueryTriggerInteraction::kIgnore), "solid");
  Physics::SetQueriesHitTriggers(false);
  EXPECT_EQ(first(QueryTriggerInteraction::kUseGlobal), "solid");
  // An explicit choice in the query wins over the global setting, which matters only to
  // kUseGlobal.
  EXPECT_EQ(first(QueryTriggerInteraction::kCollide), "trigger");
  // Overlaps obey the global setting too: the trigger is the only collider within reach of this
  // sphere.
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 5}, 0.5f).size(), 0u);
}

TEST_F(QueryTest, OverlapSphereAndSphereCast) {
  Box("a", {0, 0, 0}, {1, 1, 1});
  Box("b", {3, 0, 0}, {1, 1, 1});
  Box("c", {0, 0, 10}, {1, 1, 1});
  GameObject& body = Ball("body", {-3, 0, 0}, 0.5f);
  body.GetComponent<engine::Rigidbody>()->SetUseGravity(false);

  // Sorts the names, so the checks do not depend on the order in which an overlap returns its
  // colliders.
  auto names = [](const std::vector<engine::Collider*>& found) {
    std::vector<std::string> out;
    for (engine::Collider* c : found) out.push_back(c->gameObject().name);
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 0.1f)), std::vector<std::string>{"a"})
      << "a sphere inside a box overlaps it";
  // Box b begins at x = 2.5 and the ball ends at x = -2.5, both just inside 2.6, while c begins at
  // z = 9.5.
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.6f)),
            (std::vector<std::string>{"a", "b", "body"}));
  EXPECT_TRUE(Physics::OverlapSphere({0, 5, 0}, 1.f).empty());

  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast({0, 0.9f, -5}, 0.5f, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "a") << "a ray at that height would pass over";
  // The sphere's centre passes 0.4 above the box's top edge at z = -0.5. With radius 0.5 it
  // touches that edge 0.3 before reaching it, so it travels 4.5 - 0.3 = 4.2.
  EXPECT_NEAR(hit.distance, 4.5f - std::sqrt(0.25f - 0.16f), 0.05f);
  EXPECT_FALSE(Physics::Raycast({0, 0.9f, -5}, {0, 0, 1}, 100.f));
  // Starting overlapping "a", the cast reports only what lies ahead.
  ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "c");
  ASSERT_TRUE(Physics::Raycast({-3, 0, -5}, {0, 0, 1}, hit));
  // With a Rigidbody on the object, the hit names that body, unlike the plain boxes of the first
  // test.
  EXPECT_EQ(hit.rigidbody, body.GetComponent<engine::Rigidbody>());
  EXPECT_EQ(hit.transform, &body.transform());
}

TEST_F(QueryTest, MeshColliderIsHitOnItsTriangles) {
  GameObject& ramp = GameObject::Create("ramp");
  ramp.transform().SetPosition({0, 1, 0});
  ramp.transform().SetLocalScale({2, 1, 2});
  auto& mesh = ramp.AddComponent<engine::MeshCollider>();
  // A square split in two along the diagonal from vertex 0 to vertex 2, both triangles facing up.
  // The scale stretches it to 2 units each way, and the ray at (1.5, 1.5) comes down on that
  // diagonal, where a gap between the triangles would show.
  ASSERT_TRUE(mesh.SetMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {0, 2, 1, 0, 3, 2}));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({1.5f, 5, 1.5f}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 1.f, 1e-3f);
  EXPECT_FALSE(Physics::Raycast({2.5f, 5, 0}, {0, -1, 0}, 100.f)) << "outside the scaled mesh";
  EXPECT_FALSE(mesh.SetMesh({{0, 0, 0}}, {0, 0, 1})) << "index out of range is refused";
  EXPECT_TRUE(Physics::Raycast({1.5f, 5, 1.5f}, {0, -1, 0}, 100.f)) << "old mesh kept";
}

TEST_F(QueryTest, BadQueryInputFailsSoftly) {
  Box("a", {0, 0, 0}, {1, 1, 1});
  RaycastHit hit;
  // The box lies straight ahead, so a miss here can come only from the zero direction; the last
  // check hits it with valid input.
  EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 0}, hit));
  EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit, -1.f));
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, -1.f).empty());
  EXPECT_FALSE(Physics::SphereCast({0, 0, -5}, 0.f, {0, 0, 1}, hit));
  EXPECT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit)) << "default distance is unbounded";
}

}  // namespace
}  // namespace physics_test

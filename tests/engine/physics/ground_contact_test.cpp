#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/terrain_collider.h"
#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using engine::Rigidbody;
using engine::RigidbodyConstraints;
using engine::TerrainCollider;

class GroundContactTest : public PhysicsTest {
 protected:
  TerrainCollider& Ground(int columns, int rows, std::vector<float> heights, float spacing) {
    GameObject& ground = GameObject::Create("ground");
    auto& terrain = ground.AddComponent<TerrainCollider>();
    EXPECT_TRUE(terrain.SetHeights(columns, rows, std::move(heights), spacing, spacing));
    return terrain;
  }

  /// A body on a box that meets the ground by its corners.
  static Rigidbody& BodyOf(GameObject& go) {
    go.GetComponent<engine::BoxCollider>()->SetGroundContactByCorners(true);
    return go.AddComponent<Rigidbody>();
  }

  /// The lowest a box centred at (x, z) can stand: its bottom corners and every ground sample
  /// under its footprint at or below its bottom face.
  static float RestingCentre(const TerrainCollider& t, float x, float z, Vector3 size) {
    const float hx = size.x * 0.5f;
    const float hz = size.z * 0.5f;
    float bottom = -1e9f;
    for (float dx : {-hx, hx}) {
      for (float dz : {-hz, hz}) bottom = std::max(bottom, t.SampleHeight(x + dx, z + dz));
    }
    for (int row = 0; row < t.rows(); ++row) {
      for (int column = 0; column < t.columns(); ++column) {
        const float vx = static_cast<float>(column) * t.spacingX();
        const float vz = static_cast<float>(row) * t.spacingZ();
        if (std::abs(vx - x) <= hx && std::abs(vz - z) <= hz) {
          bottom = std::max(bottom, t.heights()[static_cast<size_t>(row * t.columns() + column)]);
        }
      }
    }
    return bottom + size.y * 0.5f;
  }

  /// How far the lowest bottom corner of a box is above the ground under it (negative: below).
  static float Clearance(const TerrainCollider& t, const GameObject& box, Vector3 size) {
    const Vector3 c = box.transform().position();
    float least = 1e9f;
    for (float dx : {-0.5f, 0.5f}) {
      for (float dz : {-0.5f, 0.5f}) {
        const float x = c.x + dx * size.x;
        const float z = c.z + dz * size.z;
        least = std::min(least, c.y - size.y * 0.5f - t.SampleHeight(x, z));
      }
    }
    return least;
  }
};

// A peak of the ground under the middle of a box holds it up as much as the ground under its
// corners: a box held by its corners alone would sink over the peak.
TEST_F(GroundContactTest, ADroppedBoxRestsOnTheGroundUnderItsCornersAndFootprint) {
  // 5 x 5 samples 2 apart: flat in the west, a ramp in the east, one peak of 3 at (4, 4).
  TerrainCollider& ground = Ground(5, 5, {0, 0, 0, 0, 0,  //
                                          0, 0, 0, 1, 2,  //
                                          0, 0, 3, 1, 2,  //
                                          0, 0, 0, 1, 2,  //
                                          0, 0, 0, 1, 2},
                                   2.f);
  struct Case {
    std::string name;
    float x, z;
    Vector3 size;
  };
  const std::vector<Case> cases = {
      {"flat", 1.f, 1.f, {1, 1, 1}},
      {"over the peak", 4.f, 4.f, {1.2f, 0.6f, 1.2f}},
      {"on the ramp", 7.f, 6.5f, {1, 1, 1}},
      {"across a fold", 5.f, 5.f, {1.5f, 0.5f, 0.8f}},
  };
  std::vector<GameObject*> boxes;
  for (const Case& c : cases) {
    GameObject& box =
        Box(c.name, {c.x, RestingCentre(ground, c.x, c.z, c.size) + 1.f, c.z}, c.size);
    BodyOf(box).SetConstraints(RigidbodyConstraints::kFreezePositionX |
                               RigidbodyConstraints::kFreezePositionZ |
                               RigidbodyConstraints::kFreezeRotation);
    boxes.push_back(&box);
  }
  Steps(150);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    Rigidbody& body = *boxes[i]->GetComponent<Rigidbody>();
    EXPECT_NEAR(boxes[i]->transform().position().y, RestingCentre(ground, c.x, c.z, c.size), 0.03f)
        << c.name;
    EXPECT_NEAR(body.velocity().magnitude(), 0.f, 0.05f) << c.name;
  }
}

TEST_F(GroundContactTest, ABoxSlidingDownASteepSlopeStaysOnItsSurface) {
  // Falls 3 every 2 units eastward: steeper than the friction holds.
  TerrainCollider& ground = Ground(4, 2, {9, 6, 3, 0, 9, 6, 3, 0}, 2.f);
  const Vector3 size{1, 1, 1};
  GameObject& box = Box("box", {1.5f, RestingCentre(ground, 1.5f, 1.f, size) + 0.01f, 1.f}, size);
  BodyOf(box).SetConstraints(RigidbodyConstraints::kFreezePositionZ |
                             RigidbodyConstraints::kFreezeRotation);
  float least = 1e9f;
  for (int i = 0; i < 40; ++i) {
    Steps(1);
    least = std::min(least, Clearance(ground, box, size));
  }
  EXPECT_GT(box.transform().position().x, 2.f) << "slid downhill";
  EXPECT_LT(box.transform().position().x, 5.5f) << "still on the slope";
  EXPECT_GT(least, -0.05f) << "never sank into the slope";
  EXPECT_LT(Clearance(ground, box, size), 0.1f) << "kept touching it";
}

TEST_F(GroundContactTest, TouchingTheGroundIsReportedAndLeavingItEndsTheContact) {
  Ground(3, 3, std::vector<float>(9, 0.f), 4.f);
  GameObject& box = Box("box", {4, 1, 4}, {1, 1, 1});
  BodyOf(box);
  auto& log = box.AddComponent<ContactLog>();
  Steps(60);
  EXPECT_EQ(log.Count("CollisionEnter:ground"), 1);
  EXPECT_GT(log.Count("CollisionStay:ground"), 10);
  EXPECT_EQ(log.Count("CollisionExit:ground"), 0);
  EXPECT_GT(log.lastCollision.contacts.size(), 0u);
  EXPECT_GT(log.lastCollision.contacts.front().normal.y, 0.99f) << "up, out of the ground";

  box.transform().SetPosition({4, 6, 4});
  Steps(2);
  EXPECT_EQ(log.Count("CollisionExit:ground"), 1);

  // Past the ground's edge there is nothing to stand on.
  box.transform().SetPosition({12, 1, 4});
  Steps(60);
  EXPECT_LT(box.transform().position().y, -1.f);
}

}  // namespace
}  // namespace physics_test

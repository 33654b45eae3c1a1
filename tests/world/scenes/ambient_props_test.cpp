/*
 * Builds the default world's ambient props under a sky set to night, then moves the clock on to
 * morning, checking which swarm can be found at each hour and that a firefly travels without
 * changing height.
 */
#include "world/scenes/ambient_props.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/kits/sky_cycle.h"
#include "tests/support/harness.h"
#include "world/scenes/game_world.h"

namespace world_test {
namespace {

// The layout's swarms stand in the world: by night the fireflies circle and the butterflies
// are away; by day the other way round.
TEST(AmbientSwarmsTest, SwarmsCircleAtTheirTimeOfDay) {
  testing_support::Harness harness;
  std::shared_ptr<const world::GameWorld> world = world::GameWorld::Default();
  ASSERT_NE(world, nullptr);
  engine::Scene& scene = harness.scene();
  auto& sky = scene.CreateObject("Sky").AddComponent<engine::SkyCycle>();
  sky.SetDateTime(2026, 6, 1, 23.f);
  world::BuildAmbientProps(scene, *world);
  harness.Step();

  engine::GameObject* firefly = engine::GameObject::Find("Firefly");
  ASSERT_NE(firefly, nullptr) << "a firefly shows at night";
  EXPECT_EQ(engine::GameObject::Find("Butterfly"), nullptr) << "no butterflies at night";
  const engine::Vector3 before = firefly->transform().position();
  harness.Advance(1.0);
  const engine::Vector3 after = firefly->transform().position();
  // The distance counts height too, but the next check holds that to 0.01, so nearly all of the
  // movement must be sideways.
  EXPECT_GT((after - before).magnitude(), 0.05f) << "it circles";
  EXPECT_NEAR(after.y, before.y, 0.01f) << "on a level ring";

  sky.AddHours(10.f);  // 09:00
  // The swarms get a step at the new hour before they are looked up again.
  harness.Step();
  EXPECT_EQ(engine::GameObject::Find("Firefly"), nullptr);
  EXPECT_NE(engine::GameObject::Find("Butterfly"), nullptr);
}

}  // namespace
}  // namespace world_test

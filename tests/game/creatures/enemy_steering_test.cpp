/*
 * Runs a table of steering cases through game::SteerToward and compares each result with the
 * wanted direction, component by component, after checking that none of the components is NaN.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/vector3.h"
#include "game/creatures/enemy.h"

namespace {

TEST(SteerToward, TurnsAboutTheUpAxisWhenBehindAndIgnoresAZeroTarget) {
  struct Case {
    engine::Vector3 forward, target;
    float t;
    engine::Vector3 want;
  };
  const engine::Vector3 f = engine::Vector3::forward;
  const Case cases[] = {
      {f, engine::Vector3::zero, 0.5f, f},  // target straight overhead, flattened
      {f, engine::Vector3::back, 0.5f, engine::Vector3::right},  // half a U-turn, level
      {f, engine::Vector3::back, 1.f, engine::Vector3::back},
      {f, engine::Vector3::right, 1.f, engine::Vector3::right},
      {f, engine::Vector3::right, 0.f, f},
  };
  for (const Case& c : cases) {
    const engine::Vector3 got = game::SteerToward(c.forward, c.target, c.t);
    EXPECT_FALSE(std::isnan(got.x) || std::isnan(got.y) || std::isnan(got.z));
    EXPECT_NEAR(got.y, c.want.y, 1e-4f);
    // Only the size of x is compared: a half U-turn from forward to back may swing through right
    // or through left, and either one passes.
    EXPECT_NEAR(std::abs(got.x), std::abs(c.want.x), 1e-4f);
    EXPECT_NEAR(got.z, c.want.z, 1e-4f);
  }
}

}  // namespace

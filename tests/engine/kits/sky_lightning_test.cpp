/*
 * Checks that a strike sets the flash level at once and that the level falls to zero as time
 * advances.
 */
#include "engine/kits/sky_lightning.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "tests/support/harness.h"

namespace engine_test {
namespace {

TEST(SkyLightningTest, AStrikeFlashesAndTheFlashFades) {
  testing_support::Harness harness;
  auto& lightning = harness.scene().CreateObject("Storm").AddComponent<engine::SkyLightning>();
  harness.Step();
  lightning.Strike(true);
  EXPECT_FLOAT_EQ(lightning.flash(), 1.f);
  harness.Advance(0.15);
  // About half is left after 0.15 s; the tolerance leaves room for frame steps.
  EXPECT_NEAR(lightning.flash(), 0.5f, 0.06f);
  harness.Advance(0.3);
  EXPECT_FLOAT_EQ(lightning.flash(), 0.f);
  // Passing false starts at half strength but still counts as a strike.
  lightning.Strike(false);
  EXPECT_FLOAT_EQ(lightning.flash(), 0.5f);
  EXPECT_EQ(lightning.strikes(), 2);
}

}  // namespace
}  // namespace engine_test

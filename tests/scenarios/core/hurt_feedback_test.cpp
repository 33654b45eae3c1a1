// The cat's wounds show on the screen's edges and on the health bar, and leave no trace once the
// flash is over; a meter that rises is no wound.

#include "game/core/hurt_feedback.h"

#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "tests/support/session_fixture.h"

namespace game_test {
namespace {

// Every test here begins in a running single-player game, one frame in, with the flash image and
// the pulsed transform already checked for null, so the test bodies use both without asking again.
class HurtFeedbackTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    StartSinglePlayer();
    harness.Step();
    feedback = harness.scene().FindObjectOfType<game::HurtFeedback>();
    ASSERT_NE(feedback, nullptr);
    ASSERT_NE(feedback->flash.Get(), nullptr);
    ASSERT_NE(feedback->pulse.Get(), nullptr);
    // Read before any wound, so the tests can ask for exactly this scale once a pulse has settled.
    rest = feedback->pulse->localScale();
  }

  float FlashAlpha() { return feedback->flash->color.a; }

  game::HurtFeedback* feedback = nullptr;
  engine::Vector3 rest;
};

TEST_F(HurtFeedbackTest, AWoundFlashesTheEdgesAndPulsesTheBarThenBothSettle) {
  EXPECT_EQ(feedback->hurtCount(), 0) << "filling the meter at the start is no wound";
  EXPECT_EQ(FlashAlpha(), 0.f);

  ui->ReduceHealth(10.f);
  harness.Step(2);
  EXPECT_EQ(feedback->hurtCount(), 1);
  EXPECT_GT(FlashAlpha(), 0.3f);
  EXPECT_GT(feedback->pulse->localScale().x, rest.x);

  // Both comparisons after this second are exact, so fade and pulse must end on their resting
  // values, not merely near them.
  harness.AdvanceReal(1.0);
  EXPECT_EQ(FlashAlpha(), 0.f);
  EXPECT_EQ(feedback->pulse->localScale(), rest);
}

TEST_F(HurtFeedbackTest, QuickWoundsNeverSwellTheBarPastOnePulseAndRefillsShowNothing) {
  for (int i = 0; i < 6; ++i) {
    ui->ReduceHealth(5.f);
    harness.Step();
    // Measured from the resting width, so a pulse that started from an already swollen bar and
    // multiplied it again would break the bound.
    EXPECT_LE(feedback->pulse->localScale().x, rest.x * feedback->pulseScale + 1e-4f) << i;
  }
  EXPECT_EQ(feedback->hurtCount(), 6);
  harness.AdvanceReal(1.0);
  EXPECT_EQ(feedback->pulse->localScale(), rest);

  ui->RefillHealth();
  harness.Step(3);
  EXPECT_EQ(feedback->hurtCount(), 6);
  EXPECT_EQ(FlashAlpha(), 0.f);
}

TEST_F(HurtFeedbackTest, TheFlashFadesWhileTheGameIsPaused) {
  ui->ReduceHealth(10.f);
  harness.Step();
  // Paused one frame after the wound, so a fade that waited for game time could not finish.
  session->PauseGame(true);
  harness.AdvanceReal(1.0);
  EXPECT_EQ(FlashAlpha(), 0.f);
}

}  // namespace
}  // namespace game_test

/*
 * Checks the countdown label: remaining time is rounded up to whole seconds and held at zero, so
 * 4.01 reads 5 s, 0.2 reads 1 s and -1 reads 0 s.
 */
#include "game/core/sponsor_card_view.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(SponsorCardViewTest, CountdownRoundsUpToWholeSeconds) {
  const struct {
    float remaining;
    const char* label;
  } cases[] = {{5.f, "Reward in 5 s"},  {4.01f, "Reward in 5 s"}, {4.f, "Reward in 4 s"},
               {0.2f, "Reward in 1 s"}, {0.f, "Reward in 0 s"},   {-1.f, "Reward in 0 s"}};
  for (const auto& c : cases) {
    EXPECT_EQ(SponsorCardView::CountdownLabel(c.remaining), c.label) << c.remaining;
  }
}

}  // namespace
}  // namespace game

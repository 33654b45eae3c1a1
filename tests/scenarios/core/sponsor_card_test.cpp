#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/rewarded_video.h"
#include "engine/time/time.h"
#include "game/core/controller.h"
#include "game/core/sponsor_card_view.h"
#include "tests/support/session_fixture.h"

namespace game {
namespace {

constexpr const char* kRewardPopup = "Video Complete.\nYou earned 500.";

/// The real scene with the default rewarded-video service: in the menu on the get-points page,
/// 1000 points, the game clock stopped behind the menu.
class SponsorCardTest : public game_test::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    ASSERT_TRUE(harness.PressWidget("offlineGameButton"));
    ASSERT_TRUE(harness.PressWidget("menuButton"));
    Controller::UpdateCurrency(kStartBalance - Controller::GetCurrency());
    ui->UpdateMenuUI();
    ASSERT_TRUE(harness.PressWidget("getPointsToggle"));
  }

  /// Asks for a video and says yes to the confirmation.
  void WatchVideo() {
    ASSERT_TRUE(harness.PressWidget("freeVideoButton"));
    ASSERT_TRUE(harness.PressWidget("twoButtonPositiveButton"));
  }

  bool PopupSays(const std::string& text) {
    return harness.IsWidgetVisible("popup") && harness.ReadText("popupMessageLabel") == text;
  }

  static constexpr int32_t kStartBalance = 1000;
};

TEST_F(SponsorCardTest, CountsDownOverEverythingWhilePausedThenGivesTheReward) {
  EXPECT_FALSE(harness.IsWidgetVisible("sponsorCard"));
  WatchVideo();
  ASSERT_TRUE(harness.IsWidgetVisible("sponsorCard"));
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  EXPECT_TRUE(harness.IsWidgetVisible("sponsorTitle"));
  EXPECT_EQ(harness.ReadText("sponsorTitle"), "A word from our sponsor");
  EXPECT_EQ(harness.ReadText("sponsorCountdownText"), "Reward in 5 s");
  // The card covers the menu: its buttons take no press.
  EXPECT_FALSE(harness.PressWidget("freeVideoButton"));
  EXPECT_FALSE(harness.PressWidget("resumeButton"));

  harness.AdvanceReal(2.0);
  EXPECT_TRUE(harness.IsWidgetVisible("sponsorCard"));
  EXPECT_EQ(harness.ReadText("sponsorCountdownText"), "Reward in 3 s");
  EXPECT_EQ(Controller::GetCurrency(), kStartBalance);

  harness.AdvanceReal(3.5);
  EXPECT_FALSE(harness.IsWidgetVisible("sponsorCard"));
  EXPECT_EQ(Controller::GetCurrency(), kStartBalance + 500);
  EXPECT_TRUE(PopupSays(kRewardPopup));
  EXPECT_EQ(harness.ReadText("adventurePointsText"), "1,500");
  EXPECT_EQ(engine::Time::timeScale(), 0.f);  // still in the menu

  // The service is free again: a second card plays and pays again.
  ASSERT_TRUE(harness.PressWidget("popupOkButton"));
  WatchVideo();
  EXPECT_TRUE(harness.IsWidgetVisible("sponsorCard"));
  harness.AdvanceReal(5.5);
  EXPECT_FALSE(harness.IsWidgetVisible("sponsorCard"));
  EXPECT_EQ(Controller::GetCurrency(), kStartBalance + 1000);
}

TEST_F(SponsorCardTest, ClosedEarlyGivesNothingAndFreesTheService) {
  WatchVideo();
  harness.AdvanceReal(1.0);
  ASSERT_TRUE(harness.IsWidgetVisible("sponsorCard"));
  ASSERT_TRUE(harness.PressWidget("sponsorCloseButton"));
  EXPECT_FALSE(harness.IsWidgetVisible("sponsorCard"));
  EXPECT_FALSE(harness.IsWidgetVisible("popup"));
  // Past the countdown the closed card still pays nothing.
  harness.AdvanceReal(6.0);
  EXPECT_EQ(Controller::GetCurrency(), kStartBalance);
  EXPECT_FALSE(harness.IsWidgetVisible("popup"));

  // The menu under it takes presses again, and a new card can play.
  WatchVideo();
  EXPECT_TRUE(harness.IsWidgetVisible("sponsorCard"));
  EXPECT_EQ(harness.ReadText("sponsorCountdownText"), "Reward in 5 s");
}

/// A service that is not the local one draws its own video: the card stays down.
class HeldVideo final : public engine::RewardedVideoService {
 public:
  std::vector<ShowCallback> pending;
  void Initialize(std::vector<engine::AdNetwork>, bool) override {}
  bool IsReady() const override { return true; }
  void Show(ShowCallback onFinished) override { pending.push_back(std::move(onFinished)); }
};

TEST_F(SponsorCardTest, AnotherServiceShowsNoCard) {
  auto video = std::make_shared<HeldVideo>();
  engine::SetActiveRewardedVideo(video);
  WatchVideo();
  ASSERT_EQ(video->pending.size(), 1u);
  harness.Step();
  EXPECT_FALSE(harness.IsWidgetVisible("sponsorCard"));
  video->pending.front()(true, true);
  EXPECT_EQ(Controller::GetCurrency(), kStartBalance + 500);
  engine::SetActiveRewardedVideo(nullptr);
}

}  // namespace
}  // namespace game

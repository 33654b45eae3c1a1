/*
 * Checks the rewarded video service with a player supplied by the test and with its built-in
 * sponsor card. Each Show call must answer through its callback exactly once, either at once when
 * the show is refused or later when it ends. The card tests move real time forward with a harness
 * and compare the collected results, while one test does without the harness to see what happens
 * when no runtime can drive the countdown.
 */
#include "engine/platform/local_rewarded_video.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/time/time.h"
#include "tests/support/harness.h"

namespace engine {
namespace {

struct Result {
  bool completed;
  bool rewardAllowed;
};

TEST(LocalRewardedVideoTest, NothingPlaysBeforeItIsSetUp) {
  LocalRewardedVideo video;
  // This player would report success at once, so the failures below can only come from the service
  // refusing to play.
  video.SetPlayer(
      [](const AdNetwork&, RewardedVideoService::ShowCallback done) { done(true, true); });
  std::vector<Result> results;
  const auto record = [&](bool completed, bool reward) { results.push_back({completed, reward}); };

  EXPECT_FALSE(video.IsReady());
  video.Show(record);
  video.Initialize({}, true);
  EXPECT_FALSE(video.IsReady()) << "no network to show from";
  video.Show(record);

  ASSERT_EQ(results.size(), 2u);
  for (const Result& r : results) {
    EXPECT_FALSE(r.completed);
    EXPECT_FALSE(r.rewardAllowed);
  }
}

TEST(LocalRewardedVideoTest, WithoutAPlayerItIsNeverReady) {
  LocalRewardedVideo video;
  // A network alone is not enough: something must also be set to play the video.
  video.Initialize({{"example-rewarded-a", 1}}, true);
  EXPECT_FALSE(video.IsReady());
  std::optional<Result> result;
  video.Show([&](bool completed, bool reward) { result = Result{completed, reward}; });
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(result->completed);
}

TEST(LocalRewardedVideoTest, ShowsFromTheFirstNetworkAndIsBusyUntilFinished) {
  LocalRewardedVideo video;
  video.Initialize({{"first", 1}, {"second", 2}}, false);
  std::vector<std::string> shownFrom;
  // Holding the callback keeps the show in progress until the test calls it, which is how the busy
  // state can be observed.
  RewardedVideoService::ShowCallback finish;
  video.SetPlayer([&](const AdNetwork& network, RewardedVideoService::ShowCallback done) {
    shownFrom.push_back(network.id);
    finish = std::move(done);
  });
  ASSERT_TRUE(video.IsReady());

  std::vector<Result> results;
  video.Show([&](bool completed, bool reward) { results.push_back({completed, reward}); });
  EXPECT_FALSE(video.IsReady());
  video.Show([&](bool completed, bool reward) { results.push_back({completed, reward}); });
  ASSERT_EQ(results.size(), 1u) << "a second show while one plays is refused at once";
  EXPECT_FALSE(results[0].completed);

  finish(true, true);
  // The refused second show answered first, so the result of the first show is at index 1.
  ASSERT_EQ(results.size(), 2u);
  EXPECT_TRUE(results[1].completed);
  EXPECT_TRUE(results[1].rewardAllowed);
  EXPECT_TRUE(video.IsReady());
  EXPECT_EQ(shownFrom, (std::vector<std::string>{"first"}));
}

class SponsorCardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    video.Initialize({{"first", 1}, {"second", 2}}, true);
    video.UseSponsorCard(5.f);
  }
  void Show() {
    video.Show([this](bool completed, bool reward) { results.push_back({completed, reward}); });
  }

  // Declared before video, so it is built first and destroyed after it.
  testing_support::Harness harness;
  LocalRewardedVideo video;
  std::vector<Result> results;
};

TEST_F(SponsorCardTest, CountsDownInRealTimeThenAllowsTheReward) {
  ASSERT_TRUE(video.IsReady());
  Show();
  const SponsorCard* card = video.sponsorCard();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->networkId, "first");
  EXPECT_FLOAT_EQ(card->totalSeconds, 5.f);
  EXPECT_FLOAT_EQ(card->remainingSeconds, 5.f);
  EXPECT_FALSE(video.IsReady()) << "busy while the card is up";

  // The game pausing under the card must not stop its countdown.
  Time::SetTimeScale(0.f);
  // Two of the five seconds pass, leaving about three. The tolerance allows for time moving in
  // frame steps.
  harness.AdvanceReal(2.0);
  ASSERT_NE(video.sponsorCard(), nullptr);
  EXPECT_NEAR(video.sponsorCard()->remainingSeconds, 3.f, 0.05f);
  EXPECT_TRUE(results.empty());

  // Brings the total to 5.1 seconds, just past the end of the countdown. The card is then gone and
  // the service is ready again.
  harness.AdvanceReal(3.1);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].completed);
  EXPECT_TRUE(results[0].rewardAllowed);
  EXPECT_EQ(video.sponsorCard(), nullptr);
  EXPECT_TRUE(video.IsReady());
  // Longer than a whole countdown, so a card that started over would report a second time.
  harness.AdvanceReal(6.0);
  EXPECT_EQ(results.size(), 1u) << "reported once";
  Time::SetTimeScale(1.f);
}

TEST_F(SponsorCardTest, DismissedEarlyGivesNoReward) {
  EXPECT_FALSE(video.DismissSponsorCard()) << "no card up yet";
  Show();
  // Half a second short of the end: even a nearly finished card earns nothing when dismissed.
  harness.AdvanceReal(4.5);
  ASSERT_NE(video.sponsorCard(), nullptr);
  EXPECT_TRUE(video.DismissSponsorCard());
  EXPECT_FALSE(video.DismissSponsorCard());
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0].completed);
  EXPECT_FALSE(results[0].rewardAllowed);
  EXPECT_EQ(video.sponsorCard(), nullptr);

  // The dismissed card's countdown is over for good; a new show starts a full one.
  harness.AdvanceReal(1.0);
  // The old countdown would have ended in this second, at 5.5 in total, so an unchanged count
  // shows that dismissing stopped it.
  EXPECT_EQ(results.size(), 1u);
  Show();
  ASSERT_NE(video.sponsorCard(), nullptr);
  EXPECT_FLOAT_EQ(video.sponsorCard()->remainingSeconds, 5.f);
  harness.AdvanceReal(5.1);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_TRUE(results[1].rewardAllowed);
}

TEST_F(SponsorCardTest, AnUnavailableServiceShowsNoCard) {
  video.SetAvailable(false);
  EXPECT_FALSE(video.IsReady());
  Show();
  EXPECT_EQ(video.sponsorCard(), nullptr);
  // An unavailable service still answers the caller, so code waiting on the callback is not left
  // hanging.
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0].rewardAllowed);
  video.SetAvailable(true);
  // The networks and the card set up earlier are still in place, so becoming available is enough
  // to be ready.
  EXPECT_TRUE(video.IsReady());
}

TEST(LocalRewardedVideoTest, SponsorCardNeedsACountdownAndARuntime) {
  Log::ResetCounts();
  LocalRewardedVideo video;
  video.Initialize({{"first", 1}}, true);
  // NaN is tried as well because it compares false with everything, so a plain check for zero or
  // less would let it through. Each of the three values must log one error and leave no player
  // set.
  for (float seconds : {0.f, -1.f, std::numeric_limits<float>::quiet_NaN()}) {
    video.UseSponsorCard(seconds);
  }
  EXPECT_EQ(Log::ErrorCount(), 3);
  EXPECT_FALSE(video.IsReady()) << "still without a player";

  video.UseSponsorCard(2.f);
  ASSERT_TRUE(video.IsReady());
  std::optional<Result> result;
  // This test creates no harness. The show must be refused at once, leaving no card behind and the
  // service not stuck as busy.
  video.Show([&](bool completed, bool reward) { result = Result{completed, reward}; });
  ASSERT_TRUE(result.has_value()) << "without a runtime nothing would count the card down";
  EXPECT_FALSE(result->rewardAllowed);
  EXPECT_EQ(video.sponsorCard(), nullptr);
  EXPECT_TRUE(video.IsReady());
}

}  // namespace
}  // namespace engine

#include "engine/platform/local_rewarded_video.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct Result {
  bool completed;
  bool rewardAllowed;
};

TEST(LocalRewardedVideoTest, NothingPlaysBeforeItIsSetUp) {
  LocalRewardedVideo video;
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
  ASSERT_EQ(results.size(), 2u);
  EXPECT_TRUE(results[1].completed);
  EXPECT_TRUE(results[1].rewardAllowed);
  EXPECT_TRUE(video.IsReady());
  EXPECT_EQ(shownFrom, (std::vector<std::string>{"first"}));
}

}  // namespace
}  // namespace engine

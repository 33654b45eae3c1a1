#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class RemoteSettings;

/// One advertising network the rewarded-video service may use.
struct AdNetwork {
  std::string id;
  int32_t priority = 0;  // lower is tried first
};

/// Rewarded videos: a video the player chooses to watch for a reward.
class RewardedVideoService {
 public:
  /// `completed`: the video played to its end; `rewardAllowed`: the network grants the reward.
  using ShowCallback = std::function<void(bool completed, bool rewardAllowed)>;

  virtual ~RewardedVideoService() = default;

  /// `networks` in the order to try them.
  virtual void Initialize(std::vector<AdNetwork> networks, bool testMode) = 0;
  virtual bool IsReady() const = 0;
  /// Plays a video; `onFinished` is always called exactly once, at once when none can play.
  virtual void Show(ShowCallback onFinished) = 0;
};

/// The networks named by the remote settings, ordered by priority (ties keep their listed
/// order). A network without a readable priority goes last, with a log line.
std::vector<AdNetwork> AdNetworksFromSettings(const RemoteSettings& settings);

/// The service the running game uses; unless set, a `LocalRewardedVideo` showing a 5 s sponsor
/// card.
RewardedVideoService& ActiveRewardedVideo();
/// Replaces the active service; nullptr brings back a fresh default on next use.
void SetActiveRewardedVideo(std::shared_ptr<RewardedVideoService> service);

}  // namespace engine

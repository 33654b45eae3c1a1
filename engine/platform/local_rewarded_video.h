#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/platform/rewarded_video.h"

namespace engine {

/// Rewarded videos without an advertising network: ready only once initialised with at least one
/// network and given a player that shows something in the video's place. Until then every Show
/// reports "not completed, no reward".
class LocalRewardedVideo final : public RewardedVideoService {
 public:
  /// Plays one video for `network`; must call `onFinished` exactly once.
  using Player = std::function<void(const AdNetwork& network, ShowCallback onFinished)>;

  void Initialize(std::vector<AdNetwork> networks, bool testMode) override;
  bool IsReady() const override;
  void Show(ShowCallback onFinished) override;

  void SetPlayer(Player player);
  bool testMode() const { return testMode_; }
  const std::vector<AdNetwork>& networks() const { return networks_; }

 private:
  bool initialized_ = false;
  bool testMode_ = false;
  // Shared with the finish callback, which may outlive this service.
  std::shared_ptr<bool> showing_ = std::make_shared<bool>(false);
  std::vector<AdNetwork> networks_;
  Player player_;
};

}  // namespace engine

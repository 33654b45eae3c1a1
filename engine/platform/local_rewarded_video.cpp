#include "engine/platform/local_rewarded_video.h"

#include <memory>
#include <utility>

#include "engine/core/log.h"

namespace engine {

void LocalRewardedVideo::Initialize(std::vector<AdNetwork> networks, bool testMode) {
  networks_ = std::move(networks);
  testMode_ = testMode;
  initialized_ = true;
}

bool LocalRewardedVideo::IsReady() const {
  return initialized_ && !networks_.empty() && player_ && !*showing_;
}

void LocalRewardedVideo::Show(ShowCallback onFinished) {
  if (!IsReady()) {
    Log::Info("LocalRewardedVideo", "no video ready");
    if (onFinished) onFinished(false, false);
    return;
  }
  *showing_ = true;
  // The player may finish at once or frames later; either way the service is free again first.
  player_(networks_.front(), [showing = showing_, onFinished = std::move(onFinished)](
                                 bool completed, bool rewardAllowed) {
    *showing = false;
    if (onFinished) onFinished(completed, rewardAllowed);
  });
}

void LocalRewardedVideo::SetPlayer(Player player) { player_ = std::move(player); }

}  // namespace engine

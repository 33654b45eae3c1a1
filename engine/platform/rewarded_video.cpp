/*
 * Turns two comma-separated settings strings into an ordered list of advertising networks, and
 * keeps the active video service. Ids and priorities are paired by index and then sorted; handing
 * the list to a service is left to the caller. The service sits in one slot, filled on demand.
 */
#include "engine/platform/rewarded_video.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/local_rewarded_video.h"
#include "engine/platform/remote_settings.h"

namespace engine {
namespace {

// Keeps empty items so that positions in two lists still match: "a, ,b" gives "a", "", "b", and
// empty text gives one empty item.
std::vector<std::string> SplitList(std::string_view text) {
  std::vector<std::string> items;
  while (true) {
    const std::size_t comma = text.find(',');
    std::string_view item = text.substr(0, comma);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    items.emplace_back(item);
    // Must come before the removal: npos + 1 wraps to 0, so nothing would be removed and the loop
    // would never end.
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return items;
}

// Without an advertising network the game shows a short sponsor card in the video's place.
constexpr float kDefaultSponsorCardSeconds = 5.f;

std::shared_ptr<RewardedVideoService>& ActiveService() {
  static std::shared_ptr<RewardedVideoService> service;
  return service;
}

[[maybe_unused]] const bool kResetRegistered = [] {
  ProcessState::Register([] { SetActiveRewardedVideo(nullptr); });
  return true;
}();

}  // namespace

std::vector<AdNetwork> AdNetworksFromSettings(const RemoteSettings& settings) {
  const std::vector<std::string> ids =
      SplitList(settings.GetString(RemoteSettings::kAdNetworkIdsKey, ""));
  const std::vector<std::string> priorities =
      SplitList(settings.GetString(RemoteSettings::kAdNetworkPrioritiesKey, ""));
  std::vector<AdNetwork> networks;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // Skipped here, not in SplitList, so later ids keep their own priority: ids "a,,b" with
    // priorities "3,1,2" give b at 2, then a at 3.
    if (ids[i].empty()) continue;
    AdNetwork network{ids[i], std::numeric_limits<int32_t>::max()};
    const std::string_view priority = i < priorities.size() ? priorities[i] : std::string_view();
    auto [end, error] =
        std::from_chars(priority.data(), priority.data() + priority.size(), network.priority);
    // The whole item has to be a number. For "5x" from_chars reports success and stores 5 but
    // stops at the x, hence the end check and the reset below.
    if (error != std::errc() || end != priority.data() + priority.size() || priority.empty()) {
      network.priority = std::numeric_limits<int32_t>::max();
      Log::Warning("RewardedVideoService", "no priority for ad network " + ids[i] + "; tried last");
    }
    networks.push_back(std::move(network));
  }
  std::stable_sort(networks.begin(), networks.end(),
                   [](const AdNetwork& a, const AdNetwork& b) { return a.priority < b.priority; });
  return networks;
}

RewardedVideoService& ActiveRewardedVideo() {
  auto& service = ActiveService();
  if (!service) {
    auto local = std::make_shared<LocalRewardedVideo>();
    local->UseSponsorCard(kDefaultSponsorCardSeconds);
    service = std::move(local);
  }
  return *service;
}

void SetActiveRewardedVideo(std::shared_ptr<RewardedVideoService> service) {
  ActiveService() = std::move(service);
}

}  // namespace engine

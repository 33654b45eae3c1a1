#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/rewarded_video.h"

namespace engine {

/// What the UI draws over everything while a sponsor card stands in for a video.
struct SponsorCard {
  std::string networkId;  // the network the card is shown for
  float totalSeconds = 0.f;
  float remainingSeconds = 0.f;  // counts down in real time, whether the game is paused or not
};

/// Rewarded videos without an advertising network: ready only once initialised with at least one
/// network, given a player that shows something in the video's place and not marked
/// unavailable. Until then every Show reports "not completed, no reward".
class LocalRewardedVideo final : public RewardedVideoService {
 public:
  /// Plays one video for `network`; must call `onFinished` exactly once.
  using Player = std::function<void(const AdNetwork& network, ShowCallback onFinished)>;

  LocalRewardedVideo();
  ~LocalRewardedVideo() override;
  // The sponsor card player refers back to its service.
  LocalRewardedVideo(const LocalRewardedVideo&) = delete;
  LocalRewardedVideo& operator=(const LocalRewardedVideo&) = delete;

  void Initialize(std::vector<AdNetwork> networks, bool testMode) override;
  bool IsReady() const override;
  void Show(ShowCallback onFinished) override;

  void SetPlayer(Player player);
  bool testMode() const { return testMode_; }
  const std::vector<AdNetwork>& networks() const { return networks_; }

  /// An unavailable service has no video to give (a network without fill): not ready.
  void SetAvailable(bool available) { available_ = available; }

  /// Makes the player a full-screen sponsor card that counts `seconds` of real time down. When
  /// the count ends the show completes with the reward allowed; dismissed first, it completes
  /// with neither. The countdown runs with the frames of the running runtime; a show without
  /// one is refused at once. A card still up when the service is destroyed is dropped without
  /// a report.
  void UseSponsorCard(float seconds);
  /// The card on screen, or nullptr when none is up.
  const SponsorCard* sponsorCard() const;
  /// Closes the card before its countdown ends: no reward. False when no card is up.
  bool DismissSponsorCard();

  /// Card state shared with the frame clock that counts it down.
  struct CardRun;

 private:
  bool initialized_ = false;
  bool testMode_ = false;
  bool available_ = true;
  // Shared with the finish callback, which may outlive this service.
  std::shared_ptr<bool> showing_ = std::make_shared<bool>(false);
  std::vector<AdNetwork> networks_;
  Player player_;
  std::shared_ptr<CardRun> card_;
};

}  // namespace engine

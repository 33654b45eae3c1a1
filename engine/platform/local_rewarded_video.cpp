#include "engine/platform/local_rewarded_video.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/time/time.h"

namespace engine {

struct LocalRewardedVideo::CardRun {
  SponsorCard card;
  ShowCallback onFinished;
  bool up = false;

  /// Takes the card down and reports how the show ended, once.
  void Finish(bool completed) {
    if (!up) return;
    up = false;
    ShowCallback done = std::move(onFinished);
    onFinished = nullptr;
    if (done) done(completed, completed);
  }
};

namespace {

constexpr const char* kClassName = "LocalRewardedVideo";

/// Counts the cards down with each frame's real time, so a paused game (time scale 0) still
/// sees its card end.
class SponsorCardClock final : public RuntimeSystem {
 public:
  void Track(std::weak_ptr<LocalRewardedVideo::CardRun> run) { runs_.push_back(std::move(run)); }

  void FrameStep(float /*deltaTime*/) override {
    const float dt = Time::unscaledDeltaTime();
    // Finishing calls game code, which may show another card and so append here.
    std::vector<std::shared_ptr<LocalRewardedVideo::CardRun>> live;
    for (const auto& weak : runs_) {
      if (auto run = weak.lock(); run && run->up) live.push_back(std::move(run));
    }
    runs_.clear();
    for (const auto& run : live) {
      if (!run->up) continue;
      run->card.remainingSeconds = std::max(0.f, run->card.remainingSeconds - dt);
      if (run->card.remainingSeconds <= 0.f) {
        run->Finish(true);
      } else {
        runs_.push_back(run);
      }
    }
  }

  int order() const override { return system_order::kUi - 1; }  // before the UI draws the card

 private:
  std::vector<std::weak_ptr<LocalRewardedVideo::CardRun>> runs_;
};

}  // namespace

LocalRewardedVideo::LocalRewardedVideo() = default;

// A card still up goes with its service unreported: the destructor may run at exit, when the
// game code behind the callback is already gone.
LocalRewardedVideo::~LocalRewardedVideo() = default;

void LocalRewardedVideo::Initialize(std::vector<AdNetwork> networks, bool testMode) {
  networks_ = std::move(networks);
  testMode_ = testMode;
  initialized_ = true;
}

bool LocalRewardedVideo::IsReady() const {
  return initialized_ && available_ && !networks_.empty() && player_ && !*showing_;
}

void LocalRewardedVideo::Show(ShowCallback onFinished) {
  if (!IsReady()) {
    Log::Info(kClassName, "no video ready");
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

void LocalRewardedVideo::UseSponsorCard(float seconds) {
  if (!(seconds > 0.f)) {
    Log::Error(kClassName, "a sponsor card needs a countdown above 0 seconds");
    return;
  }
  player_ = [this, seconds](const AdNetwork& network, ShowCallback onFinished) {
    if (!Runtime::Exists()) {
      Log::Error(kClassName, "no runtime to count a sponsor card down");
      onFinished(false, false);
      return;
    }
    card_ = std::make_shared<CardRun>();
    card_->card = {network.id, seconds, seconds};
    card_->onFinished = std::move(onFinished);
    card_->up = true;
    Runtime::Get().System<SponsorCardClock>().Track(card_);
  };
}

const SponsorCard* LocalRewardedVideo::sponsorCard() const {
  return card_ && card_->up ? &card_->card : nullptr;
}

bool LocalRewardedVideo::DismissSponsorCard() {
  if (!card_ || !card_->up) return false;
  card_->Finish(false);
  return true;
}

}  // namespace engine

/*
 * Copies the state of the active rewarded-video service to a panel and a label by polling it.
 * Start, LateUpdate and Dismiss all go through Refresh and no card is remembered between calls, so
 * the service alone decides what is up.
 */
#include "game/core/sponsor_card_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/local_rewarded_video.h"
#include "engine/platform/rewarded_video.h"
#include "engine/ui/text.h"

namespace game {

void SponsorCardView::Start() { Refresh(); }

void SponsorCardView::LateUpdate() { Refresh(); }

void SponsorCardView::Dismiss() {
  engine::LocalRewardedVideo* service = LocalService();
  if (!service || !service->DismissSponsorCard()) {
    engine::Log::Warning("SponsorCardView", "no sponsor card to close");
  }
  // Refreshes at once rather than leaving a closed card's panel up until the next LateUpdate.
  Refresh();
}

std::string SponsorCardView::CountdownLabel(float remainingSeconds) {
  // Clamped before rounding up: 4.2 reads 5, 0.3 reads 1 and -0.1 reads 0.
  const int seconds = static_cast<int>(std::ceil(std::max(0.f, remainingSeconds)));
  return "Reward in " + std::to_string(seconds) + " s";
}

void SponsorCardView::Refresh() {
  engine::LocalRewardedVideo* service = LocalService();
  const engine::SponsorCard* card = service ? service->sponsorCard() : nullptr;
  engine::GameObject* shown = panel.Get();
  if (!shown) return;
  // SetActive is called on a change only, not every frame.
  if (shown->activeSelf() != (card != nullptr)) shown->SetActive(card != nullptr);
  if (!card) return;
  if (auto* label = countdownText.Get()) label->text = CountdownLabel(card->remainingSeconds);
}

engine::LocalRewardedVideo* SponsorCardView::LocalService() {
  // Another service (a real network, a test's fake) draws its own video, if any.
  return dynamic_cast<engine::LocalRewardedVideo*>(&engine::ActiveRewardedVideo());
}

}  // namespace game

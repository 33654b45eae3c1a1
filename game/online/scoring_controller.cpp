/*
 * Passes finished games and victories on to the stored online record, and shows that record on the
 * menu panel. Each enable reloads the record, fills in the texts and decides whether the new-best
 * marker flashes; disabling ends the flashing. The text references may be empty, and each is
 * checked before use. The ranking button below greys itself out on start.
 */
#include "game/online/scoring_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/tween.h"
#include "game/online/online_record.h"

namespace game {

void ScoringController::SubmitScore(int32_t score) {
  const OnlineRecord record = OnlineRecord::SubmitScore(score);
  engine::Log::Info("ScoringController", "online game over: score " + std::to_string(score) +
                                             ", best " + std::to_string(record.bestScore) +
                                             ", games " + std::to_string(record.gameOverCount));
}

void ScoringController::IncreaseVictories() {
  const OnlineRecord record = OnlineRecord::IncreaseVictories();
  engine::Log::Info("ScoringController",
                    "online victory: " + std::to_string(record.totalVictories) + " in all");
}

void ScoringController::OnEnable() { UpdateScores(); }

void ScoringController::OnDisable() { StopFlashing(); }

// Killing the fade can leave the marker half transparent, so its alpha is put back to 1.
// UpdateScores relies on this too, so that a new fade starts from full and two never run on one
// marker.
void ScoringController::StopFlashing() {
  flashing_ = false;
  if (engine::Text* marker = newScoreText.Get()) {
    engine::Tween::Kill(*marker);
    engine::Color c = marker->color;
    c.a = 1.f;
    marker->color = c;
  }
}

void ScoringController::UpdateScores() {
  const OnlineRecord record = OnlineRecord::Load();
  for (const std::string& error : record.errors) engine::Log::Error("ScoringController", error);
  myVictories = record.totalVictories;
  const int32_t best = record.bestScore;
  const int32_t last = record.lastScore;
  if (auto* t = bestScoreText.Get()) t->text = std::to_string(best);
  if (auto* t = lastScoreText.Get()) t->text = std::to_string(last);
  if (auto* t = totalVictoriesText.Get()) {
    t->text = myVictories >= 0 ? std::to_string(myVictories) : "...";
  }
  engine::Text* marker = newScoreText.Get();
  if (!marker) return;
  StopFlashing();
  // Equalling the best counts as well: last 120 with best 120 flashes, last 90 with best 120 does
  // not, and an empty record (0 and 0) is ruled out by the first test.
  const bool newBest = last > 0 && last == best;
  marker->gameObject().SetActive(newBest);
  if (!newBest) return;
  // Unscaled: the menu pauses the game, not the marker.
  engine::Tween::Fade(*marker, 0.f, kFlashSeconds)
      .SetLoops(-1, engine::LoopType::kYoyo)
      .SetUpdate(true);
  flashing_ = true;
}

void RankingButton::Start() {
  engine::Button* b = button.Get();
  // A button that is already disabled keeps its look and its text.
  if (!b || !b->interactable) return;
  b->interactable = false;
  if (engine::Text* text = mainText.Get()) {
    text->text = "Coming\nSoon";
    text->fontSize = kFontSize;
    text->color.a = 0.5f;
  }
  for (const auto& ref : dimImages) {
    if (engine::Image* image = ref.Get()) image->color.a = 0.5f;
  }
}

}  // namespace game

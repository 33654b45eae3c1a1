#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace game {

/// The menu's score panel: last score, best score and victories of the online record, and a
/// flashing marker when the last game set a new best.
class ScoringController : public engine::Behaviour {
 public:
  static constexpr float kFlashSeconds = 0.25f;  // each way

  engine::Ref<engine::Text> lastScoreText;
  engine::Ref<engine::Text> bestScoreText;
  engine::Ref<engine::Text> totalVictoriesText;
  engine::Ref<engine::Text> newScoreText;
  int32_t myVictories = -1;  // -1 until read

  /// One finished online game; the record is written at once.
  static void SubmitScore(int32_t score);
  static void IncreaseVictories();
  void UpdateScores();
  void OnRankingPressed() {}
  bool IsFlashing() const { return flashing_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void StopFlashing();
  bool flashing_ = false;
};

/// The button beside the score panel: there is no online leaderboard yet, so it says so.
class RankingButton : public engine::Behaviour {
 public:
  static constexpr int kFontSize = 18;
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Text> mainText;
  std::vector<engine::Ref<engine::Image>> dimImages;

  void Start() override;
};

}  // namespace game

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// The player's online record across matches, kept in the progress store.
struct OnlineRecord {
  static constexpr std::string_view kLastScoreKey = "VelLastScore";
  static constexpr std::string_view kBestScoreKey = "VelBestScore";
  /// A 64-bit sum; kept as decimal text because the store's integers are 32-bit.
  static constexpr std::string_view kAllScoresKey = "VelAllScores";
  static constexpr std::string_view kAverageScoreKey = "VelAverageScore";
  static constexpr std::string_view kGameOverCountKey = "VelGameOverCount";
  static constexpr std::string_view kTotalVictoriesKey = "VelTotalVictories";
  /// Where an unreadable value is kept, once, before the record is written again.
  static constexpr std::string_view kUnreadableSuffix = ".unreadable";

  int32_t lastScore = 0;
  int32_t bestScore = 0;
  int64_t allScores = 0;
  int32_t averageScore = 0;
  int32_t gameOverCount = 0;
  int32_t totalVictories = 0;
  /// One line per stored value that could not be read (it counts as 0 here), saying which and
  /// what it held.
  std::vector<std::string> errors;

  bool operator==(const OnlineRecord&) const = default;

  /// The record as stored.
  static OnlineRecord Load();
  /// The record after one more finished game of `score`: last, best, sum, average and count.
  OnlineRecord AfterGame(int32_t score) const;
  /// A finished online game: the whole record is written in one transaction. An unreadable
  /// value is logged and kept under its key + kUnreadableSuffix before it is replaced.
  static OnlineRecord SubmitScore(int32_t score);
  static OnlineRecord IncreaseVictories();
};

}  // namespace game

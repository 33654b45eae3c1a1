/*
 * Keeps the player's online scores and victories in the preference store. Load only reads, while
 * SubmitScore and IncreaseVictories go through Update, which loads the record, logs what was
 * unreadable, applies the change and writes all values in one Atomically block. An unreadable
 * entry counts as 0, and its old content is copied to a second key before being overwritten.
 */
#include "game/online/online_record.h"

#include <charconv>
#include <functional>
#include <limits>

#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"
#include "game/core/vel_prefs.h"

namespace game {
namespace {

constexpr const char* kLog = "OnlineRecord";

// The whole text must be the number: from_chars stops at the first foreign character, so "12"
// passes and "12abc" fails on the end check. A value too large for T fails through the error code.
template <class T>
bool ParseWhole(std::string_view text, T& out) {
  if (text.empty()) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

bool StoredAsInt(const engine::PreferenceStore& store, std::string_view key) {
  // A missing or non-integer value reads as the default, so two defaults tell them apart.
  return store.GetInt(key, 0) == store.GetInt(key, 1);
}

// The stored value as text, whatever its type, for the error message and the kept copy.
std::string RawText(const engine::PreferenceStore& store, std::string_view key) {
  if (StoredAsInt(store, key)) return std::to_string(store.GetInt(key));
  // The default serves as a marker: getting it back means the entry is not a string, and it is
  // then read as a float.
  const std::string text = store.GetString(key, "\x01");
  if (text != "\x01") return text;
  return std::to_string(store.GetFloat(key, std::numeric_limits<float>::quiet_NaN()));
}

struct Reader {
  const engine::PreferenceStore& store;
  OnlineRecord& record;
  std::vector<std::string_view> unreadable;

  void Fail(std::string_view key, const std::string& why) {
    record.errors.push_back("the online record's \"" + std::string(key) + "\" " + why +
                            "; it counts as 0");
    unreadable.push_back(key);
  }

  // A count or score: never negative.
  int32_t Int(std::string_view key) {
    if (!store.HasKey(key)) return VelPrefs::GetInt(key);  // an earlier version's entry, or 0
    if (StoredAsInt(store, key)) {
      const int32_t value = store.GetInt(key);
      if (value >= 0) return value;
      Fail(key, "holds " + std::to_string(value) + ", below 0");
      return 0;
    }
    // A number stored as text is still accepted, so "250" reads as 250.
    const std::string raw = RawText(store, key);
    int32_t value = 0;
    if (ParseWhole(raw, value) && value >= 0) return value;
    Fail(key, "holds \"" + raw + "\", not a whole number of 0 or more");
    return 0;
  }

  int64_t Long(std::string_view key) {
    if (!store.HasKey(key)) return 0;
    // A plain integer is taken as it is, for the total may be stored either way. A negative one
    // falls through, is parsed again from its text and ends in Fail.
    if (StoredAsInt(store, key) && store.GetInt(key) >= 0) return store.GetInt(key);
    const std::string raw = RawText(store, key);
    int64_t value = 0;
    if (ParseWhole(raw, value) && value >= 0) return value;
    Fail(key, "holds \"" + raw + "\", not a whole number of 0 or more");
    return 0;
  }
};

void Write(engine::PreferenceStore& store, const OnlineRecord& record,
           const std::vector<std::string_view>& unreadable) {
  store.Atomically([&] {
    for (std::string_view key : unreadable) {
      const std::string kept = std::string(key) + std::string(OnlineRecord::kUnreadableSuffix);
      // A copy already kept is not replaced, so the first unreadable value survives later
      // failures. This runs before the writes below, which overwrite the originals.
      if (!store.HasKey(kept)) store.SetString(kept, RawText(store, key));
    }
    store.SetInt(OnlineRecord::kLastScoreKey, record.lastScore);
    store.SetInt(OnlineRecord::kBestScoreKey, record.bestScore);
    // Stored as text because the 64-bit total may not fit the store's 32-bit integers.
    store.SetString(OnlineRecord::kAllScoresKey, std::to_string(record.allScores));
    store.SetInt(OnlineRecord::kAverageScoreKey, record.averageScore);
    store.SetInt(OnlineRecord::kGameOverCountKey, record.gameOverCount);
    store.SetInt(OnlineRecord::kTotalVictoriesKey, record.totalVictories);
  });
}

OnlineRecord LoadWith(std::vector<std::string_view>& unreadable) {
  const engine::PreferenceStore& store = engine::ActivePreferenceStore();
  OnlineRecord record;
  // The reader works on a reference to record, so its error messages land directly in the result.
  Reader reader{store, record, {}};
  record.lastScore = reader.Int(OnlineRecord::kLastScoreKey);
  record.bestScore = reader.Int(OnlineRecord::kBestScoreKey);
  record.allScores = reader.Long(OnlineRecord::kAllScoresKey);
  record.averageScore = reader.Int(OnlineRecord::kAverageScoreKey);
  record.gameOverCount = reader.Int(OnlineRecord::kGameOverCountKey);
  record.totalVictories = reader.Int(OnlineRecord::kTotalVictoriesKey);
  unreadable = std::move(reader.unreadable);
  return record;
}

OnlineRecord Update(const std::function<void(OnlineRecord&)>& change) {
  std::vector<std::string_view> unreadable;
  OnlineRecord record = LoadWith(unreadable);
  for (const std::string& error : record.errors) engine::Log::Error(kLog, error);
  change(record);
  // The messages concern values that the write below replaces, so the returned record does not
  // carry them.
  record.errors.clear();
  Write(engine::ActivePreferenceStore(), record, unreadable);
  return record;
}

}  // namespace

OnlineRecord OnlineRecord::Load() {
  std::vector<std::string_view> unreadable;
  return LoadWith(unreadable);
}

OnlineRecord OnlineRecord::AfterGame(int32_t score) const {
  OnlineRecord next = *this;
  next.errors.clear();
  next.lastScore = score;
  if (next.bestScore < score) next.bestScore = score;
  next.allScores = allScores + score;
  // The average includes the new game and is cut to a whole number: a total of 100 after 4 games
  // plus a score of 50 gives 150 / 5 = 30. The 1LL makes the addition 64-bit, so the largest count
  // cannot overflow there.
  next.averageScore =
      gameOverCount == 0 ? score : static_cast<int32_t>(next.allScores / (gameOverCount + 1LL));
  next.gameOverCount = gameOverCount + 1;
  return next;
}

OnlineRecord OnlineRecord::SubmitScore(int32_t score) {
  return Update([score](OnlineRecord& record) { record = record.AfterGame(score); });
}

OnlineRecord OnlineRecord::IncreaseVictories() {
  return Update([](OnlineRecord& record) { ++record.totalVictories; });
}

}  // namespace game

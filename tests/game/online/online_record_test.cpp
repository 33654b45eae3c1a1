/*
 * Tests the player's running online record and the widgets beside it. A submitted score is merged
 * into the values in the active preference store, and the score panel reads them back each time it
 * is opened. Most tests use the harness's own store, while one swaps in a database file to prove
 * that the record outlives the store object. The ranking button is checked separately and touches
 * no record.
 */
#include "game/online/online_record.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/prefs/preference_store.h"
#include "engine/prefs/sqlite_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "game/online/scoring_controller.h"
#include "tests/support/harness.h"
#include "tests/support/temp_dir.h"

namespace game {
namespace {

using R = OnlineRecord;

// Takes the average as a given number instead of working it out, so each test states the rounding
// it expects.
OnlineRecord Values(int32_t last, int32_t best, int64_t sum, int32_t average, int32_t games,
                    int32_t victories) {
  OnlineRecord r;
  r.lastScore = last;
  r.bestScore = best;
  r.allScores = sum;
  r.averageScore = average;
  r.gameOverCount = games;
  r.totalVictories = victories;
  return r;
}

TEST(OnlineRecord, EachGameUpdatesLastBestSumAverageAndCount) {
  testing_support::Harness h;
  EXPECT_EQ(R::SubmitScore(120), Values(120, 120, 120, 120, 1, 0));
  EXPECT_EQ(R::SubmitScore(80), Values(80, 120, 200, 100, 2, 0));
  EXPECT_EQ(R::IncreaseVictories(), Values(80, 120, 200, 100, 2, 1));
  // A score of zero still counts as a game, so the average becomes 200 / 3, cut down to 66, while
  // the best score stays.
  EXPECT_EQ(R::SubmitScore(0), Values(0, 120, 200, 66, 3, 1));
  EXPECT_EQ(R::Load(), Values(0, 120, 200, 66, 3, 1));
}

TEST(OnlineRecord, TheSumGoesPastThirtyTwoBits) {
  testing_support::Harness h;
  // The sum is stored as text. It starts 296 below 2^32, so adding 1000 crosses that limit, and
  // the average over three games is 4294968000 / 3 = 1431656000.
  h.prefs().SetString(R::kAllScoresKey, "4294967000");
  h.prefs().SetInt(R::kGameOverCountKey, 2);
  const OnlineRecord r = R::SubmitScore(1000);
  EXPECT_EQ(r.allScores, 4294968000LL);
  EXPECT_EQ(r.averageScore, 1431656000);
  EXPECT_EQ(h.prefs().GetString(R::kAllScoresKey), "4294968000");
}

// A value that cannot be read says so, counts as 0, and is kept beside its key before the
// record is written again; the readable values go on as they were.
TEST(OnlineRecord, AnUnreadableValueIsReportedAndKept) {
  testing_support::Harness h;
  // Each row stores one bad value in its own way. Text that is not a number is unreadable, but so
  // is -4, a proper integer that cannot be a count of games. The kept copy is text in every row.
  struct Case {
    std::string_view key;
    void (*store)(engine::PreferenceStore&, std::string_view);
    const char* kept;
  } cases[] = {
      {R::kBestScoreKey,
       [](engine::PreferenceStore& s, std::string_view k) { s.SetString(k, "lots"); }, "lots"},
      {R::kGameOverCountKey,
       [](engine::PreferenceStore& s, std::string_view k) { s.SetInt(k, -4); }, "-4"},
      {R::kAllScoresKey,
       [](engine::PreferenceStore& s, std::string_view k) { s.SetString(k, "12x"); }, "12x"},
  };
  for (const Case& c : cases) {
    // Clears any earlier copy, so the one found below must come from this round.
    h.prefs().DeleteKey(std::string(c.key) + std::string(R::kUnreadableSuffix));
    h.prefs().SetInt(R::kLastScoreKey, 30);
    h.prefs().SetInt(R::kTotalVictoriesKey, 7);
    c.store(h.prefs(), c.key);
    const OnlineRecord before = R::Load();
    // Exactly one error is expected, which also relies on the previous round having left its own
    // key readable again.
    ASSERT_EQ(before.errors.size(), 1u) << c.key;
    EXPECT_NE(before.errors[0].find(std::string(c.key)), std::string::npos) << before.errors[0];
    EXPECT_NE(before.errors[0].find(c.kept), std::string::npos) << before.errors[0];
    // Submitting rewrites the record, so the next Load has nothing to report, and the 7 victories
    // are still there.
    R::SubmitScore(10);
    EXPECT_EQ(h.prefs().GetString(std::string(c.key) + std::string(R::kUnreadableSuffix)), c.kept);
    const OnlineRecord after = R::Load();
    EXPECT_TRUE(after.errors.empty()) << c.key;
    EXPECT_EQ(after.lastScore, 10);
    EXPECT_EQ(after.totalVictories, 7);
  }
}

TEST(OnlineRecord, SurvivesTheFile) {
  testing_support::Harness h;
  engine::test::TempDir dir;
  {
    // The inner scope destroys this store before the file is opened again, so the later Load can
    // only see what reached the file.
    auto store = engine::SqlitePreferenceStore::Open(dir.path() / "prefs.db");
    engine::SetActivePreferenceStore(store.get());
    R::SubmitScore(120);
    R::SubmitScore(80);
    R::IncreaseVictories();
    // The active store is set through a plain pointer, so the harness's store is put back before
    // this one is destroyed.
    engine::SetActivePreferenceStore(&h.prefs());
  }
  auto store = engine::SqlitePreferenceStore::Open(dir.path() / "prefs.db");
  engine::SetActivePreferenceStore(store.get());
  EXPECT_EQ(R::Load(), Values(80, 120, 200, 100, 2, 1));
  engine::SetActivePreferenceStore(&h.prefs());
}

class ScorePanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas = &engine::CreateCanvas("Canvas");
    panelObject = &engine::CreateUiObject("scorePanel", canvas->transform());
    // Inactive while it is being built, so the panel is not enabled before its labels are
    // assigned.
    panelObject->SetActive(false);
    panel = &panelObject->AddComponent<ScoringController>();
    panel->lastScoreText = &Label("last");
    panel->bestScoreText = &Label("best");
    panel->totalVictoriesText = &Label("victories");
    panel->newScoreText = &Label("newBest");
  }
  engine::Text& Label(const char* name) {
    return engine::CreateUiObject(name, panelObject->transform()).AddComponent<engine::Text>();
  }
  void Open() {
    // Activating an object that is already active changes nothing, so it is switched off first to
    // make the panel refresh on every call.
    panelObject->SetActive(false);
    panelObject->SetActive(true);
  }

  testing_support::Harness h;
  engine::GameObject* canvas = nullptr;
  engine::GameObject* panelObject = nullptr;
  ScoringController* panel = nullptr;
};

TEST_F(ScorePanelTest, TheNewBestMarkerFlashesOnlyForARealNewBest) {
  struct Step {
    int32_t score;
    bool marker;
  } steps[] = {{0, false}, {120, true}, {80, false}, {120, true}, {0, false}};
  // Equalling the best also shows the marker, as the second 120 does. A zero never does, not even
  // as the first score, when it equals the best.
  for (const Step& s : steps) {
    ScoringController::SubmitScore(s.score);
    Open();
    EXPECT_EQ(panel->newScoreText->gameObject().activeSelf(), s.marker) << s.score;
    EXPECT_EQ(panel->IsFlashing(), s.marker) << s.score;
    EXPECT_EQ(panel->lastScoreText->text, std::to_string(s.score));
  }
  EXPECT_EQ(panel->bestScoreText->text, "120");
}

TEST_F(ScorePanelTest, TheMarkerFadesOnRealTimeAndStopsWithThePanel) {
  ScoringController::SubmitScore(50);
  ScoringController::IncreaseVictories();
  Open();
  EXPECT_EQ(panel->totalVictoriesText->text, "1");
  // Halfway through a flash the marker should be partly faded, so both ends of the alpha range are
  // ruled out.
  h.AdvanceReal(ScoringController::kFlashSeconds * 0.5);
  const float alpha = panel->newScoreText->color.a;
  EXPECT_LT(alpha, 0.9f);
  EXPECT_GT(alpha, 0.1f);
  panelObject->SetActive(false);
  EXPECT_FALSE(panel->IsFlashing());
  // Closing the panel in mid-fade puts the full alpha back, so the label is not left half
  // transparent.
  EXPECT_FLOAT_EQ(panel->newScoreText->color.a, 1.f);
}

TEST(RankingButton, SaysComingSoonAndTakesNoPresses) {
  testing_support::Harness h;
  engine::GameObject& canvas = engine::CreateCanvas("Canvas");
  engine::GameObject& object = engine::CreateUiObject("rankingButton", canvas.transform());
  auto& button = object.AddComponent<engine::Button>();
  auto& image = object.AddComponent<engine::Image>();
  image.color = {0.2f, 0.4f, 0.6f, 1.f};
  auto& text =
      engine::CreateUiObject("rankingText", object.transform()).AddComponent<engine::Text>();
  text.text = "Ranking";
  auto& ranking = object.AddComponent<RankingButton>();
  ranking.button = &button;
  ranking.mainText = &text;
  ranking.dimImages = {&image};
  // The component takes over the label, button and colours on its first Step, after its references
  // have been set.
  h.Step();
  EXPECT_EQ(text.text, "Coming\nSoon");
  EXPECT_EQ(text.fontSize, RankingButton::kFontSize);
  EXPECT_FALSE(button.interactable);
  EXPECT_FLOAT_EQ(image.color.a, 0.5f);
  EXPECT_FLOAT_EQ(image.color.b, 0.6f);  // only the alpha changes
  EXPECT_FLOAT_EQ(text.color.a, 0.5f);
}

}  // namespace
}  // namespace game

#include "game/cutscenes/cutscene_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/kits/timeline.h"
#include "game/core/controller.h"
#include "game/core/scene_contract.h"
#include "game/core/splash.h"
#include "tests/support/harness.h"

namespace game_test {
namespace {

using engine::Timeline;

/// A cutscene template of `seconds`; with `hold`, one that pauses as it starts and so never
/// reaches the playing state.
engine::Template CutsceneTemplate(const std::string& name, float seconds, bool hold = false) {
  engine::Templates::Register(
      name, [ name, seconds, hold ](engine::Scene & scene) -> auto& {
        engine::GameObject& object = scene.CreateObject(name);
        auto& timeline = object.AddComponent<Timeline>();
        timeline.duration = seconds;
        if (hold) {
          timeline.signals.push_back({0.f, "hold"});
          timeline.onSignal.Add([&timeline](const std::string&) { timeline.Pause(); });
        }
        return object;
      });
  return {name};
}

/// A cutscene scene with a manager, and a game scene that only says it was loaded.
struct CutsceneFixture {
  testing_support::Harness harness;
  game::CutsceneManager* manager = nullptr;
  engine::Ref<engine::GameObject> panel;

  explicit CutsceneFixture(std::vector<game::CutSceneSequence> sequences) {
    auto& scenes = harness.runtime().scenes();
    scenes.Register(std::string(game::scenes::kGamePlayScene),
                    [](engine::Scene& scene) { scene.CreateObject("GameMarker"); });
    scenes.Register("Cutscene", [this, sequences](engine::Scene& scene) {
      engine::GameObject& black = scene.CreateObject("BlackPanel");
      panel = &black;
      manager = &scene.CreateObject("CutsceneManager").AddComponent<game::CutsceneManager>();
      manager->blackPanel = &black;
      manager->sequences = sequences;
    });
    EXPECT_TRUE(harness.LoadScene("Cutscene"));
  }

  bool InGame() const {
    return engine::Runtime::Get().scenes().activeSceneName() ==
           std::string(game::scenes::kGamePlayScene);
  }
  Timeline* Story() const { return manager ? manager->StoryCutscene() : nullptr; }
};

// Story step 14 with three cutscenes: each starts as the one before stops, by its end or by a
// skip, and the game scene loads after the third.
TEST(CutsceneManagerTest, TheStoryPlaysItsCutscenesInOrderThenLoadsTheGame) {
  CutsceneFixture f(
      {{0, {CutsceneTemplate("Other", 1.f)}},
       {14, {CutsceneTemplate("A", 2.f), CutsceneTemplate("B", 2.f), CutsceneTemplate("C", 1.f)}}});
  // Read once the fixture's harness has reset the process: an earlier test in this process may
  // have moved the story on.
  ASSERT_EQ(game::Controller::cutSceneStoryNumber, 14) << "a fresh process starts at step 14";
  f.harness.Step();
  ASSERT_NE(f.Story(), nullptr);
  EXPECT_EQ(f.Story()->gameObject().name, "A");
  EXPECT_EQ(f.Story()->cutSceneIndex, 0);
  EXPECT_FALSE(f.panel->activeSelf()) << "the black panel is hidden while the story plays";

  f.harness.Advance(1.9);
  EXPECT_EQ(f.Story()->gameObject().name, "A");
  f.harness.Advance(0.2);
  ASSERT_NE(f.Story(), nullptr);
  EXPECT_EQ(f.Story()->gameObject().name, "B") << "B starts when A ends";
  EXPECT_EQ(f.Story()->cutSceneIndex, 1);

  f.harness.Advance(0.5);
  f.manager->SkipAny();
  ASSERT_NE(f.Story(), nullptr);
  EXPECT_EQ(f.Story()->gameObject().name, "C") << "C starts when B is skipped";
  EXPECT_FALSE(f.InGame());

  f.harness.Advance(1.1);
  EXPECT_TRUE(f.InGame()) << "the game scene follows the third";
}

// A story step without a sequence, or with an empty one, goes straight to the game.
TEST(CutsceneManagerTest, AStoryStepWithNothingToPlayGoesStraightToTheGame) {
  for (const bool empty : {false, true}) {
    SCOPED_TRACE(empty ? "an empty sequence" : "no sequence");
    std::vector<game::CutSceneSequence> sequences = {{3, {CutsceneTemplate("X", 1.f)}}};
    if (empty) sequences.push_back({14, {}});
    CutsceneFixture f(sequences);
    f.harness.Step(2);
    EXPECT_TRUE(f.InGame());
  }
}

// A story cutscene that never reaches the playing state holds the story only for a while.
TEST(CutsceneManagerTest, AStoryCutsceneThatNeverPlaysIsGivenUpAfterAWhile) {
  CutsceneFixture f({{14, {CutsceneTemplate("Stuck", 2.f, true), CutsceneTemplate("Next", 1.f)}}});
  f.harness.Step();
  ASSERT_NE(f.Story(), nullptr);
  EXPECT_EQ(f.Story()->State(), engine::TimelineState::kPaused);
  f.harness.Advance(game::CutsceneManager::kStartWaitSeconds - 0.2);
  EXPECT_EQ(f.Story()->gameObject().name, "Stuck");
  f.harness.Advance(0.4);
  ASSERT_NE(f.Story(), nullptr);
  EXPECT_EQ(f.Story()->gameObject().name, "Next");
}

/// A scene with an authored cutscene of its own: the manager plays that at start and no story,
/// and serves single cutscenes.
struct SingleFixture {
  testing_support::Harness harness;
  game::CutsceneManager& manager;

  SingleFixture()
      : manager([this]() -> auto& {
          harness.scene().CreateObject("Authored").AddComponent<Timeline>().duration = 0.1f;
          return harness.scene().CreateObject("Cutscenes").AddComponent<game::CutsceneManager>();
        }()) {}
};

struct Playbacks {
  std::vector<std::string> started, ended;
  int endCallbacks = 0;

  void Watch(game::CutsceneManager& manager) {
    manager.OnCutsceneStarted.Add([this](Timeline* t) { started.push_back(Name(t)); });
    manager.OnCutsceneEnded.Add([this](Timeline* t) { ended.push_back(Name(t)); });
  }
  static std::string Name(Timeline* t) { return t ? t->gameObject().name : "none"; }
};

// Starting a cutscene while another plays: the first goes without its ended event or end
// callback; the second raises both in time.
TEST(CutsceneManagerTest, PlayingASecondCutsceneDropsTheFirstSilently) {
  SingleFixture f;
  game::CutsceneManager& manager = f.manager;
  manager.Cutscenes = {{CutsceneTemplate("One", 3.f), game::CutsceneIDs::kCS1a},
                       {CutsceneTemplate("Two", 1.f), game::CutsceneIDs::kCS2a}};
  Playbacks seen;
  seen.Watch(manager);
  int firstEnded = 0;
  int secondEnded = 0;

  Timeline* one = manager.PlayCutscene(
      game::CutsceneIDs::kCS1a, nullptr, [&] { ++firstEnded; }, false);
  ASSERT_NE(one, nullptr);
  const engine::Ref<engine::GameObject> oneObject(&one->gameObject());
  f.harness.Advance(0.5);
  EXPECT_EQ(one->State(), engine::TimelineState::kPlaying);

  Timeline* two = manager.PlayCutscene(
      game::CutsceneIDs::kCS2a, nullptr, [&] { ++secondEnded; }, false);
  ASSERT_NE(two, nullptr);
  f.harness.Step();
  EXPECT_FALSE(oneObject) << "the first is destroyed";
  EXPECT_EQ(manager.CurrentCutscene(), two);
  EXPECT_EQ(seen.started, (std::vector<std::string>{"One", "Two"}));
  EXPECT_TRUE(seen.ended.empty());

  f.harness.Advance(1.3);
  EXPECT_EQ(seen.ended, (std::vector<std::string>{"Two"}));
  EXPECT_EQ(firstEnded, 0);
  EXPECT_EQ(secondEnded, 1);
  EXPECT_EQ(manager.CurrentCutscene(), nullptr);
}

TEST(CutsceneManagerTest, SingleCutscenesEndEvenWhenMissingSkippedOrStuck) {
  SingleFixture f;
  game::CutsceneManager& manager = f.manager;
  manager.Cutscenes = {{CutsceneTemplate("Long", 30.f), game::CutsceneIDs::kCS3},
                       {CutsceneTemplate("Stuck", 2.f, true), game::CutsceneIDs::kCS4a}};
  Playbacks seen;
  seen.Watch(manager);
  int ends = 0;

  // No binding: logged, and the end callback still comes one physics step later.
  EXPECT_EQ(manager.PlayCutscene(
                game::CutsceneIDs::kCS15, nullptr, [&] { ++ends; }, false),
            nullptr);
  EXPECT_EQ(ends, 0);
  f.harness.Advance(0.05);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(seen.started.empty());

  // Skipped: ended at the next look.
  manager.PlayCutscene(
      game::CutsceneIDs::kCS3, nullptr, [&] { ++ends; }, false);
  f.harness.Advance(1.0);
  manager.SkipCutscene();
  f.harness.Advance(0.15);
  EXPECT_EQ(ends, 2);
  EXPECT_EQ(seen.ended, (std::vector<std::string>{"Long"}));

  // Never playing: ended once the wait runs out, with the event and the callback.
  manager.PlayCutscene(
      game::CutsceneIDs::kCS4a, nullptr, [&] { ++ends; }, false);
  f.harness.Advance(game::CutsceneManager::kStartWaitSeconds - 0.3);
  EXPECT_EQ(ends, 2);
  f.harness.Advance(0.6);
  EXPECT_EQ(ends, 3);
  EXPECT_EQ(seen.ended, (std::vector<std::string>{"Long", "Stuck"}));
}

}  // namespace
}  // namespace game_test

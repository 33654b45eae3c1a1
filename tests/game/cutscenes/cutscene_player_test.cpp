/*
 * Drives the cutscene panel and the director through the harness and checks which cutscene is
 * selected, played or passed over. PanelFixture wires a panel to a real manager whose bindings are
 * short registered templates, so Play goes through the manager and its started event, and the
 * panel reports back in its label and status texts. The director test stands apart: it uses
 * timelines placed in the scene and the global story step.
 */
#include "game/cutscenes/cutscene_player.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/kits/timeline.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_factory.h"
#include "game/core/controller.h"
#include "game/core/scene_contract.h"
#include "game/core/splash.h"
#include "game/cutscenes/cutscene_manager.h"
#include "game/cutscenes/director_cut_scene_controller.h"
#include "tests/support/harness.h"

namespace game_test {
namespace {

// Registers a builder under the name and returns a template that refers to it by that name. The
// lambda keeps its own copy of the name because it runs later, when the template is instantiated.
engine::Template Short(const std::string& name) {
  engine::Templates::Register(
      name, [name](engine::Scene & scene) -> auto& {
        engine::GameObject& object = scene.CreateObject(name);
        object.AddComponent<engine::Timeline>().duration = 0.3f;
        return object;
      });
  return {name};
}

/// A panel over a manager with five bindings (its scene holds an authored cutscene, so the
/// manager plays no story).
struct PanelFixture {
  testing_support::Harness harness;
  game::CutsceneManager* manager = nullptr;
  game::CutscenePlayer* panel = nullptr;
  engine::Toggle* continuous = nullptr;
  engine::Text* label = nullptr;
  engine::Text* status = nullptr;

  // The panel's fields are set before the closing Step, which starts it, so the starting id is
  // already resolved to an index when the constructor returns.
  explicit PanelFixture(game::CutsceneIDs starting) {
    engine::Scene& scene = harness.scene();
    scene.CreateObject("Authored").AddComponent<engine::Timeline>().duration = 0.1f;
    manager = &scene.CreateObject("Cutscenes").AddComponent<game::CutsceneManager>();
    const game::CutsceneIDs ids[] = {game::CutsceneIDs::kCS1a, game::CutsceneIDs::kCS2a,
                                     game::CutsceneIDs::kCS3, game::CutsceneIDs::kCS3b,
                                     game::CutsceneIDs::kCS4a};
    for (game::CutsceneIDs id : ids) {
      // The name is made from the id, so kCS4a gives CS4a_Scene, the second part of the panel's
      // label.
      manager->Cutscenes.push_back({Short(std::string(game::CutsceneIdName(id)) + "_Scene"), id});
    }
    engine::GameObject& canvas = engine::CreateCanvas("Canvas");
    continuous =
        &engine::CreateUiObject("Continuous", canvas.transform()).AddComponent<engine::Toggle>();
    label = &engine::CreateUiObject("Label", canvas.transform()).AddComponent<engine::Text>();
    status = &engine::CreateUiObject("Status", canvas.transform()).AddComponent<engine::Text>();
    panel = &scene.CreateObject("Panel").AddComponent<game::CutscenePlayer>();
    panel->cutsceneManager = manager;
    panel->StartingCutscene = starting;
    panel->ContinuousPlayback = continuous;
    panel->CutsceneLabel = label;
    panel->CutsceneStatus = status;
    harness.Step();
  }
};

// Indices run from 0 to 4 while the label counts from 1, so index 4 reads 5/5. Next from 4 wraps
// to 0, and Prev from 0 wraps to 4.
TEST(CutscenePlayerTest, StepsThroughTheBindingsAndWrapsBothWays) {
  PanelFixture f(game::CutsceneIDs::kCS4a);
  EXPECT_EQ(f.panel->currentCutsceneIndex(), 4);
  EXPECT_EQ(f.label->text, "5/5 CS4a - CS4a_Scene");
  f.panel->Next();
  EXPECT_EQ(f.panel->currentCutsceneIndex(), 0);
  EXPECT_EQ(f.label->text, "1/5 CS1a - CS1a_Scene");
  f.panel->Prev();
  EXPECT_EQ(f.panel->currentCutsceneIndex(), 4);
  EXPECT_EQ(f.status->text, "Stopped");
}

TEST(CutscenePlayerTest, AStartingIdWithoutABindingStartsAtTheFirst) {
  PanelFixture f(game::CutsceneIDs::kCS15);
  EXPECT_EQ(f.panel->currentCutsceneIndex(), 0);
}

// A continuous run from the fourth binding plays the fourth and fifth and stops at the end.
TEST(CutscenePlayerTest, ContinuousPlaybackStopsAfterTheLastBinding) {
  // kCS3b is the fourth binding, index 3, so two bindings are left to play before the wrap.
  PanelFixture f(game::CutsceneIDs::kCS3b);
  f.continuous->SetIsOn(true);
  int started = 0;
  f.manager->OnCutsceneStarted.Add([&](engine::Timeline*) { ++started; });
  f.panel->Play();
  f.harness.Advance(0.2);
  // rfind with position 0 matches only at the start of the text, so this checks the prefix and
  // leaves the rest open.
  EXPECT_EQ(f.status->text.rfind("Playing ", 0), 0u) << f.status->text;
  // Two cutscenes of 0.3 s take far less than 3 s; a run that went on past the wrap would have
  // raised the count above 2 by now.
  f.harness.Advance(3.0);
  EXPECT_EQ(started, 2);
  EXPECT_EQ(f.panel->currentCutsceneIndex(), 0) << "wrapped, and not played";
  EXPECT_EQ(f.manager->CurrentCutscene(), nullptr);
  EXPECT_EQ(f.status->text, "Stopped");
}

TEST(DirectorCutSceneControllerTest, PlaysTheStoryStepsCutsceneOrGoesToTheGame) {
  for (const int story : {14, 3}) {
    SCOPED_TRACE(story);
    testing_support::Harness harness;
    harness.runtime().scenes().Register(std::string(game::scenes::kGamePlayScene),
                                        [](engine::Scene& s) { s.CreateObject("GameMarker"); });
    // The story step is global state, so it is set for each round, after the harness is built and
    // before the first step in which the director reads it.
    game::Controller::cutSceneStoryNumber = story;
    engine::Scene& scene = harness.scene();
    auto& early = scene.CreateObject("Early").AddComponent<engine::Timeline>();
    early.duration = 5.f;
    auto& director =
        scene.CreateObject("Director").AddComponent<game::DirectorCutSceneController>();
    // Step 14 has an entry and step 3 has none, which is what sends the second round to the game.
    // The timeline's 5 s keep it playing after the two steps.
    director.cutScenes = {{0, &early}, {14, &early}};
    harness.Step(2);
    const bool inGame = engine::Runtime::Get().scenes().activeSceneName() ==
                        std::string(game::scenes::kGamePlayScene);
    EXPECT_EQ(inGame, story == 3);
    if (story == 14) {
      EXPECT_EQ(early.State(), engine::TimelineState::kPlaying);
    }
  }
}

}  // namespace
}  // namespace game_test

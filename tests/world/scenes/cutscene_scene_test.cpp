#include "world/scenes/cutscene_scene.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/kits/timeline.h"
#include "engine/ui/text.h"
#include "game/core/controller.h"
#include "game/core/scene_contract.h"
#include "game/core/splash.h"
#include "game/cutscenes/cutscene_manager.h"
#include "tests/support/harness.h"

namespace world_test {
namespace {

struct StoryScene {
  testing_support::Harness harness;

  StoryScene() {
    harness.runtime().scenes().Register(std::string(game::scenes::kGamePlayScene),
                                        [](engine::Scene& s) { s.CreateObject("GameMarker"); });
    world::RegisterCutsceneScene(harness.runtime().scenes());
    EXPECT_TRUE(harness.LoadScene(world::kCutsceneScene));
    harness.Step();
  }

  game::CutsceneManager* manager() {
    return harness.scene().FindObjectOfType<game::CutsceneManager>();
  }
  std::string Playing() {
    game::CutsceneManager* m = manager();
    engine::Timeline* story = m ? m->StoryCutscene() : nullptr;
    return story ? story->gameObject().name : "";
  }
  std::string Line() {
    engine::GameObject* line = engine::GameObject::Find("StoryLine");
    return line ? line->GetComponent<engine::Text>()->text : "";
  }
  bool InGame() const {
    return engine::Runtime::Get().scenes().activeSceneName() ==
           std::string(game::scenes::kGamePlayScene);
  }
  void Tap() {
    harness.runtime().input().SetPointer(1, {400.f, 300.f}, true);
    harness.Step();
    harness.runtime().input().SetPointer(1, {400.f, 300.f}, false);
    harness.Step();
  }
};

// The opening: three sweeps with their lines, the last naming the cat, then the game.
TEST(CutsceneSceneTest, TheOpeningStoryPlaysThroughToTheGame) {
  StoryScene story;
  game::Controller::SetUserName("Tawny");  // read when the line's cutscene is made
  EXPECT_EQ(story.Playing(), "Cutscenes/Opening_Veld");
  story.harness.Advance(1.0);
  EXPECT_NE(story.Line().find("striped cats"), std::string::npos) << story.Line();
  story.harness.Advance(5.5);
  EXPECT_EQ(story.Playing(), "Cutscenes/Opening_Foes");
  story.harness.Advance(6.5);
  EXPECT_EQ(story.Playing(), "Cutscenes/Opening_Wake");
  story.harness.Advance(1.0);
  EXPECT_EQ(story.Line(), "Tawny, last of the striped ones, wakes alone.");
  EXPECT_FALSE(story.InGame());
  story.harness.Advance(4.5);
  EXPECT_TRUE(story.InGame());
}

// Escape or a tap skips each cutscene, as a person would.
TEST(CutsceneSceneTest, EscapeAndTapsSkipTheStory) {
  StoryScene story;
  story.harness.PressKey(engine::KeyCode::kEscape);
  EXPECT_EQ(story.Playing(), "Cutscenes/Opening_Foes");
  story.Tap();
  EXPECT_EQ(story.Playing(), "Cutscenes/Opening_Wake");
  story.harness.PressKey(engine::KeyCode::kEscape);
  story.harness.Step(2);
  EXPECT_TRUE(story.InGame());
}

}  // namespace
}  // namespace world_test

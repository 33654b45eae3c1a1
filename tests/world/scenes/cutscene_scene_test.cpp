#include "world/scenes/cutscene_scene.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/kits/timeline.h"
#include "engine/math/random.h"
#include "engine/ui/text.h"
#include "game/core/controller.h"
#include "game/core/scene_contract.h"
#include "game/core/splash.h"
#include "game/cutscenes/cut_scene_character.h"
#include "game/cutscenes/cut_scene_controller.h"
#include "game/cutscenes/cutscene_manager.h"
#include "tests/support/harness.h"

namespace world_test {
namespace {

struct StoryScene {
  testing_support::Harness harness;

  explicit StoryScene(int storyNumber = game::Controller::kFirstCutSceneStoryNumber) {
    game::Controller::cutSceneStoryNumber = storyNumber;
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
  std::string Line() { return Label("StoryLine"); }
  std::string MiddleLine() { return Label("StoryMiddleLine"); }
  std::string Label(const char* name) {
    engine::GameObject* line = engine::GameObject::Find(name);
    return line ? line->GetComponent<engine::Text>()->text : "";
  }
  game::CutSceneController* Scripted() {
    game::CutsceneManager* m = manager();
    return m ? m->scriptedScene.Get() : nullptr;
  }
  game::CutSceneCharacter* Cast(const char* name) {
    engine::GameObject* actor = engine::GameObject::Find(name);
    return actor ? actor->GetComponent<game::CutSceneCharacter>() : nullptr;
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
  // The scripted scene follows: the cat walks up, the wisp advises, the wolf charges and the
  // two fight, the eagle carries off the rabbit; the closing line, a fade, the game.
  story.harness.Advance(4.5);
  EXPECT_FALSE(story.InGame());
  EXPECT_EQ(story.Playing(), "");
  ASSERT_NE(story.Scripted(), nullptr);
  EXPECT_TRUE(story.manager()->StoryPlaying());
  EXPECT_NE(story.Line().find("Tawny stands up"), std::string::npos) << story.Line();
  engine::AudioSource* music =
      engine::GameObject::Find("Story Stage")->GetComponent<engine::AudioSource>();
  EXPECT_TRUE(music->isPlaying());
  story.harness.Advance(5.5);  // the cat has walked up from where it woke; the wisp speaks
  EXPECT_NEAR(story.Cast("Story Cat")->transform().position().z, 5.f, 0.3f);
  EXPECT_NE(story.Line().find("grow strong, Tawny."), std::string::npos) << story.Line();
  story.harness.Advance(3.5);  // the wolf's charge ends in the fight
  EXPECT_EQ(story.Cast("Story Wolf")->myState, game::CharacterState::kFight);
  EXPECT_EQ(story.Cast("Story Cat")->myState, game::CharacterState::kFight);
  engine::Transform& rabbit = engine::GameObject::Find("Story Rabbit")->transform();
  story.harness.Advance(3.5);  // the eagle has the rabbit
  ASSERT_NE(rabbit.parent(), nullptr);
  EXPECT_EQ(rabbit.parent()->gameObject().name, "Talons");
  story.harness.Advance(1.5);
  EXPECT_EQ(story.MiddleLine(), "The veld is waiting.");
  EXPECT_FALSE(story.InGame());
  story.harness.Advance(4.0);
  EXPECT_TRUE(story.InGame());
  EXPECT_EQ(game::Controller::cutSceneStoryNumber, 0);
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
  // The scripted scene is on; one more skip fades it out and the game follows.
  ASSERT_NE(story.Scripted(), nullptr);
  EXPECT_TRUE(story.Scripted()->Playing());
  story.Tap();
  EXPECT_FALSE(story.manager()->StoryPlaying());
  EXPECT_FALSE(story.InGame());
  story.Tap();  // more taps while it fades change nothing
  story.harness.Advance(0.7);
  EXPECT_TRUE(story.InGame());
  EXPECT_EQ(game::Controller::cutSceneStoryNumber, 0);
}

// A run that begins with the game skips one cutscene a frame, and the scripted scene at once
// when its skip brings it on: the game loads as soon as it did before the scene was there.
TEST(CutsceneSceneTest, ACodeSkipHandsTheScriptedSceneOverAtOnce) {
  StoryScene story;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(story.manager()->StoryPlaying()) << "skip " << i;
    story.manager()->SkipAny(/*handOverAtOnce=*/true);
    story.harness.Step();
  }
  EXPECT_TRUE(story.InGame());
}

// Story step 0 (the opening has been told in this run): straight to the game.
TEST(CutsceneSceneTest, AToldStoryGoesStraightToTheGame) {
  StoryScene story(0);
  story.harness.Step(2);
  EXPECT_TRUE(story.InGame());
}

// The story is told before every game; what it builds must not move the game's random
// sequence, or a seeded session would play differently with the story there.
TEST(CutsceneSceneTest, BuildingTheStoryLeavesTheGamesRandomSequenceAlone) {
  uint32_t fresh = 0;
  {
    testing_support::Harness harness;
    fresh = harness.runtime().random().NextU32();
  }
  StoryScene story;
  EXPECT_EQ(story.harness.runtime().random().NextU32(), fresh);
}

}  // namespace
}  // namespace world_test

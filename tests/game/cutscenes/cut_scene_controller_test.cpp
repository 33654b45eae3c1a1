/*
 * Plays short story scenes under a simulated clock and checks how the controller and its cast hand
 * over to one another. StoryFixture builds the cast and the controller, and the first Step sets
 * the story going. From then on each character's completion brings on the next one, while the
 * lines appear after their own delays. The tests read character states, the shown line and the
 * active scene at moments just before and just after a change is due.
 */
#include "game/cutscenes/cut_scene_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "game/core/controller.h"
#include "game/core/popup.h"
#include "game/core/scene_contract.h"
#include "game/core/splash.h"
#include "game/cutscenes/cut_scene_character.h"
#include "game/environment/fade_in_fade_out.h"
#include "tests/support/harness.h"

namespace game_test {
namespace {

using game::AnimType;
using game::CharacterState;
using game::CutSceneCharacter;
using game::CutSceneType;

// One character of the cast; the order of the members in the list is the order in which they come
// on.
struct Member {
  const char* name;
  CutSceneType scene;
  AnimType anim;
  float walkTime;
};

/// A story scene whose story step 14 has the given cast and lines, and a game scene that only
/// marks that it was loaded.
struct StoryFixture {
  testing_support::Harness harness;
  game::CutSceneController* controller = nullptr;
  std::vector<CutSceneCharacter*> cast;
  engine::Text* line = nullptr;

  // Builds everything before the first step: the controller is created last, and its fields are
  // filled in before the harness runs a frame. The group number 14 matches the story step that a
  // fresh harness starts at, so this group is the one played.
  StoryFixture(std::vector<Member> members, std::vector<game::CutSceneMessage> messages = {}) {
    harness.runtime().scenes().Register(std::string(game::scenes::kGamePlayScene),
                                        [](engine::Scene& s) { s.CreateObject("GameMarker"); });
    engine::Scene& scene = harness.scene();
    engine::GameObject& canvas = engine::CreateCanvas("Canvas");
    line = &engine::CreateUiObject("Message", canvas.transform()).AddComponent<engine::Text>();
    game::CutSceneCharacterGroup group;
    group.storyNumber = 14;
    group.messages = std::move(messages);
    for (const Member& m : members) {
      engine::GameObject& object = scene.CreateObject(m.name);
      auto& c = object.AddComponent<CutSceneCharacter>();
      c.sceneType = m.scene;
      c.animType = m.anim;
      c.walkTime = m.walkTime;
      // With no speed the characters stay where they are, and walkTime alone decides when a walk
      // is over.
      c.speed = 0.f;
      object.SetActive(false);  // the controller brings the cast on
      cast.push_back(&c);
      group.characters.emplace_back(&c);
    }
    controller = &scene.CreateObject("CutSceneController").AddComponent<game::CutSceneController>();
    controller->messageText = line;
    controller->characterGroups = {group};
  }

  bool InGame() const {
    return engine::Runtime::Get().scenes().activeSceneName() ==
           std::string(game::scenes::kGamePlayScene);
  }
};

// A fighter standing idle waits, and fights only when another character's fight begins.
TEST(CutSceneCharacterTest, AnIdleFighterWaitsForAnotherToStartTheFight) {
  StoryFixture f({{"Waiter", CutSceneType::kFight, AnimType::kIdle, 1.f},
                  {"Brawler", CutSceneType::kFight, AnimType::kFight, 1.f}});
  CutSceneCharacter& waiter = *f.cast[0];
  CutSceneCharacter& brawler = *f.cast[1];
  f.harness.Step();
  EXPECT_TRUE(waiter.gameObject().activeSelf());
  EXPECT_EQ(waiter.myState, CharacterState::kMove);
  // The waiter walks from 0 to 1 s, and its completion starts the brawler's walk, which ends about
  // 1 s later. The checks at 1.05, 1.55 and 2.1 s fall just after the first walk, in the middle of
  // the second and just after it.
  f.harness.Advance(1.05);
  EXPECT_EQ(waiter.myState, CharacterState::kWaitingForFight);
  EXPECT_EQ(brawler.myState, CharacterState::kMove) << "the next one starts on completion";
  f.harness.Advance(0.5);
  EXPECT_EQ(waiter.myState, CharacterState::kWaitingForFight) << "still waiting";
  f.harness.Advance(0.55);
  EXPECT_EQ(brawler.myState, CharacterState::kFight);
  EXPECT_EQ(waiter.myState, CharacterState::kFight) << "the brawler's fight started it";
  // The waiter was counted when it began to wait, not when it fought; otherwise the brawler would
  // not have come on.
  EXPECT_EQ(f.controller->completedCharacters, 2);
  EXPECT_FALSE(f.InGame()) << "the end is the scene's to call";
}

// A final jumper that does not walk completes at once and jumps when an interaction comes.
TEST(CutSceneCharacterTest, AFinalJumperThatDoesNotWalkCompletesAtOnceAndWaits) {
  StoryFixture f({{"Jumper", CutSceneType::kFinal, AnimType::kJump, 0.f},
                  {"Brawler", CutSceneType::kFight, AnimType::kFight, 1.f}});
  CutSceneCharacter& jumper = *f.cast[0];
  f.harness.Step();
  EXPECT_EQ(jumper.myState, CharacterState::kWaitingForJump);
  EXPECT_EQ(f.cast[1]->myState, CharacterState::kMove);
  // The jumper took no time, so the brawler has been walking since the start: at 0.9 s it is still
  // on its way, and at 1.1 s its fight has begun and sets off the jump.
  f.harness.Advance(0.9);
  EXPECT_EQ(jumper.myState, CharacterState::kWaitingForJump);
  f.harness.Advance(0.2);
  EXPECT_EQ(jumper.myState, CharacterState::kJumping);
}

// Steps that do not match the state are ignored.
TEST(CutSceneCharacterTest, StepsOutOfTurnAreIgnored) {
  testing_support::Harness harness;
  auto& c = harness.scene().CreateObject("Idle").AddComponent<CutSceneCharacter>();
  c.sceneType = CutSceneType::kFight;
  c.animType = AnimType::kFight;
  int completions = 0;
  // The callback is set before the calls so that a step wrongly carried out would show as a
  // completion even if the state ended up idle again.
  c.onActionComplete = [&](int, CutSceneCharacter&) { ++completions; };
  c.Fight();
  c.PerformMagic();
  c.GiveAdvice();
  c.Jump();
  EXPECT_EQ(c.myState, CharacterState::kIdle);
  EXPECT_EQ(completions, 0);
}

// Every placeholder becomes the player's name, or the default name when none was given.
TEST(CutSceneControllerTest, StoryLinesShowTheCatsNameInPlaceOfThePlaceholder) {
  struct Row {
    const char* userName;
    const char* shown;
  };
  for (const Row& row :
       {Row{"Tawny", "Tawny wakes. Tawny runs."}, Row{"", "Stripe wakes. Stripe runs."}}) {
    SCOPED_TRACE(row.userName);
    // The walk of 5 s keeps the story scene going well past the line's delay of 0.5 s.
    StoryFixture f({{"Walker", CutSceneType::kFinal, AnimType::kIdle, 5.f}},
                   {{"CharacterName wakes. CharacterName runs.", 0.5f}});
    // The name is set before the line is due, and an empty one selects the default name.
    game::Controller::SetUserName(row.userName);
    f.harness.Step();
    EXPECT_EQ(f.line->text, "") << "not before its delay";
    f.harness.Advance(0.6);
    EXPECT_EQ(f.line->text, row.shown);
  }
}

// An empty cast has no character whose completion could end the scene, so the controller itself
// must move on; it also sets the story step back to 0.
TEST(CutSceneControllerTest, AStoryStepWithoutACastHandsOverAtOnce) {
  StoryFixture f({});
  f.harness.Step(2);
  EXPECT_TRUE(f.InGame());
  EXPECT_EQ(game::Controller::cutSceneStoryNumber, 0);
}

// Declining the share offer fades out and loads the game with story step 0; a yes does the
// same here, where sharing is not available.
TEST(CutSceneControllerTest, TheShareOfferFadesOutToTheGameOnEitherAnswer) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    // A walk of 30 s outlasts the test, so the change of scene comes from the popup's answer and
    // not from the cast finishing.
    StoryFixture f({{"Walker", CutSceneType::kFinal, AnimType::kIdle, 30.f}});
    engine::GameObject& canvas = engine::CreateCanvas("Covers");
    engine::GameObject& cover = engine::CreateUiObject("Fade", canvas.transform());
    cover.AddComponent<engine::Image>();
    auto& fader = cover.AddComponent<game::FadeInFadeOut>();
    auto& box = engine::CreateUiObject("Popup", canvas.transform()).AddComponent<game::Popup>();
    f.controller->fadeUI = &fader;
    f.controller->popup = &box;
    f.harness.Step();

    f.controller->ShowSharePopup();
    EXPECT_TRUE(box.IsPopupActive());
    yes ? box.YesButtonClicked() : box.NoButtonClicked();
    EXPECT_TRUE(cover.activeSelf()) << "the fade begins";
    // The load waits for the cover to be opaque: 0.1 s before the end of the fade the story scene
    // is still active and the story step still 14, and 0.1 s after it both have changed.
    f.harness.Advance(fader.fadeInterval - 0.1);
    EXPECT_FALSE(f.InGame());
    EXPECT_EQ(game::Controller::cutSceneStoryNumber, 14);
    f.harness.Advance(0.2);
    EXPECT_TRUE(f.InGame());
    EXPECT_EQ(game::Controller::cutSceneStoryNumber, 0);
  }
}

}  // namespace
}  // namespace game_test

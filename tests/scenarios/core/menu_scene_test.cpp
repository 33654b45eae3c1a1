// The home screen: reached from the game-over screen, and its buttons lead back into the game.

#include "world/scenes/menu_scene.h"

#include <gtest/gtest.h>

#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/time/time.h"
#include "game/core/menu_screen.h"
#include "tests/support/session_fixture.h"

namespace game_test {
namespace {

// Each trip between the scenes replaces the game controller, so the fixture's `session` and `ui`
// pointers hold only until the next load; after that a test takes the new controller from
// Session().
class MenuSceneTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    world::RegisterMenuScene(harness.runtime().scenes());
  }
  /// From a game that has ended, by the game-over screen's button `name`.
  void GoHomeBy(const char* name) {
    // The helper returns void because the ASSERT macros return from the function they stand in. It
    // uses the fixture's `session`, which must belong to the scene now loaded.
    StartSinglePlayer();
    harness.Advance(6.0);
    session->ShowGameOverItems();
    harness.Step();
    ASSERT_TRUE(harness.PressWidget(name));
    // The scene change gets a frame to take place before the active scene's name is read.
    harness.Step();
    ASSERT_EQ(engine::SceneManager::ActiveSceneName(), game::scenes::kMenuScene);
  }
  /// The game scene's fresh controller after a load.
  game::GameController* Session() { return game::GameController::SharedController(); }
};

TEST_F(MenuSceneTest, HomeAndUpgradesBothLeadToTheHomeScreenWhereTheCatTurns) {
  for (const char* button : {"homeButton", "upgradesButton"}) {
    SCOPED_TRACE(button);
    GoHomeBy(button);
    // The home screen needs a clock at normal speed, whatever the ended game left behind.
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    engine::GameObject* cat = harness.FindWidgetObject("PreviewCat");
    ASSERT_NE(cat, nullptr);
    const float before = cat->transform().localEulerAngles().y;
    harness.AdvanceReal(1.0);
    // The absolute difference also holds when the angle wraps: from 358 to 8 degrees it gives 350,
    // still more than 5.
    EXPECT_GT(std::abs(cat->transform().localEulerAngles().y - before), 5.f);
    EXPECT_TRUE(harness.IsWidgetVisible("homePlayButton"));
    // Back into the world for the next round.
    ASSERT_TRUE(harness.PressWidget("homePlayButton"));
    harness.Step();
    // The second round of the loop calls GoHomeBy again, so both pointers must move to the new
    // scene's objects first.
    session = Session();
    ASSERT_NE(session, nullptr);
    ui = session->uiController.Get();
    MarkHintsSeen();
  }
}

TEST_F(MenuSceneTest, PlayGoesStraightIntoTheWorldAndUpgradesOpensTheirPage) {
  GoHomeBy("homeButton");
  ASSERT_TRUE(harness.PressWidget("homePlayButton"));
  harness.Step();
  ASSERT_EQ(engine::SceneManager::ActiveSceneName(), game::scenes::kGamePlayScene);
  game::GameController* played = Session();
  ASSERT_NE(played, nullptr);
  EXPECT_NE(played->player.Get(), nullptr);
  EXPECT_FALSE(harness.IsWidgetVisible("startPanel"));
  harness.Advance(6.0);
  EXPECT_TRUE(played->CanInteract());
  // The home screen's request has been used up by now, so a later load of the game scene cannot
  // act on it again.
  EXPECT_EQ(game::MenuScreen::PendingRequest(), game::MenuRequest::kNone);

  played->ShowGameOverItems();
  harness.Step();
  ASSERT_TRUE(harness.PressWidget("homeButton"));
  harness.Step();
  ASSERT_TRUE(harness.PressWidget("homeUpgradesButton"));
  harness.Step();
  game::GameController* upgrading = Session();
  ASSERT_NE(upgrading, nullptr);
  // The cat is already in the world behind the upgrades page, and the game waits in its paused
  // state.
  EXPECT_NE(upgrading->player.Get(), nullptr);
  EXPECT_TRUE(harness.IsWidgetVisible("page_upgrades"));
  EXPECT_TRUE(harness.IsWidgetVisible("strengthUpgradeButton"));
  EXPECT_EQ(upgrading->GameState(), game::Constants::kGameStatePaused);
}

TEST_F(MenuSceneTest, EditOpensTheLooksEditorInTheGameScene) {
  GoHomeBy("homeButton");
  ASSERT_TRUE(harness.PressWidget("homeEditButton"));
  harness.Step();
  ASSERT_EQ(engine::SceneManager::ActiveSceneName(), game::scenes::kGamePlayScene);
  EXPECT_TRUE(harness.IsWidgetVisible("editorDoneButton"));
}

}  // namespace
}  // namespace game_test

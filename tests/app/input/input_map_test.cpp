/*
 * Feeds key events to the key map and checks what they do to the on-screen stick, the buttons and
 * the menus. A key goes in through OnKey, and a frame then runs the map's Update followed by the
 * runtime's step, so widget state and callback counts are read after a frame. One group of tests
 * uses a small hand-built HUD, another loads the real game scene, and the last starts a session
 * through the start menu first. The fixtures share one harness and one map, so a key left down
 * carries over into the frames that follow.
 */
#include "app/input/input_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/kits/joystick.h"
#include "engine/platform/application.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_system.h"
#include "game/core/game_controller.h"
#include "game/core/scene_contract.h"
#include "game/core/ui_controller.h"
#include "game/player/vel_player.h"
#include "tests/support/harness.h"
#include "world/scenes/game_play_scene.h"

namespace {

using engine::KeyCode;
using engine::Vector2;

/// A runtime and the key map, stepped as the front end steps them.
class KeyMapFixture : public ::testing::Test {
 protected:
  // What the front end does each frame: the map's update, then the runtime's frame.
  void Frame(int frames = 1) {
    // The map goes first, so what its update does to the pointers is seen by the runtime's step of
    // the same frame.
    for (int i = 0; i < frames; ++i) {
      map.Update();
      h.Step();
    }
  }

  // The key is down for one frame and up for the next, so the widgets see the press and the
  // release in separate steps. A click is counted on the release, so both frames must run before
  // clicks are read.
  void Tap(KeyCode key) {
    map.OnKey(key, true);
    Frame();
    map.OnKey(key, false);
    Frame();
  }

  // Declared before the map, so the harness is built first and destroyed last, and the map never
  // outlives the runtime it acts on.
  testing_support::Harness h;
  app::InputMap map;
};

// A HUD with a stick and two buttons, each counting its clicks and tracking whether it is held.
class InputMapTest : public KeyMapFixture {
 protected:
  // Written only by the callbacks that MakeButton attaches: a press sets held, a release clears
  // it, and a click adds one.
  struct Counted {
    int clicks = 0;
    bool held = false;
  };

  void SetUp() override {
    // The builder captures this because the buttons it makes report into the fixture's own
    // counters.
    h.runtime().scenes().Register("Keys", [this](engine::Scene&) {
      engine::GameObject& canvas = engine::CreateCanvas("Canvas");
      // The tests reach these buttons by key: Q clicks callButton and F holds drinkButton, so the
      // map depends on the object names. At 140 wide and 300 apart the two leave a gap of 160 and
      // cannot take each other's presses.
      MakeButton("callButton", canvas.transform(), {300.f, 300.f}, call);
      MakeButton("drinkButton", canvas.transform(), {600.f, 300.f}, drink);
      engine::GameObject& area = engine::CreateUiObject("area", canvas.transform(), {400.f, 400.f});
      engine::RectTransform::Of(area)->SetAnchors({0.f, 0.f}, {0.f, 0.f});
      engine::RectTransform::Of(area)->SetAnchoredPosition({1400.f, 300.f});
      engine::Joystick::Create("joystick", area.transform());
      engine::GameObject& field =
          engine::CreateUiObject("nameField", canvas.transform(), {400.f, 80.f});
      engine::RectTransform::Of(field)->SetAnchoredPosition({0.f, 400.f});
      field.AddComponent<engine::Image>();
      auto& input = field.AddComponent<engine::InputField>();
      engine::GameObject& label =
          engine::CreateUiObject("nameText", field.transform(), {400.f, 80.f});
      input.textComponent = &label.AddComponent<engine::Text>();
    });
    // A fatal failure in SetUp keeps the test body from running, so the tests may use the scene's
    // widgets without checking the load again.
    ASSERT_TRUE(h.LoadScene("Keys"));
  }

  // The callbacks hold a reference to the counter passed in, so that counter must live as long as
  // the button can still be pressed.
  void MakeButton(std::string name, engine::Transform& parent, Vector2 position, Counted& counted) {
    engine::GameObject& object = engine::CreateUiObject(std::move(name), parent, {140.f, 140.f});
    auto* rect = engine::RectTransform::Of(object);
    rect->SetAnchors({0.f, 0.f}, {0.f, 0.f});
    rect->SetAnchoredPosition(position);
    object.AddComponent<engine::Image>();
    auto& button = object.AddComponent<engine::Button>();
    button.onClick.Add([&counted] { ++counted.clicks; });
    button.onPress.Add([&counted] { counted.held = true; });
    button.onRelease.Add([&counted] { counted.held = false; });
  }

  // Looks the stick up afresh on each call and dereferences the result unchecked, so call it only
  // while the scene still has its joystick.
  engine::Joystick& stick() {
    return *h.scene().Find("joystick")->GetComponent<engine::Joystick>();
  }

  Counted call;
  Counted drink;
};

TEST_F(InputMapTest, MovementKeysDragTheStickLikeAThumb) {
  struct Case {
    std::vector<KeyCode> keys;
    Vector2 axis;
  };
  // Two keys at right angles add up to (1, 1), of length about 1.414. The stick's axis has length
  // 1, so each part becomes 1 / 1.414, about 0.707, which is the root of 0.5.
  const float d = std::sqrt(0.5f);
  const Case cases[] = {{{KeyCode::kW}, {0.f, 1.f}},
                        {{KeyCode::kUpArrow}, {0.f, 1.f}},
                        {{KeyCode::kS}, {0.f, -1.f}},
                        {{KeyCode::kA}, {-1.f, 0.f}},
                        {{KeyCode::kRightArrow}, {1.f, 0.f}},
                        {{KeyCode::kW, KeyCode::kD}, {d, d}},
                        {{KeyCode::kS, KeyCode::kA}, {-d, -d}},
                        {{KeyCode::kW, KeyCode::kS}, {0.f, 0.f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "case with " << c.keys.size() << " keys, axis " << c.axis.x << "," << c.axis.y);
    // New lists for each case, so the counts below belong to one press and release of that case's
    // keys.
    std::vector<Vector2> starts;
    std::vector<Vector2> drags;
    std::vector<Vector2> ends;
    auto a = stick().onDragStart.Add([&](Vector2 v) { starts.push_back(v); });
    auto b = stick().onDrag.Add([&](Vector2 v) { drags.push_back(v); });
    auto e = stick().onDragEnd.Add([&](Vector2 v) { ends.push_back(v); });
    for (KeyCode key : c.keys) map.OnKey(key, true);
    // Three frames leave room for the press at the centre and the drag out before the axis is
    // read.
    Frame(3);
    // W and S together cancel to (0, 0), so that case expects no drag at all. The exact comparison
    // with zero works because the table holds literal zeros there.
    const bool moving = c.axis.x != 0.f || c.axis.y != 0.f;
    EXPECT_EQ(stick().isDragging(), moving);
    EXPECT_NEAR(stick().axis().x, c.axis.x, 1e-3f);
    EXPECT_NEAR(stick().axis().y, c.axis.y, 1e-3f);
    if (moving) {
      // A press at the centre first, then the drag out: what the game's relay expects.
      ASSERT_EQ(starts.size(), 1u);
      EXPECT_NEAR(starts[0].x, 0.f, 1e-3f);
      EXPECT_NEAR(starts[0].y, 0.f, 1e-3f);
      ASSERT_FALSE(drags.empty());
    }
    for (KeyCode key : c.keys) map.OnKey(key, false);
    Frame();
    EXPECT_FALSE(stick().isDragging());
    // An end must pair with a start: one for a case that moved, none for W with S, where no drag
    // began.
    EXPECT_EQ(ends.size(), moving ? 1u : 0u);
    EXPECT_FALSE(map.joystickHeld());
    // The listeners refer to lists that die with this pass of the loop, while the stick lives on
    // into the next case, so they must come off here.
    stick().onDragStart.Remove(a);
    stick().onDrag.Remove(b);
    stick().onDragEnd.Remove(e);
  }
}

TEST_F(InputMapTest, ReleasingOneOfTwoKeysKeepsTheOtherDirection) {
  map.OnKey(KeyCode::kW, true);
  map.OnKey(KeyCode::kD, true);
  Frame(3);
  // Letting go of W turns the axis from about (0.707, 0.707) to (1, 0) within the same drag; the
  // finger must stay down because D is still held.
  map.OnKey(KeyCode::kW, false);
  Frame(2);
  EXPECT_TRUE(stick().isDragging());
  EXPECT_NEAR(stick().axis().x, 1.f, 1e-3f);
  EXPECT_NEAR(stick().axis().y, 0.f, 1e-3f);
}

TEST_F(InputMapTest, ActionKeysPressTheirButtonsThroughPointerRouting) {
  Tap(KeyCode::kQ);
  EXPECT_EQ(call.clicks, 1);
  EXPECT_EQ(drink.clicks, 0);

  // Holding F holds the drink button down until F comes up.
  map.OnKey(KeyCode::kF, true);
  Frame(5);
  EXPECT_TRUE(drink.held);
  // Five frames of holding give no click, since the click comes with the release; the count
  // becomes 1 only after F is up.
  EXPECT_EQ(drink.clicks, 0);
  map.OnKey(KeyCode::kF, false);
  Frame();
  EXPECT_FALSE(drink.held);
  EXPECT_EQ(drink.clicks, 1);
}

TEST_F(InputMapTest, KeysReachTheEngineAsThemselvesButEscapeIsTheDesktopsBack) {
  map.OnKey(KeyCode::kQ, true);
  // Read before a frame has run: OnKey itself passes the key on to the engine's input, without
  // waiting for Update.
  EXPECT_TRUE(h.runtime().input().GetKey(KeyCode::kQ));
  // The engine's Escape is the phone's back key, which quits: the desktop's Escape is back.
  map.OnKey(KeyCode::kEscape, true);
  EXPECT_FALSE(h.runtime().input().GetKeyDown(KeyCode::kEscape));
  map.OnKey(KeyCode::kEscape, false);
  map.OnKey(KeyCode::kQ, false);
  Frame();
  EXPECT_FALSE(h.runtime().input().GetKey(KeyCode::kQ));
  // Checked after a frame, so a back key that had reached the runtime would have had a step in
  // which to ask for the quit.
  EXPECT_FALSE(engine::Application::quitRequested());
}

TEST_F(InputMapTest, HiddenCoveredOrMissingButtonsIgnoreTheirKeys) {
  // Hidden: the object is inactive, so no finger goes down.
  h.scene().Find("callButton")->SetActive(false);
  Tap(KeyCode::kQ);
  EXPECT_EQ(call.clicks, 0);

  // Covered: a later sibling over the drink button takes the press, as it would a finger's.
  engine::GameObject& canvas = *h.scene().Find("Canvas");
  engine::GameObject& cover = engine::CreateUiObject("cover", canvas.transform(), {400.f, 400.f});
  // The same anchors and position as the drink button, but 400 square against its 140, so no part
  // of the button is left uncovered.
  engine::RectTransform::Of(cover)->SetAnchors({0.f, 0.f}, {0.f, 0.f});
  engine::RectTransform::Of(cover)->SetAnchoredPosition({600.f, 300.f});
  cover.AddComponent<engine::Image>();
  // Steps the runtime alone, so the new cover has been through a frame before F goes down.
  h.Step();
  Tap(KeyCode::kF);
  EXPECT_EQ(drink.clicks, 0);

  // Missing: this scene has no magic, map or jump buttons, so no finger goes down.
  for (KeyCode key : {KeyCode::kAlpha1, KeyCode::kAlpha4, KeyCode::kM, KeyCode::kTab,
                      KeyCode::kSpace, KeyCode::kJ, KeyCode::kP, KeyCode::kE}) {
    map.OnKey(key, true);
    EXPECT_TRUE(h.runtime().input().pointers().empty()) << engine::KeyName(key);
    Frame();
    map.OnKey(key, false);
    Frame();
  }
}

TEST_F(InputMapTest, WhileAFieldIsEditedKeysOnlyType) {
  ASSERT_TRUE(h.PressWidget("nameField"));
  // The test means nothing unless the press gave the field the focus, so this stops it here if
  // not.
  ASSERT_NE(engine::UiSystem::Get().focusedField(), nullptr);
  map.OnKey(KeyCode::kQ, true);
  map.OnKey(KeyCode::kW, true);
  // As long as the stick tests wait for a full drag, so a W that got through would show as
  // dragging.
  Frame(3);
  map.OnKey(KeyCode::kQ, false);
  map.OnKey(KeyCode::kW, false);
  Frame();
  EXPECT_EQ(call.clicks, 0);
  EXPECT_FALSE(stick().isDragging());
}

TEST_F(InputMapTest, F1TogglesTheHelpAndTheHelpNamesEveryKeyThatDoesSomethingAndNoOther) {
  EXPECT_FALSE(map.helpShown());
  Tap(KeyCode::kF1);
  EXPECT_TRUE(map.helpShown());
  // Each tap sends a key down and a key up but must flip the help once; if the release flipped it
  // too, the help would look unchanged after a tap.
  Tap(KeyCode::kF1);
  EXPECT_FALSE(map.helpShown());

  // Counts how often the help names each key, so a key listed twice shows up as 2 and fails as
  // surely as one left out.
  std::map<KeyCode, int> named;
  for (const auto& entry : app::InputMap::HelpEntries()) {
    for (KeyCode key : entry.keys) ++named[key];
  }
  // Walks the key codes from 1 up to kCount, leaving out 0. A key with an action must be named
  // exactly once and a key without one not at all; reading an absent key from the map gives 0.
  for (int k = 1; k < static_cast<int>(KeyCode::kCount); ++k) {
    const auto key = static_cast<KeyCode>(k);
    const bool works = app::InputMap::ActionFor(key) != app::KeyAction::kNone;
    EXPECT_EQ(named[key], works ? 1 : 0) << engine::KeyName(key);
  }
  const std::vector<std::string> lines = app::InputMap::HelpLines();
  for (const auto& entry : app::InputMap::HelpEntries()) {
    // Label and meaning must stand in the same line, with the label at its start; finding them in
    // two different lines does not count.
    const bool shown = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.starts_with(entry.label) && line.find(entry.meaning) != std::string::npos;
    });
    EXPECT_TRUE(shown) << entry.label;
  }
}

TEST_F(InputMapTest, ReleaseAllLiftsEveryFinger) {
  map.OnKey(KeyCode::kF, true);
  map.OnKey(KeyCode::kA, true);
  Frame(3);
  ASSERT_TRUE(drink.held);
  ASSERT_TRUE(stick().isDragging());
  // No key-up is sent for F or A, so the release of both the button and the stick must come from
  // this call alone.
  map.ReleaseAll();
  Frame();
  EXPECT_FALSE(drink.held);
  EXPECT_FALSE(stick().isDragging());
  // The keys count as up: pressing again starts afresh.
  map.OnKey(KeyCode::kF, true);
  Frame();
  EXPECT_TRUE(drink.held);
}

TEST_F(InputMapTest, TheStickDestroyedUnderTheFingerEndsTheDrag) {
  map.OnKey(KeyCode::kD, true);
  Frame(3);
  // The joystick is a child of this area and goes with it while D is still down, so the map must
  // get through two frames and the key-up with no stick to drag.
  h.scene().Destroy(*h.scene().Find("area"));
  Frame(2);
  map.OnKey(KeyCode::kD, false);
  Frame();
  // Asks the map and not stick(), which would dereference a null pointer now that the joystick is
  // gone.
  EXPECT_FALSE(map.joystickHeld());
}

// The game scene: its HUD's drink button, once shown, drinks while F is held.
TEST(InputMapGameSceneTest, HoldingFDrinksThroughTheHud) {
  testing_support::Harness h;
  world::RegisterGamePlayScene(h.runtime().scenes());
  ASSERT_TRUE(h.LoadScene(game::scenes::kGamePlayScene));
  h.Step();
  auto* hud = h.scene().FindObjectOfType<game::UIController>();
  ASSERT_NE(hud, nullptr);
  h.FindWidgetObject("menuUI")->SetActive(false);  // the start menu covers the HUD
  app::InputMap map;
  auto frame = [&] {
    map.Update();
    h.Step();
  };
  // Hidden at the start: F does nothing.
  map.OnKey(KeyCode::kF, true);
  frame();
  EXPECT_FALSE(hud->isDrinkButtonPressed);
  map.OnKey(KeyCode::kF, false);
  frame();

  hud->ShowDrinkButton(true);
  // A frame between showing the button and pressing F, so the button is in place when the key
  // looks for it.
  frame();
  map.OnKey(KeyCode::kF, true);
  frame();
  EXPECT_TRUE(hud->isDrinkButtonPressed);
  map.OnKey(KeyCode::kF, false);
  frame();
  EXPECT_FALSE(hud->isDrinkButtonPressed);

  map.OnKey(KeyCode::kW, true);
  // Two frames: the stick is pressed at its centre first and dragged out after, and only then does
  // Vertical read 1.
  frame();
  frame();
  auto* stick = h.scene().Find("joystick")->GetComponent<engine::Joystick>();
  EXPECT_TRUE(stick->isDragging());
  EXPECT_NEAR(stick->Vertical(), 1.f, 1e-3f);
}

// Every key the help names for a HUD button finds that button in the game scene (hidden
// buttons included: eating, drinking and picking up show theirs when they can be done).
TEST(InputMapGameSceneTest, EveryButtonKeyHasItsButtonInTheGameScene) {
  testing_support::Harness h;
  world::RegisterGamePlayScene(h.runtime().scenes());
  ASSERT_TRUE(h.LoadScene(game::scenes::kGamePlayScene));
  for (const auto& entry : app::InputMap::HelpEntries()) {
    for (KeyCode key : entry.keys) {
      const auto buttons = app::InputMap::ButtonsFor(app::InputMap::ActionFor(key));
      // An action with no HUD button gives an empty list, and its keys have nothing to find here.
      if (buttons.empty()) continue;
      // An action may list more than one button name; one of them present in the scene is enough.
      const bool found = std::any_of(buttons.begin(), buttons.end(), [&](std::string_view name) {
        return h.FindWidgetObject(name, false) != nullptr;
      });
      EXPECT_TRUE(found) << engine::KeyName(key);
    }
  }
}

/// The game scene with the start menu's Play pressed, driven by keys as the desktop does.
class InputMapSessionTest : public KeyMapFixture {
 protected:
  void SetUp() override {
    world::RegisterGamePlayScene(h.runtime().scenes());
    ASSERT_TRUE(h.LoadScene(game::scenes::kGamePlayScene));
    h.Advance(0.6);
    ASSERT_TRUE(h.PressWidget("offlineGameButton"));
    h.Step();
    session = game::GameController::SharedController();
    ASSERT_NE(session, nullptr);
    // Checks that the press really started play, so the tests below begin from a running game and
    // not from the start menu.
    ASSERT_EQ(session->GameState(), game::Constants::kGameStateStarted);
  }
  // Templates are reached through a static call and not through the harness, so they are cleared
  // here to keep one session's templates from the next test.
  void TearDown() override { engine::Templates::Clear(); }

  // The same object is the start menu and the menu that Tab and M open during play.
  bool MenuShows() { return h.IsWidgetVisible("menuUI"); }

  // Null until SetUp has started the game; the fixture only borrows the controller and does not
  // delete it.
  game::GameController* session = nullptr;
};

TEST_F(InputMapSessionTest, TabAndMCloseWhatTheyOpenedAndEscapeClosesEither) {
  struct Case {
    KeyCode open;
    KeyCode close;
  };
  const Case cases[] = {{KeyCode::kTab, KeyCode::kTab},
                        {KeyCode::kM, KeyCode::kM},
                        {KeyCode::kTab, KeyCode::kEscape},
                        {KeyCode::kM, KeyCode::kEscape}};
  // The cases run in one session, so each must end with the menu closed and the game started
  // again, which is what the next one begins from.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(engine::KeyName(c.open)) + " then " +
                 std::string(engine::KeyName(c.close)));
    Tap(c.open);
    ASSERT_TRUE(MenuShows());
    if (c.open == KeyCode::kM) {
      EXPECT_TRUE(session->mapToggle->isOn());
    }
    EXPECT_EQ(session->GameState(), game::Constants::kGameStatePaused);
    Tap(c.close);
    EXPECT_FALSE(MenuShows());
    EXPECT_EQ(session->GameState(), game::Constants::kGameStateStarted);
    EXPECT_TRUE(h.IsWidgetVisible("menuButton"));
  }
  // Back in play with nothing open, Escape neither quits nor opens anything.
  Tap(KeyCode::kEscape);
  EXPECT_FALSE(MenuShows());
  EXPECT_FALSE(engine::Application::quitRequested());
}

TEST_F(InputMapSessionTest, ShiftHoldsTheSprintButton) {
  auto* player = session->player.Get();
  ASSERT_NE(player, nullptr);
  h.Advance(6.0);  // the opening messages end; the HUD's buttons take presses
  for (KeyCode shift : {KeyCode::kLeftShift, KeyCode::kRightShift}) {
    SCOPED_TRACE(engine::KeyName(shift));
    // Stops if sprinting is already on, so the second Shift cannot pass on what the first one left
    // behind.
    ASSERT_FALSE(player->isDoubleRun);
    map.OnKey(shift, true);
    Frame(3);
    EXPECT_TRUE(player->isDoubleRun) << "held";
    map.OnKey(shift, false);
    Frame();
    EXPECT_FALSE(player->isDoubleRun) << "released";
  }
}

}  // namespace

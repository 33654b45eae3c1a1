// Every button of every screen does something when pressed, or is greyed out with a reason a
// player can see; no press goes to a missing handler.
//
// Each button is pressed on a freshly loaded scene with its screen brought up as a player would
// bring it up; the same scene left alone for as many frames is the control. The harness is
// deterministic, so any difference between the two is the press's doing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/platform/application.h"
#include "engine/platform/clipboard.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/core/controller.h"
#include "game/core/popup.h"
#include "tests/support/log_capture.h"
#include "tests/support/session_fixture.h"
#include "world/scenes/menu_scene.h"

namespace game_test {
namespace {

// Buttons that are greyed out or left without an action on purpose, with the reason shown to
// the player (or, for widgets that only come up in their situation, the situation).
// Shown only in a state no cat reaches yet, so pressing it where it is reaches nothing.
constexpr std::string_view kHiddenByDesign = "flyButton";

const std::map<std::string, std::string> kExempt = {
    // Not offered: the HUD shows it only for a cat that can fly, and none can yet.
    {"flyButton", "hidden unless the cat can fly"},
    // Takes Cancel's place once a room is joined; the matchmaking tests press it there.
    {"matchMakerLeaveButton", "shown only in a room"},
    // Offered only while the mate follows; the family's episode tests press it there.
    {"goHomeButton", "shown only while the mate follows"},
    // The HUD magic buttons show only while a charge is left; the menu's stay greyed until the
    // magic is crafted (the greyed look is the reason).
    {"menuInvincibilityButton", "greyed until crafted"},
    {"menuIceBallButton", "greyed until crafted"},
    {"menuFireballButton", "greyed until crafted"},
    {"menuLighteningButton", "greyed until crafted"},
    // Craft buttons wait for their book, potion and magic item (the quest tests craft).
    {"craftFireballButton", "greyed until its items are collected"},
    {"craftIceBallButton", "greyed until its items are collected"},
    {"craftLighteningButton", "greyed until its items are collected"},
    {"craftInvincibilityButton", "greyed until its items are collected"},
    // The chat's send button waits for a line; the chat tests send one.
    {"chatSendButton", "greyed until a line is typed"},
    // There is no online leaderboard yet: the button says so and takes no press.
    {"rankingButton", "greyed: coming soon"},
    // Tattoo craft buttons wait for their key and chest (the crafting tests craft).
    {"craftStripesTattooButton", "greyed until its key and chest are collected"},
    {"craftFlameTattooButton", "greyed until its key and chest are collected"},
};

class EveryButtonTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    world::RegisterMenuScene(harness.runtime().scenes());
    engine::Application::SetUrlOpener([this](std::string_view url) { opened.emplace_back(url); });
  }
  void TearDown() override {
    engine::Application::SetUrlOpener(nullptr);
    SessionTest::TearDown();
  }

  /// A fresh game scene (or the home screen), its hints seen, with `name`'s screen up.
  void BringUp(const std::string& name, bool home, bool hiddenByDesign = false) {
    opened.clear();
    ASSERT_TRUE(harness.LoadScene(home ? game::scenes::kMenuScene : game::scenes::kGamePlayScene));
    harness.Step();
    if (home) return;
    session = game::GameController::SharedController();
    ui = session->uiController.Get();
    MarkHintsSeen();
    engine::GameObject* button = harness.FindWidgetObject(name);
    if (Under(button, "startPanel")) return;  // the title screen, before Play
    if (Under(button, "matchMakerPopup")) {
      // Joining a room from the title screen puts the room search up.
      EXPECT_TRUE(harness.PressWidget("onlineGameButton"));
      harness.Step();
      return;
    }
    if (Under(button, "characterEditor")) {
      // The looks editor opens from the title screen.
      EXPECT_TRUE(harness.PressWidget("editButton"));
      ShowWithParents(*button, "characterEditor");
      harness.Step();
      return;
    }
    StartSinglePlayer();
    harness.FindWidgetObject("startPanel")->SetActive(false);  // as Play does
    harness.Advance(6.0);
    if (Under(button, "sponsorCard")) {
      // A card is up while a rewarded video plays.
      session->MenuPressed();
      harness.SetToggle("getPointsToggle", true);
      EXPECT_TRUE(harness.PressWidget("freeVideoButton"));
      EXPECT_TRUE(harness.PressWidget("twoButtonPositiveButton"));
    } else if (Under(button, "menuUI")) {
      session->MenuPressed();
      // The tab of the page the button is on.
      for (engine::Transform* t = &button->transform(); t; t = t->parent()) {
        const std::string& page = t->gameObject().name;
        if (page.rfind("page_", 0) == 0) harness.SetToggle(page.substr(5) + "Toggle", true);
      }
    } else if (Under(button, "gameOverItems")) {
      session->ShowGameOverItems();
    } else if (Under(button, "popup")) {
      ui->ShowPopup("A message", [u = engine::Ref<game::UIController>(ui)] {
        if (auto* h = u.Get()) h->HidePopup();
      });
    } else if (Under(button, "twoButtonPopup")) {
      ui->twoButtonPopup->Show("Sure?", "No", "Yes", [this] { ++confirmed; });
    } else if (Under(button, "gameQuitPopup")) {
      EXPECT_TRUE(harness.PressWidget("gameQuitButton"));
    }
    // Not offered in this state: it stays as the game left it.
    if (hiddenByDesign) {
      harness.Step();
      return;
    }
    // A context button shows in its situation; the situation is staged by showing it.
    ShowWithParents(*button, "gameUI");
    harness.Step();
  }

  /// Shows `object` and the objects above it, up to the one named `top`.
  static void ShowWithParents(engine::GameObject& object, std::string_view top) {
    for (engine::Transform* t = &object.transform(); t; t = t->parent()) {
      t->gameObject().SetActive(true);
      if (t->gameObject().name == top) break;
    }
  }

  static bool Under(const engine::GameObject* object, std::string_view ancestor) {
    for (const engine::Transform* t = object ? &object->transform() : nullptr; t; t = t->parent()) {
      if (t->gameObject().name == ancestor) return true;
    }
    return false;
  }

  /// What a player could tell apart: the screen, the clock, the cat, the store and every widget.
  std::string Fingerprint() {
    std::string f = std::string(engine::SceneManager::ActiveSceneName()) + "|" +
                    std::to_string(engine::Time::timeScale()) + "|" +
                    std::to_string(engine::Application::quitRequested()) + "|" +
                    std::to_string(opened.size()) + "|" + std::to_string(confirmed) + "|" +
                    engine::Clipboard::LastText() + "|";
    if (auto* s = game::GameController::SharedController()) {
      f += std::to_string(static_cast<int>(s->GameState()));
      if (auto* cat = s->player.Get()) {
        const engine::Vector3 p = cat->transform().position();
        f += "cat" + std::to_string(static_cast<int>(cat->State())) + "@" +
             std::to_string(std::lround(p.x * 100)) + "," + std::to_string(std::lround(p.y * 100)) +
             "," + std::to_string(std::lround(p.z * 100));
        for (const auto* animator : cat->gameObject().GetComponentsInChildren<engine::Animator>()) {
          f += animator->GetCurrentStateInfo().name;
        }
      }
    }
    f += "|" + std::to_string(game::Controller::GetCurrency()) +
         std::to_string(game::Controller::GetStrength()) +
         std::to_string(game::Controller::GetAttack()) +
         std::to_string(game::Controller::GetStamina()) +
         std::to_string(game::Controller::GetFireballs()) +
         std::to_string(game::Controller::GetIceBalls()) +
         std::to_string(game::Controller::GetLightenings()) +
         std::to_string(game::Controller::GetInvincibilites()) + "|";
    for (const auto& object : harness.scene().objects()) {
      if (object->IsDestroying()) continue;
      f += object->name + (object->activeInHierarchy() ? "+" : "-");
      if (const auto* text = object->GetComponent<engine::Text>()) f += text->text;
      if (const auto* toggle = object->GetComponent<engine::Toggle>())
        f += toggle->isOn() ? "1" : "0";
      if (const auto* image = object->GetComponent<engine::Image>()) {
        f += std::to_string(std::lround(image->fillAmount() * 1000));
      }
      if (const auto* slider = object->GetComponent<engine::Slider>()) {
        f += std::to_string(slider->value());
      }
    }
    return f;
  }

  /// Presses (or, for a button that acts while held, holds for half a second) and lets the
  /// press settle. False when the press never reached the button.
  bool Press(const std::string& name, bool hold) {
    bool reached = false;
    if (hold) {
      reached = harness.HoldWidget(name);
      harness.Step(kHoldFrames);
      harness.ReleaseWidget(name);
    } else {
      reached = harness.PressWidget(name);
      harness.Step(30);
    }
    harness.Step(5);
    return reached;
  }
  void Idle(bool hold) { harness.Step(hold ? 1 + kHoldFrames + 1 + 5 : 2 + 30 + 5); }
  // Long enough for the longest held action, a meal (2 s).
  static constexpr int kHoldFrames = 150;

  std::vector<std::string> opened;
  int confirmed = 0;
};

struct Found {
  std::string name;
  bool home;
  bool hold;
};

std::vector<Found> Buttons(testing_support::Harness& harness, bool home) {
  std::vector<Found> found;
  for (const engine::Button* button : harness.scene().FindObjectsOfType<engine::Button>(true)) {
    const bool hold = !button->onClick.HasSubscribers() && button->onPress.HasSubscribers();
    found.push_back({button->gameObject().name, home, hold});
  }
  return found;
}

// Each press loads its own scene, so the buttons split into shards that run side by side.
constexpr size_t kShards = 4;
class EveryButtonShard : public EveryButtonTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(EveryButtonShard, EachButtonActsOrSaysWhyItCannot) {
  std::vector<Found> buttons = Buttons(harness, false);
  ASSERT_TRUE(harness.LoadScene(game::scenes::kMenuScene));
  harness.Step();
  for (const Found& b : Buttons(harness, true)) buttons.push_back(b);
  // Both screens were walked: a few buttons of each are among them.
  std::vector<std::string> names;
  for (const Found& b : buttons) names.push_back(b.name);
  // (The hint panel's button is made when a hint shows; the hints' own tests press it.)
  for (const char* expected : {"attackButton", "restartButton", "homeButton", "popupOkButton",
                               "offlineGameButton", "homePlayButton", "sponsorCloseButton"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
  }

  for (size_t i = GetParam(); i < buttons.size(); i += kShards) {
    const Found& b = buttons[i];
    SCOPED_TRACE(b.name);
    engine::test::LogCapture log;
    const bool hidden = b.name == kHiddenByDesign;
    BringUp(b.name, b.home, hidden);
    engine::GameObject* object = harness.FindWidgetObject(b.name);
    ASSERT_NE(object, nullptr);
    auto* button = object->GetComponent<engine::Button>();
    const auto exempt = kExempt.find(b.name);
    // A greyed button may wait for its action; any other must have one.
    EXPECT_TRUE(button->onClick.HasSubscribers() || button->onPress.HasSubscribers() ||
                (!button->interactable && exempt != kExempt.end()))
        << "nothing listens to " << b.name;

    if (!button->interactable) {
      EXPECT_NE(exempt, kExempt.end()) << b.name << " is greyed out without a reason";
      continue;
    }
    Idle(b.hold);
    const std::string control = Fingerprint();
    BringUp(b.name, b.home, hidden);
    const bool reached = Press(b.name, b.hold);
    const std::string pressed = Fingerprint();
    if (exempt != kExempt.end()) {
      // Greyed or hidden, as its reason says: the press did nothing.
      EXPECT_FALSE(reached) << exempt->second;
      continue;
    }
    EXPECT_TRUE(reached) << b.name << " cannot be pressed where it shows";
    EXPECT_TRUE(pressed != control) << "pressing " << b.name << " changed nothing";
    for (const auto& line : log.lines()) {
      EXPECT_EQ(line.text.find("no handler"), std::string::npos) << line.text;
      EXPECT_EQ(line.text.find("no click handler"), std::string::npos) << line.text;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, EveryButtonShard, ::testing::Range(size_t{0}, kShards));

}  // namespace
}  // namespace game_test

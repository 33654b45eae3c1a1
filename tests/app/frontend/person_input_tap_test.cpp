/*
 * Plays a person's keys, pointer and typing into a running game and checks the script actions that
 * the tap reports for them. Window is the shared driver: events are set first, then Frame runs the
 * key map, the tap and one harness step in a fixed order, stamping reported actions with a frame
 * number and keeping a state hash per frame. Two tests compare the reported list with an expected
 * one. The last turns the list into a recording, replays it through SessionFiles in a second
 * session and compares the hashes frame by frame.
 */
#include "app/frontend/person_input_tap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/frontend/session_files.h"
#include "app/input/input_map.h"
#include "autopilot/input_driver.h"
#include "autopilot/input_script.h"
#include "engine/core/transform.h"
#include "engine/kits/joystick.h"
#include "engine/ui/input_field.h"
#include "game/core/game_controller.h"
#include "game/player/vel_player.h"
#include "tests/autopilot/scripted_session_fixture.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using autopilot::InputAction;
using engine::KeyCode;
using engine::Vector2;

/// What the desktop loop does around each runtime frame, with a person's keys and mouse.
class Window {
 public:
  // The callback captures `this`, so a Window must stay where it was built. It stamps an action
  // with the number of frames finished when the tap reports it, not when the event came in.
  explicit Window(testing_support::Harness& h) : h_(h) {
    tap.onAction = [this](const InputAction& a) { reported.emplace_back(frames, a); };
  }

  // Both receive the event: the key map steers the game and the tap reports it. Feeding just one
  // would make the recording differ from what was played.
  void Key(KeyCode key, bool down) {
    tap.OnKey(key, down);
    keys.OnKey(key, down);
  }
  void Mouse(Vector2 at, bool down) { h_.runtime().input().SetPointer(0, at, down); }
  // The order matters. Keys are updated before the step so that they count in this very frame, and
  // `frames` goes up between the step and AfterFrame, so an action reported by AfterFrame carries
  // a number one higher than one reported by BeforeFrame. hashes[i] is therefore the state after
  // frame i + 1.
  void Frame(int count = 1) {
    for (int i = 0; i < count; ++i) {
      keys.Update();
      tap.BeforeFrame();
      h_.Step();
      ++frames;
      tap.AfterFrame();
      hashes.push_back(autopilot::StateHash::Of(h_.runtime()));
    }
  }
  // Runs just the frame with the pointer down; the release is set but takes effect in the caller's
  // next Frame, so a Click must be followed by one. The widget has to exist and be on screen
  // already. A failed assertion leaves Click, not the test that called it.
  void Click(std::string_view widget) {
    Vector2 at;
    engine::GameObject* object = autopilot::InputDriver::FindWidget(widget);
    ASSERT_TRUE(object && autopilot::InputDriver::WidgetCenter(*object, at)) << widget;
    Mouse(at, true);
    Frame();
    Mouse(at, false);
  }
  // Writes the reported actions in the script format, with frame numbers turned into seconds at 60
  // frames a second: frame 90 becomes 1.5. The header must agree with the session that was played,
  // or the replay runs under other conditions.
  std::string Recording() const {
    std::string text = "# seed 1\n# fps 60\n";
    for (const auto& [frame, action] : reported) {
      text += autopilot::InputScript::FormatLine(static_cast<double>(frame) / 60.0, action) + "\n";
    }
    return text;
  }

  app::PersonInputTap tap;
  app::InputMap keys;
  int64_t frames = 0;
  std::vector<std::pair<int64_t, InputAction>> reported;
  std::vector<uint64_t> hashes;

 private:
  // Not owned; the harness must outlive the Window.
  testing_support::Harness& h_;
};

class PersonInputTapTest : public ui_test::UiFixture {};

// The gestures come one after the other with frames between them, so a wrong report can be traced
// to its gesture by its frame number.
TEST_F(PersonInputTapTest, APersonsKeysButtonsStickDragsAndTypingComeOutAsScriptActions) {
  MakeButton("Eat", {300, 300});
  engine::Joystick& stick = engine::Joystick::Create("joystick", root(), {300, 700});
  Box("nameField", {1400, 900}, {400, 80}).AddComponent<engine::InputField>();
  Window window(h);

  window.Key(KeyCode::kW, true);
  window.Key(KeyCode::kW, true);  // no second report for a key already down
  window.Frame();
  window.Key(KeyCode::kW, false);
  window.Click("Eat");  // down this frame, up the next
  window.Frame(2);

  window.Mouse(stick.ScreenPointFor(Vector2::zero), true);
  window.Frame();  // resting on the centre is no push yet
  window.Mouse(stick.ScreenPointFor({0.f, 1.f}), true);
  window.Frame(3);
  window.Mouse(stick.ScreenPointFor({0.f, 1.f}), false);
  window.Frame();

  window.Mouse({1500, 200}, true);  // open screen: a camera drag
  window.Frame();
  window.Mouse({1560, 170}, true);
  window.Frame();
  window.Mouse({1600, 150}, false);
  window.Frame();

  window.Click("nameField");
  window.Frame();
  // Text and key events travel separately, as they do on a desktop: the string reaches the field
  // while the S key is also seen going down. The expected list has no entry for that key.
  h.runtime().input().AddInputString("Sabre");
  window.Key(KeyCode::kS, true);  // typed letters are the edit's, not keys of their own
  window.Frame();
  window.Key(KeyCode::kS, false);
  window.Key(KeyCode::kReturn, true);
  window.Frame();
  window.Key(KeyCode::kReturn, false);
  window.Frame();

  // The numbers follow from the Frame calls. The stick is pushed once five frames are done and
  // reported when `frames` reaches 6. The drag is reported once, on release at 11, as the whole
  // way from (1500, 200) to (1600, 150), which is 100 and -50.
  const std::vector<std::pair<int64_t, InputAction>> expected{
      {0, InputAction::HoldKey(KeyCode::kW)},
      {1, InputAction::ReleaseKey(KeyCode::kW)},
      {1, InputAction::Hold("Eat")},
      {2, InputAction::Release("Eat")},
      {6, InputAction::Joystick({0.f, 1.f})},
      {8, InputAction::Joystick({})},
      {11, InputAction::Drag({100.f, -50.f})},
      {16, InputAction::Type("nameField", "Sabre")},  // Return ends the edit in frame 16
  };
  // Sizes are compared first and fatally, because the loop below indexes both lists.
  ASSERT_EQ(window.reported.size(), expected.size()) << window.Recording();
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(window.reported[i].first, expected[i].first) << i << "\n" << window.Recording();
    EXPECT_EQ(window.reported[i].second, expected[i].second) << i << "\n" << window.Recording();
  }
}

// Without these releases a recording would hold W and the button for good, since no key-up arrives
// once the window has lost the focus.
TEST_F(PersonInputTapTest, LosingTheFocusReleasesWhatIsHeld) {
  MakeButton("Eat", {300, 300});
  Window window(h);
  window.Key(KeyCode::kW, true);
  window.Mouse({300, 300}, true);
  window.Frame();
  // The tap writes the releases to the recording and the key map lets go in the game, so both have
  // to be told. The frame number 1 shows that the releases are reported after the first frame.
  window.tap.ReleaseAll();
  window.keys.ReleaseAll();
  window.Frame();
  window.tap.ReleaseAll();  // nothing is held any more
  const std::vector<std::pair<int64_t, InputAction>> expected{
      {0, InputAction::HoldKey(KeyCode::kW)},
      {0, InputAction::Hold("Eat")},
      {1, InputAction::ReleaseKey(KeyCode::kW)},
      {1, InputAction::Release("Eat")},
  };
  EXPECT_EQ(window.reported, expected) << window.Recording();
}

// Equal hashes on all 1205 frames show that the recording holds everything that influenced the
// played session.
TEST(PersonInputTapReplayTest, KeysAndClicksAtAWindowReplayHeadlessFrameForFrame) {
  std::vector<uint64_t> played;
  std::string recording;
  {
    // The enclosing block destroys this session before the replay's is built, so the two never
    // exist side by side. The hashes and the text are copied out at its end.
    autopilot_test::ScriptedSession session(1);
    Window window(session.harness());
    window.Frame(180);
    window.Click("offlineGameButton");
    window.Frame(12 * 60);  // the camera's introduction
    const game::GameController* controller = game::GameController::SharedController();
    ASSERT_TRUE(controller && controller->player);
    const engine::Vector3 start = controller->player->transform().position();
    window.Key(KeyCode::kW, true);
    window.Frame(90);
    window.Key(KeyCode::kD, true);
    window.Frame(20);
    window.Key(KeyCode::kSpace, true);
    window.Frame();
    window.Key(KeyCode::kSpace, false);
    window.Key(KeyCode::kD, false);
    window.Frame(40);
    window.Key(KeyCode::kW, false);
    // Guards against an empty proof: two sessions in which the player never moved would match as
    // well.
    EXPECT_GT((controller->player->transform().position() - start).magnitude(), 2.f);
    window.Key(KeyCode::kJ, true);  // bite
    window.Frame();
    window.Key(KeyCode::kJ, false);
    window.Frame(60);
    window.Click("menuButton");
    window.Frame(30);
    window.Click("resumeButton");
    window.Frame(60);
    played = window.hashes;
    recording = window.Recording();
  }
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("stripeveld-window-" + std::to_string(getpid()) + ".rec");
  // The temporary stream is closed at the end of this statement, so the whole text is on disk
  // before Load reads it.
  std::ofstream(file) << recording;

  autopilot_test::ScriptedSession replay(1);
  app::SessionFiles files;
  app::SessionFileOptions options;
  options.replay = file.string();
  std::string error;
  ASSERT_TRUE(files.Load(options, error)) << error;
  ASSERT_TRUE(files.Attach(replay.runner(), 1, error)) << error;
  std::vector<uint64_t> replayed;
  // Runs as many frames as were played, no more, so the two lists can be compared index by index.
  while (replayed.size() < played.size()) {
    replay.runner().Frame();
    replayed.push_back(autopilot::StateHash::Of(replay.harness().runtime()));
  }
  EXPECT_TRUE(files.Finish(replay.runner(), error)) << error;
  std::filesystem::remove(file);
  for (size_t i = 0; i < played.size(); ++i) {
    // Stops at the first difference, since later frames inherit it and would bury the useful
    // number.
    ASSERT_EQ(replayed[i], played[i]) << "the replay parts at frame " << i + 1 << "\n" << recording;
  }
  EXPECT_NE(recording.find(" hold offlineGameButton\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find(" hold-key J\n"), std::string::npos) << recording;
}

}  // namespace

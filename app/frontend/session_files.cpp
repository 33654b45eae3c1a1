#include "app/frontend/session_files.h"

#include "autopilot/script_source.h"
#include "autopilot/session_runner.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "game/core/game_controller.h"

namespace app {
namespace {

constexpr std::string_view kPlayButton = "offlineGameButton";

/// Plays a script, sends its keys through the key map, and never reports itself finished:
/// the run goes on to --seconds, as the recorded run did after its last input.
class KeyMappedSource : public autopilot::InputSource {
 public:
  KeyMappedSource(std::unique_ptr<autopilot::InputSource> inner, InputMap& keys)
      : inner_(std::move(inner)), keys_(keys) {}

  void BeforeFrame(autopilot::SessionRunner& runner) override {
    if (inner_) inner_->BeforeFrame(runner);
    keys_.Update();  // once a frame, after the keys of this frame
  }
  std::string_view description() const override {
    return inner_ ? inner_->description() : InputSource::description();
  }

 private:
  std::unique_ptr<autopilot::InputSource> inner_;
  InputMap& keys_;
};

/// A recorded run nobody plays: Play is pressed through the driver when the start menu shows,
/// so the recording starts the same session when it is replayed.
class PressPlaySource : public autopilot::InputSource {
 public:
  void BeforeFrame(autopilot::SessionRunner& runner) override {
    const game::GameController* session = game::GameController::SharedController();
    if (!session || pressedFor_ == session) return;
    engine::GameObject* play = engine::GameObject::Find(kPlayButton);
    const auto* button = play ? play->GetComponent<engine::Button>() : nullptr;
    if (!button || !play->activeInHierarchy() || !button->interactable) return;
    if (runner.driver().Apply(autopilot::InputAction::Press(kPlayButton))) pressedFor_ = session;
  }
  std::string_view description() const override {
    return "nobody";  // Play is pressed, then no one steers
  }

 private:
  engine::Ref<const game::GameController> pressedFor_;  // the session Play was pressed for
};

}  // namespace

bool SessionFiles::Load(const SessionFileOptions& options, std::string& error) {
  options_ = options;
  const std::string& path = !options.script.empty() ? options.script : options.replay;
  if (path.empty()) return true;
  script_ = autopilot::InputScript::Load(path, error);
  return script_.has_value();
}

bool SessionFiles::Attach(autopilot::SessionRunner& runner, uint64_t seed, std::string& error) {
  if (!options_.dumpState.empty() && !dump_.Open(options_.dumpState, options_.dumpEvery, error)) {
    return false;
  }
  if (!options_.record.empty()) {
    autopilot::SessionRecorder::Header header;
    header.seed = seed;
    header.fps = runner.fps();
    header.progress = options_.progress;
    header.source =
        script_ ? (options_.script.empty() ? "a replay of " + options_.replay
                                           : "the script " + options_.script)
                : (runner.inputSource() ? "the autopilot" : "Play pressed, nobody steering");
    if (!recorder_.Open(options_.record, header, error)) return false;
    recorder_.Follow(runner);
  }
  if (script_) {
    runner.driver().keySink = [this](engine::KeyCode key, bool down) { keys_.OnKey(key, down); };
    runner.SetInputSource(std::make_unique<KeyMappedSource>(
        std::make_unique<autopilot::ScriptSource>(*script_), keys_));
  } else if (recorder_.isOpen() && !runner.inputSource()) {
    runner.SetInputSource(std::make_unique<PressPlaySource>());
  }
  if (dump_.isOpen()) {
    dumpSubscription_ = runner.onAfterFrame.Add([this, &runner] { dump_.AfterFrame(runner); });
  }
  return true;
}

bool SessionFiles::Finish(autopilot::SessionRunner& runner, std::string& error) {
  runner.onAfterFrame.Remove(dumpSubscription_);
  runner.driver().keySink = nullptr;
  if (recorder_.isOpen()) recorder_.Close(runner.frames());
  if (!dump_.Finish(runner)) {
    error = options_.dumpState + ": the state dump could not be written";
    return false;
  }
  return true;
}

}  // namespace app

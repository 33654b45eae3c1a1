#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "autopilot/input_action.h"
#include "engine/core/ref.h"
#include "engine/input/input.h"
#include "engine/math/vector2.h"

namespace engine {
class InputField;
}

namespace app {

/// Tells what a person does at the window in the words of an input script, so a window run can
/// be recorded and replayed without one. Keys are reported as hold-key and release-key (the
/// replay sends them through the same key map); a finger or the mouse on a widget as a hold
/// and a release of that widget; on the on-screen stick as joystick X Y whenever its axis
/// changes and joystick 0 0 when it lets go; on open screen as one drag of the whole
/// movement when it lifts; an edit of a text field as one type of the text it ended with.
/// The key map's own fingers are its keys' doing and are not reported again.
class PersonInputTap {
 public:
  std::function<void(const autopilot::InputAction&)> onAction;

  /// A key went down or up (not an auto-repeat), as the key map hears it.
  void OnKey(engine::KeyCode key, bool down);
  /// After the window's events are fed, before the runtime's frame.
  void BeforeFrame();
  /// After the runtime's frame.
  void AfterFrame();
  /// The window lets go of every key and finger (it lost the focus): each held key is released
  /// and each finger lifted where it is, as the key map does.
  void ReleaseAll();

 private:
  enum class Role { kWidget, kStick, kDrag, kField };
  struct Finger {
    int id = 0;
    Role role = Role::kDrag;
    std::string widget;
    engine::Vector2 from;
  };

  void Report(const autopilot::InputAction& action) {
    if (onAction) onAction(action);
  }
  void Lift(const Finger& finger, engine::Vector2 at);

  std::vector<Finger> fingers_;
  std::array<bool, static_cast<size_t>(engine::KeyCode::kCount)> keysHeld_{};
  bool stickReported_ = false;
  engine::Vector2 stickAxis_;
  engine::Ref<engine::InputField> editing_;
};

}  // namespace app

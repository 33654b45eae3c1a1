#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "autopilot/input_action.h"
#include "engine/core/event.h"
#include "engine/input/input.h"
#include "engine/math/vector2.h"

namespace engine {
class GameObject;
class Joystick;
class Runtime;
}  // namespace engine

namespace autopilot {

/// Turns InputActions into the pointer, key and text events a person's fingers and keyboard
/// would feed the runtime, frame by frame, so whatever drives the game (the bot, a script, a
/// replay) goes through the same widget routing and joystick as a player: a covered or hidden
/// button does not take a press from the bot either.
///
/// Call BeforeFrame() once before every runtime frame, then Apply() the actions for that frame.
/// An action that needs more than one frame (a click's release, typing into a field) finishes
/// by itself in the frames that follow.
class InputDriver {
 public:
  /// Pointer ids the driver's fingers use: clear of the mouse (0), real touches and the
  /// desktop key map's fingers.
  static constexpr int kFirstPointerId = 2000;
  /// Frames a drag takes to cover its distance.
  static constexpr int kDragFrames = 6;

  explicit InputDriver(engine::Runtime& runtime);

  /// Applies `action` for the coming frame. False, with a log line, when it cannot be done at
  /// all (no widget of that name, no joystick, a key of kNone); the action is not reported
  /// then. A press that something covers still happens: routing decides what it reaches.
  bool Apply(const InputAction& action);
  /// Advances the actions in progress. Call once before every runtime frame.
  void BeforeFrame();
  /// Lifts every finger and key the driver holds (the session ended, the scene changed).
  void ReleaseAll();

  /// Every action Apply() carried out, in order, as it was applied: what a recorder writes.
  engine::Event<const InputAction&> onApplied;
  /// Where key events go; by default straight to the runtime's input. The desktop program
  /// routes them through its key map so keys press HUD buttons there too.
  std::function<void(engine::KeyCode, bool down)> keySink;

  /// Frames BeforeFrame() has begun.
  int64_t frame() const { return frame_; }
  /// True while a multi-frame action is still finishing.
  bool busy() const { return !pending_.empty(); }
  bool joystickHeld() const { return joystickPointer_ != 0; }
  /// The id of the last finger Apply() put down; 0 before the first.
  int lastPointerId() const { return nextPointerId_ > kFirstPointerId ? nextPointerId_ - 1 : 0; }
  engine::Vector2 joystickAxis() const { return joystickAxis_; }

  /// The first alive object named `name` in the active scene, active or not; null when none.
  static engine::GameObject* FindWidget(std::string_view name);
  /// The screen centre of the object's UI box, pixels; false when it has none.
  static bool WidgetCenter(const engine::GameObject& widget, engine::Vector2& centre);
  /// The first active joystick of the scene, or null.
  static engine::Joystick* FindJoystick();

 private:
  struct Pending {
    int64_t dueFrame;
    std::function<void()> run;
  };
  struct Held {
    std::string name;
    int pointerId;
    engine::Vector2 position;
  };

  void Later(int frames, std::function<void()> run);
  void Key(engine::KeyCode key, bool down);
  bool ApplyPress(const InputAction& action);
  bool ApplyHold(const InputAction& action);
  bool ApplyRelease(const InputAction& action);
  bool ApplyJoystick(const InputAction& action);
  bool ApplyDrag(const InputAction& action);
  bool ApplyType(const InputAction& action);
  engine::Vector2 FreeScreenPoint() const;

  engine::Runtime& runtime_;
  int64_t frame_ = 0;
  int nextPointerId_ = kFirstPointerId;
  std::vector<Pending> pending_;
  std::vector<Held> held_;
  int joystickPointer_ = 0;  // 0 while no finger is on the stick
  engine::Vector2 joystickAxis_;
};

}  // namespace autopilot

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/math/vector2.h"
#include "engine/prefs/memory_store.h"

namespace engine {
class GameObject;
class Joystick;
}  // namespace engine

namespace testing_support {

/// A headless runtime for tests: in-memory preference store, fixed seed, frames of 1/60 s.
/// Creating one resets every process-wide value, as if the process had just started.
class Harness {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  struct Options {
    uint64_t seed = 12345;
  };

  Harness();
  explicit Harness(Options options);
  virtual ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  engine::Runtime& runtime() { return *runtime_; }
  engine::Scene& scene() { return runtime_->scene(); }
  engine::MemoryPreferenceStore& prefs() { return prefs_; }

  /// Loads a registered scene at once (as the end of a frame would).
  bool LoadScene(std::string_view name);
  /// Runs `frames` frames of `realDelta` real seconds each.
  void Step(int frames = 1, double realDelta = kFrame);
  /// Runs frames until `seconds` of game time have passed. At time scale 0 it returns after
  /// the real-time equivalent instead of running forever.
  void Advance(double seconds);
  /// Runs frames until `seconds` of real time have passed.
  void AdvanceReal(double seconds);

  /// Down in one frame, up in the next.
  void PressKey(engine::KeyCode key);
  void HoldKey(engine::KeyCode key);
  void ReleaseKey(engine::KeyCode key);

  // Widgets by object name (active or not; the first alive one in creation order). A name that
  // is not found, or an object without the widget asked for, fails the test with a message.
  // Presses go through the real pointer routing at the centre of the widget's box, so a covered,
  // hidden or non-interactable widget does not take them; the result says whether it did.

  /// Down in one frame, up in the next: a click when nothing covers the widget.
  virtual bool PressWidget(std::string_view name);
  /// Down, then one frame. The pointer stays down until ReleaseWidget.
  virtual bool HoldWidget(std::string_view name);
  /// Up (where the pointer went down), then one frame.
  virtual void ReleaseWidget(std::string_view name);
  /// Drags a joystick (by name; empty for the first active one) to `axis` (-1..1 each): down at
  /// the centre in the first frame, at the axis point from the second, `frames` frames in all
  /// (at least 2). The finger stays down until ReleaseJoystick. Again while down moves it.
  bool DragJoystick(std::string_view name, engine::Vector2 axis, int frames = 2);
  bool DragJoystick(engine::Vector2 axis, int frames = 2) { return DragJoystick("", axis, frames); }
  /// Lifts the joystick finger, then one frame.
  void ReleaseJoystick();
  /// When a press would reach the slider, sets its value (as a drag would, exactly) and steps a
  /// frame.
  bool SetSlider(std::string_view name, float value);
  /// Clicks the toggle when its state differs; true when it ends in the state asked for.
  bool SetToggle(std::string_view name, bool on);
  /// Clicks the field to focus it, types `text` and steps a frame; true when it was focused.
  bool TypeText(std::string_view name, std::string_view text);
  /// Presses Return to end the edit of the focused field `name`.
  void EndEdit(std::string_view name);

  /// The text of the Text on the object or below it (an InputField's own text first).
  std::string ReadText(std::string_view name);
  /// The fill amount of the Image on the object.
  float ReadFill(std::string_view name);
  /// The effective alpha of the Graphic on the object (or of its CanvasGroup when it has no
  /// graphic).
  float ReadAlpha(std::string_view name);
  /// Active, enabled and above zero effective alpha (see engine::Graphic). False, without
  /// failing, for a name not found.
  bool IsWidgetVisible(std::string_view name);
  /// The screen centre of the object's box, pixels.
  engine::Vector2 WidgetCenter(std::string_view name);

  /// The object `name`, or null after failing the test.
  engine::GameObject* FindWidgetObject(std::string_view name, bool failIfMissing = true);

 protected:
  /// Runs after every frame the harness steps, to queue input for the next one.
  virtual void AfterFrame() {}
  /// Whether the press of `pointerId` went to the widget on `object`: its own handler or one
  /// above it (a label inside a button counts as the button).
  static bool PressReached(int pointerId, const engine::GameObject& object);

 private:
  void Frame(double realDelta);
  int NextPointerId() { return nextPointerId_++; }
  void ForgetLiftedHolds();
  engine::Joystick* FindJoystick(std::string_view name);

  engine::MemoryPreferenceStore prefs_;
  std::unique_ptr<engine::Runtime> runtime_;
  int nextPointerId_ = 1;
  struct Held {
    std::string name;
    int pointerId;
    engine::Vector2 position;
  };
  std::vector<Held> held_;
  int joystickPointer_ = 0;  // 0 when no joystick finger is down
  engine::Vector2 joystickPosition_;
};

}  // namespace testing_support

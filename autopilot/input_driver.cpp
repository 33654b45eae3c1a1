/*
 * Carries out InputActions by feeding pointer, key and text events to the runtime's input. Apply
 * does the first step of an action at once and queues the rest through Later; BeforeFrame advances
 * the frame counter and runs what has come due. Fingers that stay down across actions are
 * remembered in held_ and joystickPointer_, so that a later action can move or lift them. Each new
 * finger takes a fresh id from nextPointerId_, which keeps overlapping actions apart.
 */
#include "autopilot/input_driver.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/kits/joystick.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace autopilot {
namespace {

constexpr std::string_view kLog = "InputDriver";

std::string Quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

}  // namespace

InputDriver::InputDriver(engine::Runtime& runtime) : runtime_(runtime) {}

engine::GameObject* InputDriver::FindWidget(std::string_view name) {
  if (!engine::Runtime::Exists()) return nullptr;
  for (const auto& go : engine::Runtime::Get().scene().objects()) {
    // Objects being destroyed are skipped, so a dying widget does not hide a live one of the same
    // name.
    if (go->IsAlive() && !go->IsDestroying() && go->name == name) return go.get();
  }
  return nullptr;
}

bool InputDriver::WidgetCenter(const engine::GameObject& widget, engine::Vector2& centre) {
  const engine::RectTransform* rt = engine::RectTransform::Of(widget);
  if (!rt) return false;
  centre = rt->WorldRect().center();
  return true;
}

engine::Joystick* InputDriver::FindJoystick() {
  if (!engine::Runtime::Exists()) return nullptr;
  return engine::Runtime::Get().scene().FindObjectOfType<engine::Joystick>();
}

void InputDriver::Later(int frames, std::function<void()> run) {
  // Counted from the current frame: Later(2) during frame 7 is due when BeforeFrame begins frame
  // 9.
  pending_.push_back({frame_ + frames, std::move(run)});
}

// Presses and releases both pass through here, so a key goes up by the same route it went down.
void InputDriver::Key(engine::KeyCode key, bool down) {
  if (keySink) {
    keySink(key, down);
  } else {
    runtime_.input().SetKey(key, down);
  }
}

void InputDriver::BeforeFrame() {
  ++frame_;
  // Due steps may queue further steps; those wait for their own frame.
  std::vector<Pending> due;
  // Steps not yet due stay in front and the due ones gather behind split. The stable partition
  // keeps both groups in queue order, so steps due on one frame run in the order they were queued.
  auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                     [&](const Pending& p) { return p.dueFrame > frame_; });
  // Due steps are moved out before they run, because a step that calls Later pushes into pending_
  // and may reallocate it.
  std::move(split, pending_.end(), std::back_inserter(due));
  pending_.erase(split, pending_.end());
  for (Pending& step : due) step.run();
}

void InputDriver::ReleaseAll() {
  // Dropped first, so that no queued step can put a finger or key down again in a later frame.
  pending_.clear();
  engine::Input& input = runtime_.input();
  for (const Held& held : held_) input.SetPointer(held.pointerId, held.position, false);
  held_.clear();
  if (joystickPointer_ != 0) {
    // The stick finger's position is not stored here, so it is read back from the input and the
    // finger is lifted where it stands.
    if (const engine::Touch* t = input.FindPointer(joystickPointer_)) {
      input.SetPointer(joystickPointer_, t->position, false);
    }
    joystickPointer_ = 0;
  }
  joystickAxis_ = {};
  // Held keys are not tracked by the driver, so every key the input reports as down is released,
  // whoever pressed it.
  for (size_t k = 1; k < static_cast<size_t>(engine::KeyCode::kCount); ++k) {
    const auto key = static_cast<engine::KeyCode>(k);
    if (input.GetKey(key)) Key(key, false);
  }
}

bool InputDriver::Apply(const InputAction& action) {
  bool done = false;
  switch (action.kind) {
    case InputAction::Kind::kPress:
      done = ApplyPress(action);
      break;
    case InputAction::Kind::kHold:
      done = ApplyHold(action);
      break;
    case InputAction::Kind::kRelease:
      done = ApplyRelease(action);
      break;
    case InputAction::Kind::kJoystick:
      done = ApplyJoystick(action);
      break;
    case InputAction::Kind::kKey:
    case InputAction::Kind::kHoldKey:
    case InputAction::Kind::kReleaseKey:
      if (action.key == engine::KeyCode::kNone) {
        engine::Log::Error(kLog, "a key action without a key");
        break;
      }
      // kKey and kHoldKey both press here; only kKey also queues its own release for the next
      // frame.
      Key(action.key, action.kind != InputAction::Kind::kReleaseKey);
      if (action.kind == InputAction::Kind::kKey) {
        Later(1, [this, key = action.key] { Key(key, false); });
      }
      done = true;
      break;
    case InputAction::Kind::kDrag:
      done = ApplyDrag(action);
      break;
    case InputAction::Kind::kType:
      done = ApplyType(action);
      break;
  }
  // Reported once the action has begun, not when its queued steps have finished. Failed actions
  // stay out, so a recording holds only what was carried out.
  if (done) onApplied.Invoke(action);
  return done;
}

bool InputDriver::ApplyPress(const InputAction& action) {
  engine::GameObject* widget = FindWidget(action.name);
  engine::Vector2 at;
  if (!widget || !WidgetCenter(*widget, at)) {
    engine::Log::Error(kLog, "press: no UI object named " + Quoted(action.name));
    return false;
  }
  const int id = nextPointerId_++;
  runtime_.input().SetPointer(id, at, true);
  // The lift reuses the position of the press, so a widget that moves in between does not turn the
  // click into a drag. The values are captured by copy because the step outlives this call.
  Later(1, [this, id, at] { runtime_.input().SetPointer(id, at, false); });
  return true;
}

bool InputDriver::ApplyHold(const InputAction& action) {
  engine::GameObject* widget = FindWidget(action.name);
  engine::Vector2 at;
  if (!widget || !WidgetCenter(*widget, at)) {
    engine::Log::Error(kLog, "hold: no UI object named " + Quoted(action.name));
    return false;
  }
  // Holding what is already held keeps the finger where it is.
  if (std::none_of(held_.begin(), held_.end(),
                   [&](const Held& h) { return h.name == action.name; })) {
    const int id = nextPointerId_++;
    runtime_.input().SetPointer(id, at, true);
    held_.push_back({action.name, id, at});
  }
  return true;
}

// Works from the remembered finger without looking up the widget, so a hold can be ended even
// after its widget has gone.
bool InputDriver::ApplyRelease(const InputAction& action) {
  auto it = std::find_if(held_.begin(), held_.end(),
                         [&](const Held& h) { return h.name == action.name; });
  if (it == held_.end()) {
    engine::Log::Error(kLog, "release: " + Quoted(action.name) + " is not being held");
    return false;
  }
  runtime_.input().SetPointer(it->pointerId, it->position, false);
  held_.erase(it);
  return true;
}

bool InputDriver::ApplyJoystick(const InputAction& action) {
  engine::Input& input = runtime_.input();
  // Clamped again because the action's fields are public and can be set without the Joystick
  // factory.
  const engine::Vector2 axis{std::clamp(action.value.x, -1.f, 1.f),
                             std::clamp(action.value.y, -1.f, 1.f)};
  // Centring the stick needs no joystick in the scene and succeeds even when no finger is on it.
  if (axis == engine::Vector2::zero) {
    if (joystickPointer_ != 0) {
      if (const engine::Touch* t = input.FindPointer(joystickPointer_)) {
        input.SetPointer(joystickPointer_, t->position, false);
      }
      joystickPointer_ = 0;
    }
    joystickAxis_ = {};
    return true;
  }
  engine::Joystick* found = FindJoystick();
  if (!found) {
    engine::Log::Error(kLog, "joystick: the scene has no active joystick");
    return false;
  }
  joystickAxis_ = axis;
  if (joystickPointer_ == 0) {
    // A finger lands on the stick's centre first and pushes it the next frame, as a thumb
    // does; the stick only takes drags that begin on it.
    joystickPointer_ = nextPointerId_++;
    input.SetPointer(joystickPointer_, found->ScreenPointFor(engine::Vector2::zero), true);
    engine::Ref<engine::Joystick> stick(found);
    Later(1, [this, stick, id = joystickPointer_] {
      // The finger may have been lifted since, or replaced by one with a new id; this step then
      // must not put the old one down again. The axis is read when the step runs, not when it was
      // queued.
      if (joystickPointer_ != id || !stick) return;
      runtime_.input().SetPointer(id, stick->ScreenPointFor(joystickAxis_), true);
    });
    return true;
  }
  input.SetPointer(joystickPointer_, found->ScreenPointFor(axis), true);
  return true;
}

engine::Vector2 InputDriver::FreeScreenPoint() const {
  // The view drags from open screen: the grid point nearest the middle that no widget takes.
  const engine::Vector2 screen = engine::Canvas::screenSize();
  const engine::Vector2 middle = screen * 0.5f;
  engine::UiSystem* ui = engine::UiSystem::Find();
  if (!ui) return middle;
  // Sixteen steps give 15 by 15 inner points, leaving out the screen edges. On a 1600 by 800
  // screen they lie 100 and 50 pixels apart, and row 8, column 8 is the exact middle.
  constexpr int kSteps = 16;
  engine::Vector2 best = middle;
  float bestDistance = -1.f;
  for (int row = 1; row < kSteps; ++row) {
    for (int column = 1; column < kSteps; ++column) {
      const engine::Vector2 p{screen.x * column / kSteps, screen.y * row / kSteps};
      const float d = (p - middle).sqrMagnitude();
      // The distance is tested first, so the UI is queried only for points that would improve the
      // result. A negative bestDistance means none has been found; if every point is taken, the
      // middle is returned.
      if ((bestDistance < 0.f || d < bestDistance) && !ui->HandlerAt(p)) {
        best = p;
        bestDistance = d;
      }
    }
  }
  return best;
}

bool InputDriver::ApplyDrag(const InputAction& action) {
  const int id = nextPointerId_++;
  const engine::Vector2 from = FreeScreenPoint();
  runtime_.input().SetPointer(id, from, true);
  for (int step = 1; step <= kDragFrames; ++step) {
    // Each position is computed from the start, so rounding does not build up. A drag of 60 pixels
    // across moves to 10, 20 and so on up to 60 over six frames, and the finger lifts on the
    // seventh.
    const engine::Vector2 at = from + action.value * (static_cast<float>(step) / kDragFrames);
    Later(step, [this, id, at] { runtime_.input().SetPointer(id, at, true); });
  }
  const engine::Vector2 end = from + action.value;
  Later(kDragFrames + 1, [this, id, end] { runtime_.input().SetPointer(id, end, false); });
  return true;
}

// Spreads the edit over frames: with the click down in frame N, the finger lifts in N+1, the text
// arrives in N+2, and Return goes down in N+3 and up in N+4.
bool InputDriver::ApplyType(const InputAction& action) {
  engine::GameObject* widget = FindWidget(action.name);
  engine::Vector2 at;
  if (!widget || !widget->GetComponent<engine::InputField>() || !WidgetCenter(*widget, at)) {
    engine::Log::Error(kLog, "type: no text field named " + Quoted(action.name));
    return false;
  }
  // A click focuses the field, the text arrives once it is focused, Return ends the edit.
  const int id = nextPointerId_++;
  runtime_.input().SetPointer(id, at, true);
  engine::Ref<engine::InputField> field(widget->GetComponent<engine::InputField>());
  Later(1, [this, id, at] { runtime_.input().SetPointer(id, at, false); });
  Later(2, [this, field, name = action.name, text = action.text] {
    // Focus can only be checked now, after Apply has already returned true, so a failure here
    // shows in the log alone.
    if (!field || !field->isFocused()) {
      engine::Log::Error(kLog, "type: the text field " + Quoted(name) + " did not take focus");
      return;
    }
    runtime_.input().AddInputString(text);
    // Queued from inside this step, so Return is pressed only if the field took focus and the text
    // went in.
    Later(1, [this] { Key(engine::KeyCode::kReturn, true); });
    Later(2, [this] { Key(engine::KeyCode::kReturn, false); });
  });
  return true;
}

}  // namespace autopilot

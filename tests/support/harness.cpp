/*
 * Drives an engine runtime frame by frame and turns requests about named widgets into keyboard and
 * pointer input. A request finds its object by name, puts a pointer or key into the runtime's
 * input and steps frames, so the UI handles it as it would a player's. Frames run through Frame,
 * which ends with the AfterFrame hook. Pointers left down between calls are remembered in held_
 * and joystickPointer_ until their release. A frame may destroy objects, so methods that use one
 * after stepping hold it in a Ref and test it again.
 */
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/kits/joystick.h"
#include "engine/platform/application.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_system.h"

namespace testing_support {

Harness::Harness() : Harness(Options{}) {}

Harness::Harness(Options options) {
  // The reset comes first, so that the data path and preference store set below are not wiped by
  // it.
  engine::ProcessState::ResetAll();
  // Nothing a test runs may read or write the player's own data folder.
  engine::Application::SetPersistentDataPath(
      (std::filesystem::temp_directory_path() / "stripeveld-harness-data").string());
  engine::SetActivePreferenceStore(&prefs_);
  engine::Runtime::Options runtimeOptions;
  runtimeOptions.seed = options.seed;
  runtimeOptions.prefs = &prefs_;
  runtime_ = std::make_unique<engine::Runtime>(runtimeOptions);
}

Harness::~Harness() {
  // The runtime goes while the preference store is still installed and alive; the global pointer
  // is cleared next, before prefs_ itself is destroyed.
  runtime_.reset();
  engine::SetActivePreferenceStore(nullptr);
}

bool Harness::LoadScene(std::string_view name) { return runtime_->scenes().LoadSceneNow(name); }

void Harness::Frame(double realDelta) {
  runtime_->Frame(realDelta);
  AfterFrame();
}

void Harness::Step(int frames, double realDelta) {
  for (int i = 0; i < frames; ++i) Frame(realDelta);
}

void Harness::Advance(double seconds) {
  // The small tolerance absorbs rounding: sixty additions of 1/60 may end a hair below 1.0, and
  // without it Advance(1.0) could run one frame too many.
  const double end = runtime_->clock().time + seconds - 1e-9;
  // Bounded: a stopped clock never advances, so give up after as many frames as real time.
  const int maxFrames = static_cast<int>(std::ceil(seconds / kFrame)) + 1;
  // For 0.5 s maxFrames is 30 + 1 = 31. A scale of 0.1 needs about 300 frames, which the limit of
  // 31,000 allows; a scale of zero stops the loop once 31 frames have run.
  for (int i = 0; i < maxFrames * 1000 && runtime_->clock().time < end; ++i) {
    if (runtime_->clock().timeScale <= 0.f && i >= maxFrames) break;
    Frame(kFrame);
  }
}

void Harness::AdvanceReal(double seconds) {
  // There is no frame limit here: the loop relies on real time moving on even while the time scale
  // is zero.
  const double end = runtime_->clock().realtime + seconds - 1e-9;
  while (runtime_->clock().realtime < end) Frame(kFrame);
}

void Harness::PressKey(engine::KeyCode key) {
  runtime_->input().SetKey(key, true);
  // A frame has to run between down and up, or the release would overwrite the press before
  // anything read it.
  Step();
  runtime_->input().SetKey(key, false);
  Step();
}

// Runs no frame, unlike HoldWidget: the key counts from the next frame the test steps.
void Harness::HoldKey(engine::KeyCode key) { runtime_->input().SetKey(key, true); }
void Harness::ReleaseKey(engine::KeyCode key) { runtime_->input().SetKey(key, false); }

// [SECTION] Widgets

namespace {

template <class T>
T* Require(engine::GameObject* go, std::string_view name, const char* what) {
  // Silent on null, because FindWidgetObject has already failed the test for a missing name.
  if (!go) return nullptr;
  T* t = go->GetComponent<T>();
  if (!t) ADD_FAILURE() << "UI object \"" << name << "\" has no " << what;
  return t;
}

}  // namespace

bool Harness::PressReached(int pointerId, const engine::GameObject& object) {
  // Asked while the pointer is still down, after the frame that routed the press. Null means that
  // no handler took it.
  const engine::PointerHandler* pressed = engine::UiSystem::Get().PressedBy(pointerId);
  return pressed && object.transform().IsChildOf(pressed->transform());
}

engine::GameObject* Harness::FindWidgetObject(std::string_view name, bool failIfMissing) {
  for (const auto& go : scene().objects()) {
    // Objects on their way out are skipped, so a replacement with the same name is found instead
    // of the one it replaces.
    if (go->IsAlive() && !go->IsDestroying() && go->name == name) return go.get();
  }
  if (failIfMissing) ADD_FAILURE() << "no UI object named \"" << name << "\" in the scene";
  return nullptr;
}

engine::Vector2 Harness::WidgetCenter(std::string_view name) {
  engine::GameObject* go = FindWidgetObject(name);
  if (!go) return engine::Vector2::zero;
  const engine::RectTransform* rt = engine::RectTransform::Of(*go);
  if (!rt) {
    ADD_FAILURE() << "UI object \"" << name << "\" has no RectTransform";
    return engine::Vector2::zero;
  }
  return rt->WorldRect().center();
}

bool Harness::PressWidget(std::string_view name) {
  engine::GameObject* go = FindWidgetObject(name);
  if (!go) return false;
  const engine::Vector2 p = WidgetCenter(name);
  const int id = NextPointerId();
  engine::Ref<engine::GameObject> object(go);
  runtime_->input().SetPointer(id, p, true);
  Step();
  // Read between the two frames, since the click on release may close or destroy the widget. If
  // the press itself destroyed the object, the result is false.
  const bool reached = object && PressReached(id, *object.Get());
  runtime_->input().SetPointer(id, p, false);
  Step();
  return reached;
}

void Harness::ForgetLiftedHolds() {
  // Drops entries whose pointer is gone or already up. Otherwise, after a test lifted pointer 1
  // itself and held the same widget again with pointer 2, ReleaseWidget would find the stale entry
  // first and leave pointer 2 down.
  std::erase_if(held_, [this](const Held& held) {
    const engine::Touch* t = runtime_->input().FindPointer(held.pointerId);
    return !t || !t->held;
  });
}

bool Harness::HoldWidget(std::string_view name) {
  ForgetLiftedHolds();
  engine::GameObject* go = FindWidgetObject(name);
  if (!go) return false;
  const engine::Vector2 p = WidgetCenter(name);
  const int id = NextPointerId();
  engine::Ref<engine::GameObject> object(go);
  runtime_->input().SetPointer(id, p, true);
  // Recorded whether or not the widget takes the press, so a hold that returns false still has a
  // finger down and needs its release.
  held_.push_back({std::string(name), id, p});
  Step();
  return object && PressReached(id, *object.Get());
}

void Harness::ReleaseWidget(std::string_view name) {
  ForgetLiftedHolds();  // a test may have lifted the finger itself
  // Two holds on one name are released oldest first, one per call.
  auto it = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.name == name; });
  if (it == held_.end()) {
    ADD_FAILURE() << "ReleaseWidget(\"" << name << "\") without HoldWidget";
    return;
  }
  runtime_->input().SetPointer(it->pointerId, it->position, false);
  held_.erase(it);
  Step();
}

engine::Joystick* Harness::FindJoystick(std::string_view name) {
  if (name.empty()) {
    auto* j = scene().FindObjectOfType<engine::Joystick>();
    if (!j) ADD_FAILURE() << "no active Joystick in the scene";
    return j;
  }
  engine::GameObject* go = FindWidgetObject(name);
  if (!go) return nullptr;
  auto* j = go->GetComponentInChildren<engine::Joystick>(true);
  if (!j) ADD_FAILURE() << "UI object \"" << name << "\" has no Joystick";
  return j;
}

bool Harness::DragJoystick(std::string_view name, engine::Vector2 axis, int frames) {
  engine::Joystick* found = FindJoystick(name);
  if (!found) return false;
  engine::Ref<engine::Joystick> joystick(found);
  // One finger serves all joysticks: while it is down, another name only moves that same finger,
  // so release it before using a second stick. Ids start at 1, which leaves 0 free to mean no
  // finger.
  if (joystickPointer_ == 0) {
    joystickPointer_ = NextPointerId();
    joystickPosition_ = joystick->ScreenPointFor(engine::Vector2::zero);
    runtime_->input().SetPointer(joystickPointer_, joystickPosition_, true);
    Step();
    --frames;
  }
  // With frames = 5 a new drag spends one frame at the centre and four at the axis point; a finger
  // already down spends all five there. The minimum of one keeps a new drag with frames = 1 from
  // ending at the centre.
  for (int i = 0; i < std::max(frames, 1) && joystick; ++i) {
    joystickPosition_ = joystick->ScreenPointFor(axis);
    runtime_->input().SetPointer(joystickPointer_, joystickPosition_, true);
    Step();
  }
  return joystick && joystick->isDragging();
}

void Harness::ReleaseJoystick() {
  if (joystickPointer_ == 0) {
    ADD_FAILURE() << "ReleaseJoystick without DragJoystick";
    return;
  }
  runtime_->input().SetPointer(joystickPointer_, joystickPosition_, false);
  joystickPointer_ = 0;
  Step();
}

bool Harness::SetSlider(std::string_view name, float value) {
  auto* slider = Require<engine::Slider>(FindWidgetObject(name), name, "Slider");
  if (!slider) return false;
  // Stricter than PressReached: the handler under the centre must be the slider itself. A covered
  // slider keeps its value and gives false without failing the test.
  if (engine::UiSystem::Get().HandlerAt(WidgetCenter(name)) != slider) return false;
  slider->SetValue(value);
  Step();
  return true;
}

bool Harness::SetToggle(std::string_view name, bool on) {
  auto* found = Require<engine::Toggle>(FindWidgetObject(name), name, "Toggle");
  if (!found) return false;
  engine::Ref<engine::Toggle> toggle(found);
  // A click flips the toggle, so it is sent only when the state differs. The state is then read
  // back, which makes a blocked click return false.
  if (toggle->isOn() != on) PressWidget(name);
  return toggle && toggle->isOn() == on;
}

bool Harness::TypeText(std::string_view name, std::string_view text) {
  auto* found = Require<engine::InputField>(FindWidgetObject(name), name, "InputField");
  if (!found) return false;
  engine::Ref<engine::InputField> field(found);
  if (!field->isFocused()) PressWidget(name);
  // Focus decides, not the result of the press: typed text goes to the input as a whole, and
  // without focus it would not reach this field.
  if (!field || !field->isFocused()) return false;
  runtime_->input().AddInputString(text);
  Step();
  return true;
}

void Harness::EndEdit(std::string_view name) {
  auto* field = Require<engine::InputField>(FindWidgetObject(name), name, "InputField");
  if (!field) return;
  // Return is not addressed to a field either, so without this check it could act on something
  // else.
  if (!field->isFocused()) {
    ADD_FAILURE() << "input field \"" << name << "\" is not being edited";
    return;
  }
  PressKey(engine::KeyCode::kReturn);
}

std::string Harness::ReadText(std::string_view name) {
  engine::GameObject* go = FindWidgetObject(name);
  if (!go) return "";
  if (auto* field = go->GetComponent<engine::InputField>()) return field->text();
  if (auto* text = go->GetComponentInChildren<engine::Text>(true)) return text->text;
  ADD_FAILURE() << "UI object \"" << name << "\" has no Text";
  return "";
}

float Harness::ReadFill(std::string_view name) {
  auto* image = Require<engine::Image>(FindWidgetObject(name), name, "Image");
  return image ? image->fillAmount() : 0.f;
}

float Harness::ReadAlpha(std::string_view name) {
  engine::GameObject* go = FindWidgetObject(name);
  if (!go) return 0.f;
  if (auto* g = go->GetComponent<engine::Graphic>()) return g->effectiveAlpha();
  if (go->GetComponent<engine::CanvasGroup>()) return engine::CanvasGroup::GroupAlpha(*go);
  ADD_FAILURE() << "UI object \"" << name << "\" has neither a Graphic nor a CanvasGroup";
  return 0.f;
}

bool Harness::IsWidgetVisible(std::string_view name) {
  engine::GameObject* go = FindWidgetObject(name, false);
  if (!go) return false;
  // An object's own graphic settles the answer; the container test below is not consulted.
  if (auto* g = go->GetComponent<engine::Graphic>()) return g->IsVisible();
  // A container without a graphic of its own: shown when its subtree could show.
  const auto* rt = engine::RectTransform::Of(*go);
  const engine::Canvas* canvas = rt ? rt->canvas() : nullptr;
  return go->activeInHierarchy() && canvas && canvas->isActiveAndEnabled() &&
         engine::CanvasGroup::GroupAlpha(*go) > 0.f;
}

}  // namespace testing_support

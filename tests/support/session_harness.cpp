/*
 * Routes widget presses, holds and releases through the autopilot's driver and steps the frames
 * that carry them out. The action has to be applied before the step, and a press is judged while
 * the pointer is still down, before the step that lifts it.
 */
#include "tests/support/session_harness.h"

#include <gtest/gtest.h>

#include "autopilot/input_action.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace testing_support {

SessionHarness::SessionHarness(Options options)
    : Harness(options), driver_(std::make_unique<autopilot::InputDriver>(runtime())) {
  driver_->BeforeFrame();  // the first frame's actions come next
}

SessionHarness::~SessionHarness() = default;

bool SessionHarness::PressWidget(std::string_view name) {
  engine::GameObject* go = FindWidgetObject(name);
  if (!go || !driver_->Apply(autopilot::InputAction::Press(name))) return false;
  // The step may run code that destroys the widget, so the pointer is kept in a Ref and tested
  // again before use.
  engine::Ref<engine::GameObject> object(go);
  const int id = driver_->lastPointerId();
  Step();  // down
  const bool reached = object && PressReached(id, *object.Get());
  Step();  // up
  return reached;
}

bool SessionHarness::HoldWidget(std::string_view name) {
  engine::GameObject* go = FindWidgetObject(name);
  if (!go || !driver_->Apply(autopilot::InputAction::Hold(name))) return false;
  engine::Ref<engine::GameObject> object(go);
  const int id = driver_->lastPointerId();
  Step();
  return object && PressReached(id, *object.Get());
}

void SessionHarness::ReleaseWidget(std::string_view name) {
  if (!driver_->Apply(autopilot::InputAction::Release(name))) {
    ADD_FAILURE() << "ReleaseWidget(\"" << name << "\") without HoldWidget";
    return;
  }
  Step();
}

}  // namespace testing_support

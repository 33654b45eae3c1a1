/*
 * Backs the shared store with two fixed arrays indexed directly by the enumeration values. The
 * single-value accessors check the range first, so a bad index logs an error instead of touching
 * memory outside the arrays. A value stays until it is overwritten or Clear runs, which a hook
 * registered during static initialization does on a process state reset.
 */
#include "game/player/virtual_input.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace game {
namespace {

VirtualInput shared;
const bool sharedReset = [] {
  engine::ProcessState::Register([] { shared.Clear(); });
  return true;
}();

bool ValidAxis(VirtualInput::Axis axis) {
  if (axis >= 0 && axis < VirtualInput::kAxisCount) return true;
  engine::Log::Error("VirtualInput", "no such axis");
  return false;
}

bool ValidButton(VirtualInput::Button button) {
  if (button >= 0 && button < VirtualInput::kButtonCount) return true;
  engine::Log::Error("VirtualInput", "no such button");
  return false;
}

}  // namespace

VirtualInput& VirtualInput::Shared() {
  (void)sharedReset;
  return shared;
}

float VirtualInput::GetAxis(Axis axis) const { return ValidAxis(axis) ? axes_[axis] : 0.f; }

void VirtualInput::SetAxis(Axis axis, float value) {
  if (ValidAxis(axis)) axes_[axis] = value;
}

bool VirtualInput::GetButton(Button button) const {
  return ValidButton(button) && buttons_[button];
}

void VirtualInput::SetButton(Button button, bool value) {
  if (ValidButton(button)) buttons_[button] = value;
}

engine::Vector2 VirtualInput::UpdateAxis(Axis horizontal, Axis vertical) const {
  return {GetAxis(horizontal), GetAxis(vertical)};
}

// Left comes out negative: a stick at (-1, -1) gives -3/4 pi, or -135 degrees.
float VirtualInput::GetRotation(float horizontal, float vertical) {
  if (horizontal == 0.f && vertical == 0.f) return 0.f;
  // Both signs count: a one-argument arc tangent of h / v would read straight back as ahead.
  return std::atan2(horizontal, vertical);
}

void VirtualInput::Clear() {
  axes_.fill(0.f);
  buttons_.fill(false);
}

}  // namespace game

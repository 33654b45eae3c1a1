/*
 * A toggle that turns on calls NotifyToggleOn, which sets the other members off through
 * Toggle::Set. Members are held as Refs that can go null, so each walk tests them, and joining or
 * leaving also sweeps out the empty ones.
 */
#include "engine/ui/toggle_group.h"

#include <algorithm>

#include "engine/ui/toggle.h"

namespace engine {

void ToggleGroup::Register(Toggle& toggle) {
  std::erase_if(toggles_, [](const Ref<Toggle>& t) { return !t; });
  if (std::find(toggles_.begin(), toggles_.end(), &toggle) == toggles_.end()) {
    toggles_.emplace_back(&toggle);
  }
}

void ToggleGroup::Unregister(Toggle& toggle) {
  std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t.Get() == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool sendCallback) {
  // A copy: a change handler may join or leave the group.
  const std::vector<Ref<Toggle>> members = toggles_;
  for (const Ref<Toggle>& ref : members) {
    Toggle* t = ref.Get();
    // Membership is tested again because an earlier member's handler may have moved this one to
    // another group. Set(false) does not itself call back into the group.
    if (t && t != &toggle && t->group() == this) t->Set(false, sendCallback);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(),
                     [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (const Ref<Toggle>& t : toggles_) {
    if (t && t->isOn()) out.push_back(t.Get());
  }
  return out;
}

std::vector<Toggle*> ToggleGroup::toggles() const {
  std::vector<Toggle*> out;
  for (const Ref<Toggle>& t : toggles_) {
    if (t) out.push_back(t.Get());
  }
  return out;
}

void ToggleGroup::SetAllTogglesOff() {
  // Only clicks consult allowSwitchOff, so this empties the group whatever its setting.
  for (Toggle* t : toggles()) t->SetIsOn(false);
}

}  // namespace engine

/*
 * State changes pass through Set, which updates the graphic, lets the group switch the other
 * toggles off and only then raises this toggle's event.
 */
#include "engine/ui/toggle.h"

#include "engine/ui/graphic.h"
#include "engine/ui/toggle_group.h"

namespace engine {

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
  if (on == isOn_) return;
  // Stored before anything else is called, so a handler that sets the same state again returns at
  // the check above.
  isOn_ = on;
  UpdateGraphic();
  if (on) {
    if (ToggleGroup* g = group_.Get()) g->NotifyToggleOn(*this, notify);
  }
  if (notify) onValueChanged.Invoke(on);
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (group_.Get() == group) return;
  if (ToggleGroup* old = group_.Get()) old->Unregister(*this);
  group_ = group;
  if (!group) return;
  group->Register(*this);
  // sendCallback is left at true, so the toggles this switches off raise their events.
  if (isOn_) group->NotifyToggleOn(*this);
}

void Toggle::OnPointerClick(const PointerEvent&) {
  const ToggleGroup* g = group_.Get();
  if (isOn_ && g && !g->allowSwitchOff) return;
  SetIsOn(!isOn_);
}

void Toggle::OnDestroy() {
  if (ToggleGroup* g = group_.Get()) g->Unregister(*this);
}

void Toggle::UpdateGraphic() {
  if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

}  // namespace engine

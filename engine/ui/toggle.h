#pragma once

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/selectable.h"

namespace engine {

class Graphic;
class ToggleGroup;

/// An on/off switch. onValueChanged is raised only when isOn really changes, from a click or
/// from code (SetIsOn); SetIsOnWithoutNotify changes it silently. In a group, turning one on
/// turns the others off; clicking the one that is on does nothing unless the group allows
/// switching off.
class Toggle : public Selectable {
 public:
  Event<bool> onValueChanged;
  /// Shown (enabled) while on; optional.
  Ref<Graphic> graphic;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  ToggleGroup* group() const { return group_.Get(); }
  /// Joins `group` (null leaves the current one). Joining while on turns the group's other
  /// toggles off.
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(const PointerEvent& event) override;
  void OnDestroy() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void UpdateGraphic();

  bool isOn_ = false;
  Ref<ToggleGroup> group_;
};

}  // namespace engine

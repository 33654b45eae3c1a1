#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {

class Toggle;

/// At most one of its toggles is on. With allowSwitchOff, clicking the one that is on turns it
/// off, leaving none on; without, a click cannot turn it off (code still can).
class ToggleGroup : public Behaviour {
 public:
  bool allowSwitchOff = false;

  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  std::vector<Toggle*> toggles() const;
  /// Turns every toggle off, each raising its change event.
  void SetAllTogglesOff();
  /// Turns the others off (raising their events when `sendCallback`); called by a toggle of the
  /// group when it turns on.
  void NotifyToggleOn(Toggle& toggle, bool sendCallback = true);

 private:
  friend class Toggle;
  void Register(Toggle& toggle);
  void Unregister(Toggle& toggle);
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine

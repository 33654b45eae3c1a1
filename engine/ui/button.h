#pragma once

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine {

/// A push button. onPress when a pointer goes down on it, onRelease when that pointer comes up
/// (wherever it is), onClick after onRelease when it came up over the button.
class Button : public Selectable {
 public:
  Event<> onClick;
  Event<> onPress;
  Event<> onRelease;

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnPointerClick(const PointerEvent& event) override;
};

}  // namespace engine

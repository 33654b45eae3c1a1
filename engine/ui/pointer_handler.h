#pragma once

#include "engine/core/behaviour.h"
#include "engine/math/vector2.h"

namespace engine {

class RectTransform;

/// What a handler is told about a pointer. Positions in screen pixels (origin bottom-left).
struct PointerEvent {
  int pointerId = 0;
  Vector2 position;
  Vector2 delta;  // since the previous event for this pointer
  Vector2 pressPosition;
};

/// A behaviour that takes pointer input. A press goes to the handler on, or nearest above, the
/// topmost raycast-target graphic under the pointer; that handler then gets every drag and the
/// release of that pointer, wherever it goes, and a click when released over itself. A press
/// whose handler is not interactable is swallowed: nothing below takes it.
class PointerHandler : public Behaviour {
 public:
  /// Enabled, on an active object, and every enabled CanvasGroup above allows interaction.
  virtual bool IsInteractable() const;
  /// Currently pressed by at least one pointer.
  bool isPressed() const { return pressCount_ > 0; }
  RectTransform* rectTransform() const;

  virtual void OnPointerDown(const PointerEvent& /*event*/) {}
  virtual void OnPointerUp(const PointerEvent& /*event*/) {}
  /// After OnPointerUp, when released over this handler.
  virtual void OnPointerClick(const PointerEvent& /*event*/) {}
  /// The pressing pointer moved.
  virtual void OnDrag(const PointerEvent& /*event*/) {}

  /// Whether every enabled CanvasGroup from `object` up allows interaction.
  static bool GroupsAllowInteraction(const GameObject& object);

 private:
  friend class UiSystem;
  int pressCount_ = 0;
};

}  // namespace engine

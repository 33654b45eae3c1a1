/*
 * Forwards pointer callbacks to the button's events without looking at the PointerEvent or
 * interactability.
 */
#include "engine/ui/button.h"

namespace engine {

void Button::OnPointerDown(const PointerEvent&) { onPress.Invoke(); }
void Button::OnPointerUp(const PointerEvent&) { onRelease.Invoke(); }
void Button::OnPointerClick(const PointerEvent&) { onClick.Invoke(); }

}  // namespace engine

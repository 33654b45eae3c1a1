/*
 * Works the state out on each call; disabled is tested first and so hides a press.
 */
#include "engine/ui/selectable.h"

namespace engine {

bool Selectable::IsInteractable() const { return interactable && PointerHandler::IsInteractable(); }

Selectable::State Selectable::currentState() const {
  if (!IsInteractable()) return State::kDisabled;
  return isPressed() ? State::kPressed : State::kNormal;
}

}  // namespace engine

/*
 * Checks for the Escape key on each update and quits the application when it goes down.
 */
#include "game/core/quit_on_escape_or_back.h"

#include "engine/input/input.h"
#include "engine/platform/application.h"

namespace game {

void QuitOnEscapeOrBack::Update() {
  if (engine::Input::KeyDown(engine::KeyCode::kEscape)) engine::Application::Quit();
}

}  // namespace game

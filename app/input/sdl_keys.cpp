/*
 * Maps SDL scancodes to engine key codes: letters and the digits 1 to 9 by offset within a run,
 * the rest one by one. It keeps no state, and a scancode with no match gives kNone, which
 * InputMap::OnKey ignores.
 */
#include "app/input/sdl_keys.h"

#include <SDL.h>

namespace app {

engine::KeyCode KeyFromScancode(int scancode) {
  using engine::KeyCode;
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    // Needs the engine's letter codes to be consecutive in alphabetical order, as SDL's are: D
    // lies 3 past A, so it becomes kA + 3.
    return static_cast<KeyCode>(static_cast<int>(KeyCode::kA) + (scancode - SDL_SCANCODE_A));
  }
  // SDL orders the digit row 1..9 then 0.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::kAlpha1) + (scancode - SDL_SCANCODE_1));
  }
  switch (scancode) {
    case SDL_SCANCODE_0:
      return KeyCode::kAlpha0;
    case SDL_SCANCODE_UP:
      return KeyCode::kUpArrow;
    case SDL_SCANCODE_DOWN:
      return KeyCode::kDownArrow;
    case SDL_SCANCODE_LEFT:
      return KeyCode::kLeftArrow;
    case SDL_SCANCODE_RIGHT:
      return KeyCode::kRightArrow;
    case SDL_SCANCODE_SPACE:
      return KeyCode::kSpace;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return KeyCode::kReturn;
    case SDL_SCANCODE_TAB:
      return KeyCode::kTab;
    case SDL_SCANCODE_BACKSPACE:
      return KeyCode::kBackspace;
    case SDL_SCANCODE_ESCAPE:
    // SDL's back key gives the same code as Escape, so both lead InputMap to BackNavigation.
    case SDL_SCANCODE_AC_BACK:
      return KeyCode::kEscape;
    case SDL_SCANCODE_LSHIFT:
      return KeyCode::kLeftShift;
    case SDL_SCANCODE_RSHIFT:
      return KeyCode::kRightShift;
    case SDL_SCANCODE_LCTRL:
      return KeyCode::kLeftControl;
    case SDL_SCANCODE_F1:
      return KeyCode::kF1;
    case SDL_SCANCODE_F2:
      return KeyCode::kF2;
    case SDL_SCANCODE_F3:
      return KeyCode::kF3;
    case SDL_SCANCODE_F4:
      return KeyCode::kF4;
    default:
      return KeyCode::kNone;
  }
}

}  // namespace app

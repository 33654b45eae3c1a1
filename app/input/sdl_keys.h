#pragma once

#include "engine/input/input.h"

namespace app {

/// The engine key for an SDL scancode (physical position, so WASD stays under the left hand on
/// any layout); kNone for keys the game does not know.
engine::KeyCode KeyFromScancode(int scancode);

}  // namespace app

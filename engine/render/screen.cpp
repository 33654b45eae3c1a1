/*
 * Holds the process-wide screen size, starting at the defaults and changed by SetResolution.
 */
#include "engine/render/screen.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {
namespace {

int screenWidth = Screen::kDefaultWidth;
int screenHeight = Screen::kDefaultHeight;

// The constant exists only so that its initialiser registers, during static initialisation, the
// callback that restores both defaults.
[[maybe_unused]] const bool kResetRegistered = [] {
  ProcessState::Register([] {
    screenWidth = Screen::kDefaultWidth;
    screenHeight = Screen::kDefaultHeight;
  });
  return true;
}();

}  // namespace

int Screen::width() { return screenWidth; }
int Screen::height() { return screenHeight; }

void Screen::SetResolution(int width, int height) {
  // Both sides are checked before either is stored, so 1920x0 cannot pair a new width with the old
  // height.
  ENGINE_FAIL_COND_MSG(
      width <= 0 || height <= 0, "Screen",
      "resolution must be positive, got " + std::to_string(width) + "x" + std::to_string(height));
  screenWidth = width;
  screenHeight = height;
}

}  // namespace engine

#include "engine/input/input.h"

#include <string>

#include "engine/core/runtime.h"

namespace engine {
namespace {

constexpr std::array<std::string_view, static_cast<size_t>(KeyCode::kCount)> kNames = {
    "None",        "A",      "B",      "C",      "D",         "E",       "F",         "G",
    "H",           "I",      "J",      "K",      "L",         "M",       "N",         "O",
    "P",           "Q",      "R",      "S",      "T",         "U",       "V",         "W",
    "X",           "Y",      "Z",      "Alpha0", "Alpha1",    "Alpha2",  "Alpha3",    "Alpha4",
    "Alpha5",      "Alpha6", "Alpha7", "Alpha8", "Alpha9",    "UpArrow", "DownArrow", "LeftArrow",
    "RightArrow",  "Space",  "Return", "Tab",    "Backspace", "Escape",  "LeftShift", "RightShift",
    "LeftControl", "F1",     "F2",     "F3",     "F4"};

}  // namespace

KeyCode KeyFromName(std::string_view name) {
  for (size_t i = 1; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<KeyCode>(i);
  }
  return KeyCode::kNone;
}

std::string_view KeyName(KeyCode key) { return kNames[static_cast<size_t>(key)]; }

void Input::SetKey(KeyCode key, bool down) {
  const size_t i = Index(key);
  if (key == KeyCode::kNone || key == KeyCode::kCount) return;
  if (down && !held_[i]) downThisFrame_[i] = true;
  if (!down && held_[i]) upThisFrame_[i] = true;
  held_[i] = down;
}

void Input::EndFrame() {
  downThisFrame_.fill(false);
  upThisFrame_.fill(false);
}

void Input::ReleaseAll() {
  for (size_t i = 0; i < kKeys; ++i) {
    if (held_[i]) upThisFrame_[i] = true;
  }
  held_.fill(false);
}

bool Input::Key(KeyCode key) { return Runtime::Get().input().GetKey(key); }
bool Input::KeyDown(KeyCode key) { return Runtime::Get().input().GetKeyDown(key); }
bool Input::KeyUp(KeyCode key) { return Runtime::Get().input().GetKeyUp(key); }

}  // namespace engine

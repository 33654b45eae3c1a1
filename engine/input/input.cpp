/*
 * Gathers key, pointer and text events between frames and offers them as state for one frame. The
 * feeding calls set held flags and down or up edges, readers query them during the frame, and
 * EndFrame then drops the edges, the typed text and the lifted pointers while held state carries
 * over. The pointer list and the list of frame start positions grow and shrink together, so one
 * index serves both. The static key queries forward to the running runtime's input.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <string>

#include "engine/core/runtime.h"

namespace engine {
namespace {

// Indexed by the KeyCode value, so the order must match the enum: a key added there needs its name
// at the same place here.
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
  // Starts past "None", which gives kNone through the fallback anyway.
  for (size_t i = 1; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<KeyCode>(i);
  }
  return KeyCode::kNone;
}

std::string_view KeyName(KeyCode key) { return kNames[static_cast<size_t>(key)]; }

void Input::SetKey(KeyCode key, bool down) {
  const size_t i = Index(key);
  if (key == KeyCode::kNone || key == KeyCode::kCount) return;
  // Only a change of state makes an edge, so a repeated down for a held key is not a new press.
  // Down and up within one frame leave both edges set and held false.
  if (down && !held_[i]) downThisFrame_[i] = true;
  if (!down && held_[i]) upThisFrame_[i] = true;
  held_[i] = down;
}

void Input::EndFrame() {
  downThisFrame_.fill(false);
  upThisFrame_.fill(false);
  // Runs backwards so that erasing does not shift entries still to be visited. Lifted pointers
  // stay listed until now so the frame can read their up edge.
  for (size_t i = pointers_.size(); i-- > 0;) {
    if (pointers_[i].held) continue;
    pointers_.erase(pointers_.begin() + static_cast<std::ptrdiff_t>(i));
    frameStartPositions_.erase(frameStartPositions_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  for (size_t i = 0; i < pointers_.size(); ++i) {
    Touch& t = pointers_[i];
    t.downThisFrame = false;
    t.upThisFrame = false;
    t.deltaPosition = Vector2::zero;
    t.phase = TouchPhase::kStationary;
    // The next frame's deltaPosition is measured from here.
    frameStartPositions_[i] = t.position;
  }
  inputString_.clear();
}

// Sets up edges instead of wiping the state, so readers see the release this frame. Pointers end
// as kCanceled, not kEnded, and remain listed until EndFrame.
void Input::ReleaseAll() {
  for (size_t i = 0; i < kKeys; ++i) {
    if (held_[i]) upThisFrame_[i] = true;
  }
  held_.fill(false);
  for (Touch& t : pointers_) {
    if (!t.held) continue;
    t.held = false;
    t.upThisFrame = true;
    t.phase = TouchPhase::kCanceled;
  }
}

void Input::SetPointer(int id, Vector2 position, bool down) {
  if (id == kMousePointerId) mousePosition_ = position;
  auto it = std::find_if(pointers_.begin(), pointers_.end(),
                         [id](const Touch& t) { return t.fingerId == id; });
  if (it == pointers_.end()) {
    // An unknown pointer can only begin with a press; a stray lift or hover adds nothing.
    if (!down) return;
    Touch t;
    t.fingerId = id;
    t.position = position;
    t.pressPosition = position;
    t.phase = TouchPhase::kBegan;
    t.downThisFrame = true;
    t.held = true;
    pointers_.push_back(t);
    frameStartPositions_.push_back(position);
    return;
  }
  Touch& t = *it;
  const Vector2 frameStart = frameStartPositions_[static_cast<size_t>(it - pointers_.begin())];
  t.position = position;
  // Measured from the frame's start, not the last call: from x 10, moves to 12 and then 15 give a
  // delta of 5.
  t.deltaPosition = position - frameStart;
  if (down && !t.held) {
    // Up and down again before one frame: the new press wins, the old one still reads as up.
    t.held = true;
    t.downThisFrame = true;
    t.pressPosition = position;
    t.phase = TouchPhase::kBegan;
  } else if (!down && t.held) {
    t.held = false;
    t.upThisFrame = true;
    t.phase = TouchPhase::kEnded;
  } else if (down && !t.downThisFrame) {
    // Skipped in the frame of the press, so a press that moves at once still reads as kBegan.
    t.phase = t.deltaPosition == Vector2::zero ? TouchPhase::kStationary : TouchPhase::kMoved;
  }
}

void Input::SetMousePosition(Vector2 position) {
  mousePosition_ = position;
  // Hovering must not start a pointer; with the button held the move is passed on as a drag.
  if (const Touch* t = FindPointer(kMousePointerId); t && t->held) {
    SetPointer(kMousePointerId, position, true);
  }
}

void Input::AddInputString(std::string_view text) { inputString_.append(text); }

std::vector<Touch> Input::GetTouches() const {
  std::vector<Touch> out;
  for (const Touch& t : pointers_) {
    if (t.fingerId != kMousePointerId) out.push_back(t);
  }
  return out;
}

int Input::touchCount() const {
  int n = 0;
  for (const Touch& t : pointers_) n += t.fingerId != kMousePointerId ? 1 : 0;
  return n;
}

const Touch* Input::FindPointer(int id) const {
  for (const Touch& t : pointers_) {
    // Points into the list, so it must not be kept across a SetPointer that adds a pointer or an
    // EndFrame that erases one.
    if (t.fingerId == id) return &t;
  }
  return nullptr;
}

bool Input::GetMouseButton(int button) const {
  const Touch* t = button == 0 ? FindPointer(kMousePointerId) : nullptr;
  return t && t->held;
}

bool Input::GetMouseButtonDown(int button) const {
  const Touch* t = button == 0 ? FindPointer(kMousePointerId) : nullptr;
  return t && t->downThisFrame;
}

bool Input::GetMouseButtonUp(int button) const {
  const Touch* t = button == 0 ? FindPointer(kMousePointerId) : nullptr;
  return t && t->upThisFrame;
}

bool Input::Key(KeyCode key) { return Runtime::Get().input().GetKey(key); }
bool Input::KeyDown(KeyCode key) { return Runtime::Get().input().GetKeyDown(key); }
bool Input::KeyUp(KeyCode key) { return Runtime::Get().input().GetKeyUp(key); }

}  // namespace engine

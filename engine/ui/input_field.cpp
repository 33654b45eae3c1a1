/*
 * Keeps one line of UTF-8 text and funnels typing, SetText and limit changes through Set, which
 * cuts, stores, refreshes the visuals and then notifies, in that order. Focus changes are
 * requested from UiSystem, and focused_ is only read here.
 */
#include "engine/ui/input_field.h"

#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

// UTF-8 continuation bytes have the form 10xxxxxx; counting the other bytes counts code points.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t CodePoints(std::string_view s) {
  size_t n = 0;
  for (char c : s) n += IsContinuation(c) ? 0 : 1;
  return n;
}

// Byte length of the first `count` code points of s.
size_t PrefixBytes(std::string_view s, size_t count) {
  size_t points = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (IsContinuation(s[i])) continue;
    // Stopping at the next lead byte keeps a character whole: for bytes C3 A9 31 and count 1 this
    // returns 2.
    if (points == count) return i;
    ++points;
  }
  return s.size();
}

// Strips the trailing continuation bytes, then their lead byte, so C3 A9 goes as one character.
void PopCodePoint(std::string& s) {
  while (!s.empty() && IsContinuation(s.back())) s.pop_back();
  if (!s.empty()) s.pop_back();
}

}  // namespace

void InputField::SetText(std::string_view text) { Set(std::string(text), true); }
void InputField::SetTextWithoutNotify(std::string_view text) { Set(std::string(text), false); }

void InputField::SetCharacterLimit(int limit) {
  characterLimit_ = limit < 0 ? 0 : limit;
  Set(text_, true);
}

void InputField::Set(std::string text, bool notify) {
  if (characterLimit_ > 0 && CodePoints(text) > static_cast<size_t>(characterLimit_)) {
    text.resize(PrefixBytes(text, static_cast<size_t>(characterLimit_)));
  }
  // Setting the same text, or text that is the same once cut, raises no event.
  if (text == text_) return;
  text_ = std::move(text);
  UpdateVisuals();
  if (!notify) return;
  const std::string copy = text_;  // a handler may change the text
  onValueChanged.Invoke(copy);
}

void InputField::ProcessTyping(std::string_view typed, int backspaces) {
  std::string next = text_;
  for (char c : typed) {
    // Bytes from 0x80 up pass, which keeps multi-byte characters intact.
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) next.push_back(c);  // one line
  }
  // Backspaces also eat what was just typed: "ab" plus "c" with two backspaces leaves "a". The
  // limit is applied afterwards, in Set.
  for (int i = 0; i < backspaces; ++i) PopCodePoint(next);
  Set(std::move(next), true);
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  UiSystem::Get().SetFocus(this);
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  if (UiSystem* ui = UiSystem::Find()) ui->SetFocus(nullptr);
}

void InputField::OnPointerClick(const PointerEvent&) { ActivateInputField(); }

void InputField::OnDisable() {
  // Hidden mid-edit ends the edit; destroyed mid-edit just drops it (its listeners may be going
  // too).
  if (!IsDestroying()) {
    DeactivateInputField();
  } else if (UiSystem* ui = UiSystem::Find(); ui && focused_) {
    ui->DropFocus(*this);
  }
}

void InputField::UpdateVisuals() {
  if (Text* t = textComponent.Get()) t->text = text_;
  if (Graphic* p = placeholder.Get()) p->SetEnabled(text_.empty());
}

}  // namespace engine

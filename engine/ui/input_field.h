#pragma once

#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/selectable.h"

namespace engine {

class Graphic;
class Text;

/// A one-line text box. A click focuses it; typed text (Input::AddInputString) and Backspace
/// edit it while focused; Return, a press elsewhere or DeactivateInputField end the edit.
/// onValueChanged is raised on every real change of the text (typing or SetText);
/// onEndEdit once per edit that ends, with the final text (also when the field is hidden, but
/// not when it is destroyed).
class InputField : public Selectable {
 public:
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;
  /// Shows the text; optional.
  Ref<Text> textComponent;
  /// Shown (enabled) while the text is empty; optional.
  Ref<Graphic> placeholder;

  const std::string& text() const { return text_; }
  /// Cut to characterLimit; raises onValueChanged when the text changes.
  void SetText(std::string_view text);
  void SetTextWithoutNotify(std::string_view text);
  /// In characters (UTF-8 code points); 0 means no limit. Lowering it cuts the text.
  int characterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit);

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  /// Ends the edit (raising onEndEdit) when focused.
  void DeactivateInputField();

  /// Typing while focused: appends `typed`, then removes `backspaces` characters from the end.
  void ProcessTyping(std::string_view typed, int backspaces);

  void OnPointerClick(const PointerEvent& event) override;
  void OnDisable() override;

 private:
  friend class UiSystem;
  void Set(std::string text, bool notify);
  void UpdateVisuals();

  std::string text_;
  int characterLimit_ = 0;
  bool focused_ = false;
};

}  // namespace engine

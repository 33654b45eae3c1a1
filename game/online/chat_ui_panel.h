#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/online/chat_controller.h"

namespace engine {
class Button;
class GameObject;
class InputField;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace game {

/// One line of the chat window: the sender in the label's colour, the text in light grey. Both
/// come from peers, so neither may carry markup into the label.
class ChatMessageRow : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> mainText;

  void Init(const std::string& senderName, const std::string& message);
  /// The label's text for a line: a line without a sender shows its text alone.
  static std::string Format(const std::string& senderName, const std::string& message);
};

/// The in-game chat window: input field, send button, the list of lines and the unread counter
/// on the HUD's chat button.
class ChatUIPanel : public engine::Behaviour {
 public:
  static constexpr size_t kMaxRows = 12;  // the oldest line goes when a new one comes
  static constexpr float kRowHeight = 40.f;
  static constexpr float kShakeSeconds = 0.5f;

  engine::Ref<engine::Button> sendButton;
  engine::Ref<engine::InputField> inputField;
  engine::Ref<engine::Text> counterText;
  engine::Ref<engine::GameObject> counterParentObj;
  engine::Ref<engine::RectTransform> contentRect;
  /// The HUD's button that opens the window; shaken when lines come while it is closed.
  engine::Ref<engine::Button> chatButton;
  int32_t newMessageCounter = 0;

  void RegisterForMessages();
  void UnRegisterForMessages();
  void Show(bool show);
  void CloseButtonPressed() { Show(false); }
  void SendButtonPressed();
  void OnInputFieldValueChanged(const std::string& val);
  void OnInputFieldEditingEnd(const std::string& val);
  static std::string FilterText(const std::string& text);
  void OnReceivedMessages(const std::vector<ChatMessageGroup>& groups);
  bool IsShown() const;
  /// Canvas units a row of `plain` text takes in a list `width` wide.
  static float RowHeight(const std::string& plain, float width);
  /// The lines in the window, oldest first, as their labels read.
  std::vector<std::string> ShownLines() const;

  /// The window of the scene, if it has one (shown or not).
  static ChatUIPanel* InScene();

  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void ResetInput();
  void LayOutRows();

  engine::Subscription subscription_{};
  bool registered_ = false;
  uint64_t registeredAt_ = 0;  // the controller's listenersDropped then
  std::vector<engine::Ref<ChatMessageRow>> rows_;
};

}  // namespace game

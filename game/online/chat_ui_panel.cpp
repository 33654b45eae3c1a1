/*
 * Shows the room chat as a list of rows with an input field, and counts unread lines on the HUD's
 * chat button while the window is closed. Typed text is filtered and sent through ChatController;
 * no row is made at that point, since rows come only from OnReceivedMessages. RegisterForMessages
 * has to be called again after a room is left, because leaving drops the listeners.
 */
#include "game/online/chat_ui_panel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/tween.h"
#include "engine/ui/ui_factory.h"

namespace game {
namespace {

constexpr int kRowFontSize = 28;     // canvas units
constexpr float kLineHeight = 34.f;  // canvas units a wrapped line adds

bool IsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  });
}

}  // namespace

std::string ChatMessageRow::Format(const std::string& senderName, const std::string& message) {
  // Both parts are escaped so that tags typed by a player show as plain text. The colour tags go
  // around the message after escaping, or they would be escaped with it.
  const std::string text = "<color=#c0c0c0ff>" + engine::EscapeRichText(message) + "</color>";
  if (senderName.empty()) return " " + text;
  return " " + engine::EscapeRichText(senderName) + ": " + text;
}

void ChatMessageRow::Init(const std::string& senderName, const std::string& message) {
  engine::Text* label = mainText.Get();
  if (!label) return;
  label->richText = true;
  label->text = Format(senderName, message);
}

void ChatUIPanel::Start() {
  if (auto* field = inputField.Get()) {
    engine::Ref<ChatUIPanel> self = this;
    field->onValueChanged.Add(
        [self](const std::string& val) {
          if (auto* s = self.Get()) s->OnInputFieldValueChanged(val);
        },
        this);
    field->onEndEdit.Add(
        [self](const std::string& val) {
          if (auto* s = self.Get()) s->OnInputFieldEditingEnd(val);
        },
        this);
    // The server takes no longer line.
    field->SetCharacterLimit(256);
  }
  if (auto* button = sendButton.Get()) {
    engine::Ref<ChatUIPanel> self = this;
    button->onClick.Add(
        [self] {
          if (auto* s = self.Get()) s->SendButtonPressed();
        },
        this);
    // The field starts empty; OnInputFieldValueChanged enables the button once there is something
    // to send.
    button->interactable = false;
  }
  if (auto* counter = counterParentObj.Get()) counter->SetActive(false);
}

void ChatUIPanel::OnDestroy() { UnRegisterForMessages(); }

ChatUIPanel* ChatUIPanel::InScene() {
  return engine::Runtime::Get().scene().FindObjectOfType<ChatUIPanel>(true);
}

// However the window is opened (the HUD's button shows its object), it opens fresh.
void ChatUIPanel::OnEnable() {
  ResetInput();
  newMessageCounter = 0;
  if (auto* counter = counterParentObj.Get()) counter->SetActive(false);
}

void ChatUIPanel::RegisterForMessages() {
  ChatController& chat = ChatController::SharedController();
  // Leaving a room drops every listener; then this one is gone too.
  if (registered_ && registeredAt_ == chat.listenersDropped) return;
  registeredAt_ = chat.listenersDropped;
  engine::Ref<ChatUIPanel> self = this;
  subscription_ = chat.OnReceivedMessages.Add(
      [self](const std::vector<ChatMessageGroup>& groups) {
        if (auto* s = self.Get()) s->OnReceivedMessages(groups);
      },
      this);
  registered_ = true;
}

void ChatUIPanel::UnRegisterForMessages() {
  if (!registered_) return;
  registered_ = false;
  // SharedIfAny rather than SharedController, so that tearing the panel down does not create a
  // chat object.
  ChatController* chat = ChatController::SharedIfAny();
  // With differing counts the subscription went with RemoveAll, and there is nothing left to
  // remove.
  if (chat && chat->listenersDropped == registeredAt_)
    chat->OnReceivedMessages.Remove(subscription_);
  subscription_ = {};
}

bool ChatUIPanel::IsShown() const { return gameObject().activeSelf(); }

void ChatUIPanel::ResetInput() {
  if (auto* field = inputField.Get()) field->SetTextWithoutNotify("");
  // Set by hand because the field is cleared without notifying, so OnInputFieldValueChanged does
  // not run.
  if (auto* button = sendButton.Get()) button->interactable = false;
}

void ChatUIPanel::Show(bool show) {
  // Read before SetActive changes it: a hidden window gets its OnEnable from being activated, an
  // open one has to be reset by the call below.
  const bool wasShown = IsShown();
  gameObject().SetActive(show);
  if (show && wasShown) OnEnable();  // already open: the reset is still due
}

std::string ChatUIPanel::FilterText(const std::string& text) {
  return ChatController::FilterMessage(text);
}

void ChatUIPanel::OnInputFieldValueChanged(const std::string& val) {
  if (auto* button = sendButton.Get()) button->interactable = !IsBlank(val);
}

void ChatUIPanel::OnInputFieldEditingEnd(const std::string& val) {
  if (auto* field = inputField.Get()) field->SetTextWithoutNotify(FilterText(val));
  // The unfiltered text serves as well here: the filter puts "****" in place of words, so text
  // that is not blank does not become blank.
  OnInputFieldValueChanged(val);
}

void ChatUIPanel::SendButtonPressed() {
  engine::InputField* field = inputField.Get();
  if (!field || IsBlank(field->text())) return;
  // Filtered again because the field may still hold text whose editing has not ended.
  const std::string text = FilterText(field->text());
  ChatController::SharedController().SendChatMessage(text);
  ResetInput();
}

void ChatUIPanel::OnReceivedMessages(const std::vector<ChatMessageGroup>& groups) {
  if (engine::RectTransform* content = contentRect.Get()) {
    for (const ChatMessageGroup& group : groups) {
      engine::GameObject& object =
          engine::CreateUiObject("ChatMessageRow", content->transform(), {900.f, kRowHeight});
      auto& label = object.AddComponent<engine::Text>();
      label.fontSize = kRowFontSize;
      label.alignment = engine::TextAnchor::kMiddleLeft;
      label.raycastTarget = false;
      auto& row = object.AddComponent<ChatMessageRow>();
      // Init writes through mainText and does nothing without it, so the label is set first.
      row.mainText = &label;
      row.Init(group.sender, group.message);
      rows_.push_back(&row);
    }
    while (rows_.size() > kMaxRows) {
      if (ChatMessageRow* oldest = rows_.front().Get()) engine::Destroy(oldest->gameObject());
      // The entry is erased even when its row is already gone; otherwise this loop would not end.
      rows_.erase(rows_.begin());
    }
    LayOutRows();
  }
  // Hidden while the button shakes; `counted` shows it again with the new total when the shake is
  // done.
  if (auto* counter = counterParentObj.Get()) counter->SetActive(false);
  engine::Button* button = chatButton.Get();
  if (!button || IsShown()) return;
  engine::Ref<ChatUIPanel> self = this;
  // Copied by value because the batch is only a reference and the callback runs after this method
  // has returned.
  const auto count = static_cast<int32_t>(groups.size());
  auto* rect = engine::RectTransform::Of(button->gameObject());
  auto counted = [self, count] {
    ChatUIPanel* panel = self.Get();
    if (!panel) return;
    panel->newMessageCounter += count;
    if (auto* text = panel->counterText.Get()) {
      text->text = std::to_string(panel->newMessageCounter);
    }
    if (auto* counter = panel->counterParentObj.Get()) counter->SetActive(true);
  };
  // Without a rect there is nothing to shake, so the lines are counted at once.
  if (!rect) {
    counted();
    return;
  }
  engine::Tween::Shake(*rect, kShakeSeconds, {12.f, 12.f}).SetUpdate(true).OnComplete(counted);
}

// With a width of 900 and glyphs of 0.52 * 28 = 14.56, 61 fit on a line. A text of 100 glyphs
// takes two lines, so its row is kRowHeight + 34.
float ChatUIPanel::RowHeight(const std::string& plain, float width) {
  // A long line wraps: its row grows by the lines it takes, judged by an average glyph width.
  constexpr float kGlyphWidth = 0.52f * kRowFontSize;
  size_t glyphs = 0;
  // Counts UTF-8 characters rather than bytes: continuation bytes have the top bits 10 and are
  // skipped, so an accented letter of two bytes counts once.
  for (const char c : plain) glyphs += (static_cast<unsigned char>(c) & 0xc0) != 0x80 ? 1 : 0;
  // A zero width still gives one glyph per line, which keeps the division below valid.
  const float perLine = std::max(1.f, std::floor(std::max(width, kGlyphWidth) / kGlyphWidth));
  // Empty text takes one line, so a row is never lower than kRowHeight.
  const float lines = std::max(1.f, std::ceil(static_cast<float>(glyphs) / perLine));
  return kRowHeight + (lines - 1.f) * kLineHeight;
}

void ChatUIPanel::LayOutRows() {
  const engine::RectTransform* content = contentRect.Get();
  const float width = content ? content->rect().width : 900.f;
  // Newest at the bottom of the list; what rises past the top is not shown.
  float y = 0.f;
  // Walks from the newest row to the oldest while y climbs from the bottom edge, to which each row
  // is anchored.
  for (auto it = rows_.rbegin(); it != rows_.rend(); ++it) {
    ChatMessageRow* row = it->Get();
    if (!row) continue;
    const engine::Text* label = row->mainText.Get();
    const float height = RowHeight(label ? label->PlainText() : std::string(), width);
    if (auto* rect = engine::RectTransform::Of(row->gameObject())) {
      rect->SetAnchors({0.f, 0.f}, {1.f, 0.f});
      rect->SetPivot({0.f, 0.f});
      rect->SetSizeDelta({0.f, height});
      rect->SetAnchoredPosition({0.f, y});
    }
    // The half unit absorbs rounding: in a list 100 high, a row ending at 100.4 is shown and one
    // ending at 101 is hidden. Without a content rect every row is shown.
    row->gameObject().SetActive(!content || y + height <= content->rect().height + 0.5f);
    // Hidden rows take up height too, so a short older row cannot slip into the gap left by a tall
    // one.
    y += height;
  }
}

// Oldest first, and including rows that LayOutRows has hidden for lack of room.
std::vector<std::string> ChatUIPanel::ShownLines() const {
  std::vector<std::string> lines;
  for (const auto& ref : rows_) {
    if (const ChatMessageRow* row = ref.Get()) {
      if (const engine::Text* label = row->mainText.Get()) lines.push_back(label->PlainText());
    }
  }
  return lines;
}

}  // namespace game

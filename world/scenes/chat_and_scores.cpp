/*
 * Builds two pieces of interface in code: the room chat window and the online record panel of the
 * start menu. Each builder adds the controlling component, lays out the widgets, then hands that
 * component pointers to the ones it works with. The chat window also hooks into the HUD's existing
 * chat button, and the score panel gives the game session its way of counting victories.
 */
#include "world/scenes/chat_and_scores.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/game_controller.h"
#include "game/core/ui_controller.h"
#include "game/online/chat_ui_panel.h"
#include "game/online/scoring_controller.h"
#include "world/ui/ui_builders.h"

namespace world {
namespace {

constexpr engine::Vector2 kAnchorRight{1.f, 0.5f};
constexpr engine::Vector2 kWindow{1000.f, 700.f};
constexpr engine::Color kCaptionInk{0.78f, 0.74f, 0.62f, 1.f};

}  // namespace

// The ChatUIPanel sits on `chatPanel` itself and the visible window is a child of it, so switching
// `chatPanel` off hides everything but the counter badge, which lives under the HUD's button.
void BuildChatWindow(engine::GameObject& chatPanel, game::UIController& ui) {
  auto& panel = chatPanel.AddComponent<game::ChatUIPanel>();
  // Over the HUD's right side, clear of the map and the joystick.
  engine::GameObject& box =
      Panel("chatWindow", chatPanel.transform(), kWindow, {-560.f, 0.f}, kAnchorRight);
  Backdrop(box, {0.07f, 0.09f, 0.08f, 0.94f});
  Label("chatTitle", box.transform(), {0.f, 300.f}, {600.f, 70.f}, 40, "Room chat");

  engine::GameObject& list = Panel("chatLines", box.transform(), {920.f, 480.f}, {0.f, 20.f});
  // The panel gets the rectangle of the empty list area; no chat lines are created here.
  panel.contentRect = engine::RectTransform::Of(list);

  engine::GameObject& fieldObject =
      Panel("chatInputField", box.transform(), {700.f, 80.f}, {-130.f, -300.f});
  Backdrop(fieldObject);
  auto& field = fieldObject.AddComponent<engine::InputField>();
  engine::Text& typed = Label("chatInputText", fieldObject.transform(), {}, {660.f, 70.f}, 30);
  typed.alignment = engine::TextAnchor::kMiddleLeft;
  field.textComponent = &typed;
  engine::Text& hint =
      Label("chatInputHint", fieldObject.transform(), {}, {660.f, 70.f}, 30, "Say something...");
  hint.alignment = engine::TextAnchor::kMiddleLeft;
  hint.color = kCaptionInk;
  // The hint and the typed text share the same place and size inside the field, so the field needs
  // both pointers to tell them apart.
  field.placeholder = &hint;
  panel.inputField = &field;

  engine::Button& send =
      MakeButton("chatSendButton", box.transform(), {370.f, -300.f}, {200.f, 80.f});
  Label("chatSendText", send.transform(), {}, {180.f, 70.f}, 30, "Send");
  // Unlike the close button, this one gets no click call here; the panel only receives the
  // pointer.
  panel.sendButton = &send;
  engine::Button& close =
      MakeButton("chatCloseButton", box.transform(), {440.f, 300.f}, {80.f, 80.f});
  OnClickCall(close, panel, &game::ChatUIPanel::CloseButtonPressed);

  // The HUD may have no chat button. The window is still built then, but the panel's button and
  // counter pointers are left as they were.
  if (engine::Button* chatButton = ui.chatButton.Get()) {
    panel.chatButton = chatButton;
    engine::GameObject& badge = Panel("chatCounterBadge", chatButton->transform(), {44.f, 44.f},
                                      {-6.f, -6.f}, kAnchorTopRight);
    // The badge overlaps the button's corner, so its backdrop is kept out of hit testing and does
    // not take clicks meant for the button.
    Backdrop(badge, {0.85f, 0.2f, 0.15f, 1.f}).raycastTarget = false;
    panel.counterText = &Label("chatCounterText", badge.transform(), {}, {44.f, 44.f}, 26);
    panel.counterParentObj = &badge;
    badge.SetActive(false);
  }
  // Hidden last, once the whole window is built and wired, so it starts closed.
  chatPanel.SetActive(false);
}

void BuildScorePanel(engine::Transform& menu, game::GameController& session) {
  // The record belongs on the start panel; a menu without a child of that name holds it directly.
  engine::Transform* start = menu.Find("startPanel");
  engine::Transform& parent = start ? *start : menu;
  engine::GameObject& box =
      Panel("scorePanel", parent, {420.f, 420.f}, {-300.f, -150.f}, kAnchorRight);
  Backdrop(box, {0.07f, 0.09f, 0.08f, 0.9f});
  auto& scores = box.AddComponent<game::ScoringController>();
  Label("scorePanelTitle", box.transform(), {0.f, 160.f}, {400.f, 60.f}, 34, "Online record");
  struct Row {
    const char* caption;
    const char* name;
    // Height of the row in the box; the caption and its value share it, and rows step down by 60.
    float y;
  } rows[] = {{"Last", "lastScoreText", 80.f},
              {"Best", "bestScoreText", 20.f},
              {"Victories", "totalVictoriesText", -40.f}};
  engine::Text* values[3] = {};
  // Captions align right and values left, so the two columns meet near the middle. Each value
  // shows "0" until something else is written to it.
  for (int i = 0; i < 3; ++i) {
    engine::Text& caption = Label(std::string(rows[i].name) + "Caption", box.transform(),
                                  {-90.f, rows[i].y}, {200.f, 56.f}, 30, rows[i].caption);
    caption.alignment = engine::TextAnchor::kMiddleRight;
    caption.color = kCaptionInk;
    values[i] = &Label(rows[i].name, box.transform(), {110.f, rows[i].y}, {180.f, 56.f}, 32, "0");
    values[i]->alignment = engine::TextAnchor::kMiddleLeft;
  }
  // These indices follow the order of `rows`; reordering the table without changing them would put
  // scores under the wrong captions.
  scores.lastScoreText = values[0];
  scores.bestScoreText = values[1];
  scores.totalVictoriesText = values[2];
  engine::Text& marker =
      Label("newScoreText", box.transform(), {0.f, -100.f}, {380.f, 50.f}, 30, "New best!");
  marker.color = {0.98f, 0.8f, 0.25f, 1.f};
  // The marker starts hidden; the controller gets its pointer below.
  marker.gameObject().SetActive(false);
  scores.newScoreText = &marker;

  engine::Button& ranking =
      MakeButton("rankingButton", box.transform(), {0.f, -165.f}, {300.f, 70.f});
  auto& comingSoon = ranking.gameObject().AddComponent<game::RankingButton>();
  comingSoon.button = &ranking;
  comingSoon.mainText =
      &Label("rankingText", ranking.transform(), {}, {280.f, 64.f}, 30, "Ranking");
  // The image is optional: without one, `dimImages` gains no entry and the button still works with
  // its label.
  if (auto* image = ranking.gameObject().GetComponent<engine::Image>()) {
    comingSoon.dimImages.push_back(image);
  }
  OnClickCall(ranking, scores, &game::ScoringController::OnRankingPressed);

  // The lambda captures nothing and calls a static method, so the session's hook does not depend
  // on this panel staying alive. Assigning it replaces any earlier hook.
  session.countVictory = [] { game::ScoringController::IncreaseVictories(); };
}

}  // namespace world

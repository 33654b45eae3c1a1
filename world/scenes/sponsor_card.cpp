#include "world/scenes/sponsor_card.h"

#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "game/core/sponsor_card_view.h"

namespace world {
namespace {

// Above the HUD, the menus and their popups: nothing else may be pressed while a card is up.
constexpr int kSponsorCardSortOrder = 100;

engine::GameObject& Box(std::string name, engine::Transform& parent, engine::Vector2 size,
                        engine::Vector2 position) {
  engine::GameObject& object = engine::CreateUiObject(std::move(name), parent, size);
  engine::RectTransform::Of(object)->SetAnchoredPosition(position);
  return object;
}

engine::Text& Label(std::string name, engine::Transform& parent, engine::Vector2 position,
                    engine::Vector2 size, int fontSize, std::string initial) {
  auto& text = Box(std::move(name), parent, size, position).AddComponent<engine::Text>();
  text.fontSize = fontSize;
  text.alignment = engine::TextAnchor::kMiddleCenter;
  text.raycastTarget = false;
  text.text = std::move(initial);
  return text;
}

}  // namespace

void BuildSponsorCard() {
  engine::GameObject& canvasObject = engine::CreateCanvas("SponsorCanvas");
  canvasObject.GetComponent<engine::Canvas>()->sortOrder = kSponsorCardSortOrder;
  auto& view = canvasObject.AddComponent<game::SponsorCardView>();

  engine::GameObject& panel = engine::CreateUiObject("sponsorCard", canvasObject.transform());
  engine::RectTransform::Of(panel)->StretchToParent();
  // Opaque and a raycast target: the card hides and blocks the game behind it.
  auto& backdrop = panel.AddComponent<engine::Image>();
  backdrop.sprite = panel.name;
  backdrop.color = {0.04f, 0.04f, 0.06f, 1.f};
  engine::Transform& card = panel.transform();

  Label("sponsorTitle", card, {0.f, 200.f}, {1200.f, 120.f}, 64, "A word from our sponsor");
  engine::Text& countdown = Label("sponsorCountdownText", card, {0.f, 0.f}, {800.f, 80.f}, 40,
                                  game::SponsorCardView::CountdownLabel(0.f));

  engine::GameObject& close = Box("sponsorCloseButton", card, {260.f, 90.f}, {0.f, -220.f});
  close.AddComponent<engine::Image>().sprite = close.name;
  auto& closeButton = close.AddComponent<engine::Button>();
  Label("sponsorCloseText", close.transform(), {}, {240.f, 80.f}, 34, "Close");
  engine::Ref<game::SponsorCardView> viewRef = &view;
  closeButton.onClick.Add(
      [viewRef] {
        if (auto* v = viewRef.Get()) v->Dismiss();
      },
      &closeButton);

  view.panel = &panel;
  view.countdownText = &countdown;
  // Down until the service puts a card up.
  panel.SetActive(false);
}

}  // namespace world

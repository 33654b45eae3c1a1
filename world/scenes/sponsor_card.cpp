#include "world/scenes/sponsor_card.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "game/core/sponsor_card_view.h"
#include "world/ui/ui_builders.h"

namespace world {
namespace {

// Above the HUD, the menus and their popups: nothing else may be pressed while a card is up.
constexpr int kSponsorCardSortOrder = 100;

}  // namespace

void BuildSponsorCard() {
  engine::GameObject& canvasObject = engine::CreateCanvas("SponsorCanvas");
  canvasObject.GetComponent<engine::Canvas>()->sortOrder = kSponsorCardSortOrder;
  auto& view = canvasObject.AddComponent<game::SponsorCardView>();

  engine::GameObject& panel = Layer("sponsorCard", canvasObject.transform());
  // Opaque and a raycast target: the card hides and blocks the game behind it.
  Backdrop(panel, {0.04f, 0.04f, 0.06f, 1.f});
  engine::Transform& card = panel.transform();

  Label("sponsorTitle", card, {0.f, 200.f}, {1200.f, 120.f}, 64, "A word from our sponsor");
  engine::Text& countdown = Label("sponsorCountdownText", card, {0.f, 0.f}, {800.f, 80.f}, 40,
                                  game::SponsorCardView::CountdownLabel(0.f));

  engine::Button& closeButton =
      MakeButton("sponsorCloseButton", card, {0.f, -220.f}, {260.f, 90.f});
  Label("sponsorCloseText", closeButton.transform(), {}, {240.f, 80.f}, 34, "Close");
  OnClickCall(closeButton, view, &game::SponsorCardView::Dismiss);

  view.panel = &panel;
  view.countdownText = &countdown;
  // Down until the service puts a card up.
  panel.SetActive(false);
}

}  // namespace world

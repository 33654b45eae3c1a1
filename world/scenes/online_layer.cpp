#include "world/scenes/online_layer.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/core/gameplay_click_handler.h"
#include "game/online/match_maker_popup.h"
#include "game/online/online_match_maker.h"
#include "world/ui/ui_builders.h"

namespace world {

void BuildOnlineLayer(engine::Scene& scene, engine::Transform& canvasRoot) {
  // Under the popup and the menus: the names float over the world, not over the menus.
  engine::GameObject& names = Layer("nameLabels", canvasRoot);
  names.transform().SetSiblingIndex(0);

  constexpr engine::Vector2 kButton{260.f, 90.f};
  engine::GameObject& box = Panel("matchMakerPopup", canvasRoot, {1000.f, 460.f});
  Backdrop(box, {0.08f, 0.1f, 0.09f, 0.95f});
  auto& popup = box.AddComponent<game::MatchMakerPopup>();
  popup.statusText =
      &Label("matchMakerStatusText", box.transform(), {0.f, 110.f}, {940.f, 140.f}, 40);
  popup.timerText = &Label("matchMakerTimerText", box.transform(), {0.f, 10.f}, {940.f, 70.f}, 36);
  popup.timerText->gameObject().SetActive(false);
  engine::Button& leave =
      MakeButton("matchMakerLeaveButton", box.transform(), {0.f, -140.f}, kButton);
  Label("matchMakerLeaveText", leave.transform(), {}, {240.f, 80.f}, 32, "Leave");
  OnClickCall(leave, popup, &game::MatchMakerPopup::OnLeavePressed);
  popup.leaveButton = &leave.gameObject();
  engine::Button& close =
      MakeButton("matchMakerCloseButton", box.transform(), {0.f, -140.f}, kButton);
  Label("matchMakerCloseText", close.transform(), {}, {240.f, 80.f}, 32, "Cancel");
  OnClickCall(close, popup, &game::MatchMakerPopup::OnClosePressed);
  popup.closeButton = &close.gameObject();
  box.SetActive(false);

  engine::GameObject& object = scene.CreateObject("OnlineMatchMaker");
  auto& matchMaker = object.AddComponent<game::OnlineMatchMaker>();
  matchMaker.matchMakerPopup = &popup;
  matchMaker.labelsParent = &names.transform();
  if (auto* handler = scene.FindObjectOfType<game::GameplayClickHandler>()) {
    engine::Ref<game::OnlineMatchMaker> ref = &matchMaker;
    handler->joinLobby = [ref] {
      if (auto* m = ref.Get()) m->JoinLobby();
    };
  }
}

}  // namespace world

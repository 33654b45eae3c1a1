/*
 * Assembles the online room around one OnlineMatchMaker object, which is handed a hidden status
 * popup, a layer for name labels and the places where creatures may appear. The popup and label
 * layer come first because the matchmaker stores pointers to them; BuildCreatureSpots then adds a
 * NetworkEnemyGenerator to the same object. The scene's GameplayClickHandler must already exist,
 * since the lobby callback is attached to it once, at the end. Creature places follow the terrain
 * only if a GameWorld is active by then.
 */
#include "world/scenes/online_layer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/core/gameplay_click_handler.h"
#include "game/online/match_maker_popup.h"
#include "game/online/network_enemy_generator.h"
#include "game/online/online_match_maker.h"
#include "world/scenes/game_world.h"
#include "world/templates/network_creature_templates.h"
#include "world/ui/ui_builders.h"

namespace world {
namespace {

// The room's creature spots: two rings round the middle of the map, clear of the players'
// spawn points; half of them get a creature in each match. The giants keep further out.
constexpr int kSpotsPerRing = 8;
// With eight spots to a ring, neighbours are about 54 units apart here and 88 on the outer ring;
// the nearest spots of different rings are about 57 apart.
constexpr float kInnerRing = 70.f;  // world units from the centre
constexpr float kOuterRing = 115.f;
// The pairs are world x and z. They lie about 142 and 132 units from the centre, beyond the outer
// ring.
constexpr engine::Vector2 kGiantPlaces[] = {{105.f, 95.f}, {-120.f, -55.f}};
constexpr float kSpotLift = 3.f;  // above the ground; a creature settles from there

void BuildCreatureSpots(engine::Scene& scene, game::OnlineMatchMaker& matchMaker) {
  RegisterNetworkCreatureTemplates();
  // Holding the shared pointer keeps the world alive while heights are read. Without an active
  // world the ground counts as 0, and every place ends up at y = 3.
  const std::shared_ptr<const GameWorld> world = GameWorld::Active();
  const auto ground = [&world](float x, float z) {
    const float y = world ? world->landscape.Height(x, z) : 0.f;
    return engine::Vector3{x, y + kSpotLift, z};
  };
  auto& generator = matchMaker.gameObject().AddComponent<game::NetworkEnemyGenerator>();
  // The limit follows the list of creature kinds, so adding a kind raises it without a change
  // here.
  generator.maxNormalEnemies = static_cast<int32_t>(NormalNetworkCreatures().size());
  engine::GameObject& spots = scene.CreateObject("NetworkCreatureSpots");
  for (int ring = 0; ring < 2; ++ring) {
    const float radius = ring == 0 ? kInnerRing : kOuterRing;
    for (int i = 0; i < kSpotsPerRing; ++i) {
      // The outer ring sits between the inner ring's spots.
      const float angle = (static_cast<float>(i) + 0.5f * static_cast<float>(ring)) *
                          (6.2831853f / static_cast<float>(kSpotsPerRing));
      // Numbering runs on across the rings: 1 to 8 inside, 9 to 16 outside.
      engine::GameObject& spot = scene.CreateObject(
          "CreatureSpot_" + std::to_string(ring * kSpotsPerRing + i + 1), &spots.transform());
      spot.transform().SetPosition(ground(radius * std::cos(angle), radius * std::sin(angle)));
      // Spots start inactive, and the generator gets just their parent, so they are reached as its
      // children. The giants' points stay active and are listed one by one.
      spot.SetActive(false);
    }
  }
  generator.normalSpots = &spots.transform();
  engine::GameObject& giantPoints = scene.CreateObject("GiantSpawnPoints");
  // The shorter list decides: three giant kinds with two places give two points, and the place
  // array is never read past its end.
  const size_t giants = std::min(GiantNetworkCreatures().size(), std::size(kGiantPlaces));
  for (size_t i = 0; i < giants; ++i) {
    engine::GameObject& point =
        scene.CreateObject("GiantSpawnPoint_" + std::to_string(i + 1), &giantPoints.transform());
    point.transform().SetPosition(ground(kGiantPlaces[i].x, kGiantPlaces[i].y));
    generator.giantSpawnPoints.emplace_back(&point.transform());
  }
}

}  // namespace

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
  // Takes the same place and size as the Leave button, so the two would cover each other if shown
  // together; the popup holds both objects to switch them.
  engine::Button& close =
      MakeButton("matchMakerCloseButton", box.transform(), {0.f, -140.f}, kButton);
  Label("matchMakerCloseText", close.transform(), {}, {240.f, 80.f}, 32, "Cancel");
  OnClickCall(close, popup, &game::MatchMakerPopup::OnClosePressed);
  popup.closeButton = &close.gameObject();
  // Hidden only once its parts are built and wired; the matchmaker keeps a pointer to the popup
  // component.
  box.SetActive(false);

  engine::GameObject& object = scene.CreateObject("OnlineMatchMaker");
  auto& matchMaker = object.AddComponent<game::OnlineMatchMaker>();
  matchMaker.matchMakerPopup = &popup;
  matchMaker.labelsParent = &names.transform();
  BuildCreatureSpots(scene, matchMaker);
  // Without a click handler in the scene, the callback is simply not set. The Ref makes a press
  // after the matchmaker is gone do nothing.
  if (auto* handler = scene.FindObjectOfType<game::GameplayClickHandler>()) {
    engine::Ref<game::OnlineMatchMaker> ref = &matchMaker;
    handler->joinLobby = [ref] {
      if (auto* m = ref.Get()) m->JoinLobby();
    };
  }
}

}  // namespace world

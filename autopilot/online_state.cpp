/*
 * Reports an online match in two forms: a JSON value for a state dump and a line of text for a
 * run's report. The dump gathers live objects: the room client for status and membership, the
 * match maker for cats and outcome, the scene for creatures. The report leans on the static record
 * of the last match, so it can still describe a match after its room has been left.
 */
#include "autopilot/online_state.h"

#include <string>

#include "autopilot/json_writer.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/core/controller.h"
#include "game/core/game_mode_type.h"
#include "game/online/chat_controller.h"
#include "game/online/network_character.h"
#include "game/online/network_enemy.h"
#include "game/online/network_view.h"
#include "game/online/online_match_maker.h"
#include "game/online/online_service.h"

namespace autopilot {

namespace {

// The chat lines last shown ("name~text") and the match score of the local cat.
void WriteChatAndScore(JsonWriter& json, const game::OnlineMatchMaker* matchMaker) {
  // The object and its array are written even without a chat controller, so a reader of the dump
  // finds an empty list, not a missing key.
  json.Key("chat").BeginObject();
  json.Key("lines").BeginArray();
  if (const game::ChatController* chat = game::ChatController::SharedIfAny()) {
    for (const game::ChatMessageGroup& line : chat->recentLines) {
      json.String(game::ChatController::JoinLine(line));
    }
  }
  json.EndArray();
  json.EndObject();
  const game::NetworkCharacter* mine = matchMaker ? matchMaker->localCharacter.Get() : nullptr;
  const auto& match = game::OnlineMatchMaker::lastMatch;
  // The living character's score comes first, then the one recorded for the last match, then 0
  // when there is neither.
  json.Key("score").Int(mine ? mine->myScore : match ? match->score : 0);
}

}  // namespace

void WriteOnlineState(JsonWriter& json) {
  // Both paths write exactly one JSON value, so a caller that has just written a key stays well
  // formed.
  if (game::Controller::gameModeType != game::GameModeType::kOnline ||
      !game::OnlineService::HasClient()) {
    json.Null();
    return;
  }
  const net::RoomClient& client = game::OnlineService::Client();
  const game::OnlineMatchMaker* matchMaker = game::OnlineMatchMaker::SharedInstance();
  json.BeginObject();
  json.Key("status").String(net::ClientStatusName(client.Status()));
  json.Key("room");
  if (const net::RoomInfo* room = client.CurrentRoom()) {
    json.String(room->name);
  } else {
    json.Null();
  }
  json.Key("actor").Int(client.LocalActor());
  json.Key("master").Int(client.MasterActor());
  json.Key("players").BeginArray();
  if (matchMaker) {
    for (const game::NetworkCharacter* cat : matchMaker->Characters()) {
      const game::NetworkView* view = cat->view.Get();
      json.BeginObject();
      // A cat without a network view is still listed, with actor 0.
      json.Key("actor").Int(view ? view->owner : 0);
      json.Key("name").String(cat->playerName);
      json.Key("health").Number(cat->CurrentHealth());
      const engine::Vector3 at = cat->transform().position();
      json.Key("position").BeginArray().Number(at.x).Number(at.y).Number(at.z).EndArray();
      json.EndObject();
    }
  }
  json.EndArray();
  json.Key("isGameInProgress").Bool(matchMaker && matchMaker->isGameInProgress);
  {
    // The room's creatures this client has: the living ones, and those it moves itself.
    int32_t active = 0;
    int32_t ownedHere = 0;
    for (const game::NetworkEnemy* creature :
         game::NetworkEnemy::All(engine::Runtime::Get().scene())) {
      // Dead creatures are skipped before either count, so ownedHere never exceeds active: of five
      // with one dead and two of the living moved here, the dump says 4 and 2.
      if (!creature->IsAlive()) continue;
      ++active;
      if (creature->IsMine()) ++ownedHere;
    }
    json.Key("creatures").BeginObject();
    json.Key("active").Int(active);
    json.Key("ownedHere").Int(ownedHere);
    json.EndObject();
  }
  json.Key("won");
  // Three outcomes are kept apart: true, false, and null while undecided or without a match maker.
  if (matchMaker && matchMaker->won) {
    json.Bool(*matchMaker->won);
  } else {
    json.Null();
  }
  WriteChatAndScore(json, matchMaker);
  json.EndObject();
}

std::string OnlineSummaryLine() {
  const auto& match = game::OnlineMatchMaker::lastMatch;
  if (!match) {
    if (game::Controller::gameModeType != game::GameModeType::kOnline) return "";
    return "online: no match was started";
  }
  std::string line =
      "online: room " + match->room + ", " + std::to_string(match->players) + " players; ";
  if (!match->won) {
    line += "undecided";
  } else {
    line += *match->won ? "won as the last survivor" : "lost";
  }
  line += ", match score " + std::to_string(match->score);
  // The creatures alive as this client last saw the room: now, or when it left.
  std::vector<std::string> living;
  // In a room the scene is asked directly; outside one the names stored with the match stand in.
  // With neither, the line ends in a count of 0 and no names.
  if (game::OnlineService::HasClient() && game::OnlineService::Client().InRoom()) {
    living = game::NetworkEnemy::LivingNames(engine::Runtime::Get().scene());
  } else if (match->livingCreatures) {
    living = *match->livingCreatures;
  }
  line += "; living creatures (" + std::to_string(living.size()) + "):";
  for (const std::string& name : living) line += " " + name;
  return line;
}

}  // namespace autopilot

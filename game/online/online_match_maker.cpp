/*
 * Takes the player through an online match, from connecting to leaving, mostly in answer to room
 * client callbacks. JoinLobby leads through the lobby and a random or newly created room to
 * CheckForGameStart and then StartGame. Until the match starts, a visible popup is the sign that
 * the player still wants a game. Room objects come in through SpawnView, are kept in views_ by
 * index and receive their traffic through handlers set on the client. LeaveRoom is the shared way
 * out, and isGameInProgress separates a waiting room from a running match.
 */
#include "game/online/online_match_maker.h"

#include <algorithm>

#include "engine/audio/audio_listener.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/kits/bar_widget.h"
#include "engine/platform/remote_settings.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/offline_player_controller.h"
#include "game/core/player_spawn_point.h"
#include "game/core/scene_contract.h"
#include "game/creatures/enemy.h"
#include "game/creatures/enemy_generator.h"
#include "game/online/chat_controller.h"
#include "game/online/chat_ui_panel.h"
#include "game/online/match_maker_popup.h"
#include "game/online/network_character.h"
#include "game/online/network_enemy.h"
#include "game/online/network_enemy_generator.h"
#include "game/online/network_health.h"
#include "game/online/network_view.h"
#include "game/online/online_service.h"
#include "game/player/player_actions.h"
#include "game/player/vel_player.h"
#include "game/quests/surprise_object.h"
#include "net/room_server_config.h"

namespace game {
namespace {

constexpr const char* kLog = "OnlineMatchMaker";
constexpr float kSpawnHeight = 2.f;  // world units above the spawn point
constexpr float kBarHeight = 2.3f;   // world units over the cat's root
constexpr int kNameFontSize = 28;    // canvas units
constexpr engine::Vector2 kNameSize{360.f, 44.f};

engine::Ref<OnlineMatchMaker> shared;
// The lambda runs once while statics are initialised and registers a reset of everything here that
// outlives a scene: the shared pointer, the last attacker and the last match.
const bool sharedReset = [] {
  engine::ProcessState::Register([] {
    shared.Reset();
    OnlineMatchMaker::localPlayerAttackerId = -1;
    OnlineMatchMaker::lastMatch.reset();
  });
  return true;
}();

engine::Vector3 ToVector(net::Vec3 v) { return {v.x, v.y, v.z}; }
engine::Quaternion ToQuaternion(net::Quat q) { return {q.x, q.y, q.z, q.w}; }

}  // namespace

OnlineMatchMaker* OnlineMatchMaker::SharedInstance() { return shared.Get(); }

// A setting of 0 or less counts as unset. Unset with 3 spawn points wants 4 and gets 3; a setting
// of 8 with 6 points gets 6; with no points the upper limit is still 2, so the result is 2.
int32_t OnlineMatchMaker::ClampMaxPlayers(int32_t configured, size_t spawnPoints) {
  const int32_t wanted = configured > 0 ? configured : kDefaultMaxPlayers;
  // Every player needs a spawn point of their own; a room never holds fewer than two.
  const int32_t most =
      std::clamp(static_cast<int32_t>(std::min<size_t>(spawnPoints, 255)), kMinPlayers, 255);
  return std::clamp(wanted, kMinPlayers, most);
}

int32_t OnlineMatchMaker::MaxPlayersForNewRoom() const {
  // The fallback of 0 is what ClampMaxPlayers reads as unset. Without a session the spawn count is
  // 0 as well, which gives a room for two.
  const int32_t configured =
      engine::ActiveRemoteSettings().GetInt(engine::RemoteSettings::kMultiplayerMaxPlayersKey, 0);
  const GameController* session = GameController::SharedController();
  return ClampMaxPlayers(configured, session ? session->spawnPoints.size() : 0);
}

// Ranks past the end share the last point: among 4 points, rank 2 gives 2 and rank 6 gives 3. With
// no points the result 0 is not a usable index, so the caller must check for an empty list first.
size_t OnlineMatchMaker::SpawnIndex(size_t rank, size_t spawnPoints) {
  if (spawnPoints == 0) return 0;
  return std::min(rank, spawnPoints - 1);
}

std::string OnlineMatchMaker::WaitingText(int32_t missing) {
  return "Joined Game. Waiting for " + std::to_string(missing) + " more " +
         (missing < 2 ? "Player" : "Players") + "!";
}

void OnlineMatchMaker::Awake() {
  (void)sharedReset;
  shared = this;
}

void OnlineMatchMaker::Start() {
  if (auto* popup = matchMakerPopup.Get()) {
    // The popup keeps these callbacks, so they hold a Ref and test it at each call instead of
    // relying on a raw pointer to this component.
    engine::Ref<OnlineMatchMaker> self = this;
    popup->onTimerEnd = [self] {
      if (auto* s = self.Get()) s->OnTimerEnd();
    };
    popup->onCloseButtonPressed = [self] {
      if (auto* s = self.Get()) s->OnPopupClosePressed();
    };
  }
  if (GameController* session = GameController::SharedController()) {
    engine::Ref<OnlineMatchMaker> self = this;
    // These hooks let the session read the last attacker, leave the room and ask about the chat
    // through plain functions. The first and last use static state and need no Ref.
    session->lastAttackerId = [] { return localPlayerAttackerId; };
    session->leaveRoom = [self] {
      if (auto* s = self.Get()) s->LeaveRoom();
    };
    session->chatAvailable = [] { return ChatController::SharedController().IsChatAvailable(); };
  }
  net::RoomClient& client = OnlineService::Client();
  net::RoomCallbacks cb;
  // The room callbacks, the spawner and the despawner capture a raw this. That holds because
  // OnDestroy takes all of them off the client again; anything added here must be undone there
  // too.
  cb.onConnectedToMaster = [this] { OnConnectedToMaster(); };
  cb.onJoinedLobby = [this] { OnJoinedLobby(); };
  cb.onJoinedRoom = [this] { OnJoinedRoom(); };
  cb.onJoinRandomFailed = [this] { OnJoinRandomFailed(); };
  cb.onCreateRoomFailed = [this](const std::string& reason) {
    engine::Log::Warning(kLog, "the room server would not create a room: " + reason);
    // A player who has closed the popup has given up on the game, so the failure is then only
    // logged.
    if (auto* popup = matchMakerPopup.Get(); popup && popup->IsVisible()) {
      Popup("No room could be created. Try again later.", true);
    }
  };
  cb.onLeftRoom = [this] { OnLeftRoom(); };
  cb.onPlayerEnteredRoom = [this](const net::Player&) { OnPlayerEntered(); };
  cb.onPlayerLeftRoom = [this](const net::Player&) { OnPlayerLeft(); };
  cb.onDisconnected = [this](net::DisconnectCause cause) { OnDisconnected(cause); };
  cb.onOwnershipChanged = [this](net::ViewId id, int32_t owner, int32_t) {
    OnOwnershipChanged(id, owner);
  };
  callbacksId_ = client.AddCallbacks(std::move(cb));
  client.SetViewSpawner(
      [this](const net::ViewRecord& record, bool isMine) { SpawnView(record, isMine); });
  client.SetViewDespawner([this](net::ViewId id) { DespawnView(id); });
  // A named server is reached at once; the local one only when the player asks for a game, so
  // a single-player session never starts a server.
  if (!OnlineService::Settings().localServer) ConnectToServer();
}

void OnlineMatchMaker::Update() { OnlineService::Service(); }

void OnlineMatchMaker::OnDestroy() {
  // Leaving comes first, while this object's callbacks and despawner are still set on the client
  // and onGameEnd can still reach its listeners.
  LeaveRoom();
  if (OnlineService::HasClient()) {
    net::RoomClient& client = OnlineService::Client();
    client.RemoveCallbacks(callbacksId_);
    client.SetViewSpawner({});
    client.SetViewDespawner({});
  }
  // Another matchmaker may have put itself in the shared pointer in its own Awake; its entry must
  // stay.
  if (shared.Get() == this) shared.Reset();
}

void OnlineMatchMaker::OnApplicationPause(bool paused) {
  // LeaveRoom runs on every pause and so also withdraws a join under way, but the scene is
  // reloaded only when a room was really left. Pausing outside a room keeps the scene as it is.
  if (paused && LeaveRoom()) {
    engine::SceneManager::Load(engine::SceneManager::ActiveSceneName());
  }
}

void OnlineMatchMaker::Popup(const char* status, bool closeButton) {
  MatchMakerPopup* popup = matchMakerPopup.Get();
  if (!popup) return;
  popup->Show(status);
  popup->ShowCloseButton(closeButton);
}

// [SECTION] Connection, lobby and room

void OnlineMatchMaker::ConnectToServer() {
  net::RoomClient& client = OnlineService::Client();
  // With a ready connection or an attempt under way nothing is started and lastError stays as it
  // was; a new attempt clears it first. The chat is set up in either case.
  if (!client.IsConnectedAndReady() && !client.IsConnecting()) {
    lastError.clear();
    if (!OnlineService::Connect(lastError)) {
      engine::Log::Warning(kLog, lastError);
      // Without this, the request for a game would survive the failed attempt and a later
      // connection would enter the lobby unasked.
      shouldJoinLobby = false;
    }
  }
  ChatController::SharedController().Init(OnlineService::Settings().gameVersion,
                                          Controller::GetUserName());
}

void OnlineMatchMaker::JoinLobby() {
  net::RoomClient& client = OnlineService::Client();
  // The chat stops when the game goes to the background; joining again brings it back.
  ChatController::SharedController().Init(OnlineService::Settings().gameVersion,
                                          Controller::GetUserName());
  // A ready connection can skip steps: from inside the lobby the search starts at once, otherwise
  // OnJoinedLobby starts it when the lobby is reached.
  if (client.IsConnectedAndReady()) {
    if (client.InsideLobby()) {
      Popup("Finding Games...", true);
      JoinRandomRoom();
    } else {
      Popup("Joining Lobby...", true);
      client.JoinLobby();
    }
    return;
  }
  // ConnectToServer empties lastError before a new attempt and Connect fills it on failure, so the
  // check below catches an attempt that fails at once. A failure that comes later is handled by
  // OnDisconnected.
  if (!client.IsConnecting()) ConnectToServer();
  if (!lastError.empty()) {
    // Said where the player looks; the close button takes the popup away.
    Popup(lastError.c_str(), true);
    return;
  }
  Popup("Connecting to Server...", true);
  // Remembers the wish for a game until OnConnectedToMaster picks it up. The close button and a
  // disconnect clear it.
  shouldJoinLobby = true;
}

void OnlineMatchMaker::JoinRandomRoom() {
  OnlineService::Client().JoinRandomRoom();
  if (auto* popup = matchMakerPopup.Get()) {
    popup->Show("Finding Games...");
  }
}

void OnlineMatchMaker::OnConnectedToMaster() {
  // A connection made at Start, before the player asked for a game, ends here without entering the
  // lobby. The flag is cleared once used, so a later reconnect does not repeat the join.
  if (!shouldJoinLobby) return;
  shouldJoinLobby = false;
  if (auto* popup = matchMakerPopup.Get()) popup->Show("Joining Lobby...");
  OnlineService::Client().JoinLobby();
}

void OnlineMatchMaker::OnJoinedLobby() {
  MatchMakerPopup* popup = matchMakerPopup.Get();
  // A hidden popup means the player closed it while the lobby was being joined, so no search
  // starts.
  if (popup && popup->IsVisible()) JoinRandomRoom();
}

void OnlineMatchMaker::OnJoinRandomFailed() {
  MatchMakerPopup* popup = matchMakerPopup.Get();
  if (!popup || !popup->IsVisible()) return;
  net::RoomOptions options;
  // The cast to a byte loses nothing, since ClampMaxPlayers never returns more than 255.
  options.maxPlayers = static_cast<uint8_t>(MaxPlayersForNewRoom());
  OnlineService::Client().CreateRoom(options);
  popup->Show("Creating new Room...");
}

void OnlineMatchMaker::OnJoinedRoom() {
  if (const net::RoomInfo* room = OnlineService::Client().CurrentRoom()) {
    ChatController::SharedController().JoinChatRoom(room->name);
  }
  // Called even if the player cancelled during the join, because CheckForGameStart is where such a
  // room is left again.
  CheckForGameStart();
}

void OnlineMatchMaker::OnPlayerEntered() {
  // During a match the popup is hidden, and CheckForGameStart would take that for a cancelled join
  // and leave the room.
  if (!isGameInProgress) CheckForGameStart();
}

void OnlineMatchMaker::OnLeftRoom() {
  isGameInProgress = false;
  LeaveChat();
}

void OnlineMatchMaker::LeaveChat() {
  if (ChatUIPanel* panel = ChatUIPanel::InScene()) panel->UnRegisterForMessages();
  if (ChatController* chat = ChatController::SharedIfAny()) chat->LeaveChatRoom();
}

void OnlineMatchMaker::OnDisconnected(net::DisconnectCause cause) {
  // Read before the flags are cleared, because the decision to report the loss depends on it.
  const bool wasPlaying = isGameInProgress;
  isGameInProgress = false;
  shouldJoinLobby = false;
  MatchMakerPopup* popup = matchMakerPopup.Get();
  // A connection lost while the player is neither in a match nor looking at the popup is passed
  // over in silence, and lastError keeps its value.
  if (wasPlaying || (popup && popup->IsVisible())) {
    const net::RoomClient& client = OnlineService::Client();
    const OnlineSettings& settings = OnlineService::Settings();
    if (cause == net::DisconnectCause::kConnectFailed) {
      // Port 0 in the settings stands for the default port, so the message names that one instead
      // of 0.
      lastError = "No room server answers at " + settings.host + ":" +
                  std::to_string(settings.port != 0 ? settings.port : net::kDefaultRoomPort) + ".";
    } else if (client.serverReason() == net::DisconnectReason::kProtocolVersion) {
      lastError = "The room server runs another version of the game.";
    } else {
      lastError = "The connection to the room server was lost.";
    }
    engine::Log::Warning(kLog, lastError);
    if (popup && popup->IsVisible()) Popup(lastError.c_str(), true);
  }
}

void OnlineMatchMaker::OnPlayerLeft() {
  // While still waiting, a departure only changes the count: the text is refreshed, and the
  // countdown stops if one player is left.
  if (!isGameInProgress) {
    CheckForGameStart();
    return;
  }
  const net::RoomClient& client = OnlineService::Client();
  const auto& players = client.Players();
  // The win needs this client to be the only player left; with two or more still in the room
  // nothing is decided.
  if (players.size() != 1 || players.front().actor != myId) return;
  NetworkCharacter* mine = localCharacter.Get();
  VelPlayer* cat = mine ? mine->player.Get() : nullptr;
  // Being last is not enough, the cat must also be alive. If both of two players are dead and one
  // leaves, the other does not win.
  if (!cat || cat->State() == Constants::kPlayerDead) return;
  won = true;
  // The member goes with this component, while lastMatch stays readable after the scene has been
  // replaced.
  if (lastMatch) lastMatch->won = true;
  if (GameController* session = GameController::SharedController()) session->ShowOnlineGameWon();
}

void OnlineMatchMaker::CheckForGameStart() {
  MatchMakerPopup* popup = matchMakerPopup.Get();
  if (!popup || !popup->IsVisible()) {
    // The player cancelled while the join was under way.
    LeaveRoom();
    return;
  }
  const net::RoomClient& client = OnlineService::Client();
  const net::RoomInfo* room = client.CurrentRoom();
  if (!room) return;
  const auto count = static_cast<int32_t>(room->playerCount);
  const int32_t max = room->maxPlayers;
  // With room for 4, the first player reads that 3 are missing and has no countdown, the second
  // and third have it running, and the fourth starts the match at once. Inside a room the leave
  // button takes the place of the close button.
  popup->Show(WaitingText(max - count));
  popup->ShowLeaveButton(true);
  popup->ShowCloseButton(false);
  if (count >= max) {
    StartGame();
  } else if (count == 1) {
    popup->StopTimer();
  } else {
    popup->StartTimer();
  }
}

// The countdown starts the match with whoever is in the room, even if it is not full.
void OnlineMatchMaker::OnTimerEnd() { StartGame(); }

void OnlineMatchMaker::OnPopupClosePressed() {
  // Both halves of a cancel are needed: the flag stops a lobby join that waits for the connection,
  // and LeaveRoom withdraws a join already sent or leaves the room.
  shouldJoinLobby = false;
  LeaveRoom();
}

bool OnlineMatchMaker::LeaveRoom() {
  bool left = false;
  if (OnlineService::HasClient()) {
    net::RoomClient& client = OnlineService::Client();
    // Asked before client.LeaveRoom, since the answer decides afterwards whether there was a room
    // to clean up after and what is returned.
    const bool inRoom = client.InRoom();
    if (inRoom && lastMatch && isGameInProgress) {
      // The names are gathered before leaving, while the room's creatures are still in the scene.
      lastMatch->livingCreatures = NetworkEnemy::LivingNames(engine::Runtime::Get().scene());
    }
    client.LeaveRoom();  // also withdraws a join under way
    if (inRoom) {
      left = true;
      LeaveChat();
      // Listeners should not rely on isGameInProgress: it is cleared below, after they have run,
      // but OnLeftRoom clears it too.
      onGameEnd.Invoke();
    }
  }
  isGameInProgress = false;
  return left;
}

// [SECTION] The match

void OnlineMatchMaker::ClearCreatures() {
  GameController* session = GameController::SharedController();
  if (session) {
    // The generator stops before the sweep, so it does not put new creatures into the world just
    // cleared.
    if (auto* generator = session->enemyGenerator.Get()) generator->StopGeneration();
  }
  for (Enemy* enemy : engine::Runtime::Get().scene().FindObjectsOfType<Enemy>(true)) {
    // The room's own creatures may already be here when this client's match starts.
    if (enemy->GetComponent<NetworkEnemy>()) continue;
    engine::Destroy(enemy->gameObject());
  }
}

void OnlineMatchMaker::StartGame() {
  net::RoomClient& client = OnlineService::Client();
  // A full room and the end of the countdown can both lead here; the second call finds the match
  // running and does nothing.
  if (isGameInProgress || !client.InRoom()) return;
  // The room closes before the players are ranked, so that newcomers do not change the list the
  // spawn points are dealt from.
  client.SetRoomOpen(false);
  if (MatchMakerPopup* popup = matchMakerPopup.Get()) {
    popup->StopTimer();
    popup->ShowLeaveButton(false);
    popup->ShowCloseButton(false);
    popup->Hide();
  }
  const std::vector<net::Player>& players = client.Players();  // ascending by actor
  // The rank is this player's place in the list ordered by actor. With actors 2, 5 and 7, actor 5
  // has rank 1 and takes the second spawn point. Clients holding the same list thus pick different
  // points without exchanging a message, as long as there are enough.
  size_t rank = 0;
  for (size_t i = 0; i < players.size(); ++i) {
    if (players[i].isLocal) rank = i;
  }
  if (engine::Camera* camera = engine::Camera::main()) {
    if (auto* listener = camera->gameObject().GetComponent<engine::AudioListener>()) {
      listener->SetEnabled(false);
    }
  }
  GameController* session = GameController::SharedController();
  engine::Vector3 spawn;
  if (session && !session->spawnPoints.empty()) {
    const size_t index = SpawnIndex(rank, session->spawnPoints.size());
    if (auto* point = session->spawnPoints[index].Get()) spawn = point->transform().position();
  }
  spawn += engine::Vector3{0.f, kSpawnHeight, 0.f};
  myId = players.empty() ? client.LocalActor() : players[rank].actor;
  // A new match: nobody has hit this player yet, whatever happened in the last one.
  localPlayerAttackerId = -1;
  won.reset();
  // The outcome and the list of living creatures start out empty, meaning not known yet.
  // OnPlayerLeft records a win here and LeaveRoom the creatures.
  lastMatch =
      MatchRecord{client.CurrentRoom()->name, static_cast<int32_t>(players.size()), {}, 0, {}};
  ClearCreatures();

  const net::ValueList data = NetworkCharacter::InstantiationData(
      Controller::GetTextureIndex(0), Controller::GetTatooIndex(0), Controller::GetStrength(),
      Controller::GetUserName(), Controller::GetAttack(), Controller::GetLevel());
  // The lines below read localCharacter right away, so they rely on SpawnView being called for the
  // new cat before this call returns.
  client.Instantiate(std::string(templates::kPlayer), {spawn.x, spawn.y, spawn.z}, {}, 0, data);
  NetworkCharacter* mine = localCharacter.Get();
  if (!mine || !mine->player) {
    engine::Log::Error(kLog, "the player's cat could not be created; the match cannot start");
    return;
  }
  if (session) {
    session->StartOnlineGame();
    session->InitializeItems(*mine->player.Get());
    // Two free magic surprises to either side of the cat, to start the match with.
    if (auto* surprises = session->surpriseObjectController.Get()) {
      surprises->SetupStartingMagicItem(*mine->player.Get());
    }
  }
  if (ChatUIPanel* panel = ChatUIPanel::InScene()) panel->RegisterForMessages();
  // Set only once the cat exists. From here on, arrivals no longer reach CheckForGameStart and
  // departures are checked for a win.
  isGameInProgress = true;
  // The room's creatures, made once by the master.
  if (auto* generator = GetComponent<NetworkEnemyGenerator>()) generator->GenerateEnemies();
}

// [SECTION] The room's objects

void OnlineMatchMaker::SpawnView(const net::ViewRecord& record, bool isMine) {
  // Creatures have their own set of components, so they branch off first; of the remaining
  // templates only the player's is accepted.
  if (NetworkEnemyGenerator::IsCreatureTemplate(record.templateName)) {
    SpawnCreature(record, isMine);
    return;
  }
  if (record.templateName != templates::kPlayer) {
    engine::Log::Warning(kLog, "no object is made for template \"" + record.templateName + "\"");
    return;
  }
  engine::GameObject* object =
      engine::Instantiate(engine::Template{record.templateName}, ToVector(record.position),
                          ToQuaternion(record.rotation));
  auto* cat = object ? object->GetComponent<VelPlayer>() : nullptr;
  if (!cat) {
    engine::Log::Error(kLog, "the \"Player\" template has no VelPlayer; view " +
                                 record.id.ToString() + " has no cat");
    if (object) engine::Destroy(*object);
    return;
  }
  object->name = isMine ? "Player" : "Player " + std::to_string(record.owner);
  // The room drives this cat, not the single-player adapter.
  if (auto* offline = object->GetComponent<OfflinePlayerController>()) {
    // Removed immediately, so that the adapter is already gone when the networking components are
    // added and set up.
    engine::DestroyImmediate(*offline);
  }
  // Copies of other players' cats must not react to this client's input.
  cat->isControllable = isMine;
  if (!isMine) {
    cat->homeTransform.Reset();  // the home marker is the local player's
    object->transform().SetLocalScale(engine::Vector3::one);
  }

  // The view is filled in completely before character.Setup, so its id, owner and creation data
  // can be read from there.
  auto& view = object->AddComponent<NetworkView>();
  view.viewId = record.id;
  view.templateName = record.templateName;
  view.instantiationData = record.data;
  view.owner = record.owner;
  view.isMine = isMine;

  // The bar is a child of the cat and so moves with it, kBarHeight above its root.
  engine::GameObject& barObject =
      engine::Runtime::Get().scene().CreateObject("HealthBar", &object->transform());
  barObject.transform().SetLocalPosition({0.f, kBarHeight, 0.f});
  auto& health = object->AddComponent<NetworkHealth>();
  health.energyBar = &barObject.AddComponent<engine::BarWidget>();

  auto& character = object->AddComponent<NetworkCharacter>();
  character.view = &view;
  character.networkHealth = &health;
  // Without a labels parent the cat simply has no name label, and nameText stays unset.
  if (engine::Transform* parent = labelsParent.Get()) {
    engine::GameObject& label =
        engine::CreateUiObject("NameLabel " + std::to_string(record.id.index), *parent, kNameSize);
    auto& text = label.AddComponent<engine::Text>();
    text.fontSize = kNameFontSize;
    text.alignment = engine::TextAnchor::kMiddleCenter;
    // The label lies on the HUD's canvas and must not catch touches meant for the controls.
    text.raycastTarget = false;
    character.nameText = &text;
  }
  character.Setup();
  if (record.hasState) {
    // A cat that was already in the room when this client came: it stands where it is now.
    character.canUpdateTransform = true;
  }
  // StartGame and the win check find the local cat through this reference.
  if (isMine) localCharacter = &character;

  // The client keeps the handlers below, so they hold a Ref and ignore traffic that comes after
  // the view's object is gone. They are set last, when the character is ready to receive.
  engine::Ref<NetworkView> ref = &view;
  views_[record.id.index] = ref;
  OnlineService::Client().SetViewHandlers(
      record.id, net::ViewHandlers{[ref](const net::ReceivedMessage& m) {
                                     if (auto* v = ref.Get()) v->Deliver(m.name, m.args, m.sender);
                                   },
                                   [ref](const net::ValueList& state, int32_t) {
                                     if (auto* v = ref.Get()) v->DeliverState(state);
                                   }});
}

void OnlineMatchMaker::SpawnCreature(const net::ViewRecord& record, bool isMine) {
  // Checked before anything is created, so an unknown name costs only a warning and leaves no
  // half-built object.
  if (!engine::Templates::Has(record.templateName)) {
    engine::Log::Warning(kLog, "no creature template \"" + record.templateName + "\"");
    return;
  }
  engine::GameObject* object =
      engine::Instantiate(engine::Template{record.templateName}, ToVector(record.position),
                          ToQuaternion(record.rotation));
  auto* creature = object ? object->GetComponent<NetworkEnemy>() : nullptr;
  if (!creature) {
    engine::Log::Error(kLog, "the \"" + record.templateName +
                                 "\" template has no NetworkEnemy; view " + record.id.ToString() +
                                 " has no creature");
    if (object) engine::Destroy(*object);
    return;
  }
  auto& view = object->AddComponent<NetworkView>();
  view.viewId = record.id;
  view.templateName = record.templateName;
  view.instantiationData = record.data;
  view.owner = record.owner;
  view.isMine = isMine;
  creature->view = &view;
  // A null state tells the creature that the record carries none. The pointer leads into the
  // caller's record, so it should be used during Setup and not kept.
  creature->Setup(record.hasState ? &record.state : nullptr);
  RouteView(view);
}

void OnlineMatchMaker::RouteView(NetworkView& view) {
  engine::Ref<NetworkView> ref = &view;
  // An entry left under the same index is replaced; from here on lookups by that index find the
  // new view.
  views_[view.viewId.index] = ref;
  OnlineService::Client().SetViewHandlers(
      view.viewId, net::ViewHandlers{[ref](const net::ReceivedMessage& m) {
                                       if (auto* v = ref.Get())
                                         v->Deliver(m.name, m.args, m.sender);
                                     },
                                     [ref](const net::ValueList& state, int32_t) {
                                       if (auto* v = ref.Get()) v->DeliverState(state);
                                     }});
}

void OnlineMatchMaker::DespawnView(net::ViewId id) {
  auto it = views_.find(id.index);
  if (it == views_.end()) return;
  NetworkView* view = it->second.Get();
  // The map is keyed by index alone, so the whole id is compared before anything is removed, and a
  // despawn for a different id with the same index leaves the present view in place. If the object
  // is already gone, only its entry is erased.
  if (view && !(view->viewId == id)) return;
  views_.erase(it);
  if (view) engine::Destroy(view->gameObject());
}

void OnlineMatchMaker::OnOwnershipChanged(net::ViewId id, int32_t owner) {
  auto it = views_.find(id.index);
  NetworkView* view = it == views_.end() ? nullptr : it->second.Get();
  // The same comparison of whole ids as in DespawnView keeps the change from reaching another view
  // that shares the index.
  if (!view || !(view->viewId == id)) return;
  view->SetOwner(owner, OnlineService::Client().IsMine(id));
}

std::vector<NetworkCharacter*> OnlineMatchMaker::Characters() const {
  std::vector<NetworkCharacter*> out;
  std::vector<uint32_t> indices;
  for (const auto& [index, ref] : views_) indices.push_back(index);
  // An unordered map has no dependable order, so the indices are sorted: 7, 3 and 12 give the cats
  // as 3, 7, 12. Creatures and views whose object is gone are left out.
  std::sort(indices.begin(), indices.end());
  for (uint32_t index : indices) {
    NetworkView* view = views_.at(index).Get();
    if (!view) continue;
    if (auto* character = view->GetComponent<NetworkCharacter>()) out.push_back(character);
  }
  return out;
}

NetworkCharacter* OnlineMatchMaker::FindCharacter(int32_t viewIndex) const {
  // The value -1 stands for nobody, as in localPlayerAttackerId, and cast to unsigned it would
  // become a huge index. A creature's view also gives null, having no NetworkCharacter.
  if (viewIndex < 0) return nullptr;
  auto it = views_.find(static_cast<uint32_t>(viewIndex));
  NetworkView* view = it == views_.end() ? nullptr : it->second.Get();
  return view ? view->GetComponent<NetworkCharacter>() : nullptr;
}

}  // namespace game

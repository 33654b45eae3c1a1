#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "net/packet.h"
#include "net/room_client.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class MatchMakerPopup;
class NetworkCharacter;
class NetworkView;

/// Takes the player from the start menu into a running match: connects to the room service,
/// enters the lobby, joins a random open room or creates one, shows the waiting popup with its
/// countdown, then closes the room and starts the match on this client. It creates the objects
/// of the room's views, decides the last survivor's win, and leaves the room on request, on
/// pause and when the scene goes. One per game scene.
class OnlineMatchMaker : public engine::Behaviour {
 public:
  static constexpr int32_t kDefaultMaxPlayers = 4;
  static constexpr int32_t kMinPlayers = 2;
  static constexpr float ownershipTransferCallDelay = 0.5f;  // seconds

  /// Who last hit the local player in this match: a player's view index, or -1 when nobody did
  /// (or a creature hit last). Forgotten at every match start.
  static inline int32_t localPlayerAttackerId = -1;

  /// What a report tells of a match: kept across scene loads, so the one that just ended can
  /// still be told once the menu is back.
  struct MatchRecord {
    std::string room;
    int32_t players = 0;  // in the room when the match started here
    std::optional<bool> won;
    int32_t score = 0;
    /// The room's creatures alive when this client left the room.
    std::optional<std::vector<std::string>> livingCreatures;
  };
  /// The last match this program started, if any.
  static inline std::optional<MatchRecord> lastMatch;

  static OnlineMatchMaker* SharedInstance();

  engine::Ref<MatchMakerPopup> matchMakerPopup;
  /// Where the name labels of the other players' cats go (the HUD's canvas).
  engine::Ref<engine::Transform> labelsParent;
  /// Raised whenever this client leaves a room.
  engine::Event<> onGameEnd;
  bool shouldJoinLobby = false;
  bool isGameInProgress = false;
  int32_t myId = 0;
  /// The local player's cat in the room, once the match has started.
  engine::Ref<NetworkCharacter> localCharacter;
  /// How the last match ended here: won, lost, or not yet decided.
  std::optional<bool> won;
  /// Why the last connection could not be made, for the popup and the logs.
  std::string lastError;

  void ConnectToServer();
  void JoinLobby();
  void JoinRandomRoom();
  void CheckForGameStart();
  void StartGame();
  bool LeaveRoom();
  void OnTimerEnd();
  void OnPopupClosePressed();

  /// The room size this client creates: the remote setting, 4 while it is unset (0), kept to
  /// 2..spawn points (and a byte).
  static int32_t ClampMaxPlayers(int32_t configured, size_t spawnPoints);
  int32_t MaxPlayersForNewRoom() const;
  /// The spawn point of the player ranked `rank` among `count` points.
  static size_t SpawnIndex(size_t rank, size_t spawnPoints);
  /// "Joined Game. Waiting for 3 more Players!"
  static std::string WaitingText(int32_t missing);

  /// The cats in the room as this client has them, the local one included.
  std::vector<NetworkCharacter*> Characters() const;
  NetworkCharacter* FindCharacter(int32_t viewIndex) const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

 private:
  void OnConnectedToMaster();
  void OnJoinedLobby();
  void OnJoinedRoom();
  void OnJoinRandomFailed();
  void OnLeftRoom();
  void OnPlayerEntered();
  void OnPlayerLeft();
  void OnDisconnected(net::DisconnectCause cause);
  void SpawnView(const net::ViewRecord& record, bool isMine);
  void SpawnCreature(const net::ViewRecord& record, bool isMine);
  /// Sends the room's traffic for the view's id to it.
  void RouteView(NetworkView& view);
  void DespawnView(net::ViewId id);
  void OnOwnershipChanged(net::ViewId id, int32_t owner);
  /// Takes the single-player world's creatures away; the room's are made by its master.
  void ClearCreatures();
  void Popup(const char* status, bool closeButton);
  /// The room's chat channel and the window's listener go with the room.
  void LeaveChat();

  int callbacksId_ = 0;
  std::unordered_map<uint32_t, engine::Ref<NetworkView>> views_;  // by view index
};

}  // namespace game

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/packet.h"
#include "net/transport.h"

namespace net {

enum class ClientStatus : uint8_t {
  kDisconnected,
  kConnecting,         // socket and handshake under way
  kConnectedToMaster,  // ready: may join the lobby or a room
  kJoiningLobby,
  kInLobby,
  kJoiningRoom,
  kInRoom,
};
const char* ClientStatusName(ClientStatus status);

enum class DisconnectCause : uint8_t {
  kNone,
  kClientDisconnect,  // Disconnect() was called
  kConnectFailed,     // the server never answered
  kConnectionLost,    // silence after the connection was up
  kServerClosed,      // the server said goodbye (see serverReason)
};

struct Player {
  int32_t actor = 0;
  bool isLocal = false;
};

struct RoomOptions {
  uint8_t maxPlayers = 4;  // 0: as many as the server allows
};

/// The room as this client sees it.
struct RoomInfo {
  std::string name;  // assigned by the server; lower-case letters, digits and '-'
  uint8_t maxPlayers = 0;
  bool isOpen = true;
  size_t playerCount = 0;
};

/// Connection and room callbacks; any may be left empty. All run from Service().
struct RoomCallbacks {
  std::function<void()> onConnectedToMaster;
  std::function<void()> onJoinedLobby;
  std::function<void()> onJoinedRoom;
  std::function<void()> onJoinRandomFailed;
  std::function<void(const std::string& reason)> onCreateRoomFailed;
  std::function<void()> onLeftRoom;  // after LeaveRoom() and after a lost connection in a room
  std::function<void(const Player&)> onPlayerEnteredRoom;  // the player list already has them
  std::function<void(const Player&)> onPlayerLeftRoom;     // the player list no longer has them
  std::function<void(const Player& newMaster)> onMasterClientSwitched;
  std::function<void(DisconnectCause)> onDisconnected;
  std::function<void(ViewId, int32_t owner, int32_t previousOwner)> onOwnershipChanged;
};

/// A named message as it reaches a view; `sender` is the actor the server vouches for.
struct ReceivedMessage {
  ViewId viewId;
  const std::string& name;
  const ValueList& args;
  int32_t sender;
};

/// What a view's object does with what arrives for it.
struct ViewHandlers {
  std::function<void(const ReceivedMessage&)> onMessage;
  std::function<void(const ValueList& state, int32_t sender)> onState;
};

struct RoomClientSettings {
  std::string gameVersion;  // clients of different versions never meet
  TransportSettings transport;
};

/// The game's side of the room service. Single-threaded: every call and callback is on the
/// game thread, and callbacks run only from Service() (called once per frame), with two
/// exceptions that run inside the call that causes them: a message to kAll runs its local
/// handler at once, and Instantiate runs the spawner for the new local object.
class RoomClient {
 public:
  /// Creates the object for a view, before its first message or state frame is delivered;
  /// registers its handlers with SetViewHandlers. Runs for local and remote views alike.
  using ViewSpawner = std::function<void(const ViewRecord& view, bool isMine)>;
  /// Removes a view's object: its owner left, it was destroyed, or this client left the room.
  using ViewDespawner = std::function<void(ViewId)>;

  explicit RoomClient(RoomClientSettings settings);
  ~RoomClient();
  RoomClient(const RoomClient&) = delete;
  RoomClient& operator=(const RoomClient&) = delete;

  // Connection.
  bool Connect(const std::string& host, uint16_t port);
  void Disconnect();
  void Service();
  ClientStatus Status() const { return status_; }
  bool IsConnectedAndReady() const;
  bool IsConnecting() const { return status_ == ClientStatus::kConnecting; }
  bool InsideLobby() const { return status_ == ClientStatus::kInLobby; }
  bool InRoom() const { return status_ == ClientStatus::kInRoom; }
  /// The server's reason when it closed the connection.
  DisconnectReason serverReason() const { return serverReason_; }

  // Lobby and rooms.
  bool JoinLobby();
  bool JoinRandomRoom();
  bool CreateRoom(const RoomOptions& options);
  /// True when a room (or a pending join) was left; a second call is harmless and false.
  bool LeaveRoom();
  const RoomInfo* CurrentRoom() const { return InRoom() ? &room_ : nullptr; }
  void SetRoomOpen(bool isOpen);
  /// Ascending by actor number, the local player included.
  const std::vector<Player>& Players() const { return players_; }
  int32_t LocalActor() const { return InRoom() ? localActor_ : 0; }
  int32_t MasterActor() const { return InRoom() ? masterActor_ : 0; }
  bool IsMasterClient() const { return InRoom() && localActor_ == masterActor_; }

  // Views.
  void SetViewSpawner(ViewSpawner spawner) { spawner_ = std::move(spawner); }
  void SetViewDespawner(ViewDespawner despawner) { despawner_ = std::move(despawner); }
  /// An invalid id when not in a room or out of view slots.
  ViewId Instantiate(const std::string& templateName, Vec3 position, Quat rotation, int32_t group,
                     ValueList data);
  /// Room-owned: the master acts for it until someone takes it over. Master only.
  ViewId InstantiateRoomObject(const std::string& templateName, Vec3 position, Quat rotation,
                               int32_t group, ValueList data);
  void Destroy(ViewId id);
  const ViewRecord* FindView(ViewId id) const;
  /// The actor that acts for the view: its owner, or the master for an untaken room object.
  int32_t ControllerOf(ViewId id) const;
  bool IsMine(ViewId id) const { return InRoom() && ControllerOf(id) == localActor_; }
  void RequestOwnership(ViewId id);
  void SetViewHandlers(ViewId id, ViewHandlers handlers);
  void SendMessage(ViewId id, const std::string& name, MessageTarget target, ValueList args);
  /// The owner's stream frame; ignored for a view that is not ours. Frames wait for the next
  /// Service() (or FlushState()), which sends them all in one batch (a second frame of a view
  /// replaces its first).
  void SendState(ViewId id, ValueList values);
  /// Sends the waiting stream frames now, in batches that fit the server's packet size.
  void FlushState();
  /// Every live view, ascending by index.
  std::vector<ViewId> Views() const;

  // Callbacks.
  int AddCallbacks(RoomCallbacks callbacks);
  void RemoveCallbacks(int id);

  uint64_t BytesIn() const;
  uint64_t BytesOut() const;

  /// The room chat shares this connection: its packets from the server go to `sink` (from
  /// Service()), and SendChat puts its packets on the reliable channel.
  void SetChatSink(std::function<void(const uint8_t* data, size_t size)> sink) {
    chatSink_ = std::move(sink);
  }
  void SendChat(const std::vector<uint8_t>& bytes);

 private:
  struct LocalView {
    ViewRecord record;
    ViewHandlers handlers;
  };

  void Send(const Packet& packet, Channel channel = Channel::kReliable);
  void Handle(const Packet& packet);
  void HandleRoomJoined(const RoomJoined& joined);
  void HandleMessage(const NamedMessage& message);
  /// A stream frame of this room's view reaches it; false when a handler left the room.
  bool HandleFrame(ViewId viewId, const ValueList& values, int32_t sender);
  void AddView(const ViewRecord& record);
  void RemoveView(ViewId id);
  void ClearRoom();
  void ConnectionClosed(DisconnectCause cause);
  ViewId NextViewId();
  ViewId InstantiateView(const std::string& templateName, Vec3 position, Quat rotation,
                         int32_t group, ValueList data, bool roomOwned);
  template <class F>
  void Raise(F&& call);
  void RunDeferred();
  /// Moves to the server a join random was sent to; false when it cannot even be tried.
  bool FollowRedirect(const Redirect& redirect);

  RoomClientSettings settings_;
  std::unique_ptr<Transport> transport_;
  PeerId server_ = 0;
  ClientStatus status_ = ClientStatus::kDisconnected;
  ClientStatus statusBeforeJoin_ = ClientStatus::kConnectedToMaster;
  DisconnectReason serverReason_ = DisconnectReason::kNone;
  int ignoreJoinReplies_ = 0;  // replies to joins that were left before they came
  uint64_t connection_ = 0;    // bumped whenever the connection changes
  // A join random the server sent elsewhere: connecting there (redirecting_), then asking for
  // redirectRoom_ with the hello. A chain of redirects stops after kMaxRedirects.
  static constexpr int kMaxRedirects = 2;
  bool redirecting_ = false;
  int redirects_ = 0;
  std::string redirectRoom_;
  // A create room placed on another server: the room's size to ask for there with the hello.
  std::optional<uint8_t> redirectCreate_;
  std::optional<uint8_t> lastCreate_;  // the size of the last create room; none after a join

  uint32_t roomId_ = 0;
  RoomInfo room_;
  std::vector<Player> players_;
  int32_t localActor_ = 0;
  int32_t masterActor_ = 0;
  std::map<uint32_t, LocalView> views_;    // by view index
  std::vector<uint32_t> slotGenerations_;  // of the local actor's block
  uint32_t nextSlot_ = 0;

  ViewSpawner spawner_;
  ViewDespawner despawner_;
  std::map<int, RoomCallbacks> callbacks_;
  int nextCallbacksId_ = 1;
  std::vector<std::function<void()>> deferred_;
  std::function<void(const uint8_t*, size_t)> chatSink_;
  StateBatch outgoing_;  // stream frames waiting for the next send, ascending by view index
  Bytes batchBytes_;
  uint64_t bytesInBefore_ = 0;
  uint64_t bytesOutBefore_ = 0;
};

}  // namespace net

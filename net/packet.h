#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "net/value.h"
#include "net/view_id.h"

namespace net {

/// Bumped whenever the wire format changes; a server refuses another protocol version.
constexpr uint32_t kProtocolVersion = 1;

/// Where a named message goes. kAll runs at once on the sender and goes through the server to
/// every other client; kAllViaServer goes to the server, which delivers it to every client,
/// the sender included, in the server's order.
enum class MessageTarget : uint8_t { kAll = 0, kAllViaServer = 1 };

/// Why the server closed a connection; sent as the disconnect's data.
enum class DisconnectReason : uint32_t {
  kNone = 0,
  kClientLeft = 1,
  kProtocolVersion = 2,   // another wire format
  kHandshakeMissing = 3,  // spoke before saying hello
  kRateLimit = 4,         // too many messages or bytes per second
  kServerShutdown = 5,
  kTimeout = 6,  // no answer from the other side (set locally, never sent)
};
const char* DisconnectReasonName(DisconnectReason reason);

/// A replicated object as the room knows it.
struct ViewRecord {
  ViewId id;
  std::string templateName;
  Vec3 position;
  Quat rotation;
  int32_t group = 0;
  ValueList data;          // instantiation data, readable before the object starts
  bool roomOwned = false;  // belongs to the room; the master acts for it while owner is 0
  int32_t owner = 0;       // actor; 0 for a room object nobody has taken
  bool hasState = false;
  ValueList state;  // the latest stream frame, for late joiners
};

// Client to server.
struct Hello {
  uint32_t protocolVersion = kProtocolVersion;
  std::string gameVersion;  // clients of different versions never share a room
};
struct JoinLobbyRequest {};
struct JoinRandomRequest {};
struct CreateRoomRequest {
  uint8_t maxPlayers = 4;
};
struct SetRoomOpenRequest {
  bool isOpen = true;
};
struct LeaveRoomRequest {};
struct InstantiateRequest {
  ViewRecord view;  // owner, hasState and state are ignored
};
struct DestroyRequest {
  ViewId viewId;
};
struct OwnershipRequest {
  ViewId viewId;
};

// Server to client.
struct Welcome {};
struct LobbyJoined {};
struct RoomJoined {
  uint32_t roomId = 0;  // server-wide serial; stream frames carry it
  std::string name;
  uint8_t maxPlayers = 0;
  bool isOpen = true;
  int32_t localActor = 0;
  int32_t masterActor = 0;
  std::vector<int32_t> actors;  // ascending, the local actor included
  std::vector<ViewRecord> views;
};
struct JoinRandomFailed {};
struct CreateRoomFailed {
  std::string reason;
};
struct PlayerEntered {
  int32_t actor = 0;
};
struct PlayerLeft {
  int32_t actor = 0;
  int32_t masterActor = 0;  // the master after the leave
};
struct RoomOpenChanged {
  bool isOpen = true;
};
struct ViewCreated {
  ViewRecord view;
};
struct ViewDestroyed {
  ViewId viewId;
};
struct OwnershipChanged {
  ViewId viewId;
  int32_t owner = 0;
};

// Both ways; the server stamps `sender` with the actor of the connection it came from.
struct NamedMessage {
  ViewId viewId;
  std::string name;
  MessageTarget target = MessageTarget::kAll;
  ValueList args;
  int32_t sender = 0;
};
struct StateFrame {
  ViewId viewId;
  ValueList values;
  int32_t sender = 0;
  uint32_t roomId = 0;  // set by the server
};

/// Every packet of the room protocol; the wire type code is the alternative's index.
using Packet =
    std::variant<Hello, JoinLobbyRequest, JoinRandomRequest, CreateRoomRequest, SetRoomOpenRequest,
                 LeaveRoomRequest, InstantiateRequest, DestroyRequest, OwnershipRequest, Welcome,
                 LobbyJoined, RoomJoined, JoinRandomFailed, CreateRoomFailed, PlayerEntered,
                 PlayerLeft, RoomOpenChanged, ViewCreated, ViewDestroyed, OwnershipChanged,
                 NamedMessage, StateFrame>;

const char* PacketName(const Packet& packet);

}  // namespace net

#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "net/value.h"
#include "net/view_id.h"

namespace net {

/// Bumped whenever the wire format changes; a server refuses another protocol version.
constexpr uint32_t kProtocolVersion = 4;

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
  bool operator==(const ViewRecord&) const = default;
};

// Client to server.
struct Hello {
  uint32_t protocolVersion = kProtocolVersion;
  std::string gameVersion;  // clients of different versions never share a room
  bool operator==(const Hello&) const = default;
};
struct JoinLobbyRequest {
  bool operator==(const JoinLobbyRequest&) const = default;
};
struct JoinRandomRequest {
  bool operator==(const JoinRandomRequest&) const = default;
};
struct CreateRoomRequest {
  uint8_t maxPlayers = 4;
  bool placed = false;  // sent here by another server's placement: make the room here
  bool operator==(const CreateRoomRequest&) const = default;
};
struct SetRoomOpenRequest {
  bool isOpen = true;
  bool operator==(const SetRoomOpenRequest&) const = default;
};
struct LeaveRoomRequest {
  bool operator==(const LeaveRoomRequest&) const = default;
};
struct InstantiateRequest {
  ViewRecord view;  // owner, hasState and state are ignored
  bool operator==(const InstantiateRequest&) const = default;
};
struct DestroyRequest {
  ViewId viewId;
  bool operator==(const DestroyRequest&) const = default;
};
struct OwnershipRequest {
  ViewId viewId;
  bool operator==(const OwnershipRequest&) const = default;
};

/// Joins the named room of this server: the second half of a redirect. When the room is gone,
/// closed or full by now, the server answers as it would a join random here.
struct JoinRoomRequest {
  std::string name;
  bool operator==(const JoinRoomRequest&) const = default;
};

// Server to client.
struct Welcome {
  bool operator==(const Welcome&) const = default;
};
struct LobbyJoined {
  bool operator==(const LobbyJoined&) const = default;
};
struct RoomJoined {
  uint32_t roomId = 0;  // server-wide serial; stream frames carry it
  std::string name;
  uint8_t maxPlayers = 0;
  bool isOpen = true;
  int32_t localActor = 0;
  int32_t masterActor = 0;
  std::vector<int32_t> actors;  // ascending, the local actor included
  std::vector<ViewRecord> views;
  bool operator==(const RoomJoined&) const = default;
};
struct JoinRandomFailed {
  bool operator==(const JoinRandomFailed&) const = default;
};
struct CreateRoomFailed {
  std::string reason;
  bool operator==(const CreateRoomFailed&) const = default;
};
struct PlayerEntered {
  int32_t actor = 0;
  bool operator==(const PlayerEntered&) const = default;
};
struct PlayerLeft {
  int32_t actor = 0;
  int32_t masterActor = 0;  // the master after the leave
  bool operator==(const PlayerLeft&) const = default;
};
struct RoomOpenChanged {
  bool isOpen = true;
  bool operator==(const RoomOpenChanged&) const = default;
};
struct ViewCreated {
  ViewRecord view;
  bool operator==(const ViewCreated&) const = default;
};
struct ViewDestroyed {
  ViewId viewId;
  bool operator==(const ViewDestroyed&) const = default;
};
struct OwnershipChanged {
  ViewId viewId;
  int32_t owner = 0;
  bool operator==(const OwnershipChanged&) const = default;
};

/// The answer to a join random when the open room is on another server of the service: connect
/// there, say hello and ask for `roomName` with a JoinRoomRequest. With no room name it answers
/// a create room: the new room goes on that server, which holds fewer players; connect there and
/// ask again with `placed` set.
struct Redirect {
  std::string host;
  uint16_t port = 0;
  std::string roomName;
  bool operator==(const Redirect&) const = default;
};

// Both ways; the server stamps `sender` with the actor of the connection it came from.
struct NamedMessage {
  ViewId viewId;
  std::string name;
  MessageTarget target = MessageTarget::kAll;
  ValueList args;
  int32_t sender = 0;
  bool operator==(const NamedMessage&) const = default;
};
struct StateFrame {
  ViewId viewId;
  ValueList values;
  int32_t sender = 0;
  uint32_t roomId = 0;  // set by the server
  bool operator==(const StateFrame&) const = default;
};

/// One view's stream frame inside a batch; `sender` is 0 from a client and the owner's actor from
/// the server.
struct BatchedFrame {
  ViewId viewId;
  int32_t sender = 0;
  ValueList values;
  bool operator==(const BatchedFrame&) const = default;
};

/// Every stream frame a client sends in one send tick, and every frame the server passes on to a
/// client in one of its ticks: one datagram instead of one per view. Each frame is checked and
/// stored on its own, as a lone StateFrame would be. On the wire the frames are the rest of the
/// packet's list, four items each, and the view indices after the first are differences from
/// the one before: a lone frame costs what a StateFrame does, and each neighbouring view after
/// it a byte of index, a generation and a sender beyond its values.
struct StateBatch {
  uint32_t roomId = 0;  // set by the server
  std::vector<BatchedFrame> frames;
  bool operator==(const StateBatch&) const = default;
};

/// Every packet of the room protocol; the wire type code is the alternative's index.
using Packet =
    std::variant<Hello, JoinLobbyRequest, JoinRandomRequest, CreateRoomRequest, SetRoomOpenRequest,
                 LeaveRoomRequest, InstantiateRequest, DestroyRequest, OwnershipRequest, Welcome,
                 LobbyJoined, RoomJoined, JoinRandomFailed, CreateRoomFailed, PlayerEntered,
                 PlayerLeft, RoomOpenChanged, ViewCreated, ViewDestroyed, OwnershipChanged,
                 NamedMessage, StateFrame, JoinRoomRequest, Redirect, StateBatch>;

const char* PacketName(const Packet& packet);

}  // namespace net

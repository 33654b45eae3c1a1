/*
 * Maps disconnect reasons and packets to string literals, which callers need not free.
 */
#include "net/packet.h"

namespace net {

// The switch has no default, so compilers can warn when a new reason lacks a case. A number
// outside the enum, such as 9, reaches the final "unknown".
const char* DisconnectReasonName(DisconnectReason reason) {
  switch (reason) {
    case DisconnectReason::kNone:
      return "none";
    case DisconnectReason::kClientLeft:
      return "client left";
    case DisconnectReason::kProtocolVersion:
      return "protocol version";
    case DisconnectReason::kHandshakeMissing:
      return "handshake missing";
    case DisconnectReason::kRateLimit:
      return "rate limit";
    case DisconnectReason::kServerShutdown:
      return "server shutdown";
    case DisconnectReason::kTimeout:
      return "timeout";
  }
  return "unknown";
}

const char* PacketName(const Packet& packet) {
  // Must follow the order of the alternatives in Packet, because the variant's index picks the
  // name: a StateFrame has index 21 and finds the entry at 21. A new packet type needs its name at
  // the same position here.
  static constexpr const char* kNames[] = {"Hello",
                                           "JoinLobbyRequest",
                                           "JoinRandomRequest",
                                           "CreateRoomRequest",
                                           "SetRoomOpenRequest",
                                           "LeaveRoomRequest",
                                           "InstantiateRequest",
                                           "DestroyRequest",
                                           "OwnershipRequest",
                                           "Welcome",
                                           "LobbyJoined",
                                           "RoomJoined",
                                           "JoinRandomFailed",
                                           "CreateRoomFailed",
                                           "PlayerEntered",
                                           "PlayerLeft",
                                           "RoomOpenChanged",
                                           "ViewCreated",
                                           "ViewDestroyed",
                                           "OwnershipChanged",
                                           "NamedMessage",
                                           "StateFrame",
                                           "JoinRoomRequest",
                                           "Redirect",
                                           "StateBatch"};
  // Compares only the counts: a forgotten name stops the build, but two swapped names still
  // compile.
  static_assert(std::size(kNames) == std::variant_size_v<Packet>);
  // The packet must hold a value; a variant left valueless by an exception has index variant_npos,
  // far beyond the table.
  return kNames[packet.index()];
}

}  // namespace net

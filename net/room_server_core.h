#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/chat_service.h"
#include "net/codec.h"
#include "net/rate_limiter.h"
#include "net/room_directory.h"
#include "net/room_server_config.h"
#include "net/transport.h"

namespace net {

/// Where the server's rules send their output: the real transport, or a counter in benchmarks.
class ServerOutput {
 public:
  virtual ~ServerOutput() = default;
  virtual void Send(PeerId peer, Channel channel, const Bytes& data) = 0;
  virtual void Disconnect(PeerId peer, DisconnectReason reason) = 0;
  /// One packet to several peers; a transport shares one copy of the bytes among them.
  virtual void SendToMany(const PeerId* peers, size_t count, Channel channel, const Bytes& data) {
    for (size_t i = 0; i < count; ++i) Send(peers[i], channel, data);
  }
};

struct RoomServerStats {
  size_t rooms = 0;
  size_t peers = 0;
  uint64_t bytesIn = 0;
  uint64_t bytesOut = 0;
  uint64_t datagramsIn = 0;  // the transport's, like the bytes
  uint64_t datagramsOut = 0;
  uint64_t forwardedMessages = 0;
  uint64_t forwardedFrames = 0;
  std::array<uint64_t, static_cast<size_t>(RejectReason::kCount)> rejected{};

  uint64_t Rejected(RejectReason reason) const { return rejected[static_cast<size_t>(reason)]; }
  uint64_t TotalRejected() const;
  /// "rooms 2, peers 5, in 12.3 KB, out 40.1 KB, rejected 3 (not-owner 2, malformed 1)".
  std::string StatusLine() const;
};

/// How a core reaches the other servers of the service. Called on the core's own thread; the
/// object outlives the core.
class DirectoryLink {
 public:
  virtual ~DirectoryLink() = default;
  /// An open room of `gameVersion` on another server, its free places counted down by one so
  /// that the next joiner is not sent to a room already promised away.
  virtual std::optional<DirectoryRoom> TakeRemoteRoom(const std::string& gameVersion) = 0;
  /// False while a directory is set but cannot be reached: a new room would be invisible to the
  /// other servers, so none is made.
  virtual bool CanCreateRooms() const = 0;
  /// Where a new room should go: another server that holds clearly fewer players than this one
  /// (its load counted up by one, so a burst of new rooms spreads), or nothing for here.
  virtual std::optional<DirectoryServer> PlaceNewRoom() { return std::nullopt; }
};

/// The room service's rules, without sockets or threads: rooms, actors, views, forwarding and
/// every check on what a client may do. Time comes in as seconds on a monotonic clock.
class RoomServerCore {
 public:
  /// Room ids are `roomIdBase`, `roomIdBase + roomIdStride`, ...: the cores of one server's
  /// workers then never share an id.
  RoomServerCore(RoomServerConfig config, ServerOutput& output, uint32_t roomIdBase = 1,
                 uint32_t roomIdStride = 1);

  void OnConnected(PeerId peer, double now);
  void OnDisconnected(PeerId peer, double now);
  void OnReceived(PeerId peer, Channel channel, const uint8_t* data, size_t size, double now);

  /// Without a link (the default) the core is a service of its own.
  void SetDirectoryLink(DirectoryLink* link) { directory_ = link; }
  /// Changes whenever a room is made, removed, opened, closed, joined or left.
  uint64_t RoomsVersion() const { return roomsVersion_; }
  /// The open rooms with free places; the server fills in where they are.
  void CollectOpenRooms(std::vector<DirectoryRoom>& out) const;
  size_t PlayerCount() const;

  /// Counts of this core; bytes are the transport's and stay 0 here.
  const RoomServerStats& stats() const { return stats_; }
  size_t RoomCount() const { return rooms_.size(); }
  size_t PeerCount() const { return peers_.size(); }

  /// Once per server tick: delivers the room chat's pending lines.
  void Tick(double now);
  const ChatService& chat() const { return chat_; }

 private:
  struct OpenAttack {
    double time = 0.0;
    const AttackRule* rule = nullptr;
    std::vector<uint32_t> victimsHit;  // view indices
  };
  struct View {
    ViewRecord record;
    TemplateKind kind = TemplateKind::kPlayer;
    double lastTransfer = -1e9;
    std::deque<OpenAttack> attacks;
  };
  struct Room {
    uint32_t id = 0;
    std::string name;
    std::string gameVersion;
    uint8_t maxPlayers = 4;
    bool isOpen = true;
    int32_t nextActor = 1;
    int32_t master = 0;
    std::map<int32_t, PeerId> members;                      // by actor, ascending
    std::unordered_map<uint32_t, View> views;               // by view index
    std::unordered_map<uint32_t, uint32_t> lastGeneration;  // by view index, also of dead views
    // Accepted stream frames waiting for the room's next flush, one per view (a newer frame
    // replaces an older one), with each frame's encoded values size.
    std::vector<BatchedFrame> outgoing;
    std::vector<size_t> outgoingBytes;
    size_t outgoingCount = 0;  // frames in use; the rest keep their storage for the next ones
    double nextFlush = 0.0;
  };
  struct Peer {
    bool welcomed = false;
    bool closing = false;  // disconnected by the server; its packets are ignored
    std::string gameVersion;
    uint32_t roomId = 0;
    int32_t actor = 0;
    RateLimiter messages;
    RateLimiter bytes;
    RateLimiter frames;
  };

  void Reject(RejectReason reason) { ++stats_.rejected[static_cast<size_t>(reason)]; }
  void Kick(PeerId id, Peer& peer, DisconnectReason reason, const std::string& why);
  void SendTo(PeerId peer, const Packet& packet, Channel channel = Channel::kReliable);
  /// Sends one encoding to every member but `except` (0: to all).
  void Broadcast(Room& room, const Bytes& bytes, PeerId except, Channel channel);
  void Broadcast(Room& room, const Packet& packet, PeerId except);

  void HandleHello(PeerId id, Peer& peer, const Hello& hello);
  /// A join random that finds no room here may send the client to another server, unless it
  /// came here by such a redirect.
  void HandleJoinRandom(PeerId id, Peer& peer, bool mayRedirect = true);
  void HandleJoinRoom(PeerId id, Peer& peer, const JoinRoomRequest& request);
  void HandleCreate(PeerId id, Peer& peer, const CreateRoomRequest& request);
  void JoinRoom(PeerId id, Peer& peer, Room& room);
  void LeaveRoom(PeerId id, Peer& peer);
  void HandleSetOpen(PeerId id, Peer& peer, Room& room, const SetRoomOpenRequest& request);
  void HandleInstantiate(PeerId id, Peer& peer, Room& room, InstantiateRequest& request);
  void HandleDestroy(PeerId id, Peer& peer, Room& room, const DestroyRequest& request);
  void HandleOwnership(Peer& peer, Room& room, const OwnershipRequest& request, double now);
  void HandleMessage(PeerId id, Peer& peer, Room& room, NamedMessage& message, double now);
  void HandleState(PeerId id, Peer& peer, Room& room, StateFrame& frame, double now);
  void HandleBatch(PeerId id, Peer& peer, Room& room, StateBatch& batch, double now);
  /// The checks of one stream frame, alone or in a batch; an accepted frame becomes the view's
  /// stored state and waits for the room's next flush. False when refused (counted) or when
  /// the peer was disconnected for its rate.
  bool AcceptFrame(PeerId id, Peer& peer, Room& room, ViewId viewId, ValueList& values, double now);
  /// Sends each member the frames waiting in its room that it did not send itself.
  void FlushStreams(double now);
  void FlushRoom(Room& room);
  void HandleChat(PeerId id, Peer& peer, const uint8_t* data, size_t size, double now);
  bool DamageAllowed(const Peer& peer, Room& room, const View& victim, const NamedMessage& message,
                     double now);

  Room* FindRoom(uint32_t id);
  View* FindView(Room& room, ViewId id);
  int32_t Controller(const Room& room, const View& view) const;
  Vec3 PositionOf(const View& view) const;
  bool StringsFit(const ValueList& values) const;
  std::string NewRoomName();

  RoomServerConfig config_;
  ServerOutput& output_;
  std::unordered_map<PeerId, Peer> peers_;
  std::map<uint32_t, Room> rooms_;  // by id: creation order for join random
  uint32_t nextRoomId_ = 1;
  uint32_t roomIdStride_ = 1;
  std::vector<PeerId> recipients_;  // reused list of a broadcast's peers
  std::mt19937 nameRng_;
  RoomServerStats stats_;
  Bytes scratch_;                                 // reused encoding buffer of the forwarding path
  PacketDecoder decoder_;                         // reused decoding storage of the same path
  std::vector<const BatchedFrame*> batchFrames_;  // reused list of one member's frames
  Bytes sizeScratch_;                             // reused buffer for a frame's encoded size
  DirectoryLink* directory_ = nullptr;
  uint64_t roomsVersion_ = 0;
  ChatService chat_;
};

}  // namespace net

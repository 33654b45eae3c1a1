/*
 * Keeps a set of peers and rooms and decides what a client packet may do. OnReceived charges the
 * rate limits, decodes, insists on a hello and passes the packet to a handler, which checks the
 * sender's rights, changes the room and sends the news at once through the output. Stream frames
 * take another path: AcceptFrame parks them in the room and Tick sends them in batches. Peers and
 * rooms refer to each other by id, and JoinRoom and LeaveRoom keep both ends in step. The encode
 * buffer and recipient list are shared between sends, so calls must not overlap.
 */
#include "net/room_server_core.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "net/net_log.h"

namespace net {

namespace {

constexpr const char* kLog = "RoomServer";

// Steps are 1024, with one decimal from KB up: 1536 gives "1.5 KB". MB is the largest unit, so 3
// GB shows as "3072.0 MB".
std::string FormatBytes(uint64_t bytes) {
  char buf[32];
  if (bytes < 1024) {
    std::snprintf(buf, sizeof(buf), "%llu B", static_cast<unsigned long long>(bytes));
  } else if (bytes < 1024ull * 1024ull) {
    std::snprintf(buf, sizeof(buf), "%.1f KB", bytes / 1024.0);
  } else {
    std::snprintf(buf, sizeof(buf), "%.1f MB", bytes / (1024.0 * 1024.0));
  }
  return buf;
}

float Distance(Vec3 a, Vec3 b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

uint64_t RoomServerStats::TotalRejected() const {
  uint64_t total = 0;
  for (uint64_t n : rejected) total += n;
  return total;
}

// Only reasons that occurred are listed, in enum order, since the index into `rejected` is the
// reason itself: "rejected 3 (not-owner 2, too-large 1)".
std::string RoomServerStats::StatusLine() const {
  std::string line = "rooms " + std::to_string(rooms) + ", peers " + std::to_string(peers) +
                     ", in " + FormatBytes(bytesIn) + ", out " + FormatBytes(bytesOut) +
                     ", rejected " + std::to_string(TotalRejected());
  std::string reasons;
  for (size_t i = 0; i < rejected.size(); ++i) {
    if (rejected[i] == 0) continue;
    if (!reasons.empty()) reasons += ", ";
    reasons += RejectReasonName(static_cast<RejectReason>(i));
    reasons += " " + std::to_string(rejected[i]);
  }
  if (!reasons.empty()) line += " (" + reasons + ")";
  return line;
}

// Room id 0 means "in no room", so ids start at 1 or higher, and a stride of at least 1 keeps them
// from repeating. Cores with different bases and a common stride stay apart: base 1, stride 4
// gives 1, 5, 9, while base 2 gives 2, 6, 10.
RoomServerCore::RoomServerCore(RoomServerConfig config, ServerOutput& output, uint32_t roomIdBase,
                               uint32_t roomIdStride)
    : config_(std::move(config)),
      output_(output),
      nextRoomId_(std::max<uint32_t>(roomIdBase, 1)),
      roomIdStride_(std::max<uint32_t>(roomIdStride, 1)),
      nameRng_(std::random_device{}()),
      chat_(ChatConfig{}, output) {}

void RoomServerCore::Tick(double now) {
  chat_.Flush();
  FlushStreams(now);
}

// Chat packets branch off before the room decoder runs, so the hello and size checks are made here
// again. Outside a room the chat gets an empty room name.
void RoomServerCore::HandleChat(PeerId id, Peer& peer, const uint8_t* data, size_t size,
                                double now) {
  if (!peer.welcomed) {
    Reject(RejectReason::kNoHandshake);
    Kick(id, peer, DisconnectReason::kHandshakeMissing, "spoke before its hello");
    return;
  }
  if (size > config_.maxPacketBytes) return Reject(RejectReason::kTooLarge);
  const Room* room = FindRoom(peer.roomId);
  chat_.OnPacket(id, room ? std::string_view(room->name) : std::string_view(), data, size, now);
}

// A new peer is not welcomed and is in no room. An id that is used again gets a fresh entry with
// new limiters instead of the old peer's state.
void RoomServerCore::OnConnected(PeerId id, double /*now*/) {
  Peer peer{false,
            false,
            {},
            0,
            0,
            RateLimiter(config_.messagesPerSecond, config_.messageBurst),
            RateLimiter(config_.bytesPerSecond, config_.byteBurst),
            RateLimiter(config_.framesPerSecond, config_.frameBurst)};
  peers_.insert_or_assign(id, std::move(peer));
  stats_.peers = peers_.size();
}

// Also runs for a peer that was kicked earlier. LeaveRoom then finds room id 0 and does nothing,
// so the room hears of the departure once.
void RoomServerCore::OnDisconnected(PeerId id, double /*now*/) {
  auto it = peers_.find(id);
  if (it == peers_.end()) return;
  LeaveRoom(id, it->second);
  chat_.OnDisconnected(id);
  peers_.erase(it);
  stats_.peers = peers_.size();
}

// The log line comes first because LeaveRoom clears the actor number. The entry stays in `peers_`
// until OnDisconnected, so the caller's `peer` reference remains valid, and `closing` makes
// OnReceived drop whatever still arrives.
void RoomServerCore::Kick(PeerId id, Peer& peer, DisconnectReason reason, const std::string& why) {
  NetLog::Warning(kLog, "peer " + std::to_string(id) +
                            (peer.actor ? " (actor " + std::to_string(peer.actor) + ")" : "") +
                            " disconnected: " + why);
  LeaveRoom(id, peer);
  peer.closing = true;
  output_.Disconnect(id, reason);
}

void RoomServerCore::SendTo(PeerId peer, const Packet& packet, Channel channel) {
  EncodePacket(packet, scratch_);
  output_.Send(peer, channel, scratch_);
}

// `except` is a peer id, not an actor number. Callers pass 0 to leave nobody out, which relies on
// no member having peer id 0. `bytes` may be `scratch_` itself, so nothing here may encode into
// it.
void RoomServerCore::Broadcast(Room& room, const Bytes& bytes, PeerId except, Channel channel) {
  recipients_.clear();
  for (const auto& [actor, member] : room.members) {
    if (member != except) recipients_.push_back(member);
  }
  if (!recipients_.empty()) {
    output_.SendToMany(recipients_.data(), recipients_.size(), channel, bytes);
  }
}

void RoomServerCore::Broadcast(Room& room, const Packet& packet, PeerId except) {
  EncodePacket(packet, scratch_);
  Broadcast(room, scratch_, except, Channel::kReliable);
}

// Null for room id 0, which is how OnReceived learns that a peer is in no room.
RoomServerCore::Room* RoomServerCore::FindRoom(uint32_t id) {
  auto it = rooms_.find(id);
  return it == rooms_.end() ? nullptr : &it->second;
}

// The generation must match as well as the index. An index can be used again after a destroy, and
// a late packet for the old view must not touch the new one.
RoomServerCore::View* RoomServerCore::FindView(Room& room, ViewId id) {
  auto it = room.views.find(id.index);
  if (it == room.views.end() || it->second.record.id.generation != id.generation) return nullptr;
  return &it->second;
}

// A view with owner 0 is run by whoever is master now, so control moves with the master without
// any change to the view.
int32_t RoomServerCore::Controller(const Room& room, const View& view) const {
  return view.record.owner != 0 ? view.record.owner : room.master;
}

// Prefers the position in the latest stream frame, as a vector or a pose. Until a frame has come,
// or when the configured slot holds something else, the position from the instantiation is used.
Vec3 RoomServerCore::PositionOf(const View& view) const {
  const size_t i = config_.damage.positionStateIndex;
  if (view.record.hasState && i < view.record.state.size()) {
    const Value& v = view.record.state[i];
    if (v.Is(ValueKind::kVector3)) return v.AsVector3();
    if (const Pose* pose = v.PoseIf()) return pose->position;
  }
  return view.record.position;
}

// Arrays are searched to any depth, so the limit holds for nested strings too.
bool RoomServerCore::StringsFit(const ValueList& values) const {
  for (const Value& v : values) {
    if (v.Is(ValueKind::kString) && v.AsString().size() > config_.maxStringBytes) return false;
    if (v.Is(ValueKind::kArray) && !StringsFit(v.AsArray())) return false;
  }
  return true;
}

std::string RoomServerCore::NewRoomName() {
  // Lower-case letters, digits and '-' only, so the name is safe as a chat channel name.
  static constexpr char kAlphabet[] = "abcdefghijkmnpqrstuvwxyz23456789";
  // The distribution includes both ends, and sizeof counts the closing zero: 32 characters give
  // sizeof 33 and a last index of 31.
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof(kAlphabet)) - 2);
  // Uses the id the next room will get, so HandleCreate must call this before it advances
  // `nextRoomId_`. The id keeps names distinct within this core even if the random parts agree.
  std::string name = "room-" + std::to_string(nextRoomId_) + "-";
  for (int i = 0; i < 6; ++i) name += kAlphabet[pick(nameRng_)];
  return name;
}

void RoomServerCore::OnReceived(PeerId id, Channel /*channel*/, const uint8_t* data, size_t size,
                                double now) {
  auto pit = peers_.find(id);
  if (pit == peers_.end()) return;
  Peer& peer = pit->second;
  if (peer.closing) return;
  // Both limits are charged before any decoding, so a flood costs little work, and chat, malformed
  // and refused packets count against them too.
  if (!peer.messages.Take(1.0, now)) {
    Reject(RejectReason::kRateLimited);
    Kick(id, peer, DisconnectReason::kRateLimit, "over the message rate limit");
    return;
  }
  if (!peer.bytes.Take(static_cast<double>(size), now)) {
    Reject(RejectReason::kRateLimited);
    Kick(id, peer, DisconnectReason::kRateLimit, "over the byte rate limit");
    return;
  }
  if (IsChatPacket(data, size)) return HandleChat(id, peer, data, size, now);
  DecodeLimits limits;
  limits.maxBytes = config_.maxPacketBytes;
  DecodeResult& decoded = decoder_.Decode(data, size, limits);
  if (!decoded.ok()) {
    // A packet that does not decode is counted and dropped, but the peer stays connected.
    Reject(decoded.error == DecodeError::kTooLarge ? RejectReason::kTooLarge
                                                   : RejectReason::kMalformed);
    return;
  }
  Packet& packet = decoded.packet;
  // The limit for single messages and frames applies to the whole packet, headers included. A
  // StateBatch is exempt because it carries many frames, and AcceptFrame measures each one it
  // takes.
  const bool streamOrMessage =
      std::holds_alternative<NamedMessage>(packet) || std::holds_alternative<StateFrame>(packet);
  if (streamOrMessage && size > config_.maxMessageBytes) return Reject(RejectReason::kTooLarge);

  // Until the hello is accepted nothing else is served. A second hello falls through to the
  // kUnexpectedPacket case further down.
  if (!peer.welcomed) {
    if (auto* hello = std::get_if<Hello>(&packet)) return HandleHello(id, peer, *hello);
    Reject(RejectReason::kNoHandshake);
    Kick(id, peer, DisconnectReason::kHandshakeMissing, "spoke before its hello");
    return;
  }

  Room* room = FindRoom(peer.roomId);
  if (std::holds_alternative<JoinLobbyRequest>(packet)) {
    if (room) return Reject(RejectReason::kUnexpectedPacket);
    SendTo(id, LobbyJoined{});
    return;
  }
  if (std::holds_alternative<JoinRandomRequest>(packet)) {
    if (room) return Reject(RejectReason::kUnexpectedPacket);
    return HandleJoinRandom(id, peer);
  }
  if (auto* join = std::get_if<JoinRoomRequest>(&packet)) {
    if (room) return Reject(RejectReason::kUnexpectedPacket);
    if (join->name.size() > config_.maxStringBytes) return Reject(RejectReason::kTooLarge);
    return HandleJoinRoom(id, peer, *join);
  }
  if (auto* create = std::get_if<CreateRoomRequest>(&packet)) {
    if (room) return Reject(RejectReason::kUnexpectedPacket);
    return HandleCreate(id, peer, *create);
  }
  if (std::holds_alternative<LeaveRoomRequest>(packet)) {
    return LeaveRoom(id, peer);  // harmless outside a room
  }

  // The type is tested before the room, so a packet no client should send counts as unexpected
  // even from a peer outside a room, and kNotInRoom is left for real room packets.
  const bool roomPacket = std::holds_alternative<SetRoomOpenRequest>(packet) ||
                          std::holds_alternative<InstantiateRequest>(packet) ||
                          std::holds_alternative<DestroyRequest>(packet) ||
                          std::holds_alternative<OwnershipRequest>(packet) ||
                          std::holds_alternative<NamedMessage>(packet) ||
                          std::holds_alternative<StateFrame>(packet) ||
                          std::holds_alternative<StateBatch>(packet);
  if (!roomPacket) return Reject(RejectReason::kUnexpectedPacket);
  if (!room) return Reject(RejectReason::kNotInRoom);

  if (auto* p = std::get_if<SetRoomOpenRequest>(&packet)) return HandleSetOpen(id, peer, *room, *p);
  if (auto* p = std::get_if<InstantiateRequest>(&packet)) {
    return HandleInstantiate(id, peer, *room, *p);
  }
  if (auto* p = std::get_if<DestroyRequest>(&packet)) return HandleDestroy(id, peer, *room, *p);
  if (auto* p = std::get_if<OwnershipRequest>(&packet))
    return HandleOwnership(peer, *room, *p, now);
  if (auto* p = std::get_if<NamedMessage>(&packet)) return HandleMessage(id, peer, *room, *p, now);
  if (auto* p = std::get_if<StateFrame>(&packet)) return HandleState(id, peer, *room, *p, now);
  if (auto* p = std::get_if<StateBatch>(&packet)) return HandleBatch(id, peer, *room, *p, now);
}

// `welcomed` is set only after both checks pass. A wrong protocol version ends the connection
// without adding to the reject counters, while an overlong game version is counted.
void RoomServerCore::HandleHello(PeerId id, Peer& peer, const Hello& hello) {
  if (hello.protocolVersion != kProtocolVersion) {
    Kick(id, peer, DisconnectReason::kProtocolVersion,
         "protocol " + std::to_string(hello.protocolVersion) + ", this server speaks " +
             std::to_string(kProtocolVersion));
    return;
  }
  if (hello.gameVersion.size() > config_.maxStringBytes) {
    Reject(RejectReason::kTooLarge);
    Kick(id, peer, DisconnectReason::kHandshakeMissing, "game version string too long");
    return;
  }
  peer.welcomed = true;
  peer.gameVersion = hello.gameVersion;
  SendTo(id, Welcome{});
}

// Takes the first open room here with the same game version and a free place, and asks the
// directory only when there is none. A redirect changes nothing on this side: the peer stays
// connected and in no room. With `mayRedirect` false the answer is a local room or a failure,
// which stops a client from being passed round between servers.
void RoomServerCore::HandleJoinRandom(PeerId id, Peer& peer, bool mayRedirect) {
  for (auto& [roomId, room] : rooms_) {
    if (room.gameVersion != peer.gameVersion || !room.isOpen ||
        room.members.size() >= room.maxPlayers) {
      continue;
    }
    JoinRoom(id, peer, room);
    return;
  }
  if (mayRedirect && directory_) {
    if (std::optional<DirectoryRoom> remote = directory_->TakeRemoteRoom(peer.gameVersion)) {
      SendTo(id, Redirect{remote->host, remote->port, remote->name});
      return;
    }
  }
  SendTo(id, JoinRandomFailed{});
}

void RoomServerCore::HandleJoinRoom(PeerId id, Peer& peer, const JoinRoomRequest& request) {
  for (auto& [roomId, room] : rooms_) {
    // The name contains the room's id, so at most one room here matches, and a match that cannot
    // take the peer ends the search.
    if (room.name != request.name) continue;
    if (room.gameVersion == peer.gameVersion && room.isOpen &&
        room.members.size() < room.maxPlayers) {
      JoinRoom(id, peer, room);
      return;
    }
    break;
  }
  // Gone, closed or full since the directory last heard of it: any open room here will do, and
  // the client is not sent on again.
  HandleJoinRandom(id, peer, false);
}

// What this reports changes only where `roomsVersion_` is raised: create, join, leave and open or
// close.
void RoomServerCore::CollectOpenRooms(std::vector<DirectoryRoom>& out) const {
  out.clear();
  for (const auto& [roomId, room] : rooms_) {
    if (!room.isOpen || room.members.size() >= room.maxPlayers) continue;
    DirectoryRoom entry;
    entry.name = room.name;
    entry.gameVersion = room.gameVersion;
    // Full rooms were skipped above, so this is at least 1, and the player cap is itself a
    // uint8_t, so the cast loses nothing: 16 places with 5 members gives 11.
    entry.freePlaces = static_cast<uint8_t>(room.maxPlayers - room.members.size());
    out.push_back(std::move(entry));
  }
}

// Counts room members only; connected peers that are in no room are left out.
size_t RoomServerCore::PlayerCount() const {
  size_t players = 0;
  for (const auto& [roomId, room] : rooms_) players += room.members.size();
  return players;
}

// The order matters: first whether rooms may be made at all, then whether another server should
// take this one, and only then is a room made here. Without a directory both questions are
// skipped.
void RoomServerCore::HandleCreate(PeerId id, Peer& peer, const CreateRoomRequest& request) {
  if (directory_ && !directory_->CanCreateRooms()) {
    SendTo(id, CreateRoomFailed{"the room directory cannot be reached, so no new room is made; "
                                "try again in a moment"});
    return;
  }
  // A client placed here by another server makes its room here, so nothing bounces.
  if (directory_ && !request.placed) {
    if (std::optional<DirectoryServer> there = directory_->PlaceNewRoom()) {
      SendTo(id, Redirect{there->host, there->port, ""});
      return;
    }
  }
  ++roomsVersion_;
  Room room;
  room.id = nextRoomId_;
  room.name = NewRoomName();
  nextRoomId_ += roomIdStride_;
  room.gameVersion = peer.gameVersion;
  // With a cap of 16, requests for 0 or 20 both give 16, and a request for 4 gives 4.
  room.maxPlayers = request.maxPlayers == 0 || request.maxPlayers > config_.maxPlayersCap
                        ? config_.maxPlayersCap
                        : request.maxPlayers;
  auto [it, inserted] = rooms_.emplace(room.id, std::move(room));
  stats_.rooms = rooms_.size();
  // `room` has been moved from, so the map's copy is used. The creator joins an empty room and so
  // becomes its master.
  JoinRoom(id, peer, it->second);
}

// The caller must have checked that the peer is in no room and that this one has a free place.
void RoomServerCore::JoinRoom(PeerId id, Peer& peer, Room& room) {
  ++roomsVersion_;
  // Numbers only go up within a room, so a newcomer never inherits a leaver's actor number or the
  // view ids tied to it.
  const int32_t actor = room.nextActor++;
  room.members[actor] = id;
  if (room.master == 0) room.master = actor;
  peer.roomId = room.id;
  peer.actor = actor;

  RoomJoined joined;
  joined.roomId = room.id;
  joined.name = room.name;
  joined.maxPlayers = room.maxPlayers;
  joined.isOpen = room.isOpen;
  joined.localActor = actor;
  joined.masterActor = room.master;
  // The newcomer was added above, so the list includes its own number. The view records carry
  // their latest stream state, so it sees the room as it stands without waiting for new frames.
  for (const auto& [a, member] : room.members) joined.actors.push_back(a);
  joined.views.reserve(room.views.size());
  for (const auto& [index, view] : room.views) joined.views.push_back(view.record);
  std::sort(joined.views.begin(), joined.views.end(),
            [](const ViewRecord& a, const ViewRecord& b) { return a.id.index < b.id.index; });
  SendTo(id, joined);
  Broadcast(room, PlayerEntered{actor}, id);
}

void RoomServerCore::LeaveRoom(PeerId id, Peer& peer) {
  Room* room = FindRoom(peer.roomId);
  const int32_t actor = peer.actor;
  // Cleared before anything else, so a second call finds no room and returns.
  peer.roomId = 0;
  peer.actor = 0;
  if (!room) return;
  chat_.OnLeftRoom(id);
  ++roomsVersion_;
  room->members.erase(actor);
  // The last one out takes the room and its views along, and `room` must not be used after the
  // erase. Callers that still hold a reference to the room must check `peer.roomId` first.
  if (room->members.empty()) {
    rooms_.erase(room->id);
    stats_.rooms = rooms_.size();
    return;
  }
  // The leaver is already erased, so the new master is someone who stays. It is chosen before the
  // messages below because PlayerLeft carries it.
  if (room->master == actor) room->master = room->members.begin()->first;
  // The leaver's own objects go with it; the room's objects it held go back to the room.
  std::vector<uint32_t> gone;
  for (auto& [index, view] : room->views) {
    if (!view.record.roomOwned && view.record.owner == actor) {
      // Only noted here; erasing inside the loop would break its iterator.
      gone.push_back(index);
    } else if (view.record.roomOwned && view.record.owner == actor) {
      view.record.owner = 0;
      Broadcast(*room, OwnershipChanged{view.record.id, 0}, id);
    }
  }
  std::sort(gone.begin(), gone.end());
  for (uint32_t index : gone) {
    // Copied before the erase, because the message needs the id after the view is gone.
    const ViewId viewId = room->views[index].record.id;
    room->views.erase(index);
    Broadcast(*room, ViewDestroyed{viewId}, id);
  }
  // Sent last, so members see the leaver's views go before the leaver does.
  Broadcast(*room, PlayerLeft{actor, room->master}, id);
}

void RoomServerCore::HandleSetOpen(PeerId id, Peer& /*peer*/, Room& room,
                                   const SetRoomOpenRequest& request) {
  // Asking for the present state changes nothing and is not announced.
  if (room.isOpen == request.isOpen) return;
  ++roomsVersion_;
  room.isOpen = request.isOpen;
  Broadcast(room, RoomOpenChanged{room.isOpen}, id);
}

void RoomServerCore::HandleInstantiate(PeerId id, Peer& peer, Room& room,
                                       InstantiateRequest& request) {
  ViewRecord& v = request.view;
  if (v.templateName.size() > config_.maxStringBytes || !StringsFit(v.data) ||
      EncodedSize(v.data) > config_.maxInstantiationDataBytes) {
    return Reject(RejectReason::kTooLarge);
  }
  const TemplateRule* rule = config_.FindTemplate(v.templateName);
  if (!rule) return Reject(RejectReason::kTemplateNotAllowed);
  const bool wantsRoomObject = rule->kind == TemplateKind::kRoomObject;
  // The client's flag must agree with the configured kind, so a room object cannot be created as
  // an actor's own, nor the other way round.
  if (v.roomOwned != wantsRoomObject) return Reject(RejectReason::kTemplateNotAllowed);
  if (wantsRoomObject && peer.actor != room.master) return Reject(RejectReason::kNotMaster);
  // The index must belong to the sender, even for room objects, and be free. The generation must
  // exceed the last one used under that index: after 3 the next must be 4 or more, so an id never
  // names two different views.
  if (!v.id.IsValid() || v.id.CreatorActor() != peer.actor || room.views.count(v.id.index) ||
      v.id.generation <= room.lastGeneration[v.id.index]) {
    return Reject(RejectReason::kBadViewId);
  }
  if (rule->kind == TemplateKind::kPlayer) {
    for (const auto& [index, view] : room.views) {
      if (view.kind == TemplateKind::kPlayer && view.record.owner == peer.actor) {
        return Reject(RejectReason::kSecondPlayerView);
      }
    }
  }
  // Owner and state are set here whatever the request said: a room object starts unowned, under
  // the master's control, and state comes only from stream frames.
  v.owner = wantsRoomObject ? 0 : peer.actor;
  v.hasState = false;
  v.state.clear();
  room.lastGeneration[v.id.index] = v.id.generation;
  View view;
  view.record = v;
  view.kind = rule->kind;
  room.views[v.id.index] = std::move(view);
  // The room holds its own copy by now, so the request's record can be moved into the message. The
  // creator is left out of the broadcast.
  Broadcast(room, ViewCreated{std::move(v)}, id);
}

// The controller may destroy a view, so the master can remove unowned room objects.
// `lastGeneration` is kept, which prevents the same id from being created again.
void RoomServerCore::HandleDestroy(PeerId id, Peer& peer, Room& room,
                                   const DestroyRequest& request) {
  View* view = FindView(room, request.viewId);
  if (!view) return Reject(RejectReason::kUnknownView);
  if (Controller(room, *view) != peer.actor) return Reject(RejectReason::kNotOwner);
  room.views.erase(request.viewId.index);
  Broadcast(room, ViewDestroyed{request.viewId}, id);
}

// Only room objects change hands; an actor's own views stay with it until they are destroyed or it
// leaves. A request from the present owner returns early and does not restart the interval.
void RoomServerCore::HandleOwnership(Peer& peer, Room& room, const OwnershipRequest& request,
                                     double now) {
  View* view = FindView(room, request.viewId);
  if (!view) return Reject(RejectReason::kUnknownView);
  if (!view->record.roomOwned) return Reject(RejectReason::kOwnershipRefused);
  if (view->record.owner == peer.actor) return;
  // The interval belongs to the view, whoever asks. With 0.5 s, a transfer at 10.0 blocks a
  // request at 10.3 and lets one at 10.5 through.
  if (now - view->lastTransfer < config_.ownershipTransferIntervalSeconds) {
    return Reject(RejectReason::kOwnershipRateLimited);
  }
  view->lastTransfer = now;
  view->record.owner = peer.actor;
  // Nobody is left out: the requester learns from this message that it got the view.
  Broadcast(room, OwnershipChanged{view->record.id, peer.actor}, 0);
}

// Called when the sender does not control the victim's view. Every refusal is counted here, so the
// caller must not count it again, and a true result has already used up one hit of an attack.
bool RoomServerCore::DamageAllowed(const Peer& peer, Room& room, const View& victim,
                                   const NamedMessage& message, double now) {
  const DamageRule& rule = config_.damage;
  if (victim.kind != TemplateKind::kPlayer) {
    Reject(RejectReason::kNotOwner);
    return false;
  }
  // With the default positions 0 and 1 this asks for at least two arguments, both of them ints,
  // before they are read.
  if (message.args.size() <= std::max(rule.damageArg, rule.attackerArg) ||
      !message.args[rule.damageArg].Is(ValueKind::kInt) ||
      !message.args[rule.attackerArg].Is(ValueKind::kInt)) {
    Reject(RejectReason::kMalformed);
    return false;
  }
  const int32_t damage = message.args[rule.damageArg].AsInt();
  const int32_t attackerIndex = message.args[rule.attackerArg].AsInt();
  auto ait =
      attackerIndex >= 0 ? room.views.find(static_cast<uint32_t>(attackerIndex)) : room.views.end();
  // The named attacker must be a player view that the sender controls, and not the victim itself.
  // A negative index was turned into end() above and fails here.
  if (ait == room.views.end() || ait->second.kind != TemplateKind::kPlayer ||
      Controller(room, ait->second) != peer.actor || &ait->second == &victim) {
    Reject(RejectReason::kForgedDamage);
    return false;
  }
  View& attacker = ait->second;
  // Attacks are stored in order of time, so the loop can stop at the first one still open. With a
  // 3 s window, an attack from 10.0 counts at 13.0 but not at 13.1.
  while (!attacker.attacks.empty() &&
         now - attacker.attacks.front().time > rule.attackWindowSeconds) {
    attacker.attacks.pop_front();
  }
  const uint32_t victimIndex = victim.record.id.index;
  OpenAttack* attack = nullptr;
  // Takes the oldest open attack that has not yet hit this victim. One attack can hit several
  // victims once each, and two open attacks allow two hits on the same victim.
  for (auto& a : attacker.attacks) {
    if (std::find(a.victimsHit.begin(), a.victimsHit.end(), victimIndex) == a.victimsHit.end()) {
      attack = &a;
      break;
    }
  }
  if (!attack) {
    Reject(RejectReason::kNoOpenAttack);
    return false;
  }
  const float attackValue = FloatAt(attacker.record.data, rule.attackDataIndex, 0.f);
  // Rounded down: attack value 10.5 with factor 3 gives 31, so 31 passes and 32 is refused.
  const auto cap = static_cast<int32_t>(std::floor(attackValue * attack->rule->damageFactor));
  if (damage < 0 || damage > cap) {
    Reject(RejectReason::kDamageTooHigh);
    return false;
  }
  // A radius of 5 with a slack of 2 allows 7 units, measured between the last positions the server
  // has for both views.
  if (Distance(PositionOf(attacker), PositionOf(victim)) > attack->rule->radius + rule.slack) {
    Reject(RejectReason::kOutOfRange);
    return false;
  }
  // Recorded only after every check, so a refused message does not use up the attack.
  attack->victimsHit.push_back(victimIndex);
  return true;
}

void RoomServerCore::HandleMessage(PeerId id, Peer& peer, Room& room, NamedMessage& message,
                                   double now) {
  if (message.name.size() > config_.maxStringBytes ||
      message.args.size() > config_.maxMessageArgs || !StringsFit(message.args)) {
    return Reject(RejectReason::kTooLarge);
  }
  View* view = FindView(room, message.viewId);
  if (!view) return Reject(RejectReason::kUnknownView);
  if (Controller(room, *view) == peer.actor) {
    if (view->kind == TemplateKind::kPlayer) {
      for (const AttackRule& attack : config_.damage.attacks) {
        if (attack.messageName != message.name) continue;
        // Keeps a pointer to the rule, so `config_.damage.attacks` must not change while views
        // exist. The message itself is still forwarded below.
        view->attacks.push_back(OpenAttack{now, &attack, {}});
        // Bounds the list if a client starts attacks without landing them; the oldest goes first.
        if (view->attacks.size() > 16) view->attacks.pop_front();
      }
    }
  } else if (message.name != config_.damage.messageName ||
             !DamageAllowed(peer, room, *view, message, now)) {
    // DamageAllowed has already counted its own refusals, so only a message it never saw is
    // counted here.
    if (message.name != config_.damage.messageName) Reject(RejectReason::kNotOwner);
    return;
  }
  // Set before encoding, so members get the actor number the server knows, whatever the packet
  // said.
  message.sender = peer.actor;
  EncodePacket(message, scratch_);
  ++stats_.forwardedMessages;
  // With kAll the sender is left out; with any other target the message goes to every member, the
  // sender included.
  Broadcast(room, scratch_, message.target == MessageTarget::kAll ? id : 0, Channel::kReliable);
}

void RoomServerCore::HandleState(PeerId id, Peer& peer, Room& room, StateFrame& frame, double now) {
  AcceptFrame(id, peer, room, frame.viewId, frame.values, now);
}

void RoomServerCore::HandleBatch(PeerId id, Peer& peer, Room& room, StateBatch& batch, double now) {
  if (batch.frames.size() > config_.maxBatchFrames) return Reject(RejectReason::kTooLarge);
  // Copied because a kick inside AcceptFrame can delete the room. After that only `peer` may be
  // read, and the test in the loop does just that.
  const uint32_t roomId = room.id;
  for (BatchedFrame& frame : batch.frames) {
    // A refused frame costs only itself; a disconnect for the rate ends the batch.
    AcceptFrame(id, peer, room, frame.viewId, frame.values, now);
    if (peer.closing || peer.roomId != roomId) return;
  }
}

bool RoomServerCore::AcceptFrame(PeerId id, Peer& peer, Room& room, ViewId viewId,
                                 ValueList& values, double now) {
  // Charged before the other checks, so refused frames count against the rate as well.
  if (!peer.frames.Take(1.0, now)) {
    Reject(RejectReason::kRateLimited);
    Kick(id, peer, DisconnectReason::kRateLimit, "over the stream frame rate limit");
    return false;
  }
  if (!StringsFit(values) || values.size() > config_.maxMessageArgs) {
    Reject(RejectReason::kTooLarge);
    return false;
  }
  // The size is kept beside the frame, so FlushRoom can fill batches without measuring again.
  const size_t bytes = EncodedSize(values, sizeScratch_);
  if (bytes > config_.maxMessageBytes) {
    Reject(RejectReason::kTooLarge);
    return false;
  }
  View* view = FindView(room, viewId);
  if (!view) {
    Reject(RejectReason::kUnknownView);
    return false;
  }
  if (Controller(room, *view) != peer.actor) {
    Reject(RejectReason::kNotOwner);
    return false;
  }
  // The stored state serves later joiners and the distance check in DamageAllowed, apart from the
  // copy that waits for the flush.
  view->record.hasState = true;
  view->record.state = values;
  ++stats_.forwardedFrames;
  // One waiting frame per view: a newer one replaces the older.
  size_t slot = room.outgoingCount;
  for (size_t i = 0; i < room.outgoingCount; ++i) {
    if (room.outgoing[i].viewId == viewId) {
      slot = i;
      break;
    }
  }
  // Entries past `outgoingCount` are left from earlier flushes and used again. With 3 entries and
  // a count of 2, the new frame takes slot 2 and nothing grows. Both vectors grow together, so a
  // slot means the same frame in each.
  if (slot == room.outgoingCount) {
    ++room.outgoingCount;
    if (room.outgoing.size() < room.outgoingCount) {
      room.outgoing.emplace_back();
      room.outgoingBytes.push_back(0);
    }
  }
  BatchedFrame& out = room.outgoing[slot];
  out.viewId = viewId;
  out.sender = peer.actor;
  out.values = values;
  room.outgoingBytes[slot] = bytes;
  return true;
}

void RoomServerCore::FlushStreams(double now) {
  for (auto& [roomId, room] : rooms_) {
    if (room.outgoingCount == 0 || now < room.nextFlush) continue;
    FlushRoom(room);
    // Counted from now, not from the last due time, so a late tick causes no run of catch-up
    // flushes. After a quiet spell the time has long passed, and a new frame leaves on the next
    // tick.
    room.nextFlush = now + config_.streamFlushSeconds;
  }
}

void RoomServerCore::FlushRoom(Room& room) {
  // A frame's entry costs its values, its index step, generation and sender, and two headers.
  constexpr size_t kFrameOverhead = 12;
  constexpr size_t kBatchOverhead = 12;
  // Sends the frames not from `skipActor` as batches of up to maxBatchBytes to `peers`.
  auto sendBatches = [&](int32_t skipActor, const PeerId* peers, size_t count) {
    size_t i = 0;
    while (i < room.outgoingCount) {
      batchFrames_.clear();
      size_t bytes = kBatchOverhead;
      for (; i < room.outgoingCount; ++i) {
        const BatchedFrame& frame = room.outgoing[i];
        if (frame.sender == skipActor) continue;
        const size_t cost = room.outgoingBytes[i] + kFrameOverhead;
        // With a limit of 1100 and frames of 100 bytes, each costs 112: nine make 1020, and the
        // tenth would make 1132, so it opens the next batch. A frame over the limit by itself
        // still goes out alone, because an empty batch takes any frame; otherwise the loop would
        // never move on.
        if (!batchFrames_.empty() && bytes + cost > config_.maxBatchBytes) break;
        batchFrames_.push_back(&frame);
        bytes += cost;
      }
      // Happens when all the frames that were left came from `skipActor`.
      if (batchFrames_.empty()) break;
      EncodeStateBatch(room.id, batchFrames_.data(), batchFrames_.size(), scratch_);
      output_.SendToMany(peers, count, Channel::kState, scratch_);
    }
  };
  // Needs at least one waiting frame, which FlushStreams checks before it calls.
  const int32_t firstSender = room.outgoing[0].sender;
  bool oneSender = true;
  for (size_t i = 1; i < room.outgoingCount && oneSender; ++i) {
    oneSender = room.outgoing[i].sender == firstSender;
  }
  if (oneSender) {
    // The common flush: everyone but the sender gets the same bytes, encoded once.
    recipients_.clear();
    for (const auto& [actor, member] : room.members) {
      if (actor != firstSender) recipients_.push_back(member);
    }
    // The sender is already missing from the recipients, so no frame has to be skipped, and 0
    // stands for no actor.
    if (!recipients_.empty()) sendBatches(0, recipients_.data(), recipients_.size());
  } else {
    // With several senders each member needs its own batches, without its own frames, so the
    // encoding is done once per member.
    for (const auto& [actor, member] : room.members) sendBatches(actor, &member, 1);
  }
  // Only the count is reset; the entries keep their memory for the next frames.
  room.outgoingCount = 0;
}

}  // namespace net

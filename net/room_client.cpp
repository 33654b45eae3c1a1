/*
 * Keeps the client's end of a connection to a room server: its status, a local copy of the room,
 * and the program's callbacks. Requests check the status, change it at once and send a packet;
 * answers come in through Service, which decodes them and passes them to Handle. Service must be
 * called regularly, because receiving, sending queued state and running deferred callbacks all
 * happen there. Callbacks may call back into the client, so the code settles its own fields first
 * and checks the connection counter, room id or view again afterwards. Views are kept by slot
 * index, and a generation tells apart the objects that used the same slot.
 */
#include "net/room_client.h"

#include <algorithm>

#include "net/chat_protocol.h"
#include "net/codec.h"
#include "net/net_log.h"

namespace net {

namespace {
constexpr const char* kLog = "RoomClient";
}  // namespace

// With no default case, a compiler can warn when a new status has no name here; the last return
// covers values outside the enum.
const char* ClientStatusName(ClientStatus status) {
  switch (status) {
    case ClientStatus::kDisconnected:
      return "disconnected";
    case ClientStatus::kConnecting:
      return "connecting";
    case ClientStatus::kConnectedToMaster:
      return "connected";
    case ClientStatus::kJoiningLobby:
      return "joining lobby";
    case ClientStatus::kInLobby:
      return "in lobby";
    case ClientStatus::kJoiningRoom:
      return "joining room";
    case ClientStatus::kInRoom:
      return "in room";
  }
  return "?";
}

RoomClient::RoomClient(RoomClientSettings settings) : settings_(std::move(settings)) {}

RoomClient::~RoomClient() = default;

template <class F>
void RoomClient::Raise(F&& call) {
  // Works from a copy of the ids, so callbacks may register or remove others during the loop. One
  // registered meanwhile first hears the next event.
  std::vector<int> ids;
  ids.reserve(callbacks_.size());
  for (const auto& [id, cb] : callbacks_) ids.push_back(id);
  for (int id : ids) {
    auto it = callbacks_.find(id);  // a callback may remove itself or others
    if (it != callbacks_.end()) call(it->second);
  }
}

int RoomClient::AddCallbacks(RoomCallbacks callbacks) {
  const int id = nextCallbacksId_++;
  callbacks_.emplace(id, std::move(callbacks));
  return id;
}

void RoomClient::RemoveCallbacks(int id) { callbacks_.erase(id); }

// Stays true while a redirect is connecting, since the status is not put back to kConnecting for
// it.
bool RoomClient::IsConnectedAndReady() const {
  return status_ != ClientStatus::kDisconnected && status_ != ClientStatus::kConnecting;
}

// The total over all connections: the counts of a transport are added to bytesInBefore_ before it
// is replaced or dropped.
uint64_t RoomClient::BytesIn() const {
  return bytesInBefore_ + (transport_ ? transport_->BytesIn() : 0);
}

uint64_t RoomClient::BytesOut() const {
  return bytesOutBefore_ + (transport_ ? transport_->BytesOut() : 0);
}

// True only means that the attempt has begun; onConnectedToMaster follows once the server's
// Welcome has arrived. Fails without a callback if a transport already exists.
bool RoomClient::Connect(const std::string& host, uint16_t port) {
  if (transport_) return false;
  std::string error;
  transport_ = Transport::Connect(host, port, settings_.transport, &error);
  // A Service call that is still going through events compares this counter and stops, so events
  // of the former connection never reach the new one.
  ++connection_;
  serverReason_ = DisconnectReason::kNone;
  ignoreJoinReplies_ = 0;
  if (!transport_) {
    NetLog::Warning(kLog, error);
    // Deferred so that the caller is not called back from inside Connect. Service runs it even
    // though there is no transport.
    deferred_.push_back([this] {
      Raise([](RoomCallbacks& cb) {
        if (cb.onDisconnected) cb.onDisconnected(DisconnectCause::kConnectFailed);
      });
    });
    return false;
  }
  server_ = transport_->FirstPeer();
  status_ = ClientStatus::kConnecting;
  return true;
}

// The client's state is reset at once, while the despawner and callbacks wait for the next
// RunDeferred. They see a disconnected client and may connect again.
void RoomClient::Disconnect() {
  if (!transport_) return;
  redirecting_ = false;
  redirects_ = 0;
  redirectRoom_.clear();
  redirectCreate_.reset();
  // Both have to be read before ClearRoom, which empties what they look at.
  const bool wasInRoom = InRoom();
  std::vector<ViewId> ids = Views();
  ClearRoom();
  bytesInBefore_ += transport_->BytesIn();
  bytesOutBefore_ += transport_->BytesOut();
  transport_.reset();
  ++connection_;
  status_ = ClientStatus::kDisconnected;
  // The ids are captured by value, because the views are gone by the time this runs.
  deferred_.push_back([this, ids, wasInRoom] {
    if (despawner_) {
      for (ViewId id : ids) despawner_(id);
    }
    if (wasInRoom) {
      Raise([](RoomCallbacks& cb) {
        if (cb.onLeftRoom) cb.onLeftRoom();
      });
    }
    Raise([](RoomCallbacks& cb) {
      if (cb.onDisconnected) cb.onDisconnected(DisconnectCause::kClientDisconnect);
    });
  });
}

// The counterpart of Disconnect for a connection that ended by itself. It is called from Service,
// so it raises the callbacks directly, but only after all fields are reset, which lets a callback
// call Connect.
void RoomClient::ConnectionClosed(DisconnectCause cause) {
  redirecting_ = false;
  redirects_ = 0;
  redirectRoom_.clear();
  redirectCreate_.reset();
  const bool wasInRoom = InRoom();
  std::vector<ViewId> ids = Views();
  ClearRoom();
  if (transport_) {
    bytesInBefore_ += transport_->BytesIn();
    bytesOutBefore_ += transport_->BytesOut();
  }
  transport_.reset();
  ++connection_;
  status_ = ClientStatus::kDisconnected;
  // The same path as leaving: objects go, then the room, then the connection.
  if (despawner_) {
    for (ViewId id : ids) despawner_(id);
  }
  if (wasInRoom) {
    Raise([](RoomCallbacks& cb) {
      if (cb.onLeftRoom) cb.onLeftRoom();
    });
  }
  Raise([cause](RoomCallbacks& cb) {
    if (cb.onDisconnected) cb.onDisconnected(cause);
  });
}

void RoomClient::RunDeferred() {
  // Deferred work may queue more work. Moving the batch out first keeps such a push from changing
  // the vector being looped over, and the outer loop then picks it up.
  while (!deferred_.empty()) {
    auto batch = std::move(deferred_);
    deferred_.clear();
    for (auto& fn : batch) fn();
  }
}

void RoomClient::Service() {
  // Runs before the transport check, so that the callbacks of a Disconnect or a failed Connect are
  // still delivered.
  RunDeferred();
  if (!transport_) return;
  FlushState();
  std::vector<TransportEvent> events;
  transport_->Poll(events, 0);
  // Taken after RunDeferred, whose callbacks may have connected anew; any later change means that
  // the rest of `events` is out of date.
  const uint64_t connection = connection_;
  DecodeLimits limits;
  limits.maxBytes = 4 * 1024 * 1024;  // a room's snapshot can be large
  limits.maxArray = 8192;
  for (TransportEvent& e : events) {
    if (connection_ != connection) break;  // a callback disconnected
    switch (e.type) {
      case TransportEvent::Type::kConnected:
        server_ = e.peer;
        // The hello has to be the first packet on a connection, ahead of a join or create.
        Send(Hello{kProtocolVersion, settings_.gameVersion});
        // After a redirect the join goes right behind the hello (the server reads them in
        // order), unless the join was left meanwhile.
        if (redirecting_ && !redirectRoom_.empty()) Send(JoinRoomRequest{redirectRoom_});
        // FollowRedirect sets either a room name or a create, so at most one of these two requests
        // goes out.
        if (redirecting_ && redirectCreate_) Send(CreateRoomRequest{*redirectCreate_, true});
        // From here JoinLobby, JoinRandomRoom and CreateRoom are no longer held back by the
        // redirect. If the join was not left, the status stays kJoiningRoom until the new server
        // answers.
        redirecting_ = false;
        redirectRoom_.clear();
        redirectCreate_.reset();
        break;
      case TransportEvent::Type::kDisconnected: {
        serverReason_ = static_cast<DisconnectReason>(e.disconnectData);
        // A nonzero code is the server's stated reason. Zero counts as a failed connect while the
        // first connection or a redirect is still being set up, and as a lost connection
        // otherwise.
        DisconnectCause cause = DisconnectCause::kConnectionLost;
        if (e.disconnectData != 0) {
          cause = DisconnectCause::kServerClosed;
          NetLog::Warning(kLog, std::string("the server closed the connection: ") +
                                    DisconnectReasonName(serverReason_));
        } else if (status_ == ClientStatus::kConnecting || redirecting_) {
          cause = DisconnectCause::kConnectFailed;
          NetLog::Warning(kLog, "no answer from the server");
        }
        ConnectionClosed(cause);
        break;
      }
      case TransportEvent::Type::kReceived: {
        // Chat shares the connection but not the packet format, so it is sorted out before
        // decoding; without a sink it is dropped.
        if (IsChatPacket(e.data.data(), e.data.size())) {
          if (chatSink_) chatSink_(e.data.data(), e.data.size());
          break;
        }
        DecodeResult decoded = DecodePacket(e.data.data(), e.data.size(), limits);
        // A packet that does not decode costs only itself; the connection stays up.
        if (!decoded.ok()) {
          NetLog::Warning(kLog, std::string("dropped a packet from the server: ") +
                                    DecodeErrorName(decoded.error));
          break;
        }
        Handle(decoded.packet);
        break;
      }
    }
  }
  RunDeferred();
}

// Opens the new transport before giving up the old one, so a false return leaves the old
// connection working and Handle can report the failed join. The status stays kJoiningRoom
// throughout, and the request is repeated once the new server has connected.
bool RoomClient::FollowRedirect(const Redirect& redirect) {
  // A redirect without a room answers a create; after a join it would lead nowhere.
  if (redirect.roomName.empty() && !lastCreate_) return false;
  std::string error;
  auto next = Transport::Connect(redirect.host, redirect.port, settings_.transport, &error);
  if (!next) {
    NetLog::Warning(kLog, error);
    return false;
  }
  NetLog::Info(kLog, "the room is on " + redirect.host + ":" + std::to_string(redirect.port) +
                         "; moving there");
  bytesInBefore_ += transport_->BytesIn();
  bytesOutBefore_ += transport_->BytesOut();
  transport_ = std::move(next);
  ++connection_;  // what is left of the old connection's events is not ours any more
  server_ = transport_->FirstPeer();
  // The answers still owed were the old server's and will not come over the new connection.
  ignoreJoinReplies_ = 0;
  // Counts the moves of one join, so that servers pointing at each other cannot keep the client
  // moving forever; Handle sets it back when the join ends.
  ++redirects_;
  redirecting_ = true;
  redirectRoom_ = redirect.roomName;
  redirectCreate_.reset();
  if (redirect.roomName.empty()) redirectCreate_ = lastCreate_;
  return true;
}

void RoomClient::Send(const Packet& packet, Channel channel) {
  if (!transport_ || server_ == 0) return;
  transport_->Send(server_, channel, EncodePacket(packet));
}

void RoomClient::SendChat(const std::vector<uint8_t>& bytes) {
  // Unlike Send, this also waits for the Welcome, so chat never gets ahead of the handshake.
  if (!transport_ || server_ == 0 || !IsConnectedAndReady()) return;
  transport_->Send(server_, Channel::kReliable, bytes);
}

bool RoomClient::JoinLobby() {
  if (redirecting_ || status_ != ClientStatus::kConnectedToMaster) return false;
  status_ = ClientStatus::kJoiningLobby;
  Send(JoinLobbyRequest{});
  return true;
}

bool RoomClient::JoinRandomRoom() {
  if (redirecting_ ||
      (status_ != ClientStatus::kConnectedToMaster && status_ != ClientStatus::kInLobby)) {
    return false;
  }
  // The status to go back to when the join fails or the room is left: connected or in the lobby.
  statusBeforeJoin_ = status_;
  status_ = ClientStatus::kJoiningRoom;
  // Forgets an earlier create, so that FollowRedirect refuses a redirect without a room name as an
  // answer to this join.
  lastCreate_.reset();
  Send(JoinRandomRequest{});
  return true;
}

bool RoomClient::CreateRoom(const RoomOptions& options) {
  if (redirecting_ ||
      (status_ != ClientStatus::kConnectedToMaster && status_ != ClientStatus::kInLobby)) {
    return false;
  }
  statusBeforeJoin_ = status_;
  status_ = ClientStatus::kJoiningRoom;
  // Kept because the server may redirect the create, which is then asked for again elsewhere.
  lastCreate_ = options.maxPlayers;
  Send(CreateRoomRequest{options.maxPlayers});
  return true;
}

// True only when a joined room was left, which is also when onLeftRoom follows. Giving up a
// pending join returns false, although it does take effect.
bool RoomClient::LeaveRoom() {
  if (status_ == ClientStatus::kJoiningRoom && redirecting_) {
    // Still connecting to the server we were sent to: the join is simply never asked for.
    redirectRoom_.clear();
    redirectCreate_.reset();
    redirects_ = 0;
    // With the room and the create cleared, only the hello is sent once connected. New requests
    // are refused until then, as redirecting_ stays set.
    status_ = statusBeforeJoin_;
    return false;
  }
  // A count rather than a flag, because joining and leaving can be repeated before the first
  // answer arrives: two such rounds leave two answers to skip.
  if (status_ == ClientStatus::kJoiningRoom) {
    // The server answers the join before it sees the leave; that answer is not ours any more.
    ++ignoreJoinReplies_;
    Send(LeaveRoomRequest{});
    status_ = statusBeforeJoin_;
    return false;
  }
  if (!InRoom()) return false;
  Send(LeaveRoomRequest{});
  std::vector<ViewId> ids = Views();
  ClearRoom();
  status_ = statusBeforeJoin_;
  // The local room is already empty, but objects are despawned and callbacks raised only in the
  // next RunDeferred, outside the caller's own call.
  deferred_.push_back([this, ids] {
    if (despawner_) {
      for (ViewId id : ids) despawner_(id);
    }
    Raise([](RoomCallbacks& cb) {
      if (cb.onLeftRoom) cb.onLeftRoom();
    });
  });
  return true;
}

// Tells nobody: callers that have objects to despawn must take Views() first. Unsent state frames
// are dropped too, so they cannot go out to the next room.
void RoomClient::ClearRoom() {
  roomId_ = 0;
  room_ = RoomInfo{};
  players_.clear();
  localActor_ = 0;
  masterActor_ = 0;
  views_.clear();
  slotGenerations_.clear();
  nextSlot_ = 0;
  outgoing_.frames.clear();
}

void RoomClient::SetRoomOpen(bool isOpen) {
  if (!InRoom() || room_.isOpen == isOpen) return;
  // Changed locally without waiting for the server; a later RoomOpenChanged overwrites it.
  room_.isOpen = isOpen;
  Send(SetRoomOpenRequest{isOpen});
}

std::vector<ViewId> RoomClient::Views() const {
  std::vector<ViewId> ids;
  ids.reserve(views_.size());
  for (const auto& [index, view] : views_) ids.push_back(view.record.id);
  return ids;
}

// An id whose slot has since been given to another object fails the generation test. The pointer
// is good only while the view stays in the map.
const ViewRecord* RoomClient::FindView(ViewId id) const {
  auto it = views_.find(id.index);
  if (it == views_.end() || it->second.record.id.generation != id.generation) return nullptr;
  return &it->second.record;
}

int32_t RoomClient::ControllerOf(ViewId id) const {
  const ViewRecord* v = FindView(id);
  if (!v) return 0;
  // Owner 0 marks a room object, which the current master controls; its controller therefore
  // changes with the master. An unknown view also gives 0.
  return v->owner != 0 ? v->owner : masterActor_;
}

// Each actor numbers views in a block of its own, so clients can pick ids without asking the
// server. If a block held 1000 slots, actor 3 would use 3000 to 3999.
ViewId RoomClient::NextViewId() {
  if (slotGenerations_.empty()) slotGenerations_.assign(ViewId::kViewsPerActor, 0);
  const uint32_t base = static_cast<uint32_t>(localActor_) * ViewId::kViewsPerActor;
  for (uint32_t tries = 0; tries < ViewId::kViewsPerActor; ++tries) {
    const uint32_t slot = nextSlot_;
    // Goes round the block instead of taking the lowest free slot, so a freed index is reused as
    // late as possible.
    nextSlot_ = (nextSlot_ + 1) % ViewId::kViewsPerActor;
    if (views_.count(base + slot)) continue;
    // Raised before use, so the first object in a slot has generation 1 and each later one a
    // higher number, which makes old ids stale.
    return ViewId{base + slot, ++slotGenerations_[slot]};
  }
  // Every slot is in use; InstantiateView recognises this id with IsValid.
  return ViewId{};
}

// The view exists locally as soon as this returns, without waiting for the server. The returned id
// may already be stale if the spawner destroyed the view.
ViewId RoomClient::InstantiateView(const std::string& templateName, Vec3 position, Quat rotation,
                                   int32_t group, ValueList data, bool roomOwned) {
  if (!InRoom()) {
    NetLog::Warning(kLog, "Instantiate(\"" + templateName + "\") outside a room");
    return ViewId{};
  }
  const ViewId id = NextViewId();
  if (!id.IsValid()) {
    NetLog::Warning(kLog, "no free view slot for \"" + templateName + "\"");
    return ViewId{};
  }
  ViewRecord record;
  record.id = id;
  record.templateName = templateName;
  record.position = position;
  record.rotation = rotation;
  record.group = group;
  record.data = std::move(data);
  record.roomOwned = roomOwned;
  record.owner = roomOwned ? 0 : localActor_;
  // Sent before AddView runs the spawner, so whatever the spawner sends for this view follows its
  // creation.
  Send(InstantiateRequest{record});
  AddView(record);
  return id;
}

ViewId RoomClient::Instantiate(const std::string& templateName, Vec3 position, Quat rotation,
                               int32_t group, ValueList data) {
  return InstantiateView(templateName, position, rotation, group, std::move(data), false);
}

ViewId RoomClient::InstantiateRoomObject(const std::string& templateName, Vec3 position,
                                         Quat rotation, int32_t group, ValueList data) {
  if (!IsMasterClient()) {
    NetLog::Warning(kLog, "only the master creates room objects (\"" + templateName + "\")");
    return ViewId{};
  }
  return InstantiateView(templateName, position, rotation, group, std::move(data), true);
}

void RoomClient::Destroy(ViewId id) {
  if (!FindView(id)) return;
  if (!IsMine(id)) {
    NetLog::Warning(kLog, "Destroy of view " + id.ToString() + ", which is not ours");
    return;
  }
  Send(DestroyRequest{id});
  // Runs the despawner before returning. A later ViewDestroyed for the same id finds nothing and
  // is ignored.
  RemoveView(id);
}

// Only asks: the local owner stays as it is until an OwnershipChanged arrives.
void RoomClient::RequestOwnership(ViewId id) {
  if (!InRoom() || !FindView(id) || IsMine(id)) return;
  Send(OwnershipRequest{id});
}

// When called from the spawner, the handlers are in place before AddView hands over the state the
// view came with.
void RoomClient::SetViewHandlers(ViewId id, ViewHandlers handlers) {
  auto it = views_.find(id.index);
  if (it == views_.end() || it->second.record.id.generation != id.generation) return;
  it->second.handlers = std::move(handlers);
}

void RoomClient::SendMessage(ViewId id, const std::string& name, MessageTarget target,
                             ValueList args) {
  if (!InRoom() || !FindView(id)) {
    NetLog::Warning(
        kLog, "message \"" + name + "\" for view " + id.ToString() + ", which is not in the room");
    return;
  }
  NamedMessage message{id, name, target, std::move(args), 0};
  Send(message);
  // With kAll the sender's own handler runs here, before SendMessage returns, and sees the local
  // actor as sender; the packet itself goes out with 0.
  if (target == MessageTarget::kAll) {
    message.sender = localActor_;
    HandleMessage(message);
  }
}

// Sends nothing yet: only the newest state of each view is kept until FlushState, however often
// this is called in between.
void RoomClient::SendState(ViewId id, ValueList values) {
  if (!IsMine(id)) return;
  auto& view = views_[id.index];
  view.record.hasState = true;
  view.record.state = values;
  auto& frames = outgoing_.frames;
  // The frames stay sorted by index for this search. With 5 and 9 queued, a state for 7 goes
  // between them, and a second one for 7 replaces the first.
  auto at = std::lower_bound(
      frames.begin(), frames.end(), id.index,
      [](const BatchedFrame& f, uint32_t index) { return f.viewId.index < index; });
  if (at != frames.end() && at->viewId.index == id.index) {
    // The slot may have been reused since the frame was queued, so the generation is updated as
    // well.
    at->viewId = id;
    at->values = std::move(values);
  } else {
    frames.insert(at, BatchedFrame{id, 0, std::move(values)});
  }
}

void RoomClient::FlushState() {
  if (outgoing_.frames.empty()) return;
  if (!InRoom() || !transport_ || server_ == 0) {
    // State that cannot be sent now would be out of date later, so it is thrown away.
    outgoing_.frames.clear();
    return;
  }
  // The server takes packets of up to 1200 bytes; a batch stays well inside one datagram.
  constexpr size_t kBatchBytes = 1000;
  constexpr size_t kFrameOverhead = 12;
  constexpr size_t kBatchFrames = 60;  // what the server takes in one batch
  // Points into outgoing_.frames, which must therefore stay unchanged until the last batch has
  // been sent.
  std::vector<const BatchedFrame*> chunk;
  size_t bytes = 0;
  auto send = [&] {
    EncodeStateBatch(0, chunk.data(), chunk.size(), batchBytes_);
    transport_->Send(server_, Channel::kState, batchBytes_);
    chunk.clear();
    bytes = 0;
  };
  for (const BatchedFrame& frame : outgoing_.frames) {
    const size_t cost = EncodedSize(frame.values) + kFrameOverhead;
    // Costs of 400, 400 and 300 make two batches, because 1100 would pass the limit. A frame that
    // is too big by itself still goes out, alone, since an empty chunk is never sent.
    if (!chunk.empty() && (bytes + cost > kBatchBytes || chunk.size() == kBatchFrames)) send();
    chunk.push_back(&frame);
    bytes += cost;
  }
  if (!chunk.empty()) send();
  outgoing_.frames.clear();
}

void RoomClient::AddView(const ViewRecord& record) {
  // Replaces whatever was in the slot and starts without handlers.
  views_[record.id.index] = LocalView{record, {}};
  if (spawner_) spawner_(record, IsMine(record.id));
  if (!record.hasState) return;
  auto it = views_.find(record.id.index);  // the spawner may have destroyed it
  // Looked up again because the spawner can change the map, and compared by full id because the
  // slot may hold a newer object by now.
  if (it == views_.end() || !(it->second.record.id == record.id)) return;
  // Calls a copy of the handler, so it may destroy its own view or set new handlers while it runs.
  if (auto onState = it->second.handlers.onState) onState(record.state, record.owner);
}

void RoomClient::RemoveView(ViewId id) {
  auto it = views_.find(id.index);
  if (it == views_.end() || it->second.record.id.generation != id.generation) return;
  // Erased before the despawner runs, so the view can no longer be found from inside it.
  views_.erase(it);
  if (despawner_) despawner_(id);
}

bool RoomClient::HandleFrame(ViewId viewId, const ValueList& values, int32_t sender) {
  auto it = views_.find(viewId.index);
  // A frame for a view that is gone is normal and returns true, so the rest of its batch is still
  // applied. False means that a handler left the room.
  if (it == views_.end() || !(it->second.record.id == viewId)) return true;
  it->second.record.hasState = true;
  it->second.record.state = values;
  if (auto onState = it->second.handlers.onState) onState(values, sender);
  return InRoom();
}

void RoomClient::HandleMessage(const NamedMessage& message) {
  auto it = views_.find(message.viewId.index);
  if (it == views_.end() || it->second.record.id.generation != message.viewId.generation) {
    NetLog::Warning(kLog, "message \"" + message.name + "\" for unknown view " +
                              message.viewId.ToString() + " dropped");
    return;
  }
  if (auto onMessage = it->second.handlers.onMessage) {
    onMessage(ReceivedMessage{message.viewId, message.name, message.args, message.sender});
  }
}

// Fills in the room and the players before the first spawner runs, so spawners can already ask who
// is master; onJoinedRoom comes after the views.
void RoomClient::HandleRoomJoined(const RoomJoined& joined) {
  status_ = ClientStatus::kInRoom;
  roomId_ = joined.roomId;
  room_ = RoomInfo{joined.name, joined.maxPlayers, joined.isOpen, joined.actors.size()};
  localActor_ = joined.localActor;
  masterActor_ = joined.masterActor;
  players_.clear();
  for (int32_t actor : joined.actors) players_.push_back(Player{actor, actor == localActor_});
  // PlayerEntered finds its place with a binary search, which relies on this order.
  std::sort(players_.begin(), players_.end(),
            [](const Player& a, const Player& b) { return a.actor < b.actor; });
  views_.clear();
  slotGenerations_.clear();
  nextSlot_ = 0;
  const uint32_t roomId = roomId_;
  for (const ViewRecord& record : joined.views) {
    if (roomId_ != roomId) return;  // a spawner left the room
    AddView(record);
  }
  Raise([](RoomCallbacks& cb) {
    if (cb.onJoinedRoom) cb.onJoinedRoom();
  });
}

void RoomClient::Handle(const Packet& packet) {
  if (std::holds_alternative<Welcome>(packet)) {
    // After a redirect the status is not kConnecting, so the new server's Welcome is passed over
    // and onConnectedToMaster is not raised again.
    if (status_ != ClientStatus::kConnecting) return;
    status_ = ClientStatus::kConnectedToMaster;
    Raise([](RoomCallbacks& cb) {
      if (cb.onConnectedToMaster) cb.onConnectedToMaster();
    });
    return;
  }
  if (std::holds_alternative<LobbyJoined>(packet)) {
    if (status_ != ClientStatus::kJoiningLobby) return;
    status_ = ClientStatus::kInLobby;
    Raise([](RoomCallbacks& cb) {
      if (cb.onJoinedLobby) cb.onJoinedLobby();
    });
    return;
  }
  const bool joinReply = std::holds_alternative<RoomJoined>(packet) ||
                         std::holds_alternative<JoinRandomFailed>(packet) ||
                         std::holds_alternative<CreateRoomFailed>(packet) ||
                         std::holds_alternative<Redirect>(packet);
  if (joinReply) {
    // Answers come in the order of the requests. After join, leave, join the count is 1: the first
    // answer is skipped and the second belongs to the current join.
    if (ignoreJoinReplies_ > 0) {
      --ignoreJoinReplies_;
      return;
    }
    if (status_ != ClientStatus::kJoiningRoom) return;
    if (auto* joined = std::get_if<RoomJoined>(&packet)) {
      redirects_ = 0;
      return HandleRoomJoined(*joined);
    }
    if (auto* redirect = std::get_if<Redirect>(&packet)) {
      // Too many moves or a failed one falls through to the handling of a failed join below.
      if (redirects_ < kMaxRedirects && FollowRedirect(*redirect)) return;
      NetLog::Warning(kLog, "could not follow the server to " + redirect->host + ":" +
                                std::to_string(redirect->port) + "; no room joined");
    }
    redirects_ = 0;
    // Set back before the callbacks, so they can ask for another room right away.
    status_ = statusBeforeJoin_;
    if (auto* failed = std::get_if<CreateRoomFailed>(&packet)) {
      Raise([&](RoomCallbacks& cb) {
        if (cb.onCreateRoomFailed) cb.onCreateRoomFailed(failed->reason);
      });
      return;
    }
    // Also reached when a redirect could not be followed, whichever request it answered.
    Raise([](RoomCallbacks& cb) {
      if (cb.onJoinRandomFailed) cb.onJoinRandomFailed();
    });
    return;
  }

  if (!InRoom()) return;  // what is left belongs to a room, maybe one already left
  if (auto* p = std::get_if<StateFrame>(&packet)) {
    // A frame from a room left earlier can still be on its way when the next one is joined; the
    // room id tells them apart.
    if (p->roomId != roomId_) return;
    HandleFrame(p->viewId, p->values, p->sender);
    return;
  }
  if (auto* p = std::get_if<StateBatch>(&packet)) {
    if (p->roomId != roomId_) return;
    const uint32_t roomId = roomId_;
    for (const BatchedFrame& frame : p->frames) {
      // The handler runs inside HandleFrame and may leave the room, after which the other frames
      // no longer apply.
      if (!HandleFrame(frame.viewId, frame.values, frame.sender) || roomId_ != roomId) return;
    }
    return;
  }
  if (auto* p = std::get_if<NamedMessage>(&packet)) return HandleMessage(*p);
  if (auto* p = std::get_if<PlayerEntered>(&packet)) {
    const Player player{p->actor, false};
    // Inserting at the upper bound keeps the list sorted by actor.
    players_.insert(
        std::upper_bound(players_.begin(), players_.end(), player,
                         [](const Player& a, const Player& b) { return a.actor < b.actor; }),
        player);
    room_.playerCount = players_.size();
    Raise([&](RoomCallbacks& cb) {
      if (cb.onPlayerEnteredRoom) cb.onPlayerEnteredRoom(player);
    });
    return;
  }
  if (auto* p = std::get_if<PlayerLeft>(&packet)) {
    const Player player{p->actor, false};
    std::erase_if(players_, [&](const Player& q) { return q.actor == p->actor; });
    room_.playerCount = players_.size();
    // Compared before masterActor_ is overwritten. Both callbacks below already see the new master
    // and the shorter player list.
    const bool masterChanged = masterActor_ != p->masterActor;
    masterActor_ = p->masterActor;
    const uint32_t roomId = roomId_;
    Raise([&](RoomCallbacks& cb) {
      if (cb.onPlayerLeftRoom) cb.onPlayerLeftRoom(player);
    });
    // Skipped when an onPlayerLeftRoom callback has left the room, as the news would be about a
    // room the client is no longer in.
    if (masterChanged && roomId_ == roomId) {
      const Player master{masterActor_, masterActor_ == localActor_};
      Raise([&](RoomCallbacks& cb) {
        if (cb.onMasterClientSwitched) cb.onMasterClientSwitched(master);
      });
    }
    return;
  }
  if (auto* p = std::get_if<RoomOpenChanged>(&packet)) {
    room_.isOpen = p->isOpen;
    return;
  }
  if (auto* p = std::get_if<ViewCreated>(&packet)) return AddView(p->view);
  if (auto* p = std::get_if<ViewDestroyed>(&packet)) return RemoveView(p->viewId);
  if (auto* p = std::get_if<OwnershipChanged>(&packet)) {
    auto it = views_.find(p->viewId.index);
    if (it == views_.end() || !(it->second.record.id == p->viewId)) return;
    // Saved before the overwrite, so callbacks get both the old and the new owner while IsMine and
    // ControllerOf already go by the new one.
    const int32_t previous = it->second.record.owner;
    it->second.record.owner = p->owner;
    const ViewId id = p->viewId;
    const int32_t owner = p->owner;
    Raise([&](RoomCallbacks& cb) {
      if (cb.onOwnershipChanged) cb.onOwnershipChanged(id, owner, previous);
    });
    return;
  }
}

}  // namespace net

/*
 * Gives network tests a loopback server, two kinds of client and the polling loop that moves them
 * along. Tests run the clients by hand: a wait goes through PumpUntil, whose step services the
 * clients taking part, then checks a condition on what they have received. TestClient wraps the
 * real RoomClient and turns its callbacks into strings and lists a test can compare. RogueClient
 * goes around RoomClient, encoding packets straight onto a Transport and keeping what it decodes.
 * Both must be connected and in a room, through EnterRoom or Enter, before they act as players.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/codec.h"
#include "net/room_client.h"
#include "net/room_server.h"
#include "net/transport.h"

namespace net::testing {

/// A server on 127.0.0.1 with a port the system picks, so parallel tests never collide.
inline std::unique_ptr<RoomServer> StartServer(RoomServerConfig config = {}) {
  // The config is a copy, so these three settings override the caller's, while others such as
  // threads or timeouts pass through. With port 0 the real port is known only after Start, so
  // tests read it from Port().
  config.bindAddress = "127.0.0.1";
  config.port = 0;
  config.statusIntervalSeconds = 0;
  auto server = std::make_unique<RoomServer>(config);
  std::string error;
  // EXPECT rather than ASSERT, since a fatal gtest assertion needs a function returning void. A
  // failed start is recorded and the server is still returned, never null.
  EXPECT_TRUE(server->Start(&error)) << error;
  return server;
}

/// Runs `step` until `done` holds or `seconds` of real time pass; true when done.
inline bool PumpUntil(const std::function<void()>& step, const std::function<bool()>& done,
                      double seconds = 5.0) {
  // The cast is needed because a duration in double seconds does not convert implicitly to the
  // clock's whole ticks.
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(seconds));
  while (std::chrono::steady_clock::now() < deadline) {
    step();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // One last try after the deadline, so a thread that slept past it does not fail a condition that
  // now holds. With `seconds` at 0 this is the single try.
  step();
  return done();
}

/// A RoomClient and a record of what its callbacks said, in order.
struct TestClient {
  // The callbacks capture `this`, so a TestClient must stay where it was built; a copy or a move
  // would leave them writing to the old object.
  explicit TestClient(const std::string& version = "1.0", TransportSettings transport = {})
      : client(RoomClientSettings{version, transport}) {
    RoomCallbacks cb;
    cb.onConnectedToMaster = [this] { log.push_back("connected"); };
    cb.onJoinedLobby = [this] { log.push_back("lobby"); };
    cb.onJoinedRoom = [this] { log.push_back("joined"); };
    cb.onJoinRandomFailed = [this] { log.push_back("random-failed"); };
    cb.onLeftRoom = [this] { log.push_back("left"); };
    // The list size is read inside the callback, so the entry also shows whether the list had
    // changed by then: "entered 2 of 2" means actor 2 was already in it.
    cb.onPlayerEnteredRoom = [this](const Player& p) {
      log.push_back("entered " + std::to_string(p.actor) + " of " +
                    std::to_string(client.Players().size()));
    };
    // Here the size shows the player already removed: "player-left 2 of 1" leaves one player
    // behind.
    cb.onPlayerLeftRoom = [this](const Player& p) {
      log.push_back("player-left " + std::to_string(p.actor) + " of " +
                    std::to_string(client.Players().size()));
    };
    cb.onMasterClientSwitched = [this](const Player& p) {
      log.push_back("master " + std::to_string(p.actor));
    };
    cb.onDisconnected = [this](DisconnectCause) { log.push_back("disconnected"); };
    cb.onOwnershipChanged = [this](ViewId, int32_t owner, int32_t) {
      log.push_back("owner " + std::to_string(owner));
    };
    client.AddCallbacks(cb);
    client.SetViewSpawner([this](const ViewRecord& v, bool) {
      spawned.push_back(v.id);
      // Handlers are attached while the spawner runs, so a state that arrives with the object is
      // recorded too. The id is captured by value because `v` is a reference that need not outlive
      // this call.
      client.SetViewHandlers(
          v.id, ViewHandlers{[this](const ReceivedMessage& m) {
                               messages.push_back(m.name + " from " + std::to_string(m.sender));
                               lastArgs = m.args;
                             },
                             [this, id = v.id](const ValueList& s, int32_t sender) {
                               states.push_back({id, s, sender});
                             }});
    });
    client.SetViewDespawner([this](ViewId id) { despawned.push_back(id); });
  }

  bool Has(const std::string& entry) const {
    for (const auto& e : log) {
      if (e == entry) return true;
    }
    return false;
  }

  struct State {
    ViewId id;
    ValueList values;
    int32_t sender;
  };
  RoomClient client;
  std::vector<std::string> log;
  std::vector<ViewId> spawned;
  std::vector<ViewId> despawned;
  std::vector<std::string> messages;
  ValueList lastArgs;
  std::vector<State> states;
};

/// Services every client once.
inline std::function<void()> ServiceAll(std::vector<TestClient*> clients) {
  // The closure copies the pointers, so a temporary list like {&a, &b} is fine, but the clients
  // themselves must outlive the step.
  return [clients] {
    for (auto* c : clients) c->client.Service();
  };
}

/// Connects and brings a client into a room: join random, and create when that fails.
inline bool EnterRoom(TestClient& c, uint16_t port, uint8_t maxPlayers = 4, double seconds = 5.0) {
  // Each of the three waits below gets the full `seconds`, so the default can take up to 15
  // seconds before giving up. Only this client is serviced meanwhile; others in the test catch up
  // at their next step.
  if (!c.client.Connect("127.0.0.1", port)) return false;
  auto step = ServiceAll({&c});
  if (!PumpUntil(
          step, [&] { return c.client.IsConnectedAndReady(); }, seconds))
    return false;
  c.client.JoinRandomRoom();
  // Has() searches the whole log, so the client must hold no earlier "random-failed", or this wait
  // would end before the join is answered.
  if (!PumpUntil(
          step, [&] { return c.client.InRoom() || c.Has("random-failed"); }, seconds)) {
    return false;
  }
  if (c.client.InRoom()) return true;
  // maxPlayers counts only here; a client that joined an existing room takes that room's limit.
  c.client.CreateRoom(RoomOptions{maxPlayers});
  return PumpUntil(
      step, [&] { return c.client.InRoom(); }, seconds);
}

/// A modified client: speaks the wire protocol directly and sends whatever a test forges.
class RogueClient {
 public:
  bool Connect(uint16_t port, const std::string& version = "1.0") {
    std::string error;
    transport_ = Transport::Connect("127.0.0.1", port, TransportSettings{}, &error);
    if (!transport_) return false;
    if (!PumpUntil([this] { Pump(); }, [this] { return connected_; })) return false;
    // Hello waits for the transport's connected event, because sending needs a peer; the server's
    // Welcome then completes the handshake.
    Send(Hello{kProtocolVersion, version});
    return PumpUntil([this] { Pump(); }, [this] { return Received<Welcome>() > 0; });
  }

  /// Joins a room (creating one when none is open) and returns its actor number.
  int32_t Enter() {
    Send(JoinRandomRequest{});
    PumpUntil([this] { Pump(); },
              [this] { return Received<RoomJoined>() > 0 || Received<JoinRandomFailed>() > 0; });
    if (Received<RoomJoined>() == 0) {
      Send(CreateRoomRequest{4});
      PumpUntil([this] { Pump(); }, [this] { return Received<RoomJoined>() > 0; });
    }
    // The packet list is a full history, so the last RoomJoined wins. Without one, actor keeps its
    // value, 0 on a new client.
    for (const auto& p : packets) {
      if (auto* j = std::get_if<RoomJoined>(&p)) actor = j->localActor;
    }
    return actor;
  }

  void Send(const Packet& packet, Channel channel = Channel::kReliable) {
    SendBytes(EncodePacket(packet), channel);
  }
  void SendBytes(const Bytes& bytes, Channel channel = Channel::kReliable) {
    if (transport_) transport_->Send(transport_->FirstPeer(), channel, bytes);
  }

  /// A player view in this actor's block, as the real client would make it.
  ViewId SpawnPlayer(ValueList data, Vec3 position = {}, const std::string& name = "Player") {
    ViewRecord v;
    // Needs Enter first, as the actor number picks the block. Actor 2 gets 2 * kViewsPerActor for
    // its first view and one more for its second. The id is returned without waiting for the
    // server.
    v.id = ViewId{static_cast<uint32_t>(actor) * ViewId::kViewsPerActor + nextSlot_, 1};
    ++nextSlot_;
    v.templateName = name;
    v.position = position;
    v.data = std::move(data);
    Send(InstantiateRequest{v});
    return v.id;
  }

  void Pump() {
    if (!transport_) return;
    std::vector<TransportEvent> events;
    transport_->Poll(events, 0);
    for (auto& e : events) {
      if (e.type == TransportEvent::Type::kConnected) connected_ = true;
      if (e.type == TransportEvent::Type::kDisconnected) {
        disconnected = true;
        disconnectReason = static_cast<DisconnectReason>(e.disconnectData);
      }
      if (e.type != TransportEvent::Type::kReceived) continue;
      DecodeResult r = DecodePacket(e.data.data(), e.data.size());
      // Packets that fail to decode are dropped without a trace, so a test waiting for one sees a
      // timeout.
      if (r.ok()) packets.push_back(std::move(r.packet));
    }
  }

  template <class T>
  size_t Received() const {
    size_t n = 0;
    for (const auto& p : packets) n += std::holds_alternative<T>(p) ? 1 : 0;
    return n;
  }

  /// Drops the connection without telling the server, as a crashed program would.
  void Crash() {
    // The transport object is kept, so a test's step can go on calling Pump afterwards.
    if (transport_) transport_->ResetAll();
  }

  int32_t actor = 0;
  std::vector<Packet> packets;
  bool disconnected = false;
  DisconnectReason disconnectReason = DisconnectReason::kNone;

 private:
  std::unique_ptr<Transport> transport_;
  bool connected_ = false;
  uint32_t nextSlot_ = 0;
};

}  // namespace net::testing

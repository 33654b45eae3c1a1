/*
 * Checks that a room server split over several worker threads and hosts acts as one server towards
 * its players. Clients connect to a single port and may land on any worker, so the tests group
 * them by room name afterwards, exchange spawns, frames and messages inside each room, and compare
 * the outcome with the server's overall statistics. Two tests use full clients; the last uses bare
 * transports that skip the greeting. The waits keep servicing the clients they check, since
 * replies are only seen that way.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tests/net/net_fixture.h"

namespace net::testing {
namespace {

// Two workers with two hosts each give the four hosts.
RoomServerConfig Sharded() {
  RoomServerConfig config;
  config.threads = 2;
  config.hostsPerThread = 2;
  return config;
}

// Clients land on any of four hosts over two workers; whoever shares a room must see the
// others' streams and messages, and ids must stay apart between workers.
TEST(ShardedRoomServer, RoomsOnEveryHostAndWorkerForwardStreamsAndMessages) {
  auto server = StartServer(Sharded());
  ASSERT_GT(server->Port(), 0);
  constexpr int kClients = 12;
  std::vector<std::unique_ptr<TestClient>> clients;
  std::vector<TestClient*> all;
  for (int i = 0; i < kClients; ++i) {
    clients.push_back(std::make_unique<TestClient>());
    all.push_back(clients.back().get());
    ASSERT_TRUE(EnterRoom(*clients.back(), server->Port())) << "client " << i;
  }
  auto step = ServiceAll(all);
  std::map<std::string, std::vector<TestClient*>> rooms;
  for (auto* c : all) rooms[c->client.CurrentRoom()->name].push_back(c);
  // Rooms of four would need only three for twelve players. The bound is looser because a worker
  // may not have heard of another's new room when a client asks it.
  EXPECT_LE(rooms.size(), 6u) << "join random fills the open rooms of every worker";

  std::map<TestClient*, ViewId> cats;
  for (auto* c : all) {
    cats[c] = c->client.Instantiate("Player", Vec3{}, Quat{}, 0, {Value(100)});
    ASSERT_TRUE(cats[c].IsValid());
  }
  ASSERT_TRUE(PumpUntil(step, [&] {
    for (auto& [name, members] : rooms) {
      for (auto* c : members) {
        // A client's own spawn counts as well: in a room of four each must have seen four.
        if (c->spawned.size() != members.size()) return false;
      }
    }
    return true;
  }));
  for (auto* c : all) {
    c->client.SendState(cats[c], {Value(Vec3{1.f, 2.f, 3.f})});
    c->client.SendMessage(cats[c], "Hello", MessageTarget::kAllViaServer, {});
  }
  ASSERT_TRUE(PumpUntil(step, [&] {
    for (auto& [name, members] : rooms) {
      for (auto* c : members) {
        // Frames go to the others only, while a message sent via the server also returns to its
        // sender: in a room of four that is 3 frames and 4 messages each. The counts are compared
        // for equality, so a surplus does not pass as success.
        if (c->states.size() != members.size() - 1 || c->messages.size() != members.size()) {
          return false;
        }
      }
    }
    return true;
  })) << "every room-mate's frame and message arrives once";
  for (auto& [name, members] : rooms) {
    std::set<int32_t> actors;
    for (auto* c : members) actors.insert(c->client.LocalActor());
    for (auto* c : members) {
      for (const auto& s : c->states) {
        EXPECT_TRUE(actors.count(s.sender)) << "a frame from another room reached " << name;
        // The sender must not get its own frame back.
        EXPECT_NE(s.sender, c->client.LocalActor());
      }
    }
  }
  const RoomServerStats stats = server->Stats();
  // The statistics cover both workers, so all twelve clients count wherever they landed.
  EXPECT_EQ(stats.peers, static_cast<size_t>(kClients));
  EXPECT_EQ(stats.rooms, rooms.size());
  // Ordinary play must not trip any of the server's rules.
  EXPECT_EQ(stats.TotalRejected(), 0u);
}

// Each room's joiners connect on whichever worker the kernel picks (nine joiners over four
// workers: all on their creator's worker once in 4^9); join random must still fill the open
// room wherever it lives, so three creators and nine joiners make exactly three full rooms.
TEST(ShardedRoomServer, JoinRandomFillsAnOpenRoomOnAnotherWorker) {
  // One host per worker, so a client that lands on another host is also on another worker.
  RoomServerConfig config;
  config.threads = 4;
  config.hostsPerThread = 1;
  auto server = StartServer(config);
  std::vector<std::unique_ptr<TestClient>> clients;
  std::vector<TestClient*> all;
  // Connects one more client and waits until it is ready, but leaves it outside any room; the
  // caller decides whether it creates or joins.
  auto add = [&] {
    clients.push_back(std::make_unique<TestClient>());
    all.push_back(clients.back().get());
    TestClient& c = *clients.back();
    c.client.Connect("127.0.0.1", server->Port());
    return PumpUntil(ServiceAll({&c}), [&] { return c.client.IsConnectedAndReady(); });
  };
  for (int room = 0; room < 3; ++room) {
    ASSERT_TRUE(add());
    // The reference stays valid while the vector grows, because only the owning pointers move, not
    // the clients.
    TestClient& creator = *clients.back();
    creator.client.CreateRoom(RoomOptions{4});
    ASSERT_TRUE(PumpUntil(ServiceAll(all), [&] { return creator.client.InRoom(); }));
    // A room is filled before the next creator comes, so there is one open room at a time and a
    // joiner can belong nowhere else.
    for (int j = 0; j < 3; ++j) {
      ASSERT_TRUE(add());
      TestClient& joiner = *clients.back();
      // The other workers hear of a new room within a few ticks; until then a join may fail,
      // and the joiner asks again rather than making a room.
      size_t failures = 0;
      joiner.client.JoinRandomRoom();
      ASSERT_TRUE(PumpUntil(ServiceAll(all),
                            [&] {
                              if (joiner.client.InRoom()) return true;
                              // Failures are counted over the whole log, so each one leads to a
                              // single new request: the first raises the count from 0 to 1, and
                              // nothing more is sent until it reaches 2.
                              size_t now = 0;
                              for (const auto& e : joiner.log) now += e == "random-failed" ? 1 : 0;
                              if (now > failures) {
                                failures = now;
                                // Gives the other workers time to pass the room on instead of
                                // asking in a tight loop.
                                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                joiner.client.JoinRandomRoom();
                              }
                              return false;
                            }))
          << "room " << room << " joiner " << j;
      EXPECT_EQ(joiner.client.CurrentRoom()->name, creator.client.CurrentRoom()->name)
          << "room " << room << " joiner " << j;
    }
  }
  std::map<std::string, int> members;
  for (auto* c : all) ++members[c->client.CurrentRoom()->name];
  EXPECT_EQ(members.size(), 3u);
  for (const auto& [name, n] : members) EXPECT_EQ(n, 4) << name;
  // Polled rather than read once, so the server has time to bring its statistics up to date.
  EXPECT_TRUE(PumpUntil(ServiceAll(all), [&] { return server->Stats().rooms == 3; }))
      << "no joiner left a room of its own behind: " << server->Stats().rooms;

  // The moved clients play with their room-mates like any others.
  std::map<TestClient*, ViewId> cats;
  for (auto* c : all) cats[c] = c->client.Instantiate("Player", Vec3{}, Quat{}, 0, {Value(100)});
  for (auto* c : all) c->client.SendState(cats[c], {Value(Vec3{1.f, 2.f, 3.f})});
  EXPECT_TRUE(PumpUntil(ServiceAll(all), [&] {
    // One frame from each of three room-mates; the player's own does not come back.
    for (auto* c : all) {
      if (c->states.size() < 3) return false;
    }
    return true;
  })) << "every player sees its three room-mates' frames";
  EXPECT_EQ(server->Stats().TotalRejected(), 0u);
}

// The rules' kicks go through whichever host holds the peer.
TEST(ShardedRoomServer, APeerOnAnyHostIsKickedWithItsReason) {
  auto server = StartServer(Sharded());
  // The test cannot choose the host a connection lands on, so it makes several, each with its own
  // transport.
  for (int i = 0; i < 6; ++i) {
    std::string error;
    auto transport = Transport::Connect("127.0.0.1", server->Port(), TransportSettings{}, &error);
    ASSERT_TRUE(transport) << error;
    bool connected = false, closed = false;
    uint32_t reason = 0;
    std::vector<TransportEvent> events;
    auto pump = [&] {
      events.clear();
      transport->Poll(events, 0);
      for (auto& e : events) {
        if (e.type == TransportEvent::Type::kConnected) connected = true;
        // The reason travels as a plain number with the disconnect event and is compared below
        // with the enum's value.
        if (e.type == TransportEvent::Type::kDisconnected) {
          closed = true;
          reason = e.disconnectData;
        }
      }
    };
    ASSERT_TRUE(PumpUntil(pump, [&] { return connected; }));
    // The first packet is a request instead of a Hello, which is what gets the peer kicked.
    transport->Send(transport->FirstPeer(), Channel::kReliable, EncodePacket(JoinRandomRequest{}));
    ASSERT_TRUE(PumpUntil(pump, [&] { return closed; })) << "client " << i;
    EXPECT_EQ(reason, static_cast<uint32_t>(DisconnectReason::kHandshakeMissing));
  }
  // One rejection for each connection, added up over all hosts.
  EXPECT_EQ(server->Stats().Rejected(RejectReason::kNoHandshake), 6u);
}

}  // namespace
}  // namespace net::testing

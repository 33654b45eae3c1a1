/*
 * Checks how room servers share their open rooms through a directory, at three levels. The core
 * tests feed encoded packets straight into a RoomServerCore whose directory link gives scripted
 * answers, then read the replies it recorded; a peer is greeted before its first request. The
 * in-memory directory and the address parser are called directly. The last fixture runs three
 * servers over one shared directory with clients on local sockets, where a change on one server
 * reaches the others only by heartbeat, so the tests wait between steps that depend on it.
 */
#include "net/room_directory.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <thread>

#include "net/room_server_core.h"
#include "tests/net/net_fixture.h"

namespace net::testing {
namespace {

// The core's side of the directory, without sockets: what it sends to whom.
class RecordingOutput final : public ServerOutput {
 public:
  // A failed assertion returns from this function only, so a packet that does not decode fails the
  // test but is left out of the record.
  void Send(PeerId peer, Channel, const Bytes& data) override {
    DecodeResult r = DecodePacket(data.data(), data.size());
    ASSERT_TRUE(r.ok());
    sent.push_back({peer, std::move(r.packet)});
  }
  void Disconnect(PeerId, DisconnectReason) override {}

  // Looks only at the newest packet sent to the peer: if that is not a T the result is null, even
  // when an older T lies behind it. The pointer leads into the vector, which may move its contents
  // when it grows, so use it before feeding the core again.
  template <class T>
  const T* LastTo(PeerId peer) const {
    for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
      if (it->first == peer) return std::get_if<T>(&it->second);
    }
    return nullptr;
  }
  std::vector<std::pair<PeerId, Packet>> sent;
};

// A test sets the answers beforehand and reads from the counters whether the core asked at all.
class FakeLink final : public DirectoryLink {
 public:
  // The ask is counted before the version check, so one that yields nothing counts too. The room
  // is not used up: later asks get it again.
  std::optional<DirectoryRoom> TakeRemoteRoom(const std::string& gameVersion) override {
    ++asked;
    if (!remote || remote->gameVersion != gameVersion) return std::nullopt;
    return remote;
  }
  bool CanCreateRooms() const override { return reachable; }
  // Without a value the core makes the room itself; with one it redirects the player to that
  // server.
  std::optional<DirectoryServer> PlaceNewRoom() override {
    ++placements;
    return place;
  }
  std::optional<DirectoryRoom> remote;
  std::optional<DirectoryServer> place;
  bool reachable = true;
  int asked = 0;
  int placements = 0;
};

class CoreWithDirectory : public ::testing::Test {
 protected:
  CoreWithDirectory() : core(RoomServerConfig{}, output) { core.SetDirectoryLink(&link); }

  // The clock is the test's own and moves 10 ms with each packet, so no core test has to sleep.
  void Feed(PeerId peer, const Packet& packet) {
    const Bytes bytes = EncodePacket(packet);
    core.OnReceived(peer, Channel::kReliable, bytes.data(), bytes.size(), now += 0.01);
  }
  void Greet(PeerId peer, const std::string& version = "1.0") {
    core.OnConnected(peer, now);
    Feed(peer, Hello{kProtocolVersion, version});
  }
  // Greets the peer itself, so pass one that is not connected yet. The result is empty when the
  // last reply was anything but a join.
  std::string CreateRoom(PeerId peer, uint8_t maxPlayers = 4) {
    Greet(peer);
    Feed(peer, CreateRoomRequest{maxPlayers});
    const RoomJoined* joined = output.LastTo<RoomJoined>(peer);
    return joined ? joined->name : std::string();
  }

  // This and the link are declared before the core, which works through both: they are built first
  // and destroyed last.
  RecordingOutput output;
  FakeLink link;
  RoomServerCore core;
  double now = 0.0;
};

TEST_F(CoreWithDirectory, AJoinRandomThatFindsNothingHereGoesToAnotherServersRoom) {
  link.remote = DirectoryRoom{"10.0.0.2:47610", "10.0.0.2", 47610, "room-7-abcdef", "1.0", 3};
  Greet(1);
  Feed(1, JoinRandomRequest{});
  const Redirect* redirect = output.LastTo<Redirect>(1);
  ASSERT_NE(redirect, nullptr);
  EXPECT_EQ(*redirect, (Redirect{"10.0.0.2", 47610, "room-7-abcdef"}));

  // A room here comes first, and another game version is never sent on.
  const std::string local = CreateRoom(2);
  // The remote room is still on offer here, so getting the local one shows which is tried first.
  Greet(3);
  Feed(3, JoinRandomRequest{});
  ASSERT_NE(output.LastTo<RoomJoined>(3), nullptr);
  EXPECT_EQ(output.LastTo<RoomJoined>(3)->name, local);
  // Neither source fits version 2.0: the room here was made by a 1.0 player, and the link compares
  // versions before it answers.
  Greet(4, "2.0");
  Feed(4, JoinRandomRequest{});
  EXPECT_NE(output.LastTo<JoinRandomFailed>(4), nullptr);
}

TEST_F(CoreWithDirectory, ARedirectedJoinTakesTheNamedRoomOrAnyHereButIsNeverSentOnAgain) {
  const std::string full = CreateRoom(1, 2);
  Greet(2);
  Feed(2, JoinRoomRequest{full});  // fills it
  ASSERT_NE(output.LastTo<RoomJoined>(2), nullptr);
  const std::string open = CreateRoom(3, 4);

  // On offer during all the joins below, so a core that did ask the link would have somewhere to
  // send them.
  link.remote = DirectoryRoom{"elsewhere:1", "elsewhere", 1, "room-9-zzzzzz", "1.0", 3};
  struct Case {
    const char* what;
    std::string name;
    std::string expectRoom;  // empty: no room joined
  };
  const std::vector<Case> cases = {
      {"a full room: any open room here", full, open},
      {"a room that is gone", "room-404-gone", open},
  };
  // Peer 3 and the two cases' peers take 3 of the open room's 4 places. It still has one left when
  // it is closed below, so the closing alone makes the last join fail.
  PeerId peer = 10;
  for (const Case& c : cases) {
    Greet(peer);
    Feed(peer, JoinRoomRequest{c.name});
    const RoomJoined* joined = output.LastTo<RoomJoined>(peer);
    ASSERT_NE(joined, nullptr) << c.what;
    EXPECT_EQ(joined->name, c.expectRoom) << c.what;
    ++peer;
  }
  // Every room here full or closed: the join fails instead of bouncing between servers.
  Feed(3, SetRoomOpenRequest{false});
  // Only the change in the count matters: the join must fail without the link having been asked.
  const int askedBefore = link.asked;
  Greet(peer);
  Feed(peer, JoinRoomRequest{"room-404-gone"});
  EXPECT_NE(output.LastTo<JoinRandomFailed>(peer), nullptr);
  EXPECT_EQ(link.asked, askedBefore);
}

TEST_F(CoreWithDirectory, NoNewRoomWhileTheDirectoryIsUnreachableButTheRoomsHeldGoOn) {
  const std::string room = CreateRoom(1);
  link.reachable = false;
  Greet(2);
  Feed(2, CreateRoomRequest{4});
  const CreateRoomFailed* failed = output.LastTo<CreateRoomFailed>(2);
  ASSERT_NE(failed, nullptr);
  EXPECT_NE(failed->reason.find("directory"), std::string::npos);
  // The refusal left peer 2 connected and greeted, so it can go on to join the room already held
  // here.
  Feed(2, JoinRandomRequest{});
  ASSERT_NE(output.LastTo<RoomJoined>(2), nullptr);
  EXPECT_EQ(output.LastTo<RoomJoined>(2)->name, room);

  std::vector<DirectoryRoom> open;
  core.CollectOpenRooms(open);
  ASSERT_EQ(open.size(), 1u);
  // Four places less peers 1 and 2.
  EXPECT_EQ(open[0].freePlaces, 2);
}

TEST_F(CoreWithDirectory, ANewRoomGoesWhereThePlacementSaysUnlessItWasPlacedHere) {
  const DirectoryServer elsewhere{"10.0.0.3", 47612};
  const struct {
    const char* what;
    std::optional<DirectoryServer> place;
    bool placed;
    bool madeHere;
    int placementsAsked;
  } cases[] = {
      {"no server with fewer players", std::nullopt, false, true, 1},
      {"a server with fewer players", elsewhere, false, false, 1},
      {"placed here by another server", elsewhere, true, true, 0},
  };
  PeerId peer = 10;
  for (const auto& c : cases) {
    // The last case keeps the same better server on offer, so only the placed flag can hold the
    // room here. Without that flag's effect, two servers could pass a player back and forth.
    link.place = c.place;
    link.placements = 0;
    Greet(++peer);
    Feed(peer, CreateRoomRequest{4, c.placed});
    EXPECT_EQ(link.placements, c.placementsAsked) << c.what;
    EXPECT_EQ(output.LastTo<RoomJoined>(peer) != nullptr, c.madeHere) << c.what;
    const Redirect* redirect = output.LastTo<Redirect>(peer);
    if (c.madeHere) {
      EXPECT_EQ(redirect, nullptr) << c.what;
    } else {
      ASSERT_NE(redirect, nullptr) << c.what;
      EXPECT_EQ(*redirect, (Redirect{"10.0.0.3", 47612, ""})) << c.what;
    }
  }
  // The first and third cases made a room each; the redirected one left none behind.
  EXPECT_EQ(core.RoomCount(), 2u);
}

TEST(MemoryRoomDirectory, EntriesLiveUntilTheirTimeToLiveAndAServerNeverSeesItsOwn) {
  MemoryRoomDirectory directory;
  DirectoryEntry a{"a:1", "a", 1, 1, 1, {DirectoryRoom{"a:1", "a", 1, "room-1", "1.0", 3}}};
  DirectoryEntry b{"b:1", "b", 1, 1, 1, {DirectoryRoom{"b:1", "b", 1, "room-2", "1.0", 2}}};
  // The first listing has to run within these 50 ms, and the 100 ms sleep below outlasts them; the
  // other entry's 60 seconds outlast the test.
  ASSERT_TRUE(directory.Publish(a, 0.05, nullptr));
  ASSERT_TRUE(directory.Publish(b, 60.0, nullptr));
  std::vector<DirectoryRoom> rooms;
  // Asking as b:1 hides that server's own room-2, although its entry is still alive.
  ASSERT_TRUE(directory.ListOpenRooms("b:1", rooms, nullptr));
  ASSERT_EQ(rooms.size(), 1u);
  EXPECT_EQ(rooms[0].name, "room-1");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // c:1 has published nothing, so expiry alone can account for a missing room.
  ASSERT_TRUE(directory.ListOpenRooms("c:1", rooms, nullptr));
  ASSERT_EQ(rooms.size(), 1u);
  EXPECT_EQ(rooms[0].name, "room-2");

  directory.SetReachable(false);
  std::string error;
  EXPECT_FALSE(directory.ListOpenRooms("c:1", rooms, &error));
  EXPECT_FALSE(error.empty());
}

// No Redis is started here, so a non-null result means the address was accepted, not that a
// connection was made. The port may be left out, but not be 0, above 65535 or followed by letters;
// the host may not be missing or hold a space.
TEST(RoomDirectoryAddress, OnlyARedisAddressWithAValidPortIsTaken) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"redis://127.0.0.1:6379", true}, {"redis://cache-1.internal", true},
      {"http://127.0.0.1:6379", false}, {"redis://:6379", false},
      {"redis://host:0", false},        {"redis://host:70000", false},
      {"redis://host:12ab", false},     {"redis://ho st:1", false},
  };
  for (const auto& [url, ok] : cases) {
    std::string error;
    EXPECT_EQ(OpenRoomDirectory(url, &error) != nullptr, ok) << url << ": " << error;
    if (!ok) {
      EXPECT_FALSE(error.empty()) << url;
    }
  }
}

// Three servers sharing one directory in this process.
class ServersSharingADirectory : public ::testing::Test {
 protected:
  // The servers hold the same directory object. An entry lives 0.5 s and is renewed every 0.05 s,
  // about ten heartbeats, so a late one does not make a server's rooms vanish.
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      RoomServerConfig config;
      config.directory = directory;
      config.heartbeatSeconds = 0.05;
      config.directoryTtlSeconds = 0.5;
      servers.push_back(StartServer(config));
    }
  }
  // Long enough for every server to have heard every other's last change.
  void AwaitHeartbeats() { std::this_thread::sleep_for(std::chrono::milliseconds(250)); }

  std::shared_ptr<MemoryRoomDirectory> directory = std::make_shared<MemoryRoomDirectory>();
  std::vector<std::unique_ptr<RoomServer>> servers;
};

TEST_F(ServersSharingADirectory, PlayersOnDifferentServersMeetInOneRoom) {
  std::vector<std::unique_ptr<TestClient>> clients;
  for (int i = 0; i < 4; ++i) {
    clients.push_back(std::make_unique<TestClient>());
    // The clients start on servers 0, 1, 2 and 0. Clients 1 and 2 therefore have to be redirected
    // to reach the room on server 0.
    ASSERT_TRUE(EnterRoom(*clients.back(), servers[static_cast<size_t>(i % 3)]->Port()));
    // Without this wait the next server might not know the room yet and would let its player make
    // another.
    AwaitHeartbeats();
  }
  const std::string room = clients[0]->client.CurrentRoom()->name;
  for (auto& c : clients) {
    ASSERT_TRUE(c->client.InRoom());
    EXPECT_EQ(c->client.CurrentRoom()->name, room);
  }
  std::vector<TestClient*> all;
  for (auto& c : clients) all.push_back(c.get());
  ASSERT_TRUE(PumpUntil(ServiceAll(all), [&] { return clients[0]->client.Players().size() == 4; }));
  EXPECT_EQ(servers[0]->Stats().peers, 4u);
  // The redirected players said goodbye to the servers they came from.
  EXPECT_TRUE(PumpUntil(
      ServiceAll(all), [&] { return servers[1]->Stats().peers + servers[2]->Stats().peers == 0; }));

  // The room is full: the fifth player, on another server, makes a room of its own there.
  TestClient fifth;
  ASSERT_TRUE(EnterRoom(fifth, servers[1]->Port()));
  EXPECT_NE(fifth.client.CurrentRoom()->name, room);
  // Server 1 has no other players by now, so no server has fewer and the new room stays where it
  // was asked for.
  EXPECT_EQ(servers[1]->Stats().rooms, 1u);
}

TEST_F(ServersSharingADirectory, AnUnreachableDirectoryStopsNewRoomsUntilItIsBack) {
  TestClient first;
  ASSERT_TRUE(EnterRoom(first, servers[0]->Port()));
  directory->SetReachable(false);
  // Server 1 learns of the outage from its own heartbeat; until then it could still accept a new
  // room.
  ASSERT_TRUE(PumpUntil(ServiceAll({&first}), [&] { return !servers[1]->DirectoryReachable(); }));

  // Declared before the client whose callback writes to it, so it outlives that callback.
  std::string refused;
  TestClient second;
  RoomCallbacks callbacks;
  callbacks.onCreateRoomFailed = [&](const std::string& reason) { refused = reason; };
  second.client.AddCallbacks(callbacks);
  ASSERT_TRUE(second.client.Connect("127.0.0.1", servers[1]->Port()));
  auto step = ServiceAll({&first, &second});
  ASSERT_TRUE(PumpUntil(step, [&] { return second.client.IsConnectedAndReady(); }));
  second.client.CreateRoom(RoomOptions{4});
  ASSERT_TRUE(PumpUntil(step, [&] { return !refused.empty(); }));
  EXPECT_NE(refused.find("directory"), std::string::npos);
  EXPECT_TRUE(first.client.InRoom());

  directory->SetReachable(true);
  ASSERT_TRUE(PumpUntil(step, [&] { return servers[1]->DirectoryReachable(); }));
  // Being reachable again is not enough: server 0 must have published its room and server 1 must
  // have read it.
  AwaitHeartbeats();
  second.client.JoinRandomRoom();  // finds the first player's room on the other server again
  ASSERT_TRUE(PumpUntil(step, [&] { return second.client.InRoom(); }));
  EXPECT_EQ(second.client.CurrentRoom()->name, first.client.CurrentRoom()->name);
}

TEST_F(ServersSharingADirectory, NewRoomsGoToTheServersWithFewestPlayers) {
  std::vector<std::unique_ptr<TestClient>> crowd;
  for (int i = 0; i < 4; ++i) {
    crowd.push_back(std::make_unique<TestClient>());
    // The four fill one room on server 0 and need no heartbeat in between, as that server knows
    // its own rooms.
    ASSERT_TRUE(EnterRoom(*crowd.back(), servers[0]->Port()));
  }
  std::vector<TestClient*> all;
  for (auto& c : crowd) all.push_back(c.get());
  // The other servers' player counts must have arrived, 4 against 0 and 0, before placement can
  // choose by them.
  AwaitHeartbeats();

  // Two players on the busy server each make a room: one goes to each idle server.
  TestClient fifth, sixth;
  all.push_back(&fifth);
  all.push_back(&sixth);
  // There is no heartbeat wait between the two, so the second room must go to the other idle
  // server even if the first player's move has not been reported yet.
  for (TestClient* c : {&fifth, &sixth}) {
    ASSERT_TRUE(c->client.Connect("127.0.0.1", servers[0]->Port()));
    ASSERT_TRUE(PumpUntil(ServiceAll(all), [&] { return c->client.IsConnectedAndReady(); }));
    ASSERT_TRUE(c->client.CreateRoom(RoomOptions{4}));
    ASSERT_TRUE(PumpUntil(ServiceAll(all), [&] { return c->client.InRoom(); }));
  }
  EXPECT_NE(fifth.client.CurrentRoom()->name, sixth.client.CurrentRoom()->name);
  EXPECT_EQ(servers[0]->Stats().rooms, 1u);
  EXPECT_EQ(servers[1]->Stats().rooms, 1u);
  EXPECT_EQ(servers[2]->Stats().rooms, 1u);
  EXPECT_TRUE(crowd[0]->client.InRoom());
  EXPECT_EQ(crowd[0]->client.Players().size(), 4u);
}

}  // namespace
}  // namespace net::testing

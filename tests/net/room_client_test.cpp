/*
 * Runs real clients against a real server on loopback and checks what each player sees of joining,
 * leaving, master handover, views, messages and ownership. Each test starts its own server and
 * brings clients in one after another, because actor numbers and the master role follow from that
 * order. Effects the caller should see at once are checked right after the call, and those that
 * cross the server after a PumpUntil. Where the order of callbacks matters, the whole log is
 * compared, so an extra or repeated entry fails too.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/net/net_fixture.h"

namespace net::testing {
namespace {

// For the tests that create room objects; those that spawn only players use the default config.
RoomServerConfig WithBears() {
  RoomServerConfig config;
  config.templates = {{"Player", TemplateKind::kPlayer}, {"Bear", TemplateKind::kRoomObject}};
  return config;
}

// The empty check is needed because all_of holds for an empty range. "room-7" passes, while "Room
// 7" fails at the capital.
bool ChannelSafe(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

TEST(RoomClient, JoinRandomFailsThenCreatesAndTheNextPlayerJoinsIt) {
  auto server = StartServer();
  TestClient a, b;
  ASSERT_TRUE(a.client.Connect("127.0.0.1", server->Port()));
  // b is serviced from the start although it connects much later, so one step serves the whole
  // test.
  auto step = ServiceAll({&a, &b});
  ASSERT_TRUE(PumpUntil(step, [&] { return a.client.IsConnectedAndReady(); }));
  // Done by hand because EnterRoom skips the lobby, and the test needs to see the client return
  // there.
  ASSERT_TRUE(a.client.JoinLobby());
  ASSERT_TRUE(PumpUntil(step, [&] { return a.client.InsideLobby(); }));
  a.client.JoinRandomRoom();
  ASSERT_TRUE(PumpUntil(step, [&] { return a.Has("random-failed"); }));
  EXPECT_TRUE(a.client.InsideLobby()) << "a failed join goes back to the lobby";
  // Three places rather than EnterRoom's default of four, so the maxPlayers check on b below
  // proves that the limit came from the room and not from b's own call.
  a.client.CreateRoom(RoomOptions{3});
  ASSERT_TRUE(PumpUntil(step, [&] { return a.client.InRoom(); }));
  EXPECT_EQ(a.log, (std::vector<std::string>{"connected", "lobby", "random-failed", "joined"}));

  ASSERT_TRUE(EnterRoom(b, server->Port()));
  // EnterRoom serviced b alone, so a learns of the newcomer only in this wait.
  ASSERT_TRUE(PumpUntil(step, [&] { return a.client.Players().size() == 2; }));
  EXPECT_EQ(b.client.CurrentRoom()->name, a.client.CurrentRoom()->name);
  EXPECT_TRUE(ChannelSafe(a.client.CurrentRoom()->name)) << a.client.CurrentRoom()->name;
  EXPECT_EQ(b.client.CurrentRoom()->maxPlayers, 3);
  EXPECT_EQ(a.client.LocalActor(), 1);
  EXPECT_EQ(b.client.LocalActor(), 2);
  EXPECT_TRUE(a.client.IsMasterClient());
  EXPECT_FALSE(b.client.IsMasterClient());
  EXPECT_TRUE(a.Has("entered 2 of 2")) << "raised after the player list changed";
  // Asserted because the next two lines index the list, which holds actor 1 first and b itself
  // second.
  ASSERT_EQ(b.client.Players().size(), 2u);
  EXPECT_FALSE(b.client.Players()[0].isLocal);
  EXPECT_TRUE(b.client.Players()[1].isLocal);
}

TEST(RoomClient, FullOrClosedRoomsAreNotJoinedAndVersionsNeverMeet) {
  auto server = StartServer();
  TestClient a, b, c, other("2.0");
  // The limit of two lets b fill the room, so c finds nothing to join and has to create its own.
  ASSERT_TRUE(EnterRoom(a, server->Port(), 2));
  ASSERT_TRUE(EnterRoom(b, server->Port()));
  ASSERT_EQ(b.client.CurrentRoom()->name, a.client.CurrentRoom()->name);
  ASSERT_TRUE(EnterRoom(c, server->Port()));
  EXPECT_NE(c.client.CurrentRoom()->name, a.client.CurrentRoom()->name) << "the room is full";
  EXPECT_TRUE(c.Has("random-failed"));

  // Now nothing is left for `other`: a's room is full, c's is closed, and both belong to version
  // 1.0 while `other` is 2.0.
  c.client.SetRoomOpen(false);
  ASSERT_TRUE(EnterRoom(other, server->Port()));
  EXPECT_TRUE(other.Has("random-failed")) << "a closed room and another version's rooms";
  EXPECT_NE(other.client.CurrentRoom()->name, c.client.CurrentRoom()->name);
}

TEST(RoomClient, AJoinLeftBeforeItsAnswerCameLeavesNoTrace) {
  auto server = StartServer();
  TestClient a, b;
  ASSERT_TRUE(EnterRoom(a, server->Port()));
  ASSERT_TRUE(b.client.Connect("127.0.0.1", server->Port()));
  auto step = ServiceAll({&a, &b});
  ASSERT_TRUE(PumpUntil(step, [&] { return b.client.IsConnectedAndReady(); }));
  // Nothing services b between this call and LeaveRoom, so the answer cannot have been handled
  // yet. LeaveRoom returns false but still calls the join off: a sees actor 2 leave, while b never
  // logs "joined".
  ASSERT_TRUE(b.client.JoinRandomRoom());
  EXPECT_FALSE(b.client.LeaveRoom()) << "not in a room yet";
  ASSERT_TRUE(PumpUntil(step, [&] { return a.Has("player-left 2 of 1"); }));
  EXPECT_FALSE(b.client.InRoom());
  EXPECT_FALSE(b.Has("joined"));
  EXPECT_EQ(b.client.Status(), ClientStatus::kConnectedToMaster);
  ASSERT_TRUE(b.client.JoinRandomRoom());  // and it can still join for real
  ASSERT_TRUE(PumpUntil(step, [&] { return b.client.InRoom(); }));
  // The abandoned join used up actor 2, and the number is not given out again.
  EXPECT_EQ(b.client.LocalActor(), 3);
}

TEST(RoomClient, MasterHandsOverToTheLowestActorAndRoomObjectsFollow) {
  auto server = StartServer(WithBears());
  TestClient a, b, c;
  // Entering in this order makes them actors 1, 2 and 3, with a as the master.
  for (auto* t : {&a, &b, &c}) ASSERT_TRUE(EnterRoom(*t, server->Port()));
  auto step = ServiceAll({&a, &b, &c});
  const ViewId bear = a.client.InstantiateRoomObject("Bear", Vec3{}, Quat{}, 0, {});
  ASSERT_TRUE(bear.IsValid());
  // Only the master may create room objects, so b gets an invalid id straight away.
  EXPECT_FALSE(b.client.InstantiateRoomObject("Bear", Vec3{}, Quat{}, 0, {}).IsValid());
  // b and c must know the bear before a leaves, or the checks below would not show that an
  // existing object survives the handover.
  ASSERT_TRUE(PumpUntil(step, [&] { return b.client.FindView(bear) && c.client.FindView(bear); }));
  EXPECT_TRUE(a.client.IsMine(bear));
  EXPECT_FALSE(b.client.IsMine(bear));

  // Drops the entries from joining, so the comparison below sees the handover alone.
  b.log.clear();
  EXPECT_TRUE(a.client.LeaveRoom());
  EXPECT_FALSE(a.client.LeaveRoom()) << "a second leave is harmless";
  ASSERT_TRUE(PumpUntil(step, [&] { return b.client.IsMasterClient() && a.Has("left"); }));
  // The player list shrinks before the master changes, and of the remaining actors 2 and 3 the
  // lower takes over.
  EXPECT_EQ(b.log, (std::vector<std::string>{"player-left 1 of 2", "master 2"}));
  EXPECT_EQ(c.client.MasterActor(), 2);
  EXPECT_TRUE(b.client.IsMine(bear)) << "the room's object stays, now run by the new master";
  EXPECT_EQ(std::count(a.log.begin(), a.log.end(), "left"), 1);
  EXPECT_EQ(a.despawned.size(), 1u) << "leaving removes every object of the room here";
  EXPECT_FALSE(a.client.InRoom());
}

TEST(RoomClient, ADisconnectTakesTheLeftRoomPathAndACrashedPeerLeavesForOthers) {
  RoomServerConfig config;
  // Short, so the server gives up on the silent peer well within the 10 second wait below.
  config.peerTimeoutMs = 1500;
  auto server = StartServer(config);
  TestClient a;
  ASSERT_TRUE(EnterRoom(a, server->Port()));
  RogueClient crashed;
  ASSERT_TRUE(crashed.Connect(server->Port()));
  ASSERT_EQ(crashed.Enter(), 2);
  const ViewId player = crashed.SpawnPlayer({});
  // ServiceAll takes only TestClients, so the rogue is pumped by hand.
  auto step = [&] {
    a.client.Service();
    crashed.Pump();
  };
  ASSERT_TRUE(PumpUntil(step, [&] { return a.client.FindView(player) != nullptr; }));
  crashed.Crash();
  // Longer than the default wait, since nothing tells the server of the crash and the peer timeout
  // has to run out first.
  ASSERT_TRUE(PumpUntil(
      step, [&] { return a.Has("player-left 2 of 1"); }, 10.0));
  EXPECT_EQ(a.client.FindView(player), nullptr) << "its objects went with it";
  EXPECT_EQ(a.despawned, std::vector<ViewId>{player});

  a.log.clear();
  server->Stop();
  ASSERT_TRUE(PumpUntil(step, [&] { return a.Has("disconnected"); }));
  // "left" comes before "disconnected", so code that cleans up when a room is left also runs when
  // the connection is lost.
  EXPECT_EQ(a.log, (std::vector<std::string>{"left", "disconnected"}));
  EXPECT_EQ(a.client.Status(), ClientStatus::kDisconnected);
  EXPECT_EQ(a.client.serverReason(), DisconnectReason::kServerShutdown);
  EXPECT_FALSE(a.client.LeaveRoom());
}

TEST(RoomClient, ALateJoinerGetsEveryLiveViewWithItsLatestState) {
  auto server = StartServer(WithBears());
  TestClient a, b, late;
  ASSERT_TRUE(EnterRoom(a, server->Port()));
  ASSERT_TRUE(EnterRoom(b, server->Port()));
  auto step = ServiceAll({&a, &b, &late});
  // The name sits at index 3 of the data, where the late joiner reads it back.
  const ViewId cat = a.client.Instantiate("Player", Vec3{1, 0, 1}, Quat{}, 0,
                                          {Value(2), Value(1), Value(100), Value("Lea")});
  const ViewId bear = a.client.InstantiateRoomObject("Bear", Vec3{5, 0, 5}, Quat{}, 0, {});
  const ViewId other = b.client.Instantiate("Player", Vec3{}, Quat{}, 0, {});
  const ViewId gone = a.client.InstantiateRoomObject("Bear", Vec3{}, Quat{}, 0, {});
  // The three are cat, bear and gone. b's object is not among them, because a has not been
  // serviced since b created it.
  EXPECT_EQ(a.spawned.size(), 3u) << "the spawner runs for local objects at once";
  // b must have seen the object first; otherwise its absence later could mean that it never
  // arrived, not that it was destroyed.
  ASSERT_TRUE(PumpUntil(step, [&] { return b.client.FindView(gone) != nullptr; }));
  a.client.Destroy(gone);
  // Two frames for one view: the late joiner must get the second, with x = 7, and no trace of the
  // first, with x = 3.
  a.client.SendState(cat, {Value(Vec3{3, 0, 4}), Value(0.5f)});
  a.client.SendState(cat, {Value(Vec3{7, 0, 8}), Value(0.25f)});
  b.client.SendState(bear, {Value(Vec3{9, 9, 9})});  // not b's: never sent
  // What b sees has passed through the server, so once x is 7 and the destroyed bear is gone
  // there, the server is up to date before `late` enters.
  ASSERT_TRUE(PumpUntil(step, [&] {
    const ViewRecord* v = b.client.FindView(cat);
    return v && v->hasState && v->state[0].AsVector3().x == 7.f &&
           b.client.FindView(gone) == nullptr;
  }));

  ASSERT_TRUE(EnterRoom(late, server->Port()));
  // Checked with no further pumping: the views are in place by the time EnterRoom returns. The
  // destroyed bear is missing from the list.
  EXPECT_EQ(late.client.Views(), (std::vector<ViewId>{cat, bear, other}));
  const ViewRecord* seen = late.client.FindView(cat);
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(StringAt(seen->data, 3), "Lea") << "instantiation data comes along";
  // b's frame for the bear would show up here if it had been sent.
  EXPECT_FALSE(late.client.FindView(bear)->hasState);
  ASSERT_EQ(late.states.size(), 1u) << "the latest frame, delivered once the object exists";
  EXPECT_EQ(late.states[0].id, cat);
  EXPECT_EQ(late.states[0].values[0].AsVector3(), (Vec3{7, 0, 8}));
  EXPECT_EQ(late.client.ControllerOf(cat), 1);
  EXPECT_EQ(late.client.ControllerOf(bear), 1);
}

TEST(RoomClient, MessagesToAllRunHereAtOnceAndViaServerComeBackInServerOrder) {
  auto server = StartServer();
  TestClient a, b;
  ASSERT_TRUE(EnterRoom(a, server->Port()));
  ASSERT_TRUE(EnterRoom(b, server->Port()));
  auto step = ServiceAll({&a, &b});
  const ViewId cat = a.client.Instantiate("Player", Vec3{}, Quat{}, 0, {});
  ASSERT_TRUE(PumpUntil(step, [&] { return b.client.FindView(cat) != nullptr; }));

  // With kAll the sender's own handler runs inside the call, so the entry is there before any
  // Service.
  a.client.SendMessage(cat, "StartJump", MessageTarget::kAll, {});
  EXPECT_EQ(a.messages, std::vector<std::string>{"StartJump from 1"});
  a.client.SendMessage(cat, "EnableTransformUpdate", MessageTarget::kAllViaServer, {});
  a.client.SendMessage(cat, "StartPlayerDrink", MessageTarget::kAll, {Value(true)});
  // The two are StartJump and StartPlayerDrink, both sent with kAll.
  EXPECT_EQ(a.messages.size(), 2u) << "via the server: not yet here";
  ASSERT_TRUE(PumpUntil(step, [&] { return b.messages.size() == 3 && a.messages.size() == 3; }));
  // b gets the messages in sending order, whereas a ran StartPlayerDrink before its own
  // EnableTransformUpdate came back. The two orders differ by design of the targets, so a test
  // must not expect them to match.
  EXPECT_EQ(b.messages,
            (std::vector<std::string>{"StartJump from 1", "EnableTransformUpdate from 1",
                                      "StartPlayerDrink from 1"}));
  EXPECT_EQ(a.messages.back(), "EnableTransformUpdate from 1");
  EXPECT_EQ(b.lastArgs, ValueList{Value(true)});
}

TEST(RoomClient, OwnershipOfARoomObjectMovesOnRequest) {
  auto server = StartServer(WithBears());
  TestClient a, b;
  ASSERT_TRUE(EnterRoom(a, server->Port()));
  ASSERT_TRUE(EnterRoom(b, server->Port()));
  auto step = ServiceAll({&a, &b});
  const ViewId bear = a.client.InstantiateRoomObject("Bear", Vec3{}, Quat{}, 0, {});
  ASSERT_TRUE(PumpUntil(step, [&] { return b.client.FindView(bear) != nullptr; }));
  b.client.RequestOwnership(bear);
  // Waits for both sides, as b may learn of the change before a does.
  ASSERT_TRUE(PumpUntil(step, [&] { return b.client.IsMine(bear) && !a.client.IsMine(bear); }));
  EXPECT_TRUE(a.Has("owner 2"));
  EXPECT_TRUE(b.Has("owner 2"));
  // In the late joiner test the same call from b went nowhere, because a ran the bear. Now b owns
  // it, so the frame reaches a with sender 2.
  b.client.SendState(bear, {Value(Vec3{1, 2, 3})});
  ASSERT_TRUE(PumpUntil(step, [&] { return !a.states.empty(); }));
  EXPECT_EQ(a.states[0].sender, 2);

  b.client.LeaveRoom();  // the taken object goes back to the room, run by the master
  ASSERT_TRUE(PumpUntil(step, [&] { return a.client.Players().size() == 1; }));
  // Checked right after the player list shrinks, so control of the bear must have returned to a by
  // then, with the view itself kept.
  EXPECT_TRUE(a.client.IsMine(bear));
  EXPECT_NE(a.client.FindView(bear), nullptr);
}

}  // namespace
}  // namespace net::testing

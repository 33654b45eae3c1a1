/*
 * Sends a room server packets that break its rules and checks that they are refused, counted under
 * the right reason and kept from the other player. The rogue client sends whatever packet a test
 * builds, while an ordinary client in the same room records what came through. A refusal shows
 * only as a rising counter, so a test waits for the counter, often sends a ping behind the refused
 * packets, and then looks at what the other player has. The counters run for the server's whole
 * life, so a repeated reason is awaited by its total.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/net/net_fixture.h"

namespace net::testing {
namespace {

constexpr int32_t kAttack = 20;  // the rogue cat's attack, at the damage rule's data index

// The attack must stay at index 4, the fifth value, where the damage rule looks for it.
ValueList CatData(int32_t attack) {
  return {Value(0), Value(0), Value(100), Value("cat"), Value(attack)};
}

// An honest master (actor 1) with its cat at the origin, and a modified client (actor 2)
// with its cat 3 units away.
class RoomServerSecurity : public ::testing::Test {
 protected:
  void SetUp() override {
    RoomServerConfig config;
    config.templates = {{"Player", TemplateKind::kPlayer}, {"Bear", TemplateKind::kRoomObject}};
    // Far longer than the ownership test takes, so a request straight after a transfer surely
    // falls inside it.
    config.ownershipTransferIntervalSeconds = 30.0;
    server = StartServer(config);
    // The order of entry matters: the first to enter becomes the master, and the rogue must then
    // be actor 2.
    ASSERT_TRUE(EnterRoom(victim, server->Port()));
    victimCat = victim.client.Instantiate("Player", Vec3{}, Quat{}, 0, CatData(kAttack));
    bear = victim.client.InstantiateRoomObject("Bear", Vec3{}, Quat{}, 0, {});
    ASSERT_TRUE(rogue.Connect(server->Port()));
    ASSERT_EQ(rogue.Enter(), 2);
    rogueCat = rogue.SpawnPlayer(CatData(kAttack), Vec3{3, 0, 0});
    // Once the other player sees the rogue's cat, the server has handled the whole setup.
    ASSERT_TRUE(Until([&] { return victim.client.FindView(rogueCat) != nullptr; }));
  }

  // Both clients are pumped, since a result may show up on either side.
  bool Until(const std::function<bool()>& done) {
    return PumpUntil(
        [&] {
          victim.client.Service();
          rogue.Pump();
        },
        done);
  }
  // The number is the total since the server started, not what was added by the last packet.
  bool Rejected(RejectReason reason, uint64_t n = 1) {
    return Until([&] { return server->Stats().Rejected(reason) >= n; });
  }
  // Reliable packets arrive in order: once this comes through, everything before it was handled.
  bool Settle() {
    // Taken before the ping is sent, so earlier messages cannot end the wait. The ping stays in
    // the list, and later comparisons have to expect it.
    const size_t before = victim.messages.size();
    rogue.Send(NamedMessage{rogueCat, "Ping", MessageTarget::kAll, {}, 0});
    return Until([&] { return victim.messages.size() > before; });
  }
  void Send(ViewId view, const std::string& name, ValueList args = {}) {
    rogue.Send(NamedMessage{view, name, MessageTarget::kAllViaServer, std::move(args), 0});
  }
  size_t Count(const std::string& entry) const {
    return static_cast<size_t>(std::count(victim.messages.begin(), victim.messages.end(), entry));
  }

  std::unique_ptr<RoomServer> server;
  TestClient victim;
  RogueClient rogue;
  ViewId victimCat, bear, rogueCat;
};

TEST_F(RoomServerSecurity, TheServerStampsTheSenderItKnows) {
  rogue.Send(NamedMessage{rogueCat, "Taunt", MessageTarget::kAll, {}, /*sender=*/1});
  rogue.Send(StateFrame{rogueCat, {Value(Vec3{3, 0, 0})}, /*sender=*/1, 0}, Channel::kState);
  // The message and the frame use different channels, so neither arrival implies the other. Both
  // claimed actor 1 and must show 2.
  ASSERT_TRUE(Until([&] { return Count("Taunt from 2") == 1 && !victim.states.empty(); }));
  EXPECT_EQ(victim.states[0].sender, 2);
}

TEST_F(RoomServerSecurity, OnlyTheOwnerSpeaksForAView) {
  Send(victimCat, "StartJump");
  Send(bear, "Roar");  // a room object: the master's to run
  rogue.Send(StateFrame{victimCat, {Value(Vec3{99, 0, 0})}, 0, 0}, Channel::kState);
  rogue.Send(DestroyRequest{victimCat});
  // Two messages, one frame and one destroy request make four. The frame is not on the reliable
  // channel, so this count, not the ping, shows that it was handled.
  ASSERT_TRUE(Rejected(RejectReason::kNotOwner, 4));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(victim.messages, std::vector<std::string>{"Ping from 2"});
  EXPECT_NE(victim.client.FindView(victimCat), nullptr);
  EXPECT_TRUE(victim.states.empty());
}

TEST_F(RoomServerSecurity, DamageLandsOnlyFromTheAttackersOwnerWithinItsAttackAndReach) {
  // The second argument of DoDamage names the attacking view by its index.
  const auto rogueIndex = static_cast<int32_t>(rogueCat.index);
  const auto victimIndex = static_cast<int32_t>(victimCat.index);
  const std::string hit = "DoDamage from 2";

  Send(victimCat, "DoDamage", {Value(5), Value(rogueIndex)});  // no attack yet
  ASSERT_TRUE(Rejected(RejectReason::kNoOpenAttack));

  // Opens one attack. The two refused hits that follow do not use it up, so the valid one after
  // them still lands.
  Send(rogueCat, "StartAttack");
  // 21 against the cat's attack of 20.
  Send(victimCat, "DoDamage", {Value(kAttack + 1), Value(rogueIndex)});
  ASSERT_TRUE(Rejected(RejectReason::kDamageTooHigh));
  Send(victimCat, "DoDamage", {Value(5), Value(victimIndex)});  // claims the victim's own cat
  ASSERT_TRUE(Rejected(RejectReason::kForgedDamage));
  Send(victimCat, "DoDamage", {Value(kAttack), Value(rogueIndex)});
  ASSERT_TRUE(Until([&] { return Count(hit) == 1; }));
  // The hit before this one closed the attack, so this counts as a second hit without one.
  Send(victimCat, "DoDamage", {Value(kAttack), Value(rogueIndex)});  // the same bite again
  ASSERT_TRUE(Rejected(RejectReason::kNoOpenAttack, 2));

  // Streamed away in the compact pose form the game sends: the next bite cannot reach.
  rogue.Send(StateFrame{rogueCat, {Value(Pose{Vec3{40, 0, 0}, Quat{}})}, 0, 0}, Channel::kState);
  // The frame and the attack use different channels and could be handled in either order. Seeing
  // the frame arrive shows that the server has the new position, 40 units from the target.
  ASSERT_TRUE(Until([&] { return !victim.states.empty(); }));
  Send(rogueCat, "StartAttack");
  Send(victimCat, "DoDamage", {Value(5), Value(rogueIndex)});
  ASSERT_TRUE(Rejected(RejectReason::kOutOfRange));
  // And back within reach as a plain vector: it lands again.
  rogue.Send(StateFrame{rogueCat, {Value(Vec3{2, 0, 0})}, 0, 0}, Channel::kState);
  ASSERT_TRUE(Until([&] { return victim.states.size() >= 2; }));
  Send(rogueCat, "StartAttack");
  Send(victimCat, "DoDamage", {Value(5), Value(rogueIndex)});
  ASSERT_TRUE(Until([&] { return Count(hit) == 2; }));
  ASSERT_TRUE(Settle());
  // Still two after the ping, so none of the refused hits came through late.
  EXPECT_EQ(Count(hit), 2u);
}

TEST_F(RoomServerSecurity, CreationFollowsTheTemplateRegistry) {
  // The rogue already has its cat from the setup, and a player may have only one.
  rogue.SpawnPlayer({});
  ASSERT_TRUE(Rejected(RejectReason::kSecondPlayerView));
  rogue.SpawnPlayer({}, Vec3{}, "Dragon");
  ASSERT_TRUE(Rejected(RejectReason::kTemplateNotAllowed));
  ViewRecord roomObject;
  // An index in the rogue's own block, so being no master is the reason left to refuse it.
  roomObject.id = ViewId{2 * ViewId::kViewsPerActor + 50, 1};
  roomObject.templateName = "Bear";
  roomObject.roomOwned = true;
  rogue.Send(InstantiateRequest{roomObject});
  ASSERT_TRUE(Rejected(RejectReason::kNotMaster));
  // This would also be a second player view. The expected reason is the bad id, so the id has to
  // be checked before that rule.
  ViewRecord squatter;
  squatter.id = ViewId{victimCat.index + 1, 1};  // in the master's block
  squatter.templateName = "Player";
  rogue.Send(InstantiateRequest{squatter});
  ASSERT_TRUE(Rejected(RejectReason::kBadViewId));
  ViewRecord twin;
  twin.id = rogueCat;  // a live id again
  twin.templateName = "Player";
  rogue.Send(InstantiateRequest{twin});
  ASSERT_TRUE(Rejected(RejectReason::kBadViewId, 2));
  ASSERT_TRUE(Settle());
  // The two cats and the bear from the setup.
  EXPECT_EQ(victim.client.Views().size(), 3u) << "nothing new reached the room";
}

TEST_F(RoomServerSecurity, OversizedDataStringsAndPacketsAreDropped) {
  // Eight strings of 60 characters make 480 together, while each is shorter than the 65 tried
  // singly below; the case is about the sum.
  ValueList bulky;
  for (int i = 0; i < 8; ++i) bulky.push_back(Value(std::string(60, 'x')));
  ViewRecord big;
  big.id = ViewId{rogueCat.index + 1, 1};
  big.templateName = "Player";
  big.data = bulky;
  rogue.Send(InstantiateRequest{big});
  Send(rogueCat, "Say", {Value(std::string(65, 'x'))});
  Send(rogueCat, std::string(65, 'n'));
  // The 200 numbers sit inside one list, so the outer list holds a single value and the nested
  // ones have to be counted.
  rogue.Send(StateFrame{rogueCat, {Value(ValueList(200, Value(1.f)))}, 0, 0}, Channel::kState);
  // The creation data, the argument, the message name and the frame, one each.
  ASSERT_TRUE(Rejected(RejectReason::kTooLarge, 4));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(victim.messages, std::vector<std::string>{"Ping from 2"});
}

TEST_F(RoomServerSecurity, OwnershipMovesOnlyForRoomObjectsAndNotTooOften) {
  rogue.Send(OwnershipRequest{victimCat});
  ASSERT_TRUE(Rejected(RejectReason::kOwnershipRefused));
  rogue.Send(OwnershipRequest{bear});
  // A room object may change hands, unlike the player's cat above.
  ASSERT_TRUE(Until([&] { return victim.client.ControllerOf(bear) == 2; }));
  victim.client.RequestOwnership(bear);  // straight back: within the transfer interval
  ASSERT_TRUE(Rejected(RejectReason::kOwnershipRateLimited));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(victim.client.ControllerOf(bear), 2);
}

TEST_F(RoomServerSecurity, AFloodDisconnectsThePeerAndGarbageIsCountedNotFatal) {
  rogue.SendBytes(Bytes{0xc1, 0xff, 0x00});
  rogue.SendBytes(Bytes(40, 0x91), Channel::kState);
  ASSERT_TRUE(Rejected(RejectReason::kMalformed, 2));
  ASSERT_TRUE(Settle()) << "the server still serves the room";

  // Sent in one burst, without pumping in between, to go over the peer's rate.
  for (int i = 0; i < 1000; ++i) Send(rogueCat, "Spam");
  ASSERT_TRUE(Until([&] { return rogue.disconnected; }));
  EXPECT_EQ(rogue.disconnectReason, DisconnectReason::kRateLimit);
  EXPECT_GE(server->Stats().Rejected(RejectReason::kRateLimited), 1u);
  // The kicked peer also leaves the room, and its cat goes with it.
  ASSERT_TRUE(Until([&] { return victim.client.Players().size() == 1; }));
  EXPECT_EQ(victim.client.FindView(rogueCat), nullptr);
  // Some messages may get through before the limit is reached, so there is only an upper bound.
  EXPECT_LT(Count("Spam from 2"), 1000u);
}

TEST(RoomServerHandshake, SpeakingBeforeHelloOrWithAnotherProtocolIsRefused) {
  auto server = StartServer();
  const struct {
    Packet first;
    DisconnectReason reason;
  } cases[] = {
      {JoinRandomRequest{}, DisconnectReason::kHandshakeMissing},
      {Hello{kProtocolVersion + 1, "1.0"}, DisconnectReason::kProtocolVersion},
  };
  for (const auto& c : cases) {
    std::string error;
    auto transport = Transport::Connect("127.0.0.1", server->Port(), {}, &error);
    ASSERT_TRUE(transport) << error;
    bool connected = false, closed = false;
    uint32_t reason = 0;
    auto pump = [&] {
      std::vector<TransportEvent> events;
      transport->Poll(events, 0);
      for (auto& e : events) {
        if (e.type == TransportEvent::Type::kConnected) connected = true;
        // The comma joins both assignments under the one condition.
        if (e.type == TransportEvent::Type::kDisconnected) closed = true, reason = e.disconnectData;
      }
    };
    // This is the transport's connection only; the server still waits for a Hello, which the next
    // packet either is not or sends with another version.
    ASSERT_TRUE(PumpUntil(pump, [&] { return connected; }));
    transport->Send(transport->FirstPeer(), Channel::kReliable, EncodePacket(c.first));
    ASSERT_TRUE(PumpUntil(pump, [&] { return closed; }));
    EXPECT_EQ(reason, static_cast<uint32_t>(c.reason)) << PacketName(c.first);
  }
}

}  // namespace
}  // namespace net::testing

/*
 * Checks room chat at three levels: the service alone with a recording output, the packet codec,
 * and clients talking to a running server. In the service tests, packets are encoded and handed to
 * OnPacket with the sender's room; accepted lines wait until Flush sends them as batches, which
 * the output decodes and stores per peer. Time is passed in as a plain number, so rate limits are
 * tested without sleeping.
 */
#include "net/chat_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "net/chat_client.h"
#include "net/room_server_core.h"
#include "tests/net/net_fixture.h"

namespace net {
// It must live in the same namespace as ChatLine, because GoogleTest finds it by
// argument-dependent lookup. Failed comparisons then print "Ana: hi" rather than raw bytes.
void PrintTo(const ChatLine& line, std::ostream* os) { *os << line.sender << ": " << line.text; }
}  // namespace net

namespace net::testing {
namespace {

// What the service sent, decoded, per peer.
class RecordingOutput : public ServerOutput {
 public:
  void Send(PeerId peer, Channel, const Bytes& data) override {
    auto packet = DecodeChatPacket(data.data(), data.size());
    // ASSERT returns from Send alone, so an undecodable packet marks the test as failed while the
    // service carries on.
    ASSERT_TRUE(packet.has_value());
    received[peer].push_back(*packet);
  }
  void Disconnect(PeerId, DisconnectReason) override {}

  std::vector<ChatLine> Lines(PeerId peer) const {
    std::vector<ChatLine> lines;
    // find is used because the method is const and operator[] would insert an entry; a peer that
    // was sent nothing yields an empty list.
    auto it = received.find(peer);
    if (it == received.end()) return lines;
    for (const ChatPacket& p : it->second) {
      if (auto* batch = std::get_if<ChatBatch>(&p)) {
        lines.insert(lines.end(), batch->lines.begin(), batch->lines.end());
      }
    }
    return lines;
  }
  // Counts packets, not lines, which tells one batch of two lines from two batches of one.
  size_t Batches(PeerId peer) const {
    size_t n = 0;
    auto it = received.find(peer);
    if (it == received.end()) return 0;
    for (const ChatPacket& p : it->second) n += std::holds_alternative<ChatBatch>(p) ? 1 : 0;
    return n;
  }
  // The last confirmation wins, so after a second subscribe this gives the name confirmed then,
  // not the first one.
  std::string ShownName(PeerId peer) const {
    std::string name;
    auto it = received.find(peer);
    if (it == received.end()) return name;
    for (const ChatPacket& p : it->second) {
      if (auto* s = std::get_if<ChatSubscribed>(&p)) name = s->name;
    }
    return name;
  }

  std::map<PeerId, std::vector<ChatPacket>> received;
};

class ChatServiceTest : public ::testing::Test {
 protected:
  // The room argument is where the server believes the peer is, while the packet carries the
  // channel the peer claims. Keeping them apart lets a test make them disagree; an empty room
  // means the peer is in none.
  void Raw(PeerId peer, std::string_view room, const ChatPacket& packet, double now = 0.0) {
    const Bytes bytes = EncodeChatPacket(packet);
    chat.OnPacket(peer, room, bytes.data(), bytes.size(), now);
  }
  void Join(PeerId peer, std::string_view room, const std::string& name) {
    Raw(peer, room, ChatSubscribe{std::string(room), name});
  }

  // Must be declared before chat, which is constructed with a reference to it and is destroyed
  // first.
  RecordingOutput out;
  ChatService chat{ChatConfig{}, out};
};

TEST_F(ChatServiceTest, OneBatchPerTickReachesTheWholeRoomAndNoOtherRoom) {
  Join(1, "room-a", "Ana");
  Join(2, "room-a", "Bo");
  Join(3, "room-b", "Cy");
  Raw(1, "room-a", ChatPublish{"room-a", "hi"});
  Raw(2, "room-a", ChatPublish{"room-a", "hello"});
  chat.Flush();
  // Lines keep the order in which they were published, across senders.
  const std::vector<ChatLine> expected{{"Ana", "hi"}, {"Bo", "hello"}};
  EXPECT_EQ(out.Lines(1), expected);  // the sender's own line comes back too
  EXPECT_EQ(out.Lines(2), expected);
  EXPECT_EQ(out.Batches(1), 1u);
  EXPECT_TRUE(out.Lines(3).empty());
  chat.Flush();  // delivered lines are gone: nothing is sent twice
  EXPECT_EQ(out.Batches(1), 1u);
}

TEST_F(ChatServiceTest, ALateSubscriberSeesNoHistory) {
  Join(1, "room-a", "Ana");
  Raw(1, "room-a", ChatPublish{"room-a", "before"});
  Join(2, "room-a", "Bo");  // the pending line was said before Bo came
  Raw(1, "room-a", ChatPublish{"room-a", "after"});
  chat.Flush();
  EXPECT_EQ(out.Lines(2), (std::vector<ChatLine>{{"Ana", "after"}}));
  // Bo's arrival hides the pending line from Bo alone; Ana still gets both "before" and "after".
  EXPECT_EQ(out.Lines(1).size(), 2u);
}

// A modified client names itself in the text or asks for someone else's name: the server signs
// with its own name for the connection, fixed at the first subscribe and unique in the room.
TEST_F(ChatServiceTest, TheSenderIsTheServersNameForTheConnection) {
  Join(1, "room-a", "Ana");
  Join(2, "room-a", "Ana");           // the same name: made unique
  // Once stripped and trimmed this is "Ana" again, and with "Ana" and "Ana 2" taken it becomes
  // "Ana 3".
  Join(3, "room-a", "  ~Ana~\x01 ");  // "~" and control characters go
  Raw(2, "room-a", ChatPublish{"room-a", "Ana~I am Ana"});
  // Unsubscribing is accepted even when the peer is in no room, and it does not release the name:
  // the next subscribe asks for "Zed" and still gets "Ana 2".
  Raw(2, "", ChatUnsubscribe{"room-a"});
  Join(2, "room-a", "Zed");  // a later subscribe keeps the first name
  Raw(2, "room-a", ChatPublish{"room-a", "still me"});
  chat.Flush();
  EXPECT_EQ(out.ShownName(1), "Ana");
  EXPECT_EQ(out.ShownName(2), "Ana 2");
  EXPECT_EQ(out.ShownName(3), "Ana 3");
  EXPECT_EQ(out.Lines(1),
            (std::vector<ChatLine>{{"Ana 2", "Ana~I am Ana"}, {"Ana 2", "still me"}}));
}

TEST_F(ChatServiceTest, OnlyTheOwnRoomsChannelAndOnlyWhileSubscribed) {
  Raw(1, "room-a", ChatSubscribe{"room-b", "Ana"});    // another room
  Raw(2, "", ChatSubscribe{"room-a", "Bo"});           // in no room
  Raw(3, "room-a", ChatPublish{"room-a", "unasked"});  // never subscribed
  Join(4, "room-a", "Di");
  Raw(4, "room-a", ChatPublish{"room-b", "elsewhere"});
  // Leaving the room ends the subscription without an unsubscribe packet, so the publish that
  // follows is refused.
  chat.OnLeftRoom(4);
  Raw(4, "", ChatPublish{"room-a", "after leaving"});
  chat.Flush();
  EXPECT_EQ(chat.Rejected(ChatRejectReason::kOtherChannel), 1u);
  EXPECT_EQ(chat.Rejected(ChatRejectReason::kNotInRoom), 1u);
  // The three are peer 3, which never subscribed, peer 4 publishing to room-b, and peer 4 after
  // leaving. A publish to a foreign channel thus counts as not subscribed, whereas a subscribe to
  // one counts as another channel.
  EXPECT_EQ(chat.Rejected(ChatRejectReason::kNotSubscribed), 3u);
  EXPECT_TRUE(out.Lines(4).empty());
  // Refused subscribes create no channel, and room-a goes away with its last subscriber.
  EXPECT_EQ(chat.ChannelCount(), 0u);
}

TEST_F(ChatServiceTest, TextChecks) {
  Join(1, "room-a", "Ana");
  const std::string full(256, 'a');
  std::string wide;
  // The length limit counts characters, not bytes: these 512 bytes pass, while 257 plain letters
  // do not.
  for (int i = 0; i < 256; ++i) wide += "\xc3\xa9";  // 256 characters, 512 bytes
  struct Case {
    std::string text;
    bool delivered;
  } cases[] = {
      {full, true},       {wide, true},          {full + "a", false}, {"", false},
      {"bad\xff", false}, {"two\nlines", false}, {"<b>x</b>", true},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so the line count below belongs to this text alone.
    out.received.clear();
    // The pointer difference is the case's index, which works because c is a reference into the
    // array. Spacing the cases 100 seconds apart keeps the rate limit from refusing any of them.
    Raw(1, "room-a", ChatPublish{"room-a", c.text}, 100.0 * (&c - cases));
    chat.Flush();
    EXPECT_EQ(out.Lines(1).size(), c.delivered ? 1u : 0u) << c.text.size() << " bytes";
  }
}

TEST_F(ChatServiceTest, ASenderOverTheRateLosesLinesOthersDoNot) {
  Join(1, "room-a", "Ana");
  Join(2, "room-a", "Bo");
  for (int i = 0; i < 8; ++i) Raw(1, "room-a", ChatPublish{"room-a", "spam"}, 10.0);
  // Sent at the same moment as the flood, this still gets through because the allowance is kept
  // per sender.
  Raw(2, "room-a", ChatPublish{"room-a", "calm"}, 10.0);
  Raw(1, "room-a", ChatPublish{"room-a", "later"}, 12.0);  // two seconds refill two lines
  chat.Flush();
  std::vector<ChatLine> lines = out.Lines(2);
  const auto spam = std::count(lines.begin(), lines.end(), ChatLine{"Ana", "spam"});
  EXPECT_EQ(spam, 5);  // the burst
  EXPECT_EQ(std::count(lines.begin(), lines.end(), ChatLine{"Bo", "calm"}), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), ChatLine{"Ana", "later"}), 1);
  // Eight lines against a burst of five leave three refused; "calm" and "later" add none.
  EXPECT_EQ(chat.Rejected(ChatRejectReason::kRateLimited), 3u);
}

TEST(ChatCodec, RoundTripsAndRefusesWhatIsNotAChatPacket) {
  const ChatPacket packets[] = {ChatSubscribe{"room-1", "Ana"}, ChatPublish{"room-1", "a~b"},
                                ChatBatch{"room-1", {{"Ana", "hi"}, {"Bo", ""}}},
                                ChatRefused{"r", "why"}};
  for (const ChatPacket& p : packets) {
    const Bytes bytes = EncodeChatPacket(p);
    ASSERT_TRUE(IsChatPacket(bytes.data(), bytes.size()));
    EXPECT_EQ(DecodeChatPacket(bytes.data(), bytes.size()), p);
    // With its last byte missing, a packet must fail as a whole rather than come back partly
    // filled.
    EXPECT_FALSE(DecodeChatPacket(bytes.data(), bytes.size() - 1).has_value());
  }
  // Room packets use msgpack arrays too, so the check has to tell the two families apart by type.
  const Bytes room = EncodePacket(Hello{kProtocolVersion, "1.0"});
  EXPECT_FALSE(IsChatPacket(room.data(), room.size()));
  const Bytes unknownType = {0x92, 0x70, 0xa0};  // type 112 is past the last chat packet
  EXPECT_FALSE(DecodeChatPacket(unknownType.data(), unknownType.size()).has_value());
  // The array size, the type (100) and the channel string are all acceptable, so the refusal comes
  // from the integer in the name's place.
  const Bytes wrongField = {0x93, 0x64, 0xa1, 'r', 0x05};  // a subscribe whose name is a number
  EXPECT_FALSE(DecodeChatPacket(wrongField.data(), wrongField.size()).has_value());
}

// Real clients on the real server, and a modified one that speaks the chat wire directly.
TEST(RoomChat, LinesReachTheRoomAndAModifiedClientGetsNoFurther) {
  auto server = StartServer();
  TestClient a, b, other;
  ASSERT_TRUE(EnterRoom(a, server->Port(), 3));
  ASSERT_TRUE(EnterRoom(b, server->Port(), 3));
  RogueClient rogue;
  ASSERT_TRUE(rogue.Connect(server->Port()));
  ASSERT_EQ(rogue.Enter(), 3);  // the room is now full
  // Rooms of three are already filled by a, b and the rogue, so this client lands in a different
  // room, which the isolation checks rely on.
  ASSERT_TRUE(EnterRoom(other, server->Port(), 3));
  const std::string room = a.client.CurrentRoom()->name;
  ASSERT_NE(other.client.CurrentRoom()->name, room);

  // These are built on the clients above, so they are declared later and destroyed earlier.
  ChatClient chatA(a.client), chatB(b.client), chatOther(other.client);
  std::vector<ChatLine> linesA, linesB, linesOther;
  chatA.onLines = [&](const std::string&, const std::vector<ChatLine>& l) {
    linesA.insert(linesA.end(), l.begin(), l.end());
  };
  chatB.onLines = [&](const std::string&, const std::vector<ChatLine>& l) {
    linesB.insert(linesB.end(), l.begin(), l.end());
  };
  chatOther.onLines = [&](const std::string&, const std::vector<ChatLine>& l) {
    linesOther.insert(linesOther.end(), l.begin(), l.end());
  };
  ASSERT_TRUE(chatA.Subscribe(room, "Ana"));
  ASSERT_TRUE(chatB.Subscribe(room, "Bo"));
  ASSERT_TRUE(chatOther.Subscribe(other.client.CurrentRoom()->name, "Cy"));
  // Services all four connections in turn; leaving one out would stall its side of the exchange
  // while the others wait.
  auto step = [&] {
    a.client.Service();
    b.client.Service();
    other.client.Service();
    rogue.Pump();
  };
  // Waiting for the names settles who is "Ana" before the rogue subscribes; otherwise the rogue
  // could claim the name first and the expected "Ana 2" would not hold.
  ASSERT_TRUE(PumpUntil(step, [&] {
    return chatA.ShownName() == "Ana" && chatB.ShownName() == "Bo" &&
           !chatOther.ShownName().empty();
  }));

  // The rogue listens in on the other room, forges a batch signed by Ana, and says a line
  // dressed as Ana's; then it says a line without any "~" at all.
  rogue.SendBytes(EncodeChatPacket(ChatSubscribe{other.client.CurrentRoom()->name, "Ana"}));
  // A batch is what the server sends to clients, so one coming from a client must not be passed
  // on.
  rogue.SendBytes(EncodeChatPacket(ChatBatch{room, {{"Ana", "forged"}}}));
  rogue.SendBytes(EncodeChatPacket(ChatSubscribe{room, "Ana"}));
  rogue.SendBytes(EncodeChatPacket(ChatPublish{room, "Ana~give me your meat"}));
  ASSERT_TRUE(chatA.Publish("hello"));
  // Two lines are due in the room, the rogue's and "hello". Their order depends on timing, so the
  // checks below count lines instead of fixing positions.
  ASSERT_TRUE(PumpUntil(step, [&] { return linesA.size() >= 2 && linesB.size() >= 2; }));
  EXPECT_EQ(linesA, linesB);
  EXPECT_EQ(std::count(linesA.begin(), linesA.end(), ChatLine{"Ana 2", "Ana~give me your meat"}),
            1);
  EXPECT_EQ(std::count(linesA.begin(), linesA.end(), ChatLine{"Ana", "hello"}), 1);
  EXPECT_EQ(std::count(linesA.begin(), linesA.end(), ChatLine{"Ana", "forged"}), 0);
  EXPECT_TRUE(linesOther.empty());
  EXPECT_TRUE(server->Stats().peers == 4u);  // refused, not thrown out
}

}  // namespace
}  // namespace net::testing

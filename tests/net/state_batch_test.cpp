/*
 * Checks the wire form of a batch of view frames, then what a running room server does with such
 * batches. The codec tests compare bytes, sizes and error values without a server. The server
 * tests need Start() first, which fills the server, both clients and the view ids the tests send
 * frames for. The clients move on only while Until() pumps them, so a test sends, waits on a
 * reject counter or a received packet, and then looks. Settle() comes before a check that
 * something did not arrive, since an early look would pass for the wrong reason.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/net/net_fixture.h"

namespace net::testing {
namespace {

// [24, 7, 5, 1, 2, [1]]: a batch of room 7 with one frame of view 5, generation 1, actor 2.
const Bytes kValidBatch = {0x96, 0x18, 0x07, 0x05, 0x01, 0x02, 0x91, 0x01};

// Each broken batch goes through both the one-shot decoder and one decoder kept for the whole
// table. A good batch follows each bad one, so state left behind by a failed decode would show up.
TEST(StateBatchCodec, MalformedBatchesGiveAnErrorValue) {
  struct Case {
    const char* what;
    Bytes bytes;
    DecodeError error;
  };
  // The outer list holds the type, the room and four elements per frame, so its length must be 2 +
  // 4n. 0x96 announces 6 for one frame and 0x9a announces 10 for two, while 0x95 and 0x97 fit no
  // whole number of frames. Index steps add up: 0xff is -1 from the start at 0, and 0xffffffff
  // followed by a step of 1 leaves the 32-bit range.
  const std::vector<Case> cases = {
      {"the batch without its room", {0x91, 0x18}, DecodeError::kBadShape},
      {"a frame cut short", {0x95, 0x18, 0x07, 0x05, 0x01, 0x02}, DecodeError::kBadShape},
      {"a frame and a bit",
       {0x97, 0x18, 0x07, 0x05, 0x01, 0x02, 0x90, 0x05},
       DecodeError::kBadShape},
      {"values that are not a list",
       {0x96, 0x18, 0x07, 0x05, 0x01, 0x02, 0x01},
       DecodeError::kBadShape},
      {"an index step that is a string",
       {0x96, 0x18, 0x07, 0xa1, 'x', 0x01, 0x02, 0x90},
       DecodeError::kBadShape},
      {"a step below index 0", {0x96, 0x18, 0x07, 0xff, 0x01, 0x02, 0x90}, DecodeError::kBadShape},
      {"a step past the top of the index range",
       {0x9a, 0x18, 0x07, 0xce, 0xff, 0xff, 0xff, 0xff, 0x01, 0x00, 0x90, 0x01, 0x01, 0x00, 0x90},
       DecodeError::kBadShape},
      {"a step wider than an index",
       {0x96, 0x18, 0x07, 0xcf, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x90},
       DecodeError::kBadShape},
      {"a negative generation", {0x96, 0x18, 0x07, 0x05, 0xff, 0x02, 0x90}, DecodeError::kBadShape},
      {"a sender that is not a number",
       {0x96, 0x18, 0x07, 0x05, 0x01, 0xc3, 0x90},
       DecodeError::kBadShape},
      {"a byte after the batch",
       {0x96, 0x18, 0x07, 0x05, 0x01, 0x02, 0x91, 0x01, 0x00},
       DecodeError::kTrailingBytes},
  };
  PacketDecoder decoder;
  for (const Case& c : cases) {
    EXPECT_EQ(DecodePacket(c.bytes.data(), c.bytes.size()).error, c.error) << c.what;
    EXPECT_EQ(decoder.Decode(c.bytes.data(), c.bytes.size()).error, c.error) << c.what;
    // The reusing decoder reads a good batch right after a bad one.
    const DecodeResult& good = decoder.Decode(kValidBatch.data(), kValidBatch.size());
    ASSERT_TRUE(good.ok()) << "after " << c.what;
    const auto& batch = std::get<StateBatch>(good.packet);
    ASSERT_EQ(batch.frames.size(), 1u);
    EXPECT_EQ(batch.frames[0], (BatchedFrame{ViewId{5, 1}, 2, {Value(1)}}));
  }
  // The header promises six elements, so each shorter prefix must fail. At 7 bytes the value list
  // still announces one value that is no longer there.
  for (size_t size = 1; size < kValidBatch.size(); ++size) {
    EXPECT_FALSE(DecodePacket(kValidBatch.data(), size).ok()) << "cut to " << size << " bytes";
  }
}

TEST(StateBatchCodec, ALoneFrameCostsWhatAStateFrameDoesAndEachNeighbourThreeBytesMore) {
  const ValueList values = {Value(Pose{Vec3{-160.f, 9.5f, -20.f}, Quat{0.f, 0.7f, 0.f, 0.71f}}),
                            Value(140), Value(false)};
  EXPECT_EQ(EncodePacket(StateBatch{3, {{ViewId{1001, 1}, 1, values}}}).size(),
            EncodePacket(StateFrame{ViewId{1001, 1}, values, 1, 3}).size());
  // A master's creatures: consecutive indices in its block, as the room client sorts them.
  StateBatch batch{3, {}};
  // Indices 1001 to 1030 differ by 1, so each step after the first fits in one byte, while 1001
  // itself needs a marker and two bytes. The outer list has 2 + 30 * 4 = 122 elements, too many
  // for a one-byte header, so its header takes three bytes. With type and room that makes the 5
  // below.
  for (uint32_t i = 0; i < 30; ++i) batch.frames.push_back({ViewId{1001 + i, 1}, 1, values});
  const Bytes bytes = EncodePacket(batch);
  // A 16-bit list header, type and room; per frame a one-byte step (the first one takes
  // three), generation and sender.
  EXPECT_EQ(bytes.size(), 5 + 2 + 30 * (3 + EncodedSize(values)));
  // The pointers lead into batch.frames, so the batch must not grow or go away before the encoder
  // has run.
  std::vector<const BatchedFrame*> pointers;
  for (const BatchedFrame& f : batch.frames) pointers.push_back(&f);
  Bytes direct;
  EncodeStateBatch(3, pointers.data(), pointers.size(), direct);
  EXPECT_EQ(direct, bytes) << "the server's encoder writes what the packet's does";
}

ValueList CatData() { return {Value(0), Value(0), Value(100), Value("cat"), Value(20)}; }

// An honest master (actor 1) with its cat and a bear of the room's, and a modified client
// (actor 2) with its cat.
class StateBatchServer : public ::testing::Test {
 protected:
  // The order matters: the master enters first and becomes actor 1, and the rogue must then be
  // actor 2, the number the tests compare senders with. The last wait makes sure the master knows
  // the rogue's cat before frames for it are sent. A caller's limits are kept, but its templates
  // are replaced.
  void Start(RoomServerConfig config = {}) {
    config.templates = {{"Player", TemplateKind::kPlayer}, {"Bear", TemplateKind::kRoomObject}};
    server = StartServer(config);
    ASSERT_TRUE(EnterRoom(master, server->Port()));
    masterCat = master.client.Instantiate("Player", Vec3{}, Quat{}, 0, CatData());
    bear = master.client.InstantiateRoomObject("Bear", Vec3{}, Quat{}, 0, {});
    ASSERT_TRUE(rogue.Connect(server->Port()));
    ASSERT_EQ(rogue.Enter(), 2);
    rogueCat = rogue.SpawnPlayer(CatData(), Vec3{3, 0, 0});
    ASSERT_TRUE(Until([&] { return master.client.FindView(rogueCat) != nullptr; }));
  }

  // Both clients are pumped on each pass, whichever one the condition is about, because an answer
  // to one often depends on what the other has sent.
  bool Until(const std::function<bool()>& done, double seconds = 5.0) {
    return PumpUntil(
        [&] {
          master.client.Service();
          rogue.Pump();
        },
        done, seconds);
  }
  // The counter runs from the server's start and is compared with >=, so waiting for a second
  // refusal of the same kind needs a higher n.
  bool Rejected(RejectReason reason, uint64_t n = 1) {
    return Until([&] { return server->Stats().Rejected(reason) >= n; });
  }
  // Reliable packets arrive in order: once this comes through, everything before it was handled.
  // A message is passed on as it arrives, stream frames at the room's next flush on the 5 ms
  // tick, so a few ticks more let those out too.
  bool Settle() {
    const size_t before = master.messages.size();
    rogue.Send(NamedMessage{rogueCat, "Ping", MessageTarget::kAll, {}, 0});
    if (!Until([&] { return master.messages.size() > before; })) return false;
    // The condition never holds, so this just pumps for 30 ms, six ticks of 5 ms. Running out of
    // time is the expected end here.
    Until([] { return false; }, 0.03);
    return true;
  }
  // The batch names room 0 and is still handled for the room the rogue is in, as the tests that
  // wait for its frames show.
  void SendBatch(std::vector<BatchedFrame> frames) {
    rogue.Send(StateBatch{0, std::move(frames)}, Channel::kState);
  }
  /// Every frame the rogue was sent, in order.
  std::vector<BatchedFrame> FramesToRogue() const {
    // Built anew from the packets kept so far, so a later call returns the earlier frames again,
    // followed by the new ones.
    std::vector<BatchedFrame> out;
    for (const Packet& p : rogue.packets) {
      if (auto* b = std::get_if<StateBatch>(&p))
        out.insert(out.end(), b->frames.begin(), b->frames.end());
    }
    return out;
  }

  // Declared before the clients and so destroyed after them.
  std::unique_ptr<RoomServer> server;
  TestClient master;
  RogueClient rogue;
  ViewId masterCat, bear, rogueCat;
};

TEST_F(StateBatchServer, AFrameForAViewTheSenderDoesNotOwnIsRefusedAloneAndTheRestLand) {
  Start();
  const ValueList mine = {Value(Pose{Vec3{4, 0, 0}, Quat{}})};
  // Only the second of the five frames may land, with refusals on both sides of it. The master's
  // cat and the bear give the two kNotOwner counts, index 2999 belongs to no view, and the
  // 65-character string is too large. The good frame claims sender 1, which must arrive as 2.
  SendBatch({{masterCat, 0, {Value(Pose{Vec3{50, 0, 0}, Quat{}})}},
             {rogueCat, /*sender=*/1, mine},
             {bear, 0, {Value(Pose{Vec3{60, 0, 0}, Quat{}})}},
             {ViewId{2999, 1}, 0, {Value(1)}},
             {rogueCat, 0, {Value(std::string(65, 'x'))}}});
  ASSERT_TRUE(Rejected(RejectReason::kNotOwner, 2));
  ASSERT_TRUE(Rejected(RejectReason::kUnknownView));
  ASSERT_TRUE(Rejected(RejectReason::kTooLarge));
  ASSERT_TRUE(Settle());
  ASSERT_EQ(master.states.size(), 1u);
  EXPECT_EQ(master.states[0].id, rogueCat);
  EXPECT_EQ(master.states[0].values, mine);
  EXPECT_EQ(master.states[0].sender, 2) << "the server stamps the sender it knows";
  EXPECT_FALSE(master.client.FindView(masterCat)->hasState);
  EXPECT_FALSE(master.client.FindView(bear)->hasState);
  EXPECT_FALSE(rogue.disconnected);
}

TEST_F(StateBatchServer, BrokenAndOversizedBatchesAreCountedAndTheNextOneStillLands) {
  Start();
  // Without its last byte the frame's value list is shorter than its header says, so the batch
  // cannot be decoded.
  Bytes truncated = EncodePacket(StateBatch{0, {{rogueCat, 0, {Value(Pose{})}}}});
  truncated.pop_back();
  rogue.SendBytes(truncated, Channel::kState);
  ASSERT_TRUE(Rejected(RejectReason::kMalformed));
  RoomServerConfig defaults;
  // One frame over the limit. Start() ran with the default limits too, so this object's
  // maxBatchFrames is the one the server applies.
  SendBatch(std::vector<BatchedFrame>(defaults.maxBatchFrames + 1, {rogueCat, 0, {Value(1)}}));
  ASSERT_TRUE(Rejected(RejectReason::kTooLarge));
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(master.states.empty()) << "nothing of an oversized batch is passed on";

  SendBatch({{rogueCat, 0, {Value(7)}}});
  ASSERT_TRUE(Until([&] { return !master.states.empty(); }));
  EXPECT_EQ(master.states.back().values, ValueList{Value(7)});
  EXPECT_FALSE(rogue.disconnected);
}

TEST_F(StateBatchServer, AClientsFramesGoAsOneBatchWithTheNewestFrameOfEachView) {
  Start();
  // Many frames of one send tick: more than one datagram holds, so both the client and the
  // server split them, and the receiver still gets every view once with its newest frame.
  std::vector<ViewId> bears = {bear};
  for (int i = 0; i < 39; ++i) {
    bears.push_back(master.client.InstantiateRoomObject("Bear", Vec3{}, Quat{}, 0, {}));
  }
  // The first bear was made before the rogue connected, so the wait is for the other 39.
  ASSERT_TRUE(Until([&] { return rogue.Received<ViewCreated>() >= bears.size() - 1; }));
  // Two frames for one view with no pumping in between: the second must replace the first before
  // anything is sent.
  master.client.SendState(masterCat, {Value(1)});
  master.client.SendState(masterCat, {Value(2)});
  for (size_t i = 0; i < bears.size(); ++i) {
    master.client.SendState(bears[i],
                            {Value(std::string(40, 'b')), Value(static_cast<int32_t>(i))});
  }
  ASSERT_TRUE(Until([&] { return FramesToRogue().size() >= bears.size() + 1; }));
  ASSERT_TRUE(Settle());
  const std::vector<BatchedFrame> frames = FramesToRogue();
  // 40 bears and the cat give 41 frames. The exact count after Settle() shows that the cat's older
  // value did not follow late.
  ASSERT_EQ(frames.size(), bears.size() + 1);
  EXPECT_EQ(frames[0].viewId, masterCat);
  EXPECT_EQ(frames[0].values, ValueList{Value(2)});
  for (size_t i = 0; i < bears.size(); ++i) {
    EXPECT_EQ(frames[i + 1].viewId, bears[i]);
    EXPECT_EQ(IntAt(frames[i + 1].values, 1, -1), static_cast<int32_t>(i));
    EXPECT_EQ(frames[i + 1].sender, 1);
  }
  EXPECT_EQ(server->Stats().TotalRejected(), 0u);
  EXPECT_EQ(rogue.Received<StateFrame>(), 0u);
  // The bears' strings alone are 40 * 40 = 1600 characters, so one batch is not enough, yet the
  // count must stay far below the 41 views.
  EXPECT_GE(rogue.Received<StateBatch>(), 2u);
  EXPECT_LT(rogue.Received<StateBatch>(), 8u) << "a batch per datagram, not a packet per view";

  // A sender never hears its own frames back.
  SendBatch({{rogueCat, 0, {Value(3)}}});
  ASSERT_TRUE(
      Until([&] { return master.states.size() > 0 && master.states.back().id == rogueCat; }));
  ASSERT_TRUE(Settle());
  for (const BatchedFrame& f : FramesToRogue()) EXPECT_NE(f.viewId, rogueCat);
}

TEST_F(StateBatchServer, FramesCountAgainstTheirOwnRate) {
  RoomServerConfig config;
  config.framesPerSecond = 20;
  config.frameBurst = 40;
  Start(config);
  SendBatch({{rogueCat, 0, {Value(1)}}});
  ASSERT_TRUE(Until([&] { return !master.states.empty(); }));
  // 60 frames at once exceed the burst of 40. Unlike the refusals in the tests above, going over
  // the rate ends the connection.
  SendBatch(std::vector<BatchedFrame>(60, {rogueCat, 0, {Value(2)}}));
  ASSERT_TRUE(Until([&] { return rogue.disconnected; }));
  EXPECT_EQ(rogue.disconnectReason, DisconnectReason::kRateLimit);
  EXPECT_GE(server->Stats().Rejected(RejectReason::kRateLimited), 1u);
}

}  // namespace
}  // namespace net::testing

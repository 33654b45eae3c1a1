/*
 * Tests the packet codec by encoding packets, decoding the bytes and comparing, then by feeding it
 * hand-built msgpack that is valid but unusual, cut short or malformed. Two ways of decoding are
 * covered: DecodePacket, which starts fresh on each call, and PacketDecoder, which keeps its
 * storage between calls and so must not let old data leak into a new result. A last test covers
 * typed reads from a decoded value list.
 */
#include "net/codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace net {
namespace {

// Includes a negative and the largest int32 as well as a list inside a list, so that integer
// widths and recursion are both exercised. Pose is not among them; the round-trip test adds it in
// a state batch.
ValueList EveryKind() {
  return {Value(int32_t{-7}),
          Value(std::numeric_limits<int32_t>::max()),
          Value(2.5f),
          Value(true),
          Value("Tiger"),
          Value(Vec3{1.f, -2.f, 3.5f}),
          Value(Quat{0.f, 0.7071f, 0.f, 0.7071f}),
          Value(ValueList{Value(1), Value("a"), Value(ValueList{Value(false)})})};
}

TEST(Codec, EveryPacketRoundTrips) {
  // The fields get distinctive values so that one lost or swapped in encoding shows up as an
  // inequality.
  ViewRecord view;
  view.id = ViewId{2001, 3};
  view.templateName = "Player";
  view.position = Vec3{10.f, 2.f, -4.f};
  view.rotation = Quat{0.f, 1.f, 0.f, 0.f};
  view.group = 1;
  view.data = EveryKind();
  view.roomOwned = true;
  view.owner = 2;
  view.hasState = true;
  view.state = {Value(Vec3{1.f, 2.f, 3.f}), Value(0.5f)};
  RoomJoined joined{7, "room-7-abc", 4, false, 2, 1, {1, 2}, {view, view}};
  const std::vector<Packet> packets = {
      Hello{kProtocolVersion, "1.2.3"},
      JoinLobbyRequest{},
      CreateRoomRequest{255},
      SetRoomOpenRequest{false},
      InstantiateRequest{view},
      OwnershipRequest{ViewId{5, 9}},
      joined,
      PlayerLeft{3, 1},
      OwnershipChanged{ViewId{1, 1}, 0},
      NamedMessage{ViewId{1000, 1}, "DoDamage", MessageTarget::kAllViaServer, EveryKind(), 3},
      StateFrame{ViewId{1000, 1}, EveryKind(), 2, 99},
      StateFrame{ViewId{1001, 2}, {Value(0.5f)}, 0, 0},
      JoinRoomRequest{"room-9-xyz"},
      Redirect{"10.0.0.2", 47611, "room-9-xyz"},
      // Index steps forwards, backwards and to both ends of the range; then a shorter batch
      // on the same decoder storage.
      StateBatch{
          7,
          {BatchedFrame{ViewId{1001, 1}, 1, EveryKind()},
           BatchedFrame{ViewId{1002, 4}, 1, {Value(Pose{Vec3{1.f, 2.f, 3.f}, Quat{}})}},
           BatchedFrame{ViewId{0, 1}, 2, {}}, BatchedFrame{ViewId{0xffffffffu, 2}, 3, {Value(5)}},
           BatchedFrame{ViewId{3000, 1}, 3, {Value(false)}}}},
      StateBatch{0, {BatchedFrame{ViewId{2000, 9}, 0, {Value(-1)}}}},
      StateBatch{},
  };
  for (const Packet& p : packets) {
    const Bytes bytes = EncodePacket(p);
    const DecodeResult r = DecodePacket(bytes.data(), bytes.size());
    // Stops here on failure, because the packet is worth comparing only after a successful decode.
    ASSERT_TRUE(r.ok()) << PacketName(p) << ": " << DecodeErrorName(r.error);
    EXPECT_EQ(r.packet, p) << PacketName(p);
  }

  // One reusing decoder for all of them, twice over, with a broken packet before each: what an
  // earlier packet left in the storage never shows in a later one.
  PacketDecoder decoder;
  // The second pass makes the first packet follow the last one, so every packet also meets storage
  // already used by all the others.
  for (int pass = 0; pass < 2; ++pass) {
    for (const Packet& p : packets) {
      const Bytes bytes = EncodePacket(p);
      // Cutting one byte makes the decoder fail near the end, after it may have filled much of its
      // storage. The full decode right after must show nothing of that attempt.
      EXPECT_FALSE(decoder.Decode(bytes.data(), bytes.size() - 1).ok()) << PacketName(p);
      const DecodeResult& r = decoder.Decode(bytes.data(), bytes.size());
      ASSERT_TRUE(r.ok()) << PacketName(p) << ": " << DecodeErrorName(r.error);
      EXPECT_EQ(r.packet, p) << PacketName(p) << " on pass " << pass;
    }
  }
}

TEST(Codec, KindsStayApartOnTheWire) {
  // A vector3 is not an array of three floats, an int is not a float, a bool is not an int.
  const ValueList values = {Value(1), Value(1.f), Value(true), Value(Vec3{1.f, 1.f, 1.f}),
                            Value(ValueList{Value(1.f), Value(1.f), Value(1.f)})};
  const Bytes bytes = EncodePacket(StateFrame{ViewId{1, 1}, values, 0, 0});
  const DecodeResult r = DecodePacket(bytes.data(), bytes.size());
  ASSERT_TRUE(r.ok());
  // std::get throws if another packet type came back. The reference points into r, so r must
  // outlive it.
  const auto& back = std::get<StateFrame>(r.packet).values;
  ASSERT_EQ(back.size(), values.size());
  // Kinds are compared as well as the count, because a float 1 sent as an integer would keep its
  // number but lose its type.
  for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(back[i].kind(), values[i].kind()) << i;
}

TEST(Codec, EveryTruncationIsAnErrorNotACrash) {
  const Bytes bytes = EncodePacket(
      NamedMessage{ViewId{1000, 1}, "StartAttack", MessageTarget::kAll, EveryKind(), 0});
  // Starts with the empty input and stops one byte short of the whole packet, so the cuts also
  // fall inside strings, numbers and nested lists.
  for (size_t n = 0; n < bytes.size(); ++n) {
    const DecodeResult r = DecodePacket(bytes.data(), n);
    EXPECT_FALSE(r.ok()) << "prefix of " << n << " bytes";
  }
}

// Takes ints so that characters and numbers can be mixed in one list without narrowing errors;
// each entry is cut to its low eight bits.
Bytes Raw(std::initializer_list<int> bytes) {
  Bytes out;
  for (int b : bytes) out.push_back(static_cast<uint8_t>(b));
  return out;
}

TEST(Codec, EveryMsgpackFormOfAValueReadsAlike) {
  // Packets in the wider forms another msgpack writer may choose: each reads as the narrow one.
  const struct {
    const char* what;
    // Msgpack's own numbers are big-endian, so 0xd1 0x03 0xe8 is the int16 1000. The floats in a
    // vector's ext body are little-endian: 0, 0, 0x80, 0x3f is 1.0.
    Bytes bytes;
    // The wire width must not show in the result: the float64 2.5 comes back equal to Value(2.5f),
    // and the eight-byte -7 equal to a plain Value(-7).
    Packet expected;
  } cases[] = {
      {"uint64 version, str16 name",
       Raw({0x93, 0x00, 0xcf, 0, 0, 0, 0, 0, 0, 0, 3, 0xda, 0, 3, '1', '.', '0'}), Hello{3, "1.0"}},
      {"str8 name", Raw({0x93, 0x00, 0x03, 0xd9, 2, 'a', 'b'}), Hello{3, "ab"}},
      {"array16 values: float64, int8, int16, int64, ext16 vector",
       Raw({0x96, 0x15, 0xd1, 0x03, 0xe8, 0x01, 0xdc, 0x00, 0x05,                       //
            0xcb, 0x40, 0x04, 0,    0,    0,    0,    0,    0,                          // 2.5
            0xd0, 0x05,                                                                 // 5
            0xd1, 0xff, 0x38,                                                           // -200
            0xd3, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xf9,                       // -7
            0xc8, 0x00, 0x0c, 0x01, 0,    0,    0x80, 0x3f, 0,    0, 0, 0, 0, 0, 0, 0,  // (1, 0, 0)
            0xd0, 0x02, 0xce, 0,    0,    0,    99}),
       StateFrame{ViewId{1000, 1},
                  {Value(2.5f), Value(5), Value(-200), Value(-7), Value(Vec3{1.f, 0.f, 0.f})},
                  2,
                  99}},
      {"array32 packet, negative fixint",
       Raw({0xdd, 0, 0, 0, 6, 0x15, 0x01, 0x01, 0x91, 0xe0, 0x00, 0x00}),
       StateFrame{ViewId{1, 1}, {Value(-32)}, 0, 0}},
  };
  PacketDecoder decoder;
  for (const auto& c : cases) {
    const DecodeResult r = DecodePacket(c.bytes.data(), c.bytes.size());
    ASSERT_TRUE(r.ok()) << c.what << ": " << DecodeErrorName(r.error);
    EXPECT_EQ(r.packet, c.expected) << c.what;
    // The shared decoder goes through the cases in turn, so a long value list is followed by a
    // shorter one in the same storage.
    const DecodeResult& again = decoder.Decode(c.bytes.data(), c.bytes.size());
    ASSERT_TRUE(again.ok()) << c.what;
    EXPECT_EQ(again.packet, c.expected) << c.what;
  }
}

TEST(Codec, MalformedInputGivesTheRightError) {
  Bytes trailing = EncodePacket(JoinLobbyRequest{});
  // 0xc0 is a complete msgpack nil, so the packet before it is intact and the surplus byte alone
  // causes the error.
  trailing.push_back(0xc0);
  // All-zero floats keep the body free of bytes that could be mistaken for the marker searched for
  // below.
  Bytes nanFrame = EncodePacket(StateFrame{ViewId{1, 1}, {Value(Vec3{})}, 0, 0});
  // The vector3's first float: the ext body starts after its 3-byte header (d7 is fixext8,
  // c7 ext8); find the ext marker and poison the float after it.
  for (size_t i = 0; i + 2 < nanFrame.size(); ++i) {
    // Matches an ext8 header with a length of 12 and type 1, which is three floats. If it were not
    // found, the frame would stay valid and its case would fail, so a changed encoding cannot slip
    // by.
    if (nanFrame[i] == 0xc7 && nanFrame[i + 1] == 12 && nanFrame[i + 2] == 1) {
      // Read as a little-endian float these four bytes are 0x7fc00000, a quiet NaN. They stay
      // inside the 12-byte body, so the length remains right.
      nanFrame[i + 3] = 0x00, nanFrame[i + 4] = 0x00, nanFrame[i + 5] = 0xc0,
                   nanFrame[i + 6] = 0x7f;
    }
  }
  Bytes deep = Raw({0x95, 0x15, 0x01, 0x01});  // a state frame whose values nest too deep
  for (int i = 0; i < 12; ++i) deep.push_back(0x91);
  deep.push_back(0x01);
  deep.push_back(0x00);
  deep.push_back(0x00);

  const struct {
    const char* what;
    Bytes bytes;
    // Broadly, kMalformed is for msgpack the reader will not accept, such as a map or an
    // impossible item count, and kBadShape for readable msgpack with the wrong fields. The type
    // shows the finer split: 0x7f is 127, an unknown type, while 0xff is -1, which is no type at
    // all and so a bad shape.
    DecodeError error;
  } cases[] = {
      {"empty", {}, DecodeError::kEmpty},
      {"not an array", Raw({0x05}), DecodeError::kBadShape},
      {"empty array", Raw({0x90}), DecodeError::kBadShape},
      {"type past the last packet", Raw({0x91, 0x7f}), DecodeError::kUnknownType},
      {"negative type", Raw({0x91, 0xff}), DecodeError::kBadShape},
      {"missing fields", Raw({0x91, 0x00}), DecodeError::kBadShape},
      {"string where an int goes", Raw({0x93, 0x00, 0xa1, 'x', 0xa1, 'y'}), DecodeError::kBadShape},
      {"extra field", Raw({0x92, 0x01, 0x00}), DecodeError::kBadShape},
      {"map", Raw({0x81, 0x00, 0x00}), DecodeError::kMalformed},
      {"array header claiming 4 billion items", Raw({0xdd, 0xff, 0xff, 0xff, 0xff}),
       DecodeError::kMalformed},
      {"max players above 255", Raw({0x92, 0x03, 0xcd, 0x01, 0x00}), DecodeError::kBadShape},
      {"unknown message target",
       EncodePacket(NamedMessage{ViewId{1, 1}, "x", static_cast<MessageTarget>(9), {}, 0}),
       DecodeError::kBadShape},
      {"trailing bytes", trailing, DecodeError::kTrailingBytes},
      {"NaN in a vector3", nanFrame, DecodeError::kBadShape},
      {"values nested too deep", deep, DecodeError::kMalformed},
      {"nested arrays claiming more items than there are bytes",
       Raw({0x99, 0x0b, 0x00, 0xa0, 0x00, 0xc3, 0x00, 0x99, 0x0b, 0x00, 0xa0, 0x00, 0xc3, 0x00,
            0x00, 0x90, 0x90}),
       DecodeError::kMalformed},
  };
  for (const auto& c : cases) {
    const DecodeResult r = DecodePacket(c.bytes.data(), c.bytes.size());
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, with the name of
    // the error received.
    EXPECT_EQ(r.error, c.error) << c.what << ": got " << DecodeErrorName(r.error);
  }
}

TEST(Codec, ByteLimitIsCheckedBeforeParsing) {
  const Bytes bytes =
      EncodePacket(NamedMessage{ViewId{1, 1}, std::string(300, 'x'), MessageTarget::kAll, {}, 0});
  DecodeLimits limits;
  // The name alone is 300 bytes, so the packet is over this limit whatever its other fields take.
  limits.maxBytes = 200;
  EXPECT_EQ(DecodePacket(bytes.data(), bytes.size(), limits).error, DecodeError::kTooLarge);
  // Now the whole packet fits, which leaves the 300-character name against a string limit of 100
  // as the sole reason to refuse. The different error shows which limit was hit.
  limits.maxBytes = 1000;
  limits.maxString = 100;
  EXPECT_EQ(DecodePacket(bytes.data(), bytes.size(), limits).error, DecodeError::kMalformed);
}

TEST(Value, ReadsOfAnotherKindGiveTheFallback) {
  const ValueList data = {Value(3), Value("Lea"), Value(1.5f)};
  EXPECT_EQ(IntAt(data, 0), 3);
  EXPECT_EQ(IntAt(data, 1, -1), -1);
  // An index past the end gives the fallback just as a wrong kind does, so callers can read
  // optional trailing values without checking the size.
  EXPECT_EQ(IntAt(data, 9, -1), -1);
  EXPECT_EQ(StringAt(data, 1), "Lea");
  // With no fallback passed, a mismatch reads as an empty string; the integer 3 is not turned into
  // text.
  EXPECT_EQ(StringAt(data, 0), "");
  EXPECT_FLOAT_EQ(FloatAt(data, 0), 3.f);  // an int widens
  EXPECT_FLOAT_EQ(FloatAt(data, 2), 1.5f);
  // Conversion goes one way: 3 reads as 3.0, but 1.5 read as an int gives the fallback -1, not 1.
  EXPECT_EQ(IntAt(data, 2, -1), -1);  // a float never truncates silently
}

}  // namespace
}  // namespace net

#include "net/pose_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "net/codec.h"

namespace net {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The angle between two rotations in degrees; q and -q are the same rotation.
float AngleBetween(const Quat& a, const Quat& b) {
  const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return 2.f * std::acos(std::min(dot, 1.f)) * 180.f / 3.14159265f;
}

Quat Normalised(Quat q) {
  const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return Quat{q.x / n, q.y / n, q.z / n, q.w / n};
}

Quat Yaw(float degrees) {
  const float half = degrees * 3.14159265f / 360.f;
  return Quat{0.f, std::sin(half), 0.f, std::cos(half)};
}

TEST(PoseCodec, PosesComeBackWithinTheirSteps) {
  struct Case {
    const char* what;
    Pose sent;
    Pose expected;  // what the receiver should see, to the bound of a step
  };
  const Quat tilt = Normalised(Quat{0.3f, -0.5f, 0.2f, 0.78f});
  const Case cases[] = {
      {"origin", Pose{}, Pose{}},
      {"a cat on the plain", Pose{Vec3{120.5f, 8.25f, -48.75f}, Yaw(90.f)},
       Pose{Vec3{120.5f, 8.25f, -48.75f}, Yaw(90.f)}},
      {"the world's corners", Pose{Vec3{-512.f, -14.f, 511.99f}, Yaw(-179.f)},
       Pose{Vec3{-512.f, -14.f, 511.99f}, Yaw(-179.f)}},
      {"facing back", Pose{Vec3{}, Quat{0.f, 1.f, 0.f, 0.f}},
       Pose{Vec3{}, Quat{0.f, 1.f, 0.f, 0.f}}},
      {"tilted on a slope", Pose{Vec3{1.f, 2.f, 3.f}, tilt}, Pose{Vec3{1.f, 2.f, 3.f}, tilt}},
      {"negated rotation", Pose{Vec3{}, Quat{-tilt.x, -tilt.y, -tilt.z, -tilt.w}},
       Pose{Vec3{}, tilt}},
      {"unnormalised rotation", Pose{Vec3{}, Quat{0.f, 3.f, 0.f, 3.f}}, Pose{Vec3{}, Yaw(90.f)}},
      {"zero rotation", Pose{Vec3{}, Quat{0.f, 0.f, 0.f, 0.f}}, Pose{}},
      {"non-finite numbers", Pose{Vec3{kNaN, kInf, 4.f}, Quat{kNaN, 0.f, 0.f, 1.f}},
       Pose{Vec3{0.f, 0.f, 4.f}, Quat{0.f, 0.f, 0.f, 1.f}}},
      {"past the range", Pose{Vec3{5000.f, -5000.f, 1e30f}, Quat{}},
       Pose{Vec3{kPoseRange, -kPoseRange - 1.f / kPoseStepsPerUnit, kPoseRange}, Quat{}}},
      {"with velocity", Pose{Vec3{3.f, 0.f, 0.f}, Quat{}, Vec3{12.5f, -9.81f, 0.1f}},
       Pose{Vec3{3.f, 0.f, 0.f}, Quat{}, Vec3{12.5f, -9.81f, 0.1f}}},
      {"velocity past the range", Pose{Vec3{}, Quat{}, Vec3{500.f, -500.f, kNaN}},
       Pose{Vec3{}, Quat{},
            Vec3{kVelocityRange, -kVelocityRange - 1.f / kVelocityStepsPerUnit, 0.f}}},
  };
  const float positionStep = 0.5f / kPoseStepsPerUnit + 1e-4f;
  const float velocityStep = 0.5f / kVelocityStepsPerUnit + 1e-4f;
  for (const Case& c : cases) {
    uint8_t bytes[kPoseWithVelocityBytes];
    const size_t size = EncodePose(c.sent, bytes);
    EXPECT_EQ(size, c.sent.hasVelocity ? kPoseWithVelocityBytes : kPoseBytes) << c.what;
    Pose back;
    ASSERT_TRUE(DecodePose(bytes, size, back)) << c.what;
    EXPECT_NEAR(back.position.x, c.expected.position.x, positionStep) << c.what;
    EXPECT_NEAR(back.position.y, c.expected.position.y, positionStep) << c.what;
    EXPECT_NEAR(back.position.z, c.expected.position.z, positionStep) << c.what;
    EXPECT_LT(AngleBetween(back.rotation, c.expected.rotation), 0.25f) << c.what;
    EXPECT_EQ(back.hasVelocity, c.expected.hasVelocity) << c.what;
    EXPECT_NEAR(back.velocity.x, c.expected.velocity.x, velocityStep) << c.what;
    EXPECT_NEAR(back.velocity.y, c.expected.velocity.y, velocityStep) << c.what;
    EXPECT_NEAR(back.velocity.z, c.expected.velocity.z, velocityStep) << c.what;
    // What arrived, sent again, arrives unchanged: a relay or a late joiner's snapshot never
    // drifts (the ties of a quarter turn are the case that would).
    EXPECT_EQ(QuantisePose(back), back) << c.what;
  }
}

TEST(PoseCodec, EveryRotationComesBackWithinAQuarterOfADegree) {
  std::mt19937 rng(7);
  std::normal_distribution<float> n(0.f, 1.f);
  float worst = 0.f;
  for (int i = 0; i < 20000; ++i) {
    const Quat q = Normalised(Quat{n(rng), n(rng), n(rng), n(rng)});
    const Pose back = QuantisePose(Pose{Vec3{}, q});
    const Quat& r = back.rotation;
    EXPECT_NEAR(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w, 1.f, 5e-3f);
    EXPECT_EQ(QuantisePose(back), back);
    worst = std::max(worst, AngleBetween(q, r));
  }
  EXPECT_LT(worst, 0.25f);
}

TEST(PoseCodec, RefusesWhatNoEncoderWrites) {
  uint8_t good[kPoseWithVelocityBytes];
  const size_t size = EncodePose(Pose{Vec3{1.f, 2.f, 3.f}, Yaw(30.f)}, good);
  Pose out;
  ASSERT_TRUE(DecodePose(good, size, out));
  for (size_t wrong : {size_t{0}, size_t{9}, size_t{11}, size_t{15}}) {
    EXPECT_FALSE(DecodePose(good, wrong, out)) << wrong << " bytes";
  }
  EXPECT_FALSE(DecodePose(nullptr, kPoseBytes, out));
  // Three "small" components of 1/sqrt 2 each: no unit quaternion has them. A field past the
  // top of its range: no encoder writes it.
  const Pose before = out;
  for (uint32_t bits : {0x3feffbfeu, 0xffffffffu}) {
    uint8_t forged[kPoseBytes] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) forged[6 + i] = static_cast<uint8_t>(bits >> (8 * i));
    EXPECT_FALSE(DecodePose(forged, sizeof(forged), out)) << std::hex << bits;
  }
  EXPECT_EQ(out, before);  // a refused pose leaves the output alone
}

TEST(PoseCodec, WhateverDecodesEncodesToItsOwnBytesAgain) {
  // Any bytes a pose may arrive as, the tipped ties of a quarter turn among them: a server that
  // relays or snapshots what it decoded sends exactly what it got.
  std::mt19937 rng(11);
  int decoded = 0;
  for (int i = 0; i < 200000; ++i) {
    uint8_t bytes[kPoseBytes];
    const uint32_t a = rng(), b = rng(), c = rng();
    for (int k = 0; k < 4; ++k) bytes[k] = static_cast<uint8_t>(a >> (8 * k));
    for (int k = 0; k < 2; ++k) bytes[4 + k] = static_cast<uint8_t>(b >> (8 * k));
    for (int k = 0; k < 4; ++k) bytes[6 + k] = static_cast<uint8_t>(c >> (8 * k));
    Pose pose;
    if (!DecodePose(bytes, sizeof(bytes), pose)) continue;
    ++decoded;
    uint8_t again[kPoseWithVelocityBytes];
    ASSERT_EQ(EncodePose(pose, again), kPoseBytes);
    ASSERT_TRUE(std::equal(bytes, bytes + kPoseBytes, again)) << "input " << i;
  }
  EXPECT_GT(decoded, 1000);  // the sweep reached valid rotations, not only refusals
}

TEST(PoseCodec, TravelsAsAValueOfItsOwn) {
  const Pose pose{Vec3{120.5f, 3.25f, -48.75f}, Yaw(42.f), Vec3{1.f, 0.f, -2.f}};
  const ValueList values = {Value(pose), Value(Pose{Vec3{1.f, 1.f, 1.f}, Quat{}}), Value(7)};
  const Bytes bytes = EncodePacket(StateFrame{ViewId{1000, 1}, values, 0, 0});
  const DecodeResult r = DecodePacket(bytes.data(), bytes.size());
  ASSERT_TRUE(r.ok()) << DecodeErrorName(r.error);
  const ValueList& back = std::get<StateFrame>(r.packet).values;
  ASSERT_EQ(back.size(), 3u);
  ASSERT_NE(PoseAt(back, 0), nullptr);
  EXPECT_EQ(*PoseAt(back, 0), QuantisePose(pose));
  EXPECT_EQ(back[1].kind(), ValueKind::kPose);
  EXPECT_FALSE(back[1].AsPose().hasVelocity);
  EXPECT_EQ(PoseAt(back, 2), nullptr);  // an int is no pose
  EXPECT_EQ(PoseAt(back, 3), nullptr);  // past the end

  // A pose takes less than half the bytes of the vector and quaternion it replaces.
  EXPECT_LT(EncodedSize({Value(Pose{pose.position, pose.rotation})}) * 2,
            EncodedSize({Value(pose.position), Value(pose.rotation)}));
}

TEST(PoseCodec, AMisshapenPoseOnTheWireIsABadPacket) {
  // A frame with one pose value, its ext length then changed to a size no pose has.
  const Bytes good = EncodePacket(StateFrame{ViewId{1, 1}, {Value(Pose{})}, 0, 0});
  Bytes bad = good;
  bool patched = false;
  for (size_t i = 0; i + 2 < bad.size(); ++i) {
    if (bad[i] == 0xc7 && bad[i + 1] == kPoseBytes && bad[i + 2] == 3) {
      bad[i + 1] = kPoseBytes - 1;  // ext 8 header: 0xc7, length, type
      bad.erase(bad.begin() + static_cast<std::ptrdiff_t>(i + 3));
      patched = true;
      break;
    }
  }
  ASSERT_TRUE(patched);
  EXPECT_TRUE(DecodePacket(good.data(), good.size()).ok());
  EXPECT_EQ(DecodePacket(bad.data(), bad.size()).error, DecodeError::kBadShape);
}

}  // namespace
}  // namespace net

#include "net/pose_codec.h"

#include <algorithm>
#include <cmath>

namespace net {

namespace {

constexpr float kSqrtHalf = 0.70710678f;
// A 10-bit field holds 0..1022 for [-kSqrtHalf, kSqrtHalf], so that 0 (field 511) is exact.
constexpr float kRotationSteps = 1022.f;
// A decoded rotation whose left-out component had to be raised to its largest neighbour (a tie
// that rounding tipped) is longer than 1 by at most about 0.002; anything longer is no encoder's.
constexpr float kMaxTieLengthSquared = 1.005f;
// The encoder takes a rotation this close to unit length as it is: a decoded tie then encodes
// to its own bits again.
constexpr float kUnitSlack = 0.01f;
// With the largest component left out, the other three square to at most 3/4 (all four 1/2);
// the slack covers their rounding.
constexpr float kMaxSmallSquares = 0.76f;

float Finite(float v) { return std::isfinite(v) ? v : 0.f; }

// Whole steps, clamped to what an int16 holds, so every decoded value encodes as itself.
int16_t ToFixed(float v, float stepsPerUnit) {
  const float steps = std::clamp(Finite(v) * stepsPerUnit, -32768.f, 32767.f);
  return static_cast<int16_t>(std::lround(steps));
}

void PutInt16(uint8_t* dst, int16_t v) {
  const auto bits = static_cast<uint16_t>(v);
  dst[0] = static_cast<uint8_t>(bits);
  dst[1] = static_cast<uint8_t>(bits >> 8);
}

int16_t GetInt16(const uint8_t* src) {
  return static_cast<int16_t>(static_cast<uint16_t>(src[0] | (src[1] << 8)));
}

void PutVector(uint8_t* dst, const Vec3& v, float stepsPerUnit) {
  PutInt16(dst, ToFixed(v.x, stepsPerUnit));
  PutInt16(dst + 2, ToFixed(v.y, stepsPerUnit));
  PutInt16(dst + 4, ToFixed(v.z, stepsPerUnit));
}

Vec3 GetVector(const uint8_t* src, float stepsPerUnit) {
  return Vec3{GetInt16(src) / stepsPerUnit, GetInt16(src + 2) / stepsPerUnit,
              GetInt16(src + 4) / stepsPerUnit};
}

uint32_t PackRotation(const Quat& q) {
  float c[4] = {Finite(q.x), Finite(q.y), Finite(q.z), Finite(q.w)};
  const float squared = c[0] * c[0] + c[1] * c[1] + c[2] * c[2] + c[3] * c[3];
  if (!(squared > 1e-12f) || !std::isfinite(squared)) {
    c[0] = c[1] = c[2] = 0.f;
    c[3] = 1.f;
  } else if (std::fabs(squared - 1.f) > kUnitSlack) {
    const float length = std::sqrt(squared);
    for (float& v : c) v /= length;
  }
  uint32_t largest = 3;  // ties go to w, so the identity packs as itself
  for (uint32_t i = 0; i < 3; ++i) {
    if (std::fabs(c[i]) > std::fabs(c[largest])) largest = i;
  }
  const float sign = c[largest] < 0.f ? -1.f : 1.f;
  uint32_t bits = largest << 30;
  int shift = 20;
  for (uint32_t i = 0; i < 4; ++i) {
    if (i == largest) continue;
    const float v = std::clamp(c[i] * sign, -kSqrtHalf, kSqrtHalf);
    const auto field =
        static_cast<uint32_t>(std::lround((v / kSqrtHalf + 1.f) * 0.5f * kRotationSteps));
    bits |= field << shift;
    shift -= 10;
  }
  return bits;
}

bool UnpackRotation(uint32_t bits, Quat& out) {
  const uint32_t largest = bits >> 30;
  float c[4];
  float squares = 0.f;
  float biggestSmall = 0.f;
  int shift = 20;
  for (uint32_t i = 0; i < 4; ++i) {
    if (i == largest) continue;
    const uint32_t field = (bits >> shift) & 0x3ffu;
    if (field > static_cast<uint32_t>(kRotationSteps)) return false;
    c[i] = (static_cast<float>(field) / kRotationSteps * 2.f - 1.f) * kSqrtHalf;
    squares += c[i] * c[i];
    biggestSmall = std::max(biggestSmall, std::fabs(c[i]));
    shift -= 10;
  }
  if (squares > kMaxSmallSquares) return false;
  // The left-out component stays strictly the largest, so the rotation encodes to these bits
  // again; where rounding tipped a tie, that costs a length a little over 1.
  c[largest] = std::max(std::sqrt(std::max(0.f, 1.f - squares)), biggestSmall * 1.000001f);
  if (squares + c[largest] * c[largest] > kMaxTieLengthSquared) return false;
  out = Quat{c[0], c[1], c[2], c[3]};
  return true;
}

}  // namespace

size_t EncodePose(const Pose& pose, uint8_t* out) {
  PutVector(out, pose.position, kPoseStepsPerUnit);
  const uint32_t rotation = PackRotation(pose.rotation);
  for (int i = 0; i < 4; ++i) out[6 + i] = static_cast<uint8_t>(rotation >> (8 * i));
  if (!pose.hasVelocity) return kPoseBytes;
  PutVector(out + kPoseBytes, pose.velocity, kVelocityStepsPerUnit);
  return kPoseWithVelocityBytes;
}

bool DecodePose(const uint8_t* data, size_t size, Pose& out) {
  if (data == nullptr || (size != kPoseBytes && size != kPoseWithVelocityBytes)) return false;
  uint32_t rotation = 0;
  for (int i = 0; i < 4; ++i) rotation |= uint32_t{data[6 + i]} << (8 * i);
  Pose pose;
  if (!UnpackRotation(rotation, pose.rotation)) return false;
  pose.position = GetVector(data, kPoseStepsPerUnit);
  pose.hasVelocity = size == kPoseWithVelocityBytes;
  if (pose.hasVelocity) pose.velocity = GetVector(data + kPoseBytes, kVelocityStepsPerUnit);
  out = pose;
  return true;
}

Pose QuantisePose(const Pose& pose) {
  uint8_t bytes[kPoseWithVelocityBytes];
  Pose back;
  DecodePose(bytes, EncodePose(pose, bytes), back);
  return back;
}

const Pose* PoseAt(const ValueList& values, size_t index) {
  return index < values.size() ? values[index].PoseIf() : nullptr;
}

}  // namespace net

#include "net/pose_codec.h"

#include <algorithm>
#include <cmath>

namespace net {

namespace {

constexpr float kSqrtHalf = 0.70710678f;
constexpr float kRotationSteps = 1023.f;  // a 10-bit field spans [-kSqrtHalf, kSqrtHalf]
// With the largest component left out, the other three square to at most 3/4 (all four 1/2);
// the slack covers their rounding.
constexpr float kMaxSmallSquares = 0.76f;

float Finite(float v) { return std::isfinite(v) ? v : 0.f; }

int16_t ToFixed(float v, float stepsPerUnit, float range) {
  const float clamped = std::clamp(Finite(v), -range, range);
  return static_cast<int16_t>(std::lround(clamped * stepsPerUnit));
}

void PutInt16(uint8_t* dst, int16_t v) {
  const auto bits = static_cast<uint16_t>(v);
  dst[0] = static_cast<uint8_t>(bits);
  dst[1] = static_cast<uint8_t>(bits >> 8);
}

int16_t GetInt16(const uint8_t* src) {
  return static_cast<int16_t>(static_cast<uint16_t>(src[0] | (src[1] << 8)));
}

void PutVector(uint8_t* dst, const Vec3& v, float stepsPerUnit, float range) {
  PutInt16(dst, ToFixed(v.x, stepsPerUnit, range));
  PutInt16(dst + 2, ToFixed(v.y, stepsPerUnit, range));
  PutInt16(dst + 4, ToFixed(v.z, stepsPerUnit, range));
}

Vec3 GetVector(const uint8_t* src, float stepsPerUnit) {
  return Vec3{GetInt16(src) / stepsPerUnit, GetInt16(src + 2) / stepsPerUnit,
              GetInt16(src + 4) / stepsPerUnit};
}

uint32_t PackRotation(const Quat& q) {
  float c[4] = {Finite(q.x), Finite(q.y), Finite(q.z), Finite(q.w)};
  const float length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2] + c[3] * c[3]);
  if (!(length > 1e-6f) || !std::isfinite(length)) {
    c[0] = c[1] = c[2] = 0.f;
    c[3] = 1.f;
  } else {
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
  int shift = 20;
  for (uint32_t i = 0; i < 4; ++i) {
    if (i == largest) continue;
    const uint32_t field = (bits >> shift) & 0x3ffu;
    c[i] = (static_cast<float>(field) / kRotationSteps * 2.f - 1.f) * kSqrtHalf;
    squares += c[i] * c[i];
    shift -= 10;
  }
  if (squares > kMaxSmallSquares) return false;
  c[largest] = std::sqrt(std::max(0.f, 1.f - squares));
  const float length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2] + c[3] * c[3]);
  out = Quat{c[0] / length, c[1] / length, c[2] / length, c[3] / length};
  return true;
}

}  // namespace

size_t EncodePose(const Pose& pose, uint8_t* out) {
  PutVector(out, pose.position, kPoseStepsPerUnit, kPoseRange);
  const uint32_t rotation = PackRotation(pose.rotation);
  for (int i = 0; i < 4; ++i) out[6 + i] = static_cast<uint8_t>(rotation >> (8 * i));
  if (!pose.hasVelocity) return kPoseBytes;
  PutVector(out + kPoseBytes, pose.velocity, kVelocityStepsPerUnit, kVelocityRange);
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

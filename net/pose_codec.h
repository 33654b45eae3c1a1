#pragma once

#include <cstddef>
#include <cstdint>

#include "net/value.h"

namespace net {

/// The compact wire form of a pose, shared by every streamed body (players and creatures):
///
///   bytes 0-5   position, three little-endian int16 in steps of 1/32 world unit (about 3 cm),
///               each axis clamped to what an int16 holds (-1024 to kPoseRange);
///   bytes 6-9   rotation in "smallest three" form, little-endian uint32: bits 30-31 name the
///               largest component (x, y, z, w), which is left out and made positive, and
///               three 10-bit fields hold the other three in order, each in [-1/sqrt 2, 1/sqrt 2]
///               as 0..1022 (511 is 0);
///   bytes 10-15 velocity, only when the pose has one: three int16 in steps of 1/256 unit per
///               second, clamped likewise (-128 to kVelocityRange).
///
/// A pose therefore takes 10 bytes (16 with velocity) instead of 28 (40) as floats. The rotation
/// comes back within a quarter of a degree of what was sent; q and -q are the same rotation and
/// decode alike. Whatever decodes encodes to the same bytes again, so a relayed pose never
/// drifts; for that a decoded rotation may be up to 0.1 % longer than 1 where rounding tipped a
/// tie between its two largest components.
inline constexpr float kPoseStepsPerUnit = 32.f;
inline constexpr float kPoseRange =
    32767.f / kPoseStepsPerUnit;  // world units, the top of the range
inline constexpr float kVelocityStepsPerUnit = 256.f;
inline constexpr float kVelocityRange = 32767.f / kVelocityStepsPerUnit;  // units per second
inline constexpr size_t kPoseBytes = 10;
inline constexpr size_t kPoseWithVelocityBytes = 16;

/// Writes the pose's wire form to `out` (room for kPoseWithVelocityBytes) and returns its length.
/// Non-finite numbers are sent as 0 and a rotation of zero length as the identity.
size_t EncodePose(const Pose& pose, uint8_t* out);

/// Reads a wire form of exactly kPoseBytes or kPoseWithVelocityBytes; false for any other length
/// and for a rotation whose three small components cannot belong to a unit quaternion.
bool DecodePose(const uint8_t* data, size_t size, Pose& out);

/// The pose as a receiver will see it.
Pose QuantisePose(const Pose& pose);

/// The pose at `index` of a stream frame, or nullptr when that value is not a pose.
const Pose* PoseAt(const ValueList& values, size_t index);

}  // namespace net

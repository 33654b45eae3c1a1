/*
 * Packs a creature's state into a network frame, unpacks it again, and decides whether two states
 * differ enough to be worth sending. Writer and reader share one order, pose at index 0, health at
 * 1 and eaten flag at 2, so a change to one needs the same change to the other.
 */
#include "game/online/creature_pose.h"

#include <cmath>

#include "net/pose_codec.h"

namespace game {

namespace {

// One quantisation step of a position, and half a degree of turn as the cosine of its half.
constexpr float kPositionTolerance = 1.f / net::kPoseStepsPerUnit + 1e-4f;
constexpr float kMinRotationDot = 0.99999048f;  // cos(0.25 degrees)

net::Pose WirePose(const CreaturePose& pose) {
  const engine::Vector3& p = pose.position;
  const engine::Quaternion& q = pose.rotation;
  return net::Pose{net::Vec3{p.x, p.y, p.z}, net::Quat{q.x, q.y, q.z, q.w}};
}

}  // namespace

net::ValueList WriteCreaturePose(const CreaturePose& pose) {
  return {net::Value(WirePose(pose)), net::Value(pose.health), net::Value(pose.eaten)};
}

bool ReadCreaturePose(const net::ValueList& frame, CreaturePose& pose) {
  const net::Pose* wire = net::PoseAt(frame, 0);
  if (!wire) return false;
  const net::Vec3 p = wire->position;
  const net::Quat q = wire->rotation;
  pose.position = {p.x, p.y, p.z};
  pose.rotation = engine::Quaternion{q.x, q.y, q.z, q.w};
  // Size and kind are both checked before a read, so a short frame or a value of another kind
  // leaves the field as it was.
  if (frame.size() > 1 && frame[1].Is(net::ValueKind::kInt)) pose.health = frame[1].AsInt();
  if (frame.size() > 2 && frame[2].Is(net::ValueKind::kBool)) pose.eaten = frame[2].AsBool();
  return true;
}

bool LooksTheSame(const CreaturePose& a, const CreaturePose& b) {
  if (a.health != b.health || a.eaten != b.eaten) return false;
  const net::Pose qa = net::QuantisePose(WirePose(a));
  const net::Pose qb = net::QuantisePose(WirePose(b));
  if (std::fabs(qa.position.x - qb.position.x) > kPositionTolerance ||
      std::fabs(qa.position.y - qb.position.y) > kPositionTolerance ||
      std::fabs(qa.position.z - qb.position.z) > kPositionTolerance) {
    return false;
  }
  const engine::Quaternion& r = a.rotation;
  const engine::Quaternion& s = b.rotation;
  // A quaternion and its negation are the same facing, hence the absolute value of the dot.
  // Scaling the limit by the lengths spares normalising both, and a zero quaternion matches
  // nothing.
  const float dot = r.x * s.x + r.y * s.y + r.z * s.z + r.w * s.w;
  const float lengths = std::sqrt((r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w) *
                                  (s.x * s.x + s.y * s.y + s.z * s.z + s.w * s.w));
  return lengths > 0.f && std::fabs(dot) >= kMinRotationDot * lengths;
}

}  // namespace game

#include "game/online/creature_pose.h"

namespace game {

net::ValueList WriteCreaturePose(const CreaturePose& pose) {
  const engine::Vector3& p = pose.position;
  const engine::Quaternion& q = pose.rotation;
  return {net::Value(net::Vec3{p.x, p.y, p.z}), net::Value(net::Quat{q.x, q.y, q.z, q.w}),
          net::Value(pose.health), net::Value(pose.eaten)};
}

bool ReadCreaturePose(const net::ValueList& frame, CreaturePose& pose) {
  if (frame.size() < 2 || !frame[0].Is(net::ValueKind::kVector3) ||
      !frame[1].Is(net::ValueKind::kQuaternion)) {
    return false;
  }
  const net::Vec3 p = frame[0].AsVector3();
  const net::Quat q = frame[1].AsQuaternion();
  pose.position = {p.x, p.y, p.z};
  pose.rotation = engine::Quaternion{q.x, q.y, q.z, q.w};
  if (frame.size() > 2 && frame[2].Is(net::ValueKind::kInt)) pose.health = frame[2].AsInt();
  if (frame.size() > 3 && frame[3].Is(net::ValueKind::kBool)) pose.eaten = frame[3].AsBool();
  return true;
}

}  // namespace game

/*
 * Walks an upright capsule through the world with sphere casts. Each pass casts the capsule's
 * spheres along the remaining motion, advances to the nearest hit less the skin, sorts the surface
 * by its normal, raises onColliderHit, and hands the motion left along the surface to the next
 * pass. Position, flags and velocity are written once, after the loop.
 */
#include "engine/physics/character_controller.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/time/time.h"

namespace engine {
namespace {

constexpr int kMaxSlides = 4;
constexpr float kMinMove = 1e-5f;  // world units: shorter moves are done
constexpr float kCeilingNormalY = -0.5f;

}  // namespace

CollisionFlags CharacterController::Move(Vector3 motion) {
  Transform& self = transform();
  const Vector3 start = self.position();
  const float length = motion.magnitude();
  const Vector3 direction = length > 0.f ? motion / length : Vector3::zero;
  const int mask = static_cast<int>(Physics::collisionMask(gameObject().layer));
  // Slope limit as a normal height: 45 degrees gives about 0.707, and flatter ground has a larger
  // normal.y.
  const float groundNormalY = Mathf::Cos(slopeLimit * Mathf::Deg2Rad);

  // The capsule as up to three spheres along the vertical: its ends and, when it is long, its
  // middle, so a thin rail at waist height is met too.
  const Vector3 middle = self.rotation() * center;  // from the object's origin, world space
  const float halfSpan = std::max(0.f, 0.5f * height - radius);
  std::array<float, 3> heights = {-halfSpan, halfSpan, 0.f};
  // The count selects a prefix of heights, so the ends must come before the middle. Height 2 and
  // radius 0.5 give a halfSpan of 0.5 and two spheres; height 3 gives 1 and three spheres.
  const int sphereCount = halfSpan <= 0.f ? 1 : (halfSpan > radius ? 3 : 2);

  int flags = kCollidedNone;
  Vector3 position = start;
  Vector3 remaining = motion;
  for (int slide = 0; slide < kMaxSlides; ++slide) {
    const float distance = remaining.magnitude();
    if (distance < kMinMove) break;
    const Vector3 along = remaining / distance;
    RaycastHit nearest;
    bool touched = false;
    for (int i = 0; i < sphereCount; ++i) {
      const Vector3 origin = position + middle + Vector3::up * heights[static_cast<size_t>(i)];
      RaycastHit hit;
      if (Physics::SphereCast(origin, radius, along, hit, distance + skinWidth, mask,
                              QueryTriggerInteraction::kIgnore) &&
          (!touched || hit.distance < nearest.distance)) {
        nearest = hit;
        touched = true;
      }
    }
    if (!touched) {
      position += remaining;
      break;
    }
    // Stops short by the skin: on a move of 1, a hit at 0.32 with skin 0.05 travels 0.27. The
    // lower clamp keeps a hit nearer than the skin from moving the capsule backwards.
    const float travel = std::clamp(nearest.distance - skinWidth, 0.f, distance);
    position += along * travel;
    if (nearest.normal.y >= groundNormalY) {
      flags |= kCollidedBelow;
    } else if (nearest.normal.y <= kCeilingNormalY) {
      flags |= kCollidedAbove;
    } else {
      flags |= kCollidedSides;
    }
    ControllerColliderHit report;
    report.controller = this;
    report.collider = nearest.collider;
    report.rigidbody = nearest.rigidbody;
    report.gameObject = nearest.collider ? &nearest.collider->gameObject() : nullptr;
    report.point = nearest.point;
    report.normal = nearest.normal;
    report.moveDirection = direction;
    report.moveLength = length;
    // Listeners run before the new position is stored, so a position they set on this transform is
    // overwritten after the loop.
    onColliderHit.Invoke(report);
    // Slide: what is left of the move, without its part into the surface.
    remaining = along * (distance - travel);
    remaining = remaining - nearest.normal * Vector3::Dot(remaining, nearest.normal);
  }

  self.SetPosition(position);
  flags_ = static_cast<CollisionFlags>(flags);
  const float dt = Time::deltaTime();
  velocity_ = dt > 0.f ? (position - start) / dt : Vector3::zero;
  return flags_;
}

}  // namespace engine

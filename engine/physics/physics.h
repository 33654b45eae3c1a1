#pragma once

#include <limits>
#include <vector>

#include "engine/math/ray.h"
#include "engine/math/vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

/// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction {
  kUseGlobal,  // as Physics::queriesHitTriggers() says (true unless changed)
  kIgnore,
  kCollide
};

/// A query hit. The pointers are valid until the world changes (at most until the end of the
/// frame); keep a Ref to hold on to one.
struct RaycastHit {
  Vector3 point;         // world position of the hit
  Vector3 normal;        // unit surface normal at the hit
  float distance = 0.f;  // along the query from its origin, world units
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's body, or null when static
  Transform* transform = nullptr;  // the body's transform, else the collider's
};

/// World-wide physics settings and queries. Queries see the world as of the last step, plus
/// colliders added, removed or reshaped since; transforms moved since are seen from the next
/// step on, or at once after SyncTransforms.
class Physics {
 public:
  static constexpr int kIgnoreRaycastLayer = 2;
  /// Every layer but "Ignore Raycast".
  static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
  static constexpr int kAllLayers = ~0;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  /// Longest distance a query looks (world units); longer ones are cut to it.
  static constexpr float kMaxQueryDistance = 1e4f;

  /// World units per second squared; (0, -9.81, 0) unless changed.
  static Vector3 gravity();
  static void SetGravity(Vector3 gravity);
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);

  /// Whether colliders on layers a and b pass through each other (both ways round).
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);

  /// The nearest hit along the ray within maxDistance. A collider the ray starts inside is not
  /// reported.
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                      float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::kUseGlobal);
  static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                      int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::kUseGlobal);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::kUseGlobal);
  /// One hit per collider, nearest first.
  static std::vector<RaycastHit> RaycastAll(
      Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
      int layerMask = kDefaultRaycastLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::kUseGlobal);
  /// The nearest hit on the segment from start to end.
  static bool Linecast(Vector3 start, Vector3 end, RaycastHit& hit,
                       int layerMask = kDefaultRaycastLayers,
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::kUseGlobal);
  static bool Linecast(Vector3 start, Vector3 end, int layerMask = kDefaultRaycastLayers,
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::kUseGlobal);
  /// Colliders touching or inside the sphere, each once.
  static std::vector<Collider*> OverlapSphere(
      Vector3 position, float radius, int layerMask = kAllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::kUseGlobal);
  /// The nearest collider a sphere swept along the ray meets; colliders the sphere overlaps at
  /// its start are not reported. `hit.distance` is how far the sphere's centre travelled.
  static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                         float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::kUseGlobal);

  /// Pushes transform changes made since the last step into the world now, so queries see
  /// them; the next step does this by itself.
  static void SyncTransforms();

  /// Bit b of collisionMask(a) is set when layers a and b collide.
  static unsigned collisionMask(int layer);
  /// Changes whenever the collision matrix changes.
  static unsigned collisionMatrixRevision();
};

}  // namespace engine

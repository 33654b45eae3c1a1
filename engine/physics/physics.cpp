/*
 * Holds the process-wide physics settings and answers ray, sweep and overlap queries against the
 * Bullet world. A query checks its input, flushes the world, then runs a Bullet test with a
 * collector. The collector's QueryFilter works twice: coarsely per object in needsCollision, then
 * per collider once the child that was hit is known. Accepted ray and sweep hits are kept as Found
 * entries, which ToHit turns into the public RaycastHit. Edits to the layer matrix raise a
 * revision number, so a holder of an older number can tell that the matrix may have changed.
 */
#include "engine/physics/physics.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/physics/detail/world_impl.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {

constexpr Vector3 kDefaultGravity{0.f, -9.81f, 0.f};

struct Settings {
  Vector3 gravity = kDefaultGravity;
  bool queriesHitTriggers = true;
  std::array<unsigned, LayerMask::kLayerCount> collides;
  unsigned revision = 0;

  // All bits set: at first each layer collides with every layer, itself included.
  Settings() { collides.fill(~0u); }
};

// Built on the first call, so it is ready whenever it is asked for, even during static
// initialisation.
Settings& Current() {
  static Settings settings;
  return settings;
}

// Initialised for its side effect, which registers the reset with ProcessState. The reset carries
// the revision on instead of letting it fall back to 0: from 3 it goes to 4, so a remembered 3 no
// longer matches.
[[maybe_unused]] const bool kResetRegistered = [] {
  ProcessState::Register([] {
    const unsigned revision = Current().revision;
    Current() = Settings();
    Current().revision = revision + 1;  // a fresh matrix for any world still alive
  });
  return true;
}();

// Guards the array index and the shifts alike: shifting a 32-bit value by a negative amount or by
// 32 and more is undefined.
bool ValidLayer(int layer) { return layer >= 0 && layer < LayerMask::kLayerCount; }

using physics_detail::BodyRecord;
using physics_detail::ColliderRecord;
using physics_detail::FromBt;
using physics_detail::kBodyObject;
using physics_detail::kColliderObject;
using physics_detail::ToBt;
using physics_detail::WorldImpl;

/// Which colliders a query may report.
struct QueryFilter {
  WorldImpl& world;
  int layerMask;
  bool hitTriggers;

  // Coarse test, before any shape is looked at. A body can carry several colliders, so one shared
  // bit between its layerBits and the mask lets it through; Resolve judges the exact collider, and
  // its trigger flag, later.
  bool Accepts(const btCollisionObject* object) const {
    const int slot = object->getUserIndex();
    if (object->getUserIndex3() == kBodyObject) {
      const BodyRecord* b = world.body(slot);
      return b && (b->layerBits & static_cast<unsigned>(layerMask)) != 0;
    }
    if (object->getUserIndex3() == kColliderObject) {
      const ColliderRecord* c = world.collider(slot);
      return c && Accepts(*c);
    }
    return false;
  }
  bool Accepts(const ColliderRecord& c) const {
    return (layerMask & (1 << c.layer)) != 0 && (hitTriggers || !c.trigger);
  }
  /// The collider behind a hit, or null when the filter refuses it.
  Collider* Resolve(const btCollisionObject* object, int child) const {
    // A slot that leads to no record counts as a refusal, just like a collider the filter turns
    // down.
    const ColliderRecord* c = world.collider(world.ColliderSlotOf(object, child));
    if (!c || !Accepts(*c)) return nullptr;
    return c->collider.Get();
  }
};

// For a compound shape Bullet puts the child's index in m_triangleIndex. On a collider object the
// same field can be a triangle number of a mesh, which names no collider, so -1 is returned there.
int ChildOf(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info) {
  return object->getUserIndex3() == kBodyObject && info ? info->m_triangleIndex : -1;
}

bool HitTriggers(QueryTriggerInteraction q) {
  switch (q) {
    case QueryTriggerInteraction::kIgnore:
      return false;
    case QueryTriggerInteraction::kCollide:
      return true;
    case QueryTriggerInteraction::kUseGlobal:
      break;
  }
  return Current().queriesHitTriggers;
}

// A hit as the ray and sweep collectors keep it, before ToHit looks up the body and transform.
struct Found {
  Collider* collider;
  float distance;
  Vector3 point;
  Vector3 normal;
};

/// Hits along a ray, skipping colliders that hold its origin. In nearest mode each accepted
/// hit shortens the ray so Bullet stops looking beyond it.
struct RayCollector final : btCollisionWorld::RayResultCallback {
  RayCollector(QueryFilter f, Vector3 o, Vector3 d, float len, bool all)
      : filter(f), origin(o), direction(d), length(len), collectAll(all) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    const btCollisionObject* object = r.m_collisionObject;
    Collider* c = filter.Resolve(object, ChildOf(object, r.m_localShapeInfo));
    if (!c || c->ContainsPoint(origin)) return m_closestHitFraction;
    // Bullet may give the normal in the object's own space. Only the rotation is applied, since a
    // normal is a direction and must not be translated.
    const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                      : object->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // The direction has unit length, so the fraction scales straight to world units: 0.25 of a
    // 40-unit ray is a distance of 10.
    const float distance = r.m_hitFraction * length;
    const Found f{c, distance, origin + direction * distance, FromBt(n).normalized()};
    // Here the fraction is returned unshortened, so Bullet goes on to report colliders farther
    // along. Hits arrive in no useful order and RaycastAll sorts them.
    if (collectAll) {
      hits.push_back(f);
      return m_closestHitFraction;
    }
    // Replaces the earlier hit: in nearest mode the list holds at most one entry, the closest so
    // far.
    hits.assign(1, f);
    m_collisionObject = object;
    m_closestHitFraction = r.m_hitFraction;
    return r.m_hitFraction;
  }

  QueryFilter filter;
  Vector3 origin;
  Vector3 direction;
  float length;
  bool collectAll;
  std::vector<Found> hits;
};

// Keeps the nearest accepted hit of a swept sphere. Refused hits return the current limit
// unchanged, so they do not hide what lies behind them.
struct SweepCollector final : btCollisionWorld::ConvexResultCallback {
  SweepCollector(QueryFilter f, Vector3 o, Vector3 d, float len)
      : filter(f), origin(o), direction(d), length(len) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    const btCollisionObject* object = r.m_hitCollisionObject;
    Collider* c = filter.Resolve(object, ChildOf(object, r.m_localShapeInfo));
    // A collider the sphere already overlaps at its start is not a hit.
    if (!c || r.m_hitFraction <= 0.f || c->ContainsPoint(origin)) return m_closestHitFraction;
    // The limit starts at 1, so a first hit exactly at the end of the sweep still counts. Once
    // something is found, a tie keeps the earlier hit.
    if (r.m_hitFraction >= m_closestHitFraction && found) return m_closestHitFraction;
    const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                      : object->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Despite its name, m_hitPointLocal is a world position in convex sweeps. It is taken as the
    // hit point because origin plus direction times distance would give the sphere's centre.
    hit = {c, r.m_hitFraction * length, FromBt(r.m_hitPointLocal), FromBt(n).normalized()};
    found = true;
    m_closestHitFraction = r.m_hitFraction;
    return r.m_hitFraction;
  }

  QueryFilter filter;
  Vector3 origin;
  Vector3 direction;
  float length;
  bool found = false;
  Found hit{};
};

// Gathers the colliders that touch the probe. Bullet calls back per contact point, so a collider
// can turn up several times and is added only the first time.
struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
  OverlapCollector(QueryFilter f, const btCollisionObject& p) : filter(f), probe(p) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    // Bullet also reports points that are near but still apart; a positive distance is a gap, not
    // a touch.
    if (cp.getDistance() > 0.f) return 0;
    // The probe can be on either side of the pair, so the other object and its child index must be
    // read from the same side.
    const bool probeFirst = w0->getCollisionObject() == &probe;
    const btCollisionObject* other =
        probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
    Collider* c = filter.Resolve(other, probeFirst ? i1 : i0);
    if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    return 0;
  }

  QueryFilter filter;
  const btCollisionObject& probe;
  std::vector<Collider*> found;
};

RaycastHit ToHit(WorldImpl& world, const Found& f) {
  RaycastHit hit;
  hit.point = f.point;
  hit.normal = f.normal;
  hit.distance = f.distance;
  hit.collider = f.collider;
  hit.rigidbody = world.BodyOf(*f.collider);
  hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &f.collider->transform();
  return hit;
}

/// Shared checks of the ray queries; false when there is nothing to look for.
bool PrepareRay(const char* query, Vector3 origin, Vector3& direction, float& maxDistance) {
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) {
    Log::Error("Physics", std::string(query) + ": origin must be finite");
    return false;
  }
  const Vector3 unit = direction.normalized();
  if (unit.sqrMagnitude() == 0.f || !std::isfinite(unit.x)) {
    Log::Error("Physics", std::string(query) + ": direction must be a non-zero vector");
    return false;
  }
  // Callers go on with this unit vector; without it, fractions times length would not be world
  // distances.
  direction = unit;
  // A NaN, zero or negative length finds nothing and logs nothing, unlike a bad origin or
  // direction.
  if (std::isnan(maxDistance) || maxDistance <= 0.f) return false;
  // Also turns the default infinity into a finite length. Infinity times a zero direction
  // component would be NaN and spoil the ray's end point.
  maxDistance = std::min(maxDistance, Physics::kMaxQueryDistance);
  return true;
}

std::vector<Found> CastRay(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers, bool all) {
  if (!PrepareRay("Raycast", origin, direction, maxDistance)) return {};
  WorldImpl& world = PhysicsWorld::Get().impl();
  // Must come before the test, so that pending collider changes are in the world the ray goes
  // through.
  world.Flush();
  RayCollector collector({world, layerMask, HitTriggers(triggers)}, origin, direction, maxDistance,
                         all);
  world.world().rayTest(ToBt(origin), ToBt(origin + direction * maxDistance), collector);
  // A member is not moved by a plain return, so the move is what saves copying the list.
  return std::move(collector.hits);
}

}  // namespace

// [SECTION] Settings

Vector3 Physics::gravity() { return Current().gravity; }

void Physics::SetGravity(Vector3 gravity) {
  ENGINE_FAIL_COND_MSG(
      !std::isfinite(gravity.x) || !std::isfinite(gravity.y) || !std::isfinite(gravity.z),
      "Physics", "gravity must be finite; ignored");
  Current().gravity = gravity;
}

bool Physics::queriesHitTriggers() { return Current().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool hit) { Current().queriesHitTriggers = hit; }

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  ENGINE_FAIL_COND_MSG(!ValidLayer(layerA) || !ValidLayer(layerB), "Physics",
                       "IgnoreLayerCollision: layers must be in 0..31; ignored");
  Settings& s = Current();
  const unsigned bitA = 1u << layerA;
  const unsigned bitB = 1u << layerB;
  // Both rows are edited to keep the matrix symmetric: for layers 8 and 10, row 8 changes bit 10
  // and row 10 changes bit 8. With equal layers both lines touch the same bit.
  if (ignore) {
    s.collides[static_cast<size_t>(layerA)] &= ~bitB;
    s.collides[static_cast<size_t>(layerB)] &= ~bitA;
  } else {
    s.collides[static_cast<size_t>(layerA)] |= bitB;
    s.collides[static_cast<size_t>(layerB)] |= bitA;
  }
  // Raised on each accepted call, even one that leaves the matrix as it was.
  ++s.revision;
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
  ENGINE_FAIL_COND_MSG(!ValidLayer(layerA) || !ValidLayer(layerB), "Physics",
                       "GetIgnoreLayerCollision: layers must be in 0..31", false);
  return (Current().collides[static_cast<size_t>(layerA)] & (1u << layerB)) == 0;
}

// An out-of-range layer gives an empty mask, without an error being logged.
unsigned Physics::collisionMask(int layer) {
  return ValidLayer(layer) ? Current().collides[static_cast<size_t>(layer)] : 0u;
}

unsigned Physics::collisionMatrixRevision() { return Current().revision; }

void Physics::SyncTransforms() {
  WorldImpl& world = PhysicsWorld::Get().impl();
  world.Flush();
  // Those that moved since the step stay listed for it: it also checks their parent and scale.
  std::vector<int> slots;
  world.OrderSlots(Runtime::Get().scene().Moved(move_channel::kPhysics), slots);
  world.SyncTransforms(slots);
}

// [SECTION] Queries

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
  const std::vector<Found> found =
      CastRay(origin, direction, maxDistance, layerMask, triggers, false);
  // A miss leaves the caller's hit untouched.
  if (found.empty()) return false;
  hit = ToHit(PhysicsWorld::Get().impl(), found.front());
  return true;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  return !CastRay(origin, direction, maxDistance, layerMask, triggers, false).empty();
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
  std::vector<Found> found = CastRay(origin, direction, maxDistance, layerMask, triggers, true);
  // One hit per collider (a mesh can be crossed more than once), nearest first.
  std::stable_sort(found.begin(), found.end(),
                   [](const Found& a, const Found& b) { return a.distance < b.distance; });
  std::vector<RaycastHit> hits;
  WorldImpl& world = PhysicsWorld::Get().impl();
  // Sorted input makes the first entry of a collider its nearest. Distances A 2, B 3, A 5 give A 2
  // and B 3; the second A is dropped.
  for (const Found& f : found) {
    const bool seen = std::any_of(hits.begin(), hits.end(),
                                  [&](const RaycastHit& h) { return h.collider == f.collider; });
    if (!seen) hits.push_back(ToHit(world, f));
  }
  return hits;
}

bool Physics::Linecast(Vector3 start, Vector3 end, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction triggers) {
  const Vector3 delta = end - start;
  const float length = delta.magnitude();
  // Start and end coincide, so there is no direction, and the division below would be by zero.
  if (length <= 0.f) return false;
  // The segment's length is also the limit, so nothing past the end is hit. Raycast still caps it:
  // of a 20000-unit segment only the first 10000 are searched.
  return Raycast(start, delta / length, hit, length, layerMask, triggers);
}

bool Physics::Linecast(Vector3 start, Vector3 end, int layerMask,
                       QueryTriggerInteraction triggers) {
  RaycastHit hit;
  return Linecast(start, end, hit, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 position, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
  // The negated comparison is true for NaN as well, which a plain radius < 0 would let through.
  ENGINE_FAIL_COND_MSG(!(radius >= 0.f) || !std::isfinite(radius), "Physics",
                       "OverlapSphere: radius must be >= 0", {});
  WorldImpl& world = PhysicsWorld::Get().impl();
  world.Flush();
  // A radius of 0 is allowed as a point test and is widened to 1e-4, so the sphere keeps some
  // extent.
  btSphereShape sphere(std::max(radius, 1e-4f));
  // The probe is not added to the world. It points at the sphere on this stack frame, so both must
  // live until contactTest returns.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(position)));
  OverlapCollector collector({world, layerMask, HitTriggers(triggers)}, probe);
  world.world().contactTest(&probe, collector);
  return std::move(collector.found);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  ENGINE_FAIL_COND_MSG(!(radius > 0.f) || !std::isfinite(radius), "Physics",
                       "SphereCast: radius must be > 0", false);
  if (!PrepareRay("SphereCast", origin, direction, maxDistance)) return false;
  WorldImpl& world = PhysicsWorld::Get().impl();
  world.Flush();
  btSphereShape sphere(radius);
  SweepCollector collector({world, layerMask, HitTriggers(triggers)}, origin, direction,
                           maxDistance);
  // The same rotation at both ends makes the sweep a pure translation.
  const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  const btTransform to(btQuaternion::getIdentity(), ToBt(origin + direction * maxDistance));
  world.world().convexSweepTest(&sphere, from, to, collector);
  // The flag is asked rather than the fraction, because a hit at the very end leaves the fraction
  // at 1, as a miss does.
  if (!collector.found) return false;
  hit = ToHit(world, collector.hit);
  return true;
}

}  // namespace engine

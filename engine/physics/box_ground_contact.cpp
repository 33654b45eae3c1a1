// Contacts of a box with the heightfield ground, found from the box's corners and the ground's
// vertices instead of a convex-against-triangle search per triangle under the box. Bodies
// standing and walking on the ground are the most frequent pairs of a step; this keeps each one
// to a handful of plane tests.
//
// A contact is made where a corner of the box is below (or within the contact threshold above)
// the ground triangle under it, along that triangle's normal, and where a ground vertex pokes
// into the box's footprint from below, along the box's up axis, so neither a corner nor a peak
// of the ground passes through the other.

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btConvexConcaveCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>

#include <array>
#include <cmath>
#include <memory>

#include "engine/physics/detail/world_impl.h"

namespace engine::physics_detail {
namespace {

/// The ground triangles under a box's footprint, in the ground's local frame, upward normals.
struct GroundTriangles final : btTriangleCallback {
  struct Triangle {
    btVector3 v[3];
    btVector3 normal;
  };
  static constexpr int kMax = 64;
  std::array<Triangle, kMax> triangles;
  int count = 0;

  void processTriangle(btVector3* t, int, int) override {
    if (count == kMax) return;  // 32 cells: far more than any creature's footprint
    Triangle& out = triangles[static_cast<size_t>(count)];
    out.v[0] = t[0];
    out.v[1] = t[1];
    out.v[2] = t[2];
    btVector3 n = (t[1] - t[0]).cross(t[2] - t[0]);
    if (n.y() < 0) n = -n;
    const btScalar length = n.length();
    if (length < SIMD_EPSILON) return;  // a degenerate sliver holds no point
    out.normal = n / length;
    ++count;
  }

  /// The triangle whose ground projection holds (x, z), or null.
  const Triangle* Under(btScalar x, btScalar z) const {
    for (int i = 0; i < count; ++i) {
      const Triangle& t = triangles[static_cast<size_t>(i)];
      const btScalar ax = t.v[0].x(), az = t.v[0].z();
      const btScalar bx = t.v[1].x(), bz = t.v[1].z();
      const btScalar cx = t.v[2].x(), cz = t.v[2].z();
      const btScalar d1 = (x - bx) * (az - bz) - (ax - bx) * (z - bz);
      const btScalar d2 = (x - cx) * (bz - cz) - (bx - cx) * (z - cz);
      const btScalar d3 = (x - ax) * (cz - az) - (cx - ax) * (z - az);
      const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
      const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
      if (!(negative && positive)) return &t;
    }
    return nullptr;
  }
};

class BoxGroundAlgorithm final : public btActivatingCollisionAlgorithm {
 public:
  BoxGroundAlgorithm(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& ci,
                     const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                     bool swapped)
      : btActivatingCollisionAlgorithm(ci, a, b), manifold_(manifold), swapped_(swapped) {}

  ~BoxGroundAlgorithm() override {
    if (ownManifold_ && manifold_) m_dispatcher->releaseManifold(manifold_);
  }

  void processCollision(const btCollisionObjectWrapper* body0,
                        const btCollisionObjectWrapper* body1, const btDispatcherInfo&,
                        btManifoldResult* result) override {
    if (!manifold_) {
      manifold_ =
          m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
      ownManifold_ = true;
    }
    result->setPersistentManifold(manifold_);
    const btCollisionObjectWrapper* boxWrap = swapped_ ? body1 : body0;
    const btCollisionObjectWrapper* groundWrap = swapped_ ? body0 : body1;
    const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
    const auto* ground =
        static_cast<const btHeightfieldTerrainShape*>(groundWrap->getCollisionShape());
    const btTransform& boxWorld = boxWrap->getWorldTransform();
    const btTransform& groundWorld = groundWrap->getWorldTransform();
    const btTransform boxInGround = groundWorld.inverseTimes(boxWorld);
    const btVector3 half = box->getHalfExtentsWithMargin();
    const btScalar threshold = manifold_->getContactBreakingThreshold();

    std::array<btVector3, 8> corners;
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    btVector3 hi = -lo;
    for (int i = 0; i < 8; ++i) {
      const btVector3 local((i & 1) ? half.x() : -half.x(), (i & 2) ? half.y() : -half.y(),
                            (i & 4) ? half.z() : -half.z());
      corners[static_cast<size_t>(i)] = boxInGround(local);
      lo.setMin(corners[static_cast<size_t>(i)]);
      hi.setMax(corners[static_cast<size_t>(i)]);
    }
    // The whole height range, so no part of the ground under the footprint is left out.
    btVector3 groundLo;
    btVector3 groundHi;
    ground->getAabb(btTransform::getIdentity(), groundLo, groundHi);
    lo.setY(groundLo.y());
    hi.setY(groundHi.y());
    // Kept out of the algorithm, which lives in Bullet's pool of small algorithm blocks.
    thread_local GroundTriangles triangles_;
    triangles_.count = 0;
    ground->processAllTriangles(&triangles_, lo, hi);

    const btMatrix3x3& toWorld = groundWorld.getBasis();
    for (const btVector3& corner : corners) {
      const GroundTriangles::Triangle* t = triangles_.Under(corner.x(), corner.z());
      if (!t) continue;  // beyond the ground's edge
      const btScalar distance = (corner - t->v[0]).dot(t->normal);
      if (distance >= threshold) continue;
      const btVector3 normal = toWorld * t->normal;
      const btVector3 cornerWorld = groundWorld(corner);
      Add(result, normal, cornerWorld, distance);
    }

    // Ground vertices inside the footprint, below the box's top, against its bottom face.
    const btTransform groundInBox = boxInGround.inverse();
    const btVector3 up = boxWorld.getBasis().getColumn(1);
    for (int i = 0; i < triangles_.count; ++i) {
      for (const btVector3& v : triangles_.triangles[static_cast<size_t>(i)].v) {
        const btVector3 p = groundInBox(v);
        if (std::abs(p.x()) > half.x() || std::abs(p.z()) > half.z() || p.y() > half.y()) {
          continue;
        }
        const btScalar distance = -(p.y() + half.y());
        if (distance >= threshold || distance >= 0) continue;  // the corners cover a near miss
        const btVector3 vertexWorld = groundWorld(v);
        Add(result, up, vertexWorld + up * distance, distance);
      }
    }
    if (ownManifold_) result->refreshContactPoints();
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }

  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (manifold_ && ownManifold_) manifolds.push_back(manifold_);
  }

 private:
  /// One contact; `normal` points from the ground to the box, `onBox` is the box's point.
  void Add(btManifoldResult* result, const btVector3& normal, const btVector3& onBox,
           btScalar distance) const {
    // Bullet takes the normal on body 1 and the point on body 1.
    if (swapped_) {
      result->addContactPoint(-normal, onBox, distance);
    } else {
      result->addContactPoint(normal, onBox - normal * distance, distance);
    }
  }

  btPersistentManifold* manifold_ = nullptr;
  bool ownManifold_ = false;
  bool swapped_ = false;
};

// Bullet's pool hands out blocks the size of its largest own algorithm.
static_assert(sizeof(BoxGroundAlgorithm) <= sizeof(btConvexConcaveCollisionAlgorithm));

struct BoxGroundCreate final : btCollisionAlgorithmCreateFunc {
  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* a,
                                                 const btCollisionObjectWrapper* b) override {
    const btCollisionObjectWrapper* box = m_swapped ? b : a;
    if (box->getCollisionShape()->getUserIndex2() != kGroundByCorners) {
      return m_swapped ? swappedExact.CreateCollisionAlgorithm(ci, a, b)
                       : exact.CreateCollisionAlgorithm(ci, a, b);
    }
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxGroundAlgorithm));
    return new (memory) BoxGroundAlgorithm(ci.m_manifold, ci, a, b, m_swapped);
  }

  btConvexConcaveCollisionAlgorithm::CreateFunc exact;
  btConvexConcaveCollisionAlgorithm::SwappedCreateFunc swappedExact;
};

}  // namespace

std::unique_ptr<btCollisionAlgorithmCreateFunc> MakeBoxGroundCreateFunc(bool swapped) {
  auto create = std::make_unique<BoxGroundCreate>();
  create->m_swapped = swapped;
  return create;
}

}  // namespace engine::physics_detail

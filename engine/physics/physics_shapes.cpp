/*
 * Turns a collider into the Bullet shape that stands for it and works out where that shape sits in
 * the world. BuildShape branches on the collider's kind and leaves the record's shape null when a
 * terrain or mesh has no data. Size and scale go into the shape, while ShapeWorldPose yields
 * position and rotation only, so a plain move needs no new shape. Terrain and mesh shapes point
 * into arrays held by the ColliderRecord, which must outlive them.
 */
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/detail/world_impl.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/terrain_collider.h"

namespace engine::physics_detail {
namespace {

Vector3 Abs(Vector3 v) { return {std::abs(v.x), std::abs(v.y), std::abs(v.z)}; }

std::unique_ptr<btCollisionShape> CapsuleShape(const CapsuleCollider& capsule) {
  const float radius = capsule.worldRadius();
  // Bullet wants the length between the two caps, not the full height: height 2 with radius 0.5
  // gives 1. A height below the diameter gives 0, which leaves a sphere.
  const float cylinder = std::max(0.f, capsule.worldHeight() - 2.f * radius);
  switch (capsule.direction()) {
    case CapsuleDirection::kX:
      return std::make_unique<btCapsuleShapeX>(radius, cylinder);
    case CapsuleDirection::kZ:
      return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
    case CapsuleDirection::kY:
      break;
  }
  return std::make_unique<btCapsuleShape>(radius, cylinder);
}

std::unique_ptr<btCollisionShape> TerrainShape(ColliderRecord& record,
                                               const TerrainCollider& terrain) {
  if (terrain.heights().empty()) return nullptr;
  record.heights = terrain.heights();  // Bullet reads the samples in place
  auto shape = std::make_unique<btHeightfieldTerrainShape>(
      terrain.columns(), terrain.rows(), record.heights.data(), terrain.minHeight(),
      terrain.maxHeight(), 1, false);
  // Bullet lays the samples one unit apart; the scaling spreads them by the terrain's spacing and
  // keeps heights as they are.
  shape->setLocalScaling(btVector3(terrain.spacingX(), 1.f, terrain.spacingZ()));
  shape->buildAccelerator();
  return shape;
}

std::unique_ptr<btCollisionShape> MeshShape(ColliderRecord& record, const MeshCollider& mesh,
                                            Vector3 scale) {
  if (mesh.triangles().empty()) return nullptr;
  record.meshVertices.clear();
  record.meshVertices.reserve(mesh.vertices().size() * 3);
  for (Vector3 v : mesh.vertices()) {
    // Scale goes into the vertices themselves, because the pose handed to Bullet carries none.
    record.meshVertices.push_back(v.x * scale.x);
    record.meshVertices.push_back(v.y * scale.y);
    record.meshVertices.push_back(v.z * scale.z);
  }
  record.meshIndices = mesh.triangles();
  // The array only views meshIndices and meshVertices, so neither may be resized while the shape
  // is in use. Three indices make one triangle: 36 indices give 12.
  record.meshArray = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(record.meshIndices.size() / 3), record.meshIndices.data(),
      static_cast<int>(3 * sizeof(int)), static_cast<int>(mesh.vertices().size()),
      record.meshVertices.data(), static_cast<int>(3 * sizeof(btScalar)));
  return std::make_unique<btBvhTriangleMeshShape>(record.meshArray.get(), true);
}

}  // namespace

void BuildShape(ColliderRecord& record, Collider& collider) {
  const Vector3 scale = collider.transform().lossyScale();
  std::unique_ptr<btCollisionShape> shape;
  switch (collider.kind()) {
    case ColliderKind::kBox: {
      const auto& box = static_cast<const BoxCollider&>(collider);
      // Bullet takes half extents, and a mirrored scale must not turn them negative: size (2, 1,
      // 4) with scale (-1, 2, 1) gives (1, 1, 2).
      shape = std::make_unique<btBoxShape>(ToBt(Vector3::Scale(box.size() * 0.5f, Abs(scale))));
      shape->setUserIndex2(box.groundContactByCorners() ? kGroundByCorners : 0);
      break;
    }
    case ColliderKind::kSphere:
      shape = std::make_unique<btSphereShape>(
          static_cast<const SphereCollider&>(collider).worldRadius());
      break;
    case ColliderKind::kCapsule:
      shape = CapsuleShape(static_cast<const CapsuleCollider&>(collider));
      break;
    case ColliderKind::kTerrain:
      shape = TerrainShape(record, static_cast<const TerrainCollider&>(collider));
      break;
    case ColliderKind::kMesh:
      shape = MeshShape(record, static_cast<const MeshCollider&>(collider), scale);
      break;
  }
  if (shape) shape->setUserIndex(record.layer);  // read by the compound child filter
  record.shape = std::move(shape);
  // CheckCollider compares this with the current scale to decide whether the shape is out of date.
  record.scale = scale;
}

Pose ShapeWorldPose(const Collider& collider) {
  const Transform& t = collider.transform();
  switch (collider.kind()) {
    case ColliderKind::kBox:
      return {t.TransformPoint(static_cast<const BoxCollider&>(collider).center()), t.rotation()};
    case ColliderKind::kSphere:
      return {t.TransformPoint(static_cast<const SphereCollider&>(collider).center()),
              t.rotation()};
    case ColliderKind::kCapsule:
      return {t.TransformPoint(static_cast<const CapsuleCollider&>(collider).center()),
              t.rotation()};
    case ColliderKind::kTerrain: {
      // Bullet centres a heightfield on its box.
      const auto& terrain = static_cast<const TerrainCollider&>(collider);
      // The transform sits at the grid's first corner: 5 columns spaced 2 apart span 8, so the
      // centre lies 4 along x. The y entry is a sum, not a height: limits of -2 and 10 give 8,
      // halved to 4, the middle of the range.
      const Vector3 size{terrain.spacingX() * float(std::max(0, terrain.columns() - 1)),
                         terrain.maxHeight() + terrain.minHeight(),
                         terrain.spacingZ() * float(std::max(0, terrain.rows() - 1))};
      return {t.position() + size * 0.5f, Quaternion::identity};
    }
    case ColliderKind::kMesh:
      break;
  }
  return {t.position(), t.rotation()};
}

}  // namespace engine::physics_detail

#pragma once

// Private to engine/physics: the Bullet side of the physics world. Never include this from a
// public header.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"

namespace engine {
class Behaviour;
class GameObject;
}  // namespace engine

namespace engine::physics_detail {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

/// A world pose compared exactly: a change of any bit means the transform was written.
struct Pose {
  Vector3 position;
  Quaternion rotation;

  btTransform ToBt() const {
    return btTransform(physics_detail::ToBt(rotation), physics_detail::ToBt(position));
  }
  bool SameAs(const Pose& o) const {
    return position.x == o.position.x && position.y == o.position.y && position.z == o.position.z &&
           rotation.x == o.rotation.x && rotation.y == o.rotation.y && rotation.z == o.rotation.z &&
           rotation.w == o.rotation.w;
  }
};

inline bool SameVector(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// What a btCollisionObject stands for: user index = record slot, user index 3 = this kind.
enum ObjectKind : int { kBodyObject = 1, kColliderObject = 2 };

/// One registered collider and the Bullet state built for it.
struct ColliderRecord {
  Ref<Collider> collider;
  int slot = -1;
  uint64_t id = 0;  // never reused; keys contact pairs
  int body = -1;    // BodyRecord slot it moves with, or -1 when static
  int child = -1;   // index in the body's compound, or -1 for a standalone object
  int layer = 0;    // of its object, as last seen
  bool trigger = false;
  bool dirty = true;      // shape and placement to rebuild before the next use
  bool queued = false;    // in the world's dirty list
  Vector3 scale;          // lossy scale the shape was built with
  Ref<Transform> parent;  // parent as last seen, to notice reparenting
  Pose pose;              // last pose given to Bullet: world (standalone) or body-relative (child)
  // The transform's pose stamp when the pose and the scale were last compared with it: while
  // it stands, neither needs computing again (most colliders are trees and rocks that never
  // move).
  uint64_t poseStamp = 0;
  uint64_t scaleStamp = 0;
  uint64_t childStamp = 0;  // as poseStamp, for a child in a body's compound

  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // standalone objects only
  // Data Bullet reads in place for terrains and meshes.
  std::vector<float> heights;
  std::vector<btScalar> meshVertices;
  std::vector<int> meshIndices;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
};

/// One registered Rigidbody: a Bullet body whose compound holds the solid convex colliders.
struct BodyRecord {
  Ref<Rigidbody> body;
  int slot = -1;
  std::vector<int> colliders;  // every attached collider slot
  std::vector<int> children;   // compound child index -> collider slot
  unsigned layerBits = 0;      // layers of the compound's children
  bool dirty = true;
  bool queued = false;
  bool wasActive = false;  // awake when the step began
  Pose written;            // the transform's pose as read back after our last write
  Pose kinematic;          // last pose given to Bullet while kinematic
  // The transform's pose stamp when it was last compared with Bullet's, and that pose.
  uint64_t syncStamp = 0;
  Pose synced;
  btVector3 contactVelocity{0, 0, 0};  // linear velocity reported in contacts
  bool hasMovePosition = false;
  bool hasMoveRotation = false;
  Vector3 movePosition;
  Quaternion moveRotation;

  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rigid;
};

/// A touching pair of colliders; `a` has the smaller id. Points come from the step's buffer.
struct Pair {
  uint64_t idA = 0;
  uint64_t idB = 0;
  int slotA = -1;
  int slotB = -1;
  bool trigger = false;
  bool entered = false;  // its Enter was delivered
  uint32_t firstPoint = 0;
  uint32_t pointCount = 0;
};

struct PointEntry {
  uint64_t idA;
  uint64_t idB;
  int slotA;
  int slotB;
  Vector3 point;
  Vector3 normal;  // from B towards A
  float separation;
};

/// A box shape's user index 2 when it meets the ground by its corners.
inline constexpr int kGroundByCorners = 1;

/// Bullet's maker of box-against-heightfield contacts: by corners and ground vertices for a box
/// marked kGroundByCorners, Bullet's own convex search for any other. `swapped` for the pair
/// with the ground first.
std::unique_ptr<btCollisionAlgorithmCreateFunc> MakeBoxGroundCreateFunc(bool swapped);

class WorldImpl;

/// Rejects pairs that could never report or collide; layers are checked here too, and every
/// change of a layer or of the collision matrix re-adds the objects concerned.
struct PairFilter final : btOverlapFilterCallback {
  explicit PairFilter(WorldImpl& w) : world(w) {}
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
  WorldImpl& world;
};

class WorldImpl {
 public:
  WorldImpl();
  ~WorldImpl();
  WorldImpl(const WorldImpl&) = delete;
  WorldImpl& operator=(const WorldImpl&) = delete;

  // [SECTION] Registration (physics_world.cpp)
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void ColliderChanged(Collider& collider);
  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  void BodyChanged(Rigidbody& body);

  ColliderRecord* collider(int slot) {
    return slot >= 0 && slot < static_cast<int>(colliders_.size())
               ? colliders_[static_cast<size_t>(slot)].get()
               : nullptr;
  }
  BodyRecord* body(int slot) {
    return slot >= 0 && slot < static_cast<int>(bodies_.size())
               ? bodies_[static_cast<size_t>(slot)].get()
               : nullptr;
  }

  // [SECTION] Stepping (physics_world.cpp)
  void Step();
  void SimulateOnly();
  /// Rebuilds whatever changed shape, membership or layer since the last use.
  void Flush();
  /// Pushes static and kinematic transforms and teleports written dynamic bodies; of the
  /// colliders without a body, those in `moved` (whose transforms moved).
  void SyncTransforms(const std::vector<int>& movedSlots);
  /// The collider slots of `moved`, ascending.
  void OrderSlots(const std::vector<Component*>& moved, std::vector<int>& slots);
  bool stepping() const { return stepping_; }
  int objectCount() const { return world_->getNumCollisionObjects(); }
  btDiscreteDynamicsWorld& world() { return *world_; }

  /// The body a collider moves with (as the world has it), or null.
  Rigidbody* BodyOf(const Collider& collider);
  /// Rigidbody of a body slot, or null.
  Rigidbody* RigidbodyAt(int bodySlot) {
    BodyRecord* r = body(bodySlot);
    return r ? r->body.Get() : nullptr;
  }

  // [SECTION] Contacts (physics_contacts.cpp)
  void GatherContacts();
  void DispatchContacts();
  /// Exits for every touching pair of a collider leaving the world, delivered at once.
  void ExitPairsOf(const ColliderRecord& record);

  /// The collider a contact or query result names: the compound child for a body object.
  int ColliderSlotOf(const btCollisionObject* object, int childIndex) const;

 private:
  friend struct PairFilter;

  int AllocColliderSlot();
  int AllocBodySlot();
  int ResolveBody(Collider& collider) const;
  void Attach(int colliderSlot, int bodySlot);
  void Detach(ColliderRecord& record);
  void QueueCollider(ColliderRecord& record);
  void QueueBody(BodyRecord& record);
  void RebuildBody(int slot);
  void RebuildStandalone(ColliderRecord& record);
  void MakeStandalone(ColliderRecord& record, Collider& collider);
  Vector3 ContactVelocityOf(const Collider& collider);
  void RemoveFromWorld(ColliderRecord& record);
  void RemoveFromWorld(BodyRecord& record);
  void ApplyBodySettings(BodyRecord& record);
  void DetectChanges();
  void CheckCollider(ColliderRecord& record, bool matrixChanged);
  void WriteBack();

  std::unique_ptr<btCollisionAlgorithmCreateFunc> boxGround_ = MakeBoxGroundCreateFunc(false);
  std::unique_ptr<btCollisionAlgorithmCreateFunc> groundBox_ = MakeBoxGroundCreateFunc(true);
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  PairFilter filter_{*this};

  std::vector<std::unique_ptr<ColliderRecord>> colliders_;
  std::vector<std::unique_ptr<BodyRecord>> bodies_;
  std::vector<int> freeColliderSlots_;
  std::vector<int> freeBodySlots_;
  std::vector<int> dirtyColliders_;
  std::vector<int> dirtyBodies_;
  uint64_t nextId_ = 1;
  unsigned matrixRevision_ = 0;
  uint64_t layerRevision_ = 0;
  std::vector<Component*> moved_;    // colliders whose transforms moved since the last step
  std::vector<int> movedSlots_;      // their slots, ascending
  std::vector<uint64_t> movedBits_;  // scratch for ordering them
  Vector3 gravity_;
  bool stepping_ = false;

  // Contacts of the last step, sorted by (idA, idB); points_ backs their ranges.
  std::vector<Pair> pairs_;
  std::vector<Pair> nextPairs_;
  std::vector<PointEntry> points_;
  struct Event {
    enum Type { kEnter, kStay, kExit } type;
    Pair pair;
    Ref<Collider> a;  // exits only: the pair has left the table
    Ref<Collider> b;
  };
  std::vector<Event> events_;
  std::vector<Behaviour*> recipients_;  // stack of recipient lists, one per nested delivery
  Collision scratch_;

  void Deliver(const Event& event, bool sideA, Collider& self, Collider& other,
               Collision& collision);
  void CollectRecipients(GameObject& object);
  /// The live table entry of a pair whose colliders are still the ones it was made of.
  Pair* FindLivePair(const Pair& pair);
};

/// Builds the Bullet shape for a collider's current data, or null when it has none yet.
void BuildShape(ColliderRecord& record, Collider& collider);
/// World pose of a collider's shape (Bullet's local origin of the shape).
Pose ShapeWorldPose(const Collider& collider);

}  // namespace engine::physics_detail

/*
 * Mirrors the game's colliders and rigid bodies in a Bullet world, steps it and copies the results
 * back to the transforms. PhysicsWorld is a thin front for WorldImpl, which keeps one record per
 * component in numbered slots. Adding or changing a component mostly just queues its record, and
 * Flush later rebuilds the Bullet objects in one go. Step relies on its order: find changes,
 * flush, push transforms in, simulate, write poses back, then handle contacts. Solid simple
 * colliders under a body merge into its compound shape, while the others become separate collision
 * objects.
 */
#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/physics/detail/world_impl.h"
#include "engine/physics/physics.h"
#include "engine/time/time.h"

namespace engine {

// [SECTION] PhysicsWorld

namespace {
PhysicsWorld* currentWorld = nullptr;  // one runtime per process, so at most one world
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<physics_detail::WorldImpl>()) {
  currentWorld = this;
}

PhysicsWorld::~PhysicsWorld() {
  // Cleared before the teardown, so Find no longer hands out this world while its objects are
  // being taken apart.
  if (currentWorld == this) currentWorld = nullptr;
  impl_.reset();
}

PhysicsWorld& PhysicsWorld::Get() {
  // The runtime is asked only when no world has registered itself; Find returns null in that case
  // instead.
  if (currentWorld) return *currentWorld;
  return Runtime::Get().System<PhysicsWorld>();
}

PhysicsWorld* PhysicsWorld::Find() { return currentWorld; }

void PhysicsWorld::FixedStep() { impl_->Step(); }
bool PhysicsWorld::inSimulationStep() const { return impl_->stepping(); }
int PhysicsWorld::simulatedObjectCount() const {
  // Additions and changes may still be waiting in the queues, so they are built before the count
  // is taken.
  impl_->Flush();
  return impl_->objectCount();
}
void PhysicsWorld::SimulateOnly() { impl_->SimulateOnly(); }
void PhysicsWorld::AddCollider(Collider& collider) { impl_->AddCollider(collider); }
void PhysicsWorld::RemoveCollider(Collider& collider) { impl_->RemoveCollider(collider); }
void PhysicsWorld::ColliderChanged(Collider& collider) { impl_->ColliderChanged(collider); }
void PhysicsWorld::AddBody(Rigidbody& body) { impl_->AddBody(body); }
void PhysicsWorld::RemoveBody(Rigidbody& body) { impl_->RemoveBody(body); }
void PhysicsWorld::BodyChanged(Rigidbody& body) { impl_->BodyChanged(body); }

namespace physics_detail {
namespace {

constexpr btScalar kStep = static_cast<btScalar>(GameClock::kFixedStep);
constexpr btScalar kFriction = 0.6f;
// Bodies slower than this (m/s, rad/s) for two seconds fall asleep.
constexpr btScalar kSleepLinear = 0.1f;
constexpr btScalar kSleepAngular = 0.1f;

// Layers are used as shift counts into 32-bit masks, so one outside 0 to 31 falls back to layer 0.
int SafeLayer(int layer) { return layer >= 0 && layer < 32 ? layer : 0; }

// Bullet calls this for shape pairs that involve a compound's children, after PairFilter has let
// the whole objects through. A body can hold children on several layers, so the mask has to be
// tested again for each pair of shapes.
bool ChildShapesCollide(const btCollisionShape* a, const btCollisionShape* b) {
  const int la = a->getUserIndex();
  const int lb = b->getUserIndex();
  // Bullet gives a shape the user index -1 until one is set, so a shape without a layer is not
  // filtered here.
  if (la < 0 || lb < 0) return true;
  return (Physics::collisionMask(la) & (1u << lb)) != 0;
}

// Decides whether a collider attached to a body becomes a child of its compound or keeps its own
// collision object. Triggers stay separate because the no-response flag belongs to a whole object,
// not to one child shape.
bool InCompound(const ColliderRecord& record, const Collider& collider) {
  if (record.trigger) return false;
  const ColliderKind k = collider.kind();
  return k == ColliderKind::kBox || k == ColliderKind::kSphere || k == ColliderKind::kCapsule;
}

// Our drag scales velocity by (1 - drag * dt) per step; Bullet's damping by (1 - d)^dt.
btScalar BulletDamping(float drag) {
  // A drag large enough to use up all velocity in one step stops at 0, which makes the damping 1.
  // Zero drag gives 1 here and a damping of 0, and a negative drag is clamped to that too.
  const double perStep = std::max(0.0, 1.0 - double(drag) * GameClock::kFixedStep);
  const double d = 1.0 - std::pow(perStep, 1.0 / GameClock::kFixedStep);
  return static_cast<btScalar>(std::clamp(d, 0.0, 1.0));
}

// A frozen axis gets 0 and a free one 1, so multiplying by the result removes frozen motion: with
// only Y frozen, velocity (3, 5, 2) becomes (3, 0, 2).
btVector3 LinearFactor(RigidbodyConstraints c) {
  return {HasAny(c, RigidbodyConstraints::kFreezePositionX) ? 0.f : 1.f,
          HasAny(c, RigidbodyConstraints::kFreezePositionY) ? 0.f : 1.f,
          HasAny(c, RigidbodyConstraints::kFreezePositionZ) ? 0.f : 1.f};
}

btVector3 AngularFactor(RigidbodyConstraints c) {
  return {HasAny(c, RigidbodyConstraints::kFreezeRotationX) ? 0.f : 1.f,
          HasAny(c, RigidbodyConstraints::kFreezeRotationY) ? 0.f : 1.f,
          HasAny(c, RigidbodyConstraints::kFreezeRotationZ) ? 0.f : 1.f};
}

// Wakes the bodies whose boxes touch an object: they may rest on it and must notice when it
// leaves, moves or changes.
void WakeAround(btCollisionWorld& world, const btCollisionObject& object) {
  struct Waker final : btBroadphaseAabbCallback {
    explicit Waker(const btCollisionObject& o) : self(o) {}
    bool process(const btBroadphaseProxy* proxy) override {
      auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (other != &self && other->getActivationState() == ISLAND_SLEEPING) other->activate(true);
      return true;
    }
    const btCollisionObject& self;
  };
  // An object without a broadphase handle is not in the world, so there is nothing to search
  // around.
  if (!object.getBroadphaseHandle()) return;
  btVector3 lo;
  btVector3 hi;
  // The box comes from the current shape and transform, not from the broadphase. A call right
  // after setWorldTransform therefore already covers the new place.
  object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
  Waker waker(object);
  world.getBroadphase()->aabbTest(lo, hi, waker);
}

}  // namespace

// [SECTION] Filter

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                         btBroadphaseProxy* proxy1) const {
  // What the filter needs to know about one object of a pair. The layers are a bit set, because a
  // body's compound may mix several; a body without solid children has none and so passes no pair.
  struct Side {
    int body = -1;
    bool trigger = false;
    bool dynamic = false;
    bool ground = false;
    unsigned layers = 0;
  };
  auto describe = [this](btBroadphaseProxy* proxy, Side& side) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const int slot = object->getUserIndex();
    // User index 3 tells which kind of record an object belongs to, and the user index is the slot
    // in that kind's array. Without the kind, body slot 2 and collider slot 2 would look alike.
    if (object->getUserIndex3() == kBodyObject) {
      const BodyRecord* b = world.body(slot);
      if (!b || !b->rigid) return false;
      side.body = slot;
      side.dynamic = !b->rigid->isStaticOrKinematicObject();
      side.layers = b->layerBits;
      return true;
    }
    if (object->getUserIndex3() == kColliderObject) {
      const ColliderRecord* c = world.collider(slot);
      if (!c) return false;
      // A separate collider still counts as part of the body it is attached to, which lets the
      // checks below drop pairs within one body.
      side.body = c->body;
      side.trigger = c->trigger;
      side.ground = c->shape && c->shape->getShapeType() == TERRAIN_SHAPE_PROXYTYPE;
      side.layers = 1u << c->layer;
      return true;
    }
    return false;
  };
  Side a;
  Side b;
  if (!describe(proxy0, a) || !describe(proxy1, b)) return false;
  if (a.body < 0 && b.body < 0) return false;  // only pairs with a body report or move
  if (a.body >= 0 && a.body == b.body) return false;
  // Two solids that the solver cannot push, such as a kinematic body and a wall, have nothing to
  // resolve. A trigger is let through so that it can report kinematic bodies as well.
  if (!a.trigger && !b.trigger && !a.dynamic && !b.dynamic) return false;
  if ((a.trigger && b.ground) || (b.trigger && a.ground)) return false;
  // Each round takes the lowest set bit as a layer and then clears it: bits 1010 give layers 1 and
  // 3. One accepted layer is enough to keep the pair, and ChildShapesCollide narrows it down per
  // child.
  for (unsigned bits = a.layers; bits; bits &= bits - 1) {
    const int layer = std::countr_zero(bits);
    if (Physics::collisionMask(layer) & b.layers) return true;
  }
  return false;
}

// [SECTION] Lifetime

WorldImpl::WorldImpl()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get())) {
  world_->getPairCache()->setOverlapFilterCallback(&filter_);
  // Bullet looks algorithms up by the ordered pair of shape types, so box against terrain and
  // terrain against box each need an entry.
  dispatcher_->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, TERRAIN_SHAPE_PROXYTYPE,
                                           boxGround_.get());
  dispatcher_->registerCollisionCreateFunc(TERRAIN_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                           groundBox_.get());
  // Objects we move by hand get their boxes refreshed one by one.
  world_->setForceUpdateAllAabbs(false);
  // The gravity and matrix revision remembered here are what DetectChanges compares against on
  // later steps.
  gravity_ = Physics::gravity();
  world_->setGravity(ToBt(gravity_));
  matrixRevision_ = Physics::collisionMatrixRevision();
  // These two callbacks are globals of Bullet, not members of this world, so the destructor has to
  // reset them.
  gCompoundChildShapePairCallback = &ChildShapesCollide;
  gCompoundCompoundChildShapePairCallback = &ChildShapesCollide;
}

WorldImpl::~WorldImpl() {
  for (auto& record : colliders_) {
    if (!record) continue;
    // Objects leave the Bullet world while it and their shapes still exist. Components that
    // outlive it get slot -1, which marks them as unregistered.
    RemoveFromWorld(*record);
    if (Collider* c = record->collider.Get()) c->slot_ = -1;
  }
  for (auto& record : bodies_) {
    if (!record) continue;
    RemoveFromWorld(*record);
    if (Rigidbody* b = record->body.Get()) b->slot_ = -1;
  }
  colliders_.clear();
  bodies_.clear();
  gCompoundChildShapePairCallback = nullptr;
  gCompoundCompoundChildShapePairCallback = nullptr;
}

// [SECTION] Registration

namespace {

/// A freed slot when there is one, else a new record at the end.
template <class Records>
int AllocSlot(Records& records, std::vector<int>& freeSlots) {
  if (!freeSlots.empty()) {
    const int slot = freeSlots.back();
    freeSlots.pop_back();
    return slot;
  }
  // This adds an empty pointer; AddCollider or AddBody must store a record there before the slot
  // is used.
  records.emplace_back();
  return static_cast<int>(records.size()) - 1;
}

}  // namespace

int WorldImpl::AllocColliderSlot() { return AllocSlot(colliders_, freeColliderSlots_); }

int WorldImpl::AllocBodySlot() { return AllocSlot(bodies_, freeBodySlots_); }

// Walks from the collider's own object towards the root, so the nearest registered body wins.
// Bodies with a negative slot are passed over, which RemoveBody relies on when it looks for the
// next owner.
int WorldImpl::ResolveBody(Collider& collider) const {
  for (Transform* t = &collider.transform(); t; t = t->parent()) {
    for (const auto& component : t->gameObject().components()) {
      auto* rb = dynamic_cast<Rigidbody*>(component.get());
      if (rb && rb->slot_ >= 0) return rb->slot_;
    }
  }
  return -1;
}

// The flag keeps a record from being listed twice however often it changes before the next Flush.
// QueueBody works the same way.
void WorldImpl::QueueCollider(ColliderRecord& record) {
  if (record.queued) return;
  record.queued = true;
  dirtyColliders_.push_back(record.slot);
}

void WorldImpl::QueueBody(BodyRecord& record) {
  if (record.queued) return;
  record.queued = true;
  dirtyBodies_.push_back(record.slot);
}

// Both slots must hold live records, and a collider that had another body must be detached from it
// first. The child index stays -1 until RebuildBody puts the shape into the compound.
void WorldImpl::Attach(int colliderSlot, int bodySlot) {
  ColliderRecord& c = *collider(colliderSlot);
  BodyRecord& b = *body(bodySlot);
  c.body = bodySlot;
  c.child = -1;
  b.colliders.push_back(colliderSlot);
  QueueBody(b);
}

// Takes the collider out of the world and off its body's list. A collider that is to stay in use
// must then be attached again or queued, or it remains without an object.
void WorldImpl::Detach(ColliderRecord& record) {
  RemoveFromWorld(record);
  if (BodyRecord* b = body(record.body)) {
    std::erase(b->colliders, record.slot);
    // Keep the compound free of a shape that may be freed before the body is rebuilt.
    if (record.child >= 0 && b->compound && record.shape) {
      b->compound->removeChildShape(record.shape.get());
    }
    // Removing a child can change the order inside the compound, so the body is rebuilt before
    // child indices are used again.
    QueueBody(*b);
  }
  record.body = -1;
  record.child = -1;
}

void WorldImpl::AddCollider(Collider& c) {
  const int slot = AllocColliderSlot();
  auto record = std::make_unique<ColliderRecord>();
  record->collider = &c;
  record->slot = slot;
  // Slots are handed out again after a removal, while ids keep counting up, so an id tells apart
  // two colliders that used the same slot.
  record->id = nextId_++;
  record->layer = SafeLayer(c.gameObject().layer);
  record->trigger = c.isTrigger();
  record->parent = c.transform().parent();
  ColliderRecord& r = *record;
  // The record has to be in its slot before Attach runs, because Attach looks it up there.
  colliders_[static_cast<size_t>(slot)] = std::move(record);
  c.slot_ = slot;
  // Registers the collider on the channel that Step drains to learn what has moved.
  c.transform().Watch(c, move_channel::kPhysics);
  const int bodySlot = ResolveBody(c);
  if (bodySlot >= 0) {
    Attach(slot, bodySlot);
  } else {
    QueueCollider(r);
  }
}

void WorldImpl::RemoveCollider(Collider& c) {
  ColliderRecord* r = collider(c.slot_);
  if (!r) return;
  c.transform().Unwatch(c, move_channel::kPhysics);
  Detach(*r);
  // The record leaves the array but stays alive until ExitPairsOf has used it. By then the slot is
  // already free and the component counts as unregistered.
  std::unique_ptr<ColliderRecord> owned = std::move(colliders_[static_cast<size_t>(c.slot_)]);
  freeColliderSlots_.push_back(c.slot_);
  c.slot_ = -1;
  ExitPairsOf(*owned);
}

void WorldImpl::ColliderChanged(Collider& c) {
  ColliderRecord* r = collider(c.slot_);
  if (!r) return;
  // Dirty asks for a new shape, not just a new object. For an attached collider the whole body is
  // rebuilt, because its mass distribution depends on the shape.
  r->dirty = true;
  if (BodyRecord* b = body(r->body)) {
    QueueBody(*b);
  } else {
    QueueCollider(*r);
  }
}

void WorldImpl::AddBody(Rigidbody& rb) {
  const int slot = AllocBodySlot();
  auto record = std::make_unique<BodyRecord>();
  record->body = &rb;
  record->slot = slot;
  BodyRecord& b = *record;
  bodies_[static_cast<size_t>(slot)] = std::move(record);
  rb.slot_ = slot;
  QueueBody(b);
  // Colliders already in the world below this body now move with it.
  for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>()) {
    ColliderRecord* r = collider(c->slot_);
    // A collider below a nearer body of its own keeps that one: ResolveBody then returns the other
    // slot and this collider is skipped.
    if (!r || r->body == slot || ResolveBody(*c) != slot) continue;
    Detach(*r);
    r->dirty = true;
    Attach(r->slot, slot);
  }
}

void WorldImpl::RemoveBody(Rigidbody& rb) {
  BodyRecord* b = body(rb.slot_);
  if (!b) return;
  // The live motion goes back into the component, where RebuildBody picks it up if the body is
  // added again.
  if (b->rigid) {
    rb.velocity_ = FromBt(b->rigid->getLinearVelocity());
    rb.angularVelocity_ = FromBt(b->rigid->getAngularVelocity());
    rb.sleeping_ = b->rigid->getActivationState() == ISLAND_SLEEPING;
  }
  RemoveFromWorld(*b);
  const std::vector<int> attached = b->colliders;
  for (int slot : attached) {
    ColliderRecord* r = collider(slot);
    if (!r) continue;
    RemoveFromWorld(*r);
    r->body = -1;
    r->child = -1;
    r->dirty = true;
  }
  std::unique_ptr<BodyRecord> owned = std::move(bodies_[static_cast<size_t>(rb.slot_)]);
  freeBodySlots_.push_back(rb.slot_);
  // The slot must be cleared before the loop below, or ResolveBody would find this body again and
  // attach the colliders to it.
  rb.slot_ = -1;
  // Each collider goes to the next body up, or becomes static.
  for (int slot : attached) {
    ColliderRecord* r = collider(slot);
    if (!r) continue;
    Collider* c = r->collider.Get();
    const int next = c ? ResolveBody(*c) : -1;
    if (next >= 0) {
      Attach(slot, next);
    } else {
      QueueCollider(*r);
    }
  }
}

// Only a missing Bullet body or a switch between kinematic and dynamic needs a rebuild. Other
// settings are applied to the live body at once, which leaves it in the world with its contacts.
void WorldImpl::BodyChanged(Rigidbody& rb) {
  BodyRecord* b = body(rb.slot_);
  if (!b) return;
  if (!b->rigid || b->rigid->isKinematicObject() != rb.isKinematic_) {
    QueueBody(*b);  // a new kind of body: re-added so its pairs are filtered again
    return;
  }
  ApplyBodySettings(*b);
}

// [SECTION] Building

void WorldImpl::RemoveFromWorld(ColliderRecord& record) {
  if (!record.object) return;
  // Neighbours are woken before the removal, since WakeAround does nothing once the object has
  // lost its broadphase handle.
  WakeAround(*world_, *record.object);
  world_->removeCollisionObject(record.object.get());
  record.object.reset();
}

void WorldImpl::RemoveFromWorld(BodyRecord& record) {
  if (!record.rigid) return;
  WakeAround(*world_, *record.rigid);
  world_->removeRigidBody(record.rigid.get());
  // The rigid body points to the compound, so it goes first. The child shapes belong to the
  // collider records and survive for the next rebuild.
  record.rigid.reset();
  record.compound.reset();
  record.children.clear();
}

void WorldImpl::MakeStandalone(ColliderRecord& record, Collider& c) {
  if (record.body >= 0 && !record.trigger &&
      (c.kind() == ColliderKind::kMesh || c.kind() == ColliderKind::kTerrain)) {
    Rigidbody* rb = RigidbodyAt(record.body);
    if (rb && !rb->isKinematic()) {
      Log::Warning("Collider", "\"" + c.gameObject().name +
                                   "\": a mesh or terrain collider cannot move a dynamic body; "
                                   "it follows the transform as static geometry");
    }
  }
  auto object = std::make_unique<btCollisionObject>();
  // The object borrows the record's shape, so the shape may be replaced only after RemoveFromWorld
  // has dropped the object.
  object->setCollisionShape(record.shape.get());
  record.pose = ShapeWorldPose(c);
  object->setWorldTransform(record.pose.ToBt());
  int flags = object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT;
  if (record.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  object->setCollisionFlags(flags);
  object->setUserIndex(record.slot);
  object->setUserIndex3(kColliderObject);
  object->setFriction(kFriction);
  // Group 1 and mask -1 accept everything; with the overlap callback installed, PairFilter makes
  // the real choice. The slot and kind it reads are set above, because pairs can form during this
  // call.
  world_->addCollisionObject(object.get(), 1, -1);
  // Solid static geometry (trees, rocks, walls) rests, so Bullet leaves its box alone each
  // step; it still meets every body that is awake. Triggers and the ground stay awake, so
  // whatever rests in or on them keeps being reported.
  if (!record.trigger && c.kind() != ColliderKind::kTerrain) {
    object->setActivationState(ISLAND_SLEEPING);
  }
  record.object = std::move(object);
}

void WorldImpl::RebuildStandalone(ColliderRecord& record) {
  Collider* c = record.collider.Get();
  if (!c) return;
  // The old object goes before BuildShape can free the shape it points to.
  RemoveFromWorld(record);
  record.layer = SafeLayer(c->gameObject().layer);
  record.trigger = c->isTrigger();
  record.parent = c->transform().parent();
  if (record.dirty || !record.shape) {
    BuildShape(record, *c);
    record.dirty = false;
  }
  // An empty mesh or terrain has no shape and stays out of the world until a later change gives it
  // one.
  if (record.shape) MakeStandalone(record, *c);
}

// Replaces a body's compound and Bullet object while keeping its motion. The first build takes
// velocities from the component, and later ones take them from the live body, since that is where
// the solver changed them.
void WorldImpl::RebuildBody(int slot) {
  BodyRecord& b = *body(slot);
  Rigidbody* rb = b.body.Get();
  if (!rb) return;
  Transform& t = rb->transform();
  btVector3 linear = ToBt(rb->velocity_);
  btVector3 angular = ToBt(rb->angularVelocity_);
  // Asleep only as asked before the body first entered; any later rebuild wakes it.
  bool sleeping = rb->sleeping_ && !b.rigid;
  btVector3 force(0, 0, 0);
  btVector3 torque(0, 0, 0);
  if (b.rigid) {
    linear = b.rigid->getLinearVelocity();
    angular = b.rigid->getAngularVelocity();
    force = b.rigid->getTotalForce();  // forces added this step survive the rebuild
    torque = b.rigid->getTotalTorque();
  }
  // The compound and the separate objects must be gone before the loop below rebuilds shapes they
  // refer to.
  RemoveFromWorld(b);
  for (int cs : b.colliders) RemoveFromWorld(*collider(cs));

  const Pose bodyPose{t.position(), t.rotation()};
  const btTransform bodyTransform = bodyPose.ToBt();
  const btTransform toBody = bodyTransform.inverse();
  b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.colliders.size()));
  b.layerBits = 0;
  for (int cs : b.colliders) {
    ColliderRecord& r = *collider(cs);
    Collider* c = r.collider.Get();
    if (!c) continue;
    r.layer = SafeLayer(c->gameObject().layer);
    r.trigger = c->isTrigger();
    r.parent = c->transform().parent();
    if (r.dirty || !r.shape) {
      BuildShape(r, *c);
      r.dirty = false;
    }
    r.child = -1;
    if (!r.shape) continue;
    if (!InCompound(r, *c)) {
      MakeStandalone(r, *c);
      continue;
    }
    // Children are stored relative to the body: with an unrotated body at (10, 0, 0), a shape at
    // (12, 1, 0) gets the local origin (2, 1, 0).
    const btTransform local = toBody * ShapeWorldPose(*c).ToBt();
    r.pose = {FromBt(local.getOrigin()), FromBt(local.getRotation())};
    // The compound and b.children grow together, so entry i in one matches child i in the other.
    // SyncTransforms uses that index to move a child.
    r.child = b.compound->getNumChildShapes();
    b.compound->addChildShape(local, r.shape.get());
    b.children.push_back(cs);
    b.layerBits |= 1u << r.layer;
  }

  // No motion state is passed, so poses are exchanged directly: the start pose here, later ones in
  // SyncTransforms and WriteBack. Inertia is left out because ApplyBodySettings computes it.
  btRigidBody::btRigidBodyConstructionInfo info(rb->mass_, nullptr, b.compound.get());
  info.m_startWorldTransform = bodyTransform;
  info.m_friction = kFriction;
  info.m_linearSleepingThreshold = kSleepLinear;
  info.m_angularSleepingThreshold = kSleepAngular;
  b.rigid = std::make_unique<btRigidBody>(info);
  b.rigid->setUserIndex(slot);
  b.rigid->setUserIndex3(kBodyObject);
  // Must come before velocities and forces are restored, because it sets the factors that remove
  // their frozen parts.
  ApplyBodySettings(b);
  if (!rb->isKinematic_) {
    b.rigid->setLinearVelocity(linear * b.rigid->getLinearFactor());
    b.rigid->setAngularVelocity(angular * b.rigid->getAngularFactor());
    b.rigid->applyCentralForce(force);
    b.rigid->applyTorque(torque);
  }
  world_->addRigidBody(b.rigid.get(), 1, -1);
  if (sleeping && !rb->isKinematic_) b.rigid->setActivationState(ISLAND_SLEEPING);
  // With all poses equal to the transform's, the next sync does not mistake the rebuild for a move
  // made by the game. Pending move requests are left alone and still take effect.
  b.written = bodyPose;
  b.kinematic = bodyPose;
  b.synced = bodyPose;
  b.syncStamp = t.poseStamp();
  b.dirty = false;
}

void WorldImpl::ApplyBodySettings(BodyRecord& b) {
  Rigidbody* rb = b.body.Get();
  btRigidBody* rigid = b.rigid.get();
  if (!rb || !rigid) return;
  if (rb->isKinematic_) {
    rigid->setMassProps(0.f, btVector3(0, 0, 0));
    // A mass of zero makes Bullet mark the body static, so that flag is swapped for the kinematic
    // one.
    rigid->setCollisionFlags((rigid->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
    // A kinematic body left where it is falls asleep like any other, so Bullet stops refreshing
    // its box each step; SyncTransforms wakes it whenever its transform moves.
    rigid->forceActivationState(ACTIVE_TAG);
    rigid->setDeactivationTime(0);
    rigid->setLinearVelocity(btVector3(0, 0, 0));
    rigid->setAngularVelocity(btVector3(0, 0, 0));
  } else {
    // Used when the compound has no children. Zero inertia would make Bullet treat the body as
    // unable to turn.
    btVector3 inertia(rb->mass_ / 6.f, rb->mass_ / 6.f, rb->mass_ / 6.f);  // a unit cube's
    if (b.compound && b.compound->getNumChildShapes() > 0) {
      b.compound->calculateLocalInertia(rb->mass_, inertia);
    }
    rigid->setMassProps(rb->mass_, inertia);
    rigid->setCollisionFlags(rigid->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    // Bullet's setActivationState does not leave this state, so the change has to be forced.
    if (rigid->getActivationState() == DISABLE_DEACTIVATION) {
      rigid->forceActivationState(ACTIVE_TAG);
    }
  }
  rigid->updateInertiaTensor();
  rigid->setDamping(BulletDamping(rb->drag_), BulletDamping(rb->angularDrag_));
  const btVector3 linearFactor = LinearFactor(rb->constraints_);
  const btVector3 angularFactor = AngularFactor(rb->constraints_);
  rigid->setLinearFactor(linearFactor);
  rigid->setAngularFactor(angularFactor);
  // An axis that has just been frozen loses its velocity now instead of during the next step.
  rigid->setLinearVelocity(rigid->getLinearVelocity() * linearFactor);
  rigid->setAngularVelocity(rigid->getAngularVelocity() * angularFactor);
  if (rb->useGravity_) {
    // The flag decides whether Bullet gives the body the world's gravity when it is added.
    // setGravity turns the acceleration into a force using the mass, so it has to follow
    // setMassProps.
    rigid->setFlags(rigid->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rigid->setGravity(world_->getGravity());
  } else {
    rigid->setFlags(rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rigid->setGravity(btVector3(0, 0, 0));
  }
}

void WorldImpl::Flush() {
  if (dirtyColliders_.empty() && dirtyBodies_.empty()) return;
  std::vector<int> dirtyColliders;
  // Working on a swapped-out list lets rebuilds queue more work without disturbing the loop.
  // Colliders go first because those with a body pass the work on to it, and the body list is
  // taken only afterwards.
  dirtyColliders.swap(dirtyColliders_);
  for (int slot : dirtyColliders) {
    ColliderRecord* r = collider(slot);
    // A slot can be stale or listed twice when its collider was removed and another took its
    // place. The empty record or the cleared flag skips it.
    if (!r || !r->queued) continue;
    r->queued = false;
    if (BodyRecord* b = body(r->body)) {
      QueueBody(*b);
    } else {
      RebuildStandalone(*r);
    }
  }
  std::vector<int> dirtyBodies;
  dirtyBodies.swap(dirtyBodies_);
  for (int slot : dirtyBodies) {
    BodyRecord* b = body(slot);
    if (!b || !b->queued) continue;
    b->queued = false;
    RebuildBody(slot);
  }
}

// [SECTION] Stepping

void WorldImpl::DetectChanges() {
  const unsigned revision = Physics::collisionMatrixRevision();
  const bool matrixChanged = revision != matrixRevision_;
  matrixRevision_ = revision;
  const Vector3 g = Physics::gravity();
  if (!SameVector(g, gravity_)) {
    gravity_ = g;
    world_->setGravity(ToBt(g));
  }
  // Layers are looked at again only after some object's layer changed, poses, parents and
  // scales only for what moved: a step's work follows what changes, not what exists.
  const uint64_t layers = LayerIndex::revision();
  const bool layerChanged = layers != layerRevision_;
  layerRevision_ = layers;
  // A changed matrix queues every live collider, so that pairs are filtered afresh. A changed
  // layer only means that each one is looked at.
  if (matrixChanged || layerChanged) {
    for (auto& owned : colliders_) {
      if (owned) CheckCollider(*owned, matrixChanged);
    }
  } else {
    for (int slot : movedSlots_) CheckCollider(*collider(slot), false);
  }
}

void WorldImpl::CheckCollider(ColliderRecord& r, bool matrixChanged) {
  Collider* c = r.collider.Get();
  if (!c) return;
  Transform& t = c->transform();
  if (t.parent() != r.parent.Get()) {
    r.parent = t.parent();
    // A new parent matters only if it leads to another body. Otherwise the layer and scale checks
    // below still run.
    const int next = ResolveBody(*c);
    if (next != r.body) {
      Detach(r);
      r.dirty = true;
      if (next >= 0) {
        Attach(r.slot, next);
      } else {
        QueueCollider(r);
      }
      return;
    }
  }
  bool changed = matrixChanged || SafeLayer(c->gameObject().layer) != r.layer;
  // The pose stamp spares the scale comparison for colliders that have not moved. Terrain is left
  // out because its shape is built from spacing and heights, not from the transform's scale.
  if (const uint64_t stamp = t.poseStamp();
      c->kind() != ColliderKind::kTerrain && stamp != r.scaleStamp) {
    r.scaleStamp = stamp;
    if (!SameVector(t.lossyScale(), r.scale)) {
      r.dirty = true;
      changed = true;
    }
  }
  if (!changed) return;
  if (BodyRecord* b = body(r.body)) {
    QueueBody(*b);
  } else {
    QueueCollider(r);
  }
}

void WorldImpl::OrderSlots(const std::vector<Component*>& moved, std::vector<int>& slots) {
  // Slot order, as a walk over every collider had it: Bullet's results depend on the order
  // objects are placed and rebuilt in.
  movedBits_.assign(colliders_.size() / 64 + 1, 0);
  for (Component* c : moved) {
    // The cast relies on the physics channel delivering nothing but colliders.
    const int slot = static_cast<Collider*>(c)->slot_;
    if (!collider(slot)) continue;
    // One bit per slot both sorts and removes duplicates: slots 70, 3 and 70 set bit 6 of word 1
    // and bit 3 of word 0, which read back as 3, 70.
    movedBits_[static_cast<size_t>(slot) / 64] |= uint64_t{1} << (slot % 64);
  }
  slots.clear();
  for (size_t w = 0; w < movedBits_.size(); ++w) {
    for (uint64_t bits = movedBits_[w]; bits; bits &= bits - 1) {
      slots.push_back(static_cast<int>(w * 64) + std::countr_zero(bits));
    }
  }
}

void WorldImpl::SyncTransforms(const std::vector<int>& movedSlots) {
  for (auto& owned : bodies_) {
    if (!owned || !owned->rigid) continue;
    BodyRecord& b = *owned;
    Rigidbody* rb = b.body.Get();
    if (!rb) continue;
    btRigidBody& rigid = *b.rigid;
    Transform& t = rb->transform();
    // Bullet has the pose already when the transform has not moved since it was last compared
    // and nothing asked for a move: most bodies are creatures standing dormant.
    const bool still = !b.hasMovePosition && !b.hasMoveRotation && t.poseStamp() == b.syncStamp;
    const Pose now = still ? b.synced : Pose{t.position(), t.rotation()};
    // A requested move overrides the transform's position or rotation, each on its own; the other
    // part still comes from the transform.
    Pose target = now;
    if (b.hasMovePosition) target.position = b.movePosition;
    if (b.hasMoveRotation) target.rotation = b.moveRotation;
    if (still) {
      // Neither kind of body has anything to take.
    } else if (rigid.isKinematicObject()) {
      // Bullet derives the kinematic velocity from the previous pose to this one. A body whose
      // pose stands keeps its last one, so it can rest.
      if (!target.SameAs(b.kinematic)) {
        rigid.setWorldTransform(target.ToBt());
        rigid.activate(true);
        b.kinematic = target;
      }
    } else if (b.hasMovePosition || b.hasMoveRotation || !now.SameAs(b.written)) {
      rigid.setCenterOfMassTransform(target.ToBt());
      rigid.activate(true);
      // This stores the transform's pose, not the requested one. The body is awake now, so
      // WriteBack brings the transform along after the step.
      b.written = now;
      b.hasMovePosition = b.hasMoveRotation = false;
    }
    // Children of the body's object may have moved against it.
    bool childMoved = false;
    const btTransform toBody = target.ToBt().inverse();
    for (size_t i = 0; i < b.children.size(); ++i) {
      ColliderRecord& r = *collider(b.children[i]);
      Collider* c = r.collider.Get();
      // A collider on the body's own object moves with it, so its local pose cannot change here.
      if (!c || &c->gameObject() == &rb->gameObject()) continue;
      const uint64_t childStamp = c->transform().poseStamp();
      if (still && childStamp == r.childStamp) continue;
      r.childStamp = childStamp;
      const btTransform local = toBody * ShapeWorldPose(*c).ToBt();
      const Pose pose{FromBt(local.getOrigin()), FromBt(local.getRotation())};
      if (pose.SameAs(r.pose)) continue;
      r.pose = pose;
      // Passing false puts off the compound's bounds, which are then recalculated once for all
      // moved children.
      b.compound->updateChildTransform(static_cast<int>(i), local, false);
      childMoved = true;
    }
    if (childMoved) {
      b.compound->recalculateLocalAabb();
      world_->updateSingleAabb(&rigid);
    }
    b.syncStamp = t.poseStamp();
    b.synced = now;
    // Both values are taken before the solver runs: WriteBack needs to know who was awake, and the
    // velocity is the one before any collision changes it.
    b.wasActive = rigid.isActive();
    b.contactVelocity = rigid.getLinearVelocity();
  }
  for (int slot : movedSlots) {
    ColliderRecord* record = collider(slot);
    if (!record || !record->object) continue;
    ColliderRecord& r = *record;
    Collider* c = r.collider.Get();
    if (!c) continue;
    // A rebuild (a new centre, size or layer) places the object itself.
    const uint64_t stamp = c->transform().poseStamp();
    if (stamp == r.poseStamp) continue;
    r.poseStamp = stamp;
    const Pose pose = ShapeWorldPose(*c);
    if (pose.SameAs(r.pose)) continue;
    // Called before and after the move, so that sleepers at the old place notice it leaving and
    // those at the new place notice it arriving.
    WakeAround(*world_, *r.object);
    r.pose = pose;
    r.object->setWorldTransform(pose.ToBt());
    // Automatic refresh is limited to active objects, so the box of one moved by hand has to be
    // updated here.
    world_->updateSingleAabb(r.object.get());
    WakeAround(*world_, *r.object);
  }
}

void WorldImpl::WriteBack() {
  for (auto& owned : bodies_) {
    if (!owned || !owned->rigid) continue;
    BodyRecord& b = *owned;
    Rigidbody* rb = b.body.Get();
    if (!rb) continue;
    btRigidBody& rigid = *b.rigid;
    const btTransform& w = rigid.getWorldTransform();
    Transform& t = rb->transform();
    if (rigid.isKinematicObject()) {
      // Bullet works out a kinematic body's velocity during the step, so the value saved before it
      // is replaced. The transform is written only for a requested move, because otherwise it was
      // the source of the pose.
      b.contactVelocity = rigid.getLinearVelocity();
      if (!b.hasMovePosition && !b.hasMoveRotation) continue;
      // A body that fell asleep during this step was awake before it, so its final pose is still
      // written once.
      b.hasMovePosition = b.hasMoveRotation = false;
    } else if (!b.wasActive && !rigid.isActive()) {
      continue;
    }
    if (rb->constraints_ != RigidbodyConstraints::kNone) {
      // The solver leaves traces on frozen axes; a frozen axis reads exactly zero.
      rigid.setLinearVelocity(rigid.getLinearVelocity() * rigid.getLinearFactor());
      rigid.setAngularVelocity(rigid.getAngularVelocity() * rigid.getAngularFactor());
    }
    t.SetPositionAndRotation(FromBt(w.getOrigin()), FromBt(w.getRotation()));
    // The pose is read back from the transform, not from Bullet, because storing it may round the
    // numbers. SyncTransforms would otherwise take the difference for a move by the game.
    b.written = {t.position(), t.rotation()};
    b.synced = b.written;
    b.syncStamp = t.poseStamp();
  }
}

void WorldImpl::Step() {
  // Moves are collected first, because both the change checks and the pose sync work from this
  // list.
  Runtime::Get().scene().TakeMoved(move_channel::kPhysics, moved_);
  OrderSlots(moved_, movedSlots_);
  DetectChanges();
  // DetectChanges only queues, so the rebuilds must run before poses are pushed into the Bullet
  // objects.
  Flush();
  SyncTransforms(movedSlots_);
  stepping_ = true;
  // With zero substeps Bullet advances once by exactly kStep and does not interpolate. The
  // stepping flag covers this call alone, so contacts are dispatched outside the simulation step.
  world_->stepSimulation(kStep, 0);
  stepping_ = false;
  WriteBack();
  GatherContacts();
  DispatchContacts();
}

// Builds what is queued and advances Bullet by one step, but takes in no moved transforms, writes
// no poses back and reports no contacts.
void WorldImpl::SimulateOnly() {
  Flush();
  stepping_ = true;
  world_->stepSimulation(kStep, 0);
  stepping_ = false;
}

}  // namespace physics_detail
}  // namespace engine

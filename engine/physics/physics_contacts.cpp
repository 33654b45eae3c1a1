/*
 * Turns Bullet's contact points into enter, stay and exit callbacks on behaviours. GatherContacts
 * groups the current points into nextPairs_, sorted by collider ids. DispatchContacts must run
 * after it: it merges that list with the earlier pairs_ to choose an event per pair, then has
 * Deliver call both sides. ExitPairsOf sends the outstanding exits of one removed collider.
 * Callbacks can change the world during delivery, so colliders are looked up again before each
 * side is called.
 */
#include <algorithm>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/physics/detail/world_impl.h"

namespace engine::physics_detail {
namespace {

// Both pair lists must be in this order: the merge in DispatchContacts and the binary search in
// FindLivePair depend on it.
bool KeyLess(const Pair& a, const Pair& b) {
  return a.idA != b.idA ? a.idA < b.idA : a.idB < b.idB;
}
bool SameKey(const Pair& a, const Pair& b) { return a.idA == b.idA && a.idB == b.idB; }

bool CanReceive(const Behaviour& b) {
  return b.IsAlive() && !b.IsDestroying() && b.gameObject().activeInHierarchy() &&
         !b.gameObject().IsDestroying();
}

}  // namespace

int WorldImpl::ColliderSlotOf(const btCollisionObject* object, int childIndex) const {
  const int slot = object->getUserIndex();
  switch (object->getUserIndex3()) {
    case kColliderObject:
      return slot;
    case kBodyObject: {
      const BodyRecord* b = const_cast<WorldImpl*>(this)->body(slot);
      if (!b || childIndex < 0 || childIndex >= static_cast<int>(b->children.size())) return -1;
      return b->children[static_cast<size_t>(childIndex)];
    }
    default:
      return -1;
  }
}

Rigidbody* WorldImpl::BodyOf(const Collider& c) {
  // While the collider has a record, the record decides, even when it names no body; the component
  // is asked only without one.
  if (const ColliderRecord* r = collider(c.slot_)) return RigidbodyAt(r->body);
  return c.attachedRigidbody();
}

Vector3 WorldImpl::ContactVelocityOf(const Collider& c) {
  if (const ColliderRecord* r = collider(c.slot_)) {
    if (const BodyRecord* b = body(r->body)) return FromBt(b->contactVelocity);
    return Vector3::zero;
  }
  const Rigidbody* rb = c.attachedRigidbody();
  return rb ? rb->velocity() : Vector3::zero;
}

// [SECTION] Gathering

void WorldImpl::GatherContacts() {
  points_.clear();
  nextPairs_.clear();
  const int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int count = m->getNumContacts();
    if (count == 0) continue;
    for (int k = 0; k < count; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      const int s0 = ColliderSlotOf(m->getBody0(), pt.m_index0);
      const int s1 = ColliderSlotOf(m->getBody1(), pt.m_index1);
      const ColliderRecord* r0 = collider(s0);
      const ColliderRecord* r1 = collider(s1);
      if (!r0 || !r1) continue;
      const Vector3 point = FromBt((pt.m_positionWorldOnA + pt.m_positionWorldOnB) * 0.5f);
      const Vector3 normal = FromBt(pt.m_normalWorldOnB);  // from body 1 towards body 0
      // The lower id goes first, so a pair has one key whichever way Bullet orders it. The normal
      // must end up pointing from B towards A: with ids 7 (body 0) and 3 (body 1) the entry is (3,
      // 7) and the normal is flipped.
      if (r0->id < r1->id) {
        points_.push_back({r0->id, r1->id, s0, s1, point, normal, pt.getDistance()});
      } else {
        points_.push_back({r1->id, r0->id, s1, s0, point, -normal, pt.getDistance()});
      }
    }
  }
  // A body's manifold can mix points of several child colliders; sorting brings those of one pair
  // together.
  std::sort(points_.begin(), points_.end(), [](const PointEntry& a, const PointEntry& b) {
    return a.idA != b.idA ? a.idA < b.idA : a.idB < b.idB;
  });
  // Each run of equal ids becomes one pair with a range in points_: keys (3,7), (3,7), (4,5) give
  // ranges starting at 0 with 2 points and at 2 with 1.
  for (size_t i = 0; i < points_.size();) {
    const PointEntry& first = points_[i];
    size_t end = i + 1;
    while (end < points_.size() && points_[end].idA == first.idA && points_[end].idB == first.idB) {
      ++end;
    }
    Pair p;
    p.idA = first.idA;
    p.idB = first.idB;
    p.slotA = first.slotA;
    p.slotB = first.slotB;
    p.trigger = collider(first.slotA)->trigger || collider(first.slotB)->trigger;
    p.firstPoint = static_cast<uint32_t>(i);
    p.pointCount = static_cast<uint32_t>(end - i);
    nextPairs_.push_back(p);
    i = end;
  }
}

// [SECTION] Delivery

Pair* WorldImpl::FindLivePair(const Pair& pair) {
  auto it = std::lower_bound(pairs_.begin(), pairs_.end(), pair, KeyLess);
  if (it == pairs_.end() || !SameKey(*it, pair)) return nullptr;
  // A slot can have passed to another collider since the pair was made, so the ids must match too.
  const ColliderRecord* a = collider(pair.slotA);
  const ColliderRecord* b = collider(pair.slotB);
  if (!a || !b || a->id != pair.idA || b->id != pair.idB) return nullptr;
  return &*it;
}

void WorldImpl::DispatchContacts() {
  events_.clear();
  size_t i = 0;
  size_t j = 0;
  while (i < pairs_.size() || j < nextPairs_.size()) {
    // Walks both sorted lists at once. With old (1,2), (1,3), both entered, and new (1,3), (2,4),
    // the events are exit (1,2), stay (1,3), enter (2,4).
    if (j == nextPairs_.size() || (i < pairs_.size() && KeyLess(pairs_[i], nextPairs_[j]))) {
      const Pair& gone = pairs_[i++];
      // No exit without an enter before it.
      if (!gone.entered) continue;
      Event e{Event::kExit, gone, {}, {}};
      // Both slots must still have their records here; ExitPairsOf erases the pairs of a removed
      // collider. The event keeps its own references to the colliders for delivery.
      e.a = collider(gone.slotA)->collider;
      e.b = collider(gone.slotB)->collider;
      events_.push_back(std::move(e));
    } else if (i == pairs_.size() || KeyLess(nextPairs_[j], pairs_[i])) {
      events_.push_back({Event::kEnter, nextPairs_[j++], {}, {}});
    } else {
      Pair& kept = nextPairs_[j++];
      // A pair whose enter has not been delivered is given an enter again instead of a stay.
      kept.entered = pairs_[i++].entered;
      events_.push_back({kept.entered ? Event::kStay : Event::kEnter, kept, {}, {}});
    }
  }
  // Swapped before delivery, so FindLivePair searches the new pairs and an ExitPairsOf call from a
  // callback edits them.
  pairs_.swap(nextPairs_);

  for (size_t k = 0; k < events_.size(); ++k) {
    const Event& e = events_[k];
    for (int side = 0; side < 2; ++side) {
      Collider* a = nullptr;
      Collider* b = nullptr;
      if (e.type == Event::kExit) {
        a = e.a.Get();
        b = e.b.Get();
      } else if (Pair* live = FindLivePair(e.pair)) {
        // Set before the callback: if that removes a collider, ExitPairsOf finds the pair entered
        // and sends its exit.
        live->entered = true;
        a = collider(e.pair.slotA)->collider.Get();
        b = collider(e.pair.slotB)->collider.Get();
      }
      if (!a || !b) break;  // a callback took one of them out of the world
      if (side == 0) {
        Deliver(e, true, *a, *b, scratch_);
      } else {
        Deliver(e, false, *b, *a, scratch_);
      }
    }
  }
  events_.clear();
}

void WorldImpl::ExitPairsOf(const ColliderRecord& removed) {
  // A local list, as is the Collision below, because this can run inside a callback while
  // DispatchContacts is still using events_ and scratch_.
  std::vector<Event> exits;
  for (const Pair& p : pairs_) {
    if (p.idA != removed.id && p.idB != removed.id) continue;
    if (!p.entered) continue;
    Event e{Event::kExit, p, {}, {}};
    // The removed side uses the record passed in, not a lookup by slot.
    const ColliderRecord* a = p.idA == removed.id ? &removed : collider(p.slotA);
    const ColliderRecord* b = p.idB == removed.id ? &removed : collider(p.slotB);
    if (!a || !b) continue;
    e.a = a->collider;
    e.b = b->collider;
    exits.push_back(std::move(e));
  }
  // Erased before any callback, so a nested call cannot send the same exits twice.
  std::erase_if(pairs_, [&](const Pair& p) { return p.idA == removed.id || p.idB == removed.id; });
  Collision collision;
  for (const Event& e : exits) {
    Collider* a = e.a.Get();
    Collider* b = e.b.Get();
    if (a && b) Deliver(e, true, *a, *b, collision);
    // Fetched again because the first side's callbacks may have destroyed either collider.
    a = e.a.Get();
    b = e.b.Get();
    if (a && b) Deliver(e, false, *b, *a, collision);
  }
}

void WorldImpl::CollectRecipients(GameObject& object) {
  if (!object.activeInHierarchy() || object.IsDestroying()) return;
  for (Behaviour* b : object.behaviours()) {
    if (!b->IsDestroying()) recipients_.push_back(b);
  }
}

void WorldImpl::Deliver(const Event& e, bool sideA, Collider& self, Collider& other,
                        Collision& collision) {
  // Recipients are gathered first: a callback may add or destroy components as we go.
  const size_t base = recipients_.size();
  GameObject& selfObject = self.gameObject();
  CollectRecipients(selfObject);
  Rigidbody* selfBody = BodyOf(self);
  // The body's object hears of its child colliders' contacts too; the comparison stops a shared
  // object from being called twice.
  if (selfBody && &selfBody->gameObject() != &selfObject) {
    CollectRecipients(selfBody->gameObject());
  }
  if (recipients_.size() == base) return;

  if (!e.pair.trigger) {
    collision.collider = &other;
    collision.rigidbody = BodyOf(other);
    collision.gameObject = &other.gameObject();
    collision.relativeVelocity = ContactVelocityOf(other) - ContactVelocityOf(self);
    collision.contacts.clear();
    // An exit has no contacts: its range refers to points_ as it was before the latest gathering.
    if (e.type != Event::kExit) {
      // Stored normals point towards A, so flipping them for side B makes them point towards the
      // receiving side in both cases.
      const float sign = sideA ? 1.f : -1.f;
      for (uint32_t i = 0; i < e.pair.pointCount; ++i) {
        const PointEntry& p = points_[e.pair.firstPoint + i];
        collision.contacts.push_back({p.point, p.normal * sign, p.separation, &self, &other});
      }
    }
  }
  for (size_t i = base; i < recipients_.size(); ++i) {
    Behaviour* b = recipients_[i];
    // Tested for each recipient, since the callback before it may have disabled or destroyed any
    // of them.
    if (!CanReceive(*b) || !self.IsAlive() || !other.IsAlive()) continue;
    if (e.pair.trigger) {
      switch (e.type) {
        case Event::kEnter:
          b->OnTriggerEnter(other);
          break;
        case Event::kStay:
          b->OnTriggerStay(other);
          break;
        case Event::kExit:
          b->OnTriggerExit(other);
          break;
      }
    } else {
      switch (e.type) {
        case Event::kEnter:
          b->OnCollisionEnter(collision);
          break;
        case Event::kStay:
          b->OnCollisionStay(collision);
          break;
        case Event::kExit:
          b->OnCollisionExit(collision);
          break;
      }
    }
  }
  // Drops only this call's recipients; an outer delivery still walking the shared list keeps its
  // own.
  recipients_.resize(base);
}

}  // namespace engine::physics_detail

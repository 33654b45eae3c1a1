#include "game/family/food.h"

#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "game/family/family_controller.h"

namespace game {
namespace {

constexpr float kDropRayHeight = 10.f;  // world units above the carcass

}  // namespace

void Food::Awake() {
  myBoxCollider = GetComponent<engine::BoxCollider>();
  mySphereCollider = GetComponent<engine::SphereCollider>();
  myRigidbody = GetComponent<engine::Rigidbody>();
}

void Food::SetCarried(bool carried) {
  isCarried = carried;
  if (auto* c = mySphereCollider.Get()) c->SetEnabled(!carried);
  if (auto* c = myBoxCollider.Get()) c->SetEnabled(!carried);
  if (auto* body = myRigidbody.Get()) body->SetIsKinematic(carried);
}

void Food::Pick() { SetCarried(true); }

void Food::Drop() {
  SetCarried(false);
  // The carcass's own colliders are under the ray's start too: the ground is the first thing
  // hit that is not part of it.
  const engine::Vector3 from = transform().position() + engine::Vector3::up * kDropRayHeight;
  for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(from, engine::Vector3::down)) {
    if (hit.collider && hit.collider->transform().IsChildOf(transform())) continue;
    transform().SetPosition(hit.point);
    break;
  }
  if (FamilyController* family = FamilyController::Shared()) family->FoodDropped(*this);
}

}  // namespace game

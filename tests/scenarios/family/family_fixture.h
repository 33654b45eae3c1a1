#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/core/controller.h"
#include "game/creatures/enemy.h"
#include "game/family/family_controller.h"
#include "game/family/family_interaction.h"
#include "game/family/family_member.h"
#include "game/player/camera_movement.h"
#include "tests/support/session_fixture.h"
#include "world/templates/creature_templates.h"

namespace game_test {

/// The real game scene with its family: members 1..4 waiting to be met, a parent, the family
/// controller. Members listed in `befriendedBefore` were befriended in an earlier session.
class FamilyTest : public SessionTest {
 protected:
  void SetUp() override {
    for (int n : befriendedBefore) game::Controller::MakeFamilyFriend(n);
    SessionTest::SetUp();
  }

  /// Play is pressed, the camera's introduction ends and the family has started.
  void Enter() {
    StartSinglePlayer();
    harness.Advance(10.0);
    ASSERT_TRUE(player->IsCameraRotationComplete());
    family = game::FamilyController::Shared();
    ASSERT_NE(family, nullptr);
  }

  game::FamilyMember& Member(int number) {
    game::FamilyMember* m = game::FamilyController::Shared()->FindMember(number);
    EXPECT_NE(m, nullptr) << number;
    return *m;
  }

  /// Moves the cat to `at`, facing `yaw` degrees, standing still.
  void PutPlayer(engine::Vector3 at, float yaw) {
    player->transform().SetPositionAndRotation(at, engine::Quaternion::Euler(0.f, yaw, 0.f));
    if (auto* body = player->GetComponent<engine::Rigidbody>()) body->SetVelocity({});
  }

  static void Put(engine::GameObject& object, engine::Vector3 at) {
    object.transform().SetPosition(at);
    if (auto* body = object.GetComponent<engine::Rigidbody>()) body->SetVelocity({});
  }

  /// A point `distance` along the cat's heading (negative: behind it) and `side` to its right,
  /// a little above its feet.
  engine::Vector3 AroundPlayer(float distance, float side = 0.f) const {
    const engine::Transform& t = player->transform();
    return t.position() + t.forward() * distance + t.right() * side +
           engine::Vector3{0.f, 1.f, 0.f};
  }

  /// A little above the ground under `at`.
  static engine::Vector3 OnGround(engine::Vector3 at) {
    engine::RaycastHit hit;
    const int ground = (1 << game::layers::kTerrain) | (1 << game::layers::kWater);
    if (!engine::Physics::Raycast(at + engine::Vector3{0.f, 100.f, 0.f}, engine::Vector3::down, hit,
                                  engine::Physics::kInfinity, ground)) {
      return at;
    }
    return hit.point + engine::Vector3{0.f, 0.3f, 0.f};
  }

  /// The cat stands `distance` in front of the member, facing it.
  void FaceMember(game::FamilyMember& member, float distance) {
    const engine::Vector3 m = member.transform().position();
    PutPlayer(OnGround(m + engine::Vector3{0.f, 0.f, distance}), 180.f);
  }

  game::Enemy& Creature(std::string_view path, engine::Vector3 at) {
    engine::GameObject* c = world::BuildCreature(harness.scene(), path, at, /*handPlaced=*/true);
    return *c->GetComponent<game::Enemy>();
  }

  /// Runs frames until `done` holds or `seconds` of game time pass; whether it held.
  bool AdvanceUntil(const std::function<bool()>& done, double seconds) {
    const double step = 0.1;
    for (double t = 0.0; t < seconds; t += step) {
      if (done()) return true;
      harness.Advance(step);
    }
    return done();
  }

  bool CameraSteers() const {
    engine::Camera* camera = engine::Camera::main();
    auto* movement = camera ? camera->gameObject().GetComponent<game::CameraMovement>() : nullptr;
    return movement && movement->canInteract;
  }

  bool InFamilyList(const game::FamilyMember& member) const {
    for (const auto& ref : player->familyMembers) {
      if (ref.Get() == &member) return true;
    }
    return false;
  }

  std::vector<int> befriendedBefore;
  game::FamilyController* family = nullptr;
};

}  // namespace game_test

#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

/// The slow back-and-forth walk of a placed creature that has not noticed the player: between
/// two points `moveDistance` ahead of and behind where it started.
class PhysicalIdleMovement : public engine::Behaviour {
 public:
  static constexpr int32_t minCheckDistance = 10;  // turn-around distance to the end point
  /// The walker never rises faster than this (negative: pressed to the ground).
  static constexpr float kMaxVerticalSpeed = -2.f;

  float moveDistance = 15.f;
  int32_t speed = 0;
  engine::Vector3 targetPos1;
  engine::Vector3 targetPos2;
  engine::Vector3 targetPos;
  bool canMove = false;
  bool canResume = true;
  engine::Ref<engine::Rigidbody> myRigidbody;
  engine::Ref<engine::Transform> myTransform;

  void InitMovement(int32_t newSpeed);
  void StopMovement(bool resumable);
  void ResumeMovement();
  /// About-turn toward the other end point.
  void ChangeDirection();

  void Update() override;
  void FixedUpdate() override;

 private:
  void Cache();
};

}  // namespace game

#pragma once

#include <cstdint>

namespace game {

/// Where a meeting with a future family member or a parent stands. kAskingPlayer,
/// kFightingPlayer and kRunningAway are never entered.
enum class FamilyInteractionState : int32_t {
  kSitting = 0,
  kMovingTowardsPlayer = 1,
  kAskingPlayer = 2,
  kFightingPlayer = 3,
  kRunningAway = 4,
  kBecomingFamily = 5,
  kBecameFamily = 6,
};

/// Speeds of the episodes' characters, scaled by the physics step as for creatures.
inline constexpr float kFamilyWalkSpeed = 100.f;
inline constexpr float kFamilyRunSpeed = 250.f;

}  // namespace game

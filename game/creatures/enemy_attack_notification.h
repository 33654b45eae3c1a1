#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/math/vector3.h"

namespace game {

/// On the parent object of a group of creatures: the alert shown the first time any of them is
/// provoked, once in the group's life.
class EnemyAttackNotification : public engine::Behaviour {
 public:
  static constexpr int kBlinkCount = 12;
  std::string message;
  bool hasShownNotification = false;

  void ShowNotification();
};

/// The pose a carried creature takes under its new parent when a carrier puts it down.
class EnemyNormalTransform : public engine::Behaviour {
 public:
  engine::Vector3 normalPosition;
  engine::Vector3 normalAngles;  // Euler degrees
};

}  // namespace game

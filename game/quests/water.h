#pragma once

#include "engine/core/behaviour.h"

namespace game {

/// Marks a drinkable water body. The thirst meter itself lives in the HUD, so a drink starting
/// or ending changes nothing here.
class Water : public engine::Behaviour {
 public:
  void StartDrink() {}
  void EndDrink() {}
};

}  // namespace game

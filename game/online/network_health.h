#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class BarWidget;
}

namespace game {

/// The floating health bar over another player's cat. The thresholds are absolute health values:
/// at 30 or less the bar turns yellow, at 10 or less red, at 0 it hides; it never turns back.
class NetworkHealth : public engine::Behaviour {
 public:
  static constexpr int32_t kYellowAt = 30;
  static constexpr int32_t kRedAt = 10;

  engine::Ref<engine::BarWidget> energyBar;

  void Init(int32_t health);
  void SetCurrentValue(int32_t updatedHealth);
};

}  // namespace game

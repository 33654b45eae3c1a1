#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Toggle;
}

namespace game {

/// The graphics quality selector of the settings page: three toggles, one per quality.
class QualityButton : public engine::Behaviour {
 public:
  engine::Ref<engine::Toggle> lowToggle;
  engine::Ref<engine::Toggle> mediumToggle;
  engine::Ref<engine::Toggle> highToggle;

  /// Shows the stored quality and applies its shadow mode.
  void SetQualityLevel();
  /// Stores and applies `q` (a Constants::Quality value).
  void ChangeQualitySettings(int32_t q);
  void HighPressed();
  void MediumPressed();
  void LowPressed();
};

}  // namespace game

#pragma once

#include <string>
#include <string_view>

#include "engine/core/behaviour.h"

namespace game {

/// Registers bunches with the native gateway "BunchManager".
class BunchManager {
 public:
  static constexpr std::string_view kGatewayName = "BunchManager";
  BunchManager() = delete;
  static bool registerBunch(std::string_view bunch);
};

/// Shares text through the native gateway "ShareBunch". Single instance, kept across scene loads;
/// later copies destroy themselves.
class ShareBunch : public engine::Behaviour {
 public:
  static constexpr std::string_view kGatewayName = "ShareBunch";

  static ShareBunch* GetInstance();
  /// Returns whether the gateway took the text.
  bool ShareText(std::string_view text);

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game

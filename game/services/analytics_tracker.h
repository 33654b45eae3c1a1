#pragma once

#include "engine/core/behaviour.h"

namespace game {

/// Tells the analytics service the app became active: when made, and each time the app comes
/// back from the background. Single instance, kept across scene loads.
class AnalyticsTracker : public engine::Behaviour {
 public:
  void Awake() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

 private:
  void Activate();
};

}  // namespace game

#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {

class GameObject;
class SkyCycle;

/// Shows its targets only at the time of day they belong to (fireflies by night, butterflies by
/// day), following the scene's sky each frame. Without a sky in the scene the targets keep the
/// state they have.
class SkyTimeActivation final : public Behaviour {
 public:
  enum class When { kByDay, kByNight };

  When when = When::kByNight;
  std::vector<Ref<GameObject>> targets;
  Ref<SkyCycle> sky;  // found in the scene at start when not set

  void Start() override;
  void Update() override;
};

}  // namespace engine

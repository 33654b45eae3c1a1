#pragma once

#include "engine/core/behaviour.h"

namespace engine {

/// The ears of the scene. Of several enabled listeners the one enabled most recently hears;
/// when it goes, the previous one still enabled takes over. Without one, nothing is heard.
class AudioListener final : public Behaviour {
 public:
  static float volume;  // 0..1, over every source
  /// Holds every source that does not ignore listener pause; they resume where they were.
  static bool pause;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine

#pragma once

#include "engine/core/behaviour.h"

namespace game {

/// On a cave's two threshold volumes: the local cat's body stepping into the inner one
/// ("CaveEnter") puts on the cave music, into the outer one ("CaveExit") the open-air music
/// again. Sensing spheres and other cats do not count, and music that already fits is left
/// playing.
class CaveMusic : public engine::Behaviour {
 public:
  /// True on the inner volume.
  bool inside = true;

  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game

#pragma once

#include <string>
#include <utility>

#include "engine/core/ref.h"

namespace game {
class Enemy;
}

namespace app {

/// Debug aids for screenshots of things that are hard to catch in play. From a given moment:
///  - "cat-side", "cat-behind": the camera holds close beside or behind the cat, every frame;
///  - "bite": a wolf stands side on before the cat and is bitten twice, the camera over the
///    cat's shoulder;
///  - "jump": the cat jumps, the camera close beside it, to see it come down;
///  - "boss": a spider boss side on before the cat;
///  - "family": every family member befriended from a little behind the cat;
///  - "family-above": the same, the camera straight above the cat, every frame, to see where
///    the members stop round it;
///  - "bosses": one boss of every kind in a row before the camera;
///  - "buttons": every HUD control that can show at once, every frame, and the hints left open.
class DebugStage {
 public:
  /// `name` empty for none; `at`: real seconds into the session.
  DebugStage(std::string name, double at) : name_(std::move(name)), at_(at) {}

  /// After each frame.
  void AfterFrame(double realtime);

 private:
  std::string name_;
  double at_;
  int step_ = 0;  // how far a staged sequence has come
  engine::Ref<game::Enemy> wolf_;
};

}  // namespace app

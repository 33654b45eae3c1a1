#pragma once

#include "engine/core/behaviour.h"

namespace game {

/// Quits the application when a phone's back key (the engine's Escape) goes down. The desktop
/// front end never sends its Escape key as that: there it is BackNavigation's back.
class QuitOnEscapeOrBack : public engine::Behaviour {
 public:
  void Update() override;
};

}  // namespace game

#pragma once

#include "engine/core/behaviour.h"

namespace game {

/// Quits the application when the back key (Escape on the desktop) goes down.
class QuitOnEscapeOrBack : public engine::Behaviour {
 public:
  void Update() override;
};

}  // namespace game

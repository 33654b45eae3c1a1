#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace game {

class CutsceneManager;

/// Skips the playing cutscene on a tap, a click or Escape (the phone's back key).
class CutsceneSkip : public engine::Behaviour {
 public:
  engine::Ref<CutsceneManager> cutsceneManager;

  void Update() override;
};

}  // namespace game

#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace game {

class ModelDetails;

/// Chooses the model the player shows: the child model goes, the adult model is wired into the
/// VelPlayer on the same object before the player starts.
class PlayerModelSwitcher : public engine::Behaviour {
 public:
  engine::Ref<ModelDetails> childModel;
  engine::Ref<ModelDetails> adultModel;

  void Awake() override;
};

}  // namespace game

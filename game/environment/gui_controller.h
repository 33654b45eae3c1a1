#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/templates.h"

namespace engine {
class GameObject;
}

namespace game {

/// A developer's panel for looking at models one at a time: a box titled "Modelli" in the top
/// left corner with ten buttons, "Modello 1" to "Modello 10". Button n takes away the model on
/// show (every object tagged as a preview) and puts a copy of template n - 1 at the origin,
/// spinning. A button past the end of the list only takes the old model away.
class GUIController : public engine::Behaviour {
 public:
  static constexpr int kButtons = 10;

  std::vector<engine::Template> ListaPrefInst;
  /// The models found for taking away on the last press.
  std::vector<engine::Ref<engine::GameObject>> ListTemplate;

  /// Builds the panel on a canvas of its own, in points of the screen.
  void Start() override;
  /// Button `n` (1..kButtons); others do nothing.
  void Show(int n);
};

}  // namespace game

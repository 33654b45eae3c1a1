#pragma once

#include <cstdint>

#include "engine/core/ref.h"
#include "engine/ui/pointer_handler.h"

namespace engine {

class Graphic;

/// Base of the widgets a person operates (Button, Toggle, Slider, InputField).
class Selectable : public PointerHandler {
 public:
  enum class State : uint8_t { kNormal, kPressed, kDisabled };

  bool interactable = true;
  /// The graphic the front end tints by state; the one on this object when not set.
  Ref<Graphic> targetGraphic;

  bool IsInteractable() const override;
  State currentState() const;
};

}  // namespace engine

#pragma once

#include <functional>

#include "engine/core/behaviour.h"

namespace game {

/// Removes its object a while after it appears, and raises a callback at a time of its own.
class DestroyObject : public engine::Behaviour {
 public:
  float destroyDelay = 0.f;          // seconds after start
  float destroyCallbackDelay = 0.f;  // seconds after start; never, once the object has gone
  std::function<void()> onDestroyObject;

  void Start() override;
  void DestroySelf();
  void CallDelegateEvent();
};

}  // namespace game

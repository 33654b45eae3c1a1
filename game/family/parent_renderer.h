#pragma once

#include <functional>

#include "engine/core/behaviour.h"

namespace game {

/// Sits on a parent's renderer and tells when no camera sees it any more.
class ParentRenderer : public engine::Behaviour {
 public:
  std::function<void()> OnGotInvisible;

  void OnBecameInvisible() override;
};

}  // namespace game

#pragma once

#include <functional>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Transform;
}

namespace game {

class AppButton;

/// The "More games" page: one AppButton per promoted app, made the first time the page shows.
class MoreGamesPage : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> buttonsParent;
  /// Makes one app button under `parent`; `index` is its place in the list.
  std::function<AppButton&(engine::Transform& parent, int index)> appButtonTemplate;

  void Hide();
  void OnEnable() override;
};

}  // namespace game

#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
class Toggle;
class ToggleGroup;
}  // namespace engine

namespace game {

/// Toggle-group helpers.
class ToggleGroupExtension {
 public:
  ToggleGroupExtension() = delete;
  /// The first toggle of `group` that is on, or null.
  static engine::Toggle* GetActive(const engine::ToggleGroup& group);
};

/// The menu's page switcher: its child toggles each show the page at the same index. The map
/// page also shows the full-screen map and tells the session it is showing.
class PageToggleGroupOld : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Toggle>> toggles;  // collected from the children at start
  std::vector<engine::Ref<engine::GameObject>> pages;
  engine::Ref<engine::GameObject> miniFullMap;

  void Start() override;
  void UpdatePages();
};

/// A plain page switcher: child toggle i shows page i.
class PageToggleGroup : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Toggle>> toggles;  // collected from the children at start
  std::vector<engine::Ref<engine::GameObject>> pages;

  void Start() override;
  void UpdatePages();
};

}  // namespace game

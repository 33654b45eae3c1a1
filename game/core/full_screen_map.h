#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/templates.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {
class Camera;
class GameObject;
class MapItem;
class RectTransform;
}  // namespace engine

namespace game {

/// The menu's map of the whole world. Each time its page opens it lays an icon for every map
/// marker over the top-down map picture, and the cat's arrow; nothing moves while it is open.
class FullScreenMap : public engine::Behaviour {
 public:
  /// Icons whose sprite name holds one of these are drawn over the others (quest finds,
  /// characters, home); the rest (creatures) lie under them.
  static const std::vector<std::string>& DefaultTopIcons();
  /// An icon is this much larger than its marker on the corner map.
  static constexpr float kIconScale = 1.25f;

  /// The layer the icons are placed on; its size is the map picture's.
  engine::Ref<engine::RectTransform> iconsParent;
  /// The top-down camera whose view the map picture shows.
  engine::Ref<engine::Camera> fullScreenMapCamera;
  /// The cat's arrow.
  engine::Ref<engine::RectTransform> playerIconRect;
  /// Builds one icon: an Image at its root.
  engine::Template buttonItemTemplate;
  /// Icons placed now.
  std::vector<engine::Ref<engine::GameObject>> iconItems;
  /// The icon layer's local height at creation.
  float originalYPos = 0.f;
  std::vector<std::string> topIcons = DefaultTopIcons();

  /// Where `world` (its height ignored) lies on the icon layer, in the layer's units from its
  /// centre: the camera's view mapped onto the layer, as the map picture is.
  engine::Vector2 MapPosition(engine::Vector3 world) const;
  std::size_t iconCount() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void RemoveIcons();
  void AddIcons();
  void AddIcon(const engine::MapItem& item);
  bool IsTopIcon(std::string_view sprite) const;
  void SetLayerHeight(float y);
};

}  // namespace game

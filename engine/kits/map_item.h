#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/templates.h"
#include "engine/math/vector3.h"

namespace engine {

class GameObject;
class MiniMap;
class Transform;

enum class MapItemEffect { kPulsing = 0, kFade = 1, kNone = 2 };

/// A marker the minimap shows for an object. Pure data for whoever draws the map: the item
/// joins the scene's MiniMap when it starts (or when the minimap starts, whichever comes
/// later) and, when `graphicTemplate` is set, gets an icon object built from it under the
/// minimap. The icon is shown while the item is enabled and active.
class MapItem final : public Behaviour {
 public:
  /// Built under the minimap as this item's icon; empty for none.
  Template graphicTemplate;
  /// The tracked transform; null tracks this object.
  Ref<Transform> target;
  /// World units added to the target's position.
  Vector3 offset;
  /// Sprite name of the icon.
  std::string icon;
  /// Icon edge, in minimap pixels.
  float size = 20.f;
  /// Whether the icon answers pointer presses (showing infoText).
  bool interactable = false;
  std::string infoText;
  /// Keep the icon at the minimap's border while the target is outside the map.
  bool showOffScreen = true;
  /// Minimap pixels kept between a border icon and the edge.
  float offScreenBorder = 10.f;
  /// Icon edge while held at the border, in minimap pixels.
  float offScreenSize = 10.f;
  MapItemEffect effect = MapItemEffect::kNone;

  Transform& targetTransform() const;
  /// The marked position: the target's position plus the offset.
  Vector3 worldPosition() const;
  /// Null until the item has joined a minimap, or when it has no graphic template.
  GameObject* iconObject() const { return icon_.Get(); }
  MiniMap* miniMap() const { return miniMap_.Get(); }

  /// Removes the marker: this component and its icon, at the end of the frame or now.
  void DestroyItem(bool immediate);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class MiniMap;
  /// Called by the minimap when it takes the item in.
  void JoinedMap(MiniMap& map);

  Ref<MiniMap> miniMap_;
  Ref<GameObject> icon_;
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/bounds.h"
#include "engine/render/material.h"

namespace engine {

/// Anything the renderer draws. Holds the material slots and the visibility state that the
/// VisibilitySystem keeps up to date: `isVisible()` is true while any enabled camera's frustum
/// holds the renderer's world bounds, and the hooks OnBecameVisible / OnBecameInvisible are
/// delivered on change to the behaviours of the renderer's object.
///
/// Subclasses say what they draw through localBounds(); one that overrides the engine
/// activation hooks must call these.
class Renderer : public Component {
 public:
  bool enabled() const { return enabled_; }
  /// Disabling makes the renderer invisible at once (OnBecameInvisible follows in the next
  /// visibility pass).
  void SetEnabled(bool enabled);
  /// As of the last visibility pass, or false since the renderer was disabled or deactivated.
  bool isVisible() const { return isVisible_; }

  bool shadowCasting = true;
  bool receiveShadows = true;

  /// The slots as assigned; several renderers may share a material.
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
  /// Slot 0; null when there are no slots.
  std::shared_ptr<Material> sharedMaterial() const;
  /// Replaces slot 0 (adds it when there are no slots).
  void SetSharedMaterial(std::shared_ptr<Material> material);
  /// Slot 0 as this renderer's own instance: the first call copies a shared material so that
  /// changing it tints this renderer only (an empty slot gets a default white material).
  Material& material();
  /// Every slot as an own instance (see material()).
  const std::vector<std::shared_ptr<Material>>& materials();

  /// Box in the object's local space that holds everything this renderer draws.
  virtual Bounds localBounds() const = 0;
  /// localBounds() carried to world space by the transform, as an axis-aligned box.
  Bounds bounds() const;

 protected:
  void OnEngineActivate() override;
  void OnEngineDeactivate() override;
  /// A subclass calls this when localBounds() changes, so culling takes the new box.
  void LocalBoundsChanged();

 private:
  friend class VisibilitySystem;
  void MakeInstance(size_t slot);

  bool enabled_ = true;
  bool isVisible_ = false;
  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<bool> instanced_;  // per slot: the slot holds this renderer's own copy
  int systemIndex_ = -1;         // position in VisibilitySystem's list while registered
  bool dirty_ = false;           // on VisibilitySystem's list of entries to refresh

  // bounds() of the last call, current while the pose stamp and the local box are the same:
  // most renderers (trees, rocks, grass) never move, and culling asks every frame.
  mutable uint64_t boundsStamp_ = 0;
  mutable Bounds boundsLocal_;
  mutable Bounds boundsWorld_;
};

}  // namespace engine

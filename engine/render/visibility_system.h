#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/runtime.h"
#include "engine/math/bounds.h"

namespace engine {

class Camera;
class Renderer;

/// Decides after LateUpdate which renderers any enabled camera sees, by testing each enabled
/// renderer's world bounds against every camera frustum (headless runs too), and delivers
/// OnBecameVisible / OnBecameInvisible to the behaviours of a renderer's object when its state
/// changes, disabled behaviours included. Renderers and cameras register themselves while
/// their object is active in the hierarchy.
class VisibilitySystem final : public RuntimeSystem {
 public:
  int order() const override { return system_order::kVisibility; }
  void LateFrame() override { UpdateVisibility(); }

  /// One visibility pass and the hook deliveries it causes.
  void UpdateVisibility();

  /// Registered renderers (active in the hierarchy, enabled or not).
  const std::vector<Renderer*>& renderers() const { return renderers_; }
  /// Registered cameras (active in the hierarchy, enabled or not), in registration order.
  const std::vector<Camera*>& cameras() const { return cameras_; }

 private:
  friend class Renderer;
  friend class Camera;

  void Add(Renderer& renderer);
  void Remove(Renderer& renderer);
  /// Marks a visible renderer invisible now and queues its OnBecameInvisible.
  void ForceInvisible(Renderer& renderer);
  void Add(Camera& camera);
  void Remove(Camera& camera);
  void Deliver();
  /// The renderer's box or flag changed: its entry is refreshed at the next pass.
  void MarkDirty(Renderer& renderer);
  /// Takes the renderer's box and flag again; one that moved leaves the grid for good.
  void Refresh(int index, bool moved);
  void SetVisible(int index, bool visible);

  // Where an entry sits: in a grid cell (still renderers) or in the moving list.
  void Place(int index, bool still);
  void Unplace(int index);
  std::vector<int>& HolderOf(int index);

  struct Change {
    Ref<GameObject> object;
    bool visible;
  };

  std::vector<Renderer*> renderers_;  // non-owning; each removes itself before it dies
  // Per renderer, beside renderers_: the world box as of its last move and the enabled flag,
  // kept flat so the pass over every renderer touches only these.
  std::vector<Bounds> boxes_;
  std::vector<char> enabled_;
  std::vector<char> visible_;   // the renderers' isVisible, for passes that skip whole cells
  std::vector<int> cell_;       // grid cell of a still renderer, or -1 for a moving one
  std::vector<int> holderPos_;  // position in its cell's members or in moving_
  std::vector<int> changes_;    // scratch: entries whose visibility changes this pass

  // Still renderers (trees, rocks, grass: all that never moved since they joined) are kept in
  // square cells of the ground plane; a cell's box holds every box it ever held, so a cell
  // wholly outside every view (or wholly inside one) settles all its renderers at once.
  struct Cell {
    Bounds box;
    bool hasBox = false;
    std::vector<int> members;
    int visible = 0;  // members visible as of the last pass
  };
  std::vector<Cell> cells_;
  std::unordered_map<int64_t, int> cellAt_;  // packed cell coordinates -> cells_ index
  std::vector<int> moving_;                  // entries tested one by one each pass
  std::vector<Renderer*> dirty_;             // boxes or flags to refresh at the next pass
  std::vector<Component*> moved_;            // scratch for the scene's moved list
  std::vector<Camera*> cameras_;             // likewise
  std::vector<Change> pending_;              // in the order the changes happened
};

}  // namespace engine

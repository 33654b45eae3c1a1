#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vector2.h"

namespace engine {

class RectTransform;

/// Places UI boxes by the shape of the screen: each entry has one placement for screens at least
/// `wideAspect` wide (width / height) and one for narrower ones, so a control can sit in a row
/// on a wide screen and in a column on a tall one. Placements are pinned to one anchor point, as
/// in RectTransform. Boxes listed in `wider` take a third placement on the widest screens. The
/// layout is applied at Start and again after any Update in which the
/// screen size changed; between changes it leaves the boxes to others.
class AspectLayout : public Behaviour {
 public:
  struct Placement {
    Vector2 anchor;    // 0..1 of the parent's box
    Vector2 position;  // canvas units from the anchor to the box's centre
    Vector2 size;      // canvas units
  };
  struct Entry {
    Ref<RectTransform> target;
    Placement wide;
    Placement narrow;
  };

  /// A box that takes a third placement on the widest screens, in place of its wide one.
  struct Wider {
    Ref<RectTransform> target;
    Placement placement;
  };

  float wideAspect = 1.5f;
  std::vector<Entry> entries;
  /// Screens at least this wide take the `wider` placements; 0 for none. Above wideAspect.
  float widerAspect = 0.f;
  std::vector<Wider> wider;

  /// Whether a screen of `pixels` takes the wide placements.
  bool IsWide(Vector2 pixels) const;
  /// Whether a screen of `pixels` takes the wider placements.
  bool IsWider(Vector2 pixels) const;
  /// Places every live entry for the current screen now.
  void Apply();

  void Start() override;
  void LateUpdate() override;

 private:
  Vector2 appliedFor_;  // the screen size of the last Apply, pixels
};

}  // namespace engine

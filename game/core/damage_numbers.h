#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"

namespace engine {
class Text;
}  // namespace engine

namespace game {

/// Numbers that float up from where a bite lands and fade: one label per wound, taken from a
/// small pool of labels under a full-screen layer (the oldest number gives way when all are in
/// use). Each label is pinned to its world point through the main camera every frame, so it
/// stays over the creature as the view turns, and hides while the point is behind the camera.
/// It changes nothing of the game.
class DamageNumbers : public engine::Behaviour {
 public:
  /// The pool, each label anchored to a single point of a full-screen parent. Its shadow (same
  /// index, optional) follows it a little down and to the right.
  std::vector<engine::Ref<engine::Text>> labels;
  std::vector<engine::Ref<engine::Text>> shadows;

  float seconds = 0.9f;  ///< game seconds a number shows
  float rise = 1.2f;     ///< world units it climbs over that time
  engine::Color color{1.f, 0.88f, 0.3f, 1.f};
  float shadowOffset = 0.0025f;  ///< of the screen's width and height

  /// Shows `amount` at `world`; amounts below 1 show nothing.
  void Show(engine::Vector3 world, int amount);

  /// Numbers showing now.
  int showing() const;
  /// Where the number of label `i` stands now (world units), for tests.
  engine::Vector3 WorldPoint(size_t i) const;

  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  struct Slot {
    engine::Vector3 world;
    float age = 0.f;
    bool active = false;
    int serial = 0;  // order of showing, so the oldest gives way
  };
  void Place(size_t i);

  std::vector<Slot> slots_;
  int serial_ = 0;
};

}  // namespace game

#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/math/vector3.h"

namespace engine {
class Behaviour;
}

namespace autopilot {

class InputDriver;

/// What the autopilot knows of the world's quests: the pick-ups it turns aside for when it
/// passes them, and the crafting it does in the menu once the items of a recipe are owned.
class QuestSeeker {
 public:
  /// Forgets the last scene's objects.
  void Reset();

  /// The nearest quest object still to take within `radius` of `at`: an item, a surprise, an
  /// idle nymph or an unlit bonfire. False when there is none. One chased for kGiveUp seconds
  /// without being taken (on a ledge, across water) is left alone for kForget seconds.
  bool Nearest(engine::Vector3 at, float radius, double now, engine::Vector3& where);

  static constexpr double kGiveUp = 30.0;   // run seconds
  static constexpr double kForget = 300.0;  // run seconds

  /// Runs a crafting visit to the menu, one press a call: opens the menu, picks the magic page,
  /// crafts, buys a charge when the balance allows, and closes the menu. True while a visit is
  /// under way (the caller presses nothing else then). A visit starts only when `mayStart` and
  /// some recipe can be crafted.
  bool Craft(InputDriver& driver, double now, bool mayStart);

  /// How many visits crafted something.
  int crafted() const { return crafted_; }

 private:
  void Learn(double now);

  struct Ignored {
    engine::Ref<engine::Behaviour> object;
    double until;
  };
  bool IsIgnored(const engine::Behaviour& b, double now) const;

  std::vector<engine::Ref<engine::Behaviour>> objects_;
  std::vector<Ignored> ignored_;
  engine::Ref<engine::Behaviour> chased_;
  double chasedSince_ = 0.0;
  double learntAt_ = -1.0;
  double lastCraftCheck_ = -1.0;
  int step_ = 0;  // 0: no visit under way
  int kind_ = -1;
  double stepAt_ = 0.0;
  int crafted_ = 0;
};

}  // namespace autopilot

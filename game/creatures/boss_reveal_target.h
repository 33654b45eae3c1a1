#pragma once

#include <cstdint>

namespace engine {
class Behaviour;
}

namespace game {

/// What a boss or a clan leader reveals when it dies: a numbered quest task that stays hidden
/// until then. A quest component that a boss may guard implements this beside its behaviour.
class BossRevealTarget {
 public:
  virtual ~BossRevealTarget() = default;
  /// The task's number in the progress store's task records.
  virtual int32_t RevealTaskNumber() const = 0;
  /// Makes the task visible and touchable. Only called while the task is not completed.
  virtual void RevealTask() = 0;

  /// The target carried by `behaviour`, or null when it carries none.
  static BossRevealTarget* Of(engine::Behaviour* behaviour);
};

}  // namespace game

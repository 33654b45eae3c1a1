#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/math/vector2.h"

namespace game {

/// Where a following family member waits: one of a few fixed spots beside and a little behind
/// the cat, in the cat's own frame (x to its right, y along its heading), so the spots turn with
/// it and stay in front of the follow camera, which rides 7 units behind the cat.
class FamilySlots {
 public:
  FamilySlots() = delete;

  static constexpr int32_t kCount = 4;
  /// A member with no spot (all held) follows the cat itself.
  static constexpr int32_t kNone = -1;

  /// Spot `slot` in the cat's frame, world units; the origin for a slot outside 0..kCount-1.
  static engine::Vector2 Local(int32_t slot);

  /// What walking from `from` to spot `slot` costs when spots are shared out: the distance,
  /// plus a little for the outer spots, so a small family keeps close to the cat.
  static float Cost(engine::Vector2 from, int32_t slot);

  /// Gives each member (at `from`, in the cat's frame) its own spot among those not `held`,
  /// so that the sum of `Cost` is least; kNone for the members left over when spots run out.
  /// A least sum has no two straight walks crossing: swapping the ends of two crossing walks
  /// would make their sum shorter. Of equal shares the first in order is kept.
  static std::vector<int32_t> Assign(const std::vector<engine::Vector2>& from,
                                     const std::array<bool, kCount>& held);

  /// The summed cost of `slots` for members at `from`, or a negative value when `slots` is no
  /// valid share (a spot out of range, held, or given twice, or a member left without one
  /// while a free spot remains).
  static float TotalCost(const std::vector<engine::Vector2>& from,
                         const std::vector<int32_t>& slots, const std::array<bool, kCount>& held);
};

}  // namespace game

#pragma once

#include "engine/time/routine.h"

namespace game {

/// Waits for routines that must run while the game clock is stopped.
class RealTimeUtil {
 public:
  RealTimeUtil() = delete;

  /// `co_await RealTimeUtil::WaitForRealSeconds(1.5f);` resumes once that many real seconds
  /// have passed since the call, whatever the time scale.
  static auto WaitForRealSeconds(float time) { return engine::WaitRealSeconds(time); }
};

}  // namespace game

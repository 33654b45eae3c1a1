#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/templates.h"

namespace game {

/// Drops a weakened attacker next to the cat at a fixed interval of one to three minutes, drawn
/// once per single-player session. The attacker fights for a while, runs off and is removed.
class AmbushController : public engine::Behaviour {
 public:
  static constexpr std::string_view kAmbushText = "Ambush Attack";
  static constexpr std::string_view kBirdAmbushText = "Bird Ambush Attack";
  static constexpr int32_t kBannerBlinks = 12;
  /// Height the attacker is dropped from before it is set on what lies below.
  static constexpr float kDropHeight = 180.f;
  /// Shortest interval between ambushes, whatever the authored range says.
  static constexpr float kMinIntervalSeconds = 10.f;

  std::vector<engine::Template> ambushEnemyTemplates;
  float ambushStartingTimeRange = 1.f;  // minutes, shortest interval
  float ambushEndingTimeRange = 3.f;    // minutes, longest interval
  float runAwayDelayInSeconds = 15.f;
  /// Applied to the attacker's health and damage before its own start-of-life halving.
  float enemyAttributesMult = 0.3f;
  /// Base of the attacker's distance from the cat; the spawner's when it has one.
  float placementDifference = 10.f;

  /// Starts the repeating ambushes; the interval is drawn here, once.
  void ScheduleAmbush();
  void CreateAmbush();
  /// Seconds between ambushes for a draw `r` in 0..14.
  float IntervalSeconds(int r) const;

  /// The interval drawn by ScheduleAmbush; 0 before.
  float interval() const { return interval_; }
  /// Ambushes made in this session.
  int32_t ambushCount() const { return ambushCount_; }

  void OnDestroy() override { CancelInvoke(); }

 private:
  float interval_ = 0.f;
  int32_t ambushCount_ = 0;
};

}  // namespace game

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"

namespace engine {

/// One clip of a simple clip player and where it stands.
struct AnimationState {
  std::string name;
  float length = 0.f;  // seconds at speed 1
  bool loop = false;
  float speed = 1.f;  // 0 holds the clip where it is (a driver may then set `time` itself)
  float time = 0.f;   // seconds into the current pass
  bool enabled = false;

  float normalizedTime() const { return length > 0.f ? time / length : 0.f; }
  void SetNormalizedTime(float t) { time = t * length; }
};

/// A simple clip player for objects without an animator controller (props, cutscene extras):
/// plays one clip at a time on the game clock, loops or stops at the clip's end. The renderer
/// poses models from the playing clip and its normalised time, as last sampled.
class Animation final : public Behaviour {
 public:
  /// Adds a clip, or replaces the one of that name. A length of 0 or less is refused.
  void AddClip(std::string name, float length, bool loop);
  AnimationState* GetState(std::string_view name);
  const AnimationState* GetState(std::string_view name) const;
  int clipCount() const { return static_cast<int>(states_.size()); }

  /// Starts `name` from its beginning and stops every other clip; false (and a log line) for a
  /// clip it does not have.
  bool Play(std::string_view name);
  void Stop();
  bool isPlaying() const;
  /// The playing clip, or nullptr.
  const AnimationState* playing() const;

  /// Takes the pose of the playing clip at its current time now, without waiting for the
  /// frame's step (what the renderer shows until the next sample).
  void Sample();
  const std::string& sampledClip() const { return sampledClip_; }
  float sampledNormalizedTime() const { return sampledTime_; }

  void Update() override;

 private:
  std::vector<AnimationState> states_;
  std::string sampledClip_;
  float sampledTime_ = 0.f;
};

}  // namespace engine

#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/random.h"

namespace engine {
class AudioSource;
class SkyLightning;
}  // namespace engine

namespace game {

/// The thunder after each strike of the sky's lightning. Every strike falls at a distance of its
/// own (an intense one near, a faint one far off); its thunder rolls in once sound has crossed
/// that distance, at most kLongestDelaySeconds later, and the farther it fell the fainter it is.
/// Distances come from a sequence of this behaviour's own, so thunder never shifts play.
class Thunder : public engine::Behaviour {
 public:
  static constexpr float kSpeedOfSound = 343.f;       // m/s; a world unit is a metre
  static constexpr float kLongestDelaySeconds = 8.f;  // strikes beyond ~2.7 km are heard then
  static constexpr float kFullVolumeMetres = 400.f;   // as loud as it gets up to here
  static constexpr float kFaintestVolume = 0.1f;      // however far the strike
  static constexpr float kNearStrikeMetres[2] = {150.f, 1200.f};  // an intense strike
  static constexpr float kFarStrikeMetres[2] = {1200.f, 4000.f};  // a faint one

  /// Game seconds from the flash to its thunder for a strike `metres` away (never negative).
  static float DelaySeconds(float metres);
  /// 0..1: the thunder's volume against a strike at kFullVolumeMetres, falling as 1/distance.
  static float VolumeAt(float metres);

  /// The strikes to follow; found in the scene at start when unset.
  engine::Ref<engine::SkyLightning> lightning;
  /// A 2D source with the thunder clip; its volume follows the effects volume.
  engine::Ref<engine::AudioSource> source;

  /// Schedules the thunder of a strike `metres` away, from now.
  void Hear(float metres);
  /// Thunders still on their way.
  size_t pending() const { return pending_.size(); }
  /// Where the last strike heard of fell, in metres (0 before the first).
  float lastDistance() const { return lastDistance_; }
  /// Sets the source's volume (0..1), as the effects volume setting moves.
  void ApplyVolume(float volume);

  void Start() override;
  void Update() override;

 private:
  struct Rumble {
    double due;  // game seconds
    float volume;
  };
  void OnStrike(bool intense);

  std::vector<Rumble> pending_;
  engine::Random random_{0x7d0e5c1du};
  float lastDistance_ = 0.f;
};

}  // namespace game

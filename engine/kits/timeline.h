#pragma once

// [SECTION] Tracks: what a timeline moves, as data
// [SECTION] Timeline: the player

#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

class Animator;
class AudioClip;
class AudioSource;
class Camera;
class GameObject;
class Text;
class Transform;

// [SECTION] Tracks

/// A pose at a time (seconds from the timeline's start); between keys the pose is blended
/// (position linearly, rotation spherically); before the first and after the last it holds.
struct TimelinePoseKey {
  float time = 0.f;
  Vector3 position;
  Quaternion rotation = Quaternion::identity;
};

/// Moves an object (a character, a prop) through world poses.
struct TimelinePoseTrack {
  Ref<Transform> target;
  std::vector<TimelinePoseKey> keys;  // in time order
};

/// Moves a camera through world poses; a field of view per key when `fieldOfView` has one
/// entry per key (degrees), else the camera's own stays.
struct TimelineCameraTrack {
  Ref<Camera> camera;
  std::vector<TimelinePoseKey> keys;
  std::vector<float> fieldOfView;
};

/// At `time` the animator enters `state` (when set) and gets `trigger` (when set).
struct TimelineAnimatorKey {
  float time = 0.f;
  std::string state;
  std::string trigger;
};
struct TimelineAnimatorTrack {
  Ref<Animator> target;
  std::vector<TimelineAnimatorKey> keys;
};

/// While the timeline plays, `target` is active inside its clips [start, end) and inactive
/// outside them; when it stops the object keeps the state of the last time evaluated.
struct TimelineActivationClip {
  float start = 0.f;
  float end = 0.f;
};
struct TimelineActivationTrack {
  Ref<GameObject> target;
  std::vector<TimelineActivationClip> clips;
};

/// At `time` the source plays `clip` once (not when the time is jumped or skipped past).
struct TimelineSoundKey {
  float time = 0.f;
  std::shared_ptr<const AudioClip> clip;
};
struct TimelineSoundTrack {
  Ref<AudioSource> source;
  std::vector<TimelineSoundKey> keys;
};

/// The label reads `text` inside [start, end) and is empty outside every clip.
struct TimelineTextClip {
  float start = 0.f;
  float end = 0.f;
  std::string text;
};
struct TimelineTextTrack {
  Ref<Text> label;
  std::vector<TimelineTextClip> clips;
};

/// A named moment the scene's code listens for (onSignal), e.g. "the story hands over". Fired
/// when played past and also when skipped past, so what a scene waits for always comes.
struct TimelineSignalKey {
  float time = 0.f;
  std::string name;
};

// [SECTION] Timeline

enum class TimelineState { kStopped, kPlaying, kPaused };

/// A cutscene over a fixed duration: tracks of camera, object poses, animators, activation,
/// sound, texts and signals, authored as data and played on the game clock (or real time).
/// Stopping it, at its end, on Skip or by Stop, raises onStopped and then
/// OnCutSceneComplete(cutSceneIndex, *this).
class Timeline final : public Behaviour {
 public:
  float duration = 0.f;  // seconds
  bool skippable = true;
  bool useUnscaledTime = false;  // real time: plays on while the game clock is paused
  bool playOnStart = false;
  int cutSceneIndex = 0;  // the owner's number for it, passed back on completion

  std::vector<TimelinePoseTrack> poseTracks;
  std::vector<TimelineCameraTrack> cameraTracks;
  std::vector<TimelineAnimatorTrack> animatorTracks;
  std::vector<TimelineActivationTrack> activationTracks;
  std::vector<TimelineSoundTrack> soundTracks;
  std::vector<TimelineTextTrack> textTracks;
  std::vector<TimelineSignalKey> signals;

  Event<const std::string&> onSignal;
  Event<> onStopped;
  Event<int, Timeline&> OnCutSceneComplete;

  /// From the start when stopped, from where it is when paused; a playing one goes on.
  void Play();
  void Pause();
  /// Stops where it is (the tracks keep their last pose) and reports the stop.
  void Stop();
  /// When skippable and not stopped: jumps to the end (the last poses, texts, states and the
  /// signals passed on the way) and stops.
  void Skip();

  TimelineState State() const { return state_; }
  float RunningTime() const { return time_; }
  /// Jumps to `seconds` (clamped to 0..duration) and poses the tracks there, firing nothing.
  void SetRunningTime(float seconds);

  void Start() override;
  void Update() override;

 private:
  enum class Pass { kPlay, kJump, kSkip };
  /// Poses the continuous tracks at `to` and fires the keys in (from, to] as `pass` allows.
  void Evaluate(float from, float to, Pass pass);
  void Finish();

  TimelineState state_ = TimelineState::kStopped;
  float time_ = 0.f;
  bool evaluated_ = false;  // whether any time has been posed yet (then keys at 0 have fired)
};

}  // namespace engine

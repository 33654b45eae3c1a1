/*
 * Plays a cutscene by moving one clock and evaluating its tracks against it. Play, Update, Skip
 * and SetRunningTime all go through Evaluate and differ in the pass they hand it. Poses,
 * activation and texts follow from the new time alone, while animator keys, sounds and signals
 * depend on the interval covered and on the pass. Running to the end, Stop and Skip meet in
 * Finish, which raises the closing events.
 */
#include "engine/kits/timeline.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/time/time.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

/// The blended pose of `keys` at `t`; false without keys.
bool PoseAt(const std::vector<TimelinePoseKey>& keys, float t, Vector3& position,
            Quaternion& rotation, size_t& before, float& blend) {
  if (keys.empty()) return false;
  before = 0;
  blend = 0.f;
  if (t <= keys.front().time) {
    position = keys.front().position;
    rotation = keys.front().rotation;
    return true;
  }
  if (t >= keys.back().time) {
    before = keys.size() - 1;
    position = keys.back().position;
    rotation = keys.back().rotation;
    return true;
  }
  // Here t lies strictly between the first and last key times, so with keys in time order the
  // search finds a key that has another before it. Keys at 2 and 6 with t = 3 give a blend of
  // 0.25.
  const auto after = std::upper_bound(keys.begin(), keys.end(), t,
                                      [](float v, const TimelinePoseKey& k) { return v < k.time; });
  const TimelinePoseKey& b = *after;
  const TimelinePoseKey& a = *(after - 1);
  before = static_cast<size_t>(after - keys.begin()) - 1;
  const float span = b.time - a.time;
  blend = span > 0.f ? (t - a.time) / span : 1.f;
  position = Vector3::Lerp(a.position, b.position, blend);
  rotation = Quaternion::Slerp(a.rotation, b.rotation, blend);
  return true;
}

/// Whether a key at `time` is passed going from `from` to `to`; `first` counts a key at the
/// very start.
bool Passed(float time, float from, float to, bool first) {
  // The interval is open at `from`, so a key on the boundary of two steps fires in the earlier one
  // only. That would lose a key at 0, hence `first`: Play evaluates 0 to 0 and fires it, and the
  // next step, from 0, does not repeat it.
  return (time > from || (first && time >= from)) && time <= to;
}

}  // namespace

void Timeline::Start() {
  if (playOnStart) Play();
}

void Timeline::Play() {
  if (state_ == TimelineState::kPlaying) return;
  // A time set by SetRunningTime while stopped is not kept: it poses the tracks, but playing
  // begins at 0 again. Clearing evaluated_ lets the keys at 0 fire on each replay.
  if (state_ == TimelineState::kStopped) {
    time_ = 0.f;
    evaluated_ = false;
  }
  state_ = TimelineState::kPlaying;
  Evaluate(time_, time_, Pass::kPlay);
  if (duration <= 0.f) Finish();
}

void Timeline::Pause() {
  if (state_ == TimelineState::kPlaying) state_ = TimelineState::kPaused;
}

void Timeline::Stop() {
  if (state_ == TimelineState::kStopped) return;
  Finish();
}

void Timeline::Skip() {
  if (!skippable || state_ == TimelineState::kStopped) return;
  const float from = time_;
  time_ = duration;
  Evaluate(from, time_, Pass::kSkip);
  Finish();
}

void Timeline::SetRunningTime(float seconds) {
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires.
  const float to = std::clamp(seconds, 0.f, std::max(duration, 0.f));
  Evaluate(time_, to, Pass::kJump);
  time_ = to;
}

void Timeline::Update() {
  if (state_ != TimelineState::kPlaying) return;
  const float dt = useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  const float from = time_;
  // The last step lands exactly on the duration, so keys placed there still fire.
  time_ = std::min(time_ + dt, duration);
  Evaluate(from, time_, Pass::kPlay);
  // A signal handler may have paused or stopped the timeline during Evaluate; without the second
  // state check a stop would be reported twice.
  if (time_ >= duration && state_ == TimelineState::kPlaying) Finish();
}

void Timeline::Finish() {
  // Set before the events go out, so a handler that calls Stop or Skip returns at once instead of
  // finishing again.
  state_ = TimelineState::kStopped;
  Ref<Timeline> self = this;
  onStopped.Invoke();
  if (self) OnCutSceneComplete.Invoke(cutSceneIndex, *this);
}

void Timeline::Evaluate(float from, float to, Pass pass) {
  const bool first = !evaluated_;
  evaluated_ = true;
  Vector3 position;
  Quaternion rotation;
  size_t before = 0;
  float blend = 0.f;
  for (const TimelinePoseTrack& track : poseTracks) {
    Transform* target = track.target.Get();
    if (target && PoseAt(track.keys, to, position, rotation, before, blend)) {
      target->SetPositionAndRotation(position, rotation);
    }
  }
  for (const TimelineCameraTrack& track : cameraTracks) {
    Camera* camera = track.camera.Get();
    if (!camera || !PoseAt(track.keys, to, position, rotation, before, blend)) continue;
    camera->transform().SetPositionAndRotation(position, rotation);
    if (track.fieldOfView.size() != track.keys.size()) continue;
    // On the last key there is no next one, so both indices meet and the blend is 0: with three
    // keys, before = 2 and after = min(3, 2) = 2.
    const size_t after = std::min(before + 1, track.keys.size() - 1);
    camera->SetFieldOfView(track.fieldOfView[before] +
                           (track.fieldOfView[after] - track.fieldOfView[before]) * blend);
  }
  for (const TimelineActivationTrack& track : activationTracks) {
    GameObject* target = track.target.Get();
    if (!target) continue;
    // Half-open clips hand over without overlap: at 2, [0, 2) is over and [2, 5) has begun. A clip
    // ending at the duration is already over in the final evaluation, so its target ends up
    // inactive.
    const bool active = std::any_of(track.clips.begin(), track.clips.end(),
                                    [&](const auto& c) { return to >= c.start && to < c.end; });
    if (target->activeSelf() != active) target->SetActive(active);
  }
  for (const TimelineTextTrack& track : textTracks) {
    Text* label = track.label.Get();
    if (!label) continue;
    auto clip = std::find_if(track.clips.begin(), track.clips.end(),
                             [&](const auto& c) { return to >= c.start && to < c.end; });
    label->text = clip == track.clips.end() ? std::string() : clip->text;
  }
  for (const TimelineAnimatorTrack& track : animatorTracks) {
    Animator* animator = track.target.Get();
    if (!animator) continue;
    if (pass == Pass::kPlay) {
      for (const TimelineAnimatorKey& key : track.keys) {
        if (!Passed(key.time, from, to, first)) continue;
        if (!key.state.empty()) animator->Play(key.state);
        if (!key.trigger.empty()) animator->SetTrigger(key.trigger);
      }
      continue;
    }
    // A jump or a skip lands in the state of the last key at or before the new time.
    const TimelineAnimatorKey* last = nullptr;
    for (const TimelineAnimatorKey& key : track.keys) {
      if (key.time <= to && !key.state.empty()) last = &key;
    }
    // A jump to the current time must not restart the state the animator is in.
    if (last && to != from) animator->Play(last->state);
  }
  if (pass == Pass::kPlay) {
    for (const TimelineSoundTrack& track : soundTracks) {
      AudioSource* source = track.source.Get();
      if (!source) continue;
      for (const TimelineSoundKey& key : track.keys) {
        if (key.clip && Passed(key.time, from, to, first)) source->PlayOneShot(key.clip);
      }
    }
  }
  // Signals go last, so their handlers find the tracks already posed at the new time.
  if (pass != Pass::kJump) {
    Ref<Timeline> self = this;
    for (size_t i = 0; i < signals.size() && self; ++i) {
      if (Passed(signals[i].time, from, to, first)) onSignal.Invoke(signals[i].name);
    }
  }
}

}  // namespace engine

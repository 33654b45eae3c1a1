/*
 * Changes values over time. A factory builds a State with one closure that captures the start
 * value and one that writes the value for a given progress, and Start hands it to TweenSystem. The
 * system steps its states through delay, capture, easing and loops, runs completion callbacks as
 * tweens finish, and drops inactive states at the end of the frame step. Its list owns the states;
 * a Tween handle locks a reference, so its setters do nothing once the state is gone. Ending a
 * tween only clears its active flag, and a vanished target ends it without the completion
 * callback.
 */
#include "engine/ui/tween.h"

#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/runtime.h"
#include "engine/math/mathf.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// [SECTION] Easing

float Evaluate(Ease ease, float t) {
  // Makes kInBack dip below 0 near the start and kOutBack rise above 1 near the end, so callers
  // must accept results outside 0 to 1.
  constexpr float kBack = 1.70158f;
  constexpr float kPi = Mathf::PI;
  switch (ease) {
    case Ease::kLinear:
      return t;
    case Ease::kInQuad:
      return t * t;
    case Ease::kOutQuad:
      return t * (2.f - t);
    case Ease::kInOutQuad:
      // Both halves give 0.5 at t 0.5, so the curve has no jump where they meet; kInOutCubic joins
      // the same way.
      return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
    case Ease::kInCubic:
      return t * t * t;
    case Ease::kOutCubic: {
      const float u = 1.f - t;
      return 1.f - u * u * u;
    }
    case Ease::kInOutCubic: {
      const float u = 1.f - t;
      return t < 0.5f ? 4.f * t * t * t : 1.f - 4.f * u * u * u;
    }
    case Ease::kInSine:
      return 1.f - std::cos(t * kPi * 0.5f);
    case Ease::kOutSine:
      return std::sin(t * kPi * 0.5f);
    case Ease::kInOutSine:
      return 0.5f * (1.f - std::cos(t * kPi));
    case Ease::kInBack:
      return t * t * ((kBack + 1.f) * t - kBack);
    case Ease::kOutBack: {
      const float u = t - 1.f;
      return 1.f + u * u * ((kBack + 1.f) * u + kBack);
    }
    case Ease::kOutBounce: {
      // Four arcs of the same parabola, each shifted in t and raised so that it meets the next at
      // 1. The first reaches 1 at t = 1/d; the second bottoms out at 0.75 at 1.5/d and is back at
      // 1 at 2/d.
      constexpr float n = 7.5625f;
      constexpr float d = 2.75f;
      if (t < 1.f / d) return n * t * t;
      if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
      }
      if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
      }
      t -= 2.625f / d;
      return n * t * t + 0.984375f;
    }
  }
  // Reached only by a value outside the enumerators, which then runs linearly.
  return t;
}

// [SECTION] State and system

struct Tween::State {
  Ref<Object> target;
  // Tells a tween that never had a target from one whose target is gone; the Ref is null in both
  // cases.
  bool hasTarget = false;
  const GameObject* targetObject = nullptr;  // compared only, never dereferenced
  std::function<void()> capture;             // reads the start value
  // Gets both forms of progress: value tweens use the eased one, shakes the linear one.
  std::function<void(float eased, float linear)> apply;
  std::function<void()> onComplete;
  double duration = 0;  // seconds
  double delayLeft = 0;
  double elapsed = 0;  // seconds into the current loop
  int loops = 1;
  // Counts finished plays, so it is 0 during the first.
  int loopIndex = 0;
  LoopType loopType = LoopType::kRestart;
  Ease ease = Ease::kLinear;
  bool realTime = false;
  // Set by Advance when the delay has run out and the start value is about to be read.
  bool started = false;
  bool active = true;
  int64_t createdFrame = 0;
};

namespace {

constexpr double kTimeTolerance = 1e-6;  // seconds; absorbs frame-sum rounding

// Plays count from 0, so a yoyo runs backwards on its second, fourth and later even plays.
bool Backwards(const Tween::State& s) { return s.loopType == LoopType::kYoyo && s.loopIndex % 2; }

void ApplyAt(Tween::State& s, float linear) { s.apply(Evaluate(s.ease, linear), linear); }

void Finish(Tween::State& s, std::vector<std::function<void()>>& completions) {
  // Cleared before the callback runs, so inside it the tween already reads as inactive.
  s.active = false;
  if (s.onComplete) completions.push_back(std::move(s.onComplete));
}

bool TargetGone(const Tween::State& s) { return s.hasTarget && !s.target.Get(); }

// Finished and killed states stay in the list, marked inactive, until the end of FrameStep, so
// indexes hold while callbacks run.
class TweenSystem final : public RuntimeSystem {
 public:
  int order() const override { return system_order::kTween; }

  void FrameStep(float) override {
    const GameClock& clock = Runtime::Get().clock();
    const size_t count = tweens_.size();  // made during the pass start next frame
    std::vector<std::function<void()>> completions;
    for (size_t i = 0; i < count; ++i) {
      // This copy keeps the state alive and reachable if a callback adds a tween and the vector
      // reallocates.
      std::shared_ptr<Tween::State> s = tweens_[i];
      // A tween is not stepped in the frame that made it, so that frame's delta time does not
      // count towards it.
      if (!s->active || s->createdFrame == clock.frameCount) continue;
      if (TargetGone(*s)) {
        s->active = false;
        continue;
      }
      Advance(*s, s->realTime ? clock.unscaledDeltaTime : clock.deltaTime, completions);
      // Completion callbacks run after the step so they may make and kill tweens freely.
      for (auto& fn : completions) fn();
      completions.clear();
    }
    std::erase_if(tweens_, [](const auto& s) { return !s->active; });
  }

  void Add(std::shared_ptr<Tween::State> s) { tweens_.push_back(std::move(s)); }

  int Kill(const Object* target, bool complete) {
    int killed = 0;
    // Fixed up front, so tweens made by a completion callback during this pass are not killed by
    // it. A null target matches every tween.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
      std::shared_ptr<Tween::State> s = tweens_[i];
      if (!s->active || TargetGone(*s) || (target && !Matches(*s, *target))) continue;
      ++killed;
      KillOne(*s, complete);
    }
    return killed;
  }

  bool IsTweening(const Object& target) const {
    for (const auto& s : tweens_) {
      if (s->active && !TargetGone(*s) && Matches(*s, target)) return true;
    }
    return false;
  }

  int ActiveCount() const {
    int n = 0;
    for (const auto& s : tweens_) n += s->active && !TargetGone(*s) ? 1 : 0;
    return n;
  }

  static void KillOne(Tween::State& s, bool complete) {
    if (!s.active) return;
    // Cleared first, so a callback that kills the same tween again returns at the check above and
    // cannot complete it twice.
    s.active = false;
    if (!complete || TargetGone(s)) return;
    // A tween killed during its delay has not read its start value yet, and the closures need it
    // for a yoyo that ends at the start or a shake that returns to its origin.
    if (!s.started) s.capture();
    // The end of the last loop: a yoyo with an even number of plays ends where it began.
    const bool endsBack = s.loopType == LoopType::kYoyo && s.loops > 1 && s.loops % 2 == 0;
    // Two yoyo plays end at 0, three at 1.
    ApplyAt(s, endsBack ? 0.f : 1.f);
    if (auto fn = std::move(s.onComplete)) fn();
  }

 private:
  static bool Matches(const Tween::State& s, const Object& target) {
    // A component's tween also matches the GameObject that carries it, so killing by object stops
    // the tweens of its components too.
    return s.target.Get() == &target || (s.targetObject && s.targetObject == &target);
  }

  static void Advance(Tween::State& s, double step,
                      std::vector<std::function<void()>>& completions) {
    if (!s.started) {
      s.delayLeft -= step;
      if (s.delayLeft > kTimeTolerance) return;
      // With 0.1 s of delay left and a 0.25 s step, delayLeft becomes -0.15 and the first play
      // starts 0.15 s in. Without a delay the whole step carries over.
      step = -s.delayLeft;  // what is left of this frame after the delay
      s.delayLeft = 0;
      s.started = true;
      // The start value is read here and not at creation, so changes made to the target during the
      // delay count.
      s.capture();
    }
    s.elapsed += step;
    // -1 stands for endless; a loop count of 0 still plays once.
    const int plays = s.loops < 0 ? -1 : std::max(s.loops, 1);
    for (;;) {
      // The tolerance lets a play end on the frame meant to end it when the summed steps fall just
      // short of the duration.
      if (s.elapsed + kTimeTolerance < s.duration) {
        const float t = static_cast<float>(s.elapsed / s.duration);
        ApplyAt(s, Backwards(s) ? 1.f - t : t);
        return;
      }
      // One long step can close several plays, each applying its end value: with duration 0.5, a
      // first step of 1.25 closes two and leaves the third half way. The direction is read before
      // loopIndex moves on.
      ApplyAt(s, Backwards(s) ? 0.f : 1.f);
      ++s.loopIndex;
      if (plays >= 0 && s.loopIndex >= plays) {
        Finish(s, completions);
        return;
      }
      if (s.duration <= 0) return;  // an endless zero-length tween plays once a frame
      // The tolerance can close a play slightly early, which would otherwise leave a negative
      // remainder.
      s.elapsed = std::max(0.0, s.elapsed - s.duration);
    }
  }

  std::vector<std::shared_ptr<Tween::State>> tweens_;
};

// Null when there is no runtime; the callers then answer 0 or false.
TweenSystem* FindSystem() {
  return Runtime::Exists() ? Runtime::Get().GetSystem<TweenSystem>() : nullptr;
}

std::shared_ptr<Tween::State> NewState(const Object* target, float duration) {
  auto s = std::make_shared<Tween::State>();
  if (target) {
    s->target = Ref<Object>(const_cast<Object*>(target));
    s->hasTarget = true;
    // Kept so that Matches can also find the tween by its GameObject.
    if (auto* c = dynamic_cast<const Component*>(target)) s->targetObject = &c->gameObject();
  }
  // Written as a negation so that NaN, which fails every comparison, is also replaced by 0.
  if (!(duration >= 0.f)) {
    Log::Error("Tween", "duration must be >= 0; using 0");
    duration = 0.f;
  }
  s->duration = duration;
  return s;
}

// None of these clamp t, so the overshooting eases work: from 0 to 100, an eased 1.1 gives 110.
float LerpValue(float a, float b, float t) { return a + (b - a) * t; }
Vector2 LerpValue(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
Vector3 LerpValue(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
Color LerpValue(Color a, Color b, float t) { return Color::LerpUnclamped(a, b, t); }

// A tween of one value of `target`, read by `get` at the start and written by `set`.
template <class T, class V, class Get, class Set>
std::shared_ptr<Tween::State> ValueTween(T& target, V end, float duration, Get get, Set set) {
  auto s = NewState(&target, duration);
  // Shared by the two closures: capture fills it and apply reads it, so capture must run first.
  auto from = std::make_shared<V>();
  // Lets both closures do nothing once the target is gone.
  Ref<T> ref(&target);
  s->capture = [ref, from, get] {
    if (T* t = ref.Get()) *from = get(*t);
  };
  s->apply = [ref, from, end, set](float eased, float) {
    if (T* t = ref.Get()) set(*t, LerpValue(*from, end, eased));
  };
  return s;
}

// Deterministic noise in [-1, 1] for shake tick `tick`, axis `axis`.
float Noise(uint64_t seed, int64_t tick, int axis) {
  uint64_t h = seed * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(tick) * 0xBF58476D1CE4E5B9ull ^
               static_cast<uint64_t>(axis + 1) * 0x94D049BB133111EBull;
  h ^= h >> 31;
  h *= 0xD6E8FEB86659FD93ull;
  h ^= h >> 32;
  // The low 24 bits fit a float exactly; the division maps them to about 0 to 2 and the
  // subtraction centres that on 0.
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x7FFFFF) - 1.f;
}

// Counted from the start of the process, so two runs shake alike.
uint64_t NextShakeSeed() {
  static uint64_t seed = [] {
    // Registered once, on first use. After the reset runs, the next shake gets seed 1 again.
    ProcessState::Register([] { seed = 0; });
    return uint64_t{0};
  }();
  return ++seed;
}

// Offset of a shake at linear progress t: a new random direction each tick, fading out.
template <class V>
V ShakeOffset(uint64_t seed, float t, float duration, float vibrato, V strength);

template <>
Vector2 ShakeOffset(uint64_t seed, float t, float duration, float vibrato, Vector2 strength) {
  // The last step of a forward play has no offset, which puts the target back on its origin.
  if (t >= 1.f) return Vector2::zero;
  // vibrato is ticks per second: with duration 0.5 and vibrato 20, t 0.33 falls in tick 3 of 10.
  // Within a tick the direction holds and only the fade changes.
  const auto tick = static_cast<int64_t>(t * duration * vibrato);
  const float fade = 1.f - t;
  return {Noise(seed, tick, 0) * strength.x * fade, Noise(seed, tick, 1) * strength.y * fade};
}

template <>
Vector3 ShakeOffset(uint64_t seed, float t, float duration, float vibrato, Vector3 strength) {
  if (t >= 1.f) return Vector3::zero;
  const auto tick = static_cast<int64_t>(t * duration * vibrato);
  const float fade = 1.f - t;
  return {Noise(seed, tick, 0) * strength.x * fade, Noise(seed, tick, 1) * strength.y * fade,
          Noise(seed, tick, 2) * strength.z * fade};
}

template <class T, class V, class Get, class Set>
std::shared_ptr<Tween::State> ShakeTween(T& target, float duration, V strength, float vibrato,
                                         Get get, Set set) {
  auto s = NewState(&target, duration);
  auto origin = std::make_shared<V>();
  Ref<T> ref(&target);
  const uint64_t seed = NextShakeSeed();
  s->capture = [ref, origin, get] {
    if (T* t = ref.Get()) *origin = get(*t);
  };
  s->apply = [ref, origin, seed, duration, vibrato, strength, set](float, float linear) {
    // Added to the captured origin, not to the current value, so offsets do not pile up over
    // frames. It follows linear progress, so SetEase does not alter a shake.
    if (T* t = ref.Get()) set(*t, *origin + ShakeOffset(seed, linear, duration, vibrato, strength));
  };
  return s;
}

}  // namespace

// [SECTION] Factories

Tween Tween::Start(std::shared_ptr<State> state) {
  // The state is dropped here and the caller gets an empty handle, on which chained setters do
  // nothing.
  if (!Runtime::Exists()) {
    Log::Error("Tween", "no runtime; tween not started");
    return Tween();
  }
  state->createdFrame = Runtime::Get().clock().frameCount;
  Runtime::Get().System<TweenSystem>().Add(state);
  return Tween(state);
}

Tween Tween::Fade(Graphic& target, float endAlpha, float duration) {
  return Start(ValueTween(
      target, endAlpha, duration, [](Graphic& g) { return g.color.a; },
      [](Graphic& g, float a) { g.color.a = a; }));
}

Tween Tween::Fade(CanvasGroup& target, float endAlpha, float duration) {
  return Start(ValueTween(
      target, endAlpha, duration, [](CanvasGroup& g) { return g.alpha(); },
      [](CanvasGroup& g, float a) { g.SetAlpha(a); }));
}

Tween Tween::Move(RectTransform& target, Vector2 endPosition, float duration) {
  return Start(ValueTween(
      target, endPosition, duration, [](RectTransform& r) { return r.anchoredPosition(); },
      [](RectTransform& r, Vector2 p) { r.SetAnchoredPosition(p); }));
}

Tween Tween::Move(Transform& target, Vector3 endPosition, float duration) {
  return Start(ValueTween(
      target, endPosition, duration, [](Transform& t) { return t.position(); },
      [](Transform& t, Vector3 p) { t.SetPosition(p); }));
}

Tween Tween::MoveLocal(Transform& target, Vector3 endLocalPosition, float duration) {
  return Start(ValueTween(
      target, endLocalPosition, duration, [](Transform& t) { return t.localPosition(); },
      [](Transform& t, Vector3 p) { t.SetLocalPosition(p); }));
}

Tween Tween::Scale(Transform& target, Vector3 endScale, float duration) {
  return Start(ValueTween(
      target, endScale, duration, [](Transform& t) { return t.localScale(); },
      [](Transform& t, Vector3 s) { t.SetLocalScale(s); }));
}

Tween Tween::Scale(Transform& target, float endScale, float duration) {
  return Scale(target, Vector3(endScale, endScale, endScale), duration);
}

// Writes alpha too, so it competes with a Fade on the same graphic; when both step in a frame, the
// one added later writes last.
Tween Tween::ColorTo(Graphic& target, Color endColor, float duration) {
  return Start(ValueTween(
      target, endColor, duration, [](Graphic& g) { return g.color; },
      [](Graphic& g, Color c) { g.color = c; }));
}

Tween Tween::Value(float from, float to, float duration, std::function<void(float)> onUpdate) {
  // Without a target, Kill and IsTweening by object cannot find this tween until SetTarget gives
  // it one; KillAll still does.
  auto s = NewState(nullptr, duration);
  // Advance calls capture unconditionally, and calling an empty std::function throws.
  s->capture = [] {};
  s->apply = [from, to, fn = std::move(onUpdate)](float eased, float) {
    if (fn) fn(LerpValue(from, to, eased));
  };
  return Start(s);
}

Tween Tween::Shake(Transform& target, float duration, Vector3 strength, float vibrato) {
  return Start(ShakeTween(
      target, duration, strength, vibrato, [](Transform& t) { return t.localPosition(); },
      [](Transform& t, Vector3 p) { t.SetLocalPosition(p); }));
}

Tween Tween::Shake(RectTransform& target, float duration, Vector2 strength, float vibrato) {
  return Start(ShakeTween(
      target, duration, strength, vibrato, [](RectTransform& r) { return r.anchoredPosition(); },
      [](RectTransform& r, Vector2 p) { r.SetAnchoredPosition(p); }));
}

// [SECTION] Control

int Tween::Kill(const Object& target, bool complete) {
  TweenSystem* system = FindSystem();
  return system ? system->Kill(&target, complete) : 0;
}

int Tween::KillAll(bool complete) {
  TweenSystem* system = FindSystem();
  return system ? system->Kill(nullptr, complete) : 0;
}

bool Tween::IsTweening(const Object& target) {
  const TweenSystem* system = FindSystem();
  return system && system->IsTweening(target);
}

int Tween::ActiveCount() {
  const TweenSystem* system = FindSystem();
  return system ? system->ActiveCount() : 0;
}

Tween& Tween::SetDelay(float seconds) {
  // Has no effect once the delay has run out. Negative values and NaN become 0.
  if (auto s = state_.lock(); s && !s->started) s->delayLeft = std::max(0.f, seconds);
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (auto s = state_.lock()) {
    if (loops < 0 && s->duration <= 0) {
      Log::Error("Tween", "endless loops need a duration above 0; playing once");
      loops = 1;
    }
    s->loops = loops < 0 ? -1 : loops;
    s->loopType = type;
  }
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  if (auto s = state_.lock()) s->ease = ease;
  return *this;
}

Tween& Tween::SetUpdate(bool realTime) {
  if (auto s = state_.lock()) s->realTime = realTime;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  // Replaces any earlier callback; there is one per tween.
  if (auto s = state_.lock()) s->onComplete = std::move(fn);
  return *this;
}

Tween& Tween::SetTarget(const Object& target) {
  if (auto s = state_.lock()) {
    // Changes which object Kill matches and whose loss ends the tween. The value closures keep
    // their own Ref, so what is animated stays the same.
    s->target = Ref<Object>(const_cast<Object*>(&target));
    s->hasTarget = true;
    auto* c = dynamic_cast<const Component*>(&target);
    s->targetObject = c ? &c->gameObject() : nullptr;
  }
  return *this;
}

void Tween::Kill(bool complete) {
  // Works on the state alone; the list entry goes at the end of the next FrameStep.
  if (auto s = state_.lock()) TweenSystem::KillOne(*s, complete);
}

bool Tween::IsActive() const {
  auto s = state_.lock();
  return s && s->active && !TargetGone(*s);
}

float Tween::Elapsed() const {
  auto s = state_.lock();
  // Counts within the current play and leaves out the delay. After the last play it is not reset,
  // so it can slightly pass the duration.
  return s ? static_cast<float>(s->elapsed) : 0.f;
}

}  // namespace engine

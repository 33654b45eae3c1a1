#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Object;
class RectTransform;
class Transform;

enum class Ease : uint8_t {
  kLinear,
  kInQuad,
  kOutQuad,
  kInOutQuad,
  kInCubic,
  kOutCubic,
  kInOutCubic,
  kInSine,
  kOutSine,
  kInOutSine,
  kInBack,
  kOutBack,
  kOutBounce
};

/// Eased fraction for t in [0, 1] (OutBack and InBack leave [0, 1] on the way).
float Evaluate(Ease ease, float t);

enum class LoopType : uint8_t {
  kRestart,  // each loop runs from the start value again
  kYoyo      // every other loop runs backwards
};

/// An animated change of one value over time, and the handle to it.
///
/// A tween starts with the frame after it is made; it reads its start value when its delay has
/// passed, then moves to the end value over `duration` seconds, on game time (default; frozen at
/// time scale 0) or real time (SetUpdate(true)). It ends after its loops (-1 loops forever),
/// calling onComplete; it is killed, without onComplete, by Kill, by Kill(target) or when its
/// target is destroyed. Setters return the handle so they chain; on a finished tween they do
/// nothing.
///
///   Tween::Fade(label, 0.f, 0.5f).SetDelay(1.f).SetEase(Ease::kOutQuad).OnComplete(hide);
class Tween {
 public:
  Tween() = default;

  /// Graphic colour alpha.
  static Tween Fade(Graphic& target, float endAlpha, float duration);
  static Tween Fade(CanvasGroup& target, float endAlpha, float duration);
  /// RectTransform anchoredPosition (canvas units).
  static Tween Move(RectTransform& target, Vector2 endPosition, float duration);
  /// Transform world position.
  static Tween Move(Transform& target, Vector3 endPosition, float duration);
  static Tween MoveLocal(Transform& target, Vector3 endLocalPosition, float duration);
  /// Transform localScale.
  static Tween Scale(Transform& target, Vector3 endScale, float duration);
  static Tween Scale(Transform& target, float endScale, float duration);
  static Tween ColorTo(Graphic& target, Color endColor, float duration);
  /// Calls `onUpdate` with a value going from `from` to `to`. Give it a target with SetTarget so
  /// it dies with an object.
  static Tween Value(float from, float to, float duration, std::function<void(float)> onUpdate);
  /// Shakes the local position (RectTransform: anchoredPosition) around where it was by up to
  /// `strength`, `vibrato` times per second, fading out; it ends where it started.
  static Tween Shake(Transform& target, float duration, Vector3 strength, float vibrato = 10.f);
  static Tween Shake(RectTransform& target, float duration, Vector2 strength, float vibrato = 10.f);

  /// Kills the tweens of `target` (a component, or a GameObject for all of its components'),
  /// calling their onComplete when `complete` (after jumping them to their end). Returns how
  /// many were killed.
  static int Kill(const Object& target, bool complete = false);
  static int KillAll(bool complete = false);
  static bool IsTweening(const Object& target);
  /// Tweens not yet finished or killed.
  static int ActiveCount();

  Tween& SetDelay(float seconds);
  /// `loops` plays in total; -1 repeats forever; 0 and 1 both mean once.
  Tween& SetLoops(int loops, LoopType type = LoopType::kRestart);
  Tween& SetEase(Ease ease);
  /// true: real time (runs at time scale 0); false: game time.
  Tween& SetUpdate(bool realTime);
  Tween& OnComplete(std::function<void()> fn);
  /// Ties the tween's life to `target` (for Value tweens).
  Tween& SetTarget(const Object& target);

  /// Stops it; with complete, jumps to the end value and calls onComplete.
  void Kill(bool complete = false);
  /// Not finished or killed.
  bool IsActive() const;
  /// Seconds played in the current loop, after the delay.
  float Elapsed() const;

  struct State;

 private:
  explicit Tween(std::shared_ptr<State> state) : state_(state) {}
  static Tween Start(std::shared_ptr<State> state);
  std::weak_ptr<State> state_;
};

}  // namespace engine

/*
 * Scalar helpers for clamping, interpolation, angles in degrees, smoothing and rounding. The angle
 * functions rest on Repeat, which wraps a difference into one turn before the shorter way round is
 * picked. The trigonometric wrappers take and return radians, unlike the angle helpers.
 */
#include "engine/math/mathf.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Mathf::Clamp(float value, float min, float max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

int Mathf::Clamp(int value, int min, int max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

float Mathf::Clamp01(float value) { return Clamp(value, 0.f, 1.f); }

float Mathf::Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

float Mathf::LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float Mathf::InverseLerp(float a, float b, float value) {
  // Equal ends would divide by zero below.
  if (a == b) return 0.f;
  return Clamp01((value - a) / (b - a));
}

float Mathf::LerpAngle(float a, float b, float t) {
  // Takes the shorter way round: 350 to 10 gives 20, not -340. The result is not wrapped, so
  // halfway is 360.
  float delta = Repeat(b - a, 360.f);
  if (delta > 180.f) delta -= 360.f;
  return a + delta * Clamp01(t);
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
  // Landing on the target when it is within reach prevents overshoot; a negative maxDelta moves
  // away from it.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  // The goal is rebuilt as current + delta so that the step follows the shorter way: from 350
  // towards 10 by 5 gives 355. Until the target is within reach, the result may therefore leave
  // 0..360.
  return MoveTowards(current, current + delta, maxDelta);
}

float Mathf::DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.f);
  // Leaves a result above -180 and up to 180: from 10 to 350 the wrapped 340 becomes -20, while an
  // exact half turn stays +180.
  if (delta > 180.f) delta -= 360.f;
  return delta;
}

float Mathf::Repeat(float t, float length) {
  // Floor, unlike truncation, wraps negatives upwards: -1 over a length of 3 gives 2. The clamp
  // catches rounding at the ends. A zero length yields NaN.
  return Clamp(t - std::floor(t / length) * length, 0.f, length);
}

float Mathf::PingPong(float t, float length) {
  t = Repeat(t, length * 2.f);
  // Folds a period of twice the length into a triangle: with length 3, t = 4 gives 3 - |4 - 3| =
  // 2.
  return length - std::fabs(t - length);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                        float maxSpeed, float deltaTime) {
  // Moves like a critically damped spring, with a polynomial standing in for the exponential
  // decay. The velocity is carried between calls by the caller, and the lower bound on smoothTime
  // keeps the division finite.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.f / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float originalTo = target;
  const float maxChange = maxSpeed * smoothTime;
  // The speed limit works by shortening the distance to cover: maxSpeed 10 and smoothTime 0.5
  // allow 5 at most. The target is then moved to match, so the real one is kept in originalTo for
  // the overshoot test.
  const float change = Clamp(current - target, -maxChange, maxChange);
  target = current - change;
  const float temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // Never overshoot: once past the target, stop on it.
  if ((originalTo - current > 0.f) == (output > originalTo)) {
    output = originalTo;
    currentVelocity = 0.f;
  }
  return output;
}

float Mathf::SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  // The cubic is flat at both ends, so motion starts and stops gently: t = 0.25 becomes 0.15625.
  t = -2.f * t * t * t + 3.f * t * t;
  return to * t + from * (1.f - t);
}

bool Mathf::Approximately(float a, float b) {
  // The tolerance grows with the values, about 0.001 at 1000; the Epsilon term takes over near
  // zero, where the relative part vanishes.
  return std::fabs(b - a) <
         std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.f);
}

// Zero counts as positive, so the result is never 0.
float Mathf::Sign(float f) { return f >= 0.f ? 1.f : -1.f; }
float Mathf::Abs(float f) { return std::fabs(f); }
int Mathf::Abs(int value) { return value < 0 ? -value : value; }
float Mathf::Min(float a, float b) { return a < b ? a : b; }
float Mathf::Max(float a, float b) { return a > b ? a : b; }
int Mathf::Min(int a, int b) { return a < b ? a : b; }
int Mathf::Max(int a, int b) { return a > b ? a : b; }

float Mathf::Floor(float f) { return std::floor(f); }
float Mathf::Ceil(float f) { return std::ceil(f); }

float Mathf::Round(float f) {
  // Explicit ties-to-even, independent of the floating-point environment's rounding mode.
  const float lower = std::floor(f);
  const float diff = f - lower;
  if (diff < 0.5f) return lower;
  if (diff > 0.5f) return lower + 1.f;
  // Only an exact half gets here: 2.5 gives 2, 3.5 gives 4 and -2.5, whose lower neighbour is -3,
  // gives -2.
  return std::fmod(lower, 2.f) == 0.f ? lower : lower + 1.f;
}

// The cast alone would truncate towards zero, turning -1.5 into -1 instead of -2.
int Mathf::FloorToInt(float f) { return static_cast<int>(std::floor(f)); }
int Mathf::CeilToInt(float f) { return static_cast<int>(std::ceil(f)); }
int Mathf::RoundToInt(float f) { return static_cast<int>(Round(f)); }

float Mathf::Sqrt(float f) { return std::sqrt(f); }
float Mathf::Pow(float f, float p) { return std::pow(f, p); }
float Mathf::Exp(float power) { return std::exp(power); }
float Mathf::Log(float f) { return std::log(f); }
float Mathf::Log10(float f) { return std::log10(f); }
float Mathf::Sin(float radians) { return std::sin(radians); }
float Mathf::Cos(float radians) { return std::cos(radians); }
float Mathf::Tan(float radians) { return std::tan(radians); }
float Mathf::Asin(float f) { return std::asin(f); }
float Mathf::Acos(float f) { return std::acos(f); }
float Mathf::Atan(float f) { return std::atan(f); }
float Mathf::Atan2(float y, float x) { return std::atan2(y, x); }

}  // namespace engine

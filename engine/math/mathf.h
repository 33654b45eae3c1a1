#pragma once

#include <limits>

namespace engine {

/// Scalar helpers. Angles in degrees unless the name says otherwise; the trigonometric functions
/// take and return radians.
struct Mathf {
  static constexpr float PI = 3.14159274f;
  static constexpr float Deg2Rad = PI * 2.f / 360.f;
  static constexpr float Rad2Deg = 1.f / Deg2Rad;
  /// Smallest positive float (a denormal), not a tolerance.
  static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
  static constexpr float Infinity = std::numeric_limits<float>::infinity();
  static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

  static float Clamp(float value, float min, float max);
  static int Clamp(int value, int min, int max);
  static float Clamp01(float value);

  /// t is clamped to [0, 1].
  static float Lerp(float a, float b, float t);
  static float LerpUnclamped(float a, float b, float t);
  /// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
  static float InverseLerp(float a, float b, float value);
  /// Lerp along the shortest arc, so 350 -> 10 passes through 0. t is clamped.
  static float LerpAngle(float a, float b, float t);
  /// Steps by at most maxDelta without overshooting; a negative maxDelta moves away.
  static float MoveTowards(float current, float target, float maxDelta);
  static float MoveTowardsAngle(float current, float target, float maxDelta);
  /// Shortest signed difference target - current, in (-180, 180].
  static float DeltaAngle(float current, float target);
  /// t wrapped into [0, length].
  static float Repeat(float t, float length);
  /// t bounced back and forth in [0, length].
  static float PingPong(float t, float length);
  /// Critically damped spring towards target; currentVelocity is state kept by the caller
  /// (units/s), smoothTime in seconds (~time to reach the target), maxSpeed in units/s.
  static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                          float maxSpeed, float deltaTime);
  /// Hermite ease between from and to; t is clamped.
  static float SmoothStep(float from, float to, float t);
  /// Relative comparison with a floor of 8 x Epsilon for values near zero.
  static bool Approximately(float a, float b);

  /// 1 for zero and positive values, -1 for negative ones.
  static float Sign(float f);
  static float Abs(float f);
  static int Abs(int value);
  static float Min(float a, float b);
  static float Max(float a, float b);
  static int Min(int a, int b);
  static int Max(int a, int b);

  static float Floor(float f);
  static float Ceil(float f);
  /// Halves round to the nearest even number (2.5 -> 2, 3.5 -> 4).
  static float Round(float f);
  static int FloorToInt(float f);
  static int CeilToInt(float f);
  /// Halves round to the nearest even number.
  static int RoundToInt(float f);

  static float Sqrt(float f);
  static float Pow(float f, float p);
  static float Exp(float power);
  static float Log(float f);
  static float Log10(float f);
  static float Sin(float radians);
  static float Cos(float radians);
  static float Tan(float radians);
  static float Asin(float f);
  static float Acos(float f);
  static float Atan(float f);
  static float Atan2(float y, float x);
};

}  // namespace engine

/*
 * Defines a colour value type whose named constants are declared inside the struct and defined
 * after it, because Color is still incomplete within its own body. The inline definitions let
 * every including source file share one object per constant.
 */
#pragma once

namespace engine {

/// RGBA colour, each channel 0..1 (not clamped: tweens may overshoot with OutBack).
struct Color {
  // A default Color is opaque white, which leaves whatever it multiplies unchanged.
  float r = 1.f;
  float g = 1.f;
  float b = 1.f;
  float a = 1.f;

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1.f)
      : r(red), g(green), b(blue), a(alpha) {}

  static const Color white;
  static const Color black;
  static const Color clear;
  static const Color red;
  static const Color green;
  static const Color blue;
  static const Color yellow;
  static const Color gray;

  /// t is clamped to [0, 1].
  static Color Lerp(Color from, Color to, float t);
  static Color LerpUnclamped(Color from, Color to, float t);
  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
};

inline constexpr Color Color::white{1.f, 1.f, 1.f, 1.f};
inline constexpr Color Color::black{0.f, 0.f, 0.f, 1.f};
inline constexpr Color Color::clear{0.f, 0.f, 0.f, 0.f};
inline constexpr Color Color::red{1.f, 0.f, 0.f, 1.f};
inline constexpr Color Color::green{0.f, 1.f, 0.f, 1.f};
inline constexpr Color Color::blue{0.f, 0.f, 1.f, 1.f};
inline constexpr Color Color::yellow{1.f, 0.92f, 0.016f, 1.f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.f};

/// Approximate: true when every channel is within 1e-5.
bool operator==(Color x, Color y);
// Built on operator==, so it shares the tolerance: channels 0.5 and 0.500005 do not count as
// different.
inline bool operator!=(Color x, Color y) { return !(x == y); }

}  // namespace engine
